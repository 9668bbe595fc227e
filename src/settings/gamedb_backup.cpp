#include "settings/gamedb_backup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <coroutine>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "data/appstate.h"
#include "data/held_text.h"
#include "helpers/player_name.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/sql.h"
#include "platform/stop_point.h"
#include "platform/values.h"
#include "platform/worker.h"
#include "settings/picked_file.h"

namespace qv {

// What the worker of one restore works on: the names are set before it starts and only read
// after; the worker's stop (set from the UI thread) is what the two threads share.
struct gamedb_backup::job {
    QString picked;
    // Why the picked file's copy could not be written in the data folder (an `unwritable` end).
    rt::failure_cause copy_refused = rt::failure_cause::other;
    QString copy_refused_why;
    QString docs;             // the data folder
    QString safety;           // the safety copy
    rt::worker* w = nullptr;  // the worker running the restore, while it runs
    // Throws rt::error when the restore was given up.
    void go_on() const { w->go_on(); }
    // Tells each new percent.
    void at(int p) { w->at(p); }
};

namespace {
constexpr int log_id = 16102;
const QString database_name = QStringLiteral("gamedb.db");
const QString prepared_name = QStringLiteral("gamedb.db.restoring");
const QString rollback_name = QStringLiteral("gamedb.db.rollback");
const QString picked_name = QStringLiteral("gamedb.db.picked");

// Restores under way (UI thread).
int restores_running = 0;

// Logs from any thread: a worker's lines are logged on the UI thread.
void log_line(const QString& text, QRgb colour = rt::log_default_colour)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        rt::log(log_id, text, colour);
    else
        QMetaObject::invokeMethod(
            app, [text, colour] { rt::log(log_id, text, colour); }, Qt::QueuedConnection);
}

QString same_file_key(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void remove_with_journals(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Renames over the target (replacing it in one step); throws rt::error.
void rename_over(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()), ec);
    if (ec)
        throw rt::files::io_error(
            QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromStdString(ec.message())), to,
            ec.category() == std::generic_category() || ec.category() == std::system_category() ? ec.value() : 0);
}

QString part_of(const QString& target) { return target + QStringLiteral(".part"); }

// VACUUM INTO a file beside the target, renamed into place.
void vacuum_into(rt::sql& db, const QString& target)
{
    const QString part = part_of(target);
    remove_with_journals(part);
    try {
        db.exec(QStringLiteral("VACUUM INTO ?"), {part});
        rename_over(part, target);
    } catch (const rt::error&) {
        remove_with_journals(part);
        throw;
    }
}

// The application's tables a restore takes rows from: USERS only when the backup has it.
QList<dbclass::gamedb_table> restored_tables()
{
    QList<dbclass::gamedb_table> tables = dbclass::gamedb_tables();
    tables.append(dbuseraccount::users_table());
    return tables;
}

// The backup's real tables (not views or virtual tables) by upper-case name, with their
// ordinary columns (upper case) and whether they have rowids.
struct backup_table {
    QSet<QString> columns;
    bool rowid = true;
};

QHash<QString, backup_table> tables_of(rt::sql& db)
{
    QHash<QString, backup_table> tables;
    rt::resultset rs = db.exec_query(QStringLiteral(
        "SELECT UPPER(name), wr FROM pragma_table_list WHERE schema = 'main' AND type = 'table' AND name NOT LIKE "
        "'sqlite\\_%' ESCAPE '\\'"));
    while (rs.next())
        tables.insert(rt::to_text(rs.value(0)), backup_table{{}, rt::to_text(rs.value(1)) == QLatin1String("0")});
    rs.close();
    for (auto it = tables.begin(); it != tables.end(); ++it)
        it->columns = dbclass::columns_of(db, it.key());
    return tables;
}

// The columns of ours a backup's table lacks although every build has made them.
QStringList missing_columns(const dbclass::gamedb_table& ours, const backup_table& theirs)
{
    QStringList missing;
    for (const auto& column : ours.columns)
        if (!theirs.columns.contains(column.first.toUpper()) && !ours.added_later.contains(column.first))
            missing.append(column.first);
    return missing;
}

// The percent of a restore at the end of each part.
constexpr int copied_percent = 30, checked_percent = 40, built_percent = 85, safety_percent = 95;
// Rows taken in one statement, between which progress is told and a cancel seen.
constexpr int rows_at_once = 20000;

