#!/usr/bin/env python3
"""Fails where a file of src/ is opened for writing outside the one writer (src/platform/files.cpp).

Every file the program keeps outside SQLite goes through rt::files, which checks each step (every
byte written, the sync, the close, the rename) and leaves the earlier file whole when one fails.
A QSaveFile, a QFile opened to write or append, a POSIX open with write flags, fopen "w"/"a"/"+",
an ofstream or a QFile::copy elsewhere would write past those checks.

Usage: check_writes.py <source root>
       check_writes.py --self-test   (each kind of offending file is refused, a clean one passes)"""
import pathlib
import re
import sys
import tempfile

SUFFIXES = (".h", ".cpp", ".inc")
WRITER = "src/platform/files.cpp"
# Files that open for writing what is not a kept file, with the number of such opens and why.
ALLOWED = {
    "src/app/single_instance.cpp": (2, "the data folder's lock file: the descriptor is the lock, nothing is written"),
    "src/app/run_note.cpp": (2, "the run's note, held open under a lock for the run, and an empty probe file"),
}
WRITE_MODES = r"\b(?:WriteOnly|ReadWrite|Append|Truncate)\b"
RULES = [
    ("QSaveFile", re.compile(r"\bQSaveFile\b")),
    ("a QFile opened to write", re.compile(r"\.\s*open\s*\([^;]*?" + WRITE_MODES, re.S)),
    ("a POSIX open with write flags",
     re.compile(r"\b(?:open|openat|open64)\s*\([^;]*?\bO_(?:WRONLY|RDWR|CREAT|APPEND|TRUNC)\b", re.S)),
    ("creat()", re.compile(r"\bcreat\s*\(")),
    ("fopen to write", re.compile(r"\b(?:fopen|freopen|fdopen)\s*\([^;]*?\"[^\"]*[wa+][^\"]*\"", re.S)),
    ("an output file stream", re.compile(r"\b(?:std::)?(?:w?ofstream|w?fstream|basic_ofstream)\b")),
    ("a copy past the writer", re.compile(r"\bQFile::copy\b|\bfilesystem::copy(?:_file)?\b")),
]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def faults_in(root):
    faults = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in SUFFIXES:
            continue
        name = path.relative_to(root).as_posix()
        if name == WRITER:
            continue
        text = strip_comments(path.read_text(encoding="utf-8"))
        found = []
        for what, rule in RULES:
            for m in rule.finditer(text):
                found.append(f"{name}:{text.count(chr(10), 0, m.start()) + 1}: {what}; write through rt::files")
        allowed, _ = ALLOWED.get(name, (0, ""))
        if len(found) > allowed:
            faults.extend(found)
    return faults


OFFENDING = {
    "save_file": 'QSaveFile f(path);\nf.open(QIODevice::WriteOnly);',
    "qfile_write": 'QFile f(path);\nif (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))\n    return;',
    "qfile_append": 'QFile f(path);\nf.open(QIODevice::Append\n       | QIODevice::Text);',
    "qfile_readwrite": 'QFile f(path);\nf.open(QFile::ReadWrite);',
    "posix_open": 'const int fd = ::open(p, O_WRONLY | O_CREAT | O_TRUNC, 0600);',
    "posix_open_rdwr": 'int fd = open(p,\n O_RDWR);',
    "posix_creat": 'int fd = creat(p, 0600);',
    "fopen_w": 'FILE* f = std::fopen(p, "w");',
    "fopen_a": 'FILE* f = fopen(p, "ab");',
    "ofstream": 'std::ofstream out(p);',
    "qfile_copy": 'QFile::copy(a, b);',
}
CLEAN = ('// QSaveFile in a comment, and a stream over bytes in memory.\n'
         'QDataStream out(&bytes, QIODevice::WriteOnly);\n'
         'const int fd = ::open(p, O_RDONLY | O_CLOEXEC);\n'
         'QFile f(p);\nf.open(QIODevice::ReadOnly);\nFILE* r = fopen(p, "r");\n')


def self_test():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "src" / "app").mkdir(parents=True)
        probe = root / "src" / "app" / "probe.cpp"
        probe.write_text(CLEAN, encoding="utf-8")
        if faults_in(root):
            failures.append(f"a clean file is refused: {faults_in(root)}")
        for name, body in OFFENDING.items():
            probe.write_text(CLEAN + body + "\n", encoding="utf-8")
            if not faults_in(root):
                failures.append(f"{name}: not refused")
        # The writer itself may write; an allowed file may not write once more.
        (root / "src" / "platform").mkdir()
        (root / "src" / "platform" / "files.cpp").write_text(OFFENDING["posix_open"], encoding="utf-8")
        probe.write_text(CLEAN, encoding="utf-8")
        if faults_in(root):
            failures.append("the writer itself is refused")
        allowed = root / "src" / "app" / "single_instance.cpp"
        allowed.write_text("\n".join([OFFENDING["posix_open"]] * 3), encoding="utf-8")
        if not faults_in(root):
            failures.append("an allowed file's extra write is not refused")
    for f in failures:
        print(f)
    print(f"{len(OFFENDING) + 3 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = faults_in(root)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
