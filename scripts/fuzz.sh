#!/usr/bin/env bash
# Builds the libFuzzer targets with Clang and runs each in turn from the committed seed corpus: the
# resampling core against its plain oracle (preview_fuzzer), then the extended arithmetic in
# integers against the x87 (extended_fuzzer), each also from the inputs earlier runs found
# (fuzz/found/NAME). Arguments go to libFuzzer, for each target (for example -runs=10000000 or
# -max_total_time=600). New inputs land in build-fuzz/corpus-NAME, never in the committed ones;
# `build-fuzz/fuzz/NAME -merge=1 fuzz/found/NAME build-fuzz/corpus-NAME` adds those that reach new
# code.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for fuzzer in preview_fuzzer extended_fuzzer; do
  mkdir -p "build-fuzz/corpus-$fuzzer"
  "build-fuzz/fuzz/$fuzzer" -print_final_stats=1 "$@" "build-fuzz/corpus-$fuzzer" fuzz/corpus "fuzz/found/$fuzzer"
done
