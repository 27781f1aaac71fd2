#!/bin/bash
# Instructions spent building the reader's items while opening surahs 108, 2 and 18 fifteen
# times each (bench_reader's opening, software scene graph), counted by callgrind: a figure
# that does not move with the load of a shared machine. Compare builds with it:
#   bench/open_instructions.sh build-a build-b
set -euo pipefail
for tool in valgrind xvfb-run callgrind_annotate; do
    command -v $tool >/dev/null || { echo "needs $tool (apt-get install valgrind xvfb)" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- build
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for build in "$@"; do
    LUMORA_BENCH_OPEN_ONLY=1 QT_QUICK_BACKEND=software xvfb-run -a -s '-screen 0 1280x1024x24' \
        valgrind --tool=callgrind --callgrind-out-file="$out/callgrind" "$build/bench_reader" --child software \
        >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
    # Items are built by incubation (the list's delegates, the pages) and by the component
    # creations that it starts; the outermost calls of each hold all the nested ones.
    callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind" >"$out/annotated"
    figure() { grep -m1 -F "$1 [" "$out/annotated" | awk '{gsub(",", "", $1); print $1}'; }
    incubate=$(figure "QQmlIncubatorPrivate::incubate(QQmlInstantiationInterrupt&)")
    echo "$build: building items ${incubate:-?} instructions; whole run $(sed -n "s/.*Collected : //p" "$out/log" | sort -n | tail -1)"
    grep -E "open surah" "$out/log" | sed 's/^/  under callgrind, /'
done
