#pragma once
// Why a file of the person's data was not read or written, from whatever signal the failure gave:
// the system's errno, SQLite's result code, a key-value store's refusal, or only the failure's
// words. One classifier for every store, so each cause is told in its own words. A lock, a full
// disk or an I/O error is never taken for damage.
#include <QString>
#include <exception>

namespace qv::rt {

enum class failure_cause {
    held,           // another program holds the file (its lock outlasted the wait)
    full,           // the disk (or the user's quota) is full
    read_only,      // the file or its folder can only be read
    no_permission,  // this user may not open the file or its folder (its permissions)
    disk,           // the disk failed to read or write (an I/O error)
    damaged,        // the file is damaged, or no database
    missing,        // the file or its folder was moved, replaced or deleted
    refused,        // the file's tables refused the statement (a missing table or column, a constraint, a type)
    other
};

// From an errno (ENOSPC, EROFS, EIO, ENOENT, ...) of a write: EACCES there is a place that can
// only be read.
failure_cause cause_of_errno(int code);
// From the errno of a file or folder that could not be opened or read: EACCES there is a place
// this user may not open, not one that "can only be read". Else as cause_of_errno.
failure_cause cause_of_refused_read(int code);
// From SQLite's result code, extended where known (SQLITE_READONLY_DBMOVED: the file in use was
// moved or replaced; SQLITE_IOERR_*: the disk; SQLITE_ERROR, CONSTRAINT, MISMATCH, SCHEMA: the
// tables refused it; 0: none known, other).
failure_cause cause_of_sqlite(int code);
// The same, told more exactly by the system's errno of the failing call (sqlite3_system_errno, 0:
// none) where SQLite's code names only a kind of I/O failure: a refused sync or open on a full disk
// is a full disk, not "can only be read" or a failing disk; an open refused by a failing disk is the
// disk; an open refused for want of permission (EACCES: SQLite's read-only retry refused too) is no
// permission. Other errnos leave SQLite's code to tell.
failure_cause cause_of_sqlite(int code, int system_errno);
// From SQLite's or the system's words ("database is locked", "No space left on device", ...).
failure_cause cause_of_words(const QString& what);
// From a failure: an io_error's errno (a read_error's as a refused read), an sql_error's SQLite
// code, else its words.
failure_cause cause_of(const std::exception& e);

}  // namespace qv::rt
