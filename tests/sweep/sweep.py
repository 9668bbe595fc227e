#!/usr/bin/env python3
"""The I/O sweep's driver.

prepare: fills a data folder with known data (the session's prepare mode), then runs the session
twice with the shim counting (nothing fails). The two runs must leave the same files and cells
and meet the same call sites as often (the session is deterministic). A call site is a stack's
library frames up to the program's OWN_FRAMES-th own frame; the sites are listed in the order
they are first met.
writer: every write-side call of the counting run on a kept file outside SQLite comes from the
writer (rt::files).
slice: runs the session once for each site of the slice, in a fresh copy of the prepared folders,
the shim failing as the kind says:
  once    the site's first write-side call fails (every other site ENOSPC, the rest EIO)
  onward  that call and every write-side call after it but a removal fail (a disk that fills and
          stays full), from the first site of each place in the program's own code
  read    the site's first read-side call on the folders' files fails with EIO
and checks what the run left against the data before (B) and a counting run's (R), exactly, by
file and by row key:
  1. the session ended on its last page, with a clean exit and no "Unhandled exception";
  2. every SQLite file passes integrity_check and keeps each cell it had that the session leaves
     as it was (the same in B and R); every other file holds its earlier content (B), its new one (R), one
     a counting run put in place on the way, or one put whole in place after the failing call;
  3. a change missing from what is stored (as in B where R differs) was told: a box or a toast
     after the failing call in words the counting runs never show, naming no cause but the
     failure's (ENOSPC a full disk, EIO a failing disk); and a change told as not kept
     ("unkept <kind>") is not stored (its files as in B, unless a later write put them whole in place);
  4. what the pages promised ("promise <what>": signed in, an import or a deletion left for the next
     start) is what the disk holds, or what the session's next start found ("broken <what>" when not).
"""
import argparse
import functools
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

DATABASES = r"\S*(qvsettings\.txt|qvsettingstemp\.txt|\.db)(-wal|-shm|-journal)?$"
# Failures found and not mended yet. Each entry: (kind or "*", errno or "*", a regex over the failing call "<call>
# <path>", words of the broken rule, cause); a run whose every broken rule matches an entry is reported but does not
# fail its slice.
KNOWN_FAILING = []

# Kept files written past the writer, found and not mended yet: (a regex over "<call> <path>", cause).
KNOWN_PAST_THE_WRITER = [
    (r"^\S+ .*/home/quorvel\.(lock|run|run\.new)$",
     "single_instance's lock and run_note's note are locks: the lock file is opened and locked, never written, and "
     "the note is locked on its own descriptor before its rename and held so to the run's end, which the writer "
     "(a temporary it closes) cannot do"),
]
# The web engine's own profile (its history, its storage) is written by the engine, not by the program.
NOT_THE_PROGRAMS = re.compile(r"(^|/)home/webdata(/|$)")

FOLDERS = ("home", "units", "out")
SQLITE_MAGIC = b"SQLite format 3\x00"
# The files a told-unkept change of each kind writes (their paths relative to the run's folders).
UNKEPT_FILES = {
    "exclusion": re.compile(r"home/r.*USER_EXCLUDE$"),
    "hidden_item": re.compile(r"home/r.*conceptids$"),
    "saved_place": re.compile(r"home/r.*SavedPlace$"),
    "thirds": re.compile(r"home/r.*(top|middle|bottom)third$"),
    "pool": re.compile(r"home/r(?!.*(USER_EXCLUDE|conceptids|SavedPlace|third)$)"),  # named by each game
    "export_file": re.compile(r"out/exported\.csv$"),
    "instructions": re.compile(r"home/tmp/instructions\.html$"),
}
# The cause a box names for the failure's errno (cause_words' words, as the session reports them).
CAUSES = {"ENOSPC": "full", "EIO": "disk"}
# The program's own bookkeeping, not a change the person made: what of it is missing is not told (the analytics log,
# the breadcrumb, crash reports, temporary copies, the running program's lock and note, the temporary store: the menu's place, the way back from a page, a
# game's snapshot beside its told saved place; a score's mark of being sent, which the next sync sets again).
PROGRAMS_OWN = re.compile(r"home/(analytics\.jsonl|debugline\.txt|crashreports/|tmp/|qvsettingstemp\.txt/|quorvel\.(lock|run)$)"
                          r"|home/gamedb\.db/SCORES/.*/SYNCED$")
