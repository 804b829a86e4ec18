#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them; each program ends with
# its ratios. The core's (against OpenCV, and the integer arithmetic beside the x87) need no GUI;
# the window's run headless, once unscaled and once on a screen scaled by 2.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build bench
cmake --preset bench
cmake --build --preset bench
build-bench/bench/core_bench "$@"
QT_QPA_PLATFORM=offscreen build-bench/bench/window_bench "$@"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build-bench/bench/window_bench "$@"
