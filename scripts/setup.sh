#!/usr/bin/env bash
# Installs the Debian packages the project needs; only what is missing.
# Usage: scripts/setup.sh [run|test]
#   run   what building, running and packaging the programs needs
#   test  that and what the tests, benchmarks and fuzzing need (the default)
# As root it installs through apt-get; as another user through sudo when sudo
# works without a terminal, and otherwise it prints the command to run as
# root and exits 1. KV_NO_INSTALL=1 installs nothing and only says what is
# missing. apt's own output goes to build/setup.log.
set -euo pipefail
cd "$(dirname "$0")/.."

run_packages=(
  build-essential cmake ninja-build pkg-config
  binutils-mingw-w64-x86-64 # windres, the resource compiler
  libsdl2-dev libx11-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libpng-dev
  fonts-wine fonts-dejavu-extra fonts-ipafont-gothic fonts-dejavu-core # Tahoma (bitmaps, outlines), the Japanese face, Courier New
  dpkg-dev file # cpack -G DEB: dpkg-shlibdeps
)
test_packages=(
  clang-format clang llvm libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  icoutils hyperfine attr fontconfig time
  xvfb # the window's class and icon on a real X server
  strace # the benchmarks' system call counts
  xterm libxtst-dev libxext-dev # bench_window_latency: its peer, XTEST and MIT-SHM (zenity, a second peer, is optional)
  python3 # scripts/screenshots.sh, scripts/link-graph.py (with nm of build-essential)
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

command_line="apt-get install --no-install-recommends ${missing[*]}"
if [ "${KV_NO_INSTALL:-}" = 1 ]; then
  echo "setup: KV_NO_INSTALL=1, not installing ${#missing[@]} missing packages: ${missing[*]}" >&2
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
  else
    echo "setup: ${#missing[@]} packages are missing and installing them needs root; as root, run:" >&2
    echo "  apt-get update && $command_line" >&2
    echo "then run this script again (or set KV_NO_INSTALL=1 to go on without them)." >&2
    exit 1
  fi
fi

mkdir -p build
log=build/setup.log
echo "setup: installing ${#missing[@]} packages: ${missing[*]} (apt's output: $log)" >&2
if ! { "${sudo[@]}" apt-get update -q &&
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "setup: installing failed; the whole of apt's output is in $log" >&2
  exit 1
fi
