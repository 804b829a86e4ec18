#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first in the normal build, then
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer (leaks included), then the fuzzer
# for a minute. The window tests run headless, the end-to-end tests on a virtual X server and on a
# headless Wayland compositor. The last lines are the normal build's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test fuzz package

run_suite() {  # preset
  cmake --preset "$1"
  cmake --build --preset "$1"
  ctest --preset "$1"
}

run_suite sanitize
scripts/fuzz.sh -max_total_time=60
run_suite test
