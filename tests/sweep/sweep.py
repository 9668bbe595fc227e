#!/usr/bin/env python3
"""The I/O sweep's driver.

prepare: fills a data folder with known data (the session's prepare mode), then runs the session
twice with the shim counting (nothing fails; the first run keeps a copy of the folders between every
two steps). The two runs must leave the same files and cells and make the same calls from the same
callers as often, and list the same runs (the session is deterministic). Then it lists the runs and
prints them per step.
A call's caller is the program's code that asked for it: the first OWN_FRAMES frames of the program
outside the file and storage layers (LAYER_*: rt::files, rt::sqlite_files, SQLiteCpp, rt::sql,
rt::kvstore, misc's per-player files, dbutils2, the Training Center's first_column), library frames
aside, counted out to the test's own code or the event loop (beyond them are the test's waits, which
vary with timing); the shim finds a run's caller so itself (site_file). A call's file is the file it is for (a database's journals are
the database's, the writer's temporary the file it replaces; every removal is one "(removal)").
A site is a caller and a file; a run stands for all the calls of its site:
  once    the site's first data write (write, pwrite) in the step that first meets it, else its first
          write-side call there (every other run ENOSPC, the rest EIO; EIO where its calls there are all
          opens of a file that is there, which a full disk does not refuse)
  read    the site's first read-side call in the step that first meets it (EIO)
  onward  the step's first write-side call and every one after it but a removal (a disk that fills at
          that step and stays full), one run per step that takes room
and every step with no site of its own in a mode still fails once in it, at its first call of that
side. A run stops between two steps once its rules can be judged (no promise of later waits and, for
a disk that stays full, nothing is kept in memory only; the session's between_steps) and is compared
with the counting run's copy of the folders at that point.
writer: every write-side call of the counting run on a kept file outside SQLite comes from the
writer (rt::files).
slice: runs a slice of a mode's runs, each in a fresh copy of the prepared folders, and checks what
each run left against the data before (B) and the counting run's at the same point (R), exactly, by
file and by row key (a run that meets no call of its key, twice, fails the slice):
  1. the session ended, or stopped between two steps, on the counting run's page, with a clean exit
     and no "Unhandled exception";
  2. every SQLite file passes integrity_check and keeps each cell it had that the session leaves
     as it was (the same in B and R); every other file holds its earlier content (B), its new one (R)
     or one the counting run put in place on the way; an export written after a failure in an earlier
     step holds rows the counting run wrote (a backup is a database: its integrity);
  3. a change missing from what is stored (as in B where R differs) was told: a box or a toast
     after the failing call in words the counting runs never show, naming no cause but the
     failure's (ENOSPC a full disk, EIO a failing disk); and a change told as not kept
     ("unkept <kind>") is not stored (its files as in B, unless written again after the box with a
     content the counting run put there);
  4. what the pages promised is what the disk holds: PROMISES, judged on the folders as they stood
     after the promise's step; SESSION_JUDGED, judged by the session's next start ("broken <what>").
Every run of the session has a temporary folder (TMPDIR) and a process group of its own, both gone when it ends, and a
time limit measured by the counting run (limit); the slices work beside the prepared data and remove what they made.
"""
import argparse
import collections
import csv
import functools
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

DATABASES = r"\S*(qvsettings\.txt|qvsettingstemp\.txt|\.db)(-wal|-shm|-journal)?$"
# Failures found and not mended yet. Each entry: (kind or "*", errno or "*", a regex over the failing call and the
# run's site "<call> <path> | <site>", words of the broken rule, cause); a run whose every broken rule matches an entry
# is reported but does not fail its slice.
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
    "crash_report": re.compile(r"home/crashmail/"),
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
# What a page's promise stands on, judged on the folders as they stood after the step that made it (the run's copy, or
# where it stopped) against the counting run's at the same point: a sign-in shown (at a provider sign-in, a
# registration, an e-mail sign-in) is stored as the counting run's.
SETTINGS = "home/qvsettings.txt"
PROMISES = {
    "signed_in": lambda b, r, a: a.get((SETTINGS, "kv", ("ServerAccountLoggedIn",), "value")) ==
    r.get((SETTINGS, "kv", ("ServerAccountLoggedIn",), "value")),
}
# Promises of later, judged by the session's own next start ("broken <promise>: <why>" when it does not hold): an
# account's deletion whose answer was lost is asked about; the earlier edition's scores left for later are imported
# then, once.
SESSION_JUDGED = ("deletion_later", "import_later")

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


def snapshot(folders, root=None):
    """{item: value}: a file (rel,) with its bytes, a database's rows and its integrity. root: the run's folder the
    program wrote into its files (a copy's own folder unless given)."""
    root = root or os.path.dirname(folders["home"])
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


