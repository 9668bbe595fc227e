// The data object: the game catalogue of "norms.db".
#include "data/appstate.h"
#include "data/dbclass.h"
#include "globals/globalvars.h"
#include "helpers/colortext.h"
#include "platform/log.h"

namespace qv {

namespace {
// Reads the game catalogue and the age norms from sqlnorms and turns their rows into game lists,
// lookups and name mappings. loadgames fills the lists and the crosswalk maps in memory, and
// get_game_crosswalk answers from those maps alone, so it needs loadgames first. The other
// catalogue and norms lookups query the database at each call, except the area name, which comes
// from the loaded translations. Several results depend on langno, which picks a language's column
// or rows, so lists loaded before a language change keep the old filter.
constexpr int log_gameseq = 2225;
constexpr int log_area_colour = 2227;
constexpr int log_norms = 2228;
// Keeps a refusal that already is an rt::sql_error whole, so its details reach the new exception.
// Any other rt::error carries over only its message.
rt::sql_error as_sql_error(const rt::error& e)
{
    if (const auto* refused = dynamic_cast<const rt::sql_error*>(&e))
        return *refused;
    return rt::sql_error(e.message());
}
rt::list games_to_exclude()
{
    // The exclusion list comes through a link that may be unset; then no game is excluded.
    const auto& exclude = appstate::get().links.games_to_exclude;
    return exclude ? exclude() : rt::list::make();
}
}  // namespace

norms_read_error::norms_read_error(const rt::error& e) : rt::sql_error(as_sql_error(e)) {}
catalogue_read_error::catalogue_read_error(const rt::error& e) : rt::sql_error(as_sql_error(e)) {}

// Nothing is caught here, so a failed read reaches the caller, possibly with only some of the
// lists and maps renewed.
void dbclass::loadgames()
{
    const QString filter = getwherestringforplatformgames();
    // Rank order needs both the remote setting and a stored "rated" of "no", which is also the
    // default when nothing is stored. In either order lang1 settles ties.
    const bool by_rank = globalvars::get().remotecfgdata.SortGamesByPopularity &&
                         rt::to_text(appstate::get().globalkvs.getdefault(QStringLiteral("rated"),
                                                                          QStringLiteral("no"))) == QLatin1String("no");
    const QString order = QStringLiteral(" order by ") +
                          (by_rank ? QStringLiteral("rank") : QStringLiteral("sortorder")) + QStringLiteral(", lang1");
    auto& u = dbutils2::get();
    gameslist2 = u.executelistofmaps(sqlnorms, QStringLiteral("select * from gameseq where ") + filter + order);
    fullgameslist = u.executelistofmaps(sqlnorms, QStringLiteral("select * from gameseq") + order);
    // Must follow the fullgameslist query, since the maps are built from that list.
    loadcrosswalkmap();
}

QString dbclass::getwherestringforplatformgames()
{
    const QString n = QString::number(langno);
    // The parentheses keep the OR together, as AND binds tighter in SQL. Lang='%' is an equality,
    // not a pattern: a row holding a literal percent sign suits every language.
    QString s = QStringLiteral("(lang like '%") + n + QStringLiteral("%' or Lang='%') and pro<3 ");
    if (langno > 1)
        s += QStringLiteral(" and topscore not in ('SPEEDTRIVIA','TRIVIAPOWER') ");
    // ifnull makes a NULL beta count as 0. Without it NULL!=1 would yield NULL and drop the row.
    if (!globalvars::get().beta)
        s += QStringLiteral(" and ifnull(beta,0)!=1 ");
    s += QStringLiteral(" and topscore not in ") + listtosql(games_to_exclude());
    s += QStringLiteral(" and ifnull(AndroidOnly,0)!=1 ");
    return s;
}

void dbclass::loadcrosswalkmap()
{
    crosswalkmap = orderedmap::make();
    gamenametotopscorestrmap = orderedmap::make();
    // Goes through the unfiltered list, so names of games hidden by language, beta or exclusion
    // still resolve.
    for (const rowmap& row : fullgameslist) {
        const QVariant key = row.value(QStringLiteral("topscore"));
        crosswalkmap.put(row.value(QStringLiteral("crosswalk")), key);
        gamenametotopscorestrmap.put(row.value(QStringLiteral("lang1")), key);
    }
    auto& u = dbutils2::get();
    const rowlist rows =
        u.executelistofmaps(sqlnorms, QStringLiteral("select localfieldname, remotefieldname from fieldcrosswalk"));
    fieldcrosswalkmap_localtoremote = orderedmap::make();
    fieldcrosswalkmap_localtoremote.loadfrommap(
        u.buildmapfrom2columns(rows, QStringLiteral("localfieldname"), QStringLiteral("remotefieldname")));
    fieldcrosswalkmap_remotetolocal = orderedmap::make();
    fieldcrosswalkmap_remotetolocal.loadfrommap(
        u.buildmapfrom2columns(rows, QStringLiteral("remotefieldname"), QStringLiteral("localfieldname")));
}

// The column name goes into the SQL text as it is, so callers must pass a fixed catalogue column;
// only the value is bound as a parameter.
std::optional<rowmap> dbclass::first_gameseq_row(const QString& column, const QString& value)
{
    try {
        const rowlist rows = dbutils2::get().executelistofmaps(
            sqlnorms, QStringLiteral("select * from gameseq where ") + column + QStringLiteral("=?"), {value}, 1);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first();
    } catch (const rt::error& e) {
        // A failed read is no "no such game": the caller tells it.
        rt::log(log_gameseq, QStringLiteral("gameseq lookup: ") + e.message(), 0xFFFF0000);
        throw catalogue_read_error(e);
    }
}

std::optional<rowmap> dbclass::getgamedata(const QString& acttxt)
{
    return first_gameseq_row(QStringLiteral("acttxt"), acttxt);
}

std::optional<rowmap> dbclass::getgamedatabytopscorestring(const QString& game)
{
    try {
        return first_gameseq_row(QStringLiteral("topscore"), game);
    } catch (const catalogue_read_error&) {
        return std::nullopt;  // guarded for its callers (colours, settings, tiles): logged above
    }
}

std::optional<rowmap> dbclass::get_game_settings(const QString& game) { return getgamedatabytopscorestring(game); }

// The key is upper-cased before the search, unlike in the row lookups above, which match it as
// given.
int dbclass::getgameid(const QString& game)
{
    if (game == QLatin1String("null"))
        return -1;
    // A catalogue that cannot be read throws: it is never a game without an id.
    const QVariant v = sqlnorms.exec_query_single_result(
        QStringLiteral("select gameid from gameseq where topscore=? LIMIT 1"), {game.toUpper()});
    bool ok = false;
    // toInt gives 0 for text that is no number, so ok is what separates a real id 0 from a missing
    // row or a NULL gameid; those give -1.
    const int id = rt::to_text(v).toInt(&ok);
    return ok ? id : -1;
}

QVariant dbclass::geticon(const QString& game)
{
    const auto row = getgamedatabytopscorestring(game);
    return row ? row->value(QStringLiteral("img")) : QVariant();
}

QString dbclass::gamename(const QString& english) { return translate(english); }

QVariant dbclass::get_game_name(const QString& game)
{
    const auto row = getgamedatabytopscorestring(game);
    // The column follows the language: langno 3 reads "lang3".
    return row ? row->value(QStringLiteral("lang") + QString::number(langno)) : QVariant();
}

QString dbclass::getgamearea(int gameid)
{
    if (!langdatavalmap)
        return QStringLiteral("null");
    // Game id 7 looks up the string id "AREA7", so the answer is in the language whose catalogue
    // is loaded.
    const QString key = QStringLiteral("AREA") + QString::number(gameid);
    const auto it = langdatavalmap->constFind(key);
    return it == langdatavalmap->constEnd() ? QStringLiteral("null") : rt::to_text(*it);
}

QRgb dbclass::get_area_color(const QString& area)
{
    try {
        const rowlist rows = dbutils2::get().executelistofmaps(
            sqlnorms,
            QStringLiteral("select areacolor from gameseq where area") + QString::number(langno) + QStringLiteral("=?"),
            {area}, 1);
        // The area is matched by its name in the current language (area2 for langno 2). A found
        // row with a NULL colour passes empty text to dbclass_colour; the fixed blue below serves
        // only when no row matches or the read fails.
        if (!rows.isEmpty())
            return dbclass_colour(rt::to_text(isnull2(rows.first().value(QStringLiteral("areacolor")), QString())));
    } catch (const rt::error& e) {
        rt::log(log_area_colour, QStringLiteral("get_area_color: ") + e.message());
    }
    return parse_hex_color(QStringLiteral("#0000CC"));
}

QString dbclass::get_game_crosswalk(const QString& name, bool localtoremote)
{
    // Fallback for a game without a server name: its lang1 name, found by searching the map's
    // values backwards, or the given name when the catalogue lacks it.
    const auto english = [&]() -> QString {
        const int pos = gamenametotopscorestrmap.valuelist.index_of(name);
        return pos < 0 ? name : rt::to_text(gamenametotopscorestrmap.keyslist.get(pos));
    };
    if (!localtoremote)
        return rt::to_text(crosswalkmap.is_initialized() ? crosswalkmap.get(name) : QVariant());
    // The map runs from server name to local key, so this direction searches the values and takes
    // the key at the same position.
    const int pos = crosswalkmap.valuelist.index_of(name);
    if (pos < 0)
        return english();
    // A NULL crosswalk becomes empty text first, so the emptiness test below sends it to the
    // fallback too.
    const QVariant server = isnull2(crosswalkmap.keyslist.get(pos), QString());
    const QString text = rt::to_text(server);
    return text.isEmpty() ? english() : text;
}

std::optional<rowmap> dbclass::norms_row(const QString& game, const QString& level, const QString& agerange)
{
    // Game and age are each tried with and without a leading space, so rows stored either way
    // match. The CAST compares N as a number: as text, "10" would sort below "8" and be left out.
    QString q = QStringLiteral(
        "SELECT MEAN, SD, N FROM normsdata WHERE (GAME=? OR GAME=?) AND (AGE=? OR AGE=?) "
        "AND CAST(N AS NUMERIC)>=8");
    QVariantList args{game, QStringLiteral(" ") + game, agerange, QStringLiteral(" ") + agerange};
    // Only this game's norms are narrowed by level; for the others the level is ignored. An empty
    // level becomes "%", which accepts any level that is not NULL.
    if (game == QLatin1String("MEMORYSPAN")) {
        const QString first = rt::to_text(isnull2(level, QString()));
        q += QStringLiteral(" AND (LEVEL LIKE ? OR LEVEL LIKE ?)");
        args << (first.isEmpty() ? QStringLiteral("%") : level) << QStringLiteral(" ") + level;
    }
    const rowlist rows = dbutils2::get().executelistofmaps(sqlnorms, q, args, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<rowmap> dbclass::get_game_norms(const QString& game, const QString& level)
{
    try {
        // The norms range age2 is queried only when the player's own range has no row with N of at
        // least 8. A row with N = 5 there counts as none.
        if (auto row = norms_row(game, level, age))
            return row;
        return norms_row(game, level, age2);
    } catch (const rt::error& e) {
        // A failed read is no "no norms": the caller tells it.
        rt::log(log_norms, QStringLiteral("get_game_norms: ") + e.message(), 0xFFFF0000);
        throw norms_read_error(e);
    }
}

}  // namespace qv
