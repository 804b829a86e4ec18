#!/usr/bin/env bash
# Prints what the suites' results depend on besides this source, so that a failure on a new machine
# can be traced to what moved: the Debian release and point release, the processor (Mesa's software
# driver, the fast path's copies and the benchmarks all choose by it), and the installed version of
# each package whose behaviour a suite relies on, by the names Debian 12 or 13 give it (the compilers'
# default packages, whose versions name the compilers'). Packages that are not installed are left out.
set -uo pipefail
packages=(
  g++ gcc clang g++-aarch64-linux-gnu g++-mingw-w64-x86-64-posix cmake ninja-build       # compilers and build
  libqt6core6 libqt6core6t64 libqt6gui6 libqt6widgets6 libqt6waylandclient6 qt6-wayland   # Qt (13 names Core ...t64)
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libfontconfig1 fonts-ipafont-gothic           # drawing and fonts
  xvfb weston at-spi2-core python3-pyatspi                                                # displays, screen reader
  qemu-user wine64 nsis                                                                   # the cross builds' hosts
  emscripten nodejs npm chromium chromium-driver firefox-esr libwebkit2gtk-4.1-0 webkit2gtk-driver
  python3-selenium libgtest-dev libbenchmark-dev libmpfr-dev                              # the tests' tools
)
# The archive's point release, from apt's lists (the installed system may be older than what apt serves).
archive=$(grep -h -m1 '^Version:' /var/lib/apt/lists/*_dists_"$(. /etc/os-release && echo "$VERSION_CODENAME")"_InRelease \
          2>/dev/null | head -n 1 | cut -d' ' -f2)
echo "Versions: Debian $(cat /etc/debian_version 2>/dev/null || echo '?') installed, archive ${archive:-?};" \
     "$(uname -m), $(nproc) cores, $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Version}\n' "${packages[@]}" 2>/dev/null |
  awk '$1 == "ii" { print "  " $2 " " $3 }'
qt_windows=$(cmake -P "$(dirname "$0")/../cmake/QtWindowsPrefix.cmake" 2>/dev/null || true)
if [[ -f $qt_windows/stamp ]]; then
  echo "  Qt for Windows: $(cut -d';' -f1 "$qt_windows/stamp")"
fi
exit 0
