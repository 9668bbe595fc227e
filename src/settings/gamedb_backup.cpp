#include "settings/gamedb_backup.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <filesystem>
#include <system_error>

#include "accounts/dbuseraccount.h"
#include "data/appstate.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/sql.h"
#include "platform/stop_point.h"
#include "platform/values.h"

namespace qv {

namespace {
constexpr int log_id = 16102;
const QString database_name = QStringLiteral("gamedb.db");
const QString prepared_name = QStringLiteral("gamedb.db.restoring");
const QString rollback_name = QStringLiteral("gamedb.db.rollback");
const QString picked_name = QStringLiteral("gamedb.db.picked");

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
        throw rt::error(QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromStdString(ec.message())));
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
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        rt::resultset cols =
            db.exec_query(QStringLiteral("SELECT UPPER(name) FROM pragma_table_xinfo(?) WHERE hidden = 0"), {it.key()});
        while (cols.next())
            it->columns.insert(rt::to_text(cols.value(0)));
    }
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

// Makes `prepared` with this build's own schema and takes into it, in one transaction, the rows of
// the application's tables in the backup, column by column as far as the backup has them. Nothing
// of the backup's own schema comes along. Throws rt::error.
void build_from(const QString& backup, const QString& prepared)
{
    const QFileInfo source(backup), target(prepared);
    rt::sql probe;
    probe.open_untrusted(source.absolutePath(), source.fileName());
    const QHash<QString, backup_table> theirs = tables_of(probe);
    probe.close();

    remove_with_journals(prepared);
    rt::sql out;
    out.initialize(target.absolutePath(), target.fileName(), true);
    out.distrust_schema();
    dbclass::upgrade_gamedb_schema(out);
    out.exec(dbclass::create_statement(dbuseraccount::users_table()));
    out.exec(QStringLiteral("ATTACH DATABASE ? AS backup"), {source.absoluteFilePath()});
    out.begin_transaction();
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
        // Rows keep their row ids where the backup has them.
        const QString list =
            (found->rowid ? QStringLiteral("rowid, ") : QString()) + columns.join(QStringLiteral(", "));
        out.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1").arg(t.name, list));
    }
    out.commit();
    out.exec(QStringLiteral("DETACH DATABASE backup"));
    out.close();
}

// Copies the picked file to the prepared one, telling a file that cannot be read from a copy
// that cannot be written.
gamedb_backup::outcome copy_in(const QString& from, const QString& to)
{
    QFile in(from);
    if (!QFileInfo(from).isFile() || !in.open(QIODevice::ReadOnly))
        return gamedb_backup::outcome::unreadable;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return gamedb_backup::outcome::unwritable;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                return gamedb_backup::outcome::unreadable;
            break;
        }
        if (out.write(chunk) != chunk.size())
            return gamedb_backup::outcome::unwritable;
    }
    if (!out.flush())
        return gamedb_backup::outcome::unwritable;
    out.close();
    return out.error() == QFileDevice::NoError ? gamedb_backup::outcome::usable : gamedb_backup::outcome::unwritable;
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
    if (step_hook)
        step_hook(name);
}

void gamedb_backup::write_copy(const QString& target)
{
    if (target.isEmpty() || same_file_key(target) == same_file_key(database_path()))
        throw rt::error(QStringLiteral("a backup cannot replace the database itself"));
    rt::sql& db = appstate::get().db.sql1;
    if (!db.is_initialized())
        throw rt::error(QStringLiteral("the database is not open"));
    vacuum_into(db, target);
    rt::log(log_id, QStringLiteral("database backed up to ") + target);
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
    } catch (const rt::error& e) {
        return refuse(outcome::not_database, e.message());
    }
    return outcome::usable;
}

void gamedb_backup::close_connections()
{
    appstate::get().db.sql1.close();
    dbuseraccount::instance().localuserdatabase.close();
}

void gamedb_backup::open_connections()
{
    dbclass& db = appstate::get().db;
    db.local_db_init();
    if (!db.setup_problems.isEmpty() || !db.sql1.is_initialized())
        throw rt::error(QStringLiteral("the database did not open as it stands"));
    dbuseraccount& account = dbuseraccount::instance();
    if (!account.databasefile.isEmpty()) {
        account.localuserdatabase.initialize(rt::folders::documents(), account.databasefile, false);
        account.local_checkaddtables();
    }
}

void gamedb_backup::put_in_place(const QString& prepared)
{
    const QString live = database_path();
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(live + QLatin1String(suffix));
    rename_over(prepared, live);
}

gamedb_backup::outcome gamedb_backup::restore(const QString& picked)
{
    const QString docs = rt::folders::documents();
    const QString copy = rt::files::combine(docs, picked_name);
    const QString prepared = rt::files::combine(docs, prepared_name);
    remove_with_journals(copy);
    remove_with_journals(prepared);
    // A private copy is what gets read: the picked file may change or go.
    if (const outcome copied = copy_in(picked, copy); copied != outcome::usable) {
        rt::log(log_id, copied == outcome::unreadable ? QStringLiteral("restore: cannot read ") + picked
                                                      : QStringLiteral("restore: cannot write ") + copy);
        remove_with_journals(copy);
        return copied;
    }
    QString why;
    outcome verdict = outcome::failed;
    try {
        step(QStringLiteral("copied"));
        verdict = check(copy, &why);
        step(QStringLiteral("checked"));
        if (verdict == outcome::usable) {
            build_from(copy, prepared);
            step(QStringLiteral("built"));
        }
    } catch (const std::exception& e) {
        verdict = outcome::failed;
        why = QString::fromUtf8(e.what());
    }
    remove_with_journals(copy);
    if (verdict != outcome::usable) {
        rt::log(log_id, QStringLiteral("restore refused: ") + why);
        remove_with_journals(prepared);
        return verdict;
    }

    const QString safety = safety_copy_path();
    try {
        remove_with_journals(safety);
        vacuum_into(appstate::get().db.sql1, safety);
        step(QStringLiteral("safety copy"));
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("restore: no safety copy: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
        remove_with_journals(prepared);
        return outcome::failed;
    }

    try {
        close_connections();
        step(QStringLiteral("closed"));
        put_in_place(prepared);
        step(QStringLiteral("replaced"));
        open_connections();
        step(QStringLiteral("reopened"));
        rt::log(log_id, QStringLiteral("database restored from ") + picked);
        return outcome::restored;
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("restore failed, putting the database back: ") + QString::fromUtf8(e.what()),
                0xFFFF0000);
    }
    remove_with_journals(prepared);
    try {
        close_connections();
        const QString back = rt::files::combine(docs, rollback_name);
        remove_with_journals(back);
        if (!QFile::copy(safety, back))
            throw rt::error(QStringLiteral("cannot copy the safety copy"));
        put_in_place(back);
        open_connections();
        return outcome::failed;
    } catch (const std::exception& e) {
        rt::log(log_id,
                QStringLiteral("the database could not be put back (the safety copy is %1): %2")
                    .arg(safety, QString::fromUtf8(e.what())),
                0xFFFF0000);
        return outcome::lost;
    }
}

}  // namespace qv
