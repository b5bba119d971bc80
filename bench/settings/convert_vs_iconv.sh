#!/usr/bin/env bash
# korvane-dat convert of a large settings file (8 groups of 1,000 shortcuts
# with long texts) beside iconv converting the same file from UTF-16LE to
# UTF-8, whole processes timed in turn (A B A B ...), and the median of the
# per-round ratios with their range (goal: at most 1.0). korvane-dat syncs
# its output before renaming it into place; iconv does not, so a second peer
# runs iconv and then sync(1) of its output.
#
# usage: bench/settings/convert_vs_iconv.sh [path/to/korvane-dat] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="${1:-$here/../../build-release/tools/korvane-dat}"
rounds="${2:-21}"
[ -x "$tool" ] || { echo "no korvane-dat at $tool (build it, or pass its path)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_large_settings.py" "$work/large.dat"
"$tool" convert "$work/large.dat" "$work/out.dat"
cmp -s "$work/large.dat" "$work/out.dat" || { echo "convert changed the file" >&2; exit 1; }

python3 - "$tool" "$work" "$rounds" <<'PY'
import statistics, subprocess, sys, time
tool, work, rounds = sys.argv[1], sys.argv[2], max(5, int(sys.argv[3]))
sides = {
    "korvane-dat convert": [[tool, "convert", f"{work}/large.dat", f"{work}/out.dat"]],
    "iconv": [["iconv", "-f", "UTF-16LE", "-t", "UTF-8", f"{work}/large.dat", "-o", f"{work}/out.txt"]],
    "iconv + sync": [["iconv", "-f", "UTF-16LE", "-t", "UTF-8", f"{work}/large.dat", "-o", f"{work}/out.txt"],
                     ["sync", f"{work}/out.txt"]],
}
def run(commands):
    start = time.perf_counter()
    for command in commands:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
times = {name: [] for name in sides}
for commands in sides.values():
    run(commands)  # one warm-up run each: code and file pages in
for _ in range(rounds):
    for name, commands in sides.items():
        times[name].append(run(commands))
ours = times["korvane-dat convert"]
print(f"{rounds} rounds; medians: " +
      ", ".join(f"{name} {statistics.median(t) * 1e3:.1f} ms" for name, t in times.items()))
for peer, goal in (("iconv", " (goal at most 1.0)"), ("iconv + sync", "")):
    ratios = [a / b for a, b in zip(ours, times[peer])]
    print(f"korvane-dat convert / {peer}: ratio {statistics.median(ratios):.2f} "
          f"({min(ratios):.2f}..{max(ratios):.2f}){goal}")
PY