def kept_contents(log, root, until=None):
    """{file: the contents renamed into it during a counting run} (the shim's copies), up to its copy of the folders
    before step `until` when given."""
    kept = {}
    for line in open(log, encoding="utf-8", errors="replace"):
        if until is not None and line.rstrip("\n") == "checkpoint %d" % until:
            break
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


def env_for(folders, log, shim=None, mode=None, keep=None, checkpoints=None, fail=None):
    """The session's environment; fail: {"kind", "errno", and "at" (an N) or the run's key}."""
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QV_SWEEP_HOME"] = folders["home"]
    env["QV_SWEEP_UNITS"] = folders["units"]
    env["QV_SWEEP_OUT"] = folders["out"]
    env["QV_SWEEP_LOG"] = log
    env["QV_SWEEP_DIRS"] = ":".join(folders[f] for f in FOLDERS)
    for k in [k for k in env if k.startswith("QV_SWEEP_") and k not in ("QV_SWEEP_DEBUG",) and
              k not in ("QV_SWEEP_HOME", "QV_SWEEP_UNITS", "QV_SWEEP_OUT", "QV_SWEEP_LOG", "QV_SWEEP_DIRS")]:
        env.pop(k)
    env.pop("QUORVEL_HOME", None)
    if keep:
        os.makedirs(keep, exist_ok=True)
        env["QV_SWEEP_KEEP"] = keep
    if checkpoints:
        env["QV_SWEEP_CHECKPOINTS"] = checkpoints
    if mode:
        env["QV_SWEEP_MODE"] = mode
    if shim:
        env["LD_PRELOAD"] = preload(shim)
    if fail:
        root = os.path.dirname(folders["home"])
        env["QV_SWEEP_KIND"] = fail["kind"]
        env["QV_SWEEP_ERRNO"] = fail["errno"]
        if fail.get("at"):
            env["QV_SWEEP_FAIL_AT"] = str(fail["at"])
        else:
            env["QV_SWEEP_FAIL_STEP"] = str(fail["step"])
            if fail.get("file"):
                env["QV_SWEEP_FAIL_FILE"] = fail["file"] if fail["file"] == REMOVAL else root + "/" + fail["file"]
            if fail.get("site"):
                env["QV_SWEEP_FAIL_SITE"] = fail["site"]
            if fail.get("calls"):
                env["QV_SWEEP_FAIL_CALLS"] = ",".join(fail["calls"])
    return env


class session:
    """One run of the session: its own temporary folder (TMPDIR: the test binary's run folder, the programs it starts)
    and its own process group, both gone when it is over, whether it ended, stopped itself or ran out of time."""

    def __init__(self, exe, env, tmp):
        self.tmp = tmp
        shutil.rmtree(tmp, ignore_errors=True)
        os.makedirs(tmp)
        self.started = time.monotonic()
        self.p = subprocess.Popen([exe, "--gtest_brief=1"], env=dict(env, TMPDIR=tmp), stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, start_new_session=True)

    def finish(self, timeout):
        """(exit status, output, seconds); a run past `timeout` is ended (-1, "(timed out ...)")."""
        try:
            try:
                out, rc = self.p.communicate(timeout=timeout)[0].decode("utf-8", "replace"), self.p.returncode
            except subprocess.TimeoutExpired:
                self.kill()
                out = self.p.communicate()[0].decode("utf-8", "replace") + "\n(timed out after %.0f s)" % timeout
                rc = -1
            return rc, out, time.monotonic() - self.started
        finally:
            self.kill()
            shutil.rmtree(self.tmp, ignore_errors=True)

    def kill(self):
        """Ends what is left of the run's process group (a program it started that outlived it)."""
        try:
            os.killpg(self.p.pid, 9)
        except OSError:
            pass


def run_session(exe, env, timeout, tmp):
    return session(exe, env, tmp).finish(timeout)


def limit(counted):
    """A run's time limit: ten times its counting run's own time (however loaded the machine was then), and a minute."""
    return 60 + 10 * counted["seconds"]


def counting_limit(fill_seconds):
    """The counting runs' time limit (before any counting run measured the machine): the fill's own time, a start of
    the same program on the same machine at the same load, a hundred times over, and two minutes."""
    return 120 + 100 * fill_seconds


