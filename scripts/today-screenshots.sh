#!/bin/sh
# The Today screen beside the editor, before and after a change of settings:
# korvane-today shows the sample device over its theme, the editor (a second
# process on the same device) sets 48-pixel icons with names 130 x 30 below
# them and confirms, and the Today screen redraws on the editor's broadcast.
# Writes docs/today-before.png, docs/today-editor.png and docs/today-after.png.
# Then the shell's own parts on a fresh copy: the Start menu on both screens
# (docs/today-start-menu-*.png), its Programs folder view
# (docs/today-programs.png), the owner information dialog and the owner line
# it fills (docs/today-owner-dialog.png, docs/today-owner.png).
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
type 48
tap 1048
tap 1030
key End
key Backspace
key Backspace
key Backspace
type 130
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

# The default device, prepared from the sample with its hidden files hidden.
export XDG_DATA_HOME="$work/data"
cat >"$work/shell.txt" <<STEPS
tap-at 26 26
shot $out/today-start-menu-480x640.png
tap-at 100 214
shot $out/today-programs.png
tap-at 450 26
tap-at 100 272
type Taro Yamada
key Tab
type Example Co.
key Tab
type 03-1234-5678
shot $out/today-owner-dialog.png
tap-at 450 26
shot $out/today-owner.png
STEPS
"$build/korvane-today" --script "$work/shell.txt"
cat >"$work/small.txt" <<STEPS
tap-at 13 13
shot $out/today-start-menu-240x320.png
STEPS
"$build/korvane-today" --screen 240x320 --script "$work/small.txt"