// Takes the rows of one table of the attached backup into ours, in row-id order a part at a
// time (row ids kept) when the backup's table has them; each text no longer than the application
// writes in its column. Returns the rows taken.
qint64 take_rows(rt::sql& out, const QString& table, const QStringList& column_list, bool rowid, gamedb_backup::job& j,
                 qint64 done, qint64 total)
{
    QStringList held;
    for (const QString& column : column_list)
        held.append(held_text::sql(column));
    const QString columns = column_list.join(QStringLiteral(", ")), values = held.join(QStringLiteral(", "));
    if (!rowid) {
        out.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM backup.%1").arg(table, columns, values));
        return out.changes();
    }
    const QString insert = QStringLiteral(
                               "INSERT INTO main.%1 (rowid, %2) SELECT rowid, %3 FROM backup.%1 WHERE rowid >= ? "
                               "ORDER BY rowid LIMIT %4")
                               .arg(table, columns, values)
                               .arg(rows_at_once);
    qint64 from = std::numeric_limits<qint64>::min(), taken = 0;
    for (;;) {
        j.go_on();
        out.exec(insert, {from});
        const int n = out.changes();
        if (n == 0)
            break;
        taken += n;
        j.at(checked_percent + int((built_percent - checked_percent) * qMin<qint64>(done + taken, total) / total));
        const qint64 last =
            out.exec_query_single_result(QStringLiteral("SELECT max(rowid) FROM main.%1").arg(table)).toLongLong();
        if (last == std::numeric_limits<qint64>::max())
            break;
        from = last + 1;
    }
    return taken;
}

// Cuts the player names a person could not have typed, the same in every table that holds
// them, so that GAMERS and SCORES still match; one log line tells how many were changed. The rows
// were taken as valid UTF-8 (take_rows), so a name read here is the text stored.
void cut_long_names(rt::sql& out)
{
    // Bytes of UTF-8 are at least the UTF-16 units a cut counts: no name that needs one is left out.
    const QString longer = QStringLiteral("typeof(NAME) = 'text' AND length(CAST(NAME AS BLOB)) > %1")
                               .arg(std::min(player_name_max_chars, player_name_max_char_units));
    QStringList names;
    {
        rt::resultset rs = out.exec_query(QStringLiteral("SELECT NAME FROM main.GAMERS WHERE %1 UNION SELECT NAME "
                                                         "FROM main.SCORES WHERE %1 UNION SELECT NAME FROM "
                                                         "main.USERS WHERE %1")
                                              .arg(longer));
        while (rs.next())
            names.append(rt::to_text(rs.value(0)));
    }
    out.exec(QStringLiteral("CREATE TEMP TABLE cut_names (OLD TEXT PRIMARY KEY, NEW TEXT)"));
    int cut = 0;
    for (const QString& name : names) {
        if (!player_name_too_long(name))
            continue;
        out.exec(QStringLiteral("INSERT INTO temp.cut_names VALUES (?, ?)"), {name, cut_player_name(name)});
        ++cut;
    }
    qint64 rows = 0;
    for (const char* table : {"GAMERS", "SCORES", "USERS"}) {
        out.exec(QStringLiteral("UPDATE main.%1 SET NAME = (SELECT NEW FROM temp.cut_names WHERE OLD = NAME) WHERE "
                                "%2 AND NAME IN (SELECT OLD FROM temp.cut_names)")
                     .arg(QLatin1String(table), longer));
        rows += out.changes();
    }
    out.exec(QStringLiteral("DROP TABLE temp.cut_names"));
    if (cut > 0 && rows > 0)
        log_line(QStringLiteral("restore: player names cut to %1 characters: %2").arg(player_name_max_chars).arg(cut));
}

