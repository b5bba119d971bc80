#!/usr/bin/env bash
# Installs the Debian packages the project needs; only what is missing.
# Usage: scripts/setup.sh [run|test]
#   run   what building and running the programs needs
#   test  that and what the tests, benchmarks, fuzzing and packaging need
#         (the default)
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  binutils-mingw-w64-x86-64 # windres, the resource compiler
  libsdl2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libpng-dev
  fonts-wine fonts-ipafont-gothic
)
test_packages=(
  clang-format clang llvm libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  icoutils hyperfine attr fontconfig
  python3 # scripts/screenshots.sh
  dpkg-dev file # cpack -G DEB: dpkg-shlibdeps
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

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
