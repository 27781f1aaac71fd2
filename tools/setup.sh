#!/usr/bin/env bash
# Installs what the build, the app and the tests need, then configures and builds into build/.
# Idempotent and quiet when everything is already present. Debian 12, run as root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

debs=(
  build-essential cmake ninja-build pkg-config python3 clazy
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window
  qt6-multimedia-dev qml6-module-qtmultimedia gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  qt6-image-formats-plugins qt6-svg-dev libqt6svg6 qt6-qpa-plugins libqt6sql6-sqlite
  libpcre2-dev libsqlite3-dev libstemmer-dev libharfbuzz-dev libgl-dev libsimdjson-dev libglib2.0-dev libpulse-dev
  fonts-roboto-unhinted fonts-hosny-amiri
  xvfb xauth libgl1-mesa-dri libglx-mesa0 lame curl clang clang-format libclang-rt-14-dev nodejs sqlite3
  dbus-daemon dbus-x11
  desktop-file-utils appstream dpkg-dev file librsvg2-bin
)
missing=()
for p in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
command -v npm >/dev/null || { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm >/dev/null; }

# npm packages used by the asset generators and their regeneration tests
if [ -f tools/package-lock.json ]; then
  stamp=tools/node_modules/.lock-stamp
  if [ ! -f "$stamp" ] || ! cmp -s tools/package-lock.json "$stamp"; then
    (cd tools && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp tools/package-lock.json "$stamp"
  fi
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# LUMORA_STRICT_WARNINGS=1 in the environment (.ci/run sets it) makes the project's warnings
# errors; the build folder keeps the setting.
strict=()
[ "${LUMORA_STRICT_WARNINGS:-}" = 1 ] && strict=(-DLUMORA_STRICT_WARNINGS=ON)
if [ ! -f build/CMakeCache.txt ] \
  || { [ ${#strict[@]} -gt 0 ] && ! grep -q '^LUMORA_STRICT_WARNINGS:BOOL=ON$' build/CMakeCache.txt; }; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${strict[@]}" >"$log" 2>&1 || { cat "$log"; exit 1; }
  grep -A3 'CMake Warning' "$log" || true
fi
cmake --build build --parallel "$(nproc)" >"$log" 2>&1 || { cat "$log"; exit 1; }
