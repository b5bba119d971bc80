#!/usr/bin/env bash
# Tries the README's Quick start on a pristine Debian: makes a minbase
# system with debootstrap, copies the committed tree into it and runs the
# two Quick start commands there, as root, then the tests again as a normal
# user. For developers (needs root and the network to Debian's archive);
# CI does not run it.
#
# Usage: scripts/pristine-debian.sh SUITE [DIR]
#   SUITE  bookworm (Debian 12) or trixie (Debian 13)
#   DIR    where the system is made (default /var/tmp/kv-pristine-SUITE);
#          an existing one is used again as it is
# MIRROR names another archive for debootstrap; JOBS goes to the scripts.
# Each step's time and result is printed; the whole output is kept in
# DIR.log.
set -euo pipefail
suite=${1:?usage: scripts/pristine-debian.sh SUITE [DIR]}
dir=${2:-/var/tmp/kv-pristine-$suite}
[ "$(id -u)" -eq 0 ] || { echo "pristine-debian.sh: run as root (debootstrap and chroot need it)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "pristine-debian.sh: apt-get install debootstrap" >&2; exit 1; }
top=$(cd "$(dirname "$0")/.." && pwd)
log=$dir.log
: >"$log"

step() { # step NAME COMMAND...: runs it, prints its time and exit status
  local name=$1 start rc
  shift
  start=$(date +%s)
  rc=0
  "$@" >>"$log" 2>&1 || rc=$?
  printf '%-40s %4ss  exit %s\n' "$name" "$(($(date +%s) - start))" "$rc"
  return "$rc"
}

if [ ! -x "$dir/bin/bash" ]; then
  step "debootstrap $suite minbase" debootstrap --variant=minbase "$suite" "$dir" ${MIRROR:+"$MIRROR"}
fi

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
for m in proc dev dev/pts; do
  mkdir -p "$dir/$m"
  case $m in
    proc) mount -t proc proc "$dir/proc" ;;
    *) mount --bind "/$m" "$dir/$m" ;;
  esac
  mounted+=("$dir/$m")
done
cp /etc/resolv.conf "$dir/etc/resolv.conf"

# The committed tree, as a clone would have it.
rm -rf "$dir/src"
mkdir -p "$dir/src"
git -C "$top" archive HEAD | tar -x -C "$dir/src"

in_root() { chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root JOBS="${JOBS:-}" "$@"; }
status=0
step "scripts/run.sh --help (root)" in_root bash -c 'cd /src && scripts/run.sh --help' || status=1
step "scripts/test.sh (root)" in_root bash -c 'cd /src && scripts/test.sh' || status=1

# The README's Installing section: a prefix install and its uninstall, then
# the package installed with apt and removed again.
step "install and uninstall in a prefix" in_root bash -c 'cd /src &&
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF &&
  cmake --build build-release && cmake --install build-release --strip --prefix /opt/kv &&
  /opt/kv/bin/korvane-setup --version && /opt/kv/bin/korvane-dat --version &&
  cmake --build build-release --target uninstall && test -z "$(find /opt/kv -type f)"' || status=1
step "cpack -G DEB" in_root bash -c 'cd /src/build-release && cpack -G DEB' || status=1

# The package on a second pristine system, which has nothing of the build.
deb_dir=$dir-deb
if [ ! -x "$deb_dir/bin/bash" ]; then
  step "debootstrap $suite minbase (package)" debootstrap --variant=minbase "$suite" "$deb_dir" ${MIRROR:+"$MIRROR"}
fi
for m in proc dev; do
  mkdir -p "$deb_dir/$m"
  if [ $m = proc ]; then mount -t proc proc "$deb_dir/proc"; else mount --bind /dev "$deb_dir/dev"; fi
  mounted+=("$deb_dir/$m")
done
cp /etc/resolv.conf "$deb_dir/etc/resolv.conf"
cp "$dir"/src/build-release/korvane-setup_*_amd64.deb "$deb_dir/tmp/"
step "apt install ./korvane-setup.deb, remove" chroot "$deb_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/korvane-setup_*_amd64.deb &&
  korvane-setup --version && korvane-today --version && korvane-dat --version &&
  korvane-dat defaults /tmp/d.dat && XDG_DATA_HOME=/tmp/kv-data korvane-setup --script /dev/stdin <<<"tap 2" &&
  test -f /tmp/kv-data/korvane-setup/device/root/Windows/Korvane.dat &&
  apt-get remove -y korvane-setup && test ! -e /usr/bin/korvane-setup' || status=1
if command -v lintian >/dev/null; then
  step "lintian -EvIL +pedantic" bash -c "lintian -EvIL +pedantic '$dir'/src/build-release/korvane-setup_*_amd64.deb | grep -v '^[NX]:' | tee -a '$log.lintian'" || status=1
fi

# The same tests as a user of the machine, with everything installed.
in_root bash -c 'id kvuser >/dev/null 2>&1 || useradd -m kvuser' >>"$log" 2>&1
in_root bash -c 'rm -rf /home/kvuser/src && cp -r /src /home/kvuser/src && rm -rf /home/kvuser/src/build* && chown -R kvuser: /home/kvuser/src' >>"$log" 2>&1
step "scripts/test.sh (user, KV_NO_INSTALL=1)" in_root runuser -u kvuser -- env HOME=/home/kvuser KV_NO_INSTALL=1 \
  bash -c 'cd ~/src && scripts/test.sh' || status=1

grep -E 'tests passed|tests failed' "$log" || true
echo "log: $log"
exit "$status"
