#!/usr/bin/env bash
# Checks the folders' layers from the #include lines of the sources:
#   - every include of a project header names its folder from the source root;
#   - a folder includes only headers of its own folder or of folders listed before it in
#     VARNIKOR_LAYERS (CMakeLists.txt), with engine/ below them all and reached only from core/;
#   - no two folders include each other, directly or round a circle.
# Usage: scripts/check-layers.sh [SOURCE_ROOT]   (exit status 1 and one line a fault when it fails)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
exec python3 - "$root" <<'PY'
import os, re, sys

root = os.path.abspath(sys.argv[1])
cmake = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
m = re.search(r"set\(VARNIKOR_LAYERS\s+([^)]*)\)", cmake)
if not m:
    print("check-layers: CMakeLists.txt does not list VARNIKOR_LAYERS")
    sys.exit(1)
layers = ["engine"] + m.group(1).split()
rank = {name: i for i, name in enumerate(layers)}

include_re = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
faults = []
folder_arrows = {}   # (from, to) -> first place seen

for folder in layers:
    base = os.path.join(root, folder)
    if not os.path.isdir(base):
        continue
    for dirpath, _, files in os.walk(base):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    im = include_re.match(line)
                    if not im:
                        continue
                    target = im.group(1)
                    if target.endswith(".moc") or target.startswith(("moc_", "ui_")):
                        continue
                    where = f"{rel}:{number}: #include \"{target}\""
                    top = target.split("/", 1)[0] if "/" in target else None
                    if top not in rank:
                        faults.append(f"{where}: an include names its folder from the source root")
                        continue
                    if not os.path.isfile(os.path.join(root, target)):
                        faults.append(f"{where}: no such header")
                        continue
                    if top == folder:
                        continue
                    folder_arrows.setdefault((folder, top), where)
                    if top == "engine" and folder != "core":
                        faults.append(f"{where}: only core/ reaches the engine library")
                    elif rank[top] > rank[folder]:
                        faults.append(f"{where}: {folder}/ may not include a header of {top}/, "
                                      f"which comes after it in VARNIKOR_LAYERS")

def circles(graph):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]
    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out

folders = {}
for (a, b) in folder_arrows:
    folders.setdefault(a, set()).add(b)
for part in circles(folders):
    faults.append("folders include each other round a circle: " + ", ".join(part))

for fault in faults:
    print(fault)
if faults:
    print(f"check-layers: {len(faults)} fault(s); the folder order is: " + " < ".join(layers))
    sys.exit(1)
print("check-layers: every include keeps the order " + " < ".join(layers))
PY
