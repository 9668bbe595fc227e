/*
 * Builds a scrolling grid of game tiles and keeps it current as the player leaves and returns.
 * activity_create readies the database and loads the games. activity_resume then builds the views,
 * or refreshes the tile last played, and starts a timer that brings back the scroll place saved by
 * activity_pause. The grid calls creategriditem by its registered name, which files a tile in
 * gamepnls under its game; the score refresh, caption sizing, scroll place and startfromscores
 * find tiles there. iconmap outlives a build, so a later one can reuse its pictures.
 */
#include "games_list/games_list_page.h"
#include "games_list/reviewbugger2.h"

#include <QMap>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>
#include <utility>

#include "data/appstate.h"
#include "games_list/game_assets.h"
#include "games_list/gamepanel2.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"
#include "ui/flexgrid.h"
#include "ui/labelsextra.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 7020;
constexpr QRgb deep_pink = 0xFFFF1493;
constexpr QRgb title_colour = 0xFF02558F;  // RGB(2, 85, 143)

// How much smaller than the list's caption size a word too wide for its tile's column may be drawn.
constexpr double caption_floor = 0.85;

// The step through qint64 matters: converting a negative double straight to an unsigned type is
// undefined. The cast to quint32 then keeps the low 32 bits, so -16777216 becomes 0xFF000000,
// opaque black.
QRgb colour_value(double signed_colour) { return QRgb(quint32(qint64(signed_colour))); }

// The grid row that holds the tile (the row view holds the tiles' cells); nullptr outside a grid.
rt::view* row_of(const gamepanel2* t)
{
    // A null tile is an ordinary case: a lookup of an unknown game in gamepnls yields one.
    if (!t || !t->tilepanel || !t->tilepanel->parent_view())
        return nullptr;
    return t->tilepanel->parent_view()->parent_view();
}

// One grid row, its tiles and the games they open.
struct tile_row {
    rt::view* row;
    // Filled together with games, so the same position in both lists means the same tile. Neither
    // is empty, as an entry is made only when a tile is found for it; the calls to first() rely on
    // this.
    QList<gamepanel2*> tiles;
    QStringList games;
};

// The build's tiles (by game) in their grid rows, top to bottom.
QList<tile_row> tile_rows(const QHash<QString, QPointer<gamepanel2>>& tiles)
{
    // Tiles of one row share its top and so meet under one key, and the map's sorting gives the
    // order from top to bottom. The source hash has no order, so the tiles within a row come in no
    // particular one.
    QMap<double, tile_row> by_top;
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it)
        if (rt::view* row = row_of(*it)) {
            tile_row& r = by_top[row->top()];
            r.row = row;
            r.tiles << *it;
            r.games << it.key();
        }
    return by_top.values();
}

// Each row to the grid's height plus its extra room, the rows below moved with it (their order
// stays), each tile grown or shrunk with its row.
void resize_rows(const QList<tile_row>& rows, const QHash<rt::view*, double>& extra, rt::scroll_view* scroll)
{
    // The sum of the changes made to the rows above the current one.
    double shift = 0;
    for (const tile_row& r : rows) {
        // The change from the present height, not from the grid's: a row already grown by 12 that
        // now needs 20 gets 8 more, and with no entry in extra it loses the 12. Its tiles all grow
        // by the same amount, so the first one speaks for the row.
        const double by = extra.value(r.row) - r.tiles.first()->grown();
        r.row->set_top(r.row->top() + shift);
        r.row->set_height(r.row->height() + by);
        for (gamepanel2* t : r.tiles) {
            t->tilepanel->parent_view()->set_height(t->tilepanel->parent_view()->height() + by);
            t->grow(by);
        }
        shift += by;
    }
    // The content changes by the sum of all row changes; otherwise the last rows could not be
    // scrolled fully into view, or empty space would stay below them.
    if (scroll && shift != 0)
        scroll->set_content_height(scroll->content_height() + shift);
}

// The list's caption size: the one most captions reach at their largest (the upper median).
double common_caption_size(const QList<tile_row>& rows)
{
    QList<double> sizes;
    for (const tile_row& r : rows)
        for (gamepanel2* t : r.tiles) {
            // An earlier limit has to go first, or the size read would be that limit and not what
            // the caption can reach. room_for_captions later depends on the limits still being
            // off.
            t->limit_caption(std::nullopt);
            sizes << t->caption_size();
        }
    std::sort(sizes.begin(), sizes.end());
    // With sizes 12, 13, 14 and 15 the index is 2, which gives 14. The list must not be empty;
    // share_caption_sizes returns early in that case.
    return sizes.at(sizes.size() / 2);
}

