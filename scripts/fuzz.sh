#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, every library with coverage) in fuzz-build/ and
# runs each for SECONDS (default 60) on a scratch copy of its corpus with its
# dictionary, JOBS targets at a time (default: half the cores). Prints, per
# target, the executions, the coverage (edges and features) and the crashes;
# crash inputs and logs stay in fuzz-build/runs/NAME/. Exit 1 if any crashed.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${JOBS:-$(( ($(nproc) + 1) / 2 ))}

bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S . -B fuzz-build -G Ninja -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build fuzz-build -j"${JOBS:-$(nproc)}" >/dev/null

runs=fuzz-build/runs
rm -rf "$runs"
mkdir -p "$runs"

run_one() { # name program corpus dict
    local dir=$runs/$1
    mkdir -p "$dir/corpus" "$dir/crashes"
    cp -r "$3"/. "$dir/corpus/"
    "$2" -max_total_time="$seconds" -dict="$4" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$dir/crashes/" "$dir/corpus" >"$dir/log" 2>&1 || true
}

selected=("$@")
while IFS=$'\t' read -r name program corpus dict; do
    if ((${#selected[@]})) && [[ ! " ${selected[*]} " =~ " $name " ]]; then
        continue
    fi
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
    run_one "$name" "$program" "$corpus" "$dict" &
done < fuzz-build/fuzz-targets.tsv
wait

status=0
printf '%-24s %12s %8s %8s %8s\n' target executions edges features crashes
for dir in "$runs"/*/; do
    name=$(basename "$dir")
    log=$dir/log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
    edges=$(echo "$last" | awk '{print $2}')
    features=$(echo "$last" | awk '{print $4}')
    crashes=$(find "$dir/crashes" -type f | wc -l)
    ((crashes == 0)) || status=1
    printf '%-24s %12s %8s %8s %8s\n' "$name" "${execs:-?}" "${edges:-?}" "${features:-?}" "$crashes"
done
exit $status
