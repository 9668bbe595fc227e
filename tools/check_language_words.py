#!/usr/bin/env python3
"""Refuses word files of the language games that break a rule the games rely on.

Usage: check_language_words.py WORDS_DIR   (prints every fault, exit 1 when there is one)
       check_language_words.py --self-test WORDS_DIR   (each kind of broken copy is refused)
"""
import os
import re
import shutil
import sys
import tempfile

WORD_LISTS = {"abstractlist.txt": 200, "concretelist.txt": 200}
PAIR_FILES = ("synonyms.txt", "antonyms.txt")
CATEGORY_PARTNERS = (("sewing.txt", "beach.txt"), ("cars.txt", "house.txt"),
                     ("people.txt", "astronomy.txt"), ("feelings.txt", "money.txt"))
SCRAMBLE = "wordscramble.csv"
VOCABULARY = "biglist.csv"
VOCABULARY_MIN = 123
PARTS_OF_SPEECH = {"n", "v", "adj", "adv", "conj", "exc", "prep"}
PAIR = re.compile(r"^[a-z][a-z'-]* - [a-z][a-z'-]*$")
ITEM = re.compile(r"^[A-Za-z][A-Za-z' .-]*[A-Za-z]$")


def read_text(path, faults):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        faults.append(f"{path}: cannot be read ({e.strerror})")
        return None
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        faults.append(f"{path}: not UTF-8")
        return None
    if "\r" in text:
        faults.append(f"{path}: holds carriage returns")
    if not text.endswith("\n"):
        faults.append(f"{path}: does not end with a line feed")
    return text


def lines_of(path, faults):
    """The file's lines (without the final line feed); blank lines are faults."""
    text = read_text(path, faults)
    if text is None:
        return None
    lines = text[:-1].split("\n") if text.endswith("\n") else text.split("\n")
    for i, line in enumerate(lines, 1):
        if not line.strip():
            faults.append(f"{path}:{i}: blank line")
        elif line != line.strip():
            faults.append(f"{path}:{i}: blanks around the text")
    return lines


def duplicates(path, items, faults, key=lambda s: s.lower()):
    seen = {}
    for i, item in enumerate(items, 1):
        k = key(item)
        if k in seen:
            faults.append(f"{path}:{i}: '{item}' repeats line {seen[k]}")
        else:
            seen[k] = i


def check_word_lists(d, faults):
    found = {}
    for name, least in WORD_LISTS.items():
        path = os.path.join(d, name)
        lines = lines_of(path, faults)
        if lines is None:
            continue
        if len(lines) < least:
            faults.append(f"{path}: {len(lines)} lines, at least {least} needed")
        for i, line in enumerate(lines, 1):
            if line.strip() and not ITEM.match(line):
                faults.append(f"{path}:{i}: '{line}' is not a word or phrase")
        duplicates(path, lines, faults)
        found[name] = {s.lower() for s in lines}
    if len(found) == 2:
        for word in sorted(found["abstractlist.txt"] & found["concretelist.txt"]):
            faults.append(f"'{word}' is in both abstractlist.txt and concretelist.txt")


def check_pairs(d, faults):
    found = {}
    for name in PAIR_FILES:
        path = os.path.join(d, name)
        lines = lines_of(path, faults)
        if lines is None:
            continue
        if not lines:
            faults.append(f"{path}: no pair")
        for i, line in enumerate(lines, 1):
            if line.strip() and not PAIR.match(line):
                faults.append(f"{path}:{i}: '{line}' is not two words as 'first - second'")
            elif line.strip() and line.split(" - ")[0] == line.split(" - ")[1]:
                faults.append(f"{path}:{i}: '{line}' pairs a word with itself")
        # A pair and its reverse are the same pair.
        duplicates(path, lines, faults, key=lambda s: tuple(sorted(s.lower().split(" - "))))
        found[name] = {tuple(sorted(s.lower().split(" - "))) for s in lines}
    if len(found) == 2:
        for pair in sorted(found[PAIR_FILES[0]] & found[PAIR_FILES[1]]):
            faults.append(f"'{' - '.join(pair)}' is both similar and opposite")


def check_categories(d, faults):
    halves = ([], [])
    for first, second in CATEGORY_PARTNERS:
        sizes = []
        for half, name in enumerate((first, second)):
            path = os.path.join(d, name)
            lines = lines_of(path, faults)
            if lines is None:
                continue
            if len(lines) < 2:
                faults.append(f"{path}: needs a heading line and at least one word")
            for i, line in enumerate(lines, 1):
                if line.strip() and not ITEM.match(line):
                    faults.append(f"{path}:{i}: '{line}' is not a word or phrase")
            duplicates(path, lines, faults)
            sizes.append(len(lines))
            halves[half].append((name, {s.lower() for s in lines[1:]}))
        if len(sizes) == 2 and sizes[0] != sizes[1]:
            faults.append(f"{first} ({sizes[0]} lines) and {second} ({sizes[1]} lines) differ in length")
    for lists in halves:
        for a in range(len(lists)):
            for b in range(a + 1, len(lists)):
                for word in sorted(lists[a][1] & lists[b][1]):
                    faults.append(f"'{word}' is in both {lists[a][0]} and {lists[b][0]}")


