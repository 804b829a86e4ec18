#!/usr/bin/env bash
# Builds the libFuzzer targets with Clang and runs each in turn from its seeds: the resampling core
# against its plain oracle (preview_fuzzer) and the extended arithmetic in integers against the x87
# (extended_fuzzer) from the committed corpus, the BMP decoder (bitmap_fuzzer) from the picture and
# its spoilt forms, written into build-fuzz/seeds-bitmap; each also from the inputs earlier runs
# found (fuzz/found/NAME). Arguments go to libFuzzer, for each target (for example -runs=10000000 or
# -max_total_time=600). New inputs land in build-fuzz/corpus-NAME, never in the committed ones;
# `scripts/remake_test_data.sh found` merges them into fuzz/found/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build-fuzz/fuzz/write_bitmap_seeds demo/resources/picture.bmp build-fuzz/seeds-bitmap
for fuzzer in preview_fuzzer extended_fuzzer bitmap_fuzzer; do
  seeds=fuzz/corpus
  [[ $fuzzer == bitmap_fuzzer ]] && seeds=build-fuzz/seeds-bitmap
  mkdir -p "build-fuzz/corpus-$fuzzer" "fuzz/found/$fuzzer"
  "build-fuzz/fuzz/$fuzzer" -print_final_stats=1 "$@" "build-fuzz/corpus-$fuzzer" "$seeds" "fuzz/found/$fuzzer"
done
