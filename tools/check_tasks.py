#!/usr/bin/env python3
"""Fails where a coroutine's task could be dropped unseen (docs/decisions.md, "Discarded tasks").

A QCoro::Task starts eagerly and keeps the exception of its coroutine until awaited; a task nobody
awaits or hands to rt::start hides its failure. The compiler warns on a discarded task because
src/platform/task.h declares QCoro::Task [[nodiscard]] before QCoro's header; this check keeps that
so: QCoro's headers are included only there, and task.h still declares the attribute. It also
finds what the compiler cannot see, a task that Qt drops: a coroutine (a function returning a
task, or a coroutine lambda) connected to a signal, given to QTimer::singleShot or
QMetaObject::invokeMethod, or posted or scheduled as work (rt::post, schedule). And a lambda with
captures inside a co_await expression: g++ 12 may destroy it twice (a double free of what it holds);
the task is made in a statement of its own and awaited after.

Usage: check_tasks.py <source root>"""
import pathlib
import re
import sys

SUFFIXES = (".h", ".cpp", ".inc")
DECLARING = "src/platform/task.h"
QCORO_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:qcoro|QCoro)[^>"]*)[>"]', re.M)
ATTRIBUTE = re.compile(r"template\s*<\s*typename\s+T\s*>\s*class\s*\[\[nodiscard\]\]\s*Task\s*;")
# A function of a class returning a task, defined outside the class: "QCoro::Task<...> cls::name(".
MEMBER_TASK = re.compile(r"QCoro::Task<[^;{}()]*>\s+([A-Za-z_]\w*)::([A-Za-z_]\w*)\s*\(")
# A function returning a task, declared inside a class body (the class is found by position).
DECLARED_TASK = re.compile(r"^\s*(?:static\s+|virtual\s+)*QCoro::Task<[^;{}()]*>\s+([A-Za-z_]\w*)\s*\(", re.M)
CLASS = re.compile(r"^\s*(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)[^;]*$", re.M)
# A call that hands a callable on to be called later, its result dropped: Qt's slots and the
# runtime's posted and scheduled work.
HANDS_TO_QT = re.compile(r"\b(?:connect|singleShot|invokeMethod|post|schedule)\s*\(")
CORO_LAMBDA = re.compile(r"\)\s*(?:mutable\s*)?->\s*QCoro::Task\b")
# A lambda with captures: "[x](", "[&] {", "[this, y]() mutable {".
CAPTURING_LAMBDA = re.compile(r"\[\s*[&=A-Za-z_][^\[\];{}]*\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?(?:->[^{;]*)?\{")
CO_AWAIT = re.compile(r"\bco_await\b")
SLOT = re.compile(r"&\s*(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)::([A-Za-z_]\w*)")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def statement_at(text, start):
    """The text from start to the end of its call: balanced parentheses from the first '('."""
    i = text.index("(", start)
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return text[start : j + 1]
    return text[start:]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = [p for d in ("src", "tests") for p in sorted((root / d).rglob("*")) if p.suffix in SUFFIXES]
    texts = {p.relative_to(root).as_posix(): strip_comments(p.read_text(encoding="utf-8")) for p in files}
    faults = []

    declaring = texts.get(DECLARING, "")
    if not ATTRIBUTE.search(declaring) or declaring.find("Task;") > declaring.find("#include"):
        faults.append(f"{DECLARING}: declares QCoro::Task [[nodiscard]] before including QCoro")
    for name, text in texts.items():
        for m in QCORO_INCLUDE.finditer(text):
            if name != DECLARING:
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f'{name}:{line}: includes <{m.group(1)}>; include "platform/task.h"')

    coroutines = set()
    for name, text in texts.items():
        if not name.startswith("src/"):
            continue
        coroutines.update(MEMBER_TASK.findall(text))
        for m in DECLARED_TASK.finditer(text):
            owners = [c.group(1) for c in CLASS.finditer(text, 0, m.start())]
            if owners:
                coroutines.add((owners[-1], m.group(1)))

    for name, text in texts.items():
        if not name.startswith("src/"):
            continue
        for m in HANDS_TO_QT.finditer(text):
            call = statement_at(text, m.start())
            line = text.count("\n", 0, m.start()) + 1
            if CORO_LAMBDA.search(call):
                faults.append(f"{name}:{line}: a coroutine lambda called later drops its task; rt::start it in a plain lambda")
            for cls, fn in SLOT.findall(call):
                if (cls, fn) in coroutines:
                    faults.append(f"{name}:{line}: {cls}::{fn} returns a task dropped by its caller; rt::start it in a plain slot")

    for name, text in texts.items():
        if not name.startswith("src/"):
            continue
        for m in CO_AWAIT.finditer(text):
            expression = text[m.start() : text.find(";", m.start())]
            if CAPTURING_LAMBDA.search(expression):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{name}:{line}: a lambda with captures inside co_await (g++ 12 may destroy it twice); make the task first")

    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