def check_scramble(d, faults):
    path = os.path.join(d, SCRAMBLE)
    lines = lines_of(path, faults)
    if lines is None:
        return
    levels = []
    words = []
    for i, line in enumerate(lines, 1):
        fields = line.split(",")
        if len(fields) != 2 or not re.fullmatch(r"[0-9]+", fields[1]):
            faults.append(f"{path}:{i}: '{line}' is not 'word,level'")
            continue
        word, level = fields[0], int(fields[1])
        if not re.fullmatch(r"[a-z]+", word):
            faults.append(f"{path}:{i}: '{word}' is not a lower-case word")
        if len(set(word)) < 2:
            faults.append(f"{path}:{i}: '{word}' cannot be rearranged into another spelling")
        if not 2 <= level <= 14:
            faults.append(f"{path}:{i}: level {level} outside 2..14")
        if levels and level < levels[-1]:
            faults.append(f"{path}:{i}: level {level} after level {levels[-1]} (lines are sorted by level)")
        levels.append(level)
        words.append(word)
    duplicates(path, words, faults)
    for level in range(2, 15):
        if level not in levels:
            faults.append(f"{path}: no word at level {level}")
    if levels.count(14) < 2:
        faults.append(f"{path}: at least two words at level 14 needed")


def check_vocabulary(d, faults):
    path = os.path.join(d, VOCABULARY)
    lines = lines_of(path, faults)
    if lines is None:
        return
    if len(lines) < VOCABULARY_MIN:
        faults.append(f"{path}: {len(lines)} lines, at least {VOCABULARY_MIN} needed")
    words = []
    for i, line in enumerate(lines, 1):
        if "," not in line:
            faults.append(f"{path}:{i}: no comma between word and definition")
            continue
        word, definition = line.split(",", 1)
        definition = definition.replace('"', "")
        words.append(word)
        if not re.fullmatch(r"[a-z]{3,}", word):
            faults.append(f"{path}:{i}: '{word}' is not a lower-case word of three letters or more")
        abbreviation, sep, body = definition.partition(". ")
        if not sep or abbreviation.strip() not in PARTS_OF_SPEECH:
            faults.append(f"{path}:{i}: the definition does not begin with a part of speech and '. '")
        elif not body.strip() or not body[0].isupper() or not body.rstrip().endswith("."):
            faults.append(f"{path}:{i}: the definition is not one sentence")
        n = len(word)
        pieces = []
        at = 0
        for k in range(4):
            size = n // 4 + (1 if k < n % 4 else 0)
            pieces.append(word[at:at + size])
            at += size
        if any(pieces.count(p) > 2 for p in pieces):
            faults.append(f"{path}:{i}: '{word}' cuts into one piece three times")
    duplicates(path, words, faults)


def check(d):
    faults = []
    check_word_lists(d, faults)
    check_pairs(d, faults)
    check_categories(d, faults)
    check_scramble(d, faults)
    check_vocabulary(d, faults)
    return faults


# Each breakage: (file, function of its text giving the broken text).
BREAKAGES = [
    ("abstractlist.txt", lambda t: "\n".join(t.split("\n")[:150]) + "\n"),
    ("abstractlist.txt", lambda t: t.replace("\n", "\n\n", 1)),
    ("concretelist.txt", lambda t: t + t.split("\n")[0] + "\n"),
    ("abstractlist.txt", lambda t: t + "apple\n"),
    ("synonyms.txt", lambda t: t + "big - big\n"),
    ("antonyms.txt", lambda t: t + "large - big\n" if "big - large" in t else t + "big - large\nlarge - big\n"),
    ("synonyms.txt", lambda t: t.rstrip("\n")),
    ("beach.txt", lambda t: t + "lagoon\n"),
    ("house.txt", lambda t: t + "teacher\n"),
    ("cars.txt", lambda t: t + "sedan\n"),
    ("wordscramble.csv", lambda t: "\n".join(l for l in t.split("\n") if not l.endswith(",7")) + ""),
    ("wordscramble.csv", lambda t: t + "aaaa,14\n"),
    ("wordscramble.csv", lambda t: "zoo,15\n" + t),
    ("wordscramble.csv", lambda t: t + "cat,2\n"),
    ("wordscramble.csv", lambda t: "\n".join(l for l in t.split("\n") if not l.endswith(",14")) + "\n"),
    ("biglist.csv", lambda t: "\n".join(t.split("\n")[:100]) + "\n"),
    ("biglist.csv", lambda t: t + "gadget,\"x. A small tool.\"\n"),
    ("biglist.csv", lambda t: t + "gizmo A small device.\n"),
    ("biglist.csv", lambda t: t + t.split("\n")[0] + "\n"),
    ("biglist.csv", lambda t: t + "\n"),
]


def self_test(d):
    if check(d):
        print("the shipped files are refused:", *check(d), sep="\n  ")
        return 1
    failed = 0
    for n, (name, breaks) in enumerate(BREAKAGES):
        with tempfile.TemporaryDirectory() as tmp:
            for f in os.listdir(d):
                shutil.copy(os.path.join(d, f), tmp)
            path = os.path.join(tmp, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(breaks(text))
            if not check(tmp):
                print(f"breakage {n} of {name} was not refused")
                failed += 1
    return 1 if failed else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
