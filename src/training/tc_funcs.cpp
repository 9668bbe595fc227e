/*
 * Chooses the player's next training game and computes composite scores over a list of games. Both
 * request methods go through deal(), which tries the unplayed games first and otherwise draws from
 * three ranked lists that load_or_build_deck restores or builds; record_of turns the catalogue row
 * into the how-to page's record. The three lists are shared members, so they must be loaded before
 * a draw and stored after the drawn entry is removed. The composite part reads the scores and
 * norms databases and leaves the deck alone.
 */
#include "training/tc_funcs.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "accounts/server_config.h"
#include "data/appstate.h"
#include "data/dbutils2.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/toast.h"

namespace qv {

namespace {
constexpr int log_id = 14101;
constexpr float no_score = -1000.0f;
const QString user_exclude = QStringLiteral("USER_EXCLUDE");
const QString top_name = QStringLiteral("topthird");
const QString middle_name = QStringLiteral("middlethird");
const QString bottom_name = QStringLiteral("bottomthird");

dbclass& db() { return appstate::get().db; }

// The language number that names the catalogue's "langN"/"areaN" columns: 1..13 only.
QString lang_number()
{
    // The number becomes part of column names in record_of, so a value outside the range falls
    // back to 1: langno 0 or 14 reads "lang1" and "area1".
    const int n = db().langno;
    return QString::number(n >= 1 && n <= 13 ? n : 1);
}

// "(?,?,?)" for the items, bound into args; an empty list matches nothing, as "('')" does.
QString bound_list(const rt::list& items, QVariantList& args)
{
    if (items.empty()) {
        args << QString();
        return QStringLiteral("(?)");
    }
    // Arguments bind by position, so the caller must already have put into args whatever stands
    // before this list in the query. Two items append two values and return "(?,?)".
    QStringList marks;
    for (const QVariant& v : items.items()) {
        marks << QStringLiteral("?");
        args << rt::to_text(v);
    }
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

rt::list first_column(rt::sql& sql, const QString& query, const QVariantList& args = {})
{
    rt::list out = rt::list::make();
    for (const rowmap& r : dbutils2::get().executelistofmaps(sql, query, args))
        out.add(r.isEmpty() ? QVariant() : r.begin().value());
    return out;
}

// Positions from..to (inclusive) of sorted that exist.
rt::list slice(const rt::list& sorted, int from, int to)
{
    rt::list out = rt::list::make();
    for (int i = from; i <= to && i < sorted.size(); ++i)
        out.add(sorted.get(i));
    return out;
}

// What the player is told when no game can be proposed: the help address ends the sentence only
// where one is configured.
QString failure_message()
{
    const QString address = server_config::get().helpdesk();
    if (address.isEmpty())
        return db().translate(
            QStringLiteral("We were unable to create your training program at this time due to an error."));
    return db().translate(QStringLiteral("We were unable to create your training program at this time due to an "
                                         "error. If the problem persists, please contact us at ")) +
           address + QLatin1Char('.');
}

// Last position of the top third, counted from 0 and inclusive: n = 10 gives 3, that is positions
// 0 to 3. n = 9 gives 2, because 2.99997 is rounded down.
int top_end(int n) { return int(std::floor(n * 0.33333)); }
// Last position of the middle third, with the remainder of n / 3 added. n = 10 gives 6 + 1 = 7, so
// the middle is 4 to 7 and the bottom 8 to 9. In short lists the limit can reach the end and leave
// the bottom empty: n = 5 gives 3 + 2 = 5.
int middle_end(int n) { return int(std::floor(n * 0.66667)) + n % 3; }
}  // namespace

tc_funcs::tc_funcs() : rt::code_module(QStringLiteral("tc_funcs")) { globals(); }

tc_funcs& tc_funcs::get()
{
    static tc_funcs instance;
    return instance;
}

void tc_funcs::globals()
{
    topthird = rt::list();
    middlethird = rt::list();
    bottomthird = rt::list();
    deck_unread = false;
    recursioncount = 0;
}

QString tc_funcs::lastthird_key() const { return db().uniqueid + QStringLiteral("lastthird") + lang_number(); }

// ---- exclusions ----

rt::list tc_funcs::catalogue_exclusions()
{
    // The language must equal lang_number() exactly or be "%". A row whose lang is NULL passes the
    // language test, because a comparison with NULL is never true in SQL.
    return first_column(db().sqlnorms,
                        QStringLiteral("SELECT topscore FROM gameseq WHERE CAST(ifnull(tc_exclude,0) AS INTEGER)=1 "
                                       "OR (lang<>'%' AND lang<>?)"),
                        {lang_number()});
}

rt::list tc_funcs::user_exclusions()
{
    try {
        return misc::get().data_list_restore(user_exclude);
    } catch (const rt::files::read_error& e) {
        // The choice goes on over every game, and the person is told why one left out may come.
        misc::get().tell_not_read(unkept::exclusion, e);
        return rt::list::make();
    }
}

rt::list tc_funcs::getdeprecatedgames()
{
    if (globalvars::get().showdeprecatedgames)
        return rt::list::make();
    // A language column that holds the number anywhere counts as offered.
    return first_column(db().sqlnorms,
                        QStringLiteral("SELECT topscore FROM gameseq WHERE CAST(ifnull(deprecated,0) AS INTEGER)=1 "
                                       "OR (ifnull(lang,'')<>'%' AND instr(ifnull(lang,''), ?)=0)"),
                        {lang_number()});
}

rt::list tc_funcs::getdeprecatedgamestoexclude()
{
    try {
        // Score data is loaded before the plays are counted. An rt::error on the way gives an
        // empty list, so the caller goes on with no retired game hidden.
        if (!db().lastscores.is_initialized())
            db().get_score_data();
        return removeplayedgames(getdeprecatedgames());
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("getdeprecatedgamestoexclude: ") + e.message(), 0xFFFF0000);
    }
    return rt::list::make();
}

rt::list tc_funcs::removeplayedgames(const rt::list& games)
{
    rt::list out = rt::list::make();
    for (const QVariant& g : games.items())
        if (db().get_times_played(rt::to_text(g)) <= 0)
            out.add(g);
    return out;
}

rt::list tc_funcs::getunsupportedgames()
{
    // The catalogue and the scores are read through two database handles, so the known keys are
    // fetched first and handed over as bound values instead of a join.
    const rt::list known = first_column(db().sqlnorms, QStringLiteral("SELECT topscore FROM gameseq"));
    QVariantList args{db().uniqueid};
    const QString in = bound_list(known, args);
    return first_column(
        db().sql1, QStringLiteral("SELECT DISTINCT GAME FROM SCORES WHERE UNIQUEID=? AND GAME NOT IN ") + in, args);
}

rt::list tc_funcs::listsubtract(rt::list list1, const rt::list& list2)
{
    try {
        // Each element of list2 takes away at most one match, so duplicates in list1 can survive:
        // A, B, A minus A leaves B, A.
        for (const QVariant& v : list2.items()) {
            const int at = list1.index_of(v);
            if (at >= 0)
                list1.remove_at(at);
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("listsubtract: ") + e.message());
    }
    return list1;
}

QString tc_funcs::add_lead_zeros(int value, int length)
{
    QString s = QString::number(value);
    // Only pads, never cuts: 7 to length 3 gives "007", while 1234 stays as it is. ranked_games
    // relies on the equal length when it sorts.
    while (s.size() < length)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString tc_funcs::checkgamescursor()
{
    dbclass& d = db();
    if (!d.lastscores.is_initialized() || d.gameslist2.isEmpty()) {
        d.loadgames();
        d.get_score_data();
    }
    return QString();
}

// ---- unplayed games and the deck ----

rt::list tc_funcs::getunplayedgames() { return unplayed_games(true); }

rt::list tc_funcs::unplayed_games(bool with_user_exclusions)
{
    rt::list u = catalogue_exclusions();
    if (with_user_exclusions)
        u.add_all(user_exclusions());
    u.add_all(getunsupportedgames());
    u.add_all(getdeprecatedgamestoexclude());
    rt::list out = rt::list::make();
    const orderedmap& last = db().lastscores;
    for (const rowmap& row : db().gameslist2) {
        const QString key = rt::to_text(row.value(QStringLiteral("topscore")));
        // The tests use the game key, but the list gets the activity name, which is what deal()
        // passes to getgamedata.
        if (!last.containskey(key) && !u.contains(key))
            out.add(rt::to_text(row.value(QStringLiteral("acttxt"))));
    }
    return out;
}

// Turns each latest score into a text "score,key", sorts the texts downwards and splits them
// again. Retired games are not filtered here: getlastplayedsorted keeps them, while
// load_or_build_deck takes them out.
QList<std::pair<QString, QString>> tc_funcs::ranked_games(bool with_user_exclusions)
{
    rt::list r = catalogue_exclusions();
    if (with_user_exclusions)
        r.add_all(user_exclusions());
    r.add_all(getunsupportedgames());
    misc& m = misc::get();
    const orderedmap& last = db().lastscores;
    QStringList texts;
    for (int i = 0; i < last.count(); ++i) {
        const QString key = rt::to_text(last.getkeyat(i));
        if (r.contains(key))
            continue;
        // A score that cannot be converted must not end the ranking: the game keeps -1000 and
        // stays in the list.
        float ss = no_score;
        try {
            ss = m.calc_standard_score(key, QStringLiteral("%"), float(rt::read_double(last.getvalueat(i))));
        } catch (const rt::error&) {
        }
        // Halves to even; the leading zeros make 0..999 compare as numbers.
        texts << add_lead_zeros(int(std::nearbyint(double(ss))), 3) + QLatin1Char(',') + key;
    }
    // Compares as text, highest first: 112, 98 and 7 start with "112", "098" and "007" and fall in
    // that order, whereas an unpadded "98" would come before "112". A minus sign sorts below the
    // digits, so "-1000" lands behind the scores from 0 to 999. Equal scores are ordered by key,
    // descending.
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return b < a; });
    QList<std::pair<QString, QString>> out;
    for (const QString& t : texts) {
        // Takes the text between the first and second comma, so a game key must not contain a
        // comma.
        const QString key = t.section(QLatin1Char(','), 1, 1);
        const QVariant act = db().sqlnorms.exec_query_single_result(
            QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=? LIMIT 1"), {key});
        out.append({key, rt::to_text(act)});
    }
    return out;
}

rt::list tc_funcs::getlastplayedsorted()
{
    rt::list out = rt::list::make();
    for (const auto& [key, act] : ranked_games(true))
        out.add(act);
    return out;
}

rt::list tc_funcs::gettopthird(const rt::list& sorted) const { return slice(sorted, 0, top_end(sorted.size())); }

rt::list tc_funcs::getmiddlethird(const rt::list& sorted) const
{
    const int n = sorted.size();
    // Starts right after the top third, as the bottom third starts right after this one, so each
    // position falls in exactly one list. Six games split into positions 0 to 1, 2 to 4, and 5.
    rt::list out = slice(sorted, top_end(n) + 1, middle_end(n));
    misc::get().logm(QString::number(out.size()) + QStringLiteral(" items added to middle third"));
    return out;
}

rt::list tc_funcs::getbottomthird(const rt::list& sorted) const
{
    const int n = sorted.size();
    return slice(sorted, middle_end(n) + 1, n - 1);
}

// Returns false when the stored deck was restored and true when one was built; deal() needs this
// to end its loop. with_user_exclusions matters only for a built deck, since a restored one is
// taken as stored.
bool tc_funcs::load_or_build_deck(bool with_user_exclusions)
{
    misc& m = misc::get();
    deck_unread = false;
    try {
        topthird = m.data_list_restore(top_name);
        middlethird = m.data_list_restore(middle_name);
        bottomthird = m.data_list_restore(bottom_name);
        if (!topthird.empty() || !middlethird.empty() || !bottomthird.empty()) {
            m.logm(QStringLiteral("1/3s restored from storage"));
            return false;
        }
    } catch (const rt::files::read_error& e) {
        // A deck is built for this choice only: the stored one is not written over.
        deck_unread = true;
        m.tell_not_read(unkept::thirds, e);
    }
    // Retired games leave the deck by their game key (the deck holds activity names).
    const rt::list deprecated = getdeprecatedgames();
    rt::list sorted = rt::list::make();
    for (const auto& [key, act] : ranked_games(with_user_exclusions))
        if (!deprecated.contains(key))
            sorted.add(act);
    // All three lists are replaced, so whatever a restore read before it failed does not mix with
    // the new deck.
    topthird = gettopthird(sorted);
    middlethird = getmiddlethird(sorted);
    bottomthird = getbottomthird(sorted);
    m.logm(QStringLiteral("refreshed lists of 1/3s from db"));
    return true;
}

QString tc_funcs::populatethirds()
{
    load_or_build_deck(true);
    return QString();
}

QString tc_funcs::persistthirds()
{
    if (deck_unread)
        return QString();  // the stored deck could not be read: it stays as it is
    misc& m = misc::get();
    // One failure is told once: the rest would fail alike.
    if (m.data_list_persist(topthird, top_name, unkept::thirds) &&
        m.data_list_persist(middlethird, middle_name, unkept::thirds))
        m.data_list_persist(bottomthird, bottom_name, unkept::thirds);
    return QString();
}

std::optional<tc_funcs::dealt> tc_funcs::deal(bool with_user_exclusions, bool log_steps)
{
    checkgamescursor();
    appstate& s = appstate::get();
    const rt::list games = unplayed_games(with_user_exclusions);
    if (!games.empty()) {
        const QString game = rt::to_text(games.get(rt::rnd(0, games.size())));
        // The value 0 makes the rotation begin with the top third once no unplayed game is left,
        // since the stored number plus 1 is tried first.
        s.globalkvs.put(lastthird_key(), 0);
        if (auto row = db().getgamedata(game); row && !row->isEmpty())
            return dealt{game, *row};
        return std::nullopt;
    }
    bool built_once = false;
    for (;;) {
        const bool built = load_or_build_deck(with_user_exclusions);
        // The deck may be built once per call. Needing a second build means that the entries dealt
        // so far had no catalogue row, and the same ranking would only be dealt from again, so the
        // search stops.
        if (built && built_once)
            return std::nullopt;
        built_once = built_once || built;
        // Stored number plus 1, with 3 wrapping to 1. Without a stored number the default 1 gives
        // 2, the middle third.
        int third = rt::read_int_or(s.globalkvs.getdefault(lastthird_key(), 1), 1) + 1;
        if (third < 1 || third > 3)
            third = 1;
        rt::list* thirds[] = {&topthird, &middlethird, &bottomthird};
        int found = 0;
        for (int k = 0; k < 3 && !found; ++k) {
            // Tries the wanted third and then the next two in a ring; with third = 3 the order is
            // 3, 1, 2.
            const int t = (third - 1 + k) % 3 + 1;
            if (!thirds[t - 1]->empty())
                found = t;
        }
        if (log_steps) {
            rt::log(log_id, QStringLiteral("topthird.size ") + QString::number(topthird.size()));
            rt::log(log_id, QStringLiteral("middlethird.size ") + QString::number(middlethird.size()));
            rt::log(log_id, QStringLiteral("bottomthird.size ") + QString::number(bottomthird.size()));
        }
        if (!found)
            return std::nullopt;
        // A reference to the member list, so removing the entry changes the deck that
        // persistthirds stores.
        rt::list& from = *thirds[found - 1];
        const int at = rt::rnd(0, from.size());
        const QString game = rt::to_text(from.get(at));
        from.remove_at(at);
        if (!log_steps)
            misc::get().logm(game);
        // Deck and rotation are stored before the catalogue row is looked up, so that an entry
        // without a row leaves the stored deck too and the next pass does not restore it. The
        // third actually used is stored, so passing over an empty one moves the rotation on.
        persistthirds();
        s.globalkvs.put(lastthird_key(), found);
        if (auto row = db().getgamedata(game); row && !row->isEmpty())
            return dealt{game, *row};
        // A deck entry the catalogue no longer knows is dropped; the deck is dealt again.
        rt::log(log_id, QStringLiteral("No catalogue row for ") + game + QStringLiteral(": dealt again"));
    }
}

howtodata tc_funcs::record_of(const dealt& d, bool with_key_and_area) const
{
    dbclass& dbc = db();
    const rowmap& row = d.row;
    auto text = [&row](const QString& column) { return rt::to_text(row.value(column)); };
    const QString n = lang_number();
    howtodata rec;
    rec.Initialize();
    const QStringList rgb = text(QStringLiteral("gamecolor")).split(QLatin1Char(','));
    // A missing or unreadable part becomes 0 and a number out of range is clamped: "12,300" gives
    // 12, 255, 0.
    auto part = [&rgb](int i) { return i < rgb.size() ? std::clamp(rt::read_int_or(rgb[i].trimmed(), 0), 0, 255) : 0; };
    rec.ForeColor = qRgb(part(0), part(1), part(2));
    rec.BackgroundColor = 0xFFFFFFFF;
    rec.GameTitle = text(QStringLiteral("lang") + n);
    const QVariant gameid = row.value(QStringLiteral("gameid"));
    rec.HowToText = dbc.getvalhowto(gameid);
    const QString key = text(QStringLiteral("topscore"));
    rec.InstructionFile = key.toLower();
    if (with_key_and_area) {
        rec.TopScore = key;
        rec.Area = text(QStringLiteral("area") + n);
    }
    rec.PlayActivity = d.activity;
    rec.Icon = text(QStringLiteral("img"));
    rec.Goal = dbc.getvalgoal(gameid);
    return rec;
}

howtodata tc_funcs::getnexttcgame(bool retry)
{
    if (!retry)
        recursioncount = 0;
    std::optional<dealt> d;
    try {
        // The second attempt leaves the player's exclusions out without deleting them.
        d = deal(!retry, true);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("getnexttcgame: ") + e.message(), 0xFFFF0000);
    }
    if (d)
        return record_of(*d, true);
    // A first failure, by error or for lack of games, makes the count 1 and starts the second
    // attempt, which does not reset it. A failure there makes it 2, and the player is told once.
    ++recursioncount;
    if (recursioncount == 1)
        return getnexttcgame(true);
    rt::toast::show(failure_message(), true);
    return howtodata{};
}

