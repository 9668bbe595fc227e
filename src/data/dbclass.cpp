// The data object: fields, set-up of both databases, schema upgrade and query helpers.
#include "data/dbclass.h"

#include <sqlite3.h>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "helpers/colortext.h"
#include "platform/file_place.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/sql_whole.h"

namespace qv {

// The order matters, because an age range is found by its place: entry 0 is "Skip". These texts
// stay untranslated; local_db_init copies them into agelist and translates entry 0 only there.
const QStringList& dbclass::player_age_ranges()
{
    static const QStringList ranges{QStringLiteral("Skip"),  QStringLiteral("5-6"),   QStringLiteral("7-8"),
                                    QStringLiteral("9-10"),  QStringLiteral("11-12"), QStringLiteral("13-14"),
                                    QStringLiteral("15-16"), QStringLiteral("17-18"), QStringLiteral("19-24"),
                                    QStringLiteral("25-30"), QStringLiteral("31-40"), QStringLiteral("41-50"),
                                    QStringLiteral("51-60"), QStringLiteral("61-70"), QStringLiteral("71+")};
    return ranges;
}

namespace {
constexpr int log_norms_copy = 2220;
constexpr int log_check_table = 2221;
constexpr int log_getvalue = 2222;
constexpr int log_getvaluegamedb = 2223;
constexpr int log_column_list = 2224;
constexpr int log_norms_recovery = 2260;
constexpr int log_gamedb_recovery = 2261;

const QString gamedb_file = QStringLiteral("gamedb.db");
const QString norms_file = QStringLiteral("norms.db");

using problem = dbclass::setup_problem;

// A copy of the catalogue is current only while it holds the shipped file's bytes: a new
// version of the program ships new texts and rows under the same version number.
bool same_as_shipped(const QString& docs, const QString& assets)
{
    // Different sizes settle the answer without reading either file; the bytes are loaded only
    // when the sizes agree.
    if (rt::files::size(docs, norms_file) != rt::files::size(assets, norms_file))
        return false;
    try {
        return rt::files::read_bytes(docs, norms_file) == rt::files::read_bytes(assets, norms_file);
    } catch (const rt::error&) {
        // A copy that cannot be read counts as different, so open_norms replaces it with the
        // shipped file.
        return false;
    }
}

// Whether a failure is the file's own (tables this build cannot use, damage), not the disk's or
// another program's.
bool files_own_fault(rt::failure_cause cause)
{
    // The answer picks the recovery. True lets local_db_init move the file aside and start a fresh
    // one; false leaves the file where it is and moves this run's data into memory.
    // keep_in_memory_after also refuses to act when this is true.
    return cause == rt::failure_cause::refused || cause == rt::failure_cause::damaged;
}

// What a file that is not damaged but cannot be used is told as.
problem::kind_t problem_of(rt::sql::health h)
{
    switch (h) {
        case rt::sql::health::busy:
            return problem::in_use;
        case rt::sql::health::unwritable:
        case rt::sql::health::corrupt:  // damaged, and it could not be moved aside
            return problem::unwritable;
        case rt::sql::health::full:
            return problem::full;
        default:
            return problem::not_opened;
    }
}

// Both numbers count strictly earlier rows and add one. With game A played on day 1, B on day 2
// and A again on day 3, play_count is 1, 1, 2 and play_sequence is 1, 2, 3. Rows of one game with
// the same GAMEDATE share a number.
const QString view_create = QStringLiteral(
    "CREATE VIEW IF NOT EXISTS SCORES_PLAYCOUNT_VIEW AS select *, (select count(*) from scores b where "
    "a.gamedate>b.gamedate and a.game=b.game)+1 play_count, (select count(*) from scores b where "
    "a.gamedate>b.gamedate)+1 play_sequence from scores a order by play_sequence");
// The score summaries look up each player's latest rows per game; without it they scan the table per game.
const QString scores_index =
    QStringLiteral("CREATE INDEX IF NOT EXISTS SCORES_PLAYER_GAME_DATE ON SCORES (UNIQUEID, GAME, GAMEDATE)");

}  // namespace

// Gives, for the marks table, "CREATE TABLE IF NOT EXISTS" with its name and "(MARK TEXT, VALUE
// TEXT)". An existing table is left as it is, so missing columns have to be added separately by
// upgrade_in_transaction. Names are joined without quoting and must be plain identifiers, as those
// in gamedb_tables are.
QString dbclass::create_statement(const gamedb_table& t)
{
    QStringList columns;
    for (const auto& [name, type] : t.columns)
        columns.append(name + QLatin1Char(' ') + type);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.name + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The one definition of the tables, used for creating and for upgrading them. After name and
// columns, an entry lists the columns that count as added later, then optionally the type those
// get when added to an existing table. A column added to a columns list here reaches existing
// files at the next upgrade.
const QList<dbclass::gamedb_table>& dbclass::gamedb_tables()
{
    using col = std::pair<QString, QString>;
    const QString text = QStringLiteral("TEXT"), integer = QStringLiteral("INT");
    static const QList<gamedb_table> tables{
        {QStringLiteral("GAMERS"),
         {col{QStringLiteral("NAME"), text}, col{QStringLiteral("UNIQUEID"), integer},
          col{QStringLiteral("EDUC"), text}, col{QStringLiteral("AGE"), text},
          col{QStringLiteral("TIMESPLAYED"), integer}, col{QStringLiteral("SCORE1"), integer},
          col{QStringLiteral("SCORE2"), integer}, col{QStringLiteral("langno"), integer},
          col{QStringLiteral("YOB"), integer}},
         {QStringLiteral("langno"), QStringLiteral("YOB"), QStringLiteral("EDUC"), QStringLiteral("AGE")},
         integer},
        {QStringLiteral("SCORES"),
         {col{QStringLiteral("GAME"), text}, col{QStringLiteral("LEVEL"), text}, col{QStringLiteral("SCORE1"), text},
          col{QStringLiteral("SCORE2"), text}, col{QStringLiteral("SCORE3"), text},
          col{QStringLiteral("ACCURACY"), text}, col{QStringLiteral("GAMENAME"), text}, col{QStringLiteral("OS"), text},
          col{QStringLiteral("REACTIONTIME"), text}, col{QStringLiteral("TOTALANSWERED"), text},
          col{QStringLiteral("TOTALRIGHT"), text}, col{QStringLiteral("UNIQUEID"), text},
          col{QStringLiteral("NAME"), text}, col{QStringLiteral("GAMEDATE"), QStringLiteral("DATETIME")},
          col{QStringLiteral("YOB"), integer}, col{QStringLiteral("VERSION"), text},
          col{QStringLiteral("REMOTEKEY"), integer}, col{QStringLiteral("SYNCED"), text}},
         {QStringLiteral("ACCURACY"), QStringLiteral("GAMENAME"), QStringLiteral("OS"), QStringLiteral("REACTIONTIME"),
          QStringLiteral("TOTALANSWERED"), QStringLiteral("TOTALRIGHT"), QStringLiteral("YOB")}},
        // Files made before it have none: a backup without it is whole.
        {QLatin1String(marks_table),
         {col{QStringLiteral("MARK"), text}, col{QStringLiteral("VALUE"), text}},
         {QStringLiteral("MARK"), QStringLiteral("VALUE")}},
    };
    return tables;
}

namespace {
// Asked before marks are read or removed, so that a database without the table answers "no mark"
// instead of raising an SQL error. NOCASE follows SQLite, which ignores case in table names.
bool marks_table_there(rt::sql& db)
{
    const QVariant table = db.exec_query_single_result(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
        {QLatin1String(dbclass::marks_table)});
    return rt::read_int_or(table, 0) > 0;
}
}  // namespace

// A mark stored with a NULL value still counts as present, because the test is on the row and not
// on its value.
bool dbclass::has_mark(rt::sql& db, const QString& mark) { return read_mark(db, mark).has_value(); }

// Empty when the table or the row is missing. SQL errors are not caught here and reach the caller.
std::optional<QVariant> dbclass::read_mark(rt::sql& db, const QString& mark)
{
    if (!marks_table_there(db))
        return std::nullopt;
    rt::resultset rs = db.exec_query(
        QStringLiteral("SELECT VALUE FROM %1 WHERE MARK=? LIMIT 1").arg(QLatin1String(marks_table)), {mark});
    if (!rs.next())
        return std::nullopt;
    // A NULL in VALUE comes back as a null QVariant inside a filled optional, which keeps it apart
    // from a missing mark.
    return rs.value(0);
}

// Does nothing when the marks table is missing, and does not create it; only put_mark and the
// schema upgrade do.
void dbclass::remove_mark(rt::sql& db, const QString& mark)
{
    if (marks_table_there(db))
        db.exec(QStringLiteral("DELETE FROM %1 WHERE MARK=?").arg(QLatin1String(marks_table)), {mark});
}

// A failure of the settings store is logged and goes no further, so the caller carries on and the
// old setting may still be there afterwards.
void dbclass::remove_earlier_setting(const QString& key)
{
    rt::kvstore& kvs = appstate::get().globalkvs;
    try {
        if (kvs.containskey(key))
            kvs.remove(key);
    } catch (const rt::error& e) {
        rt::log(log_gamedb_recovery, QStringLiteral("The earlier setting %1 not removed: %2").arg(key, e.message()),
                0xFFFF0000);
    }
}

// Stores one value per mark, creating the marks table first if the database has none, so it works
// on a file the schema upgrade has not reached.
void dbclass::put_mark(rt::sql& db, const QString& mark, const QVariant& value)
{
    rt::whole(db, [&] {
        for (const gamedb_table& t : gamedb_tables())
            if (t.name == QLatin1String(marks_table))
                db.exec(create_statement(t));
        // The table has no unique key, so the earlier row must go before the new one is added, or
        // the mark would be there twice. Inside rt::whole a failed insert also takes back the
        // delete, and the old value survives.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE MARK=?").arg(QLatin1String(marks_table)), {mark});
        db.exec(QStringLiteral("INSERT INTO %1 (MARK, VALUE) VALUES (?, ?)").arg(QLatin1String(marks_table)),
                {mark, value});
    });
}

void dbclass::upgrade_gamedb_schema(rt::sql& db)
{
    // All or nothing: a file that cannot be brought up to date stays as it was.
    rt::whole(db, [&db] { upgrade_in_transaction(db); });
}

// Names are returned in upper case, since SQLite ignores case in column names; callers must look
// them up the same way, "langno" as "LANGNO". The hidden = 0 filter leaves out generated columns:
// one that bears a name we write to counts as missing, and adding it then fails as a duplicate.
QSet<QString> dbclass::columns_of(rt::sql& db, const QString& table)
{
    QSet<QString> columns;
    rt::resultset rs =
        db.exec_query(QStringLiteral("SELECT UPPER(name) FROM pragma_table_xinfo(?) WHERE hidden = 0"), {table});
    while (rs.next())
        columns.insert(rt::to_text(rs.value(0)));
    return columns;
}

// Must run inside the transaction that upgrade_gamedb_schema opens, since it can throw halfway.
// Tables come first, then their missing columns, and last the view and the index, which name
// columns that an older SCORES table may have lacked.
void dbclass::upgrade_in_transaction(rt::sql& db)
{
    for (const gamedb_table& t : gamedb_tables()) {
        // With IF NOT EXISTS SQLite also accepts a view of that name in silence, which is why the
        // kind of the object is looked up afterwards.
        db.exec(create_statement(t));
        // A view or virtual table under the table's name would take our writes elsewhere.
        const QString kind = rt::to_text(db.exec_query_single_result(
            QStringLiteral("SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = ? COLLATE NOCASE"),
            {t.name}));
        // Throwing undoes what was done so far in this transaction; local_db_init then decides
        // from the error's cause what happens to the file.
        if (kind != QLatin1String("table"))
            throw rt::sql_error(QStringLiteral("%1 is a %2, not a table").arg(t.name, kind), {}, SQLITE_ERROR);
        const QSet<QString> present = columns_of(db, t.name);
        // Every column this build knows, whichever build made the file.
        for (const auto& [column, type] : t.columns) {
            if (present.contains(column.toUpper()))
                continue;
            // The type may differ from that of a new table. EDUC is TEXT when GAMERS is created,
            // but a GAMERS table without it gets "ADD COLUMN EDUC INT". SCORES names no added
            // type, so its late columns get the type from the columns list.
            const bool upgrade = t.added_later.contains(column) && !t.added_type.isEmpty();
            db.exec(QStringLiteral("ALTER TABLE ") + t.name + QStringLiteral(" ADD COLUMN ") + column +
                    QLatin1Char(' ') + (upgrade ? t.added_type : type));
        }
    }
    db.exec(view_create);
    db.exec(scores_index);
    if (rt::read_int_or(db.exec_query_single_result(QStringLiteral("PRAGMA user_version")), 0) < gamedb_version)
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(gamedb_version));
}

// Accepts the colour with or without the leading "#": "FF0000" and "#FF0000" give the same result.
QRgb dbclass_colour(const QString& hex)
{
    return parse_hex_color(hex.startsWith(QLatin1Char('#')) ? hex : QLatin1Char('#') + hex);
}

dbclass::dbclass()
{
    initialize();
    // initialize() has just set the flag; it is taken back so that building the object does not
    // count as initializing it.
    initialized_ = false;
}

// Closes both databases and puts the fields below back to their starting values. Nothing is opened
// again here, so local_db_init or sync_init has to run before the next query. setup_problems is
// left alone; local_db_init clears it.
void dbclass::initialize()
{
    yob_flags_unkept_.clear();
    sql1.close();
    sqlnorms.close();
    gameno = 0;
    instrpath.clear();
    for (QString* s :
         {&murbestscore, &mnotytplayed, &mtoday, &mpercentile, &mbest, &mtapforscorehistory, &mmostrecentscore, &mtc,
          &mtcintro, &mplay, &mskip, &mnextgame, &mclassification, &mgames, &mpercentile2})
        s->clear();
    // These numbers select a language column by its suffix: with langnoprev at 1, qrystr searches
    // the column "lang1".
    langnoprev = 1;
    langno = 1;
    player1.clear();
    player2.clear();
    playername.clear();
    uniqueid.clear();
    age.clear();
    age2.clear();
    yob = 0;
    agelist = rt::list::make();
    agelist2 = rt::list::make();
    langlist = rt::list::make();
    timesplayed = 0;
    for (QString* s : {&lastgame, &lastgamescore, &lastgamescore2, &lastgamelevel, &lastgamever, &lastgameaccuracy,
                       &lastgamecorrect, &lastgameincorrect, &lastgamert})
        s->clear();
    lastssscore = 0;
    dbready = false;
    scoresloaded = false;
    bestscores = orderedmap::make();
    lastscores = orderedmap::make();
    percentiles = orderedmap::make();
    areasandgameslistmxp = orderedmap::make();
    areas = rt::list::make();
    lastscoresandareas = rt::list::make();
    lastplayedfortclist.clear();
    gameslist2.clear();
    fullgameslist.clear();
    crosswalkmap = orderedmap::make();
    gamenametotopscorestrmap = orderedmap::make();
    fieldcrosswalkmap_remotetolocal = orderedmap::make();
    fieldcrosswalkmap_localtoremote = orderedmap::make();
    currentgame.clear();
    langdatastringsmap.reset();
    langdatavalmap.reset();
    initialized_ = true;
}

// Leaves sqlnorms on a copy in the documents folder that matches the shipped catalogue, or else on
// the shipped file itself. A stale copy is replaced once and opened again; if any step fails,
// control falls through to the last line.
void dbclass::open_norms()
{
    const QString docs = rt::folders::documents();
    const QString assets = rt::folders::assets();
    // The copy in the documents folder is the shipped file's: a copy that cannot be read goes
    // aside and is copied again.
    auto open_copy = [&] {
        if (!rt::files::exists(docs, norms_file) && !rt::files::copy(assets, norms_file, docs, norms_file))
            return false;
        QString why;
        rt::sql::health h = sqlnorms.open_checked(docs, norms_file, open_busy_timeout_ms, false, &why);
        // Only one replacement is tried. If the new copy does not open either, the lambda returns
        // false and the catalogue is read from the assets.
        if (h == rt::sql::health::corrupt) {
            const QString aside = rt::files::move_aside(docs, norms_file);
            rt::log(log_norms_recovery, QStringLiteral("norms.db unreadable (%1); moved aside as %2").arg(why, aside),
                    0xFFFF0000);
            if (aside.isEmpty() || !rt::files::copy(assets, norms_file, docs, norms_file))
                return false;
            h = sqlnorms.open_checked(docs, norms_file, open_busy_timeout_ms, false, &why);
        }
        if (h != rt::sql::health::ok)
            rt::log(log_norms_recovery, QStringLiteral("norms.db not opened: ") + why, 0xFFFF0000);
        return h == rt::sql::health::ok;
    };
    if (open_copy()) {
        int version = 0;
        // A copy without a readable version number counts as version 0, so it is replaced like an
        // outdated one instead of stopping the start.
        try {
            version = rt::read_int_or(
                isnull2(sqlnorms.exec_query_single_result(QStringLiteral("select dbversion from general")), 0), 0);
        } catch (const rt::error&) {
            version = 0;
        }
        // Version and content must both agree. With dbversion 5, a copy marked 4 is replaced, and
        // so is one marked 5 whose bytes differ. A copy marked 6 passes the version test, but it
        // too is kept only if its bytes match.
        const bool current = version >= globalvars::get().dbversion;
        if (current && same_as_shipped(docs, assets))
            return;
        rt::log(log_norms_copy,
                current ? QStringLiteral("norms.db differs from the shipped catalogue: copying it from the assets")
                        : QStringLiteral("norms.db version %1 is older than %2: copying it from the assets")
                              .arg(version)
                              .arg(globalvars::get().dbversion));
        // Closed before the file under it is overwritten: an open connection could go on using
        // pages of the old content, and on some platforms would block the copy.
        sqlnorms.close();
        // The version is not compared a second time. The shipped file is accepted whatever number
        // it carries, so a catalogue older than dbversion cannot cause endless copying.
        if (rt::files::copy(assets, norms_file, docs, norms_file) && open_copy())
            return;
    }
    // No usable copy (a folder that cannot be written, a copy held by another program): the
    // shipped file is read where it is.
    rt::log(log_norms_recovery, QStringLiteral("norms.db read from the assets"), 0xFFFF8C00);
    sqlnorms.initialize(assets, norms_file, false);
}

// Opens the catalogue, then "gamedb.db", upgrades its schema and fills the age lists. dbready is
// lowered first and raised on the last line, so an exception on the way leaves it false.
void dbclass::local_db_init()
{
    dbready = false;
    setup_problems.clear();
    const QString docs = rt::folders::documents();
    open_norms();

    scoresloaded = false;
    rt::kvstore& kvs = appstate::get().globalkvs;
    // Has to come before copyandinitdb, which creates "gamedb.db" and would make every
    // installation look like an old one. The answer is stored once, 1 for no file and 0 for an
    // existing one, and later starts find it set and leave it.
    const QVariant fresh = kvs.getdefault(QStringLiteral("freshinstall"), QString());
    if (fresh.typeId() == QMetaType::QString && fresh.toString().isEmpty())
        kvs.put(QStringLiteral("freshinstall"), rt::files::exists(docs, gamedb_file) ? 0 : 1);

    copyandinitdb();
    try {
        upgrade_gamedb_schema(sql1);
    } catch (const rt::sql_error& e) {
        rt::log(log_gamedb_recovery, QStringLiteral("gamedb.db cannot be brought up to date: ") + e.message(),
                0xFFFF0000);
        const rt::failure_cause cause = rt::cause_of(e);
        if (files_own_fault(cause)) {
            // Tables this build cannot bring to its schema (a view in a table's place, a column that
            // cannot be added) or damage the check missed: the file is kept aside as an unreadable
            // one is, a fresh one in its place.
            if (!move_aside_and_start_fresh())
                throw;
        } else {
            // A lock held past the busy wait, a full disk, an I/O error: no damage, the file stays.
            if (rt::sql::kept_in_memory(rt::folders::documents(), gamedb_file))
                throw;
            keep_in_memory_this_run(problem_of(rt::sql::health_of(cause)), e.reason(), cause);
        }
        // The database behind sql1 is a different one by now, fresh or in memory, and needs the
        // schema as well. A second failure is not caught.
        upgrade_gamedb_schema(sql1);
    }

    agelist = rt::list::make();
    for (const QString& a : player_age_ranges())
        agelist.add(a);
    // This list has wider ranges and no "Skip", so positions do not carry over from agelist: entry
    // 1 is "5-6" there and "10-15" here.
    agelist2 = rt::list::make();
    for (const char* a : {"5-9", "10-15", "16-20", "21-30", "31-40", "41-50", "51-60", "61-70"})
        agelist2.add(QString::fromLatin1(a));
    // Only the entry on display is translated; code that compares age ranges with
    // player_age_ranges must expect the two to differ at position 0.
    agelist.set(0, translate(QStringLiteral("Skip")));

    checkupdateblanknicknames();
    dbready = true;
}

// Ends with sql1 on the file, on a fresh file after damage, or on memory. The last two add an
// entry to setup_problems, which is how the rest of the program learns of it. The schema is not
// touched here.
void dbclass::copyandinitdb()
{
    const QString docs = rt::folders::documents();
    // Switches off the memory mode an earlier call may have left on, so that the real file is
    // tried again.
    rt::sql::keep_in_memory(docs, gamedb_file, false);
    QString why;
    int code = 0;
    int system_errno = 0;
    rt::sql::health h = sql1.open_checked(docs, gamedb_file, open_busy_timeout_ms, true, &why, &code, &system_errno);
    if (h == rt::sql::health::ok)
        return;
    rt::log(log_gamedb_recovery, QStringLiteral("gamedb.db cannot be used: ") + why, 0xFFFF0000);
    // Damage is the only state in which the file is moved. If the move or the fresh open fails,
    // control reaches the last line, with h, why and code describing the latest attempt to open.
    if (h == rt::sql::health::corrupt) {
        // Kept for inspection, never deleted; a fresh database takes its place.
        const QString aside = rt::files::move_aside(docs, gamedb_file);
        if (!aside.isEmpty()) {
            h = sql1.open_checked(docs, gamedb_file, open_busy_timeout_ms, true, &why, &code, &system_errno);
            if (h == rt::sql::health::ok) {
                rt::log(log_gamedb_recovery,
                        QStringLiteral("gamedb.db moved aside as %1; starting with a fresh one").arg(aside),
                        0xFFFF8C00);
                setup_problems.append(
                    {setup_problem::moved_aside, rt::files::combine(docs, aside), {}, rt::failure_cause::damaged});
                return;
            }
        }
    }
    // Reached by a busy, full, unwritable or otherwise unusable file, and by a damaged one that
    // could not be replaced.
    keep_in_memory_this_run(problem_of(h), why, rt::cause_of_sqlite(code, system_errno));
}

// Puts sql1 on a database in memory, fills it from the file where that can be read, and records
// the problem. The schema is not upgraded here; local_db_init does that afterwards.
void dbclass::keep_in_memory_this_run(setup_problem::kind_t kind, const QString& why,
                                      std::optional<rt::failure_cause> cause)
{
    // A caller without an error code gives only the kind, and the cause is derived from it: in_use
    // becomes held, unwritable becomes read_only, full stays full, and the rest become other.
    if (!cause)
        cause = kind == setup_problem::in_use       ? rt::failure_cause::held
                : kind == setup_problem::unwritable ? rt::failure_cause::read_only
                : kind == setup_problem::full       ? rt::failure_cause::full
                                                    : rt::failure_cause::other;
    const QString docs = rt::folders::documents();
    sql1.close();
    // The mode must be on before sql1 is opened again, because it is what makes the same folder
    // and file name lead to memory instead of the disk.
    rt::sql::keep_in_memory(docs, gamedb_file, true);
    in_memory_for_ = *cause;
    sql1.initialize(docs, gamedb_file, true);
    // A lock waited for already is not waited for again: a private copy is read at once.
    const bool read = *cause != rt::failure_cause::damaged &&
                      read_file_into_memory(*cause == rt::failure_cause::held ? 0 : open_busy_timeout_ms);
    rt::log(log_gamedb_recovery,
            read ? QStringLiteral("gamedb.db left as it is; this run keeps its data in memory, read from the file")
                 : QStringLiteral("gamedb.db left as it is; this run keeps its data in memory"),
            0xFFFF8C00);
    setup_problems.append({kind, rt::files::combine(docs, gamedb_file), why, *cause, read});
}

bool dbclass::kept_in_memory() const { return rt::sql::kept_in_memory(rt::folders::documents(), gamedb_file); }

// Expects sql1 to be on the database in memory already. The file is read in place first, and
// through a private copy if that fails. True means the rows were copied; false leaves sql1 on an
// empty database.
bool dbclass::read_file_into_memory(int busy_ms)
{
    const QString docs = rt::folders::documents();
    if (!rt::files::may_be_file(rt::files::combine(docs, gamedb_file)))
        return false;  // none there, or no file to read (a folder, a pipe)
    // The connection is local, so it is closed when the lambda ends, before the temporary folder
    // with the private copy is removed.
    const auto copy_from = [this, busy_ms](const QString& dir, const QString& name, bool writable) {
        rt::sql file;
        file.open_untrusted(dir, name, writable);
        file.set_busy_timeout(busy_ms);
        file.copy_to(sql1);
    };
    try {
        copy_from(docs, gamedb_file, false);
        return true;
    } catch (const rt::error& e) {
        rt::log(log_gamedb_recovery, QStringLiteral("gamedb.db not read in place: ") + e.message(), 0xFFFF0000);
    }
    // Held past the wait, or a journal a reader may not roll back: a private copy of the file and
    // its journal is read as SQLite reads one after a crash, the last committed rows.
    const QTemporaryDir copy;
    try {
        if (!copy.isValid())
            throw rt::error(QStringLiteral("no temporary folder: ") + copy.errorString());
        // A journal names no file: it rolls back the copy under the copy's name.
        const QString copy_name = QStringLiteral("copy.db");
        // SQLite finds a journal by the name of its database plus a suffix, so "gamedb.db-wal" has
        // to become "copy.db-wal" beside "copy.db". Without its journal the copy could lack
        // committed rows or hold half-written ones. A suffix with no file is skipped.
        for (const char* suffix : {"", "-journal", "-wal"}) {
            const QString name = gamedb_file + QLatin1String(suffix);
            if (rt::files::exists(docs, name))
                rt::files::copy_checked(docs, name, copy.path(), copy_name + QLatin1String(suffix));
        }
        // Opened writable, unlike the original, because rolling back a journal changes the
        // database file. Only the private copy is changed.
        copy_from(copy.path(), copy_name, true);
        return true;
    } catch (const rt::error& e) {
        rt::log(log_gamedb_recovery, QStringLiteral("gamedb.db could not be read: ") + e.message(), 0xFFFF0000);
        // What a failed copy left goes: the run starts empty.
        rt::sql::keep_in_memory(docs, gamedb_file, true);
        sql1.initialize(docs, gamedb_file, true);
        return false;
    }
}

// Moves a running session from the file into memory after a refused write. True means sql1 now
// writes to memory, but the refused statement is not repeated here: the caller has to run it
// again. False means nothing moved, because the fault is the file's own, no database is open, the
// run is in memory already, or the file could not be read.
bool dbclass::keep_in_memory_after(const rt::sql_error& e)
{
    const QString docs = rt::folders::documents();
    const rt::failure_cause cause = rt::cause_of(e);
    if (files_own_fault(cause) || !sql1.is_initialized() || rt::sql::kept_in_memory(docs, gamedb_file))
        return false;
    rt::log(log_gamedb_recovery, QStringLiteral("gamedb.db refused a write (%1)").arg(e.reason()), 0xFFFF0000);
    rt::sql::keep_in_memory(docs, gamedb_file, true);
    {
        // The shared database in memory lives while a connection to it is open.
        rt::sql memory;
        memory.initialize(docs, gamedb_file, true);
        try {
            // sql1 was opened before the mode changed, so it still reads the file while the second
            // connection already leads to memory.
            sql1.copy_to(memory);
        } catch (const rt::error& c) {
            // The file cannot even be read (another program's lock that stays, an I/O error): the run
            // stays on it, as it is, rather than on empty tables, and the caller tells what was refused.
            rt::sql::keep_in_memory(docs, gamedb_file, false);
            rt::log(log_gamedb_recovery,
                    QStringLiteral("gamedb.db could not be read; this run stays on the file: ") + c.message(),
                    0xFFFF0000);
            return false;
        }
        // sql1 joins the database in memory while the local connection still holds it open. Moved
        // below the closing brace, this line would find the copied rows gone.
        sql1.initialize(docs, gamedb_file, true);
    }
    rt::log(log_gamedb_recovery, QStringLiteral("this run keeps its data in memory"), 0xFFFF8C00);
    in_memory_for_ = cause;
    upgrade_gamedb_schema(sql1);
    // The account object gets its new connection before the person is told, so the whole program
    // is on memory by the time the message appears.
    const data_links& links = appstate::get().links;
    if (links.reopen_account_data)
        links.reopen_account_data();
    if (links.tell_kept_in_memory)
        links.tell_kept_in_memory(
            {problem_of(rt::sql::health_of(cause)), rt::files::combine(docs, gamedb_file), e.reason(), cause});
    return true;
}

// The stored cause means something only while the memory mode is on. It is not reset when a later
// start returns to the file, hence the check first.
std::optional<rt::failure_cause> dbclass::kept_in_memory_for() const
{
    if (!rt::sql::kept_in_memory(rt::folders::documents(), gamedb_file))
        return std::nullopt;
    return in_memory_for_;
}

// True only for an SQL error caused by a lock while this run still works on the file. In memory no
// other program can be in the way, so the answer is false there.
bool dbclass::held_by_another_program(const std::exception& e) const
{
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    return refused && rt::cause_of(e) == rt::failure_cause::held && sql1.is_initialized() &&
           !rt::sql::kept_in_memory(rt::folders::documents(), gamedb_file);
}

// The type of the exception decides which file is named: an SQL error reports the path behind
// sql1, anything else the settings store. Without a tell_kept_in_memory link nothing is told.
void dbclass::tell_not_kept(const std::exception& e)
{
    const auto* refused = dynamic_cast<const rt::sql_error*>(&e);
    const auto kind = held_by_another_program(e) ? setup_problem::held : setup_problem::not_opened;
    if (const auto& tell = appstate::get().links.tell_kept_in_memory)
        tell({kind, refused ? sql1.path() : appstate::get().globalkvs.path(),
              refused ? refused->reason() : QString::fromUtf8(e.what()), rt::cause_of(e)});
}

// Replaces "gamedb.db" with an empty file and keeps the old one under another name. Returns false
// in memory mode, where there is no file to move, and when the move or the fresh open fails. The
// caller still has to create the schema.
bool dbclass::move_aside_and_start_fresh()
{
    const QString docs = rt::folders::documents();
    if (rt::sql::kept_in_memory(docs, gamedb_file))
        return false;
    // Closed before the move: an open connection would block the renaming on some systems and on
    // others go on writing to the file under its new name.
    sql1.close();
    const QString aside = rt::files::move_aside(docs, gamedb_file);
    QString why;
    if (aside.isEmpty() ||
        sql1.open_checked(docs, gamedb_file, open_busy_timeout_ms, true, &why) != rt::sql::health::ok) {
        rt::log(log_gamedb_recovery, QStringLiteral("no fresh gamedb.db: ") + why, 0xFFFF0000);
        // Opens a connection again even on failure. When the move itself failed, this is the old
        // file, still in its place.
        if (!sql1.is_initialized())
            sql1.initialize(docs, gamedb_file, true);
        return false;
    }
    rt::log(log_gamedb_recovery, QStringLiteral("gamedb.db moved aside as %1; starting with a fresh one").arg(aside),
            0xFFFF8C00);
    // The path recorded is that of the file moved aside, so the person can be told where the old
    // data is.
    setup_problems.append(
        {setup_problem::moved_aside, rt::files::combine(docs, aside), {}, rt::failure_cause::damaged});
    return true;
}

// Creates the table if it is missing. A table that exists but lacks columns stays as it is;
// upgrade_gamedb_schema deals with those.
void dbclass::check_create_scores_table()
{
    for (const gamedb_table& t : gamedb_tables())
        if (t.name == QLatin1String("SCORES"))
            sql1.exec(create_statement(t));
}

// A failed query also answers false, so the caller cannot tell "no such table" from "could not
// look"; the log shows the difference.
bool dbclass::check_table(const QString& table)
{
    try {
        const QVariant n = sql1.exec_query_single_result(
            QStringLiteral("SELECT count(name) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
            {table});
        return rt::to_text(n).toInt() > 0;
    } catch (const rt::error& e) {
        rt::log(log_check_table, QStringLiteral("check_table: ") + e.message());
        return false;
    }
}

// Only ever raises dbready; while the scores are not loaded it leaves the flag as it was.
void dbclass::check_ready()
{
    if (!scoresloaded)
        return;
    dbready = true;
}

// A shorter set-up than local_db_init: no schema upgrade, no comparison of the catalogue with the
// shipped one, and dbready is not changed. A catalogue that is already open is kept.
void dbclass::sync_init()
{
    copyandinitdb();
    if (!sqlnorms.is_initialized())
        sqlnorms.initialize(rt::folders::documents(), norms_file, true);
}

// Takes apostrophes out of the player's name, "O'Brien" becoming "OBrien", and carries the change
// to the tables and marks that hold it.
void dbclass::fixusername()
{
    // Kept because the rows and marks still carry the old name, and the updates below find them by
    // it.
    const QString old = playername;
    playername.remove(QLatin1Char('\''));
    for (const char* table : {"GAMERS", "USERS", "SCORES"}) {
        const QString t = QString::fromLatin1(table);
        if (t == QLatin1String("USERS") && !check_table(t))
            continue;  // the account object has not created it yet
        sql1.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET NAME=? WHERE NAME=?"), {playername, old});
    }
    rename_player_marks(old, playername);
}

void dbclass::checkupdateblanknicknames()
{
    if (!check_table(QStringLiteral("USERS")))
        return;
    // NULL, an empty name and the text "null" all end up as an empty string here, and so as
    // "Default user" below.
    const QString nick = rt::to_text(
        isnull2(sql1.exec_query_single_result(QStringLiteral("select name from users limit 1")), QString()));
    updateusernickname(QString(), nick.isEmpty() ? QStringLiteral("Default user") : nick);
}

// ---- Query helpers ----------------------------------------------------------------------

bool dbclass::isnull(const QVariant& v) { return rt::is_null(v); }

// Replaces null values, empty text and the exact text "null" with the default. The number 0 and
// the text "NULL" are kept as real values.
QVariant dbclass::isnull2(const QVariant& v, const QVariant& def)
{
    if (rt::is_null(v))
        return def;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.isEmpty() || s == QLatin1String("null"))
            return def;
    }
    return v;
}

