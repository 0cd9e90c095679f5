#!/usr/bin/env python3
"""The layers of src/: the decoder folders never include the driver, geometry/ and identity/
include only grib/, decode/ and themselves, and no two source
files (a header and its .cpp taken as one module) include each other, even through others.
Only api/, the implementation of the library's interface, includes that interface
(include/dovix/, given with --interface), which includes only itself and
the standard library, and the clients given after --clients include nothing of the project
but that interface.

usage: check_layers.py SRC [--interface INCLUDE_DIR] [--clients DIR_OR_FILE ...]"""
import pathlib
import re
import sys

src = pathlib.Path(sys.argv[1])
interface, clients = None, []
rest = sys.argv[2:]
while rest:
    flag = rest.pop(0)
    if flag == "--interface":
        interface = pathlib.Path(rest.pop(0))
    elif flag == "--clients":
        clients, rest = [pathlib.Path(p) for p in rest], []
    else:
        sys.exit(f"unknown argument {flag}")
any_include = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]', re.M)
lower = ("grib", "decode", "geometry", "identity", "inventory", "dump", "netcdf")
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
        # The library's implementation of its interface sits above everything else.
        if target.startswith(("api/", "dovix/")) and not rel.startswith("api/"):
            problems.append(f"{rel} includes {target}")
        # Coordinates and the record identity sit below the listings and the dumps.
        for own in ("geometry", "identity"):
            if rel.startswith(own + "/") and target.split("/")[0] not in ("grib", "decode", own):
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
def sources(place):
    if place.is_file():
        return [place]
    return sorted(p for p in place.rglob("*") if p.suffix in (".h", ".cpp"))

# A project header is one under src/ (or a file of include/ other than the interface's).
def project_header(target):
    return (src / target).is_file() or (interface is not None and (interface / target).is_file())

if interface is not None:
    for path in sources(interface / "dovix"):
        for target in any_include.findall(path.read_text()):
            if project_header(target) and not target.startswith("dovix/"):
                problems.append(f"{path} (the interface) includes {target}")
for client in clients:
    for path in sources(client):
        for target in any_include.findall(path.read_text()):
            if project_header(target) and not target.startswith("dovix/"):
                problems.append(f"{path} (a client) includes {target}, not the interface")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
