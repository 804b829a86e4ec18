#!/usr/bin/env bash
# Builds the libFuzzer target with Clang and runs it from the committed seed corpus; arguments go
# to libFuzzer (for example -runs=10000000 or -max_total_time=600). New inputs land in
# build-fuzz/corpus, never in the committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz
cmake --preset fuzz
cmake --build --preset fuzz
mkdir -p build-fuzz/corpus
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build-fuzz/fuzz/preview_fuzzer -print_final_stats=1 "$@" build-fuzz/corpus fuzz/corpus
