#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. JOBS builds
# and tests in parallel (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=${JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_TESTS=ON -DKV_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs" --timeout 300
