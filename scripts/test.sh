#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (the window tests headless and
# under a virtual X server).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAFFINE_TESTS=ON
cmake --build build-test
cd build-test
ctest --output-on-failure -j2
