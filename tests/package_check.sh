#!/usr/bin/env bash
# install: `cmake --install` into a temporary prefix; the desktop entry and the AppStream data validate.
# deb:     the .deb is built, unpacked with dpkg-deb -x, and the unpacked program starts (tst_app_start).
#   package_check.sh install|deb BUILD_DIR [TST_APP_START]
set -euo pipefail
mode=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
id=org.lumora.Lumora

if [ "$mode" = install ]; then
  cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
  p="$tmp/prefix"
  for f in bin/lumora lib/lumora/liblumora_media.so share/lumora/assets/databases/quran.db share/lumora/assets/databases/search.db \
           share/lumora/assets/data/quran_kfgqpc.json \
           share/lumora/assets/data/ru_tarsen.json share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
           share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
           share/icons/hicolor/256x256/apps/$id.png; do
    [ -e "$p/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  # No build path may be baked into what is installed.
  if grep -rlF "$(cd "$build" && pwd)" "$p/share/applications" "$p/share/metainfo"; then
    echo "a build path is written into an installed file"; exit 1
  fi
  desktop-file-validate "$p/share/applications/$id.desktop"
  appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml"
  echo "install: 1 passed, 0 failed"
  exit 0
fi

tst=$3
(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
if echo "$depends" | tr ',' '\n' | grep -E -- '-dev( |$|\()'; then
  echo "the package depends on development packages"; exit 1
fi
for need in libsimdjson libsqlite3 libpcre2-16 libharfbuzz libqt6quick6 libqt6multimedia6 qml6-module-qtquick-controls gstreamer1.0-plugins-good; do
  echo "$depends" | grep -q "$need" || { echo "missing run-time dependency: $need"; exit 1; }
done
dpkg-deb -x "$deb" "$tmp/root"
[ -x "$tmp/root/usr/bin/lumora" ] || { echo "no usr/bin/lumora in the package"; exit 1; }
[ -s "$tmp/root/usr/share/lumora/assets/databases/search.db" ] || { echo "no search index in the package"; exit 1; }
# The media library, where the program looks for it (../lib/lumora), with all it links found.
[ -f "$tmp/root/usr/lib/lumora/liblumora_media.so" ] || { echo "no usr/lib/lumora/liblumora_media.so in the package"; exit 1; }
if ldd "$tmp/root/usr/lib/lumora/liblumora_media.so" | grep "not found"; then
  echo "the media library links a library that is not there"; exit 1
fi
# The source tree is moved out of reach: the unpacked program must not need it.
LUMORA_APP="$tmp/root/usr/bin/lumora" "$tst"
