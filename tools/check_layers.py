#!/usr/bin/env python3
"""Fails when a source file includes a project header of a higher layer, or of another
component of its own layer (docs/decisions.md, "Layers")."""
import pathlib
import re
import sys

# (layer, component, path patterns relative to src/); the first pattern that matches wins.
LAYERS = [
    (0, "platform", [r"platform/[^/]+$"]),
    (1, "platform_ui", [r"platform/ui/"]),
    (2, "orderedmap", [r"data/orderedmap\."]),
    (2, "globalvars", [r"app/globalvars\."]),
    (2, "pages", [r"app/(pagestack|activityclass|page_module)\."]),
    (2, "notifications", [r"training/notificationhelper\."]),
    (3, "helpers", [r"util/(stringhelper|listhelper|comparisonhelper|rangeobject|gmtformatter|text_parts|colortext)"]),
    (4, "data", [r"data/"]),
    (5, "misc", [r"util/(misc|resultsdata)"]),
    (6, "ui", [r"ui/"]),
    (7, "engine", [r"engine/"]),
    (7, "accounts", [r"accounts/"]),
    (8, "games_list", [r"games_list/"]),
    (8, "games", [r"games/"]),
    (8, "training", [r"training/"]),
    (8, "settings", [r"settings/"]),
    (9, "app", [r"app/", r"main\.cpp$"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def classify(rel):
    for layer, component, patterns in LAYERS:
        if any(re.match(p, rel) for p in patterns):
            return layer, component
    return None


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(src).as_posix()
        own = classify(rel)
        if own is None:
            faults.append(f"{rel}: not in the layer table")
            continue
        for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or not (src / m.group(1)).exists():
                continue  # a file of the same folder by short name, or a generated one
            target = classify(m.group(1))
            if target is None:
                continue
            if target[1] == own[1] or target[0] < own[0]:
                continue
            faults.append(f"{rel}:{n}: includes {m.group(1)} ({target[1]}, layer {target[0]}) "
                          f"from {own[1]} (layer {own[0]})")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
