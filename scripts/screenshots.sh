#!/usr/bin/env bash
# Takes the README's screenshots of the editor on the sample device, on both
# screens, through the headless driver. Needs a build (scripts/run.sh or
# scripts/test.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/korvane-setup
[ -x "$bin" ] || cmake --build build --target korvane-setup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for screen in 480x640 240x320; do
  cp -r sample-device "$work/device-$screen"
  cat > "$work/shot-$screen.txt" <<STEPS
shot docs/editor-$screen.png
tap 2
STEPS
  "$bin" --device "$work/device-$screen" --screen "$screen" --script "$work/shot-$screen.txt"
done
echo "wrote docs/editor-480x640.png and docs/editor-240x320.png"
