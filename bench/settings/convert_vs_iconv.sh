#!/usr/bin/env bash
# korvane-dat convert of a large settings file (8 groups of 1,000 shortcuts
# with long texts), whole processes timed in turn, the order reversed every
# other round (A B C, C B A, ...) so that no side always follows the same
# one; each side replaces its own output of the round before, in the same
# folder. Beside:
# - bench_durable_copy, the same-work peer: the same bytes (convert writes
#   back exactly what it read) written as durably as convert writes them, to
#   a new file beside the output, synced, renamed over it, its folder synced
#   (goal: at most 1.05);
# - bench_durable_copy --send-on: that copy written a megabyte at a time, each
#   sent on to the disk as it goes, as convert's writer does;
# - iconv -f UTF-16LE -t UTF-8 of the same file, unsynced: transcoding, not
#   the same work, kept for scale.
# Prints the medians, the median of the per-round ratios with their range,
# and the system calls of one run of each process (strace -f -c).
#
# usage: bench/settings/convert_vs_iconv.sh [path/to/korvane-dat] [ROUNDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="${1:-$here/../../build-release/tools/korvane-dat}"
rounds="${2:-41}"
copy="$(dirname "$tool")/../bench/settings/bench_durable_copy"
[ -x "$tool" ] || { echo "no korvane-dat at $tool (build it, or pass its path)" >&2; exit 2; }
[ -x "$copy" ] || { echo "no bench_durable_copy at $copy (build the benchmarks)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_large_settings.py" "$work/large.dat"
"$tool" convert "$work/large.dat" "$work/out.dat"
cmp -s "$work/large.dat" "$work/out.dat" || { echo "convert changed the file" >&2; exit 1; }
"$copy" "$work/large.dat" "$work/copy.dat"
cmp -s "$work/large.dat" "$work/copy.dat" || { echo "the copy differs" >&2; exit 1; }
"$copy" --send-on "$work/large.dat" "$work/sent.dat"
cmp -s "$work/large.dat" "$work/sent.dat" || { echo "the copy sent on differs" >&2; exit 1; }

python3 - "$tool" "$copy" "$work" "$rounds" <<'PY'
import os, shutil, statistics, subprocess, sys, time
tool, copy, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], max(5, int(sys.argv[4]))
sides = {
    "korvane-dat convert": [tool, "convert", f"{work}/large.dat", f"{work}/out.dat"],
    "durable copy": [copy, f"{work}/large.dat", f"{work}/copy.dat"],
    "durable copy, sent on": [copy, "--send-on", f"{work}/large.dat", f"{work}/sent.dat"],
    "iconv (transcoding, unsynced)":
        ["iconv", "-f", "UTF-16LE", "-t", "UTF-8", f"{work}/large.dat", "-o", f"{work}/out.txt"],
}
def run(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start
times = {name: [] for name in sides}
for command in sides.values():
    run(command)  # one warm-up run each: code and file pages in
names = list(sides)
for round in range(rounds):
    for name in names if round % 2 == 0 else reversed(names):
        times[name].append(run(sides[name]))
ours = times["korvane-dat convert"]
print(f"{rounds} rounds; medians: " +
      ", ".join(f"{name} {statistics.median(t) * 1e3:.1f} ms" for name, t in times.items()))
for peer, goal in (("durable copy", " (goal <= 1.05)"), ("durable copy, sent on", ""),
                   ("iconv (transcoding, unsynced)", "")):
    ratios = [a / b for a, b in zip(ours, times[peer])]
    print(f"korvane-dat convert / {peer}: ratio {statistics.median(ratios):.2f} "
          f"({min(ratios):.2f}..{max(ratios):.2f}){goal}")
def syscalls(command):
    if shutil.which("strace") is None:
        return "not counted (no strace)"
    trace = f"{work}/strace.txt"
    subprocess.run(["strace", "-f", "-c", "-o", trace] + command, check=True,
                   stdout=subprocess.DEVNULL)
    for line in open(trace):
        if line.rstrip().endswith(" total"):
            return line.split()[3]
    return "not counted"
print("system calls of one run (whole process): " +
      ", ".join(f"{name} {syscalls(command)}" for name, command in sides.items()))
PY