def parse_log(path, root=None):
    """The report of one run; root (the run's folder) is written "<run>" in what was told. Each call is (side, N,
    stack, call, path, step)."""
    info = {"steps": [], "told": [], "unkept": [], "causes": [], "promises": [], "broken": [], "changes": [],
            "notes": [], "unhandled": [], "last_page": None, "stop": None, "checkpoints": {}, "count": None,
            "failing": None, "failing_at": None, "failing_site": None, "failing_step": None, "failing_index": None, "calls": [],
            "sites": {}, "there": set()}
    failed = False
    try:
        lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        lines = []
    for line in lines:
        kind, _, rest = line.partition(" ")
        step = len(info["steps"]) - 1
        if kind[:1] in ("w", "r") and kind[1:].isdigit():
            site, call, path_ = (rest.split(" ", 2) + ["", ""])[:3]
            fails = path_.endswith(" FAILS")
            if fails:
                path_ = path_[: -len(" FAILS")]
            if path_.endswith(" THERE"):
                path_ = path_[: -len(" THERE")]
                info["there"].add(int(kind[1:]))
            info["calls"].append((kind[0], int(kind[1:]), site, call, path_, step))
            if fails and not failed:
                failed = True
                info["failing"] = "%s %s" % (call, path_)
                info["failing_at"] = len(info["calls"]) - 1
                info["failing_site"] = site
                info["failing_step"] = info["steps"][-1] if info["steps"] else None
                info["failing_index"] = len(info["steps"]) - 1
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
            info["unkept"].append((failed, rest, len(info["calls"])))
        elif kind == "cause":
            info["causes"].append((failed, rest))
        elif kind == "promise":
            info["promises"].append((rest, step))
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
        elif kind == "stop":
            info["stop"] = int(rest)
        elif kind == "checkpoint":
            info["checkpoints"][int(rest)] = None
        elif kind == "at_page":
            n, _, page = rest.partition(" ")
            info["checkpoints"][int(n)] = page
    return info


# ---- callers, files and runs ----

# How many of the program's own functions outside the layers (innermost first) name a caller.
OWN_FRAMES = 2
# The file and storage layers, by the source file a frame's code is in (its function's, or a lambda's inlined into a
# library's template), or by its function's name where the library has no lines (SQLiteCpp).
# misc's per-player files (the lists and maps each player keeps), dbutils2's queries and the query helpers
# (LAYER_FUNCTIONS) are layers too: their callers are the pages.
LAYER_FILES = re.compile(r"/src/platform/(files|sqlite_files|sql|kvstore)\.(cpp|h):|/src/misc/misc_files\.cpp:"
                         r"|/src/data/dbutils2\.(cpp|h):|/SQLiteCpp/")
LAYER_NAMES = ("SQLite::", "qv::rt::files::", "qv::rt::sqlite_files::", "qv::rt::sql::", "qv::rt::kvstore::",
               "qv::misc::data_list_", "qv::misc::data_map_", "qv::dbutils2::")
# The query helpers: a query's rows for the page that asks (the Training Center's first_column, the norms' rows).
LAYER_FUNCTIONS = re.compile(r"^(qv::\(anonymous namespace\)::first_column\(.*/src/training/tc_funcs\.cpp:"
                             r"|qv::dbclass::(norms_row|get_game_norms)\(.*/src/data/dbclass_catalogue\.cpp:)")
# The test's own code (the session, its fixtures, main): a caller ends there, as it does at the event loop (the test's
# waits beyond either vary with timing: a write that came out of one wait in one run comes out of another in the next).
TEST_FILES = re.compile(r"(^|/)tests/[^/]+/[^/]+\.(cpp|h):")
EVENT_LOOP = re.compile(r":\S*(10QEventLoop|16QCoreApplication13processEvents|16QCoreApplication16sendPostedEvents|"
                        r"QEventDispatcher|g_main_context_dispatch)")
REMOVAL = "(removal)"
DATA_WRITES = ("write", "pwrite", "pwrite64", "writev")


def file_key(call, path, root):
    """The file a call is for, relative to the run's folder, as the shim's file_key names it."""
    if call.startswith("unlink"):
        return REMOVAL
    path = re.sub(r"^(.*/)\.(.+)\.[0-9]+-[0-9]+\.part$", r"\1\2", path)
    path = re.sub(r"-(journal|wal|shm)$", "", path)
    return ID_TEXT.sub("ID", os.path.relpath(path, root))


