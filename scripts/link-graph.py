#!/usr/bin/env python3
"""Which static library takes which symbols from which, read with nm.

Usage: scripts/link-graph.py [BUILD_DIR]   (default: build)

Prints one line per edge (library -> library it takes symbols from, with the
count and a few names) and fails when the libraries form a cycle or when a
platform library takes a symbol from the product.
"""
import collections
import os
import subprocess
import sys

# The platform's libraries; every other kv_ library of the build is product
# code (or a tool on top of it).
PLATFORM = {
    "kv_crt", "kv_device", "kv_image", "kv_res", "kv_win_gdi", "kv_controls",
    "kv_shell", "kv_platform_drivers", "kv_headless", "kv_interactive", "kv_host_options",
}
# Libraries of tests and benchmarks sit on top of everything and are left out.
SKIPPED_FOLDERS = ("tests", "bench", "fuzz", "_deps")
STRONG = set("TDBRGSVu")  # defined, not weak (W/V are weak; V counted weak below)


def libraries(build):
    # Only the libraries the build defines now: an archive a renamed target
    # left behind is not read.
    targets = None
    listing = os.path.join(build, "CMakeFiles", "TargetDirectories.txt")
    if os.path.exists(listing):
        with open(listing) as f:
            targets = {os.path.basename(line.strip())[:-4] for line in f if line.strip()}
    found = {}
    for root, dirs, files in os.walk(build):
        rel = os.path.relpath(root, build)
        if rel.split(os.sep)[0] in SKIPPED_FOLDERS or "CMakeFiles" in rel:
            dirs[:] = []
            continue
        for f in files:
            if f.startswith("libkv_") and f.endswith(".a"):
                name = f[3:-2]
                if targets is None or name in targets:
                    found[name] = os.path.join(root, f)
    return found


def symbols(path):
    """(strong definitions, weak definitions, undefined references) of an archive."""
    out = subprocess.run(["nm", "-g", "-P", path], check=True, capture_output=True,
                         text=True).stdout
    strong, weak, undefined = set(), set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind in ("W", "V", "w", "v"):
            weak.add(name)
        elif kind in STRONG:
            strong.add(name)
    return strong, weak, undefined


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else list(names)


def cycles(graph):
    """Strongly connected components of more than one library (Tarjan)."""
    index, low, stack, on, result = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    libs = libraries(build)
    if not libs:
        print(f"link-graph: no kv_ libraries under {build}", file=sys.stderr)
        return 2
    table = {name: symbols(path) for name, path in libs.items()}
    provider = {}
    for name, (strong, _, _) in table.items():
        for s in strong:
            provider.setdefault(s, name)
    edges = collections.defaultdict(set)
    for name, (strong, weak, undefined) in table.items():
        for s in undefined - strong - weak:
            other = provider.get(s)
            if other and other != name:
                edges[(name, other)].add(s)
    graph = {name: set() for name in libs}
    for a, b in edges:
        graph[a].add(b)

    failures = []
    for a, b in sorted(edges):
        names = sorted(edges[(a, b)])
        shown = ", ".join(n.split("(")[0] for n in demangle(names[:4]))
        more = f", ... ({len(names)})" if len(names) > 4 else f" ({len(names)})"
        mark = ""
        if a in PLATFORM and b not in PLATFORM:
            mark = "   <- the platform takes from the product"
            failures.append(f"{a} takes {len(names)} symbols from {b}")
        print(f"{a} -> {b}: {shown}{more}{mark}")
    for component in cycles(graph):
        failures.append("cycle: " + " <-> ".join(component))

    # The order the libraries stack in, lowest first.
    order, placed = [], set()
    while len(placed) < len(graph):
        ready = sorted(v for v in graph if v not in placed and graph[v] <= placed)
        if not ready:
            break
        order.append(ready)
        placed.update(ready)
    print("layers, lowest first: " + " | ".join(" ".join(layer) for layer in order))

    for f in failures:
        print("link-graph: " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
