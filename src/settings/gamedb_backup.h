#pragma once
// Backup and restore of the player-and-score database "gamedb.db".
//
// A backup is a consistent copy of the open database (VACUUM INTO), written beside its target
// and renamed into place, so a half-written file never carries the target's name. A restore
// copies the chosen file into the documents folder and reads that copy distrusted (read-only, no
// SQL function with side effects from its schema): an SQLite database that passes the integrity
// check, holds GAMERS and SCORES as real tables with every column a build has always made, and
// is no newer than this build's schema. Only rows come along: a new database is made by this
// build's own set-up and takes, in one transaction, the rows of GAMERS, SCORES and USERS (a
// column the backup lacks gets what the upgrade gives it); nothing of the backup's own schema
// (triggers, views, indexes, constraints, other tables) goes live. Then a safety copy of the
// live database goes to the temporary folder ("gamedb-backup.db"), every connection to the
// database closes (the account object's too), the new database takes its place by a rename and
// opens. When a step after the safety copy fails, the safety copy goes back and is opened again.
#include <QString>
#include <functional>

namespace qv {

class gamedb_backup {
public:
    // What a restore came to. Only `restored` changed the data.
    enum class outcome {
        restored,
        usable,        // (check) the file can be restored
        unreadable,    // the file could not be read (gone, no permission)
        unwritable,    // the data folder could not take the copy
        empty,         // a file of no bytes, or a database without any table
        not_database,  // not an SQLite database (a text file, a truncated or damaged one)
        foreign,       // a database without this application's tables
        incomplete,    // one of the tables GAMERS and SCORES is missing
        newer,         // made by a newer build (user_version above dbclass::gamedb_version)
        failed,        // a step failed before the database was touched, or it was put back
        lost,          // the database could not be put back either (the safety copy stays)
    };

    // Writes a consistent copy of the open database to target; throws rt::error.
    static void write_copy(const QString& target);
    // Whether the file is a database this application can restore.
    static outcome check(const QString& path, QString* why = nullptr);
    static outcome restore(const QString& picked);

    static QString database_path();
    static QString safety_copy_path();
    // Removes what a restore that never finished (the process killed) left in the data folder:
    // the picked file's copy, the database being built, the copy being put back and a
    // half-written safety copy, with
    // their journals. The database and a whole safety copy stay. Start-up calls it.
    static void remove_leftovers();

    // Tests make a step fail: called with the step's name ("copied", "checked", "built", "safety
    // copy", "closed", "replaced", "reopened"); an exception thrown there counts as that step's
    // failure. Each step is also the stop point "restore-<step>" (blanks as "-").
    static inline std::function<void(const QString& step)> step_hook;

private:
    static void step(const QString& name);
    // Closes both connections to the database and opens them again on what is in place.
    static void close_connections();
    static void open_connections();
    // Moves a prepared file over the database (the old journal files go first).
    static void put_in_place(const QString& prepared);
};

}  // namespace qv
