#!/usr/bin/env bash
# Times a load and save of a large settings file (korvane-dat convert: 8
# groups of 1,000 shortcuts with long texts) beside iconv converting the same
# file from UTF-16LE to UTF-8, in one hyperfine run, and prints the ratio of
# the mean times (goal: at most 1.0).
#
# usage: bench/settings/convert_vs_iconv.sh [path/to/korvane-dat]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="${1:-$here/../../build/tools/korvane-dat}"
[ -x "$tool" ] || { echo "no korvane-dat at $tool (build it, or pass its path)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_large_settings.py" "$work/large.dat"
"$tool" convert "$work/large.dat" "$work/out.dat"
cmp -s "$work/large.dat" "$work/out.dat" || { echo "convert changed the file" >&2; exit 1; }

hyperfine -N --warmup 3 --runs 30 --export-json "$work/times.json" \
  -n korvane-dat "$tool convert $work/large.dat $work/out.dat" \
  -n iconv "iconv -f UTF-16LE -t UTF-8 $work/large.dat -o $work/out.txt"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
ratio = results["korvane-dat"] / results["iconv"]
print(f"korvane-dat convert / iconv: {ratio:.2f} (goal at most 1.0)")
PY
