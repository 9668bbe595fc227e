#pragma once
// The file layer under every SQLite connection: the system's own, with two things kept straight.
// What a failing call was told by the system is kept as it fails, for the database whose file it
// was (SQLite reads errno only later, after other calls, and a refused open for writing is retried
// for reading, which replaces its errno). And a read the disk refused (EIO) is an I/O error, never
// damage: SQLite reports it as a damaged file (SQLITE_CORRUPT), and the file would be moved aside.
struct sqlite3;

namespace qv::rt::sqlite_files {

// Makes the layer the default for every connection opened after it; once per process (later calls
// do nothing). Called where connections open; the program calls it before its first.
void install();

// Called as a statement or an open begins on this thread: what fails in it is told by its own
// errno, not by an earlier failure's.
void forget();

// For a connection asked for writing that SQLite opened for reading only in its place: the errno of
// its refused open for writing (0: none; the connection writes, or the reason is not known).
int refused_open_errno(sqlite3* db);

// The errno that tells a failure with SQLite's result `code` on `db` (nullptr: a connection that did
// not open) more exactly (0: none known): for SQLITE_READONLY the refused open's; else that of the
// latest call of the same kind (an I/O error, a full disk, an open refused) that failed since
// forget() on a file of `db`'s databases (the database, its journal, its WAL, its shared memory),
// or on a file no database owns (an open that failed, a temporary file). A short read is no
// failure, and a call of another kind or of another connection names none.
int errno_of(sqlite3* db, int code);

}  // namespace qv::rt::sqlite_files