QVariant dbclass::isval(const QVariant& v, const QVariant& match, const QVariant& replacement)
{
    return rt::values_equal(v, match) ? replacement : v;
}

// Unlike isval, this does not return v itself: the result is one of the two given values.
QVariant dbclass::isval2(const QVariant& v, const QVariant& match, const QVariant& if_equal, const QVariant& if_not)
{
    return rt::values_equal(v, match) ? if_equal : if_not;
}

// Turns a, O'Neil into ('a','O''Neil') for use after IN. Numbers are quoted as text too. An empty
// list gives (''), which matches empty text only.
QString dbclass::listtosql(const rt::list& items)
{
    QStringList parts;
    for (int i = 0; i < items.size(); ++i)
        parts << rt::to_text(items.get(i)).replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("('") + parts.join(QStringLiteral("','")) + QStringLiteral("')");
}

// Finds rows whose language text occurs in the given text, ignoring case. Each occurrence is
// replaced by '1', and a shorter result means a hit: "Memory games" has 12 characters, and with
// "Memory" in the column it becomes "1 GAMES" with 7. An empty or NULL column gives no hit. Column
// and table names go in unquoted.
QString dbclass::qrystr(const QString& text, const QString& keycolumn, const QString& table) const
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The length is taken from the original text, since the doubled quotes count as one character
    // once SQLite has read them: "O'Neil" is 6, not 7.
    return QStringLiteral("select ifnull(") + keycolumn + QStringLiteral(",'')  from ") + table +
           QStringLiteral(" where length(replace(upper('") + quoted + QStringLiteral("' ), upper(lang") +
           QString::number(langnoprev) + QStringLiteral("), '1')) < ") + QString::number(text.length());
}