def frame_table(exe, offsets):
    """{offset: (class, the function's name)} for the session's own frames (one addr2line for all): class "L" a layer's,
    "T" the test's own code, "P" the program's."""
    offsets = sorted(set(offsets))
    table = {}
    if not offsets:
        return table
    out = subprocess.run(["addr2line", "-a", "-f", "-C", "-i", "-e", exe] + offsets, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout.decode("utf-8", "replace").splitlines()
    chains, at, i = {}, None, 0
    while i < len(out):
        if re.fullmatch(r"0x[0-9a-f]+", out[i]):
            at = int(out[i], 16)
            chains[at] = []
            i += 1
        else:
            chains[at].append((out[i], out[i + 1] if i + 1 < len(out) else "??:0"))
            i += 2
    for off in offsets:
        chain = chains.get(int(off, 16)) or [("??", "??:0")]
        # The frame's own code: the outermost place outside the system's headers (a library template runs the
        # lambda inlined into it).
        home = next((loc for _, loc in reversed(chain) if not loc.startswith(("/usr/", "??"))), "??:0")
        name = chain[-1][0] if "::" in chain[-1][0] else chain[0][0]
        if LAYER_FILES.search(home) or name.startswith(LAYER_NAMES) or LAYER_FUNCTIONS.search(name + " " + home):
            table[off] = ("L", name)
        elif TEST_FILES.search(home):
            table[off] = ("T", name)
        else:
            table[off] = ("P", name)
    return table


def own(frame, exe):
    prefix = os.path.basename(exe) + "+"
    return frame[len(prefix):] if frame.startswith(prefix) else None


def caller_of(frames, exe, table):
    """The program's code that asked for the call: the functions of its first OWN_FRAMES frames outside the layers,
    counted from the call out to the test's own code or the event loop (as the shim's site() counts them)."""
    key = []
    for f in frames:
        off = own(f, exe)
        if off is None:
            if EVENT_LOOP.search(f):
                break
            continue
        what, name = table.get(off, ("P", off))
        if what == "T":
            break
        if what == "P":
            key.append(name)
            if len(key) == OWN_FRAMES:
                break
    return tuple(key)


def caller_name(caller):
    def short(name):
        return re.sub(r"\(.*", "", name.replace("(anonymous namespace)", "{anon}"))[:90]
    return " < ".join(short(name) for name in caller) or "(the test's own code)"


def calls_by_site(info, exe, table, root):
    """Each call as (side, step, caller, file, call, stack, whether it takes room: a full disk still opens a file that
    is there, whether the program asked for it: a library's own thread, the web engine's reading the page the program
    wrote, runs no frame of the program and keeps its own times)."""
    callers = {stack: caller_of(frames, exe, table) for stack, frames in info["sites"].items()}
    asked = {stack: any(own(f, exe) is not None for f in frames) for stack, frames in info["sites"].items()}
    return [(side, step, callers.get(stack, ()), file_key(call, path, root), call, stack,
             not (side == "w" and n in info["there"]), asked.get(stack, True))
            for side, n, stack, call, path, step in info["calls"] if not NOT_THE_PROGRAMS.search(path)]


def list_runs(calls, steps):
    """The runs of each mode, in the order the counting run meets them, of the calls the program asked for. A once run
    that a full disk cannot fail (its calls in its step all opens of a file that is there) fails with EIO
    ("roomless"); a disk that fills at a step whose write-side calls take no room fails nothing: no onward run
    there."""
    runs = {"once": [], "read": [], "onward": []}
    for mode, side in (("once", "w"), ("read", "r")):
        seen, stepped = set(), set()
        for s, step, caller, file, *_, asked in calls:
            if s != side or not asked or ((caller, file) in seen and step in stepped):
                continue
            seen.add((caller, file))
            stepped.add(step)
            group = [c for c in calls if c[:4] == (s, step, caller, file) and c[7]]
            data = sorted({c[4] for c in group if c[4] in DATA_WRITES}) if mode == "once" else []
            runs[mode].append({"step": step, "caller": list(caller), "file": file, "calls": data,
                               "roomless": mode == "once" and not any(c[6] for c in group),
                               "label": "%s%s at %s" % ("/".join(data) + " " if data else "", file,
                                                        caller_name(caller))})
    for step in sorted({c[1] for c in calls if c[0] == "w"}):
        first = next((c for c in calls if c[0] == "w" and c[1] == step and c[6]), None)
        if first:
            runs["onward"].append({"step": step, "file": "", "calls": [],
                                   "label": "from %s %s at %s" % (first[4], first[3], caller_name(first[2]))})
    return runs


def site_file(path, run, frames):
    """The file that names a run's site to the shim (QV_SWEEP_FAIL_SITE): the counting runs' own frames by their class
    and function, and the run's caller."""
    functions = {}
    lines = []
    for off, (what, name) in sorted(frames.items()):
        lines.append("frame %s %s %d" % (off[2:] if off.startswith("0x") else off, what,
                                         functions.setdefault(name, len(functions)) if what == "P" else -1))
    lines.append(" ".join(["caller"] + [str(functions.get(name, -2)) for name in run["caller"]]))
    with open(path, "w") as fh:
        fh.write("\n".join(lines) + "\n")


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


def csv_rows(data, new):
    """An export made after the run's failure changed what it had, judged by its cells against the counting run's: its
    header, then rows each of which the counting run wrote as it stands (a row the run did not have is missing), each
    line ended."""
    if not data or not data.endswith(b"\n") or not new:
        return False
    rows = list(csv.reader(data.decode("utf-8", "replace").splitlines()))
    reference = list(csv.reader(new.decode("utf-8", "replace").splitlines()))
    if not rows or not reference or rows[0] != reference[0]:
        return False
    left = collections.Counter(tuple(r) for r in reference[1:])
    for row in rows[1:]:
        if left[tuple(row)] <= 0:
            return False
        left[tuple(row)] -= 1
    return True


# Files that may hold what the run had when it wrote them, once a failure in an earlier step changed that: an export,
# judged by its rows (a backup or a shared data file is a database, judged by its integrity). One written in the
# failure's step, or before it, holds its earlier content or the counting run's.
WHOLE_OF_KIND = ((re.compile(r"^(out|home/tmp)/[^/]*\.csv$"), csv_rows),)


def written_after_failure(info, root, rel):
    """Whether every write of the file in the run came in a step after the one its failure came in."""
    steps = [step for s, _, _, call, path, step in info["calls"]
             if s == "w" and root and file_key(call, path, root) == rel]
    return info["failing_index"] is not None and bool(steps) and min(steps) > info["failing_index"]


def rel_of(path, root):
    return same_ids(os.path.relpath(path, root)) if root else path


def check(before, reference, after, kept, info, rc, output, usual_words, root=None, errno_name=None,
          page=None, promised=None, on_the_way=()):
    """The rules one run broke: a list of (rule, detail). page: the counting run's page where this run stopped;
    promised: [(promise, its folders' items, the counting run's)]; on_the_way: the counting run's items between
    two steps from the failing step's start to where this run stopped (a cell the session changes and changes back
    may hold what it held there)."""
    broken = []
    ended = "end" in info["steps"] and info["last_page"] == "Main2" if info["stop"] is None else \
        info["last_page"] == page
    if rc != 0 or info["unhandled"] or not ended:
        marks = ("Failure", "last resort", "(timed out", "corrupted", "double free", "free():", "malloc():",
                 "terminate called", "what():", "ASSERT", "Fatal", "ERROR: AddressSanitizer", "runtime error:")
        seen = [l.strip() for l in output.splitlines() if any(m in l for m in marks)]
        broken.append(("1 ended on its last page, cleanly",
                       "exit %d, %d steps, last page %s%s; %s" % (rc, len(info["steps"]), info["last_page"],
                                                                  "" if info["stop"] is None else " (%s)" % page,
                                                                  " | ".join(info["unhandled"][:2] + seen[-4:]))))
    # A file the run removed (Clear Data) and could not make again is judged by rule 3 alone.
    removed = {rel_of(path, root) for s, _, _, call, path, _ in info["calls"] if s == "w" and call.startswith("unlink")}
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
                    not (a is None and item[0] in removed) and not any(w.get(item) == a for w in on_the_way)):
                broken.append(("2 rows kept", "%s, earlier %s" % (show(item, a), show(item, b))))
        elif a == b"" and ((item[0], "integrity_check") in before or (item[0], "integrity_check") in reference):
            continue  # an empty file is an empty database
        elif item[0] in APPENDED and a is not None and (appended(a, b) or (item[0] in removed and appended(a, None))):
            continue  # a log the run cleared (Clear Data) starts again
        elif a is None and item[0] in removed:
            continue
        elif a not in (b, r) and a not in kept.get(item[0], ()) and \
                not any(p.search(item[0]) and written_after_failure(info, root, item[0]) and whole(a, r)
                        for p, whole in WHOLE_OF_KIND):
            broken.append(("2 earlier or new content", "%s (earlier %s, new %s)" % (show(item, a), b is not None,
                                                                                   r is not None)))
    missing = [item for item in set(before) | set(reference)
               if item[-1] != "integrity_check" and not PROGRAMS_OWN.match("/".join(map(str, item))) and
               not NOT_THE_PROGRAMS.search(str(item[0])) and
               reference.get(item) != before.get(item) and after.get(item) == before.get(item)]
    told = [t for seen, t in info["told"] if seen and t not in usual_words]
    if missing and not told:
        broken.append(("3 a change not stored was told", "not stored, not told: %s" %
                       "; ".join(show(i, reference.get(i)) for i in sorted(missing, key=repr)[:4])))
    injected = CAUSES.get(errno_name)
    wrong = sorted({c for seen, c in info["causes"] if seen and c != injected})
    if injected and wrong:
        broken.append(("3 told in its cause's words", "%s told as %s" % (errno_name, ", ".join(wrong))))
    for kind in sorted({k for seen, k, _ in info["unkept"] if seen}):
        told_at = min(at for seen, k, at in info["unkept"] if seen and k == kind)
        # Written again after the box: with what the counting run put there.
        again = {rel_of(path, root) for s, _, _, call, path, _ in info["calls"][told_at:]
                 if s == "w" and call.startswith("rename")}
        stored = [item for item in after if len(item) == 1 and UNKEPT_FILES[kind].match(item[0]) and
                  after[item] != before.get(item) and
                  not (item[0] in again and (after[item] == reference.get(item) or
                                             after[item] in kept.get(item[0], ())))]
        if stored:
            broken.append(("3 a change told as not kept is not stored", "%s told unkept, stored: %s" %
                           (kind, "; ".join(i[0] for i in stored))))
    for promise, a, r in promised or []:
        if promise in PROMISES and not PROMISES[promise](before, r, a):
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
                                 stderr=subprocess.DEVNULL).stdout.decode().splitlines()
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

    sites = {site for s, _, site, call, path, _ in info["calls"]
             if s == "w" and call != "mkdir" and not database(path) and not NOT_THE_PROGRAMS.search(path)}
    frames = sorted({f for site in sites for f in info["sites"].get(site, [])})
    names = symbolize(frames, exe)
    out = []
    for s, n, site, call, path, _ in info["calls"]:
        if site not in sites:
            continue
        sites.discard(site)
        stack = [names.get(f, f) for f in info["sites"].get(site, [])]
        if any("libsqlite3" in f for f in stack) or any("qv::rt::files::" in f or "N2qv2rt5files" in f for f in stack):
            continue
        out.append((call, path, "\n      ".join(f for f in stack if "libc.so" not in f)[:1500]))
    return out


