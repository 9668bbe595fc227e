#pragma once
// The four ways the write walks refuse a write: the settings file held by another program past
// the store's wait, gamedb.db or the settings file on a full disk, an I/O error on every file.
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QString>
#include <memory>

#include "data/appstate.h"
#include "platform/files.h"
#include "support/failing_disk.h"

namespace qv::test {

enum class write_condition { settings_held, gamedb_full, settings_full, io_error };

inline const char* name_of(write_condition c)
{
    switch (c) {
        case write_condition::settings_held:
            return "settings_held_by_another_program";
        case write_condition::gamedb_full:
            return "player_data_on_a_full_disk";
        case write_condition::settings_full:
            return "settings_on_a_full_disk";
        case write_condition::io_error:
            return "an_io_error";
    }
    return "";
}

// Arms the condition over the data folder `home` (the failing disk installed); a held settings
// file is held by `holder` until it is reset.
inline void refuse_writes(write_condition c, const QString& home, std::unique_ptr<SQLite::Database>& holder)
{
    switch (c) {
        case write_condition::settings_held:
            appstate::get().globalkvs.set_busy_timeout(50);
            holder = std::make_unique<SQLite::Database>(
                rt::files::combine(home, QStringLiteral("qvsettings.txt")).toStdString(), SQLite::OPEN_READWRITE);
            holder->exec("BEGIN EXCLUSIVE");
            break;
        case write_condition::gamedb_full:
            failing_disk::arm(QStringLiteral("/gamedb.db"), SQLITE_FULL, true);
            break;
        case write_condition::settings_full:
            failing_disk::arm(QStringLiteral("/qvsettings.txt"), SQLITE_FULL, true);
            break;
        case write_condition::io_error:
            failing_disk::arm_every_file(SQLITE_IOERR_WRITE);
            break;
    }
}

}  // namespace qv::test
