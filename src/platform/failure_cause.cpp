#include "platform/failure_cause.h"

#include <sqlite3.h>

#include <cerrno>
#include <initializer_list>

#include "platform/files.h"
#include "platform/sql.h"

namespace qv::rt {

namespace {
bool has_any(const QString& what, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (what.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}
}  // namespace

failure_cause cause_of_errno(int code)
{
    switch (code) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return failure_cause::full;
        case EROFS:
        case EACCES:
        case EPERM:
            return failure_cause::read_only;
        case EIO:
            return failure_cause::disk;
        case ENOENT:
        case ENOTDIR:
        case ESTALE:
            return failure_cause::missing;
        default:
            return failure_cause::other;
    }
}

failure_cause cause_of_refused_read(int code)
{
    return code == EACCES ? failure_cause::no_permission : cause_of_errno(code);
}

failure_cause cause_of_sqlite(int code)
{
    if (code == SQLITE_READONLY_DBMOVED || code == SQLITE_IOERR_DELETE_NOENT)
        return failure_cause::missing;
    if (code == SQLITE_IOERR_NOMEM)
        return failure_cause::other;
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return failure_cause::held;
        case SQLITE_FULL:
            return failure_cause::full;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return failure_cause::read_only;
        case SQLITE_IOERR:
            return failure_cause::disk;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return failure_cause::damaged;
        case SQLITE_ERROR:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_SCHEMA:
            return failure_cause::refused;
        default:
            return failure_cause::other;
    }
}

failure_cause cause_of_sqlite(int code, int system_errno)
{
    const int primary = code & 0xff;
    const bool io_kind = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
                         (primary == SQLITE_READONLY && code != SQLITE_READONLY_DBMOVED);
    // Only a full disk or a failing one is taken from the errno: SQLite reads the errno some time after
    // the call (unixGetLastError), and a missing file or a refusal met since must not name the cause.
    if (io_kind && system_errno != 0) {
        const failure_cause cause = cause_of_errno(system_errno);
        if (cause == failure_cause::full || cause == failure_cause::disk)
            return cause;
        // An open refused even for reading: the file or its folder may not be opened by this user.
        if (primary == SQLITE_CANTOPEN && system_errno == EACCES)
            return failure_cause::no_permission;
    }
    return cause_of_sqlite(code);
}

failure_cause cause_of_words(const QString& what)
{
    if (has_any(what, {"database is locked", "database table is locked", "SQLITE_BUSY", "SQLITE_LOCKED"}))
        return failure_cause::held;
    if (has_any(what, {"database or disk is full", "No space left on device", "Disk quota exceeded", "SQLITE_FULL"}))
        return failure_cause::full;
    if (has_any(what, {"database file has been moved", "SQLITE_READONLY_DBMOVED"}))
        return failure_cause::missing;
    // A read refused for want of permission (a read_error's words) is no file that "can only be read".
    if (what.contains(QLatin1String("Cannot read ")) && has_any(what, {"Permission denied"}))
        return failure_cause::no_permission;
    if (has_any(what, {"readonly database", "Read-only file system", "Permission denied", "SQLITE_READONLY"}))
        return failure_cause::read_only;
    if (has_any(what, {"disk I/O error", "Input/output error", "SQLITE_IOERR"}))
        return failure_cause::disk;
    if (has_any(what,
                {"database disk image is malformed", "file is not a database", "SQLITE_CORRUPT", "SQLITE_NOTADB"}))
        return failure_cause::damaged;
    if (has_any(what, {"No such file or directory"}))
        return failure_cause::missing;
    return failure_cause::other;
}

failure_cause cause_of(const std::exception& e)
{
    if (const auto* io = dynamic_cast<const files::io_error*>(&e)) {
        // A file that may not be read (EACCES) is no file that "can only be read".
        return dynamic_cast<const files::read_error*>(&e) ? cause_of_refused_read(io->code())
                                                          : cause_of_errno(io->code());
    }
    if (const auto* refused = dynamic_cast<const sql_error*>(&e); refused && refused->code() != 0)
        return cause_of_sqlite(refused->code(), refused->system_errno());
    return cause_of_words(QString::fromUtf8(e.what()));
}

}  // namespace qv::rt
