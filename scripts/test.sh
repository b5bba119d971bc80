#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. JOBS builds
# and tests in parallel (default: all cores). Each phase says itself in one
# line; configure's output goes to FOLDER/configure.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
jobs=${JOBS:-$(nproc)}

configure() { # configure FOLDER CMAKE-OPTION...
  local folder=$1
  shift
  mkdir -p "$folder"
  echo "configuring ($folder/, log: $folder/configure.log)" >&2
  cmake -S . -B "$folder" -G Ninja "$@" >"$folder/configure.log" 2>&1 ||
    { cat "$folder/configure.log" >&2; exit 1; }
}
build() { # build FOLDER [TARGET...]
  local folder=$1
  shift
  local targets=()
  (($#)) && targets=(--target "$@")
  echo "building $folder/ with $jobs jobs" >&2
  NINJA_STATUS="building %p [%f/%t] " cmake --build "$folder" -j"$jobs" "${targets[@]}"
}

configure build -DCMAKE_BUILD_TYPE=Debug -DKV_TESTS=ON -DKV_BENCH=ON
build build
# The libraries stack: no cycle, and the platform takes nothing from the product.
python3 scripts/link-graph.py build
# Everything builds optimised too, as the benchmarks are built (the
# optimiser and _FORTIFY_SOURCE warn of things a Debug build does not).
configure build-release-check -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON -DKV_BENCH=ON
build build-release-check
# The tests of numbers at the ends of their range and the settings files'
# property test, again under AddressSanitizer and UndefinedBehaviorSanitizer:
# a build of just their programs.
configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON -DKV_BENCH=OFF
build build-sanitize test_common test_pickers test_settings test_today test_korvane_dat
echo "testing under the sanitizers" >&2
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-sanitize --output-on-failure -j"$jobs" --timeout 300 \
  -R 'ExtremeValues|KorvaneDatProperty'
if [ "$(id -u)" -eq 0 ]; then
  # The device's files as their owner sees them when that is not root.
  bash scripts/test-as-user.sh build/tests/platform/device/test_platform_device
fi
echo "testing" >&2
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
