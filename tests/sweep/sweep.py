#!/usr/bin/env python3
"""The I/O sweep's driver.

prepare: fills a data folder with known data (the session's prepare mode), then runs the session
twice with the shim counting (no call fails): both runs must make the same number of write-side
calls and leave the same data; the count and the reference state are kept for the slices.
slice: runs the session once for each N of the slice (N = index+1, index+1+of, ... up to the count),
the N-th call failing with the errno, each in a fresh copy of the prepared folders, and checks:
  1. the session ended on its last page, with no "Unhandled exception" and a clean exit;
  2. every SQLite file passes PRAGMA integrity_check and keeps every row it had before that the
     session did not change or delete;
  3. every other file holds its earlier or its new content, never anything else;
  4. where the session's changes are missing from what is stored, the person was told (a box or a
     toast shown after the failing call).
Each failing N is reported with the rule, the file or box, and the failing call with its backtrace.
"""
import argparse
import ast
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

# Failures found and not mended yet. Each entry: (errno or "*", first N, last N, words of the broken rule, cause); a
# run whose every broken rule matches an entry that covers its N is reported but does not fail its slice.
KNOWN_FAILING = []

FOLDERS = ("home", "units", "out")
SQLITE_MAGIC = b"SQLite format 3\x00"
# A player's unique id (drawn from the system's entropy), as text, as UTF-16 in a stored value and
# in a file's name: the same in every run once written as "ID".
ID_TEXT = re.compile(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}")
ID_BYTES = re.compile(rb"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}")
ID_UTF16 = re.compile(rb"(?:\x00[0-9A-F]){8}\x00-(?:\x00[0-9A-F]){4}\x00-(?:\x00[0-9A-F]){4}")


KNOWN_IDS = set()  # the ids of the prepared players: kept, so that their files stay apart


def same_ids(value):
    if isinstance(value, str):
        return ID_TEXT.sub(lambda m: m.group(0) if m.group(0) in KNOWN_IDS else "ID", value)
    if isinstance(value, bytes):
        value = ID_BYTES.sub(lambda m: m.group(0) if m.group(0).decode() in KNOWN_IDS else b"ID", value)
        return ID_UTF16.sub(lambda m: m.group(0) if m.group(0)[1::2].decode() in KNOWN_IDS else b"\x00I\x00D", value)
    return value


def learn_ids(root):
    for dirpath, _, files in os.walk(root):
        for name in files:
            KNOWN_IDS.update(ID_TEXT.findall(name))
            with open(os.path.join(dirpath, name), "rb") as fh:
                data = fh.read()
            KNOWN_IDS.update(m.decode() for m in ID_BYTES.findall(data))
            KNOWN_IDS.update(m[1::2].decode() for m in ID_UTF16.findall(data))


# The program's own files, not a change a person made: what they miss is only logged (the analytics log, the
# debug log, the temporary settings and folder, crash reports).
NOT_PERSONS = ("home/analytics.jsonl", "home/debugline.txt", "home/qvsettingstemp.txt", "home/tmp/",
               "home/crashreports/")
LINE_FILES = (".service", ".timer", ".jsonl", ".csv", ".txt")


def whole_by_kind(rel, data):
    """Why a file that holds neither its earlier nor its new content is not whole ("" when its kind
    shows no cut: the session may have gone another way and written other whole content)."""
    if not data:
        return "empty"
    if rel.endswith((".service", ".timer")):
        if not data.endswith(b"\n"):
            return "no line end at its end"
        for line in data.decode("utf-8", "replace").splitlines():
            if line and not (line.startswith("[") and line.endswith("]")) and "=" not in line and not line.startswith("#"):
                return "a line that is no unit line: %r" % line[:60]
        return ""
    if rel.endswith(".jsonl"):
        for line in data.splitlines():
            try:
                json.loads(line)
            except ValueError:
                return "a line that is no JSON: %r" % line[:60]
        return "" if data.endswith(b"\n") else "no line end at its end"
    if rel == "home/debugline.txt":
        # The breadcrumb: one "line;module;sub" record without a line end, rewritten whole each time.
        return "" if re.fullmatch(rb"-?[0-9]+;[^;\n]*;[^\n]*", data) else "no breadcrumb record"
    if rel.endswith((".csv", ".txt")):
        return "" if data.endswith(b"\n") else "no line end at its end"
    return ""


