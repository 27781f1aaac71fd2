#!/bin/bash
# Instructions spent in the reader's relayout after a preference change, counted by callgrind:
# a figure that does not move with the load of a shared machine, unlike the timed medians of
# bench_reader_motion. Compare two builds with it:  bench/relayout_instructions.sh build-a build-b
set -euo pipefail
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }
[ $# -gt 0 ] || set -- build
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for build in "$@"; do
    log="$out/log" data="$out/callgrind"
    QT_QUICK_BACKEND=software xvfb-run -a -s '-screen 0 1280x1024x24' \
        valgrind --tool=callgrind --collect-atstart=no \
        "--toggle-collect=SurahPageState::onSettingsChanged(bool, bool, bool, double, double, QString const&)" \
        --callgrind-out-file="$data" "$build/bench/bench_reader_motion" >"$log" 2>&1
    # The largest count: a process that Qt forks on the way collects nothing.
    total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log" | sort -n | tail -1)
    # The sweep's changes and the one that sets the starting size.
    changes=$(sed -n 's/.* \([0-9]*\) changes,.*/\1/p' "$log")
    [ -n "$total" ] && [ -n "$changes" ] || { echo "$build: no figure (see the bench's output)"; cat "$log"; exit 1; }
    echo "$build: $total instructions in $((changes + 1)) preference changes," \
        "$((total / (changes + 1))) per change"
done
