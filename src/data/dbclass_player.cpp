// The data object: the current player, age ranges and player rows.
#include <QDateTime>

#include "data/appstate.h"
#include "data/dbclass.h"
#include "helpers/comparisonhelper.h"
#include "helpers/stringhelper.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/sql_whole.h"
#include "platform/values.h"

namespace qv {

namespace {
constexpr int log_update_age = 2240;
constexpr int log_yob_update = 417563663;
constexpr int log_yob_flag = 417629186;
constexpr int log_remote_yob = 2241;
constexpr int log_nickname = 2242;
constexpr int log_player = 2244;

// "L-H" as two whole numbers; false for any other text.
bool split_range(const QString& range, int& low, int& high)
{
    // A negative number fails here: "-5" has its dash at 0 and no low part. "71+" has no dash. low
    // and high may be changed even when the answer is false.
    const int dash = range.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    bool ok1 = false, ok2 = false;
    low = range.left(dash).trimmed().toInt(&ok1);
    high = range.mid(dash + 1).trimmed().toInt(&ok2);
    return ok1 && ok2;
}

}  // namespace

QString dbclass::calcagerangefromyob(int year)
{
    // 0 means not given and -1 skipped: no age range, never "71+".
    if (year <= 0)
        return QStringLiteral("Skip");
    // The difference of the calendar years alone, so an age counts as reached from January on.
    const int years = rt::datetime::to_local(rt::clock::now()).date().year() - year;
    if (years > 70)
        return QStringLiteral("71+");
    QString result;
    for (int i = 0; i < agelist.size(); ++i) {
        const QString entry = rt::to_text(agelist.get(i));
        int low = 0, high = 0;
        // high + 1 goes in as the upper bound: for "20-29" the call gets 20 and 30, so that 29
        // still belongs to the range. Nothing ends the loop early, so of overlapping entries the
        // last one wins; with no match the result is empty text.
        if (split_range(entry, low, high) && comparisonhelper::get().betweenlowerinclusive(years, low, high + 1))
            result = entry;
    }
    return result;
}

void dbclass::setagerangefromage(int years)
{
    // The oldest group is written "71+" in age and "70+" in age2; setage2() keeps the same pair.
    if (years > 70) {
        age = QStringLiteral("71+");
        age2 = QStringLiteral("70+");
        return;
    }
    if (years == -1) {
        age = QStringLiteral("Skip");
        age2 = QStringLiteral("Skip");
        return;
    }
    // If no entry holds the years, age and age2 keep what they had.
    for (int i = 0; i < agelist.size(); ++i) {
        const QString entry = rt::to_text(agelist.get(i));
        int low = 0, high = 0;
        if (split_range(entry, low, high) && comparisonhelper::get().betweenlowerinclusive(years, low, high + 1)) {
            age = entry;
            age2 = entry;
        }
    }
}

void dbclass::setage2()
{
    if (age == QLatin1String("70+"))
        age = QStringLiteral("71+");
    // age may hold the word as shown to the player, so the translated form is accepted as well and
    // the English one is kept.
    if (age == QLatin1String("Skip") || age == translate(QStringLiteral("Skip"))) {
        age2 = QStringLiteral("Skip");
        age = QStringLiteral("Skip");
        return;
    }
    if (age == QLatin1String("71+")) {
        age2 = QStringLiteral("70+");
        return;
    }
    int low = 0, high = 0;
    if (!split_range(age, low, high)) {
        // No range (an empty text for an age below 5): no norms range either.
        age2 = QStringLiteral("Skip");
        return;
    }
    // The range is placed by its middle: "20-29" gives 24.5, cut to 24, and the first entry of
    // agelist2 with 24 inside becomes age2. Here both ends count as inside.
    const int middle = int((double(low) + double(high)) / 2.0);
    for (int i = 0; i < agelist2.size(); ++i) {
        const QString entry = rt::to_text(agelist2.get(i));
        int l = 0, h = 0;
        if (split_range(entry, l, h) && l <= middle && middle <= h) {
            age2 = entry;
            return;
        }
    }
}

void dbclass::persistcurrentplayer()
{
    // The keys playername and uniqueid are the ones follow_restored_data() reads back. age2 is not
    // stored.
    rt::kvstore& kvs = appstate::get().globalkvs;
    kvs.put(QStringLiteral("playername"), playername);
    kvs.put(QStringLiteral("age"), age);
    kvs.put(QStringLiteral("yob"), yob);
    kvs.put(QStringLiteral("uniqueid"), uniqueid);
    kvs.put(QStringLiteral("lang"), langno);
}

void dbclass::saveusertodb()
{
    // A name shown in the player's language goes back to its English form, so userexists() finds
    // the same row whatever the language.
    if (playername == translate(QStringLiteral("Guest")))
        playername = QStringLiteral("Guest");
    else if (playername == translate(QStringLiteral("Default user")))
        playername = QStringLiteral("Default user");
    // These three values stand for no id yet. The new one has to be set before the row is
    // inserted, as later updates find the row by it.
    if (uniqueid == QLatin1String("-1") || uniqueid == QLatin1String("0") || uniqueid.isEmpty())
        uniqueid = stringhelper::get().guid();
    if (!userexists(playername))
        sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, "
                                 "YOB) VALUES (?, ?, ?, ?, 0, 0, 0, ?, ?)"),
                  {playername, uniqueid, QString(), age, langno, yob});
    persistcurrentplayer();
}