# ---- the commands ----

def counting_run(args, state, template, i, checkpoints):
    run = os.path.join(state, "count%d" % i)
    log = os.path.join(state, "count%d.log" % i)
    f = copy_folders(template, run)
    env = env_for(f, log, shim=args.shim, keep=run + ".kept",
                  checkpoints=os.path.join(state, "count%d.steps" % i) if checkpoints else None)
    return session(args.session, env, run + ".tmp"), run, log


def run_keys(runs):
    """What the shim fails each run by (its label aside), in any order: threads take their turns in no fixed order."""
    return {mode: sorted(json.dumps({k: v for k, v in r.items() if k != "label"}, sort_keys=True) for r in rs)
            for mode, rs in runs.items()}


def prepare(args):
    state = os.path.realpath(args.state)
    if os.path.exists(state):
        shutil.rmtree(state)
    template = os.path.join(state, "template")
    folders = make_folders(template)
    # The fill has no counting run to measure the machine by: its limit is the one fixed, and it takes seconds.
    rc, out, fill = run_session(args.session, env_for(folders, os.path.join(state, "prepare.log"), mode="prepare"), 600,
                                os.path.join(state, "prepare.tmp"))
    if rc != 0:
        print(out)
        print("the prepare run failed")
        return 1
    learn_ids(template)
    # Both counting runs at once; the first keeps a copy of the folders between every two steps.
    started = [counting_run(args, state, template, i, i == 0) for i in range(2)]
    states, infos, words, seconds = [], [], set(), []
    for i, (run_, run, log) in enumerate(started):
        rc, out, secs = run_.finish(max(0.0, counting_limit(fill) - (time.monotonic() - run_.started)))
        info = parse_log(log, run)
        print("counting run %d: %s calls (write, read), %.1f s, %d steps, notes %s" %
              (i + 1, info["count"], secs, len(info["steps"]), info["notes"]))
        broken = check({}, {}, {}, {}, info, rc, out, set())
        if broken or info["unkept"] or info["count"] is None:
            print(out[-3000:])
            print("the counting run did not end cleanly on the main menu: %s" % broken)
            return 1
        states.append(snapshot(make_folders(run)))
        infos.append(info)
        seconds.append(secs)
        words |= {t for _, t in info["told"]}
    frames = [f for info in infos for fs in info["sites"].values() for f in fs]
    table = frame_table(args.session, [o for o in (own(f, args.session) for f in frames) if o])
    met = [calls_by_site(info, args.session, table, os.path.join(state, "count%d" % i))
           for i, info in enumerate(infos)]
    diff = differences(states[0], states[1])
    # Both runs make the same calls from the same callers in the same steps (threads may take them in another
    # order: a run fails a site, not an N).
    same = [sorted(c[:4] for c in m) for m in met]
    # And the keys the runs are failed by: a site's caller as the shim will see it, its data writes, and whether a full
    # disk can fail it.
    both = [list_runs(m, info["steps"]) for m, info in zip(met, infos)]
    keys = [run_keys(r) for r in both]
    if diff or same[0] != same[1] or keys[0] != keys[1]:
        for item in diff[:20]:
            print("  %s | %s" % (show(item, states[0].get(item)), show(item, states[1].get(item))))
        for side, step, caller, file in sorted(set(same[0]) ^ set(same[1]))[:5]:
            print("  met in one run only: %s step %d %s at %s" % (side, step, file, caller_name(caller)))
        for mode in keys[0]:
            for a, b in [(a, b) for a, b in zip(keys[0][mode], keys[1][mode]) if a != b][:5]:
                print("  %s runs differ: %s | %s" % (mode, a, b))
        print("the two counting runs differ (%d items, same calls: %s, same keys: %s): the session is not "
              "deterministic" % (len(diff), same[0] == same[1], keys[0] == keys[1]))
        return 1
    runs = both[0]
    pages = infos[0]["checkpoints"]
    with open(os.path.join(state, "count.json"), "w") as fh:
        json.dump({"count": infos[0]["count"], "runs": runs, "steps": infos[0]["steps"], "pages": pages,
                   "seconds": max(seconds), "words": sorted(words), "frames": table}, fh)
    print("%d write-side and %d read-side calls; %d items compared; the counting runs took %.0f and %.0f s" %
          (infos[0]["count"][0], infos[0]["count"][1], len(states[0]), seconds[0], seconds[1]))
    print("runs per step (once: every other ENOSPC, the rest EIO):")
    print("  %5s %5s %6s  step" % ("once", "read", "onward"))
    for i, name in enumerate(infos[0]["steps"]):
        print("  %5d %5d %6d  %d %s" % tuple([sum(r["step"] == i for r in runs[m]) for m in ("once", "read", "onward")]
                                             + [i, name]))
    print("  %5d %5d %6d  runs: %d" % tuple([len(runs[m]) for m in ("once", "read", "onward")] +
                                          [sum(len(r) for r in runs.values())]))
    if args.verbose:
        for mode in ("once", "read", "onward"):
            for n, r in enumerate(runs[mode]):
                print("  %s %d: step %d, %s" % (mode, n, r["step"], r["label"]))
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


