#!/usr/bin/env bash
# Copies the Material icons the screens use into assets/icons, named <icon>[_<style>].svg after the
# names the screens use. keyboard_control is more_horiz, info_outline is the outlined info,
# pause_circle_filled is the filled pause_circle; edit_document exists only in Material Symbols.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
icons="$root/tools/node_modules/@material-design-icons/svg"
symbols="$root/tools/node_modules/@material-symbols/svg-400"
out="$root/assets/icons"
mkdir -p "$out"
copy() { cp "$icons/$1.svg" "$out/$2.svg"; }
copy round/home home_rounded
cp "$symbols/outlined/edit_document-fill.svg" "$out/edit_document.svg"
copy round/library_books library_books_rounded
copy round/person_outline person_outline_rounded
copy round/more_horiz keyboard_control_rounded
copy filled/menu menu
copy round/search search_rounded
copy filled/menu_book menu_book
copy filled/tune tune
copy filled/mosque mosque
copy filled/pause_circle pause_circle_filled
copy filled/play_circle_outline play_circle_outline
copy outlined/info info_outline
copy outlined/help_outline help_outline
copy filled/keyboard_double_arrow_down keyboard_double_arrow_down
copy filled/pause pause
copy outlined/assignment assignment_outlined
copy filled/close close
copy filled/skip_previous skip_previous
copy filled/skip_next skip_next
copy filled/play_arrow play_arrow
copy filled/repeat_one repeat_one
copy filled/repeat repeat
copy filled/arrow_back arrow_back
copy filled/check check
copy filled/arrow_drop_down arrow_drop_down
copy filled/download download
