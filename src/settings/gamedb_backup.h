#pragma once
// Backup and restore of the player-and-score database "gamedb.db".
//
// A backup is a consistent copy of the open database (VACUUM INTO), written beside its target
// and renamed into place, so a half-written file never carries the target's name. A restore
// first reads the chosen file's header (an SQLite database, a size the data folder has room
// for, with the safety copy when it goes to the same disk), then copies it, with the "-wal" and
// the "-journal" beside it when there are (the committed rows of a WAL are the backup's too; a
// hot journal is rolled back on the copy, so a transaction never committed does not count),
// into the documents folder and reads that copy distrusted (no SQL function with side effects
// from its schema): an SQLite database that passes the integrity check, holds GAMERS and SCORES
// as real tables with every column a build has always made, and is no newer than this build's
// schema. Only rows come along: a new database is made by this build's own set-up and takes, in
// one transaction, the rows of GAMERS, SCORES and USERS (a column the backup lacks gets what the
// upgrade gives it; a player name longer than a person types is cut) and the upload refusals of
// the unsent scores; nothing of the backup's own schema (triggers, views, indexes, constraints,
// other tables) goes live. Then a safety copy of the live database goes to the temporary folder
// ("gamedb-backup.db"), every connection to the database closes (the account object's too), the
// new database takes its place by a rename and opens. When a step after the safety copy fails,
// the safety copy goes back and is opened again. A run that keeps its data in memory (start-up
// could not use the file) restores nothing: its connection does not hold the file on disk.
//
// A worker on its own thread (rt::worker_run) does the copying, checking, building and the
// safety copy and tells its progress and its end by signals; only the close, rename and open run
// on the UI thread.
#include <QString>
#include <functional>
#include "platform/task.h"

#include "platform/errors.h"
#include "platform/failure_cause.h"
#include "platform/lifetime.h"

namespace qv {

struct restore_work;
namespace rt {
class sql;
}  // namespace rt

class gamedb_backup {
public:
    // What a restore came to. Only the restored ones changed the data.
    enum class outcome {
        restored,
        usable,        // (check) the file can be restored
        unreadable,    // the file could not be read (gone, no permission)
        unwritable,    // the data folder could not take the copy
        no_room,       // the file is larger than the free space of the data folder
        empty,         // a file of no bytes, or a database without any table
        not_database,  // not an SQLite database (a text file, a truncated or damaged one)
        foreign,       // a database without this application's tables
        incomplete,    // one of the tables GAMERS and SCORES is missing
        newer,         // made by a newer build (user_version above dbclass::gamedb_version)
        in_memory,     // this run keeps its data in memory: nothing is restored over the file
        failed,        // a step failed before the database was touched, or it was put back
        lost,          // the database could not be put back either (the safety copy stays)
        // Restored, and then the disk was full: the file in place is the backup's, and this run keeps
        // it in memory (nothing more is saved).
        restored_disk_full,
        // The same where the file in place takes no write for another reason.
        restored_unwritable,
    };

    // Why write_copy made no backup: this run keeps its data in memory (see data_in_memory), the
    // target is the database itself, Quorvel's own data could not be read whole (its cause), or
    // the copy could not be written at the target (the copy's cause).
    class refused : public rt::error {
    public:
        enum class side { in_memory, own_file, data, target };
        refused(side where, const QString& what, rt::failure_cause cause = rt::failure_cause::other,
                const QString& reason = {})
            : rt::error(what), where_(where), cause_(cause), reason_(reason)
        {
        }
        side where() const { return where_; }
        rt::failure_cause cause() const { return cause_; }
        QString reason() const { return reason_; }

    private:
        side where_;
        rt::failure_cause cause_;
        QString reason_;
    };
    // Writes a consistent copy of the open database to target; throws refused. A run that keeps
    // its data in memory writes nothing.
    static void write_copy(const QString& target);
    // This run keeps its data in memory (start-up could not use the file): its connection holds
    // neither the file nor what the file holds, so neither a backup nor a restore goes through it.
    static bool data_in_memory();
    // Whether the file is a database this application can restore.
    static outcome check(const QString& path, QString* why = nullptr);
    // Restores the picked file, all but the replacing on a worker thread; progress (0..100) is
    // told on the UI thread. When the owner goes first (or the application quits) the worker
    // stops and removes what it made, and the data stays as it was.
    static QCoro::Task<outcome> restore_in_background(QString picked, rt::owner_ref owner,
                                                      std::function<void(int percent)> progress);
    // A restore in the background is under way (or its worker still cleaning up).
    static bool busy();

    // Why the file in place took no write after the last restore that kept its data in memory.
    static rt::failure_cause refusal() { return refusal_; }
    // Why the last restore that ended `unwritable` could not write the picked file's copy in the data
    // folder: its cause (rt::cause_of) and the failure's words.
    struct copy_refused {
        rt::failure_cause cause;
        QString why;
    };
    static copy_refused copy_refusal() { return copy_refusal_; }
    static QString database_path();
    static QString safety_copy_path();
    // Removes what a restore that never finished (the process killed) left in the data folder:
    // the picked file's copy, the database being built, the copy being put back and a
    // half-written safety copy, with
    // their journals. The database and a whole safety copy stay. Start-up calls it.
    static void remove_leftovers();

    // What a test puts in place of parts of a restore; only gamedb_backup_test_seam (a class the
    // tests define) sets it. Each step is also the stop point "restore-<step>" (blanks as "-").
    struct seam {
        // Called with the step's name ("copied", "checked", "built", "safety copy", "closed",
        // "replaced", "reopened"); an exception thrown there counts as that step's failure.
        std::function<void(const QString& step)> step;
        // The free bytes of a folder in place of the file system's.
        std::function<qint64(const QString& folder)> free_space;
    };
    // The free bytes of a folder: the file system's, unless a test's seam gives them.
    static qint64 free_bytes(const QString& folder);

    struct job;

private:
    friend struct restore_work;
    friend class gamedb_backup_test_seam;
    static inline seam seam_;
    static inline rt::failure_cause refusal_ = rt::failure_cause::other;
    static inline copy_refused copy_refusal_{rt::failure_cause::other, QString()};
    static void step(const QString& name);
    // Everything before the data is replaced: the look at the file, the copy, the check, the
    // build and the safety copy. The worker's thread.
    static outcome prepare(job& j);
    // Its steps; each logs why it refuses. The picked file and its journals copied beside the
    // data; that copy checked and the new database built from it; the live one's safety copy.
    static outcome copy_picked(job& j, const QString& copy);
    static outcome build(job& j, const QString& copy, const QString& prepared);
    static outcome take_safety_copy(job& j);
    // Replaces the data with the prepared database (UI thread).
    static outcome replace(const QString& picked);
    // Closes both connections to the database.
    static void close_connections();
    // Opens them again on what is in place: restored, or where that file takes no write, kept in
    // memory this run (restored_disk_full, restored_unwritable; told through the data's link only
    // when `tell`). Throws rt::error.
    static outcome open_connections(bool tell);
    // Moves a prepared file over the database. The old journal files go first; one that stays
    // throws rt::files::io_error and nothing is replaced.
    static void put_in_place(const QString& prepared);
    // A backup that failed, told by what failed: Quorvel's own data when it cannot be read whole
    // now, else the copy at the target.
    static refused refusal_of(rt::sql& db, const std::exception& e);
    static void take_a_stored_player();
};

}  // namespace qv
