#pragma once
// The ways the write walks refuse a write: the settings file or gamedb.db held by another program
// past the wait, gamedb.db or the settings file on a full disk, an I/O error on every file. Every
// walk takes its conditions from here.
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QString>
#include <array>
#include <memory>

#include "data/appstate.h"
#include "platform/files.h"
#include "support/failing_disk.h"

namespace qv::test {

enum class write_condition { settings_held, gamedb_full, settings_full, io_error, gamedb_held };

// How the files Quorvel writes beside its stores (the reminders' unit files) take a write under a
// condition: whole, as no bytes while the write says it went well (a full disk), or not at all.
enum class unit_disk { whole, full, failing };

struct write_condition_info {
    write_condition condition;
    const char* name;
    bool settings_refused;  // the settings file takes no write
    bool data_refused;      // gamedb.db takes no write
    // gamedb.db answers no read either until its holder lets go: the run stays on the file (its data
    // is not moved into memory), and what it refused is told on its own.
    bool data_held;
    unit_disk units;
};

inline constexpr std::array<write_condition_info, 5> write_conditions{{
    {write_condition::settings_held, "settings_held_by_another_program", true, false, false, unit_disk::whole},
    // Before the conditions that move the run's data into memory, where a walk runs them in turn.
    {write_condition::gamedb_held, "player_data_held_by_another_program", false, true, true, unit_disk::whole},
    {write_condition::gamedb_full, "player_data_on_a_full_disk", false, true, false, unit_disk::full},
    {write_condition::settings_full, "settings_on_a_full_disk", true, false, false, unit_disk::full},
    {write_condition::io_error, "an_io_error", true, true, false, unit_disk::failing},
}};

inline const write_condition_info& info_of(write_condition c)
{
    for (const write_condition_info& i : write_conditions)
        if (i.condition == c)
            return i;
    return write_conditions.front();
}

inline const char* name_of(write_condition c) { return info_of(c).name; }

// How long a held file is waited for under the conditions (the stores' own waits are seconds).
inline constexpr int held_wait_ms = 50;

// Another program holding the file: an exclusive lock taken and a row written, as sqlite3's shell
// does with BEGIN EXCLUSIVE and an insert; it keeps it until let_go.
inline std::unique_ptr<SQLite::Database> hold(const QString& file)
{
    auto holder = std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READWRITE);
    holder->exec("BEGIN EXCLUSIVE");
    holder->exec("CREATE TABLE IF NOT EXISTS other_program (x)");
    holder->exec("INSERT INTO other_program VALUES (1)");
    return holder;
}

// The holder lets go (what it wrote is taken back); nothing when nothing is held.
inline void let_go(std::unique_ptr<SQLite::Database>& holder)
{
    if (holder)
        holder->exec("ROLLBACK");
    holder.reset();
}

// Arms the condition over the data folder `home` (the failing disk installed); a held file is
// held by `holder` until let_go.
inline void refuse_writes(write_condition c, const QString& home, std::unique_ptr<SQLite::Database>& holder)
{
    switch (c) {
        case write_condition::settings_held:
            appstate::get().globalkvs.set_busy_timeout(held_wait_ms);
            holder = hold(rt::files::combine(home, QStringLiteral("qvsettings.txt")));
            break;
        case write_condition::gamedb_held:
            appstate::get().db.sql1.set_busy_timeout(held_wait_ms);
            holder = hold(rt::files::combine(home, QStringLiteral("gamedb.db")));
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
