#!/usr/bin/env python3
"""Probes of tools/check_layers.py: a small tree that keeps to the layers passes, and each way
around the check fails on it (a relative include, an angle-bracket include, a short name of a file
put in a lower folder but built into an upper library, an upper library in a lower link list).

Usage: check_layers_probes.py <check_layers.py>"""
import pathlib
import subprocess
import sys
import tempfile

CLEAN = {
    "platform/CMakeLists.txt": "qv_add_library(qv_platform SOURCES values.h LIBS Qt6::Core)\n",
    "platform/values.h": "#pragma once\n#include <QString>\n",
    "pages/CMakeLists.txt": "qv_add_library(qv_pages SOURCES pagestack.h pagestack.cpp LIBS qv_platform)\n",
    "pages/pagestack.h": '#pragma once\n#include "platform/values.h"\n',
    "pages/pagestack.cpp": '#include "pages/pagestack.h"\n#include "pagestack.h"\n',
    "data/CMakeLists.txt": "qv_add_library(qv_data\n  SOURCES dbclass.h\n  LIBS qv_pages qv_platform)\n",
    "data/dbclass.h": '#pragma once\n#include <pages/pagestack.h>\n#include "../platform/values.h"\n',
    "app/CMakeLists.txt": "qv_add_library(qv_app SOURCES starter.h starter.cpp LIBS qv_data qv_pages qv_platform)\n",
    "app/starter.h": '#pragma once\n#include "data/dbclass.h"\n',
    "app/starter.cpp": '#include "starter.h"\n',
    "main.cpp": '#include "app/starter.h"\n',
}

# (name, files changed or added, a text the check must print)
PROBES = [
    ("relative include", {"pages/pagestack.cpp": '#include "../app/starter.h"\n'},
     "src/pages/pagestack.cpp:1: includes src/app/starter.h"),
    ("angle-bracket include", {"pages/pagestack.cpp": "#include <app/starter.h>\n"},
     "src/pages/pagestack.cpp:1: includes src/app/starter.h"),
    ("short name in a mixed folder",
     {"pages/starter.h": '#pragma once\n#include "data/dbclass.h"\n',
      "pages/pagestack.cpp": '#include "starter.h"\n',
      "app/CMakeLists.txt": "qv_add_library(qv_app SOURCES ../pages/starter.h starter.h starter.cpp LIBS qv_data)\n"},
     "qv_app: ../pages/starter.h is a source of another folder"),
    ("upper library in a lower link list",
     {"data/CMakeLists.txt": "qv_add_library(qv_data SOURCES dbclass.h LIBS qv_app qv_pages qv_platform)\n"},
     "qv_data (layer 4) links qv_app (layer 10)"),
    ("folder outside the table", {"stuff/x.h": "#pragma once\n"}, "src/stuff: a folder that is no row"),
    ("two libraries in a folder",
     {"pages/CMakeLists.txt": "qv_add_library(qv_pages SOURCES pagestack.h pagestack.cpp LIBS qv_platform)\n"
                              "qv_add_library(qv_more SOURCES LIBS qv_platform)\n"},
     "src/pages: builds 2 libraries"),
]


def run(check, files):
    with tempfile.TemporaryDirectory() as d:
        src = pathlib.Path(d) / "src"
        for name, text in files.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        r = subprocess.run([sys.executable, check, str(src)], capture_output=True, text=True)
        return r.returncode, r.stdout


def main():
    check = sys.argv[1]
    failures = []
    code, out = run(check, CLEAN)
    if code != 0:
        failures.append(f"the clean tree fails:\n{out}")
    for name, changes, expected in PROBES:
        code, out = run(check, {**CLEAN, **changes})
        if code != 1 or expected not in out:
            failures.append(f"{name}: exit {code}, expected a line with {expected!r}, got:\n{out}")
    for f in failures:
        print(f)
    print(f"{len(PROBES) - len([f for f in failures if not f.startswith('the clean')])} of {len(PROBES)} probes fail as they should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
