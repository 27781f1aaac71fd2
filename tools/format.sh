#!/usr/bin/env bash
# Formats the C++ sources with .clang-format (clang-format 14, from tools/setup.sh).
#   tools/format.sh           rewrite the files in place
#   tools/format.sh --check   list the files that differ and fail if any does
# The generated tables (reference tables, surah names) are left as their generator writes them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -e '^src/services/quran_info_tables.cpp$' -e '^src/search/surah_name_table.cpp$' -e node_modules)
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    clang-format "$f" | cmp -s - "$f" || { echo "not formatted: $f"; bad=1; }
  done
  exit $bad
fi
clang-format -i "${files[@]}"
