#!/usr/bin/env python3
"""The layers of src/: the decoder folders never include the driver, identity/ includes only
grib/, decode/ and itself, and no two source
files (a header and its .cpp taken as one module) include each other, even through others."""
import pathlib
import re
import sys

src = pathlib.Path(sys.argv[1])
lower = ("grib", "decode", "identity", "inventory", "dump")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
graph = {}
problems = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    rel = path.relative_to(src).as_posix()
    module = rel.rsplit(".", 1)[0]
    for target in include.findall(path.read_text()):
        if rel.split("/")[0] in lower and target.startswith("driver/"):
            problems.append(f"{rel} includes {target}")
        # The record identity sits below the listings and the dumps.
        if rel.startswith("identity/") and target.split("/")[0] not in ("grib", "decode", "identity"):
            problems.append(f"{rel} includes {target}")
        dep = target.rsplit(".", 1)[0]
        if dep != module:
            graph.setdefault(module, set()).add(dep)

state = {}
def visit(node, trail):
    state[node] = "open"
    for dep in sorted(graph.get(node, ())):
        if state.get(dep) == "open":
            cycle = trail[trail.index(dep):] + [dep] if dep in trail else [node, dep]
            problems.append("include cycle: " + " -> ".join(cycle))
        elif dep not in state:
            visit(dep, trail + [dep])
    state[node] = "done"

for node in sorted(graph):
    if node not in state:
        visit(node, [node])
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