def known(kind, errno_name, failing, label, broken):
    causes = [next((c for k, e, call, words, c in KNOWN_FAILING
                    if k in ("*", kind) and e in ("*", errno_name) and re.search(call, "%s | %s" % (failing, label)) and
                    words in rule + ": " + detail), None) for rule, detail in broken]
    return "; ".join(sorted(set(causes))) if all(causes) else None


class references:
    """The data before the session, and the counting run's folders at each point a run may stop (cached)."""

    def __init__(self, state):
        self.state = state
        learn_ids(os.path.join(state, "template"))
        self.before = snapshot(make_folders(os.path.join(state, "template")))
        self.count0 = os.path.join(state, "count0")
        self.log = os.path.join(state, "count0.log")
        self.cache = {}

    def at(self, boundary):
        """(the counting run's items, the contents it put in place) before step `boundary`, or at its end (None)."""
        if boundary not in self.cache:
            if boundary is None:
                folders = make_folders(self.count0)
            else:
                folders = make_folders(os.path.join(self.state, "count0.steps", str(boundary)))
            self.cache[boundary] = (snapshot(folders, self.count0), kept_contents(self.log, self.count0, boundary))
        return self.cache[boundary]


def judge(args, counted, refs, root, rc, out, info, errno_name):
    """The rules the run in `root` broke, judged where it stopped (or ended)."""
    copies = os.path.join(root, "checkpoints")

    def copy(n):
        return snapshot(make_folders(os.path.join(copies, str(n))), root)

    stop = info["stop"]
    after = copy(stop) if stop is not None and stop in info["checkpoints"] else snapshot(make_folders(root))
    reference, kept = refs.at(stop)
    promised = []
    for promise, step in info["promises"]:
        if promise not in PROMISES:
            continue
        at = step + 1
        if at == stop or (stop is None and at >= len(counted["steps"])):
            promised.append((promise, after, reference))
        elif at in info["checkpoints"]:
            promised.append((promise, copy(at), refs.at(at)[0]))
        else:
            promised.append((promise, after, reference))
    first = info["failing_index"]
    last = len(counted["steps"]) - 1 if stop is None else stop
    on_the_way = [refs.at(k)[0] for k in range(first, last + 1)] if first is not None and first > 0 else []
    return check(refs.before, reference, after, kept, info, rc, out, set(counted["words"]), root, errno_name,
                 counted["pages"].get(str(stop)), promised, on_the_way)


