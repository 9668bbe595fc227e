// The data object: saving scores, sync marks, play counts and the score summaries.
#include <QDateTime>
#include <QLocale>
#include <limits>

#include "data/appstate.h"
#include "data/dbclass.h"
#include "data/percentiles_file.h"
#include "globals/globalvars.h"
#include "helpers/stringhelper.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform/stop_point.h"

namespace qv {

namespace {
constexpr int log_score_areas = 2250;
constexpr int log_percentiles = 2251;
constexpr int log_play_counts = 2252;
constexpr int log_score_data = 2253;
constexpr int log_last_played = 2254;

// "(?, ?, ...)" for the values, bound; "('')" when there are none.
QString placeholders(const rt::list& values, QVariantList& args)
{
    // IN ('') matches no named game and no row number, and NOT IN ('') shuts none out, so the SQL
    // keeps its meaning without values. Otherwise args grows in the order of the marks, and the
    // caller must bind it at the same place.
    if (values.empty())
        return QStringLiteral("('')");
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) {
        marks << QStringLiteral("?");
        args << values.get(i);
    }
    return QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

double number_or_zero(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

int count_of(rt::sql& db, const QString& query, const QVariantList& args)
{
    return rt::to_text(db.exec_query_single_result(query, args)).toInt();
}

// Eighteen columns and eighteen marks, filled by position in insert_score_row(): a new column
// needs its mark and its value at the same place.
const QString insert_scores = QStringLiteral(
    "INSERT INTO SCORES (GAME, LEVEL, SCORE1, SCORE2, SCORE3, ACCURACY, GAMENAME, OS, REACTIONTIME, TOTALANSWERED, "
    "TOTALRIGHT, UNIQUEID, NAME, GAMEDATE, YOB, VERSION, REMOTEKEY, SYNCED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, "
    "?, ?, ?, ?, ?, ?)");

// Gives a row for each level of MEMORYSPAN. The scores are cast because as text "9" is greater
// than "10". Bound in order: start of today twice, then the player's id. Null scores are left out.
const QString memoryspan_query = QStringLiteral(
    "SELECT GAME, LEVEL, MAX(CAST(SCORE1 AS NUMERIC)) AS TOPSCORE, (SELECT SCORE1 FROM SCORES B WHERE "
    "A.UNIQUEID=B.UNIQUEID AND A.LEVEL=B.LEVEL AND A.GAME=B.GAME AND GAMEDATE>=? ORDER BY GAMEDATE DESC LIMIT 1) AS "
    "TODAYSCORE, (SELECT GAMEDATE FROM SCORES B WHERE A.UNIQUEID=B.UNIQUEID AND A.LEVEL=B.LEVEL AND A.GAME=B.GAME AND "
    "GAMEDATE>=? ORDER BY GAMEDATE DESC LIMIT 1) AS LASTDATE FROM SCORES A WHERE UNIQUEID=? AND IFNULL(GAME,'')!='' "
    "AND IFNULL(SCORE1,-1000)>-1000 AND GAME='MEMORYSPAN' GROUP BY GAME, LEVEL");

// Best, today's and latest score per game; AGGREGATE is MAX or MIN, the games IN or NOT IN the list.
QString summary_query(const QString& aggregate, const QString& in_or_not)
{
    // The text ends on an open IN or NOT IN: the caller adds the list and GROUP BY. It takes the
    // start of today twice and the player's id, then the list's values. MEMORYSPAN is left to its
    // own query, which splits by level.
    return QStringLiteral("SELECT GAME, ") + aggregate +
           QStringLiteral(
               "(CAST(SCORE1 AS NUMERIC)) AS TOPSCORE, (SELECT SCORE1 FROM SCORES B WHERE A.UNIQUEID=B.UNIQUEID AND "
               "A.GAME=B.GAME AND GAMEDATE>=? ORDER BY GAMEDATE DESC LIMIT 1) AS TODAYSCORE, (SELECT SCORE1 FROM "
               "SCORES B WHERE A.UNIQUEID=B.UNIQUEID AND A.GAME=B.GAME ORDER BY GAMEDATE DESC LIMIT 1) AS LASTSCORE, "
               "(SELECT GAMEDATE FROM SCORES B WHERE A.UNIQUEID=B.UNIQUEID AND A.GAME=B.GAME AND GAMEDATE>=? ORDER BY "
               "GAMEDATE DESC LIMIT 1) AS LASTDATE FROM SCORES A WHERE UNIQUEID=? AND IFNULL(GAME,'')!='' AND "
               "IFNULL(SCORE1,-1000)>-1000 AND GAME!='MEMORYSPAN' AND GAME ") +
           in_or_not + QLatin1Char(' ');
}

}  // namespace

QString dbclass::current_gamedate() const
{
    rt::datetime::set_date_format(QStringLiteral("yyyy-MM-dd"));
    const qint64 now = rt::clock::now();
    // Year first and with leading zeros, so that comparing two dates as text gives their order in
    // time; the queries on GAMEDATE depend on it.
    return rt::datetime::date(now) + QLatin1Char(' ') + rt::datetime::format(now, QStringLiteral("HH:mm:ss"));
}

QString dbclass::latest_gamedate() const
{
    // A play date is the wall time of the device that played, in its zone. No zone is ahead of UTC
    // by more than 14 hours, so a play made by now carries no later wall time than UTC now plus
    // that, whatever this computer's zone (a lead of up to 26 hours over a zone at UTC-12).
    constexpr qint64 furthest_zone_ahead = 14 * rt::datetime::ticks_per_hour;
    constexpr qint64 clock_allowance = rt::datetime::ticks_per_hour;  // a device clock a little fast
    const QDateTime latest =
        QDateTime::fromMSecsSinceEpoch(rt::clock::now() + furthest_zone_ahead + clock_allowance, Qt::UTC);
    // The C locale gives plain digits whatever the user's language, as the stored dates have;
    // other digits would spoil the comparison as text.
    return QLocale::c().toString(latest, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dbclass::play_date(const QString& text)
{
    QString date;
    try {
        date = stringhelper::get().fixdate(text);
    } catch (const rt::error&) {
        return {};
    }
    // A calendar date and a clock time: no time zone is asked, so a time that the clocks of this
    // computer's zone skip (a daylight-saving gap) is a date as good as any.
    const qsizetype space = date.indexOf(QLatin1Char(' '));
    // A text without a space has no clock time and is refused, as is a day the calendar lacks,
    // such as February 30.
    if (space < 0 || !QDate::fromString(date.left(space), QStringLiteral("yyyy-MM-dd")).isValid())
        return {};
    const QString time = date.mid(space + 1);
    for (const char* form : {"HH:mm:ss", "HH:mm"})
        if (QTime::fromString(time, QString::fromLatin1(form)).isValid())
            return date;
    return {};
}

// Builds a condition with one mark, for the latest date allowed. A NULL column has the type
// 'null', so the first test is 0, and 0 AND NULL is 0. column goes into the SQL text as it stands
// and has to be a column name.
QString dbclass::after_latest_gamedate(const QString& column)
{
    // Only dates of the stored form compare as text; never NULL, so it can be negated.
    return QStringLiteral("(typeof(%1) = 'text' AND %1 GLOB '[0-9][0-9][0-9][0-9]-*' AND %1 > ?)").arg(column);
}

QString dbclass::start_of_today() const
{
    rt::datetime::set_date_format(QStringLiteral("yyyy-MM-dd"));
    return rt::datetime::date(rt::clock::now()) + QStringLiteral(" 00:00:00");
}

void dbclass::save_top_score(const QString& game, const QString& score, const QString& score2, const QString& level,
                             const QString& version, const QString& accuracy, const QString& correct,
                             const QString& incorrect, const QString& reactiontime)
{
    // These fields carry the play to insert_score_row(), which reads them and not the arguments;
    // remote_score_saved() and remote_score_unsaved() store from them as well.
    lastgame = game;
    lastgamescore = score;
    lastgamescore2 = score2;
    lastgamelevel = level;
    lastgamever = version;
    lastgameaccuracy = accuracy;
    lastgamecorrect = correct;
    lastgameincorrect = incorrect;
    lastgamert = reactiontime;
    // False means the same play is stored already, and the summaries need no rebuilding. An error
    // in the insert goes to the caller and the upload is not reached; one in the summaries is
    // logged, as the score itself is stored.
    if (insert_score_row(false)) {
        try {
            get_score_data();
        } catch (const rt::error& e) {
            rt::log(log_score_data,
                    QStringLiteral("The score was saved; its summaries were not rebuilt: ") + e.message());
        }
    }
    if (appstate::get().links.upload_scores)
        appstate::get().links.upload_scores();
}

bool dbclass::insert_score_row(bool synced)
{
    const QString gamedate = current_gamedate();
    // One play of a game by a player in the same second counts as a repeat. A row that is already
    // synced is stored without this check.
    if (!synced && checkexistsscore(lastgame, uniqueid, gamedate))
        return false;
    // Correct "12" and incorrect "3" give 15 answered; an empty or unreadable text counts as 0.
    const double answered = number_or_zero(lastgamecorrect) + number_or_zero(lastgameincorrect);
    rt::stop_point("score-saving");
    // A synced row is stored with no accuracy and SYNCED 'YES'; 'NO' is what unsync_count()
    // counts. REMOTEKEY starts at 0.
    sql1.exec(insert_scores,
              {lastgame, lastgamelevel, lastgamescore, lastgamescore2, 0,
               synced ? QVariant() : QVariant(lastgameaccuracy), get_game_crosswalk(lastgame, true),
               globalvars::get().os, lastgamert, answered, lastgamecorrect, uniqueid, playername, gamedate, yob,
               globalvars::get().version, 0, synced ? QStringLiteral("YES") : QStringLiteral("NO")});
    rt::stop_point("score-saved");
    return true;
}

void dbclass::insert_score(bool synced)
{
    if (insert_score_row(synced))
        get_score_data();
}

void dbclass::remote_score_unsaved() { insert_score(false); }

void dbclass::remote_score_saved() { insert_score(true); }

bool dbclass::checkexistsscore(const QString& game, const QString& uid, const QString& gamedate)
{
    return count_of(sql1, QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME=? AND UNIQUEID=? AND GAMEDATE=?"),
                    {game, uid, gamedate}) > 0;
}

void dbclass::scores_synced(const rt::list& rowids)
{
    // SQLite limits how many values one statement may bind, so 1200 ids go in three updates of
    // 500, 500 and 200. No transaction is opened here: an error in a later update leaves the
    // earlier ones marked unless the caller holds one. An empty list runs nothing.
    constexpr int chunk = 500;
    for (int start = 0; start < rowids.size(); start += chunk) {
        QStringList marks;
        QVariantList args;
        for (int i = start; i < std::min(rowids.size(), start + chunk); ++i) {
            marks << QStringLiteral("?");
            args << rowids.get(i);
        }
        sql1.exec(QStringLiteral("UPDATE SCORES SET SYNCED='YES' WHERE ROWID IN (") + marks.join(QLatin1Char(',')) +
                      QLatin1Char(')'),
                  args);
    }
}

int dbclass::unsync_count()
{
    // Counts the waiting rows of all players, not just the current one.
    return count_of(sql1, QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE SYNCED='NO'"), {});
}

void dbclass::remote_scores_unreceived()
{
    appstate::get().globalkvs.put(QStringLiteral("noscores"), 1);
    scoresloaded = true;
    check_ready();
}

void dbclass::get_score_data()
{
    // The summaries start empty, so nothing of an earlier player stays. An error further down
    // leaves them partly filled until the next call.
    bestscores = orderedmap::make();
    lastscores = orderedmap::make();
    lastscoresandareas = rt::list::make();
    auto& u = dbutils2::get();
    const QString today = start_of_today();
    const int count =
        count_of(sql1, QStringLiteral("select count(*) from SCORES where UNIQUEID=? LIMIT 1"), {uniqueid});
    const bool fresh = rt::values_equal(appstate::get().globalkvs.getdefault(QStringLiteral("freshinstall"), 1), 1);
    // A missing freshinstall setting reads as 1. Once it holds another value, a player without
    // rows skips the score queries and keeps empty summaries; the areas and percentiles below are
    // built in either case.
    if (count >= 1 || fresh) {
        for (const rowmap& r : u.executelistofmaps(sql1, memoryspan_query, {today, today, uniqueid})) {
            const QString game = rt::to_text(r.value(QStringLiteral("game")));
            const QString level = rt::to_text(r.value(QStringLiteral("level")));
            // Level 3 gives the keys MEMORYSPAN3 and MEMORYSPANTODAY3; today's value is null when
            // the level was not played today.
            bestscores.put(game + level, r.value(QStringLiteral("topscore")));
            bestscores.put(game + QStringLiteral("TODAY") + level, r.value(QStringLiteral("todayscore")));
        }
        // The list of games where less is better is in the other database, so it is carried over
        // to the score queries as bound values.
        rt::list lower = rt::list::make();
        rt::resultset rs = sqlnorms.exec_query(QStringLiteral("SELECT topscore FROM GAMESEQ WHERE LOWERISBETTER=1"));
        while (rs.next())
            lower.add(rs.value(0));
        rs.close();
        // Two lists, as placeholders() adds the game names to each. With two such games each query
        // binds five values. With none, MAX covers all games and MIN finds none.
        QVariantList hi_args{today, today, uniqueid}, lo_args{today, today, uniqueid};
        const QString hi = summary_query(QStringLiteral("MAX"), QStringLiteral("NOT IN ")) +
                           placeholders(lower, hi_args) + QStringLiteral(" GROUP BY GAME");
        const QString lo = summary_query(QStringLiteral("MIN"), QStringLiteral("IN ")) + placeholders(lower, lo_args) +
                           QStringLiteral(" GROUP BY GAME");
        rowlist rows = u.executelistofmaps(sql1, hi, hi_args);
        rows += u.executelistofmaps(sql1, lo, lo_args);
        for (const rowmap& r : rows) {
            const QVariant game = r.value(QStringLiteral("game"));
            const QString key = rt::to_text(game);
            bestscores.put(game, r.value(QStringLiteral("topscore")));
            bestscores.put(key + QStringLiteral("TODAY"), r.value(QStringLiteral("todayscore")));
            lastscores.put(game, r.value(QStringLiteral("lastscore")));
            // A game unknown to getgameid() keeps its best and last score but gets no line here. A
            // line reads game, area, last score, with commas between.
            const int id = getgameid(key);
            const QString area = getgamearea(id);
            if (id >= 0)
                lastscoresandareas.add(key + QLatin1Char(',') + area + QLatin1Char(',') +
                                       rt::to_text(r.value(QStringLiteral("lastscore"))));
        }
    }

    const QString filter = getwherestringforplatformgames();
    rt::list names = rt::list::make();
    const auto area_names = [&](int n) {
        rt::list out = rt::list::make();
        rt::resultset q = sqlnorms.exec_query(QStringLiteral("SELECT DISTINCT area") + QString::number(n) +
                                              QStringLiteral(" FROM gameseq where ") + filter +
                                              QStringLiteral(" order by sortorder"));
        while (q.next())
            out.add(q.value(0));
        return out;
    };
    try {
        names = area_names(langno);
    } catch (const rt::error& e) {
        rt::log(log_score_areas, QStringLiteral("get_score_data areas: ") + e.message());
        // langno itself changes, not just this query: the loop below must ask the same column the
        // names came from, or it would find no games.
        langno = 1;
        names = area_names(1);
    }
    areas = rt::list::make();
    areas.add_all(names);

    if (!areasandgameslistmxp.is_initialized())
        areasandgameslistmxp.initialize();
    areasandgameslistmxp.clear();
    // The area names in the current language are the keys, so after a change of language this has
    // to run again before an area is looked up.
    for (int i = 0; i < areas.size(); ++i) {
        rt::list games = rt::list::make();
        rt::resultset q =
            sqlnorms.exec_query(QStringLiteral("select topscore from gameseq where area") + QString::number(langno) +
                                    QStringLiteral("=? and ") + filter + QStringLiteral(" order by sortorder"),
                                {areas.get(i)});
        while (q.next())
            games.add(q.value(0));
        areasandgameslistmxp.put(areas.get(i), QVariant::fromValue(games));
    }

    percentiles = orderedmap::make();
    // A missing or unreadable file leaves percentiles empty, and the rest of the summaries stands.
    // Faults in the text are logged after the rows that parse() did give are taken.
    try {
        QStringList faults;
        const QString text =
            rt::files::read_lines(rt::folders::assets(), QStringLiteral("percentiles.csv")).join(QLatin1Char('\n'));
        for (const percentiles_file::row& row : percentiles_file::parse(text, &faults))
            percentiles.put(row.score, row.percentile);
        for (const QString& fault : faults)
            rt::log(log_percentiles, QStringLiteral("percentiles.csv: ") + fault, 0xFFFF0000);
    } catch (const rt::error& e) {
        rt::log(log_percentiles, QStringLiteral("percentiles.csv: ") + e.message(), 0xFFFF0000);
    }
}

void dbclass::get_score_data_with_event(rt::sub_host* module, const QString& sub)
{
    // Rebuilt first, so sub finds the new summaries; if this throws, sub is not called.
    get_score_data();
    rt::call_sub_delayed(module, sub);
}

int dbclass::get_times_played(const QString& game)
{
    try {
        // Counts by name, not by id, and leaves out rows whose UNIQUEID is null. -1 means the
        // count failed, which differs from 0 plays.
        return count_of(sql1, QStringLiteral("SELECT COUNT(UNIQUEID) FROM SCORES WHERE GAME=? AND NAME=?"),
                        {game, playername});
    } catch (const rt::error& e) {
        rt::log(log_play_counts, QStringLiteral("get_times_played: ") + e.message());
        return -1;
    }
}

int dbclass::get_times_played2(const QString& game, const QString& gamedate)
{
    try {
        // A play at exactly gamedate is not counted, so passing a play's own date gives the number
        // before it.
        return count_of(sql1,
                        QStringLiteral("SELECT COUNT(UNIQUEID) FROM SCORES WHERE GAME=? AND NAME=? AND GAMEDATE<?"),
                        {game, playername, gamedate});
    } catch (const rt::error& e) {
        rt::log(log_play_counts, QStringLiteral("get_times_played2: ") + e.message());
        return -1;
    }
}

int dbclass::get_times_played_by_anyone(const QString& game)
{
    try {
        return count_of(sql1, QStringLiteral("SELECT COUNT(UNIQUEID) FROM SCORES WHERE GAME=?"), {game});
    } catch (const rt::error& e) {
        rt::log(log_play_counts, QStringLiteral("get_times_played_by_anyone: ") + e.message());
        return -1;
    }
}

int dbclass::get_total_times_played()
{
    try {
        return count_of(sql1, QStringLiteral("SELECT COUNT(UNIQUEID) FROM SCORES WHERE NAME=?"), {playername});
    } catch (const rt::error& e) {
        rt::log(log_play_counts, QStringLiteral("get_total_times_played: ") + e.message());
        return -1;
    }
}

QList<rt::list> dbclass::getareaandgamescoredataexcludinggamerowids(const QString& area, const rt::list& rowids)
{
    // The excluded rows appear three times in the SQL and the marks are bound by position, so each
    // place needs its own copy of the values.
    QVariantList ex1, ex2, ex3, games;
    const QString x1 = QStringLiteral("AND ROWID NOT IN ") + placeholders(rowids, ex1);
    const QString x2 = QStringLiteral("AND ROWID NOT IN ") + placeholders(rowids, ex2);
    const QString x3 = QStringLiteral("AND ROWID NOT IN ") + placeholders(rowids, ex3);
    // An unknown area, or a map not yet built by get_score_data(), gives an empty list; GAME IN
    // ('') then finds no rows.
    const QVariant arealist = areasandgameslistmxp.is_initialized() ? areasandgameslistmxp.get(area) : QVariant();
    const QString g = placeholders(arealist.value<rt::list>(), games);
    // The order is that of the marks in the text: two subqueries, the player, the outer exclusion,
    // the games. With 2 rows excluded and 3 games that makes 2+2+1+2+3 = 10 values.
    QVariantList args = ex1 + ex2;
    args << uniqueid;
    args += ex3 + games;
    // The exclusion is repeated in the subqueries, since the outer one does not reach them: an
    // excluded play could come back as the latest of its game.
    const rowlist rows = dbutils2::get().executelistofmaps(
        sql1,
        QStringLiteral("SELECT (SELECT ROWID FROM SCORES B WHERE A.UNIQUEID=B.UNIQUEID AND A.GAME=B.GAME ") + x1 +
            QStringLiteral(" ORDER BY GAMEDATE DESC LIMIT 1) AS ROWID, GAME, (SELECT SCORE1 FROM SCORES B WHERE "
                           "A.UNIQUEID=B.UNIQUEID AND A.GAME=B.GAME ") +
            x2 +
            QStringLiteral(" ORDER BY GAMEDATE DESC LIMIT 1) AS LASTSCORE FROM SCORES A WHERE UNIQUEID=? AND "
                           "IFNULL(GAME,'')!='' AND IFNULL(SCORE1,-1000)>-1000 AND GAME!='MEMORYSPAN' ") +
            x3 + QStringLiteral(" AND GAME IN ") + g + QStringLiteral(" GROUP BY GAME"),
        args);
    QList<rt::list> out;
    for (const rowmap& r : rows) {
        const QString game = rt::to_text(r.value(QStringLiteral("game")));
        if (getgameid(game) < 0)
            continue;
        out.append(rt::list::of({r.value(QStringLiteral("rowid")), game, r.value(QStringLiteral("lastscore"))}));
    }
    return out;
}

rowlist dbclass::get_game_score_history(const QString& game)
{
    rowlist rows = dbutils2::get().executelistofmaps(
        sql1,
        QStringLiteral(
            "SELECT SCORE1, GAME, LEVEL, GAMEDATE FROM SCORES WHERE GAME=? AND UNIQUEID=? ORDER BY GAMEDATE"),
        {game, uniqueid});
    // calc may be unset. standard_scores is added to every row all the same, with an empty map
    // then, so a reader finds the key each time.
    const auto& calc = appstate::get().links.calc_all_scores;
    for (rowmap& r : rows) {
        bool ok = false;
        double raw = rt::to_text(r.value(QStringLiteral("score1"))).trimmed().toDouble(&ok);
        if (!ok)
            raw = std::numeric_limits<double>::quiet_NaN();  // no standard score for it
        r.insert(QStringLiteral("standard_scores"), QVariant::fromValue(std::make_shared<orderedmap>(
                                                        calc ? calc(rt::to_text(r.value(QStringLiteral("game"))),
                                                                    rt::to_text(r.value(QStringLiteral("level"))), raw)
                                                             : orderedmap::make())));
    }
    return rows;
}

bool dbclass::populateplayhistoryfortc()
{
    lastplayedfortclist = dbutils2::get().executelistofmaps(
        sql1, QStringLiteral("SELECT GAME, SCORE1, GAMEDATE FROM SCORES WHERE UNIQUEID=?"), {uniqueid}, 20);
    return !lastplayedfortclist.isEmpty();
}

void dbclass::set_last_played(const QString& game)
{
    // This run's mark (its store keeps a write its file refuses in memory).
    appstate::get().globalkvstemp.put(QStringLiteral("returning"), 0);
    // Remembered for later runs; a store that cannot take them (a lock that stays) never keeps
    // the game from opening.
    try {
        // One try for all: the first value the store refuses ends the rest. lastplayed is kept per
        // player, with the id in its key, while the other keys hold one value each, that of the
        // latest call.
        rt::kvstore& kvs = appstate::get().globalkvs;
        kvs.put(QStringLiteral("lastplayed") + uniqueid, game);
        kvs.put(QStringLiteral("uniqueid"), uniqueid);
        kvs.put(QStringLiteral("playername"), playername);
        kvs.put(QStringLiteral("age"), age);
        kvs.put(QStringLiteral("yob"), yob);
        kvs.put(QStringLiteral("lang"), langno);
        kvs.put(QStringLiteral("timesplayed"), timesplayed);
        kvs.put(QStringLiteral("applaunch"), 1);
    } catch (const rt::error& e) {
        rt::log(log_last_played, QStringLiteral("The last game played was not stored: ") + e.message(), 0xFFFF0000);
    }
}

}  // namespace qv
