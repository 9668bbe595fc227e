#include "ui/failure_words.h"

#include "data/appstate.h"
#include "helpers/isolated.h"

namespace qv {

namespace {
// The catalogue's text, or the English one where the catalogue cannot be read.
QString translated(const QString& english)
{
    try {
        return appstate::get().db.translate(english);
    } catch (...) {
        return english;
    }
}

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

constexpr qsizetype longest_reason = 300;
}  // namespace

rt::failure_notice::words failure_words(const QString& what)
{
    QString message;
    if (has_any(what, {"database is locked", "database table is locked", "SQLITE_BUSY"}))
        message = translated(QStringLiteral(
            "Quorvel could not complete what you just did, so it may not have been kept: another program is using "
            "Quorvel’s data file. Close that program, then try again."));
    else if (has_any(what, {"database or disk is full", "No space left on device", "SQLITE_FULL"}))
        message = translated(
            QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept: the disk is "
                           "full. Make room on the disk, then try again."));
    else if (has_any(what, {"readonly database", "Read-only file system", "SQLITE_READONLY"}))
        message = translated(QStringLiteral(
            "Quorvel could not complete what you just did, so it may not have been kept: Quorvel’s data file can "
            "only be read. Make it writable, then try again."));
    else if (has_any(what, {"disk I/O error", "Input/output error", "SQLITE_IOERR"}))
        message = translated(QStringLiteral(
            "Quorvel could not complete what you just did, so it may not have been kept: the disk could not be "
            "read or written. Check the disk, then try again."));
    else if (readable(what))
        message =
            translated(QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept. Try "
                                      "again. If this message comes back, the reason given may help: %1"))
                .arg(isolated_left_to_right(what.size() > longest_reason ? what.left(longest_reason - 1) + QChar(0x2026)
                                                                         : what.trimmed()));
    else
        message = translated(
            QStringLiteral("Quorvel could not complete what you just did, so it may not have been kept. Try again. "
                           "If this message comes back, start Quorvel again."));
    return {translated(QStringLiteral("What you did could not be completed")), message,
            translated(QStringLiteral("OK"))};
}

}  // namespace qv