def one_run(args, counted, refs, root, fail):
    """One run in `root` (its folders, its report, the shim's site file and its temporary folder), tried once more when
    it ran out of time (with twice the time: a machine loaded past the limit) or met no call of its key (the site came
    another way this time)."""
    template = os.path.join(os.path.realpath(args.state), "template")
    log = os.path.join(root, "run.log")
    for attempt in range(2):
        folders = copy_folders(template, root)
        if fail.get("caller") is not None:
            fail = dict(fail, site=os.path.join(root, "site"))
            site_file(fail["site"], fail, counted["frames"])
        env = env_for(folders, log, shim=args.shim, checkpoints=os.path.join(root, "checkpoints"), fail=fail)
        timed_out = attempt > 0 and "(timed out" in out
        rc, out, secs = run_session(args.session, env, limit(counted) * (2 if timed_out else 1),
                                    os.path.join(root, "tmp"))
        info = parse_log(log, root)
        if "(timed out" not in out and (info["failing"] is not None or fail.get("at")):
            break
    return env, rc, out, secs, info, judge(args, counted, refs, root, rc, out, info, fail["errno"])


def report(args, errno_name, label, info, broken, cause):
    stop = info["stop"]
    print("%s %s: %s (step: %s; %s)%s" % (args.kind, errno_name, info["failing"],
                                          info["failing_step"], label,
                                          "  [known: %s]" % cause if cause else ""))
    print("  %s" % ("ran to the end" if stop is None else "stopped before step %d" % stop))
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


