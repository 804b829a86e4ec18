#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The suites, in this order:
#   sanitize       the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included
#   fuzz           the three fuzzers for 20 seconds each
#   test           the whole suite in the normal build
#   web            the page: the core under Node, both modules' digest grids, the page in Chromium,
#                  Firefox ESR and WebKitGTK against the normal build's program
#   web-sanitize   the core's suite as WebAssembly under the sanitizers
#   arm64          (x86-64 only) cross-built for arm64, its tests under qemu-aarch64
#   windows        (x86-64 only) cross-built for Windows with a static Qt built once from Debian's
#                  source (scripts/build-qt-windows.sh), its tests under Wine
#   other-release  (x86-64 only) the normal suite and the page's on the other Debian release, in a
#                  root of it (scripts/other-release.sh)
# With names, only those suites run (the page's needs the normal build's program). The window tests
# run headless, the end-to-end tests on a virtual X server and on a headless Wayland compositor.
# --install-only installs what the named suites need and stops; AFFINE_INSTALLED=1 skips that step.
set -euo pipefail
cd "$(dirname "$0")/.."
install_only=false
if [[ ${1:-} == --install-only ]]; then
  install_only=true
  shift
fi
amd64=false
[[ $(dpkg --print-architecture) != amd64 ]] || amd64=true
suites=("$@")
if [[ ${#suites[@]} -eq 0 ]]; then
  suites=(sanitize fuzz test web web-sanitize)
  if $amd64; then
    suites+=(arm64 windows)
    # Not inside the other release's root itself.
    [[ -f /.affine-root ]] || suites+=(other-release)
  fi
fi
runs() { [[ " ${suites[*]} " == *" $1 "* ]]; }

groups=(build)
runs sanitize || runs test && groups+=(test package)
runs fuzz && groups+=(fuzz)
runs web || runs web-sanitize && groups+=(web)
runs arm64 || runs windows && groups+=(cross)
runs windows && groups+=(windows-qt)
[[ ${AFFINE_INSTALLED:-} == 1 ]] || scripts/deps.sh "${groups[@]}"
! $install_only || exit 0
scripts/versions.sh  # what the results depend on, for tracing a failure to what moved

# run_suite PRESET [configure options...]: configures, builds and tests one preset; the results go
# to build-PRESET/test-results.xml, and the log keeps their counts and the digest grid's summary.
# Every test runs once: a failure fails the suite.
run_suite() {
  local preset=$1
  shift
  local report=$PWD/build-$preset/test-results.xml
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset"
  ctest --preset "$preset" --output-junit "$report" || return 1
  scripts/suite_report.py "$preset" "$report"
}

native=-DAFFINE_NATIVE_PROGRAM="$PWD/build-test/app/affine-demo"  # what the other builds are held against
! runs sanitize || run_suite sanitize
! runs fuzz || scripts/fuzz.sh -max_total_time=20  # each of the three fuzzers
! runs test || run_suite test
! runs web || run_suite web "$native"
# The core's suite as WebAssembly under the sanitizers, under Node: where size_t has 32 bits.
! runs web-sanitize || run_suite web-sanitize
! runs arm64 || run_suite arm64 "$native"
! runs windows || run_suite windows "$native"
! runs other-release || scripts/other-release.sh
