#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and makes its Debian package with CPack;
# prints the package's path. Install it with: sudo apt-get install ./build-package/affine-demo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package
cmake --preset package
cmake --build --preset package
(cd build-package && cpack -G DEB)
ls "$PWD"/build-package/affine-demo_*.deb
