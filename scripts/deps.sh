#!/usr/bin/env bash
# Installs the Debian packages that the given groups need, skipping what is already there; every name
# is one that Debian 12 and Debian 13 both have.
# Groups: build (compile and run the program), test (the test suite), bench (the benchmarks),
# fuzz (the fuzzers), package (the Debian package), cross (from an x86-64 machine: the arm64 build
# and its tests under qemu, through Debian's multiarch; the Windows build and its tests under Wine),
# windows-qt (Qt for Windows, built once per machine from Debian's source by
# scripts/build-qt-windows.sh, and the installer's tools), web (the page: emscripten, esbuild, the tools
# that cut the captions' glyphs; for the page's tests Chromium with its driver, Firefox ESR and
# WebKitGTK's driver, the locale sources, Node and npm where no node or npm command exists yet, and
# the npm packages of tests/node), other-release (the tool that makes a root of the other Debian
# release for scripts/other-release.sh).
# --missing prints what the groups need and the machine lacks, a package a line, and installs nothing.
set -euo pipefail
print_missing=false
if [[ ${1:-} == --missing ]]; then
  print_missing=true
  shift
fi

declare -A GROUP=(
  [build]="g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-wayland libgl-dev fonts-ipafont-gothic fonts-liberation"
  [test]="libgtest-dev libmpfr-dev python3-mpmath python3-pytest xvfb xauth xdotool x11-utils python3 python3-pil python3-xlib python3-pyatspi at-spi2-core dbus-daemon weston dpkg-dev desktop-file-utils appstream"
  [bench]="libbenchmark-dev libopencv-dev"
  [package]="dpkg-dev file lintian"
  [fuzz]="clang libclang-rt-dev"
  [cross]="g++-aarch64-linux-gnu qt6-base-dev:arm64 libgl-dev:arm64 libgtest-dev:arm64 libmpfr-dev:arm64 qemu-user locales
           g++-mingw-w64-x86-64-posix googletest wine64"
  [web]="emscripten esbuild fonts-ipafont-gothic python3-fonttools python3-brotli chromium chromium-driver python3-selenium poppler-utils
         xvfb xauth xdotool python3-pil python3-mpmath firefox-esr webkit2gtk-driver locales"
  [other-release]="mmdebstrap"
  [windows-qt]="g++-mingw-w64-x86-64-posix dpkg-dev qt6-base-dev qt6-base-dev-tools wine64 nsis xz-utils"
)

wanted=()
for group in "$@"; do
  [[ -n "${GROUP[$group]+x}" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
  for pkg in ${GROUP[$group]}; do wanted+=("$pkg"); done
done
# Debian's Node and npm only where the machine has none of its own (another Node's package
# conflicts with Debian's npm).
if [[ " $* " == *" web "* ]]; then
  command -v node >/dev/null || wanted+=(nodejs)
  command -v npm >/dev/null || wanted+=(npm)
fi

# A name alone means the machine's own architecture's copy (or the one for all architectures):
# dpkg-query reports a package installed for another architecture under the bare name too.
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} arch=${1#*:}
  [[ $arch != "$1" ]] || arch=$native
  dpkg-query -W -f='${Status}|${Architecture}\n' "$name" 2>/dev/null | grep -qxE "install ok installed\|($arch|all)"
}
missing=()
for pkg in "${wanted[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done
if $print_missing; then
  printf '%s\n' "${missing[@]}" | sort -u | sed '/^$/d'
  exit 0
fi
after_packages() {  # and the npm packages: what comes after the system's packages
  if [[ " $* " == *" windows-qt "* ]]; then
    "$(dirname "$0")/build-qt-windows.sh"
  fi
  if [[ " $* " == *" web "* ]]; then
    # The exact versions of tests/node/package-lock.json, into tests/node/node_modules.
    (cd "$(dirname "$0")/../tests/node" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
if [[ ${#missing[@]} -eq 0 ]]; then
  after_packages "$@"
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Packages of another processor (name:arch) come through Debian's multiarch.
for pkg in "${missing[@]}"; do
  arch=${pkg#*:}
  if [[ $arch != "$pkg" ]] && ! { dpkg --print-architecture; dpkg --print-foreign-architectures; } | grep -qx "$arch"; then
    "${sudo[@]}" dpkg --add-architecture "$arch"
  fi
done
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
after_packages "$@"