QString tc_funcs::startnexttcgame()
{
    misc::get().logm(QStringLiteral("StartNextTcGame"));
    std::optional<dealt> d;
    try {
        d = deal(true, false);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("startnexttcgame: ") + e.message(), 0xFFFF0000);
    }
    // There is no second attempt here: one failed choice brings the message at once.
    if (!d) {
        rt::toast::show(failure_message(), true);
        return QString();
    }
    rt::call_sub_delayed(pagestack::find_page(QStringLiteral("HowTo2")), QStringLiteral("Show_HowTo"),
                         {QVariant::fromValue(record_of(*d, false))});
    return QString();
}

// ---- composite score ----

QVariant tc_funcs::play_query(const QString& column, const rt::list& games, int playcount)
{
    // The inner join pairs each play with the same player's plays of that game up to its date, and
    // counting them numbers the plays. Plays dated 1, 5 and 9 get 1, 2 and 3, so playcount 2 picks
    // the one of 5. This needs a date of its own for each play of a game, as plays sharing one
    // fall into one group.
    const QString& id = db().uniqueid;
    QVariantList args{id, id, playcount};
    const QString in = bound_list(games, args);
    // column goes into the SQL text itself, so it has to be an expression written in the code, as
    // both callers pass.
    const QString query =
        QStringLiteral(
            "SELECT %1 FROM\n"
            "\t\t(SELECT a.game, a.score1, a.uniqueid, a.gamedate, count(b.game) AS PLAYCOUNT FROM SCORES AS a \n"
            "\t\tJOIN SCORES AS b ON a.uniqueid=b.uniqueid AND b.gamedate <= a.gamedate AND a.game=b.game "
            "WHERE a.uniqueid=? GROUP BY a.uniqueid, a.game, a.gamedate \n"
            "\t\tORDER BY a.uniqueid, a.game, a.gamedate) AS c\n"
            "\t\tWHERE uniqueid=? AND PlayCount=? AND game IN ")
            .arg(column) +
        in;
    return db().sql1.exec_query_single_result(query, args);
}