// The upload refusals of the scores that came back unsent (by their kept row ids): such a score
// is not sent again more often than its refusals allow.
void take_refusals(rt::sql& out, const QHash<QString, backup_table>& theirs)
{
    const auto found = theirs.constFind(QStringLiteral("UPLOADREFUSALS"));
    const auto scores = theirs.constFind(QStringLiteral("SCORES"));
    if (found == theirs.constEnd() || !found->columns.contains(QStringLiteral("SCOREID")) ||
        !found->columns.contains(QStringLiteral("REFUSALS")) || !scores->rowid)
        return;
    scoresync::create_refusals_table(out);
    const QString message =
        found->columns.contains(QStringLiteral("MESSAGE"))
            ? QStringLiteral("CASE WHEN typeof(r.MESSAGE) = 'text' THEN valid_text(r.MESSAGE, 500) END")
            : QStringLiteral("NULL");
    out.exec(QStringLiteral("INSERT OR IGNORE INTO main.UPLOADREFUSALS (SCOREID, REFUSALS, MESSAGE) SELECT r.SCOREID, "
                            "min(r.REFUSALS, ?), %1 FROM backup.UPLOADREFUSALS r JOIN main.SCORES s ON s.rowid = "
                            "r.SCOREID WHERE s.SYNCED = 'NO' AND typeof(r.SCOREID) = 'integer' AND typeof(r.REFUSALS) "
                            "= 'integer' AND r.REFUSALS > 0")
                 .arg(message),
             {scoresync::refusal_limit});
}

// What this device did with the server stays done over older rows: a score the live data has sent
// is not sent again (the server takes a repeat as another score), a deletion of the account left in
// doubt (or settled) is the live data's, and a year of birth due at the server stays due. Marks of
// the rows themselves (the earlier edition's import) come with the backup's rows. The live data
// must be readable here (attached as "live"), as it is for the safety copy that follows. Throws
// rt::error.
void keep_what_the_server_has(rt::sql& out)
{
    const auto live_has = [&out](const QString& table) {
        return rt::read_int_or(out.exec_query_single_result(
                                   QStringLiteral("SELECT count(*) FROM live.sqlite_master WHERE type='table' AND "
                                                  "name=? COLLATE NOCASE"),
                                   {table}),
                               0) > 0;
    };
    if (live_has(QStringLiteral("SCORES"))) {
        out.exec(
            QStringLiteral("CREATE TEMP TABLE sent AS SELECT UNIQUEID, GAME, LEVEL, GAMEDATE, SCORE1, REMOTEKEY "
                           "FROM live.SCORES WHERE SYNCED='YES'"));
        out.exec(QStringLiteral("CREATE INDEX temp.sent_when ON sent (GAMEDATE)"));
        out.exec(QStringLiteral(
            "UPDATE main.SCORES SET SYNCED='YES' WHERE SYNCED='NO' AND EXISTS (SELECT 1 FROM temp.sent s WHERE "
            "s.GAMEDATE IS main.SCORES.GAMEDATE AND s.UNIQUEID IS main.SCORES.UNIQUEID AND s.GAME IS "
            "main.SCORES.GAME AND s.LEVEL IS main.SCORES.LEVEL AND s.SCORE1 IS main.SCORES.SCORE1 AND s.REMOTEKEY IS "
            "main.SCORES.REMOTEKEY)"));
        out.exec(QStringLiteral("DROP TABLE temp.sent"));
    }
    const QString marks = QLatin1String(dbclass::marks_table);
    const QString deletion = QString::fromLatin1(dbuseraccount::deletion_mark_key);
    out.exec(QStringLiteral("DELETE FROM main.%1 WHERE MARK=?").arg(marks), {deletion});
    if (live_has(marks)) {
        out.exec(
            QStringLiteral("INSERT INTO main.%1 (MARK, VALUE) SELECT MARK, VALUE FROM live.%1 WHERE MARK=?").arg(marks),
            {deletion});
        const QString due = QStringLiteral(
                                "SELECT MARK FROM live.%1 WHERE MARK LIKE '%YOBUpdateNeeded' AND "
                                "CAST(VALUE AS INTEGER)=1")
                                .arg(marks);
        out.exec(QStringLiteral("DELETE FROM main.%1 WHERE MARK IN (%2)").arg(marks, due));
        out.exec(QStringLiteral("INSERT INTO main.%1 (MARK, VALUE) SELECT MARK, 1 FROM (%2)").arg(marks, due));
    }
}

