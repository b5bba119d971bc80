#!/usr/bin/env bash
# Sets up the machine, builds the editor and runs it on the default device.
# Extra arguments go to korvane-setup (--device DIR, --screen 240x320, --zoom N).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$(nproc)" --target korvane-setup
exec build/korvane-setup "$@"
