#!/usr/bin/env bash
# Sets up the machine (only what building and running needs), builds the
# editor and runs it on the default device. JOBS builds in parallel (default:
# all cores). Extra arguments go to korvane-setup (--device DIR,
# --screen 240x320, --zoom N; --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
# A first configure leaves out the tests and benchmarks, whose packages
# scripts/test.sh installs; a build folder made by that keeps them.
options=()
[ -f build/CMakeCache.txt ] || options=(-DKV_TESTS=OFF -DKV_BENCH=OFF)
mkdir -p build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug "${options[@]}" >build/configure.log 2>&1 ||
  { cat build/configure.log >&2; exit 1; }
NINJA_STATUS="building %p [%f/%t] " cmake --build build -j"${JOBS:-$(nproc)}" --target korvane-setup >&2
exec build/korvane-setup "$@"