// Makes `prepared` with this build's own schema and takes into it, in one transaction, the rows of
// the application's tables in the backup, column by column as far as the backup has them. Nothing
// of the backup's own schema comes along. Throws rt::error.
void build_from(const QString& backup, const QString& prepared, gamedb_backup::job& j)
{
    const QFileInfo source(backup), target(prepared);
    rt::sql probe;
    probe.open_untrusted(source.absolutePath(), source.fileName());
    const QHash<QString, backup_table> theirs = tables_of(probe);
    qint64 total = 0;
    for (const dbclass::gamedb_table& t : restored_tables())
        if (theirs.contains(t.name.toUpper()))
            total +=
                probe.exec_query_single_result(QStringLiteral("SELECT count(*) FROM main.%1").arg(t.name)).toLongLong();
    probe.close();

    remove_with_journals(prepared);
    rt::sql out;
    out.initialize(target.absolutePath(), target.fileName(), true);
    out.distrust_schema();
    dbclass::upgrade_gamedb_schema(out);
    out.exec(dbclass::create_statement(dbuseraccount::users_table()));
    // Goes when the settings name a player of this data (a full disk may refuse them after the rename).
    out.exec(QStringLiteral("CREATE TABLE %1 (CHOSEN INTEGER)").arg(QLatin1String(dbclass::choose_player_table)));
    out.exec(QStringLiteral("ATTACH DATABASE ? AS backup"), {source.absoluteFilePath()});
    // The live data, read while the interface may write it: its writes are waited for a while.
    out.set_busy_timeout(5000);
    out.exec(QStringLiteral("ATTACH DATABASE ? AS live"), {rt::files::combine(j.docs, database_name)});
    out.begin_transaction();
    qint64 done = 0;
    for (const dbclass::gamedb_table& t : restored_tables()) {
        const auto found = theirs.constFind(t.name.toUpper());
        if (found == theirs.constEnd())
            continue;
        QStringList columns;
        for (const auto& column : t.columns)
            if (found->columns.contains(column.first.toUpper()))
                columns.append(column.first);
        if (columns.isEmpty())
            continue;
        done += take_rows(out, t.name, columns, found->rowid, j, done, qMax<qint64>(total, 1));
    }
    cut_long_names(out);
    keep_what_the_server_has(out);
    take_refusals(out, theirs);
    j.go_on();
    out.commit();
    out.exec(QStringLiteral("DETACH DATABASE live"));
    out.exec(QStringLiteral("DETACH DATABASE backup"));
    out.close();
}

// Copies a file, telling a file that cannot be read from a copy that cannot be written (its cause
// kept in the job), and that from a copy that found no room (a full disk, or a file-size limit of
// the process); the progress follows the bytes copied after `offset` of `total`.
gamedb_backup::outcome copy_in(const QString& from, const QString& to, gamedb_backup::job& j, qint64 offset,
                               qint64 total)
{
    QFile in;
    if (!rt::files::open_regular(in, from))
        return gamedb_backup::outcome::unreadable;
    struct unreadable {};
    qint64 copied = offset;
    try {
        rt::files::write_pieces(QString(), to, [&] {
            j.go_on();
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw unreadable{};
            copied += chunk.size();
            j.at(int(copied_percent * qMin(copied, total) / qMax<qint64>(total, 1)));
            return chunk;
        });
    } catch (const unreadable&) {
        return gamedb_backup::outcome::unreadable;
    } catch (const rt::files::write_error& e) {
        // Only the folder's sync failed: the copy is there to be read.
        if (e.new_bytes_stand())
            return gamedb_backup::outcome::usable;
        const rt::failure_cause cause = rt::cause_of(e);
        if (cause == rt::failure_cause::full)
            return gamedb_backup::outcome::no_room;
        j.copy_refused = cause;
        j.copy_refused_why = e.message();
        return gamedb_backup::outcome::unwritable;
    }
    return gamedb_backup::outcome::usable;
}

// What a failure while reading the picked file's copy tells: damage the file itself holds (SQLite
// found it malformed), or a failure of this computer's (a lock, a full disk, an I/O error) that
// says nothing about the file.
gamedb_backup::outcome failure_of(const std::exception& e)
{
    return rt::cause_of(e) == rt::failure_cause::damaged ? gamedb_backup::outcome::not_database
                                                         : gamedb_backup::outcome::failed;
}
}  // namespace

QString gamedb_backup::database_path() { return rt::files::combine(rt::folders::documents(), database_name); }

QString gamedb_backup::safety_copy_path()
{
    return rt::files::combine(rt::folders::temporary(), QStringLiteral("gamedb-backup.db"));
}

