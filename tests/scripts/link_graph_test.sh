#!/usr/bin/env bash
# Usage: link_graph_test.sh LINK_GRAPH_PY CXX
# Builds three small sets of static libraries, each as a build folder the
# script reads, and checks its verdict on each: a chain passes, a cycle fails,
# and the platform (kv_crt) taking a symbol from the product (kv_app) fails.
set -euo pipefail
script=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# library NAME BUILD SOURCE: libNAME.a of one object from SOURCE.
library() {
    mkdir -p "$2/CMakeFiles/$1.dir"
    echo "$2/CMakeFiles/$1.dir" >>"$2/CMakeFiles/TargetDirectories.txt"
    printf '%s\n' "$3" >"$work/$1.cpp"
    "$cxx" -c "$work/$1.cpp" -o "$work/$1.o"
    ar rcs "$2/lib$1.a" "$work/$1.o"
}

failed=0
expect() { # CASE RC PATTERN BUILD
    local out rc=0
    out=$(python3 "$script" "$4" 2>&1) || rc=$?
    if [ "$rc" != "$2" ] || ! grep -q -- "$3" <<<"$out"; then
        echo "case $1: exit $rc (expected $2), output:"
        echo "$out"
        failed=1
    fi
}

chain=$work/chain
library kv_crt "$chain" 'int Low() { return 1; }'
library kv_app "$chain" 'int Low(); int High() { return Low(); }'
expect chain 0 "kv_app -> kv_crt: Low (1)" "$chain"

cycle=$work/cycle
library kv_crt "$cycle" 'int B(); int A() { return B(); }'
library kv_res "$cycle" 'int A(); int B() { return A(); }'
expect cycle 1 "cycle: kv_crt <-> kv_res" "$cycle"

up=$work/up
library kv_app "$up" 'int Product() { return 2; }'
library kv_crt "$up" 'int Product(); int Platform() { return Product(); }'
expect up 1 "kv_crt takes 1 symbols from kv_app" "$up"

# An archive the build no longer defines is not read.
stale=$work/stale
library kv_crt "$stale" 'int Low() { return 1; }'
cp "$up/libkv_crt.a" "$stale/libkv_old.a"
expect stale 0 "layers, lowest first: kv_crt" "$stale"

exit $failed
