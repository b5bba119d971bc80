#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. JOBS builds
# and tests in parallel (default: all cores). Each phase says itself in one
# line; configure's output goes to build/configure.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=${JOBS:-$(nproc)}
mkdir -p build
echo "configuring (build/, log: build/configure.log)" >&2
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_TESTS=ON -DKV_BENCH=ON >build/configure.log 2>&1 ||
  { cat build/configure.log >&2; exit 1; }
echo "building with $jobs jobs" >&2
NINJA_STATUS="building %p [%f/%t] " cmake --build build -j"$jobs"
# The libraries stack: no cycle, and the platform takes nothing from the product.
python3 scripts/link-graph.py build
if [ "$(id -u)" -eq 0 ]; then
  # The device's files as their owner sees them when that is not root.
  bash scripts/test-as-user.sh build/tests/platform/device/test_platform_device
fi
echo "testing" >&2
cd build
ctest --output-on-failure -j"$jobs" --timeout 300
# The tests of numbers at the ends of their range and the settings files'
# property test, again under AddressSanitizer and UndefinedBehaviorSanitizer:
# a build of just their programs.
cd ..
echo "sanitizer build (build-sanitize/, log: build-sanitize/configure.log)" >&2
mkdir -p build-sanitize
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON \
  -DKV_BENCH=OFF >build-sanitize/configure.log 2>&1 || { cat build-sanitize/configure.log >&2; exit 1; }
NINJA_STATUS="building %p [%f/%t] " cmake --build build-sanitize -j"$jobs" \
  --target test_common test_pickers test_settings test_today test_korvane_dat
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --timeout 300 \
  -R 'ExtremeValues|KorvaneDatProperty'
