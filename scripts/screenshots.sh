#!/usr/bin/env bash
# Takes the README's screenshots of the editor and the gallery of every
# dialog and page (both screens, both languages) through the headless
# driver: scripts/screenshots.sh [DIR] writes DIR/editor-*.png and
# DIR/gallery/ with its index DIR/gallery/README.md (DIR is docs/ unless
# given). Needs a build (scripts/run.sh or scripts/test.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
bin=build/korvane-setup
[ -x "$bin" ] || cmake --build build --target korvane-setup
mkdir -p "$out"
python3 scripts/gallery.py "$PWD/$bin" "$PWD/sample-device" "$out"
