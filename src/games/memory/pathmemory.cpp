/*
 * Runs the game's rules and counters, while a dotsview draws the path and reports the drags.
 * game_trial draws a new path or puts a saved one back; when the drawing ends, dots_anilinesdrawn
 * opens the response, and dots_dotsconnected judges the drags and calls game_trial again once the
 * path is completed or broken. statusinfo.location tells both of them which phase the path is in.
 * Counters and dots are saved apart, and the counters must be restored before the dots, since the
 * path's length sizes the grid.
 */
#include "games/memory/pathmemory.h"

#include <algorithm>

#include "data/appstate.h"
#include "engine/sounds.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 8302;
constexpr QRgb path_colour = 0xFFA62805;  // RGB 166, 40, 5
// Every dot takes a cell of its own, so the 36 cells of the full grid must outnumber the longest
// path. Fourteen paths that start at 3 dots and are all completed reach 16.
constexpr int grid_max = 6;
constexpr int line_step = 10;
const QString start_location = QStringLiteral("start");
const QString animating_location = QStringLiteral("animating");
const QString response_location = QStringLiteral("response");
// The order is shared: persist_dots lists its values in it, and restore_dots reads them by
// position, with position 4 (showing) taken as a bool. The names are also the tails of the stored
// keys, so renaming one makes an already saved path incomplete.
const char* const point_fields[] = {"index", "r", "x", "y", "showing", "col", "row"};

const game_declaration declared{.page_key = QStringLiteral("PATHMEMORY"),
                                .score_key = QStringLiteral("DOTS"),
                                .record = {.GameName = QStringLiteral("Path Memory"),
                                           .Buttons = 0,
                                           .BaseColor = path_colour,
                                           .TopWhite = true,
                                           .WithTime = false,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .PersistViews = true,
                                           .NumConditions = 1,
                                           .WithSequence = true,
                                           .StartSequence = 3,
                                           .IncorrectDecrement = -1,
                                           .TrialCount = 15,
                                           .Results_Suppress_Accuracy = true},
                                .text_shadow = false};

// Stands after `declared` because objects of one source file are initialized in the order of their
// definitions, and the registrar reads page_key from it.
const game_registrar<pathmemory> registered(declared.page_key);

}  // namespace

pathmemory::pathmemory() : stepgame_page(declared) {}

pathmemory& pathmemory::get()
{
    static pathmemory m;
    return m;
}

void pathmemory::globals()
{
    stepgame_page::globals();
    // From here until a new view is built, the two signal handlers return at once and persist_dots
    // records a path of 0 dots.
    dots1 = nullptr;
}

void pathmemory::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    statusinfo = {};
    const QString assets = rt::folders::assets();
    levelupmp.load(assets, QStringLiteral("powerup.wav"));
    incorrectmp.load(assets, QStringLiteral("buzz.mp3"));
    correctmp.load(assets, QStringLiteral("ding.mp3"));
    std::shared_ptr<gamedatainfo> config = new_config(first_time);
    // Replaces the count in the declaration. The path counter starts at 1 and is raised before it
    // is compared, so 15 gives paths 2 to 15 and the beta value 3 gives just two paths.
    config->TrialCount = globalvars::get().beta ? 3 : 15;
    game->initialize(config);
}

void pathmemory::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    // Stopped before the save, so that no later tick can carry the animation past the segment and
    // phase that are stored.
    if (dots1)
        dots1->stop_timers();
    data_persist();
    if (game)
        game->activitypause(user_closed);
}

void pathmemory::activity_resume()
{
    // The counters come first because game_trial works from statusinfo when it resumes a path. The
    // dots are not read here: restore_dots needs a view and runs inside game_trial.
    data_restore();
    stepgame_page::activity_resume();
}

void pathmemory::setup_level()
{
    // Clears TimePerLineDraw as well, which is why create_stimuli_views sets that field only after
    // this call.
    gameconf = {};
    gameconf.afterAniDelayMs = 650;
    gameconf.dotColor = gameconf.startColor = gameconf.stopColor = path_colour;
    gameconf.persistAfter = true;
    gameconf.startTrial = 3;
}