def env_for(folders, log, fail_at=None, errno_name=None, shim=None, mode=None):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QV_SWEEP_HOME"] = folders["home"]
    env["QV_SWEEP_UNITS"] = folders["units"]
    env["QV_SWEEP_OUT"] = folders["out"]
    env["QV_SWEEP_LOG"] = log
    env["QV_SWEEP_DIRS"] = ":".join(folders[f] for f in FOLDERS)
    env.pop("QV_SWEEP_PID", None)
    env.pop("QV_SWEEP_FAIL_AT", None)
    env.pop("QUORVEL_HOME", None)
    if mode:
        env["QV_SWEEP_MODE"] = mode
    if shim:
        env["LD_PRELOAD"] = shim
    if fail_at:
        env["QV_SWEEP_FAIL_AT"] = str(fail_at)
        env["QV_SWEEP_ERRNO"] = errno_name
    return env


def run_session(exe, env, timeout=120):
    started = time.monotonic()
    try:
        p = subprocess.run([exe, "--gtest_brief=1"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           timeout=timeout)
        out, rc = p.stdout.decode("utf-8", "replace"), p.returncode
    except subprocess.TimeoutExpired as e:
        out, rc = (e.stdout or b"").decode("utf-8", "replace") + "\n(timed out)", -1
    return rc, out, time.monotonic() - started


def make_folders(root):
    folders = {f: os.path.realpath(os.path.join(root, f)) for f in FOLDERS}
    for d in folders.values():
        os.makedirs(d, exist_ok=True)
    return folders


def copy_folders(src_root, dst_root):
    if os.path.exists(dst_root):
        shutil.rmtree(dst_root)
    shutil.copytree(src_root, dst_root, symlinks=True)
    return make_folders(dst_root)


def is_sqlite(path):
    try:
        with open(path, "rb") as f:
            return f.read(16) == SQLITE_MAGIC
    except OSError:
        return False


def sqlite_state(path):
    """(integrity text, {table: sorted rows}) of the database as a new connection sees it: a copy
    with its journal, so that a hot journal is rolled back there and not in the run's folder."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "db")
        shutil.copyfile(path, copy)
        for suffix in ("-journal", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                shutil.copyfile(path + suffix, copy + suffix)
        try:
            con = sqlite3.connect(copy)
            integrity = "; ".join(r[0] for r in con.execute("PRAGMA integrity_check").fetchall())
            tables = {}
            for (name,) in con.execute("SELECT name FROM sqlite_master WHERE type='table'").fetchall():
                rows = con.execute('SELECT * FROM "%s"' % name.replace('"', '""')).fetchall()
                tables[name] = sorted(repr(tuple(same_ids(v) for v in r)) for r in rows)
            con.close()
            return integrity, tables
        except sqlite3.DatabaseError as e:
            return "cannot be read: %s" % e, {}


def snapshot(folders):
    """{relative path: ("sqlite", integrity, tables) or ("file", bytes)} of every file left."""
    out = {}
    for f in FOLDERS:
        base = folders[f]
        for dirpath, _, files in os.walk(base):
            for name in files:
                full = os.path.join(dirpath, name)
                rel = same_ids(f + "/" + os.path.relpath(full, base))
                if name.endswith(("-journal", "-wal", "-shm")) and os.path.exists(full.rsplit("-", 1)[0]):
                    continue  # read with its database
                if is_sqlite(full):
                    integrity, tables = sqlite_state(full)
                    out[rel] = ("sqlite", integrity, tables)
                else:
                    with open(full, "rb") as fh:
                        out[rel] = ("file", same_ids(fh.read()))
    return out


def rows(state, rel):
    entry = state.get(rel)
    if not entry or entry[0] != "sqlite":
        return {}
    return entry[2]


def volatile(reference, second):
    """Rows and files that differ between two runs where nothing failed: left out of the checks."""
    skip = set()
    for rel in set(reference) | set(second):
        a, b = reference.get(rel), second.get(rel)
        if a is None or b is None or a[0] != b[0]:
            skip.add((rel, None))
            continue
        if a[0] == "file":
            if a[1] != b[1]:
                skip.add((rel, None))
            continue
        for table in set(a[2]) | set(b[2]):
            ra, rb = set(a[2].get(table, [])), set(b[2].get(table, []))
            for r in ra ^ rb:
                skip.add((rel, table, r))
    return skip


def parse_log(path, root=None):
    """The report of one run; root (the run's folder) is written "<run>" in what was told."""
    info = {"steps": [], "told": [], "notes": [], "changes": [], "unhandled": [], "last_page": None,
            "count": None, "failing": None, "failing_step": None, "backtrace": [], "calls": []}
    failed_seen = False
    in_trace = False
    try:
        lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        lines = []
    for line in lines:
        if in_trace:
            if line == "end backtrace":
                in_trace = False
            else:
                info["backtrace"].append(line)
            continue
        kind, _, rest = line.partition(" ")
        if kind == "backtrace":
            in_trace = True
        elif kind.isdigit():
            info["calls"].append(rest)
            if rest.endswith(" FAILS"):
                info["failing"] = rest[: -len(" FAILS")]
                info["failing_step"] = info["steps"][-1] if info["steps"] else None
                failed_seen = True
        elif kind == "count":
            info["count"] = int(rest)
        elif kind == "step":
            info["steps"].append(rest)
        elif kind in ("box", "toast", "page"):
            info["told"].append((failed_seen, kind + ": " + (rest.replace(root, "<run>") if root else rest)))
        elif kind == "note":
            info["notes"].append(rest)
        elif kind == "change":
            info["changes"].append(rest)
        elif kind == "unhandled":
            info["unhandled"].append(rest)
        elif kind == "last_page":
            info["last_page"] = rest
    return info


def symbolize(trace, exe):
    """The backtrace's frames of the session's own code as function names (one addr2line for them all),
    the others as their library; the shim's own frames left out."""
    frames = [f for f in trace if "sweep_shim" not in f]
    own = [i for i, f in enumerate(frames) if f.startswith(exe + "(+0x")]
    if own:
        addrs = [frames[i].split("(+", 1)[1].split(")", 1)[0] for i in own]
        try:
            names = subprocess.run(["addr2line", "-f", "-C", "-e", exe] + addrs, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, timeout=60).stdout.decode().splitlines()
            for k, i in enumerate(own):
                if 2 * k < len(names):
                    frames[i] = names[2 * k]
        except (OSError, subprocess.SubprocessError):
            pass
    # The libraries' innermost frames, then the program's own.
    mine = [frames[i] for i in own]
    return frames[:3] + [f for f in mine if f not in frames[:3]][:9]


def updated(row, rows):
    """Whether the row is still there with at most two of its values changed (a flag, a count, a
    setting's value under its key): changed by the session, not deleted."""
    old = ast.literal_eval(row)
    for other in rows:
        new = ast.literal_eval(other)
        if len(new) == len(old) and sum(a != b for a, b in zip(old, new)) <= min(2, len(old) - 1):
            return True
    return False


def check(before, reference, after, skip, info, rc, output, usual_words=()):
    """The rules broken by one run: a list of (rule, detail)."""
    broken = []
    if rc != 0:
        marks = ("Failure", "last resort", "(timed out)", "corrupted", "double free", "free():", "malloc():",
                 "terminate called", "what():", "ASSERT", "Fatal", "PASSED")
        failures = [l.strip() for l in output.splitlines() if any(m in l for m in marks)]
        signal = " (signal %d)" % -rc if rc < 0 else ""
        broken.append(("1 the session ended cleanly", "exit %d%s: %s" % (rc, signal, " | ".join(failures[-5:])
                                                                          or output[-300:])))
    if info["unhandled"]:
        broken.append(("1 no Unhandled exception", " | ".join(info["unhandled"][:3])))
    if "end" not in info["steps"] or info["last_page"] != "Main2":
        broken.append(("1 the session reached its last page",
                       "steps %s, last page %s" % (len(info["steps"]), info["last_page"])))
    missing = []
    for rel, entry in after.items():
        if entry[0] == "sqlite" and entry[1] != "ok":
            broken.append(("2 integrity_check", "%s: %s" % (rel, entry[1])))
    for rel, entry in before.items():
        if entry[0] != "sqlite" or (rel, None) in skip:
            continue
        ref = rows(reference, rel)
        now = rows(after, rel)
        for table, table_rows in entry[2].items():
            kept = set(ref.get(table, []))
            have = set(now.get(table, []))
            lost = [r for r in table_rows
                    if r in kept and r not in have and (rel, table, r) not in skip and not updated(r, have)]
            if lost:
                broken.append(("2 rows kept", "%s %s lost %d row(s), e.g. %s" % (rel, table, len(lost), lost[0][:160])))
    for rel in set(before) | set(reference) | set(after):
        if (rel, None) in skip:
            continue
        b, r, a = before.get(rel), reference.get(rel), after.get(rel)
        kinds = {e[0] for e in (b, r, a) if e}
        if "sqlite" in kinds:
            if r and r[0] == "sqlite" and a and a[0] == "sqlite":
                for table, table_rows in r[2].items():
                    new = set(table_rows) - set(rows(before, rel).get(table, []))
                    have = set(a[2].get(table, []))
                    gone = [x for x in new if x not in have and (rel, table, x) not in skip and not updated(x, have)]
                    if gone:
                        missing.append("%s %s: %d new row(s) missing, e.g. %s" % (rel, table, len(gone), gone[0][:120]))
            elif r and not a:
                missing.append("%s missing" % rel)
            elif a and a[0] != "sqlite" and a[1]:  # an empty file is an empty database
                broken.append(("3 files whole", "%s is no database now (%d bytes)" % (rel, len(a[1]))))
            continue
        allowed = [e[1] for e in (b, r) if e]
        if a is None:
            if r is not None:
                missing.append("%s missing" % rel)
            continue
        if a[1] not in allowed:
            # A file of lines that ends after a whole line may hold fewer lines (the session went
            # another way); any other beginning of a longer content is a cut.
            lines = rel.endswith(LINE_FILES) and a[1].endswith(b"\n")
            cut = [len(x) for x in allowed if not lines and len(a[1]) < len(x) and x.startswith(a[1])]
            why = "cut: the first %d bytes of %d" % (len(a[1]), cut[0]) if cut else whole_by_kind(rel, a[1])
            if why:
                broken.append(("3 files whole", "%s (%d bytes, earlier %s, new %s): %s" %
                               (rel, len(a[1]), len(b[1]) if b else "none", len(r[1]) if r else "none", why)))
        elif r is not None and a[1] != r[1]:
            missing.append("%s keeps its earlier content" % rel)
    if info["notes"] and not missing:
        pass  # a step the page cut short: what it did not do is not stored, and it was not the person's doing
    missing = [m for m in missing if not m.startswith(NOT_PERSONS)]
    # Told: a box or toast after the failing call whose words a run without a failure never shows.
    told_after = [t for seen, t in info["told"] if seen and t not in usual_words]
    if missing and not told_after:
        broken.append(("4 told", "not stored: %s; no word of it after the failing call" % "; ".join(missing[:4])))
    return broken


def prepare(args):
    state = os.path.realpath(args.state)
    if os.path.exists(state):
        shutil.rmtree(state)
    template = os.path.join(state, "template")
    folders = make_folders(template)
    log = os.path.join(state, "prepare.log")
    KNOWN_IDS.clear()
    rc, out, _ = run_session(args.session, env_for(folders, log, mode="prepare"))
    if rc != 0:
        print(out)
        print("the prepare run failed")
        return 1
    learn_ids(template)
    counts, states = [], []
    for i in range(2):
        run = os.path.join(state, "count%d" % i)
        log = os.path.join(state, "count%d.log" % i)
        f = copy_folders(template, run)
        rc, out, secs = run_session(args.session, env_for(f, log, shim=args.shim))
        info = parse_log(log)
        print("counting run %d: %s calls, %.1f s, steps %s, notes %s" % (i + 1, info["count"], secs,
                                                                        len(info["steps"]), info["notes"]))
        if rc != 0 or info["last_page"] != "Main2" or info["unhandled"]:
            print(out[-3000:])
            print("the counting run did not end on the main menu")
            return 1
        counts.append(info["count"])
        states.append(snapshot(f))
        words = sorted({t for _, t in parse_log(log, run)["told"]})
    if counts[0] != counts[1]:
        print("the two counting runs made %d and %d calls: the session is not deterministic" % tuple(counts))
        return 1
    skip = volatile(states[0], states[1])
    with open(os.path.join(state, "count.json"), "w") as fh:
        json.dump({"count": counts[0], "words": words}, fh)
    print("%d write-side calls per session; %d volatile rows or files left out" % (counts[0], len(skip)))
    return 0


def slice_(args):
    state = os.path.realpath(args.state)
    counted = json.load(open(os.path.join(state, "count.json")))
    count, words = counted["count"], set(counted["words"])
    template = os.path.join(state, "template")
    learn_ids(template)
    before = snapshot(make_folders(template))
    reference = snapshot(make_folders(os.path.join(state, "count0")))
    skip = volatile(reference, snapshot(make_folders(os.path.join(state, "count1"))))
    work = tempfile.mkdtemp(prefix="sweep-%s-%d-" % (args.errno, args.index))
    failures, known, runs, started = 0, 0, 0, time.monotonic()
    try:
        chosen = [int(x) for x in args.only.split(",")] if args.only else range(args.index + 1, count + 1, args.of)
        for n in chosen:
            runs += 1
            folders = copy_folders(template, os.path.join(work, "run"))
            log = os.path.join(work, "run.log")
            if os.path.exists(log):
                os.remove(log)
            rc, out, secs = run_session(args.session, env_for(folders, log, n, args.errno, args.shim))
            info = parse_log(log, os.path.join(work, "run"))
            broken = check(before, reference, snapshot(folders), skip, info, rc, out, words)
            if not broken:
                continue
            causes = [next((c for e, lo, hi, words, c in KNOWN_FAILING
                            if e in ("*", args.errno) and lo <= n <= hi and words in rule + ": " + detail), None)
                      for rule, detail in broken]
            cause = "; ".join(sorted(set(causes))) if all(causes) else None
            if cause:
                known += 1
            else:
                failures += 1
            print("N=%d %s: %s (step: %s)%s" % (n, args.errno, info["failing"], info["failing_step"],
                                                "  [known: %s]" % cause if cause else ""))
            for rule, detail in broken:
                print("  rule %s: %s" % (rule, detail))
            if info["told"]:
                print("  told: %s" % " | ".join(t for _, t in info["told"])[:400])
            if info["notes"]:
                print("  page notes: %s" % " | ".join(info["notes"])[:300])
            for frame in symbolize(info["backtrace"], args.session):
                print("    at %s" % frame)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (runs - failures, failures))
    print("slice %d of %d, %s: %d runs of %d calls, %d known failing, %.0f s" %
          (args.index + 1, args.of, args.errno, runs, count, known, time.monotonic() - started))
    return 1 if failures else 0


def one(args):
    """One N, its folders kept in --keep for a look (and the command to run it under a debugger)."""
    state = os.path.realpath(args.state)
    template = os.path.join(state, "template")
    learn_ids(template)
    keep = os.path.realpath(args.keep)
    folders = copy_folders(template, keep)
    log = os.path.join(keep, "run.log")
    env = env_for(folders, log, args.n, args.errno, args.shim)
    rc, out, secs = run_session(args.session, env)
    info = parse_log(log, keep)
    counted = json.load(open(os.path.join(state, "count.json")))
    before = snapshot(make_folders(template))
    reference = snapshot(make_folders(os.path.join(state, "count0")))
    skip = volatile(reference, snapshot(make_folders(os.path.join(state, "count1"))))
    print(out[-4000:] if rc else "")
    print("N=%d %s: %s (%.1f s)" % (args.n, args.errno, info["failing"], secs))
    for rule, detail in check(before, reference, snapshot(folders), skip, info, rc, out, set(counted["words"])):
        print("  rule %s: %s" % (rule, detail))
    for kind in ("steps", "notes", "told", "changes"):
        print("  %s: %s" % (kind, info[kind]))
    print("again: " + " ".join("%s=%s" % (k, v) for k, v in env.items() if k.startswith(("QV_SWEEP", "LD_PRE"))) +
          " QT_QPA_PLATFORM=offscreen " + args.session)
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=("prepare", "slice", "one"))
    p.add_argument("--session", required=True)
    p.add_argument("--shim", required=True)
    p.add_argument("--state", required=True)
    p.add_argument("--errno", default="ENOSPC", choices=("ENOSPC", "EIO"))
    p.add_argument("--index", type=int, default=0)
    p.add_argument("--of", type=int, default=1)
    p.add_argument("--n", type=int, default=1)
    p.add_argument("--only", default="", help="slice: these N only (1,5,9)")
    p.add_argument("--keep", default="/tmp/sweep-one")
    args = p.parse_args()
    args.session = os.path.realpath(args.session)
    args.shim = os.path.realpath(args.shim)
    return {"prepare": prepare, "slice": slice_, "one": one}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
