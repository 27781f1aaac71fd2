#!/usr/bin/env bash
# Runs clazy's level-1 checks over the project's C++ (src/, tests/, bench/, tools/, as built in the
# build folder given, default build/) and fails on any warning, as the compiler's warnings do.
# Needs a configured and built folder: the compile commands and the generated headers.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$root/build}"
[ -f "$dir/compile_commands.json" ] || { echo "clazy: no compile commands in $dir" >&2; exit 1; }
command -v clazy-standalone >/dev/null || { echo "clazy: clazy-standalone not found (Debian: clazy)" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The project's own sources only: not the generated ones (moc, QML cache, resources).
python3 - "$dir/compile_commands.json" "$root" <<'PY' >"$log.files"
import json, sys
root = sys.argv[2] + "/"
seen = set()
for entry in json.load(open(sys.argv[1])):
    f = entry["file"]
    if f.startswith(root) and not f[len(root):].startswith("build") and f not in seen:
        seen.add(f)
        print(f)
PY
export CLAZY_CHECKS=level1
# Warnings stay warnings (a strict build makes them errors, which stop at the first twenty).
xargs -P "$(nproc)" -n 8 clazy-standalone -p "$dir" --header-filter="^$root/(src|tests|bench|tools|fuzz)/" \
  --extra-arg=-Wno-error --extra-arg=-ferror-limit=0 \
  <"$log.files" >"$log" 2>&1 || { cat "$log"; rm -f "$log.files"; exit 1; }
rm -f "$log.files"
if grep -q 'warning:' "$log"; then
  grep -A3 'warning:' "$log"
  echo "clazy: $(grep -c 'warning:' "$log") warning(s)" >&2
  exit 1
fi