void dbclass::take_a_stored_player()
{
    // Each comparison counts as 1 or 0, so the rows sort by matching id first, then by matching
    // name with case ignored, then by lowest ROWID. Any row will do in the end: the query comes
    // back empty only for an empty table.
    rt::resultset rs =
        sql1.exec_query(QStringLiteral("SELECT NAME, UNIQUEID, YOB FROM GAMERS ORDER BY UNIQUEID = ? DESC, "
                                       "UPPER(NAME) = UPPER(?) DESC, ROWID LIMIT 1"),
                        {uniqueid, playername});
    if (!rs.next()) {
        rs.close();  // the connection may move into memory under it
        if (!playername.isEmpty())
            write_or_keep_in_memory([this] { saveusertodb(); });
        return;
    }
    const QString name = rt::to_text(rs.value(0));
    const QString id = rt::to_text(rs.value(1));
    const QVariant stored_yob = rs.value(2);
    rs.close();  // a table dropped below waits for no statement
    if (id != uniqueid || name != playername) {
        rt::log(log_player,
                QStringLiteral("The data has no player %1: %2 is the current player").arg(playername, name));
        playername = name;
        uniqueid = id;
        // An unreadable year becomes -1. Below, a real year is turned into an age, while -1 is
        // passed on unchanged and gives "Skip".
        yob = rt::read_int_or(stored_yob, -1);
        const int year = QDateTime::fromMSecsSinceEpoch(rt::clock::now()).date().year();
        setagerangefromage(yob > 0 ? year - yob : yob);
    }
    // Stored before the mark is dropped: if this throws, the mark stays and the next start can
    // choose again. Settings that live in memory alone do not outlast the run, so the mark stays
    // for them too.
    persistcurrentplayer();
    // The settings file names a player of this data now: a later start need not choose again.
    if (!appstate::get().globalkvs.in_memory() && check_table(QLatin1String(choose_player_table))) {
        try {
            sql1.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(choose_player_table));
        } catch (const rt::error& e) {  // the next start chooses the same player again
            rt::log(log_player, QStringLiteral("The restore's mark stays: ") + e.message());
        }
    }
}

void dbclass::follow_restored_data()
{
    if (!check_table(QLatin1String(choose_player_table)))
        return;
    const rt::kvstore& kvs = appstate::get().globalkvs;
    // Settings without these keys give empty texts, which match no usual row, and the lowest ROWID
    // decides.
    playername = rt::to_text(kvs.getdefault(QStringLiteral("playername"), QString()));
    uniqueid = rt::to_text(kvs.getdefault(QStringLiteral("uniqueid"), QString()));
    rt::log(log_player, QStringLiteral("Restored data the settings did not follow: the current player is chosen"));
    take_a_stored_player();
}

