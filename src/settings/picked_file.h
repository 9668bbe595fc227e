#pragma once
// The checks of a file picked for a restore, before SQLite reads it or its private copy: its first
// bytes (an SQLite database's header) and size (room for the copies), and its journals. A "-wal"
// or "-journal" beside it that is not a readable regular file is damage, as SQLite refuses such a
// pair. A hot journal's header must be one of the file's (its page size, a sector size SQLite
// writes), and a journal that names a super-journal (a transaction over several databases) is
// refused: SQLite would read that file, wherever the name points, and could delete it. The
// journal checks that decide what SQLite reads run on the private copy, the file SQLite opens.
#include <QString>

#include "settings/gamedb_backup.h"

namespace qv::picked_file {

using outcome = gamedb_backup::outcome;

// The bytes of a database file with the journal files SQLite reads beside it. Throws
// rt::files::read_error when one of them cannot be looked at.
qint64 size_with_journals(const QString& path);
// A "-wal" or "-journal" beside a database is part of it: none, a readable regular file, or
// damage (a FIFO, a folder, a file that cannot be read or looked at).
bool sidecar_damaged(const QString& path);
// What the picked file's first bytes, journals and size say before anything is copied: an SQLite
// database's header, journals that are readable files, a hot journal's header that is one of the
// file's, and room in `docs` for the copy and the database built from it, and for the safety
// copy of the live database `live` in `safety_folder` (on the same disk, room for all three).
// `usable` or why not.
outcome look(const QString& picked, const QString& docs, const QString& live, const QString& safety_folder,
             QString* why);
// The private copy of the picked file, its journals copied beside it: a journal that names a
// super-journal or whose header is not one of the copy's is damage, and one that would grow the
// copy past the free room of `docs` is refused; else SQLite rolls back the transaction a hot
// journal holds (it never committed), as it would on the file itself. Throws rt::sql_error.
outcome roll_back_journal(const QString& copy, const QString& docs, QString* why);

}  // namespace qv::picked_file
