#!/usr/bin/env bash
# Installs what is missing, builds the program optimised and makes its Debian package with CPack,
# and the page's site as a zip and as one HTML file; on an x86-64 machine also the Windows installer and zip (with Qt for
# Windows, built once). Prints the packages' paths. Install the Debian one with: sudo apt-get install ./build-package/affine-demo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
windows=false
[[ $(dpkg --print-architecture) == amd64 ]] && windows=true
if $windows; then
  scripts/deps.sh build package web windows-qt
else
  scripts/deps.sh build package web
fi
cmake --preset package
cmake --build --preset package
(cd build-package && cpack -G DEB)
ls "$PWD"/build-package/affine-demo_*.deb
cmake --preset web
cmake --build --preset web --target web_zip web_one_file
ls "$PWD"/build-web/affine-demo-*-web.zip "$PWD"/build-web/affine-demo-*[0-9].html
if $windows; then
  cmake --preset windows-package
  cmake --build --preset windows-package
  (cd build-windows-package && cpack)
  ls "$PWD"/build-windows-package/affine-demo-*-win64.{exe,zip}
fi
