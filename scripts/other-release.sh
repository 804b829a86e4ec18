#!/usr/bin/env bash
# Runs the test command on the other Debian release, 13 ("trixie") from a 12 machine or 12
# ("bookworm") from a 13 one, in a root of that release: the suites named (scripts/test.sh's names;
# by default the normal suite and the page's), or "all" for every one. The root is made once per
# machine with mmdebstrap from the archive this machine uses, into ~/.cache/affine-demo/root-SUITE
# ($AFFINE_CACHE names another folder), and brought up to the release's latest point release at
# each run; its builds are kept there between runs, its source is this tree's as it is now.
#
# Everything runs in a mount namespace of its own, so that an interrupted run leaves no mount
# behind; the tests run in a network namespace of their own too (loopback only), so that their X
# servers, compositors, buses, browsers and local servers never meet the host's.
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD
[[ $(id -u) -eq 0 ]] || exec sudo -E "$0" "$@"

here=$(. /etc/os-release && echo "$VERSION_CODENAME")
case $here in
  bookworm) suite=trixie ;;
  trixie) suite=bookworm ;;
  *) echo "other-release.sh: this is Debian '$here'; it knows the other release of bookworm and trixie only" >&2
     exit 2 ;;
esac
suites=("$@")
[[ ${#suites[@]} -gt 0 ]] || suites=(test web)
[[ ${suites[*]} != all ]] || suites=()  # scripts/test.sh with no names runs every suite (in the root, not this)

scripts/deps.sh other-release
cache=${AFFINE_CACHE:-$HOME/.cache/affine-demo}
root=$cache/root-$suite
mkdir -p "$cache"

# The archive's addresses as this machine's apt has them, for the other release's suites.
uris=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 'Origin: Debian' | sort -u)
archive=$(awk -v r="$here" '$2 == r { print $1; exit }' <<< "$uris")
security=$(awk -v r="$here-security" '$2 == r { print $1; exit }' <<< "$uris")
if [[ -z $archive ]]; then
  echo "other-release.sh: apt knows no Debian archive for $here; configure one and run 'apt-get update'" >&2
  exit 1
fi
sources=("deb $archive $suite main" "deb $archive $suite-updates main")
[[ -z $security ]] || sources+=("deb $security $suite-security main")

# A root is whole once its stamp is written: a run stopped while making it leaves only the partial
# folder, which the next run removes and makes again.
if [[ ! -f $root/.affine-root ]]; then
  echo "other-release.sh: making a Debian $suite root in $root"
  rm -rf "$root" "$root.partial"
  unshare --mount --propagation private -- \
    mmdebstrap --quiet --variant=apt --include=ca-certificates "$suite" "$root.partial" "${sources[@]}"
  echo "$suite" > "$root.partial/.affine-root"
  mv "$root.partial" "$root"
fi
printf '%s\n' "${sources[@]}" > "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The certificates this machine trusts besides Debian's (a proxy's, say), which the root's npm needs
# too (Node reads them from the system's bundle only where told to).
if compgen -G '/usr/local/share/ca-certificates/*' > /dev/null; then
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
fi

# This tree's files (tracked and new, not ignored) over the root's copy; its builds stay.
tree=$root/root/affine-demo
mkdir -p "$tree"
find "$tree" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$tree"

# in_root NETWORK COMMAND...: the command as root in the root with the system's file systems
# mounted, the environment a fresh login's; NETWORK is "host" or "own" (loopback alone).
in_root() {
  local network=$1
  shift
  local isolate=(--mount --propagation private)
  [[ $network == host ]] || isolate+=(--net)
  unshare "${isolate[@]}" -- bash -euo pipefail -c '
    network=$1 root=$2; shift 2
    [[ $network == host ]] || ip link set lo up
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    exec chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS="$NODE_EXTRA_CA_CERTS"} \
      ${http_proxy:+http_proxy="$http_proxy"} ${https_proxy:+https_proxy="$https_proxy"} ${no_proxy:+no_proxy="$no_proxy"} "$@"
  ' in_root "$network" "$root" "$@"
}

echo "other-release.sh: Debian $suite in $root: ${suites[*]:-every suite}"
in_root host bash -c 'export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get upgrade -y -qq --no-install-recommends > /dev/null
  update-ca-certificates > /dev/null'
in_root host /root/affine-demo/scripts/test.sh --install-only "${suites[@]}"
in_root own env AFFINE_INSTALLED=1 /root/affine-demo/scripts/test.sh "${suites[@]}"
echo "other-release.sh: Debian $suite: passed (${suites[*]:-every suite})"
