#!/usr/bin/env bash
# A settings file of 1.5 million shortcuts (45 MB, all in one group): the
# time and peak memory of korvane-dat show of it, and of the editor opening
# it (headless, closed with Cancel at once: start-up load, the editor's own
# load, the list of 1.5 million rows and its icons). Goals: show at most
# 600 MB; the editor at most 1.5 GB and 10 s. No ratio: nothing else opens
# this file, so there is no peer doing the same work.
#
# usage: bench/settings/huge_file.sh [BUILD_DIR] [SHORTCUTS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build-release}"
count="${2:-1500000}"
[ -x "$build/tools/korvane-dat" ] && [ -x "$build/korvane-setup" ] ||
  { echo "build korvane-dat and korvane-setup in $build first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/device/root/Windows"
python3 "$here/make_huge_settings.py" "$work/device/root/Windows/Korvane.dat" "$count"
printf 'tap 2\n' > "$work/cancel.txt"
size=$(stat -c %s "$work/device/root/Windows/Korvane.dat")
echo "$count shortcuts, $((size / 1000000)) MB; no peer, no ratio (nothing else opens this file)"

measure() { # name, command...
  local name="$1"; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null 2> "$work/err" ||
    { echo "$name failed:" >&2; cat "$work/err" >&2; exit 1; }
  read -r seconds kilobytes < "$work/time"
  printf '%s: %s s, peak RSS %d MB\n' "$name" "$seconds" $((kilobytes / 1024))
}
measure "korvane-dat show (goal: at most 600 MB)" \
  "$build/tools/korvane-dat" show "$work/device/root/Windows/Korvane.dat"
measure "editor opened and cancelled (goal: at most 10 s, 1.5 GB)" \
  "$build/korvane-setup" --device "$work/device" --script "$work/cancel.txt"