// The room each row lacks for its captions at the common size: a caption that does not reach it
// gets the height it lacks, with its row; a word wider than the text column may be drawn a little
// smaller.
QHash<rt::view*, double> room_for_captions(const QList<tile_row>& rows, double common)
{
    QHash<rt::view*, double> extra;
    for (const tile_row& r : rows)
        for (gamepanel2* t : r.tiles)
            if (t->caption_size() < common)
                extra[r.row] = std::max(extra.value(r.row), t->room_needed(common, common * caption_floor));
    return extra;
}
}  // namespace

games_list_page::games_list_page(const QString& module_name, const QString& page_key)
    : page_module(module_name), page_key_(page_key)
{
    def(QStringLiteral("CreateGridItem"), [this](int index, rt::view* cell) { creategriditem(index, cell); });
    def(QStringLiteral("StartFromScores"), [this] { startfromscores(); });
    def(QStringLiteral("rb_finished"), [this](bool rated) { rb_finished(rated); });
    def(QStringLiteral("GamePanel_Play_Click"), [] {});  // a tile's Play
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    tmrscrollposition.set_interval(100);
    tmrscrollposition.on_tick([this] { tmrscrollposition_tick(); });
}

void games_list_page::globals()
{
    // The base class resets its own values first. iconmap is left alone here on purpose: the
    // decoded icons serve the next build too.
    page_module::globals();
    fgholder = nullptr;
    title = {};
    fg = nullptr;
    gamepnls.clear();
}

QStringList games_list_page::allowed_pages() const { return {QStringLiteral("Main2"), page_key_}; }

int games_list_page::item_count() const { return int(appstate::get().db.gameslist2.size()); }

std::optional<rowmap> games_list_page::item_row(int index) const
{
    const rowlist& rows = appstate::get().db.gameslist2;
    if (index < 0 || index >= rows.size())
        return std::nullopt;
    return rows.at(index);
}

QString games_list_page::title_text() const { return appstate::get().db.mgames; }

// ---- page life ----

void games_list_page::activity_create(bool first_time)
{
    // With a run count of zero the page closes itself before it touches the database;
    // activity_resume makes the same check.
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    appstate& s = appstate::get();
    if (first_time || s.db.playername.isEmpty())
        s.globalkvstemp.put(QStringLiteral("returning"), 0);
    // Both set-up steps are skipped when already done, while the games are loaded on each
    // creation.
    if (!s.db.is_initialized())
        s.db.initialize();
    if (!s.db.sql1.is_initialized())
        s.db.local_db_init();
    s.db.loadgames();
}

void games_list_page::activity_resume()
{
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    const QString width = QString::number(activity ? activity->getwidth() : 0);
    rt::log(log_id, QStringLiteral("GamesList AR Before CleanupActivities Activity.Width=") + width, deep_pink);
    pagestack::get().cleanupactivities(allowed_pages());
    rt::log(log_id, QStringLiteral("GamesList AR After CleanupActivities Activity.Width=") + width, deep_pink);
    // The tiles must exist before the timer ticks, because restoring the scroll place looks for a
    // tile's row.
    check_refresh_view();
    // Off and on again, so that the wait starts afresh if the timer was still running from an
    // earlier resume.
    tmrscrollposition.set_enabled(false);
    tmrscrollposition.set_enabled(true);
    start_rating_prompt();
}

void games_list_page::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    save_place();
}

QString games_list_page::place_key(const char* what) const
{
    // The player's id is part of the key, so players do not share a scroll place.
    return scroll_key() + appstate::get().db.uniqueid + QLatin1String(what);
}

void games_list_page::save_place()
{
    if (!fg || !fg->sv)
        return;
    // The first row whose lower half is in sight, by a game of its own: rows grow for a long name,
    // so no count of rows finds it again.
    const int offset = fg->sv->offset_y();
    for (const tile_row& r : tile_rows(gamepnls)) {
        // With the view scrolled to 300, a row at 250 with height 240 has its middle at 370 and is
        // taken; one whose middle is at 300 or above is passed over.
        if (r.row->top() + r.row->height() / 2 <= offset)
            continue;
        try {
            rt::kvstore& kvs = appstate::get().globalkvstemp;
            kvs.put(place_key("placegame"), r.games.first());
            // The row's top relative to the view's: a row at 250 with the view at 300 stores -50.
            // Restoring subtracts it, so if the row has moved to 280 the view goes to 330.
            kvs.put(place_key("placeshift"), int(std::lround(r.row->top())) - offset);
        } catch (const rt::error& e) {
            // A failed write is only logged, so leaving the page goes on without a saved place.
            rt::log(log_id, QStringLiteral("the list's place was not saved: ") + e.message());
        }
        return;
    }
}

