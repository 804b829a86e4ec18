#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and makes its Debian package with CPack;
# prints the package's path. Install it with: sudo apt-get install ./build-package/affine-demo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DAFFINE_TESTS=OFF
cmake --build build-package --target affine-demo
(cd build-package && cpack -G DEB)
ls "$PWD"/build-package/affine-demo_*.deb