void gamedb_backup::remove_leftovers()
{
    const QString docs = rt::folders::documents();
    for (const QString& left : {rt::files::combine(docs, picked_name), rt::files::combine(docs, prepared_name),
                                rt::files::combine(docs, rollback_name), part_of(safety_copy_path())}) {
        if (!QFileInfo::exists(left))
            continue;
        rt::log(log_id, QStringLiteral("removing what an unfinished restore left: ") + left);
        remove_with_journals(left);
    }
}

void gamedb_backup::step(const QString& name)
{
    const QByteArray point =
        QStringLiteral("restore-%1").arg(name).replace(QLatin1Char(' '), QLatin1Char('-')).toLatin1();
    rt::stop_point(point.constData());
    if (seam_.step)
        seam_.step(name);
}

qint64 gamedb_backup::free_bytes(const QString& folder)
{
    return seam_.free_space ? seam_.free_space(folder) : QStorageInfo(folder).bytesAvailable();
}

bool gamedb_backup::data_in_memory() { return rt::sql::kept_in_memory(rt::folders::documents(), database_name); }

void gamedb_backup::write_copy(const QString& target)
{
    if (target.isEmpty() || same_file_key(target) == same_file_key(database_path()))
        throw refused(refused::side::own_file, QStringLiteral("a backup cannot replace the database itself"));
    // A copy of this run's memory is not the person's data; the file is another program's now.
    if (data_in_memory())
        throw refused(refused::side::in_memory, QStringLiteral("this run keeps its data in memory"));
    rt::sql& db = appstate::get().db.sql1;
    if (!db.is_initialized())
        throw refused(refused::side::data, QStringLiteral("the database is not open"));
    try {
        vacuum_into(db, target);
    } catch (const std::exception& e) {
        throw refusal_of(db, e);
    }
    rt::log(log_id, QStringLiteral("database backed up to ") + target);
}

gamedb_backup::refused gamedb_backup::refusal_of(rt::sql& db, const std::exception& e)
{
    const QString what = QString::fromUtf8(e.what());
    const auto reason = [](const std::exception& x) {
        const auto* sql = dynamic_cast<const rt::sql_error*>(&x);
        return sql ? sql->reason() : QString::fromUtf8(x.what());
    };
    // The data read whole now: the copy failed at the target.
    try {
        QString problem;
        if (!db.quick_check(&problem))
            return refused(refused::side::data, what, rt::failure_cause::damaged, problem);
    } catch (const std::exception& unread) {
        return refused(refused::side::data, what, rt::cause_of(unread), reason(unread));
    }
    return refused(refused::side::target, what, rt::cause_of(e), reason(e));
}

gamedb_backup::outcome gamedb_backup::check(const QString& path, QString* why)
{
    auto refuse = [&](outcome o, const QString& reason) {
        if (why)
            *why = reason;
        return o;
    };
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return refuse(outcome::unreadable, QStringLiteral("not a readable file"));
    if (info.size() == 0)
        return refuse(outcome::empty, QStringLiteral("no bytes"));
    rt::sql probe;
    try {
        probe.open_untrusted(info.absolutePath(), info.fileName());
        const QString integrity = rt::to_text(probe.exec_query_single_result(QStringLiteral("PRAGMA integrity_check")));
        if (integrity != QLatin1String("ok"))
            return refuse(outcome::not_database, QStringLiteral("integrity check: ") + integrity);
        const QHash<QString, backup_table> tables = tables_of(probe);
        if (tables.isEmpty())
            return refuse(outcome::empty, QStringLiteral("no tables"));
        const auto gamers = tables.constFind(QStringLiteral("GAMERS"));
        const auto scores = tables.constFind(QStringLiteral("SCORES"));
        if (gamers == tables.constEnd() && scores == tables.constEnd())
            return refuse(outcome::foreign, QStringLiteral("no GAMERS and SCORES tables"));
        const int version = probe.exec_query_single_result(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > dbclass::gamedb_version)
            return refuse(outcome::newer, QStringLiteral("schema version %1").arg(version));
        if (gamers == tables.constEnd() || scores == tables.constEnd())
            return refuse(outcome::incomplete, QStringLiteral("GAMERS or SCORES missing"));
        for (const dbclass::gamedb_table& t : dbclass::gamedb_tables()) {
            const QStringList missing = missing_columns(t, tables.value(t.name));
            if (!missing.isEmpty())
                return refuse(outcome::incomplete,
                              QStringLiteral("%1 lacks %2").arg(t.name, missing.join(QStringLiteral(", "))));
        }
    } catch (const rt::sql_error& e) {
        // The file's own schema refused (a table of a module this build lacks) or it is damaged;
        // a lock, a full disk or an I/O error is no verdict on the file.
        const rt::failure_cause cause = rt::cause_of(e);
        const bool files_fault = cause == rt::failure_cause::damaged || cause == rt::failure_cause::refused;
        return refuse(files_fault ? outcome::not_database : outcome::failed, e.message());
    } catch (const rt::error& e) {
        return refuse(outcome::failed, e.message());
    }
    return outcome::usable;
}

