#include "settings/picked_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

#include "platform/file_place.h"
#include "platform/files.h"
#include "platform/sql.h"

namespace qv::picked_file {

namespace {
// The first bytes of an SQLite rollback journal's header (and of a super-journal's name record).
const QByteArray journal_magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

// The page size an SQLite header gives (1 stands for 65536), 0 when the bytes are none.
int page_size_of(const QByteArray& header)
{
    if (header.size() < 18)
        return 0;
    const int size = quint8(header[16]) << 8 | quint8(header[17]);
    return size == 1 ? 65536 : size;
}

// The size a database file of `file_size` bytes and `page_size` has after SQLite rolled back the
// journal beside it: the database's size before the transaction, from the journal's header (a
// journal without its magic number is passed over). -1 when the header is not one SQLite writes
// for that file: another page size or a sector size SQLite never uses; unreadable_journal when the
// disk refused its read.
constexpr qint64 unreadable_journal = -2;
qint64 rolled_back_size(const QString& journal, int page_size, qint64 file_size)
{
    QFile file;
    if (!QFileInfo::exists(journal))
        return file_size;
    if (!rt::files::open_regular(file, journal))
        return -1;
    const QByteArray head = file.read(28);
    if (file.error() != QFileDevice::NoError)
        return unreadable_journal;
    if (head.size() < 28 || !head.startsWith(journal_magic))
        return file_size;
    const auto be32 = [&head](int at) {
        return quint32(quint8(head[at])) << 24 | quint32(quint8(head[at + 1])) << 16 |
               quint32(quint8(head[at + 2])) << 8 | quint32(quint8(head[at + 3]));
    };
    const quint32 pages = be32(16), sector = be32(20), journal_page = be32(24);
    if (journal_page != quint32(page_size) || sector < 32 || sector > 65536 || (sector & (sector - 1)) != 0)
        return -1;
    return std::max(file_size, qint64(pages) * page_size);
}

// Whether a journal names the super-journal of a transaction over several databases (at its
// end: the name's length, its checksum and the journal's magic number). SQLite would read
// that file, wherever it is, and could delete it.
bool names_super_journal(const QString& journal)
{
    QFile file;
    if (!rt::files::open_regular(file, journal) || file.size() < 16 || !file.seek(file.size() - 8))
        return false;
    return file.read(8) == journal_magic;
}

}  // namespace

qint64 size_with_journals(const QString& path)
{
    qint64 size = 0;
    for (const char* suffix : {"", "-wal", "-journal"})
        if (const QString file = path + QLatin1String(suffix); rt::files::what_opens_at(file) == rt::files::place::file)
            size += QFileInfo(file).size();
    return size;
}

bool sidecar_damaged(const QString& path)
{
    try {
        if (rt::files::what_opens_at(path) == rt::files::place::missing)
            return false;
    } catch (const rt::files::read_error&) {
        return true;  // one that could not be looked at cannot be read either
    }
    QFile file;
    return !rt::files::open_regular(file, path);
}

outcome look(const QString& picked, const QString& docs, const QString& live, const QString& safety_folder,
             QString* why)
{
    const QFileInfo info(picked);
    QFile file;
    if (!rt::files::open_regular(file, picked)) {
        *why = QStringLiteral("cannot read ") + picked;
        return outcome::unreadable;
    }
    if (info.size() == 0) {
        *why = QStringLiteral("no bytes");
        return outcome::empty;
    }
    const QByteArray header = file.read(100);
    // A read the disk refused says nothing about the file.
    if (file.error() != QFileDevice::NoError) {
        *why = QStringLiteral("cannot read %1: %2").arg(picked, file.errorString());
        return outcome::unreadable;
    }
    static const QByteArray magic("SQLite format 3\0", 16);
    const int page_size = header.size() == 100 ? page_size_of(header) : 0;
    const bool page_size_ok = page_size >= 512 && page_size <= 65536 && (page_size & (page_size - 1)) == 0;
    if (header.size() < 100 || !header.startsWith(magic) || !page_size_ok) {
        *why = QStringLiteral("no SQLite database header");
        return outcome::not_database;
    }
    for (const char* suffix : {"-wal", "-journal"})
        if (sidecar_damaged(picked + QLatin1String(suffix))) {
            *why = QStringLiteral("its %1 is not a readable file").arg(QLatin1String(suffix));
            return outcome::not_database;
        }
    // A hot journal sets the size of the copy it is rolled back on.
    const qint64 rolled = rolled_back_size(picked + QStringLiteral("-journal"), page_size_of(header), info.size());
    if (rolled == unreadable_journal) {
        *why = QStringLiteral("cannot read its journal");
        return outcome::unreadable;
    }
    if (rolled < 0) {
        *why = QStringLiteral("its journal is not one of this file");
        return outcome::not_database;
    }
    const bool same_disk = QStorageInfo(docs).rootPath() == QStorageInfo(safety_folder).rootPath();
    const qint64 copies = 2 * (size_with_journals(picked) + rolled - info.size());
    const qint64 safety = size_with_journals(live);
    const auto room = [why](const QString& folder, qint64 needed) {
        const qint64 free = gamedb_backup::free_bytes(folder);
        if (free < 0 || needed <= free)
            return true;
        *why = QStringLiteral("%1 bytes needed, %2 free in %3").arg(needed).arg(free).arg(folder);
        return false;
    };
    if (same_disk ? !room(docs, copies + safety) : !room(docs, copies) || !room(safety_folder, safety))
        return outcome::no_room;
    return outcome::usable;
}

outcome roll_back_journal(const QString& copy, const QString& docs, QString* why)
{
    const QString journal = copy + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return outcome::usable;
    if (names_super_journal(journal)) {
        *why = QStringLiteral("its journal belongs to a transaction over several databases");
        return outcome::not_database;
    }
    const QFileInfo info(copy);
    QFile file;
    const QByteArray header = rt::files::open_regular(file, copy) ? file.read(100) : QByteArray();
    const bool header_read = file.isOpen() && file.error() == QFileDevice::NoError;
    file.close();
    const qint64 rolled = header_read ? rolled_back_size(journal, page_size_of(header), info.size()) : -1;
    if (rolled == unreadable_journal || (!header_read && info.exists())) {
        *why = QStringLiteral("cannot read the copy or its journal");
        return outcome::unreadable;
    }
    if (rolled < 0) {
        *why = QStringLiteral("its journal is not one of this file");
        return outcome::not_database;
    }
    const qint64 free = gamedb_backup::free_bytes(docs);
    if (free >= 0 && rolled - info.size() > free) {
        *why = QStringLiteral("the journal grows the copy to %1 bytes, %2 free in %3").arg(rolled).arg(free).arg(docs);
        return outcome::no_room;
    }
    rt::sql db;
    db.open_untrusted(info.absolutePath(), info.fileName(), true);
    db.exec_query_single_result(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    db.close();
    return outcome::usable;
}

}  // namespace qv::picked_file