void pathmemory::create_stimuli_views(bool resuming)
{
    setup_level();
    // A new game starts its counters here; a resumed one keeps what data_restore or the running
    // game left in them. currentdot is 2 because the first right drag runs from dot 1 to dot 2.
    if (!resuming) {
        statusinfo.currenttrial = 1;
        statusinfo.currenttotalsdots = gameconf.startTrial;
        statusinfo.currentdot = 2;
        statusinfo.location = start_location;
        statusinfo.playing = true;
        gameinfo = {};
    }
    gameconf.afterAniDelayMs = 650;
    gameconf.TimePerLineDraw = 500;
    rt::view* host = game->panels.StimuliPanel;
    if (dots1)
        dots1->remove_view();
    dots1 = new dotsview;
    dots1->set_name(QStringLiteral("dots1"));
    host->add_view(dots1, 0, 0, host->width(), host->height());
    connect(dots1, &dotsview::dotsconnected, this, &pathmemory::dots_dotsconnected);
    connect(dots1, &dotsview::anilinesdrawn, this, &pathmemory::dots_anilinesdrawn);
    // The dots and the path as shades or tints of their colours that read on the page's ground
    // (the dark red dots were lost on the dark page, the yellow path on the light one).
    const QRgb ground = panelhelper::ground_of(dots1);
    dots1->connectinglinecolor = panelhelper::readable_on(dots1->connectinglinecolor, ground);
    dots1->initialize(panelhelper::readable_on(gameconf.dotColor, ground),
                      panelhelper::readable_on(gameconf.startColor, ground),
                      panelhelper::readable_on(gameconf.stopColor, ground), 0);
    // At this point the new view has no dots, so a save writes a path length of 0. For a new game
    // that discards the old path; on a resume it would wipe the saved path before restore_dots
    // could read it.
    if (!resuming)
        data_persist();
}

// A path of 3 leads to 4 when completed and to 2 when broken; a broken path of 2 stays at 2.
int pathmemory::next_length(int dots, bool completed) { return completed ? dots + 1 : std::max(2, dots - 1); }

void pathmemory::update_score()
{
    game->set_sequence(statusinfo.currenttotalsdots);
    game->set_score(gameinfo.totalscore);
}

// Moves the counter on unless resuming, ends the game when the count is used up, then fits the
// grid and picks one of three ways on: the open response, the interrupted animation, or a new
// path.
void pathmemory::game_trial(int, bool resume)
{
    update_score();
    if (!resume)
        ++statusinfo.currenttrial;
    if (statusinfo.currenttrial > game->configdata->TrialCount) {
        game->gamecompleted();
        return;
    }
    // Passing true builds only the view and keeps the counters of the running game.
    if (!dots1)
        create_stimuli_views(true);
    gameinfo.level = gameconf.level;
    if (!resume)
        statusinfo.currentdot = 2;
    dotsview& v = *dots1;
    // The final top is half the height the grid leaves free: a view 1000 high with 6 rows of 100
    // moves down by 200, and a grid taller than the view stays at 0.
    v.set_top(0);
    v.setup_grid(grid_max, grid_max, statusinfo.currenttotalsdots);
    // The grid stands at the top of the view: the view moves down to centre it on a tall page.
    v.set_top(std::max(0, (int(v.height()) - v.rows * v.grid.pitch) / 2));
    // The saved x and y belong to the view size at the time of the save, so the positions are
    // worked out again from the cells for the grid just fitted.
    if (resume || statusinfo.location == animating_location) {
        restore_dots();
        v.recalc_dot_positions();
    }
    // A saved path needs two dots at least; anything less draws a new path.
    const bool restorable = v.pointlist.size() >= 2;
    // show_all_dots clears the front, so the segments already connected must be drawn after it.
    if (restorable && statusinfo.location == response_location && resume) {
        v.show_all_dots();
        if (v.currentdotnum > 0)
            v.draw_lines_between_dots(v.currentdotnum);
        v.userresponseenabled = true;
    } else if (restorable && (statusinfo.location == animating_location || resume)) {
        statusinfo.location = animating_location;
        v.resume_draw_lines_between_dots_animated(line_step, gameconf.TimePerLineDraw, gameconf.afterAniDelayMs,
                                                  gameconf.persistAfter, v.currentdotnum);
    } else {
        statusinfo.location = animating_location;
        v.currentdotnum = 0;
        v.setup_dots(statusinfo.currenttotalsdots);
        v.draw_lines_between_dots_animated(line_step, gameconf.TimePerLineDraw, gameconf.afterAniDelayMs,
                                           gameconf.persistAfter);
    }
}

