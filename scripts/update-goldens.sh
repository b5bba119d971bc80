#!/usr/bin/env bash
# Writes the golden screens of tests/golden/ anew from the current build:
# run it after a change that alters the look on purpose, look at the
# changed PNGs (git diff --stat tests/golden), and commit them.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build --target test_golden
(cd build/tests/golden && KV_SOURCE_DIR="$PWD/../../.." KV_UPDATE_GOLDENS=1 ./test_golden)
echo "wrote tests/golden/*.png"
