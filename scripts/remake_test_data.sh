#!/usr/bin/env bash
# Makes the suite's recorded data again. Run it only for a change that means to alter what it
# records, never to make a failing test pass without knowing why:
#   digests  tests/data/x86-64-digests.txt: the digest grid's previews and outlines from the normal
#            build on x86-64 (the x87's arithmetic), which every other build and platform must
#            match; after a change that means to change the preview's bytes.
#   found    fuzz/found/NAME: each fuzzer's finds and a new run's (build-fuzz/corpus-NAME, from
#            scripts/fuzz.sh) merged to the fewest inputs that reach the same code; after a
#            fuzzing run that found new code, or a change that moves the code the finds reach.
# usage: scripts/remake_test_data.sh digests|found
set -euo pipefail
cd "$(dirname "$0")/.."
case ${1:-} in
  digests)
    [[ $(dpkg --print-architecture) == amd64 ]] || { echo "remake_test_data.sh: the digests come from x86-64" >&2; exit 2; }
    cmake --preset test
    cmake --build --preset test --target digest_grid
    build-test/tests/digest_grid demo/resources/picture.bmp --write tests/data/x86-64-digests.txt
    git diff --stat -- tests/data/x86-64-digests.txt
    ;;
  found)
    [[ -d build-fuzz/fuzz ]] || { echo "remake_test_data.sh: run scripts/fuzz.sh first" >&2; exit 2; }
    for fuzzer in preview_fuzzer extended_fuzzer bitmap_fuzzer; do
      merged=$(mktemp -d)
      mkdir -p "build-fuzz/corpus-$fuzzer"
      "build-fuzz/fuzz/$fuzzer" -merge=1 "$merged" "fuzz/found/$fuzzer" "build-fuzz/corpus-$fuzzer"
      rm -rf "fuzz/found/$fuzzer"
      mv "$merged" "fuzz/found/$fuzzer"
      chmod 755 "fuzz/found/$fuzzer"
    done
    git status --short -- fuzz/found | wc -l | xargs echo "files changed under fuzz/found:"
    ;;
  *)
    echo "usage: scripts/remake_test_data.sh digests|found" >&2
    exit 2
    ;;
esac
