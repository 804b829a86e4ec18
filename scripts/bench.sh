#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them; ends with the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build bench
cmake --preset bench
cmake --build --preset bench
QT_QPA_PLATFORM=offscreen build-bench/bench/affine_bench "$@"
# The step once more on a screen scaled by 2, where every frame has four times the pixels.
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build-bench/bench/affine_bench "$@"