bool tc_funcs::checkvpmax(const rt::list& games, int playcount)
{
    if (!games.contains(QStringLiteral("VOCABULARYPOWER")))
        return false;
    try {
        const QVariant v =
            play_query(QStringLiteral("SCORE1"), rt::list::of({QStringLiteral("VOCABULARYPOWER")}), playcount);
        return !v.isNull() && !rt::to_text(v).isEmpty() && rt::read_double(v) == 40.0;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("checkvpmax: ") + e.message());
    }
    return false;
}

orderedmap tc_funcs::calccompositebygamelist(const rt::list& games, int playcount)
{
    misc& m = misc::get();
    orderedmap out = orderedmap::make();
    int raw = 0;
    std::optional<double> ss;
    double z = 0;
    try {
        const QVariant sum = play_query(QStringLiteral("SUM(SCORE1)"), games, playcount);
        // SUM over no rows is NULL, which tells "not played" from a played total of 0.
        const bool played = !sum.isNull() && !rt::to_text(sum).isEmpty();
        if (played)
            raw = int(rt::read_double(sum));
        QVariantList args{db().age.trimmed()};
        const QString in = bound_list(games, args);
        const rowlist norms = dbutils2::get().executelistofmaps(
            db().sqlnorms,
            QStringLiteral("SELECT sum(mean) AS summean, sum(sd) AS sumsd FROM normsdata WHERE trim(age)=? AND "
                           "trim(game) IN ") +
                in,
            args);
        // sum() without GROUP BY returns one row even when nothing matches, with NULL in both
        // columns; that means no norms.
        const QVariant summean = norms.isEmpty() ? QVariant() : norms[0].value(QStringLiteral("summean"));
        const QVariant sumsd = norms.isEmpty() ? QVariant() : norms[0].value(QStringLiteral("sumsd"));
        if (played && !summean.isNull() && !sumsd.isNull()) {
            const float mean = float(rt::read_double(summean)), sd = float(rt::read_double(sumsd));
            // SDs adding up to 0 give no composite rather than an infinite one.
            if (sd != 0.0f) {
                // With raw 60, mean 50 and sd 20, z is 0.5 and ss 107.5. Only ss is clamped to the
                // floor and ceiling; "z" goes out as computed.
                z = double(float(raw) - mean) / double(sd);
                if (std::isfinite(z))
                    ss = std::clamp(z * 15 + 100, double(misc::standard_score_floor),
                                    double(misc::standard_score_ceiling));
            }
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("calccompositebygamelist: ") + e.message(), 0xFFFF0000);
    }
    out.put(QStringLiteral("raw"), raw);
    if (ss) {
        out.put(QStringLiteral("z"), z);
        out.put(QStringLiteral("ss"), *ss);
        out.put(QStringLiteral("percentile"), m.calc_percentile(float(*ss)));
        out.put(QStringLiteral("classification"), m.classify_standard_score(float(*ss)));
    } else {
        out.put(QStringLiteral("ss"), double(no_score));
        out.put(QStringLiteral("percentile"), 0.0f);
        out.put(QStringLiteral("classification"), QString());
    }
    out.put(QStringLiteral("games"), QVariant::fromValue(games));
    if (checkvpmax(games, playcount))
        out.put(QStringLiteral("extra"), QStringLiteral("VPMAX"));
    return out;
}

}  // namespace qv
