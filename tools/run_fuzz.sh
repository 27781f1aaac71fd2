#!/usr/bin/env bash
# Fuzzes TajweedParser::parse, or the search's query path, with libFuzzer (clang, address and
# undefined-behaviour sanitizers) for a bounded time, then prints how many inputs it ran. Not part
# of the test suite.
#   tools/run_fuzz.sh [SECONDS] [tajweed|search]   default 60 s, tajweed; work files in $FUZZ_DIR
#                                                   (default build-fuzz/, build-fuzz/search/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
target=${2:-tajweed}
out=${FUZZ_DIR:-$root/build-fuzz}

cxx=$(command -v clang++ || command -v clang++-14 || true)
[ -n "$cxx" ] || { echo "run_fuzz: clang++ not found (Debian: clang, libclang-rt-14-dev)" >&2; exit 1; }

# Runs a built fuzzer over its corpus and seeds for the bounded time; fails with the log's tail.
run_fuzzer() {  # NAME MAX_LEN
  local name=$1 max_len=$2 log="$out/fuzz.log" status runs
  set +e
  "$out/$name" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$out/" "$out/corpus" "$out/seeds" >"$log" 2>&1
  status=$?
  set -e
  runs=$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || true)
  if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
    tail -40 "$log" >&2
    echo "run_fuzz: the fuzzer failed (exit $status); log: $log, failing input: $out/crash-*" >&2
    exit 1
  fi
  echo "$name: $runs inputs in ${seconds} s, no failure (corpus: $(ls "$out/corpus" | wc -l) files)"
}

if [ "$target" = "search" ]; then
  out="$out/search"
  mkdir -p "$out/corpus" "$out/seeds"
  "$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root/src" \
    "$root/fuzz/search_query_fuzz.cpp" "$root/src/search/search_text.cpp" "$root/src/search/search_query.cpp" \
    "$root/src/search/search_snippet.cpp" "$root/src/search/search_tokenizer.cpp" \
    "$root/src/search/search_rank.cpp" "$root/src/platform/sqlite_handle.cpp" \
    "$root/src/search/surah_names.cpp" "$root/src/search/surah_name_table.cpp" \
    $(pkg-config --libs sqlite3) -lstemmer -o "$out/search_query_fuzz"
  i=0
  for seed in 'قل هو الله احد' 'قُلۡ هُوَ ٱللَّهُ أَحَدٌ' 'ٱلصَّلَوٰةَ يَٰٓأَيُّهَا إِبۡرَٰهِـۧمَ' 'Аль-Бакара милост' \
              '2:255' '"a" NEAR(b c) -d ^e *' 'کهیعص ی ک ٢:٢٥٥' 'Сура Йа Син' "Al-Ma'idah" 'سورة الفاتحة' \
              'Милостивому Адама ноя мило' 'والكتاب لله بالله فلله' 'рай и ад '; do
    printf '%s' "$seed" >"$out/seeds/$i"; i=$((i + 1))
  done
  printf '\xca\xca\xbb\xbb' >"$out/seeds/apostrophe_in_broken_bytes"  # a turned comma between broken bytes
  run_fuzzer search_query_fuzz 4096
  exit 0
fi
mkdir -p "$out/corpus" "$out/seeds"

"$cxx" -std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui libpcre2-16) \
  "$root/fuzz/tajweed_fuzz.cpp" "$root/src/services/tajweed_parser.cpp" \
  $(pkg-config --libs Qt6Core Qt6Gui libpcre2-16) -o "$out/tajweed_fuzz"

# Seeds: real ayahs as raw UTF-16 (first byte odd).
python3 - "$root/assets/data/quran_kfgqpc.json" "$out/seeds" <<'PY'
import json, sys, pathlib
text = json.load(open(sys.argv[1], encoding="utf-8"))
seeds = pathlib.Path(sys.argv[2])
for surah, ayah in [(1, 0), (2, 5), (2, 255), (18, 1), (36, 0), (67, 3), (112, 0), (114, 5)]:
    if ayah < len(text[str(surah)]):
        (seeds / f"{surah}_{ayah + 1}").write_bytes(b"\x01" + text[str(surah)][ayah].encode("utf-16-le"))
PY

run_fuzzer tajweed_fuzz 2048