void dbclass::save_age()
{
    // The settings store first: a data file that refuses the rows still leaves the run's age kept.
    rt::kvstore& kvs = appstate::get().globalkvs;
    kvs.put(QStringLiteral("age"), age);
    kvs.put(QStringLiteral("yob"), yob);
    // saveusertodb() replaces the id "0" with a new one, so no row is looked for under it.
    if (uniqueid == QLatin1String("0"))
        return;
    // One transaction: the player's rows change together or not at all. Every statement binds the
    // name, so a name with an apostrophe stays as the player wrote it.
    const auto write_rows = [this] {
        rt::whole(sql1, [this] {
            sql1.exec(QStringLiteral("UPDATE GAMERS SET AGE=?, YOB=? WHERE UNIQUEID=?"), {age, yob, uniqueid});
            // USERS may be absent, and an update of a missing table would throw and undo the
            // change to GAMERS with it.
            if (check_table(QStringLiteral("USERS")))
                sql1.exec(QStringLiteral("UPDATE USERS SET YOB=? WHERE NAME=?"), {yob, playername});
            sql1.exec(QStringLiteral("UPDATE SCORES SET YOB=? WHERE UNIQUEID=?"), {yob, uniqueid});
        });
    };
    write_or_keep_in_memory(write_rows);
}

QCoro::Task<bool> dbclass::update_age()
{
    try {
        // Own data first: if it cannot be written, the player is told and no request is sent. The
        // answer false thus means either that or values the server did not accept.
        save_age();
    } catch (const rt::error& e) {
        rt::log(log_update_age, QStringLiteral("update_age: ") + e.message(), 0xFFFF0000);
        tell_not_kept(e);
        co_return false;
    }
    rt::log(log_yob_update, QStringLiteral("calling update_remote_yob from dbclass"));
    co_return co_await update_remote_yob();
}

QCoro::Task<bool> dbclass::update_remote_yob() { return update_remote_yob(playername, yob, age); }

QCoro::Task<bool> dbclass::update_remote_yob(QString name, int year, QString range)
{
    // The flag names the player whose values are sent, even if the player changes meanwhile.
    bool needed = true;  // an absent or unreadable flag reads as set
    try {
        needed = yob_update_needed(name).value_or(true);
        rt::log(log_yob_flag, name + QStringLiteral("YOBUpdateNeeded: ") + rt::to_text(needed));
    } catch (const rt::error& e) {
        rt::log(log_remote_yob, QStringLiteral("update_remote_yob: ") + e.message(), 0xFFFF0000);
    }
    // A cleared flag means the server has accepted the values already, so this counts as success
    // without a request.
    if (!needed)
        co_return true;
    bool accepted = false;
    try {
        if (const auto& request = appstate::get().links.remote_update_yob)
            accepted = co_await request(year, range, name);
        else
            rt::log(log_remote_yob, QStringLiteral("update_remote_yob: no server account"), 0xFFFF0000);
    } catch (const rt::error& e) {  // a failed request is a refusal: the flag stays set
        rt::log(log_remote_yob, QStringLiteral("update_remote_yob: ") + e.message(), 0xFFFF0000);
    }
    // Written after the answer: acceptance clears the flag, anything else leaves it set for a
    // later call. A run without a server account ends here as not accepted.
    set_yob_update_needed(name, !accepted);
    co_return accepted;
}

namespace {
QString yob_flag(const QString& name) { return name + QStringLiteral("YOBUpdateNeeded"); }
}  // namespace

std::optional<bool> dbclass::yob_update_needed(const QString& name)
{
    // Three places are asked in turn: the flag this run could not store is newer than a stored
    // one, then comes the mark in the data, then the settings. nullopt means none of them has it,
    // which update_remote_yob() reads as set.
    if (const auto unkept = yob_flags_unkept_.constFind(name); unkept != yob_flags_unkept_.cend())
        return *unkept;
    if (sql1.is_initialized())
        if (const std::optional<QVariant> kept = read_mark(sql1, yob_flag(name)))
            return rt::read_int_or(*kept, 1) != 0;
    // An earlier edition kept it in the settings.
    const QVariant old = appstate::get().globalkvs.get(yob_flag(name));
    if (rt::is_null(old))
        return std::nullopt;
    return rt::read_int_or(old, 1) != 0;
}

