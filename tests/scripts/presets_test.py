#!/usr/bin/env python3
"""CMakePresets.json: every build tree is one preset's own, and every preset builds with a
generator that runs as many steps at once as the machine has processors (Ninja), so that
`cmake --workflow --preset X` and `cmake --build --preset X` build in parallel without -j."""
import json
import pathlib
import sys

presets = json.loads((pathlib.Path(__file__).resolve().parents[2] / "CMakePresets.json").read_text())
byname = {p["name"]: p for p in presets["configurePresets"]}


def setting(preset, key):
    """The preset's own value of key, or the first one its parents give, in order."""
    if key in preset:
        return preset[key]
    parents = preset.get("inherits", [])
    for parent in [parents] if isinstance(parents, str) else parents:
        value = setting(byname[parent], key)
        if value is not None:
            return value
    return None


faults = []
trees = {}
for name, preset in byname.items():
    if preset.get("hidden"):
        continue
    if setting(preset, "generator") != "Ninja":
        faults.append(f"{name}: generator {setting(preset, 'generator')!r}, not Ninja")
    tree = setting(preset, "binaryDir")
    if tree in trees:
        faults.append(f"{name} shares {tree} with {trees[tree]}")
    trees[tree] = name
for fault in faults:
    print("FAIL", fault)
if not faults:
    print(f"{len(trees)} presets, each with a tree of its own, all with Ninja")
sys.exit(1 if faults else 0)