def runs_of(counted, args):
    runs = counted["runs"][args.kind]
    if args.kind == "once":  # every other run ENOSPC, the rest EIO
        runs = runs[(args.errno == "EIO")::2]
    return runs


def errno_of(run, args):
    """The run's failure: a read fails as a failing disk does; a full disk cannot fail a run whose calls take no room."""
    return "EIO" if args.kind == "read" or run.get("roomless") else args.errno


def slice_(args):
    state = os.path.realpath(args.state)
    counted = json.load(open(os.path.join(state, "count.json")))
    refs = references(state)
    runs = runs_of(counted, args)
    chosen = [int(x) for x in args.only.split(",")] if args.only else range(args.index, len(runs), args.of)
    # Beside the prepared data, never in the system's temporary folder; one left by a slice that was ended goes first.
    work = os.path.join(state, "slices", "%s-%s-%d" % (args.kind, args.errno, args.index))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    errno_name = "EIO" if args.kind == "read" else args.errno
    failures, known_runs, unmet, started = 0, 0, 0, time.monotonic()
    per_step = {}
    try:
        for n in chosen:
            run = runs[n]
            fail = dict(run, kind=args.kind, errno=errno_of(run, args))
            _, rc, out, secs, info, broken = one_run(args, counted, refs, os.path.join(work, "run"), fail)
            label = "run %d: %s" % (n, run["label"])
            step = per_step.setdefault(run["step"], [0, 0, 0.0])
            step[0] += 1
            step[2] += secs
            if info["failing"] is None:
                # A key that meets nothing fails nothing: the site is not covered.
                unmet += 1
                step[1] += 1
                print("%s %s, step %d %s, %s: its call was not met twice, nothing failed" %
                      (args.kind, fail["errno"], run["step"], counted["steps"][run["step"]], label))
                continue
            if not broken:
                continue
            cause = known(args.kind, fail["errno"], info["failing"], run["label"], broken)
            known_runs += bool(cause)
            failures += not cause
            step[1] += not cause
            report(args, fail["errno"], label, info, broken, cause)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for step, (n, failed, secs) in sorted(per_step.items()):
        print("  step %d %s: %d runs, %d failed, %.0f s" % (step, counted["steps"][step], n, failed, secs))
    print("%d passed, %d failed, %d known failing, %d not met" % (len(chosen) - failures - known_runs - unmet, failures,
                                                                  known_runs, unmet))
    print("slice %d of %d, %s %s: %d runs, %.0f s" % (args.index + 1, args.of, args.kind, errno_name, len(chosen),
                                                      time.monotonic() - started))
    return 1 if failures or unmet else 0


def one(args):
    """One run, by its place in its mode's list (--run) or by N (--n), its folders kept in --keep for a look (and the
    command to run it again)."""
    state = os.path.realpath(args.state)
    counted = json.load(open(os.path.join(state, "count.json")))
    refs = references(state)
    if args.run is not None:
        run = runs_of(counted, args)[args.run]
        fail, label = dict(run, kind=args.kind, errno=errno_of(run, args)), "run %d: %s" % (args.run, run["label"])
    else:
        fail, label = {"kind": args.kind, "errno": errno_of({}, args), "at": args.n}, "N=%d" % args.n
    root = os.path.realpath(args.keep)
    env, rc, out, secs, info, broken = one_run(args, counted, refs, root, fail)
    print(out[-4000:] if rc else "")
    report(args, fail["errno"], label, info, broken, None)
    for kind in ("steps", "notes", "told", "unkept", "causes", "promises", "broken"):
        print("  %s: %s" % (kind, info[kind]))
    print("  %.1f s" % secs)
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
    p.add_argument("--n", type=int, default=1, help="one: the N-th call of its side fails")
    p.add_argument("--run", type=int, default=None, help="one: this run of the mode's list (as a slice numbers it)")
    p.add_argument("--only", default="", help="slice: these runs only, by their place in the mode's list (0,4,8)")
    p.add_argument("--keep", default="/tmp/sweep-one")
    p.add_argument("--verbose", action="store_true", help="prepare: list every run")
    args = p.parse_args()
    # Ended from outside (a test's limit, a logout): the runs' folders and programs go as on any other end.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
    args.session = os.path.realpath(args.session)
    args.shim = os.path.realpath(args.shim)
    return {"prepare": prepare, "writer": writer, "slice": slice_, "one": one}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
