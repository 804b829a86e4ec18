#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks included), then the three fuzzers for 20 seconds each,
# then the normal build, then the page (the web preset: the core under Node, both modules' digest
# grids, the page in Chromium, Firefox ESR and WebKitGTK against the normal build's program), then
# the core's suite as WebAssembly under the
# sanitizers (web-sanitize). On an x86-64 machine the program is then cross-built for arm64 and its
# tests run under qemu-aarch64, and for Windows (with a static Qt built once from Debian's source,
# scripts/build-qt-windows.sh) and its tests run under Wine. The window tests run headless, the end-to-end tests on a virtual X server and on a
# headless Wayland compositor.
set -euo pipefail
cd "$(dirname "$0")/.."
groups=(build test fuzz package web)
cross=false
if [[ $(dpkg --print-architecture) == amd64 ]]; then
  cross=true
  groups+=(cross windows-qt)
fi
scripts/deps.sh "${groups[@]}"
scripts/versions.sh  # what the results depend on, for tracing a failure to what moved

# run_suite PRESET [configure options...]: configures, builds and tests one preset; the results go
# to build-PRESET/test-results.xml, and the log keeps their counts and the digest grid's summary.
# Under Wine a test process now and then ends at once without a word (scripts/wine_silent_exits.py
# says when): in the Windows suite those tests, and only those, run once more; any other failure
# fails the suite.
run_suite() {
  local preset=$1
  shift
  local report=$PWD/build-$preset/test-results.xml
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset"
  if ! ctest --preset "$preset" --output-junit "$report"; then
    [[ $preset == windows ]] || return 1
    local silent
    silent=$(scripts/wine_silent_exits.py "$report")
    ctest --preset windows -R "$silent"
    echo "windows: the tests that ended without a word passed when run again"
  fi
  scripts/suite_report.py "$preset" "$report"
}

run_suite sanitize
scripts/fuzz.sh -max_total_time=20  # each of the three fuzzers
run_suite test
native=-DAFFINE_NATIVE_PROGRAM="$PWD/build-test/app/affine-demo"  # what the other builds are held against
run_suite web "$native"
# The core's suite as WebAssembly under the sanitizers, under Node: where size_t has 32 bits.
run_suite web-sanitize
if $cross; then
  run_suite arm64 "$native"
  run_suite windows "$native"
fi
