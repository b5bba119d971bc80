#!/bin/sh
# The Today screen beside the editor, before and after a change of settings:
# korvane-today shows the sample device, the editor (a second process on the
# same device) sets 32-pixel icons with names 100 x 30 below them and confirms, and
# the Today screen redraws on the editor's broadcast. Writes
# docs/today-before.png, docs/today-editor.png and docs/today-after.png.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r sample-device "$work/device"
out=$(pwd)/docs

cat >"$work/today.txt" <<STEPS
shot $out/today-before.png
await-broadcast 30
shot $out/today-after.png
STEPS
cat >"$work/editor.txt" <<STEPS
tap 1099
tap 1052
key End
key Backspace
key Backspace
type 32
tap 1048
tap 1030
key End
key Backspace
key Backspace
type 100
tap 1090
tap 1034
key End
key Backspace
key Backspace
type 30
shot $out/today-editor.png
tap-at 450 26
tap 1
STEPS

"$build/korvane-today" --device "$work/device" --script "$work/today.txt" &
today=$!
# The editor's broadcast reaches the Today screen once its windows listen
# on the device (the kernel's list of listening sockets names them).
for _ in $(seq 100); do
    grep -qs "/w/$today-" /proc/net/unix && break
    sleep 0.05
done
"$build/korvane-setup" --device "$work/device" --script "$work/editor.txt"
wait "$today"
