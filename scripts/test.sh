#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test twice: in the normal build, and in
# a build with AddressSanitizer and UndefinedBehaviorSanitizer (leaks included). The window tests
# run headless, the end-to-end test on a virtual X server. A short run of the fuzzer comes first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test fuzz

run_suite() {  # build directory, extra CMake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAFFINE_TESTS=ON "$@"
  cmake --build "$dir"
  (cd "$dir" && ctest --output-on-failure -j2)
}

scripts/fuzz.sh -max_total_time=60
run_suite build-sanitize -DAFFINE_SANITIZE=ON
run_suite build-test