void gamedb_backup::close_connections()
{
    appstate::get().db.sql1.close();
    dbuseraccount::instance().close_database();
}

gamedb_backup::outcome gamedb_backup::open_connections(bool tell)
{
    outcome opened = outcome::restored;
    dbclass& db = appstate::get().db;
    db.local_db_init();
    if (db.setup_problems.size() == 1 && db.sql1.is_initialized()) {
        const dbclass::setup_problem p = db.setup_problems.first();
        const bool refuses_writes = p.kind == dbclass::setup_problem::in_use ||
                                    p.kind == dbclass::setup_problem::unwritable ||
                                    p.kind == dbclass::setup_problem::full;
        if (refuses_writes && data_in_memory()) {
            // The file in place is whole but takes no write: this run keeps what it holds in
            // memory, and the person hears why nothing is saved from now on.
            const QString docs = rt::folders::documents();
            rt::sql file;
            rt::sql::keep_in_memory(docs, database_name, false);
            try {
                file.initialize(docs, database_name, false);
            } catch (...) {
                rt::sql::keep_in_memory(docs, database_name, true);
                throw;
            }
            rt::sql::keep_in_memory(docs, database_name, true);
            file.copy_to(db.sql1);
            file.close();
            db.setup_problems.clear();
            opened =
                p.kind == dbclass::setup_problem::full ? outcome::restored_disk_full : outcome::restored_unwritable;
            refusal_ = p.cause;
            if (tell && appstate::get().links.tell_kept_in_memory)
                appstate::get().links.tell_kept_in_memory(p);
        }
    }
    if (!db.setup_problems.isEmpty() || !db.sql1.is_initialized())
        throw rt::error(QStringLiteral("the database did not open as it stands"));
    dbuseraccount::instance().reopen_database();
    return opened;
}

void gamedb_backup::take_a_stored_player()
{
    // The settings name a player of the data that is gone: whatever happens next (the player
    // chooser closed, a quit), they name one the restored data knows.
    // A refusal of the disk moves the run's data into memory and is told there; what is left
    // (the tables or the settings store refused it) is told here, and the restore goes on.
    try {
        appstate::get().db.take_a_stored_player();
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("restore: the current player not stored: ") + QString::fromUtf8(e.what()),
                0xFFFF0000);
        appstate::get().db.tell_not_kept(e);
    }
}

void gamedb_backup::put_in_place(const QString& prepared)
{
    const QString live = database_path();
    // A journal of the earlier file that stayed would be read into the new one: nothing is
    // replaced unless each is gone (rt::files::io_error).
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        rt::files::remove_checked(QString(), live + QLatin1String(suffix));
    rename_over(prepared, live);
}

gamedb_backup::outcome gamedb_backup::prepare(job& j)
{
    const QString copy = rt::files::combine(j.docs, picked_name);
    const QString prepared = rt::files::combine(j.docs, prepared_name);
    remove_with_journals(copy);
    remove_with_journals(prepared);
    QString why;
    outcome o = picked_file::look(j.picked, j.docs, rt::files::combine(j.docs, database_name),
                                  QFileInfo(j.safety).absolutePath(), &why);
    if (o != outcome::usable)
        log_line(QStringLiteral("restore refused: ") + why);
    if (o == outcome::usable)
        o = copy_picked(j, copy);
    if (o == outcome::usable)
        o = build(j, copy, prepared);
    remove_with_journals(copy);
    if (o == outcome::usable)
        o = take_safety_copy(j);
    if (o != outcome::usable)
        remove_with_journals(prepared);
    return o;
}

