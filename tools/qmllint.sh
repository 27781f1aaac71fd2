#!/usr/bin/env bash
# Lints every QML file under src/ with qmllint against the built QML module; any warning fails.
#   tools/qmllint.sh [BUILD_DIR]     BUILD_DIR defaults to build/ and must hold a finished build
# No file may turn a check off (`// qmllint disable`): every check holds everywhere.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
qmllint=/usr/lib/qt6/bin/qmllint  # from qt6-declarative-dev-tools

[ -x "$qmllint" ] || { echo "qmllint: $qmllint is missing (tools/setup.sh installs it)" >&2; exit 1; }
[ -f "$build/Lumora/qmldir" ] || { echo "qmllint: no built QML module in $build/Lumora; build first" >&2; exit 1; }

cd "$root"
mapfile -t files < <(find src -name '*.qml' | sort)
[ ${#files[@]} -gt 0 ] || { echo "qmllint: no QML files under src/" >&2; exit 1; }

if grep -n 'qmllint disable' "${files[@]}" >&2; then
  echo "qmllint: a check is turned off in the lines above; none may be" >&2
  exit 1
fi

# qmllint exits non-zero on a warning; the output is checked too, so that nothing printed as a
# warning passes whatever the exit code says.
status=0
out=$("$qmllint" -I "$build" "${files[@]}" 2>&1) || status=$?
if [ "$status" -ne 0 ] || grep -q '^Warning' <<<"$out"; then
  printf '%s\n' "$out" >&2
  echo "qmllint: warnings in the QML above (exit code $status)" >&2
  exit 1
fi
[ -z "$out" ] || printf '%s\n' "$out"
echo "qmllint: ${#files[@]} QML files, no warnings"
