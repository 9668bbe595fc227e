#!/usr/bin/env python3
"""Fails when the sources leave the layer table (docs/decisions.md, "Layers"). Every folder of
src/ with sources is one row of the table; a file includes only files of its own folder or of a
lower layer, whatever the include's form (quoted, angle-bracket, relative: each is resolved to its
file); each folder builds one static library, qv_<folder>, of its own files only, which links
only libraries of lower layers (read from the folder's CMakeLists.txt). A folder may also build
modules loaded at run time (add_library(... MODULE ...)) of its own files.

Usage: check_layers.py [src folder]"""
import os
import pathlib
import re
import sys

# (layer, folders); "games/*" is every folder inside src/games.
LAYERS = [
    (0, ["platform"]),
    (1, ["platform_ui"]),
    (2, ["containers", "globals", "notifications", "pages"]),
    (3, ["helpers"]),
    (4, ["data"]),
    (5, ["misc"]),
    (6, ["ui"]),
    (7, ["dialogs"]),
    (8, ["engine", "accounts"]),
    (9, ["games_list", "games/*", "training", "settings", "dataimport", "crashreport"]),
    (10, ["app"]),
]
PROGRAM = ""  # the files directly in src/ (main.cpp): above every layer
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
CALL = re.compile(r"\b(qv_add_library|target_link_libraries|add_library)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"SOURCES", "LIBS", "PUBLIC", "PRIVATE", "INTERFACE"}


def layer_of(folder):
    if folder == PROGRAM:
        return len(LAYERS)
    for layer, folders in LAYERS:
        for f in folders:
            if folder == f or (f.endswith("/*") and os.path.dirname(folder) == f[:-2]):
                return layer
    return None


def library_name(folder):
    return "qv_" + folder.replace("/", "_")


def resolve(src, path, quote, name):
    """The file of src/ that the include names, or None (a system or generated header)."""
    candidates = [path.parent / name] if quote == '"' else []
    candidates.append(src / name)
    for c in candidates:
        c = pathlib.Path(os.path.normpath(c))
        if c.is_file():
            try:
                return c.relative_to(src)
            except ValueError:
                return None  # outside src/
    return None


def read_libraries(src, faults):
    """{library: (folder, sources, links)} and {module: (folder, sources)} from the CMakeLists.txt
    files of src/."""
    libs, modules = {}, {}
    for cm in sorted(src.rglob("CMakeLists.txt")):
        folder = cm.parent.relative_to(src).as_posix()
        folder = "" if folder == "." else folder
        text = re.sub(r"#[^\n]*", "", cm.read_text(encoding="utf-8"))
        for kind, body in CALL.findall(text):
            words = body.split()
            if not words:
                continue
            name, rest = words[0], words[1:]
            if kind == "add_library":
                if rest[:1] != ["MODULE"]:
                    faults.append(f"{name}: a library of src/ is made by qv_add_library (or is a MODULE)")
                modules[name] = (folder, rest[1:])
            elif kind == "qv_add_library":
                sources, links, section = [], [], None
                for w in rest:
                    if w in KEYWORDS:
                        section = w
                    elif section == "SOURCES":
                        sources.append(w)
                    elif section == "LIBS":
                        links.append(w)
                if name in libs:
                    faults.append(f"{name}: made twice")
                libs[name] = (folder, sources, links)
            elif name in libs:
                libs[name][2].extend(w for w in rest if w not in KEYWORDS)
    return libs, modules


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src").resolve()
    faults = []

    files = {}  # folder -> file names
    for path in sorted(src.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            folder = path.parent.relative_to(src).as_posix()
            files.setdefault("" if folder == "." else folder, []).append(path.name)
    for folder in files:
        if layer_of(folder) is None:
            faults.append(f"src/{folder}: a folder that is no row of the layer table")

    # Includes, resolved to their files.
    for folder, names in files.items():
        own = layer_of(folder)
        if own is None:
            continue
        for name in names:
            path = src / folder / name
            text = path.read_text(encoding="utf-8")
            for n, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(src, path, m.group(1), m.group(2))
                if target is None:
                    continue
                tfolder = target.parent.as_posix()
                tfolder = "" if tfolder == "." else tfolder
                if tfolder == folder:
                    continue
                tlayer = layer_of(tfolder)
                if tlayer is not None and tlayer < own:
                    continue
                faults.append(f"src/{folder}/{name}:{n}: includes src/{target.as_posix()} (layer {tlayer}) "
                              f"from layer {own}")

    # One library per folder, of its own files, linking only lower layers.
    libs, modules = read_libraries(src, faults)
    for mod, (folder, sources) in modules.items():
        for s in sources:
            if "/" in s or "$" in s or s not in files.get(folder, []):
                faults.append(f"{mod}: {s} is not a file of src/{folder}")
    by_folder = {}
    for lib, (folder, sources, links) in libs.items():
        by_folder.setdefault(folder, []).append(lib)
        if folder == PROGRAM:
            continue
        if lib != library_name(folder):
            faults.append(f"{lib}: the library of src/{folder} is named {library_name(folder)}")
        for s in sources:
            if "/" in s or "$" in s:
                faults.append(f"{lib}: {s} is a source of another folder")
            elif s not in files.get(folder, []):
                faults.append(f"{lib}: {s} is not in src/{folder}")
        in_modules = {s for f2, ss in modules.values() if f2 == folder for s in ss}
        for f in files.get(folder, []):
            if f not in sources and f not in in_modules:
                faults.append(f"src/{folder}/{f}: not in its folder's library {lib}")
        own = layer_of(folder)
        for link in links:
            if not link.startswith("qv_"):
                continue
            if link not in libs:
                faults.append(f"{lib}: links {link}, which is no library of src/")
                continue
            tfolder = libs[link][0]
            tlayer = layer_of(tfolder)
            if own is not None and (tlayer is None or tlayer >= own):
                faults.append(f"{lib} (layer {own}) links {link} (layer {tlayer})")
    for folder, names in files.items():
        if folder == PROGRAM:
            continue
        count = len(by_folder.get(folder, []))
        if count != 1:
            faults.append(f"src/{folder}: builds {count} libraries (one per folder)")

    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