gamedb_backup::outcome gamedb_backup::copy_picked(job& j, const QString& copy)
{
    // A private copy is what gets read: the picked file may change or go. Its "-wal" and
    // "-journal" go beside the copy as the copy's own, where SQLite reads them.
    const qint64 total = picked_file::size_with_journals(j.picked);
    qint64 done = 0;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        const QString from = j.picked + suffix;
        if (!suffix.isEmpty() && picked_file::sidecar_damaged(from)) {
            log_line(QStringLiteral("restore refused: its %1 is not a readable file").arg(suffix));
            return outcome::not_database;
        }
        if (!suffix.isEmpty() && !QFileInfo::exists(from))
            continue;
        outcome copied = outcome::failed;
        try {
            copied = copy_in(from, copy + suffix, j, done, total);
        } catch (const rt::error& e) {
            log_line(QStringLiteral("restore: ") + e.message());
            return outcome::failed;
        }
        if (copied != outcome::usable) {
            log_line(copied == outcome::unreadable ? QStringLiteral("restore: cannot read ") + from
                                                   : QStringLiteral("restore: cannot write ") + copy + suffix);
            return copied;
        }
        done += QFileInfo(from).size();
    }
    j.at(copied_percent);
    return outcome::usable;
}

gamedb_backup::outcome gamedb_backup::build(job& j, const QString& copy, const QString& prepared)
{
    outcome verdict = outcome::failed;
    QString why;
    try {
        step(QStringLiteral("copied"));
        verdict = picked_file::roll_back_journal(copy, j.docs, &why);
        if (verdict == outcome::usable)
            verdict = check(copy, &why);
        j.at(checked_percent);
        step(QStringLiteral("checked"));
        if (verdict == outcome::usable) {
            build_from(copy, prepared, j);
            step(QStringLiteral("built"));
        }
    } catch (const std::exception& e) {
        verdict = failure_of(e);
        why = QString::fromUtf8(e.what());
    }
    if (verdict != outcome::usable) {
        log_line(QStringLiteral("restore refused: ") + why);
        return verdict;
    }
    j.at(built_percent);
    return outcome::usable;
}