// Reads one value from the catalogue. The query must not end in a semicolon or a LIMIT of its own,
// because one is appended. An SQL error is logged and gives an empty string.
QVariant dbclass::getvalue(const QString& query, const QVariantList& args)
{
    try {
        return sqlnorms.exec_query_single_result(query + QStringLiteral(" LIMIT 1 "), args);
    } catch (const rt::error& e) {
        rt::log(log_getvalue, QStringLiteral("getvalue: ") + e.message());
        return QString();
    }
}

// The same for "gamedb.db", with the same rule for the query. NULL and a failed query both give an
// empty string, so the caller cannot tell them apart.
QString dbclass::getvaluegamedb(const QString& query, const QVariantList& args)
{
    try {
        const QVariant v = sql1.exec_query_single_result(query + QStringLiteral(" LIMIT 1 "), args);
        return rt::is_null(v) ? QString() : v.toString();
    } catch (const rt::error& e) {
        rt::log(log_getvaluegamedb, QStringLiteral("getvaluegamedb: ") + e.message());
        return QString();
    }
}

// The third argument is ignored. The comparison with 'null' also drops real NULLs, for which it is
// not true, while empty text stays in the list. Errors are not caught here, unlike in the
// catalogue version below.
rt::list dbclass::get_column_to_list(const QString& column, const QString& table, const QString&)
{
    rt::list out = rt::list::make();
    rt::resultset rs = sql1.exec_query(QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                                       QStringLiteral(" where ") + column + QStringLiteral("<>'null'"));
    while (rs.next())
        out.add(rs.value(0));
    return out;
}

// Leaves out NULL, empty text and the text 'null'. The condition is appended as it is after "and",
// so one that contains "or" must bring its own parentheses to stay bound to that filter.
rt::list dbclass::get_column_to_list_normsdb(const QString& column, const QString& table, const QString& condition,
                                             bool distinct)
{
    QString q = QStringLiteral("select ") + (distinct ? QStringLiteral("distinct ") : QString()) + column +
                QStringLiteral(" from ") + table + QStringLiteral(" where (") + column +
                QStringLiteral("!='null' and ifnull(") + column + QStringLiteral(",'')!='')");
    if (!condition.isEmpty())
        q += QStringLiteral(" and ") + condition;
    try {
        rt::list out = rt::list::make();
        rt::resultset rs = sqlnorms.exec_query(q);
        while (rs.next())
            out.add(rs.value(0));
        return out;
    } catch (const rt::error& e) {
        rt::log(log_column_list, QStringLiteral("get_column_to_list_normsdb: ") + e.message());
        return {};
    }
}

}  // namespace qv