# A log the program adds lines to, judged by its kind: its earlier lines, then whole JSON lines (a line whose append
# failed is missing; the times of the others follow the run's own way).
APPENDED = ("home/analytics.jsonl",)
# What a page's promise stands on, as the run left it: a sign-in shown is stored as the counting run's; an import told
# as left for a later start is not marked done, or done by the session's later start as in the counting run (its
# scores cannot be seen at the end: the session clears the data after). A promise whose subject a later step clears
# (the deletion's mark) is judged by the session at its next start: "broken <promise>: <why>".
SETTINGS = "home/qvsettings.txt"


PROMISES = {
    "signed_in": lambda b, r, a, info: a.get((SETTINGS, "kv", ("ServerAccountLoggedIn",), "value")) ==
    r.get((SETTINGS, "kv", ("ServerAccountLoggedIn",), "value")),
    "import_later": lambda b, r, a, info: a.get((SETTINGS, "kv", ("ImportComplete",), "value")) in
    (b.get((SETTINGS, "kv", ("ImportComplete",), "value")), r.get((SETTINGS, "kv", ("ImportComplete",), "value"))),
}

# A player's unique id (drawn from the system's entropy), as text, as UTF-16 in a stored value and in a file's name:
# written "ID" unless a prepared player's, so that the runs compare exactly.
ID_TEXT = re.compile(r"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}")
ID_BYTES = re.compile(rb"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}")
ID_UTF16 = re.compile(rb"(?:\x00[0-9A-F]){8}\x00-(?:\x00[0-9A-F]){4}\x00-(?:\x00[0-9A-F]){4}")
KNOWN_IDS = set()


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


# ---- what a run left: items by key ----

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