gamedb_backup::outcome gamedb_backup::take_safety_copy(job& j)
{
    try {
        j.go_on();
        remove_with_journals(j.safety);
        // A connection of this thread's own; waits a while for a write of the UI thread (a stop
        // ends the wait).
        rt::sql live;
        live.initialize(j.docs, database_name, false);
        live.set_busy_timeout(5000);
        vacuum_into(live, j.safety);
        live.close();
        step(QStringLiteral("safety copy"));
        j.go_on();
    } catch (const std::exception& e) {
        log_line(QStringLiteral("restore: no safety copy: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
        return outcome::failed;
    }
    j.at(safety_percent);
    return outcome::usable;
}

gamedb_backup::outcome gamedb_backup::replace(const QString& picked)
{
    const QString docs = rt::folders::documents();
    const QString prepared = rt::files::combine(docs, prepared_name);
    const QString safety = safety_copy_path();
    bool replaced = false;
    try {
        close_connections();
        step(QStringLiteral("closed"));
        put_in_place(prepared);
        replaced = true;
        step(QStringLiteral("replaced"));
        // The data is the backup's from here on: a file that then takes no write is told as such by the caller.
        const outcome opened = open_connections(false);
        step(QStringLiteral("reopened"));
        rt::log(log_id, QStringLiteral("database restored from ") + picked);
        if (opened != outcome::restored)
            rt::log(log_id, QStringLiteral("the restored database takes no write: this run keeps it in memory"),
                    0xFFFF0000);
        take_a_stored_player();
        return opened;
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("restore failed, putting the database back: ") + QString::fromUtf8(e.what()),
                0xFFFF0000);
    }
    remove_with_journals(prepared);
    if (!replaced) {
        // The file is as it was: opened again, it needs no copy put back.
        try {
            open_connections(true);
            return outcome::failed;
        } catch (const std::exception& e) {
            rt::log(log_id, QStringLiteral("the database could not be opened again: ") + QString::fromUtf8(e.what()),
                    0xFFFF0000);
        }
    }
    try {
        close_connections();
        const QString back = rt::files::combine(docs, rollback_name);
        remove_with_journals(back);
        try {
            rt::files::copy_checked(QString(), safety, QString(), back);
        } catch (const rt::files::write_error& e) {
            if (!e.new_bytes_stand())
                throw;  // else the copy is there to be put in place
        }
        put_in_place(back);
        open_connections(true);
        return outcome::failed;
    } catch (const std::exception& e) {
        rt::log(log_id,
                QStringLiteral("the database could not be put back (the safety copy is %1): %2")
                    .arg(safety, QString::fromUtf8(e.what())),
                0xFFFF0000);
        return outcome::lost;
    }
}

// The work of one restore's worker, on its thread: it prepares, and a restore given up after the
// build removes what it made.
struct restore_work {
    static int run(gamedb_backup::job& j)
    {
        gamedb_backup::outcome o = gamedb_backup::outcome::failed;
        try {
            o = gamedb_backup::prepare(j);
        } catch (const std::exception& e) {
            log_line(QStringLiteral("restore failed: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
        }
        if (o == gamedb_backup::outcome::usable && j.w->stopped()) {
            remove_with_journals(rt::files::combine(j.docs, prepared_name));
            o = gamedb_backup::outcome::failed;
        }
        // A test stops here and asks for a quit: the end, decided before the quit, is reported
        // after it has begun, when the stopped event loop no longer delivers it.
        if (rt::stop_point("restore-ended"))
            for (int i = 0; i < 6000 && !j.w->stopped(); ++i)
                QThread::msleep(10);
        return int(o);
    }
};

namespace {
// The workers whose threads may still run, the last started last.
std::vector<std::shared_ptr<rt::worker_run>> runs;

// Starts the worker of one restore. Its end is taken on the UI thread, so the restore that
// started it and its end never both leave the prepared database to the other.
std::shared_ptr<rt::worker_run> start_worker(std::shared_ptr<gamedb_backup::job> j,
                                             std::function<void(int percent)> progress)
{
    const QString prepared = rt::files::combine(j->docs, prepared_name);
    auto run = rt::worker_run::start(
        [j](rt::worker& w) {
            j->w = &w;
            const int o = restore_work::run(*j);
            j->w = nullptr;  // the worker goes with its thread
            return o;
        },
        std::move(progress), [prepared] { remove_with_journals(prepared); });
    std::erase_if(runs, [](const auto& r) { return r->finished(); });
    runs.push_back(run);
    return run;
}
}  // namespace

bool gamedb_backup::busy()
{
    return restores_running > 0 || std::any_of(runs.begin(), runs.end(), [](const auto& r) { return !r->finished(); });
}

QCoro::Task<gamedb_backup::outcome> gamedb_backup::restore_in_background(QString picked, rt::owner_ref owner,
                                                                         std::function<void(int percent)> progress)
{
    const QString docs = rt::folders::documents();
    if (data_in_memory()) {
        // The run's connection holds no file: a safety copy through it would hold this run's memory.
        rt::log(log_id, QStringLiteral("restore refused: this run keeps its data in memory"));
        co_return outcome::in_memory;
    }
    // However this coroutine ends (the owner gone, the application quitting), a worker not yet
    // ended is told to stop, and an ended one's database goes.
    struct guard {
        std::shared_ptr<rt::worker_run> run;
        QString prepared;
        ~guard()
        {
            --restores_running;
            if (!run)
                return;
            if (!run->ended())
                run->give_up();
            else if (run->result() == int(outcome::usable))
                remove_with_journals(prepared);
        }
    } stop_worker{nullptr, rt::files::combine(docs, prepared_name)};
    ++restores_running;
    // The files of an earlier restore given up are the same: its worker ends first.
    while (!runs.empty() && !runs.back()->ended())
        co_await rt::worker_run::end_of(runs.back(), owner);
    auto j = std::make_shared<job>();
    j->picked = picked;
    j->docs = docs;
    j->safety = safety_copy_path();
    stop_worker.run = start_worker(j, progress);
    co_await rt::worker_run::end_of(stop_worker.run, owner);
    const int ended = stop_worker.run->result();
    const outcome prepared = ended == rt::worker_run::thrown ? outcome::failed : outcome(ended);
    copy_refusal_ = {j->copy_refused, j->copy_refused_why};
    stop_worker.run = nullptr;  // its database is this restore's now
    if (prepared != outcome::usable)
        co_return prepared;
    const outcome result = replace(picked);
    if (progress)
        progress(100);
    co_return result;
}

}  // namespace qv
