#!/usr/bin/env bash
# Installs what is missing, builds, lints the QML, and runs the whole test suite (offscreen, no
# display needed).
#   tools/test.sh              the suite in build/
#   tools/test.sh --sanitize   the suite again, built with AddressSanitizer and UBSan in build-asan/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
dir="$root/build"
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  strict=()
  [ "${LUMORA_STRICT_WARNINGS:-}" = 1 ] && strict=(-DLUMORA_STRICT_WARNINGS=ON)
  if [ ! -f "$dir/CMakeCache.txt" ] \
    || { [ ${#strict[@]} -gt 0 ] && ! grep -q '^LUMORA_STRICT_WARNINGS:BOOL=ON$' "$dir/CMakeCache.txt"; }; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON "${strict[@]}" >"$log" 2>&1 \
      || { cat "$log"; exit 1; }
  fi
  cmake --build "$dir" --parallel "$(nproc)" >"$log" 2>&1 || { cat "$log"; exit 1; }
  # Qt and fontconfig keep caches for the life of the process; leaks are not what this run looks for.
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
# Every QML file lints clean against the module just built.
"$root/tools/qmllint.sh" "$dir"
cd "$dir"
ctest --output-on-failure --parallel 2