def sqlite_items(path, rel, items):
    """The database's cells as a new connection sees them (a copy with its journals, so that a hot journal is rolled
    back there, not in the run's folder), keyed (rel, table, row key, column): the row's primary key, else its rowid."""
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "db")
        shutil.copyfile(path, copy)
        for suffix in ("-journal", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                shutil.copyfile(path + suffix, copy + suffix)
        try:
            con = sqlite3.connect(copy)
            items[(rel, "integrity_check")] = "; ".join(r[0] for r in con.execute("PRAGMA integrity_check"))
            for (table,) in con.execute("SELECT name FROM sqlite_master WHERE type='table'").fetchall():
                quoted = '"%s"' % table.replace('"', '""')
                columns = con.execute("PRAGMA table_info(%s)" % quoted).fetchall()
                names = [c[1] for c in columns]
                pk = [names.index(c[1]) for c in sorted(columns, key=lambda c: c[5]) if c[5] > 0]
                for row in con.execute("SELECT %s FROM %s" % ("*" if pk else "rowid, *", quoted)).fetchall():
                    row = tuple(same_ids(v) for v in row)
                    key, cells = (tuple(row[i] for i in pk), row) if pk else ((row[0],), row[1:])
                    for name, value in zip(names, cells):
                        items[(rel, table, key, name)] = value
            con.close()
        except sqlite3.DatabaseError as e:
            items[(rel, "integrity_check")] = "cannot be read: %s" % e


def own_run(rel, data, root):
    """The run's own folder written "<run>", and in the running program's note its process and socket (read back)."""
    data = data.replace(root.encode(), b"<run>")
    if rel == "home/quorvel.run":
        data = re.sub(rb"(?m)^(pid|socket) .*$", rb"\1 RUN", data)
    return data


def snapshot(folders):
    """{item: value}: a file (rel,) with its bytes, a database's rows and its integrity."""
    root = os.path.dirname(folders["home"])
    items = {}
    for f in FOLDERS:
        base = folders[f]
        for dirpath, _, files in os.walk(base):
            for name in files:
                full = os.path.join(dirpath, name)
                rel = same_ids(f + "/" + os.path.relpath(full, base))
                if name.endswith(("-journal", "-wal", "-shm")) and os.path.exists(full.rsplit("-", 1)[0]):
                    continue  # read with its database
                with open(full, "rb") as fh:
                    head = fh.read(16)
                if head == SQLITE_MAGIC:
                    sqlite_items(full, rel, items)
                else:
                    with open(full, "rb") as fh:
                        items[(rel,)] = own_run(rel, same_ids(fh.read()), root)
    return drawn(items)


def drawn(items):
    """The saved place's stamp (drawn from the system's entropy, as the ids) written "STAMP" in the place's file and in
    the snapshot row that names it."""
    for item, value in items.items():
        if len(item) == 1 and item[0].endswith("SavedPlace") and value[:4] == b"QVOB":
            items[item] = value[:14] + b"STAMP---" + value[22:]
        elif item[:2] == ("home/qvsettingstemp.txt", "kv") and item[3] == "value" and str(item[2][0]).endswith("SavedPlace"):
            items[item] = "STAMP"
    return items


def kept_contents(log, root):
    """{file: the contents renamed into it during a counting run} (the shim's copies)."""
    kept = {}
    for line in open(log, encoding="utf-8", errors="replace"):
        if line.startswith("kept "):
            _, n, path = line.rstrip("\n").split(" ", 2)
            rel = same_ids(os.path.relpath(path, root))
            with open(os.path.join(root + ".kept", n), "rb") as fh:
                data = own_run(rel, same_ids(fh.read()), root)
                kept.setdefault(rel, set()).add(drawn({(rel,): data})[(rel,)])
    return kept


def differences(a, b):
    return sorted((k for k in set(a) | set(b) if a.get(k) != b.get(k)), key=repr)


def show(item, value):
    text = value if isinstance(value, str) else repr(value)
    return "%s = %s" % ("/".join(str(x) for x in item), "absent" if value is None else text[:140])


# ---- one run ----

@functools.lru_cache(maxsize=None)
def preload(shim):
    """The shim, after the address sanitizer's runtime when the shim carries it (a sanitized build): that runtime
    must come first of all libraries, and then passes the calls it watches on to the shim."""
    try:
        linked = subprocess.run(["ldd", shim], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    except OSError:
        linked = ""
    asan = re.search(r"libasan\.so\S* => (\S+)", linked)
    return asan.group(1) + ":" + shim if asan else shim


def env_for(folders, log, kind=None, fail_at=None, errno_name=None, shim=None, mode=None, keep=None):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QV_SWEEP_HOME"] = folders["home"]
    env["QV_SWEEP_UNITS"] = folders["units"]
    env["QV_SWEEP_OUT"] = folders["out"]
    env["QV_SWEEP_LOG"] = log
    env["QV_SWEEP_DIRS"] = ":".join(folders[f] for f in FOLDERS)
    for k in ("QV_SWEEP_PID", "QV_SWEEP_FAIL_AT", "QV_SWEEP_FAIL_SITE", "QV_SWEEP_KIND", "QV_SWEEP_ERRNO", "QV_SWEEP_KEEP", "QUORVEL_HOME"):
        env.pop(k, None)
    if keep:
        os.makedirs(keep, exist_ok=True)
        env["QV_SWEEP_KEEP"] = keep
    if mode:
        env["QV_SWEEP_MODE"] = mode
    if shim:
        env["LD_PRELOAD"] = preload(shim)
    if kind:
        env["QV_SWEEP_KIND"] = kind
        env["QV_SWEEP_FAIL_AT"] = str(fail_at or 0)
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


def parse_log(path, root=None):
    """The report of one run; root (the run's folder) is written "<run>" in what was told."""
    info = {"steps": [], "told": [], "unkept": [], "causes": [], "promises": [], "broken": [], "changes": [], "notes": [], "unhandled": [], "last_page": None,
            "count": None, "failing": None, "failing_at": None, "failing_site": None, "failing_step": None, "calls": [], "sites": {}}
    failed = False
    try:
        lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        lines = []
    for line in lines:
        kind, _, rest = line.partition(" ")
        if kind[:1] in ("w", "r") and kind[1:].isdigit():
            site, call, path_ = (rest.split(" ", 2) + ["", ""])[:3]
            fails = path_.endswith(" FAILS")
            if fails:
                path_ = path_[: -len(" FAILS")]
            info["calls"].append((kind[0], int(kind[1:]), site, call, path_))
            if fails and not failed:
                failed = True
                info["failing"] = "%s %s" % (call, path_)
                info["failing_at"] = len(info["calls"]) - 1
                info["failing_site"] = site
                info["failing_step"] = info["steps"][-1] if info["steps"] else None
        elif kind == "site":
            site, _, frames = rest.partition(" ")
            info["sites"][site] = frames.split(" ")
        elif kind == "count":
            info["count"] = [int(x) for x in rest.split()]
        elif kind == "step":
            info["steps"].append(rest)
        elif kind in ("box", "toast", "page"):
            info["told"].append((failed, kind + ": " + (rest.replace(root, "<run>") if root else rest)))
        elif kind == "unkept":
            info["unkept"].append((failed, rest))
        elif kind == "cause":
            info["causes"].append((failed, rest))
        elif kind == "promise":
            info["promises"].append(rest)
        elif kind == "broken":
            info["broken"].append(rest)
        elif kind == "note":
            info["notes"].append(rest)
        elif kind == "change":
            info["changes"].append(rest)
        elif kind == "unhandled":
            info["unhandled"].append(rest)
        elif kind == "last_page":
            info["last_page"] = rest
    return info


# How many of the program's own frames (innermost first) tell call sites apart: deeper ones are the event loop's way
# to the same code. The libraries' frames below them always count (SQLite's write, sync and truncate stay apart).
OWN_FRAMES = 2


def site_of(frames, exe):
    own = os.path.basename(exe) + "+"
    key, taken = [], 0
    for f in frames:
        if taken == OWN_FRAMES:
            break
        key.append(f)
        taken += f.startswith(own)
    return " ".join(key)


def first_calls(info, side, exe):
    """{site: the first N of a call made there} for the write ("w") or read ("r") side."""
    first = {}
    for s, n, stack, _, _ in info["calls"]:
        if s == side:
            first.setdefault(site_of(info["sites"].get(stack, []), exe), n)
    return first


# ---- the four rules ----

def appended(log, earlier):
    """Whether the log keeps its earlier lines and adds whole JSON lines (their times follow the run's own way)."""
    if not log.startswith(earlier or b"") or (log and not log.endswith(b"\n")):
        return False
    try:
        for line in log[len(earlier or b""):].splitlines():
            json.loads(line)
    except ValueError:
        return False
    return True


def rel_of(path, root):
    return same_ids(os.path.relpath(path, root)) if root else path


def check(before, reference, after, kept, info, rc, output, usual_words, root=None, errno_name=None):
    """The rules one run broke: a list of (rule, detail)."""
    broken = []
    if rc != 0 or info["unhandled"] or "end" not in info["steps"] or info["last_page"] != "Main2":
        marks = ("Failure", "last resort", "(timed out)", "corrupted", "double free", "free():", "malloc():",
                 "terminate called", "what():", "ASSERT", "Fatal", "ERROR: AddressSanitizer", "runtime error:")
        seen = [l.strip() for l in output.splitlines() if any(m in l for m in marks)]
        broken.append(("1 ended on its last page, cleanly",
                       "exit %d, %d steps, last page %s; %s" % (rc, len(info["steps"]), info["last_page"],
                                                                 " | ".join(info["unhandled"][:2] + seen[-4:]))))
    # A file put whole in place after the failing call holds what the run had then (an export, a backup).
    failed_at = len(info["calls"]) if info["failing_at"] is None else info["failing_at"]
    # A folder's sync that fails after a rename leaves the renamed file standing (the writer's new_bytes_stand).
    synced_folder = info["failing"] and info["failing"].startswith("fsync ") and os.path.isdir(info["failing"][6:])
    start = failed_at + 1
    if synced_folder:
        start = max((i for i in range(failed_at) if info["calls"][i][0] == "w"), default=failed_at)
    rewritten = {rel_of(path, root) for s, _, _, call, path in info["calls"][start:]
                 if s == "w" and call.startswith("rename")}
    # A file the run removed (Clear Data) and could not make again is judged by rule 3 alone.
    removed = {rel_of(path, root) for s, _, _, call, path in info["calls"] if s == "w" and call.startswith("unlink")}
    for item in sorted(set(before) | set(reference) | set(after), key=repr):
        b, r, a = before.get(item), reference.get(item), after.get(item)
        if NOT_THE_PROGRAMS.search(str(item[0])):
            continue  # the web engine's own files, made when a run shows a web page the counting run did not
        if item[-1] == "integrity_check":
            if a is not None and a != "ok":
                broken.append(("2 integrity_check", show(item, a)))
        elif len(item) > 1:
            # A database's change is whole by its transaction: a cell the session leaves as it was stays so.
            if (b is not None and b == r and a != b and not PROGRAMS_OWN.match("/".join(map(str, item))) and
                    not (a is None and item[0] in removed)):
                broken.append(("2 rows kept", "%s, earlier %s" % (show(item, a), show(item, b))))
        elif a == b"" and ((item[0], "integrity_check") in before or (item[0], "integrity_check") in reference):
            continue  # an empty file is an empty database
        elif item[0] in APPENDED and a is not None and (appended(a, b) or (item[0] in removed and appended(a, None))):
            continue  # a log the run cleared (Clear Data) starts again
        elif a is None and item[0] in removed:
            continue
        elif a not in (b, r) and a not in kept.get(item[0], ()) and item[0] not in rewritten:
            broken.append(("2 earlier or new content", "%s (earlier %s, new %s)" % (show(item, a), b is not None,
                                                                                   r is not None)))
    missing = [item for item in set(before) | set(reference)
               if item[-1] != "integrity_check" and not PROGRAMS_OWN.match("/".join(map(str, item))) and reference.get(item) != before.get(item) and
               after.get(item) == before.get(item)]
    told = [t for seen, t in info["told"] if seen and t not in usual_words]
    if missing and not told:
        broken.append(("3 a change not stored was told", "not stored, not told: %s" %
                       "; ".join(show(i, reference.get(i)) for i in sorted(missing, key=repr)[:4])))
    injected = CAUSES.get(errno_name)
    wrong = sorted({c for seen, c in info["causes"] if seen and c != injected})
    if injected and wrong:
        broken.append(("3 told in its cause's words", "%s told as %s" % (errno_name, ", ".join(wrong))))
    for kind in sorted({k for seen, k in info["unkept"] if seen}):
        stored = [item for item in after if len(item) == 1 and UNKEPT_FILES[kind].match(item[0]) and
                  after[item] != before.get(item) and item[0] not in rewritten]
        if stored:
            broken.append(("3 a change told as not kept is not stored", "%s told unkept, stored: %s" %
                           (kind, "; ".join(i[0] for i in stored))))
    for promise in sorted(set(info["promises"])):
        if promise in PROMISES and not PROMISES[promise](before, reference, after, info):
            broken.append(("4 a promise is backed by the disk", "%s shown, not so on disk" % promise))
    for why in info["broken"]:
        broken.append(("4 a promise is backed by the disk", why))
    return broken


# ---- the writer ----

def symbolize(frames, exe):
    """Frames of the session's own code as function names (one addr2line for all; inlined ones joined by " < "),
    frames of a library as "library:symbol" or the library."""
    own = sorted({f.split("+", 1)[1] for f in frames if f.startswith(os.path.basename(exe) + "+")})
    names = {}
    if own:
        try:
            out = subprocess.run(["addr2line", "-a", "-f", "-C", "-i", "-e", exe] + own, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=600).stdout.decode().splitlines()
            at, chain, function = None, [], True
            for line in out:  # each address, then a function and its place per inlined level
                if re.fullmatch(r"0x[0-9a-f]+", line):
                    if at:
                        names[at] = " < ".join(chain)
                    at, chain, function = hex(int(line, 16)), [], True
                    continue
                if function:
                    chain.append(line)
                function = not function
            if at:
                names[at] = " < ".join(chain)
        except (OSError, subprocess.SubprocessError):
            pass
    result = {}
    for f in frames:
        if f.startswith(os.path.basename(exe) + "+"):
            result[f] = names.get(hex(int(f.split("+", 1)[1], 16)), f)
        else:
            result[f] = f
    return result


def past_the_writer(info, exe, databases):
    """The write-side calls on a kept file outside SQLite (no database's, nor its journal's or copy's) that no frame
    of the writer (qv::rt::files) made, one per site. A folder made (mkdir) is no file's write."""
    def database(path):
        return os.path.basename(path).startswith(databases)

    sites = {site for s, _, site, call, path in info["calls"]
             if s == "w" and call != "mkdir" and not database(path) and not NOT_THE_PROGRAMS.search(path)}
    frames = sorted({f for site in sites for f in info["sites"].get(site, [])})
    names = symbolize(frames, exe)
    out = []
    for s, n, site, call, path in info["calls"]:
        if site not in sites:
            continue
        sites.discard(site)
        stack = [names.get(f, f) for f in info["sites"].get(site, [])]
        if any("libsqlite3" in f for f in stack) or any("qv::rt::files::" in f or "N2qv2rt5files" in f for f in stack):
            continue
        out.append((call, path, "\n      ".join(f for f in stack if "libc.so" not in f)[:1500]))
    return out


# ---- the commands ----

def prepare(args):
    state = os.path.realpath(args.state)
    if os.path.exists(state):
        shutil.rmtree(state)
    template = os.path.join(state, "template")
    folders = make_folders(template)
    rc, out, _ = run_session(args.session, env_for(folders, os.path.join(state, "prepare.log"), mode="prepare"))
    if rc != 0:
        print(out)
        print("the prepare run failed")
        return 1
    learn_ids(template)
    states, infos, words = [], [], set()
    for i in range(2):
        run = os.path.join(state, "count%d" % i)
        log = os.path.join(state, "count%d.log" % i)
        f = copy_folders(template, run)
        rc, out, secs = run_session(args.session, env_for(f, log, shim=args.shim, keep=run + ".kept"))
        info = parse_log(log, run)
        print("counting run %d: %s calls (write, read), %.1f s, %d steps, notes %s" %
              (i + 1, info["count"], secs, len(info["steps"]), info["notes"]))
        broken = check({}, {}, {}, {}, info, rc, out, set())
        if broken or info["unkept"] or info["count"] is None:
            print(out[-3000:])
            print("the counting run did not end cleanly on the main menu: %s" % broken)
            return 1
        states.append(snapshot(f))
        infos.append(info)
        words |= {t for _, t in info["told"]}
    diff = differences(states[0], states[1])
    # Both runs meet the same sites as often (threads may take them in another order: a run fails a site, not an N).
    met = [sorted((s, site_of(info["sites"].get(stack, []), args.session)) for s, _, stack, _, _ in info["calls"])
           for info in infos]
    if diff or met[0] != met[1]:
        for item in diff[:20]:
            print("  %s | %s" % (show(item, states[0].get(item)), show(item, states[1].get(item))))
        for side, site in sorted(set(met[0]) ^ set(met[1]))[:5]:
            print("  met in one run only: %s %s" % (side, site))
        print("the two counting runs differ (%d items, same sites: %s): the session is not deterministic" %
              (len(diff), met[0] == met[1]))
        return 1
    writes, reads = first_calls(infos[0], "w", args.session), first_calls(infos[0], "r", args.session)
    # A disk that stays full fails every site after the one it fills at: it fills once at each place of the
    # program's own code (library frames aside), which is where what follows can differ.
    onward = {}
    for site, n in sorted(writes.items(), key=lambda x: x[1]):
        own = [f for f in site.split(" ") if f.startswith(os.path.basename(args.session) + "+")]
        onward.setdefault(" ".join(own), site)
    with open(os.path.join(state, "count.json"), "w") as fh:
        json.dump({"count": infos[0]["count"], "writes": sorted(writes, key=writes.get),
                   "onward": sorted(onward.values(), key=writes.get), "reads": sorted(reads, key=reads.get),
                   "first": {**writes, **reads}, "words": sorted(words)}, fh)
    print("%d write-side calls at %d sites, %d read-side calls at %d sites; %d items compared" %
          (infos[0]["count"][0], len(writes), infos[0]["count"][1], len(reads), len(states[0])))
    print("runs: %d once (every other site ENOSPC, the rest EIO), %d onward, %d read: %d" %
          (len(writes), len(onward), len(reads), len(writes) + len(onward) + len(reads)))
    return 0


def writer(args):
    state = os.path.realpath(args.state)
    learn_ids(os.path.join(state, "template"))
    items = snapshot(make_folders(os.path.join(state, "count0")))
    databases = tuple(sorted({os.path.basename(i[0]) for i in items if i[-1] == "integrity_check"}))
    failed = 0
    for call, path, stack in past_the_writer(parse_log(os.path.join(state, "count0.log")), args.session, databases):
        cause = next((c for pattern, c in KNOWN_PAST_THE_WRITER if re.search(pattern, call + " " + path)), None)
        failed += not cause
        print("  written past the writer: %s %s%s at\n      %s" % (call, path, "  [known: %s]" % cause if cause else "",
                                                                 stack))
    print("%d call sites write a kept file past the writer, not known" % failed)
    return 1 if failed else 0


def known(kind, errno_name, failing, broken):
    causes = [next((c for k, e, call, words, c in KNOWN_FAILING
                    if k in ("*", kind) and e in ("*", errno_name) and re.search(call, failing or "") and
                    words in rule + ": " + detail), None) for rule, detail in broken]
    return "; ".join(sorted(set(causes))) if all(causes) else None


def one_run(args, counted, n, root, site=None):
    folders = copy_folders(os.path.join(os.path.realpath(args.state), "template"), root)
    log = os.path.join(root, "run.log")
    if os.path.exists(log):
        os.remove(log)
    env = env_for(folders, log, args.kind, n, "EIO" if args.kind == "read" else args.errno, args.shim)
    if site:
        env["QV_SWEEP_FAIL_SITE"] = site
    rc, out, secs = run_session(args.session, env)
    info = parse_log(log, root)
    return env, rc, out, secs, info, snapshot(folders)


def report(args, counted, n, info, broken, cause):
    print("N=%d %s %s: %s (step: %s)%s" % (n, args.kind, "EIO" if args.kind == "read" else args.errno,
                                           info["failing"], info["failing_step"],
                                           "  [known: %s]" % cause if cause else ""))
    for rule in sorted({r for r, _ in broken}):
        details = [d for r, d in broken if r == rule]
        for detail in details[:3]:
            print("  rule %s: %s" % (rule, detail[:400]))
        if len(details) > 3:
            print("  rule %s: and %d more" % (rule, len(details) - 3))
    if info["told"]:
        print("  told: %s" % " | ".join(t for _, t in info["told"])[:400])
    if info["notes"]:
        print("  page notes: %s" % " | ".join(info["notes"])[:300])
    frames = info["sites"].get(info["failing_site"] or "", [])
    names = symbolize(frames, args.session)
    for f in [names.get(f, f) for f in frames if not f.startswith(("libc.so", "libQt6Core"))][:12]:
        print("    at %s" % f)


def slice_(args):
    state = os.path.realpath(args.state)
    counted = json.load(open(os.path.join(state, "count.json")))
    words = set(counted["words"])
    template = os.path.join(state, "template")
    learn_ids(template)
    before = snapshot(make_folders(template))
    reference = snapshot(make_folders(os.path.join(state, "count0")))
    kept = kept_contents(os.path.join(state, "count0.log"), os.path.join(state, "count0"))
    sites = counted[{"once": "writes", "onward": "onward", "read": "reads"}[args.kind]]
    if args.kind == "once":  # each site fails once: every other one with ENOSPC, the rest with EIO
        sites = sites[(args.errno == "EIO")::2]
    sites = [sites[int(x)] for x in args.only.split(",")] if args.only else sites[args.index::args.of]
    work = tempfile.mkdtemp(prefix="sweep-%s-%s-%d-" % (args.kind, args.errno, args.index))
    failures, known_runs, started = 0, 0, time.monotonic()
    try:
        for site in sites:
            n = counted["first"][site]
            _, rc, out, _, info, after = one_run(args, counted, None, os.path.join(work, "run"), site)
            if info["failing"] is None:
                print("N=%d %s %s: the site was not met, nothing failed" % (n, args.kind, args.errno))
            broken = check(before, reference, after, kept, info, rc, out, words, os.path.join(work, "run"),
                           "EIO" if args.kind == "read" else args.errno)
            if not broken:
                continue
            cause = known(args.kind, "EIO" if args.kind == "read" else args.errno, info["failing"], broken)
            known_runs += bool(cause)
            failures += not cause
            report(args, counted, n, info, broken, cause)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed, %d known failing" % (len(sites) - failures - known_runs, failures, known_runs))
    print("slice %d of %d, %s %s: %d runs, %.0f s" % (args.index + 1, args.of, args.kind, args.errno, len(sites),
                                                      time.monotonic() - started))
    return 1 if failures else 0


def one(args):
    """One N, its folders kept in --keep for a look (and the command to run it again)."""
    state = os.path.realpath(args.state)
    counted = json.load(open(os.path.join(state, "count.json")))
    learn_ids(os.path.join(state, "template"))
    before = snapshot(make_folders(os.path.join(state, "template")))
    reference = snapshot(make_folders(os.path.join(state, "count0")))
    env, rc, out, secs, info, after = one_run(args, counted, args.n, os.path.realpath(args.keep))
    print(out[-4000:] if rc else "")
    kept = kept_contents(os.path.join(state, "count0.log"), os.path.join(state, "count0"))
    broken = check(before, reference, after, kept, info, rc, out, set(counted["words"]), os.path.realpath(args.keep),
                   "EIO" if args.kind == "read" else args.errno)
    report(args, counted, args.n, info, broken, None)
    for kind in ("steps", "notes", "told", "unkept", "causes", "promises"):
        print("  %s: %s" % (kind, info[kind]))
    print("again: " + " ".join("%s=%s" % (k, v) for k, v in env.items() if k.startswith(("QV_SWEEP", "LD_PRE"))) +
          " QT_QPA_PLATFORM=offscreen " + args.session)
    return 0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("what", choices=("prepare", "writer", "slice", "one"))
    p.add_argument("--session", required=True)
    p.add_argument("--shim", required=True)
    p.add_argument("--state", required=True)
    p.add_argument("--kind", default="once", choices=("once", "onward", "read"))
    p.add_argument("--errno", default="ENOSPC", choices=("ENOSPC", "EIO"))
    p.add_argument("--index", type=int, default=0)
    p.add_argument("--of", type=int, default=1)
    p.add_argument("--n", type=int, default=1)
    p.add_argument("--only", default="", help="slice: these sites only, by their place in the list (0,4,8)")
    p.add_argument("--keep", default="/tmp/sweep-one")
    args = p.parse_args()
    args.session = os.path.realpath(args.session)
    args.shim = os.path.realpath(args.shim)
    return {"prepare": prepare, "writer": writer, "slice": slice_, "one": one}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
