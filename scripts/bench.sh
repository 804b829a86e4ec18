#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them; each program ends with
# its ratios. The core's (against OpenCV, and the integer arithmetic beside the x87) need no GUI;
# the window's run headless, once unscaled and once on a screen scaled by 2. Then the page's in
# Chromium, Firefox and WebKit, beside the same work natively and OpenCV.js in the same browser
# (scripts/web_bench.py), in the page's build that carries its benchmark (build-web/site-with-bench;
# the site that ships has none).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build bench web
cmake --preset bench
cmake --build --preset bench
build-bench/bench/core_bench "$@"
QT_QPA_PLATFORM=offscreen build-bench/bench/window_bench "$@"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build-bench/bench/window_bench "$@"
# The core once more with its baseline loop alone (SSE2 on x86-64), for the page's comparison.
cmake --preset bench -B build-bench-baseline -DAFFINE_VECTOR_CLONES=OFF -DAFFINE_GUI=OFF
cmake --build build-bench-baseline --target core_bench
cmake --preset web
cmake --build --preset web --target site_with_bench
(cd bench/opencv-js && npm ci --no-audit --no-fund --loglevel=error)
/usr/bin/python3 scripts/web_bench.py build-web/site-with-bench build-bench/bench/core_bench build-bench-baseline/bench/core_bench \
  build-bench/bench/window_bench