void games_list_page::start_rating_prompt()
{
    const remoteconfigdata& cfg = globalvars::get().remotecfgdata;
    if (cfg.Review_Bugger_Location != QLatin1String("After_Game"))
        return;
    // The rating prompt calls rb_finished when it ends.
    auto prompt = reviewbugger2::create();
    prompt->initialize(this, QStringLiteral("Quorvel"), int(appstate::get().db.lastssscore), cfg.RateThreshhold);
    prompt->checkshow();
}

// The flag is cleared whether or not the player rated.
void games_list_page::rb_finished(bool) { appstate::get().globalkvstemp.put(QStringLiteral("returning"), 0); }

void games_list_page::tmrscrollposition_tick()
{
    // The timer would otherwise repeat and keep pulling the list back while the player scrolls.
    tmrscrollposition.set_enabled(false);
    restore_scrollposition();
}

void games_list_page::restore_scrollposition()
{
    if (!fg || !fg->sv)
        return;
    const rt::kvstore& kvs = appstate::get().globalkvstemp;
    // With nothing saved, or a saved game that has no tile in this list, the lookup gives a null
    // tile and the list stays where it is.
    const rt::view* row = row_of(gamepnls.value(rt::to_text(kvs.getdefault(place_key("placegame"), QString()))));
    if (!row)
        return;
    // Stays 0 if the stored value cannot be read, which puts the row at the top of the view.
    int shift = 0;
    try {
        shift = rt::read_int(kvs.getdefault(place_key("placeshift"), 0));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("the list's place: ") + e.message());
    }
    // The row where it stood in the view.
    fg->sv->scroll_to(fg->sv->offset_x(), int(std::lround(row->top())) - shift);
}

void games_list_page::btnback_click()
{
    if (activity)
        activity->finish();
}

// ---- building ----

void games_list_page::check_refresh_view()
{
    if (needs_build()) {
        create_view_new();
        return;
    }
    appstate& s = appstate::get();
    // Names a game as gamepnls does, by its acttxt value. Without a rebuild, only this game's
    // scores are read again.
    const QString k = rt::to_text(s.globalkvs.getdefault(QStringLiteral("lastplayed") + s.db.uniqueid, QString()));
    if (k.isEmpty())
        return;
    const auto it = gamepnls.constFind(k);
    if (it != gamepnls.constEnd() && *it) {
        (*it)->get_local_scores();
        // The common size is a median over the whole list, so one changed tile means measuring all
        // of them again.
        share_caption_sizes();
    }
}

void games_list_page::share_caption_sizes()
{
    QList<tile_row> rows = tile_rows(gamepnls);
    if (rows.isEmpty())
        return;
    rt::scroll_view* scroll = fg ? fg->sv.data() : nullptr;
    // An empty table takes back the room given by an earlier call. Captions are thus measured at
    // the grid's own row height, and repeated calls do not add up.
    resize_rows(rows, {}, scroll);
    const double common = common_caption_size(rows);
    resize_rows(rows, room_for_captions(rows, common), scroll);
    // The limit comes last: the measuring above needs captions at their full size, and now the
    // larger ones come down to the common size.
    for (const tile_row& row : std::as_const(rows))
        for (gamepanel2* t : row.tiles)
            t->limit_caption(common);
}

void games_list_page::create_view_new()
{
    if (!activity || !activitypanel)
        return;
    const int W = activity->getwidth(), H = activity->getheight();
    activity->removeallviews();
    gamepnls.clear();
    dbclass& db = appstate::get().db;
    // Comes before the grid is filled, so that the scores are fetched by the time tiles are made.
    db.get_score_data();

    for (rt::view* earlier : {fgholder.data(), title.panel.data()})
        if (earlier)
            earlier->remove_view();
    fgholder = new rt::view;
    fgholder->set_name(QStringLiteral("fgholder"));
    // Right to left shows other pictures for levelled games: a change of direction starts over.
    if (!iconmap_initialized || iconmap_righttoleft != globalvars::get().righttoleft) {
        iconmap.clear();
        iconmap_initialized = true;
        iconmap_righttoleft = globalvars::get().righttoleft;
    }
    title = page_frame::add_title_bar(*this, W);
    title.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("games.png"),
                                                     int(title.btninfo->width()), int(title.btninfo->height()), true));
    page_frame::colour_title_bar(title, title_colour, 0xFFFFFFFF);
    activity->setcolor(globalvars::get().darkmode ? 0xFF000000 : title_colour);
    title.panel->set_tag(QStringLiteral("SkipTheme"));
    labelsextra::get().autosizetext(title.titlelbl, title_text());
    title.btninfo->set_enabled(false);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(title.panel, false);

    activitypanel->add_view(fgholder, 0, page_frame::title_height, W, H - page_frame::title_height);
    holder_added();
    auto* grid = new flexgrid;
    // Qt's parent ownership: the grid is deleted together with its holder.
    grid->setParent(fgholder);
    fg = grid;
    // The extended tile's score lines need its whole designed height.
    const bool extended = gamepanel2::extended_chosen();
    const int lowest = extended ? gamepanel2::extended_height : 125;
    // The upper height is raised to the lower one where needed, so the two cannot cross: with a
    // lowest of 125, a max_item_height of 110 counts as 125.
    grid->initialize(item_count(), this, fgholder, QStringLiteral("gamelisting"), QStringLiteral("CreateGridItem"),
                     lowest, 240, std::max(lowest, max_item_height()), 5);
    // Needs the tiles that filling the grid has just put into gamepnls.
    share_caption_sizes();
    built();
    ++runcount;
}

