#!/usr/bin/env python3
"""Refuses a Speed Trivia word list that the game cannot play. The list is UTF-8 text, one word a
line (runs of line breaks count as one): the answer, a comma, the definition (further commas
belong to the definition; double quotes are dropped when shown). The rules:

- at least 100 lines;
- every line has a comma; the answer is 3 to 10 capital letters A-Z, used once in the list;
- the definition is plain text of at least three words and does not name the answer;
- cut into four pieces as the game cuts it (the first n mod 4 pieces one longer), no piece text
  occurs three or four times: the game accepts a repeated piece only once more.

Usage: check_triviawords.py LIST [--stamp FILE] | --self-test"""
import re
import sys

MIN_LINES = 100


def pieces(answer, count=4):
    base, extra = divmod(len(answer), count)
    out, pos = [], 0
    for i in range(count):
        n = base + (1 if i < extra else 0)
        out.append(answer[pos:pos + n])
        pos += n
    return out


def problems(text):
    lines = [l for l in re.split(r"[\r\n]+", text) if l != ""]
    found = []
    if len(lines) < MIN_LINES:
        found.append(f"{len(lines)} lines, fewer than {MIN_LINES}")
    seen = set()
    for no, line in enumerate(lines, 1):
        if "," not in line:
            found.append(f"line {no}: no comma between answer and definition")
            continue
        answer, definition = line.split(",", 1)
        definition = definition.replace('"', "").strip()
        if not re.fullmatch(r"[A-Z]{3,10}", answer):
            found.append(f"line {no}: answer {answer!r} is not 3 to 10 capital letters")
            continue
        if answer in seen:
            found.append(f"line {no}: answer {answer} is listed twice")
        seen.add(answer)
        if len(definition.split()) < 3 or "<" in definition or ">" in definition:
            found.append(f"line {no}: the definition of {answer} is not plain text of three words or more")
        if re.search(r"\b" + re.escape(answer) + r"\b", definition, re.IGNORECASE):
            found.append(f"line {no}: the definition of {answer} names the answer")
        parts = pieces(answer)
        if max(parts.count(p) for p in parts) >= 3:
            found.append(f"line {no}: {answer} cuts into {parts}, one piece three times or more")
    return found


def self_test():
    good = "\n".join(f"{chr(65 + i // 26)}{chr(65 + i % 26)}X,A word of the test list" for i in range(100))
    cases = [
        (good, 0),
        (good.replace("AAX,", "AAX;", 1), 1),
        (good + "\nAB,Two letters cannot be spelt", 1),
        (good + "\nAAAB,Three equal pieces and one more", 1),
        (good + "\nabc,Small letters are not answers", 1),
        (good + "\nZZZ,Too short", 1),
        (good + "\nZZY,The zzy names itself here", 1),
        (good + "\nAAX,A word listed twice", 1),
        ("\n".join(good.split("\n")[:99]), 1),
        (good.replace("\n", "\r\n\r\n"), 0),
    ]
    for text, expected in cases:
        got = len(problems(text))
        if (got > 0) != (expected > 0):
            print(f"self-test failed: {got} problems for {text[-40:]!r}", file=sys.stderr)
            return 1
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--stamp"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        found = problems(f.read())
    for p in found:
        print(f"{argv[1]}: {p}", file=sys.stderr)
    if found:
        return 1
    if len(argv) == 4:
        open(argv[3], "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