bool dbclass::set_yob_update_needed(const QString& name, bool needed)
{
    try {
        write_or_keep_in_memory([&] { put_mark(sql1, yob_flag(name), needed ? 1 : 0); });
        // The copy in memory must go once the mark is stored, since yob_update_needed() looks
        // there first and would go on giving the old value.
        yob_flags_unkept_.remove(name);
    } catch (const rt::error& e) {
        yob_flags_unkept_.insert(name, needed);
        rt::log(log_remote_yob, yob_flag(name) + QStringLiteral(" kept for this run only: ") + e.message(), 0xFFFF0000);
        return false;
    }
    remove_earlier_setting(yob_flag(name));
    return true;
}

void dbclass::updateusernickname(const QString& oldname, const QString& newname)
{
    if (playername == oldname)
        playername = newname;
    // Each table has its own try, so a missing USERS does not keep GAMERS and SCORES from the new
    // name. The names come from this fixed list, as a table name cannot be bound.
    for (const char* table : {"USERS", "GAMERS", "SCORES"}) {
        try {
            sql1.exec(
                QStringLiteral("UPDATE ") + QString::fromLatin1(table) + QStringLiteral(" SET NAME=? WHERE NAME=?"),
                {newname, oldname});
        } catch (const rt::error& e) {
            rt::log(log_nickname, QStringLiteral("updateusernickname: ") + e.message());
        }
    }
    try {
        rename_player_marks(oldname, newname);
    } catch (const rt::error& e) {
        rt::log(log_nickname, QStringLiteral("updateusernickname: ") + e.message());
    }
}

void dbclass::rename_player_marks(const QString& oldname, const QString& newname)
{
    // With equal names the DELETE below would remove the very flag that is to be kept.
    if (oldname == newname)
        return;
    if (const auto unkept = yob_flags_unkept_.constFind(oldname); unkept != yob_flags_unkept_.cend()) {
        yob_flags_unkept_.insert(newname, *unkept);
        yob_flags_unkept_.remove(oldname);
    }
    // Without the marks table there is no stored flag to move, and the statements below would
    // fail.
    if (!sql1.is_initialized() ||
        rt::read_int_or(sql1.exec_query_single_result(
                            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE "
                                           "NOCASE"),
                            {QLatin1String(marks_table)}),
                        0) == 0)
        return;
    // The new name's flag is the player's own from now on: one of an earlier player of that name goes.
    rt::whole(sql1, [&] {
        // Leaves the lambda with nothing changed: with no flag under the old name, one under the
        // new name stays.
        if (rt::read_int_or(sql1.exec_query_single_result(
                                QStringLiteral("SELECT count(*) FROM %1 WHERE MARK=?").arg(QLatin1String(marks_table)),
                                {yob_flag(oldname)}),
                            0) == 0)
            return;
        // Deleted first, or the UPDATE would leave two marks with the new name, or fail if marks
        // are unique.
        sql1.exec(QStringLiteral("DELETE FROM %1 WHERE MARK=?").arg(QLatin1String(marks_table)), {yob_flag(newname)});
        sql1.exec(QStringLiteral("UPDATE %1 SET MARK=? WHERE MARK=?").arg(QLatin1String(marks_table)),
                  {yob_flag(newname), yob_flag(oldname)});
    });
}

bool dbclass::userexists(const QString& name)
{
    // SQLite's UPPER changes ASCII letters alone, so "É" and "é" count as different names.
    return rt::to_text(sql1.exec_query_single_result(
                           QStringLiteral("SELECT COUNT(*) FROM GAMERS WHERE UPPER(NAME)=UPPER(?)"), {name}))
               .toInt() > 0;
}

bool dbclass::useraccoutexists(const QString& email)
{
    return rt::to_text(sql1.exec_query_single_result(
                           QStringLiteral("select count(*) from users where UPPER(email) = UPPER(?)"), {email}))
               .toInt() > 0;
}

int dbclass::usercount()
{
    return rt::to_text(sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM GAMERS"))).toInt();
}

bool dbclass::check_id(const QString& id)
{
    // A read that fails is never "no such player": the caller tells it and asks nothing.
    rt::resultset rs = sql1.exec_query(QStringLiteral("SELECT UNIQUEID FROM GAMERS WHERE UNIQUEID=? LIMIT 1"), {id});
    return rs.next() && rt::to_text(rs.value(0)) == id;
}

}  // namespace qv