void games_list_page::creategriditem(int index, rt::view* cell)
{
    const auto row = item_row(index);
    if (!row || !cell)
        return;
    dbclass& db = appstate::get().db;
    auto value = [&](const QString& column) { return rt::to_text(row->value(column)); };
    // The language number picks the text columns: 2 reads lang2 and area2.
    const QString n = QString::number(db.langno);
    const QString key = value(QStringLiteral("topscore"));
    const QString game = value(QStringLiteral("acttxt"));
    // Games with the same topscore value share one cached icon.
    const bool cached = iconmap.contains(key);
    const QString icon = cached ? QString() : value(QStringLiteral("img"));
    auto* tile = new gamepanel2;
    tile->initialize(
        this, icon, value(QStringLiteral("lang") + n), game, activity, key, value(QStringLiteral("apptag")), false,
        cell, 0, 0, value(QStringLiteral("area") + n),
        colour_value(panelhelper::getcolor(value(QStringLiteral("areacolor")))), value(QStringLiteral("gameid")), key,
        value(QStringLiteral("gamecolor")),
        misc::get().getcolor(QLatin1Char('#') + value(QStringLiteral("topbgcolor"))), activitypanel,
        rt::values_equal(db.isval2(value(QStringLiteral("topsquare")), QStringLiteral("1"), true, false), true),
        activity, for_filtered_list());
    if (cached) {
        tile->seticon(iconmap.value(key));
    } else {
        // The first tile not in the cache loads its own icon, and its laid out size is then used
        // to decode the rest, so the tiles after it find theirs cached.
        iconmap.insert(key, tile->geticon());
        prefetch_icons(index + 1, tile);
    }
    // The map holds one tile for a game; a later row with the same acttxt would replace the
    // earlier entry.
    gamepnls.insert(game, tile);
}

void games_list_page::prefetch_icons(int from, const gamepanel2* tile)
{
    // Every tile's icon has the size of this one: the icons the cache lacks are decoded together,
    // in parallel, so that the first build of a run does not decode them one after another.
    if (!tile || !tile->imgicon)
        return;
    const QString dir = rt::folders::assets();
    const bool righttoleft = globalvars::get().righttoleft;
    QList<std::pair<QString, QString>> wanted;  // score key, icon file
    for (int i = from; i < item_count(); ++i) {
        const auto row = item_row(i);
        if (!row)
            continue;
        const QString key = rt::to_text(row->value(QStringLiteral("topscore")));
        if (!iconmap.contains(key))
            wanted.append(
                {key, game_assets::shown_picture(dir, rt::to_text(row->value(QStringLiteral("img"))), righttoleft)});
    }
    // Size and pixel ratio are read here, on the calling thread, since widgets may not be used
    // from the worker threads. The lambda takes copies and touches neither the page nor iconmap.
    const QSize size(int(tile->imgicon->width()), int(tile->imgicon->height()));
    const qreal ratio = tile->imgicon->devicePixelRatioF();
    // Blocks until all icons are decoded and returns them in the order of wanted, which lets the
    // loop below pair them by index.
    const QList<QImage> icons =
        QtConcurrent::blockingMapped(wanted, [dir, size, ratio](const std::pair<QString, QString>& w) {
            return game_assets::load_icon(dir, w.second, size, ratio);
        });
    for (qsizetype i = 0; i < wanted.size(); ++i)
        iconmap.insert(wanted[i].first, icons[i]);
}

void games_list_page::startfromscores()
{
    // The game is handed over through the temporary store under its acttxt value. If it is empty
    // or has no tile in this list, nothing starts.
    const QString g = rt::to_text(appstate::get().globalkvstemp.getdefault(QStringLiteral("lasttsgame"), QString()));
    if (g.isEmpty())
        return;
    const auto it = gamepnls.constFind(g);
    if (it != gamepnls.constEnd() && *it)
        (*it)->play();
}

}  // namespace qv
