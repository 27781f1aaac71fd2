#!/usr/bin/env bash
# Copies the packaged fonts into assets/fonts from their sources (Debian packages and npm).
# Family mapping (registered at start-up): Hafs = Scheherazade New, Kitab = Amiri, MeQuran = Noto Naskh Arabic.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets/fonts"
mkdir -p "$out"
npm_fonts="$root/tools/node_modules/@expo-google-fonts"
cp "$npm_fonts/scheherazade-new/400Regular/ScheherazadeNew_400Regular.ttf" "$out/ScheherazadeNew-Regular.ttf"
cp "$npm_fonts/noto-naskh-arabic/400Regular/NotoNaskhArabic_400Regular.ttf" "$out/NotoNaskhArabic-Regular.ttf"
cp /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf "$out/Amiri-Regular.ttf"
# The bold ayah-number marker is drawn in Amiri Bold.
cp /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf "$out/Amiri-Bold.ttf"
for w in Light Regular Medium Bold; do
  cp "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-$w.ttf" "$out/Roboto-$w.ttf"
done