void pathmemory::dots_anilinesdrawn()
{
    if (!dots1)
        return;
    statusinfo.location = response_location;
    dots1->userresponseenabled = true;
    dots1->show_all_dots();
    // During the animation this counted drawn segments; from now on it counts connected ones. Left
    // at 2 for a path of 3 dots, the first right drag would already complete the path.
    dots1->currentdotnum = 0;
}

// During a response currentdot stays 2 ahead of currentdotnum, as a right drag raises both. The
// location check drops a drag that is reported in another phase.
void pathmemory::dots_dotsconnected(int from, int to)
{
    if (!dots1 || statusinfo.location != response_location)
        return;
    dotsview& v = *dots1;
    const int dots = int(v.pointlist.size());
    const bool sound = sounds::soundon();
    // Both tests are needed: the drag must run forward to the next dot, and it must end on the dot
    // that is due. Dragging 2 to 1, or 1 to 2 a second time, breaks the path.
    if (to == from + 1 && to == statusinfo.currentdot) {
        ++gameinfo.totalscore;
        ++statusinfo.currentdot;
        ++v.currentdotnum;
        update_score();
        v.draw_lines_between_dots(v.currentdotnum);
        // A path of n dots has n - 1 segments. With 3 dots, the first connection gives 1 < 2 and
        // waits for another drag; the second gives 2 and completes the path.
        if (v.currentdotnum < dots - 1) {
            if (sound)
                correctmp.play();
            return;
        }
        if (sound)
            levelupmp.play();
        // Must be noted before the next line replaces currenttotalsdots with the length of the
        // next path.
        gameinfo.longestsequence = std::max(gameinfo.longestsequence, statusinfo.currenttotalsdots);
        statusinfo.currenttotalsdots = next_length(dots, true);
    } else {
        ++gameinfo.totalerrors;
        if (sound)
            incorrectmp.play();
        statusinfo.currenttotalsdots = next_length(dots, false);
    }
    v.userresponseenabled = false;
    game_trial(0, false);
}

// ---- saved state ----

QString pathmemory::key(const QString& name) const { return appstate::get().db.uniqueid + name; }

// An error skips the rest of the counters but is only logged, and the dots are still saved, as
// persist_dots handles its own errors.
void pathmemory::data_persist()
{
    rt::kvstore& kvs = appstate::get().globalkvstemp;
    try {
        kvs.put(key(QStringLiteral("dotsstatusinfo.currentdot")), statusinfo.currentdot);
        kvs.put(key(QStringLiteral("dotsstatusinfo.currenttotalsdots")), statusinfo.currenttotalsdots);
        kvs.put(key(QStringLiteral("dotsstatusinfo.currenttrial")), statusinfo.currenttrial);
        kvs.put(key(QStringLiteral("dotsstatusinfo.playing")), statusinfo.playing);
        kvs.put(key(QStringLiteral("dotsstatusinfo.location")), statusinfo.location);
        kvs.put(key(QStringLiteral("dotsgameinfo.level")), gameinfo.level);
        kvs.put(key(QStringLiteral("dotsgameinfo.longestsequence")), gameinfo.longestsequence);
        kvs.put(key(QStringLiteral("dotsgameinfo.totalcorrect")), gameinfo.totalcorrect);
        kvs.put(key(QStringLiteral("dotsgameinfo.totalerrors")), gameinfo.totalerrors);
        kvs.put(key(QStringLiteral("dotsgameinfo.totalscore")), gameinfo.totalscore);
        kvs.put(key(QStringLiteral("dots1.animating")), dots1 ? dots1->animating : false);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("pathmemory: saving the state: ") + e.message());
    }
    persist_dots();
}

