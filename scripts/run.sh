#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release
cmake --build --preset release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Built build/app/affine-demo, but there is no display to show its window on" \
       "(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session." >&2
  exit 1
fi
exec build/app/affine-demo
