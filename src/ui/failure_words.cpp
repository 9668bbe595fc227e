#include "ui/failure_words.h"

#include "data/appstate.h"
#include "helpers/isolated.h"

namespace qv {

namespace {
QString translated(const QString& english) { return appstate::get().db.translate(english); }

bool has_any(const QString& what, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (what.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// A text a person can read as the reason: not the stand-ins of an exception without one.
bool readable(const QString& what)
{
    return !what.trimmed().isEmpty() && what != QLatin1String("unknown exception") &&
           what != QLatin1String("(no message)");
}
}  // namespace

failure_cause failure_cause_of(const QString& what)
{
    if (has_any(what, {"database is locked", "database table is locked", "SQLITE_BUSY", "SQLITE_LOCKED"}))
        return failure_cause::held;
    if (has_any(what, {"database or disk is full", "No space left on device", "SQLITE_FULL"}))
        return failure_cause::full;
    if (has_any(what, {"readonly database", "Read-only file system", "SQLITE_READONLY"}))
        return failure_cause::read_only;
    if (has_any(what, {"disk I/O error", "Input/output error", "SQLITE_IOERR"}))
        return failure_cause::disk;
    if (has_any(what,
                {"database disk image is malformed", "file is not a database", "SQLITE_CORRUPT", "SQLITE_NOTADB"}))
        return failure_cause::damaged;
    return failure_cause::other;
}

rt::failure_notice::words failure_words(const QString& what)
{
    QString message;
    const failure_cause cause = failure_cause_of(what);
    if (cause == failure_cause::held)
        message = translated(QStringLiteral(
            "Quorvel could not complete what you just did, so it may not have been kept: another program is using "
            "Quorvel’s data file. Close that program, then try again."));
    else if (cause == failure_cause::full)
        message = translated(
            QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept: the disk is "
                           "full. Make room on the disk, then try again."));
    else if (cause == failure_cause::read_only)
        message = translated(QStringLiteral(
            "Quorvel could not complete what you just did, so it may not have been kept: Quorvel’s data file can "
            "only be read. Make it writable, then try again."));
    else if (cause == failure_cause::disk)
        message = translated(QStringLiteral(
            "Quorvel could not complete what you just did, so it may not have been kept: the disk could not be "
            "read or written. Check the disk, then try again."));
    else if (readable(what))
        message =
            translated(QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept. Try "
                                      "again. If this message comes back, the reason given may help: %1"))
                .arg(quoted_reason(what));
    else
        message = translated(
            QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept. Try again. "
                           "If this message comes back, start Quorvel again."));
    return {translated(QStringLiteral("What you did could not be completed")), message,
            translated(QStringLiteral("OK"))};
}

}  // namespace qv