void pathmemory::persist_dots()
{
    rt::kvstore& kvs = appstate::get().globalkvstemp;
    try {
        if (!dots1) {
            kvs.put(key(QStringLiteral("dotscurrentdotnum")), 0);
            kvs.put(key(QStringLiteral("dotstotaldots")), 0);
            return;
        }
        const QList<dotsview::pointtype>& points = dots1->pointlist;
        // A shorter path leaves the entries of a longer one in the store: after 4 dots, a path of
        // 3 does not overwrite dotspoint3index. This count keeps restore_dots from reading them.
        kvs.put(key(QStringLiteral("dotstotaldots")), int(points.size()));
        for (int i = 0; i < points.size(); ++i) {
            const dotsview::pointtype& p = points.at(i);
            const QVariant values[] = {p.index, p.r, p.x, p.y, p.showing, p.cellLocation.col, p.cellLocation.row};
            for (int f = 0; f < 7; ++f)
                kvs.put(key(QStringLiteral("dotspoint%1%2").arg(i).arg(QLatin1String(point_fields[f]))), values[f]);
        }
        kvs.put(key(QStringLiteral("dotscurrentdotnum")), dots1->currentdotnum);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("pathmemory: saving the path: ") + e.message());
    }
}

bool pathmemory::data_restore()
{
    const rt::kvstore& kvs = appstate::get().globalkvstemp;
    // Writes the field only when the stored value converts to a number, so a failed read leaves
    // the value in memory as it was.
    auto number = [&](const char* name, int& field) {
        bool ok = false;
        const int v = kvs.get(key(QString::fromLatin1(name))).toInt(&ok);
        if (ok)
            field = v;
        return ok;
    };
    if (!number("dotsstatusinfo.currentdot", statusinfo.currentdot) ||
        !number("dotsstatusinfo.currenttotalsdots", statusinfo.currenttotalsdots) ||
        !number("dotsstatusinfo.currenttrial", statusinfo.currenttrial))
        return false;
    statusinfo.playing = kvs.get_bool(key(QStringLiteral("dotsstatusinfo.playing")), statusinfo.playing);
    statusinfo.location = rt::to_text(kvs.getdefault(key(QStringLiteral("dotsstatusinfo.location")), QString()));
    if (!number("dotsgameinfo.level", gameinfo.level) ||
        !number("dotsgameinfo.longestsequence", gameinfo.longestsequence) ||
        !number("dotsgameinfo.totalcorrect", gameinfo.totalcorrect) ||
        !number("dotsgameinfo.totalerrors", gameinfo.totalerrors) ||
        !number("dotsgameinfo.totalscore", gameinfo.totalscore))
        return false;
    restored_animating = kvs.get_bool(key(QStringLiteral("dots1.animating")), false);
    return true;
}

// Rebuilds the view's path from the store. Points are accepted only whole, and one unreadable
// field empties the list, which game_trial then sees as fewer than two dots.
void pathmemory::restore_dots()
{
    if (!dots1)
        return;
    const rt::kvstore& kvs = appstate::get().globalkvstemp;
    dotsview& v = *dots1;
    v.pointlist.clear();
    const int count = kvs.getdefault(key(QStringLiteral("dotstotaldots")), 0).toInt();
    for (int i = 0; i < count; ++i) {
        int values[7] = {};
        bool complete = true;
        for (int f = 0; f < 7 && complete; ++f) {
            const QVariant raw =
                kvs.get(key(QStringLiteral("dotspoint%1%2").arg(i).arg(QLatin1String(point_fields[f]))));
            // The bool has no toInt check of its own, so the null test below is what catches a
            // missing showing entry.
            values[f] = f == 4 ? (kvs.get_bool(key(QStringLiteral("dotspoint%1showing").arg(i)), false) ? 1 : 0)
                               : raw.toInt(&complete);
            complete = complete && !raw.isNull();
        }
        if (!complete) {
            // An incomplete saved path is no path: a new one is drawn.
            v.pointlist.clear();
            break;
        }
        dotsview::pointtype p;
        p.index = values[0];
        p.r = values[1];
        p.x = values[2];
        p.y = values[3];
        p.showing = values[4] != 0;
        p.cellLocation = {values[5], values[6]};
        v.pointlist.append(p);
    }
    v.currentdotnum = kvs.getdefault(key(QStringLiteral("dotscurrentdotnum")), 0).toInt();
}

}  // namespace qv
