#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once per machine: Debian's own qtbase source package (the version of
# the host's Qt, whose moc, rcc and uic the build uses), configured with cmake/qt-windows.options,
# cross-built with MinGW-w64 and installed as a static Qt into a cache outside the clone
# (cmake/QtWindowsPrefix.cmake names it). A stamp there holds the version
# and the options; while it matches, nothing is built again. Prints where it is and how far it got.
#
# The source comes through apt from the Debian registry the machine already uses, with a sources
# list of its own in the cache: the system's apt set-up is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
prefix=$(cmake -P cmake/QtWindowsPrefix.cmake)
work=$(dirname "$prefix")/qt-windows-build
version=$(dpkg-query -W -f='${Version}' "qt6-base-dev:$(dpkg --print-architecture)")  # the host's Qt: its tools build this one
options=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' cmake/qt-windows.options | tr -s ' \t' ' ')
stamp="qt6-base $version; $(echo "$options" | tr '\n' ' ')"
if [[ -f $prefix/stamp && $(cat "$prefix/stamp") == "$stamp" ]]; then
  echo "Qt for Windows: $prefix (qt6-base $version, built before)"
  exit 0
fi

echo "Qt for Windows: building qt6-base $version into $prefix (about half an hour on two cores)"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
# The registry the system's own lists come from, for the source of the same release.
uri=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Origin: Debian' | grep -v security | head -n 1)
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
if [[ -z $uri ]]; then
  echo "Qt for Windows: apt knows no Debian archive to take qt6-base's source from." >&2
  echo "  Configure this release's Debian archive (suite $suite, component main) in /etc/apt/sources.list" >&2
  echo "  or /etc/apt/sources.list.d/, run 'apt-get update', and run this script again." >&2
  exit 1
fi
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" > "$work/apt/sources.list"
apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
echo "Qt for Windows: fetching the source of qt6-base $version"
apt-get "${apt[@]}" -qq update
(cd "$work" && apt-get "${apt[@]}" -qq source --download-only "qt6-base=$version")
dsc=$(ls "$work"/qt6-base_*.dsc)
dpkg-source --no-check -x "$dsc" "$work/src" > "$work/unpack.log" 2>&1

echo "Qt for Windows: configuring"
# shellcheck disable=SC2086  # one option a word
cmake -S "$work/src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$project/cmake/x86_64-w64-mingw32.cmake" -DAFFINE_QT_WINDOWS_BUILDING=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" $options > "$work/configure.log" 2>&1 \
  || { tail -n 40 "$work/configure.log"; exit 1; }

echo "Qt for Windows: building $(ninja -C "$work/build" -t targets all | grep -c '\.obj:') objects"
# One line a minute, so that a long wait shows that it goes on.
ninja -C "$work/build" > "$work/build.log" 2>&1 &
builder=$!
while kill -0 "$builder" 2> /dev/null; do
  sleep 60
  echo "Qt for Windows: $(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" | tail -n 1) at $(date +%H:%M)"
done
wait "$builder" || { tail -n 40 "$work/build.log"; exit 1; }
cmake --install "$work/build" > /dev/null
# Qt is linked statically: its licence texts go with every program built on it.
mkdir -p "$prefix/licenses"
cp "$work/src/LICENSES/LGPL-3.0-only.txt" "$work/src/LICENSES/GPL-3.0-only.txt" "$prefix/licenses/"
echo "$stamp" > "$prefix/stamp"
rm -rf "$work"
echo "Qt for Windows: installed in $prefix ($(du -sh "$prefix" | cut -f1))"
