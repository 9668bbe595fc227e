// The page of "Changing Directions": page creation and resume, the screen, the saved state.
// Play is in changingdirections_play.cpp, pause, quit, restart and the end in
// changingdirections_end.cpp.
#include "games/flexibility/changingdirections.h"

#include <algorithm>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/button_colours.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9301;
constexpr int topbar_height = 60;
constexpr QRgb white = 0xFFFFFFFF;

// The play area: the arrow and its feedback in the centre, the four words inset by a margin in the
// cells of a two-by-two grid that three reference views span.
const rt::layout_script_registrar play_script("directionsplayscreen", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double m = rt::read_double(QStringLiteral("8"));
    rt::script_view st = s["stimuli"], front = s["frontimageview"];
    st.set_left(s.W() / 2 - st.width() / 2);
    st.set_top(s.H() / 2 - st.height() / 2);
    // Centred on the frame of the arrow, so it has to follow the two lines that place the arrow.
    front.set_left(st.left() + st.width() / 2 - front.width() / 2);
    front.set_top(st.top() + st.height() / 2 - front.height() / 2);
    rt::script_view row1 = s["btndicematch"], col2 = s["btnpeoplematch"], row2 = s["btncarmatch"];
    // On a page narrower than designed the cells shrink to halves of the play area (their designed
    // frames overlapped there), keeping the designed overlap of 5 in the middle; on a wider page
    // they keep their size and the centre stays free for the arrow.
    const double right = col2.right();
    // With a width of 300 and row1 at left 0, a designed cell wider than 152.5 is cut to 152.5,
    // and col2 below starts no further left than 147.5: the cells share the 5 in the middle. On a
    // wide page min and max both return the designed numbers.
    const double cell = std::min(row1.width(), s.W() / 2 + 2.5 - row1.left());
    row1.set_width(cell);
    row2.set_width(cell);
    col2.set_left(std::max(col2.left(), s.W() / 2 - 2.5));
    // The right edge was read before the left one moved, so the column gives up width on its left
    // side and still ends where it was designed to.
    col2.set_width(right - col2.left());
    rt::script_view a1 = s["lblanswer1"], a2 = s["lblanswer2"], a3 = s["lblanswer3"], a4 = s["lblanswer4"];
    // The label lies 8 inside its cell: a cell from 0 to 152.5 gives a left of 8 and a width of
    // 136.5. Left and top are set first because width and height are worked out from them.
    a1.set_left(row1.left() + m);
    a1.set_width(row1.right() - m - a1.left());
    a1.set_top(row1.top() + m);
    a1.set_height(row1.bottom() - m - a1.top());
    a2.set_left(col2.left() + m);
    a2.set_width(col2.right() - m - a2.left());
    a2.set_top(a1.top());
    a2.set_height(a1.height());
    a3.set_left(a1.left());
    a3.set_width(a1.width());
    a3.set_top(row2.top() + m);
    a3.set_height(row2.bottom() - m - a3.top());
    // The fourth cell has no reference view of its own: its column comes from lblanswer2 and its
    // row from lblanswer3, so both have to be placed by now.
    a4.set_left(a2.left());
    a4.set_width(a2.width());
    a4.set_top(a3.top());
    a4.set_height(a3.height());
});

// The texts are view names in the layout, the pointers are the members that build_screen has
// filled through rt::layout::load. A view renamed in the layout has to be renamed here too.
const rt::layout_bindings<changingdirections> play_views("directionsplayscreen",
                                                         {{"stimuli", &changingdirections::stimuli},
                                                          {"frontimageview", &changingdirections::frontimageview},
                                                          {"lblanswer1", &changingdirections::lblanswer1},
                                                          {"lblanswer2", &changingdirections::lblanswer2},
                                                          {"lblanswer3", &changingdirections::lblanswer3},
                                                          {"lblanswer4", &changingdirections::lblanswer4},
                                                          {"btndicematch", &changingdirections::btndicematch},
                                                          {"btnpeoplematch", &changingdirections::btnpeoplematch},
                                                          {"btncarmatch", &changingdirections::btncarmatch}});

const rt::layout_bindings<changingdirections> bar_views("timescore",
                                                        {{"pnltimescore", &changingdirections::pnltimescore},
                                                         {"btnback", &changingdirections::btnback},
                                                         {"timelbl", &changingdirections::timelbl},
                                                         {"scorelbl", &changingdirections::scorelbl}});

const game_registrar<changingdirections> registered(QStringLiteral("CHANGINGDIRECTIONS"));

// A colour of the catalogue row ("rrggbb"), or the fallback when the row lacks a readable one.
QRgb catalogue_colour(const std::optional<rowmap>& row, const QString& column, QRgb fallback)
{
    const QString hex = row ? row->value(column).toString() : QString();
    try {
        // An rt::error from getcolor ends as the fallback and a log line, so a poor catalogue row
        // costs a colour and not the page.
        return misc::get().getcolor(QLatin1Char('#') + hex);
    } catch (const rt::error&) {
        rt::log(log_id, QStringLiteral("ChangingDirections: no colour ") + column);
        return fallback;
    }
}

}  // namespace

changingdirections::changingdirections() : page_module(QStringLiteral("changingdirections"))
{
    appdata.fill();
    statusdata.Initialize();
    gamedata.Initialize();
    // The start panel in activity_create is given the name Start, the first part of this handler's
    // name, so the two texts belong together.
    def(QStringLiteral("Start_Click"), [this] { start_click(); });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("pause_Click"), [this] { pause(); });
    def(QStringLiteral("resume_Click"), [this] { resume_game(); });
    def(QStringLiteral("restart_Click"), [this] { restart_click(); });
    def(QStringLiteral("instructions_Click"), [this] { instructions_click(); });
    def(QStringLiteral("more_Click"), [this] { more_click(); });
    def(QStringLiteral("rate_Click"), [this] { rate_click(); });
    def(QStringLiteral("continuebutton_Click"), [this] { continuebutton_click(); });
}

changingdirections& changingdirections::get()
{
    static changingdirections m;
    return m;
}

void changingdirections::globals() { page_module::globals(); }

// ---- the temporary store ----

QString changingdirections::key(const QString& name) const { return appdata.game + appstate::get().db.uniqueid + name; }

void changingdirections::put(const QString& key, const QVariant& value)
{
    // A failed write is logged and play goes on, but a later data_restore will not see the new
    // value.
    try {
        appstate::get().globalkvstemp.put(key, value);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("ChangingDirections: not saved: ") + e.message());
    }
}

QVariant changingdirections::read(const QString& key, const QVariant& def)
{
    return appstate::get().globalkvstemp.getdefault(key, def);
}

void changingdirections::data_persist()
{
    const cdgameinfo& g = gamedata;
    const cdstatusinfo& s = statusdata;
    // inarow belongs to gamesounds, which activity_create initializes near the end of the first
    // build. Until then it is neither saved nor restored.
    if (gamesounds_initialized)
        put(key(QStringLiteral("inarow")), gamesounds.inarow);
    put(key(QStringLiteral("currentimageindx")), g.currentimageindx);
    put(key(QStringLiteral("lastimageindx")), g.lastimageindx);
    put(key(QStringLiteral("level")), g.level);
    put(key(QStringLiteral("numcorrect")), g.numcorrect);
    put(key(QStringLiteral("numincorrect")), g.numincorrect);
    put(key(QStringLiteral("pausecount")), g.pausecount);
    put(key(QStringLiteral("totalscore")), g.totalscore);
    put(key(QStringLiteral("trialposition")), g.trialposition);
    put(key(QStringLiteral("lastlevel")), g.lastlevel);
    // The time saved is gamedata.timeleft and not the text of timelbl, so the member has to be
    // current when this runs.
    put(key(QStringLiteral("timeleft")), g.timeleft);
    put(key(QStringLiteral("paused")), s.paused);
    put(key(QStringLiteral("starting")), s.starting);
    put(key(QStringLiteral("menuadded")), s.menuadded);
    put(key(QStringLiteral("playing")), s.playing);
    put(key(QStringLiteral("instructionsshown")), s.instructionsshown);
    put(key(QStringLiteral("levelswitched")), s.levelswitched);
}

void changingdirections::data_restore()
{
    cdgameinfo& g = gamedata;
    cdstatusinfo& s = statusdata;
    auto number = [this](const char* name, int def) {
        return rt::read_int_or(read(key(QString::fromLatin1(name)), def), def);
    };
    auto flag = [this](const char* name, bool def) {
        return rt::read_bool(read(key(QString::fromLatin1(name)), def), def);
    };
    if (gamesounds_initialized)
        gamesounds.inarow = number("inarow", 0);
    g.currentimageindx = number("currentimageindx", 0);
    g.lastimageindx = number("lastimageindx", 0);
    // The level is a text in gamedata, but the store may hand back a number, as the default here
    // does. A numeric value goes through number_text, so 1 becomes the text 1; other values are
    // taken as their text.
    const QVariant level = read(key(QStringLiteral("level")), 1);
    g.level = rt::is_numeric(level) ? rt::number_text(rt::read_double(level)) : level.toString();
    g.numcorrect = number("numcorrect", 0);
    g.numincorrect = number("numincorrect", 0);
    g.pausecount = number("pausecount", 0);
    g.totalscore = number("totalscore", 0);
    g.trialposition = number("trialposition", 0);
    g.lastlevel = number("lastlevel", 0);
    // activity_create calls this before build_screen, when the labels may not exist yet or belong
    // to the screen about to be replaced. The guards cover the first case; for the second, a kept
    // game fills the new labels itself.
    if (timelbl)
        set_label(timelbl, number("timeleft", 120));
    if (scorelbl)
        set_label(scorelbl, g.totalscore);
    g.timeleft = number("timeleft", 120);
    s.paused = flag("paused", false);
    s.starting = flag("starting", true);
    s.menuadded = flag("menuadded", false);
    s.playing = flag("playing", false);
    s.instructionsshown = flag("instructionsshown", false);
    s.levelswitched = flag("levelswitched", false);
}

void changingdirections::data_list_persist(const rt::list& list, const QString& name)
{
    if (!list.is_initialized())
        return;
    for (int i = 0; i < list.size(); ++i)
        put(key(name + QString::number(i)), list.get(i));
    // The size is needed because older entries are not deleted: saving two entries over three
    // under the name words leaves words2 behind, and wordssize with 2 tells a reader where to
    // stop.
    put(key(name + QStringLiteral("size")), list.size());
}

// ---- page creation ----

bool changingdirections::keeps_game_in_play(bool rebuilt) const
{
    // A game is kept if the page object is the same, play has begun, its end was not reached and
    // no quit is noted in the store. An absent quitting entry reads as 0, no quit.
    const cdstatusinfo& s = statusdata;
    return rebuilt && s.playing && !s.starting && !s.wininvoked &&
           rt::read_int_or(read(key(QStringLiteral("quitting")), 0), 0) != 1;
}

void changingdirections::set_up_fresh_game()
{
    cdgameinfo& g = gamedata;
    g.trialposition = 0;
    g.totalscore = 0;
    g.score = 0;
    g.level = QStringLiteral("1");
    g.lastlevel = 1;
    g.numcorrect = 0;
    g.numincorrect = 0;
    g.pausecount = 0;
    g.timeleft = globalvars::get().beta ? 10 : 120;
    // Both values go to the store at once, not just into the members, because activity_create
    // takes the paused flag from the store.
    put(key(QStringLiteral("pausecount")), 0);
    put(key(QStringLiteral("paused")), 0);
    // An earlier game of this run ended: the fresh one ends on its own clock.
    statusdata.wininvoked = false;
    // This runcount is the page's own count, raised near the end of activity_create, and not the
    // one in globalvars. It is 0 during the first build.
    if (runcount == 0)
        statusdata.menuadded = true;
}

void changingdirections::activity_create(bool first_time)
{
    rt::log(log_id, QStringLiteral("AC ChangingDirections"));
    // With a global run count of 0 the page closes itself and returns before it reads or writes
    // any game state, so the store stays as it was.
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    // A resize builds the page again on the same page object; a restart or a new opening does not.
    const bool rebuilt = !restarting_ && activity && activity == built_on_;
    if (activity)
        activity->setcolor(white);
    // A new opening clears the pause in the store as well as in memory, because the flag is read
    // back from the store a few lines down.
    if (first_time) {
        put(key(QStringLiteral("pausecount")), gamedata.pausecount);
        put(key(QStringLiteral("paused")), 0);
        statusdata.paused = false;
    }
    // The entry counts as 1 until a build writes 0 to it near its end. It turns this into a first
    // opening, but after the block above, so a pause saved earlier is not wiped by it.
    if (rt::read_int_or(read(QStringLiteral("applaunch"), 1), 1) == 1)
        first_time = true;
    statusdata.paused = rt::read_bool(read(key(QStringLiteral("paused")), 0));
    // A game in play whose pause was refused survives the rebuild as it was (never thrown away).
    bool keep = false;
    if (statusdata.paused) {
        data_restore();
    } else if (keeps_game_in_play(rebuilt)) {
        keep = true;
        data_restore();
    } else {
        statusdata.starting = true;
    }
    rt::log(log_id, QStringLiteral("AC ChangingDirections d"));
    // A paused game comes through unharmed unless it was saved while still at its start: the
    // starting flag restored from the store decides. A kept game skips the block altogether.
    if ((first_time || statusdata.starting) && !keep) {
        if (!statusdata.paused)
            statusdata.starting = true;
        if (statusdata.starting)
            set_up_fresh_game();
    }
    // One null check serves both pictures, since they are loaded together here and dropped
    // together in page_closed.
    if (right.isNull()) {
        right = rt::bitmap::load(rt::folders::assets(), QStringLiteral("checkmark.png"));
        wrong = rt::bitmap::load(rt::folders::assets(), QStringLiteral("button_clear.png"));
    }
    build_screen();
    gameoptions = appstate::get().db.get_game_settings(appdata.game);
    if (!keep) {
        const bool paused = statusdata.paused;
        // A paused game counts as playing while it waits behind the Resume button; a fresh one
        // waits behind Start with the flag off.
        statusdata.playing = paused;
        const QString caption = paused ? QStringLiteral("Resume") : QStringLiteral("Start");
        // The button of an earlier panel went with that panel's page views: a new one is made.
        startbtn = nullptr;
        // A white caption, the button darkened within its hue only as far as the caption needs as
        // drawn (white read 2.6:1 on the light orange of this game; the bold caption is large
        // text, 3:1).
        const QRgb face = catalogue_colour(gameoptions, QStringLiteral("nextbuttoncolor"), basecolor);
        if (playpnl)
            misc::get().add_start_panel(playpnl, startbtn, caption, pnlstart, face, backcolor, QStringLiteral("Start"),
                                        this);
        if (startbtn) {
            const button_look look = readable_look(face, 0xFFFFFFFF, panelhelper::least_text_ratio(startbtn));
            startbtn->set_color_and_border(look.face, 0, look.face, startbtn->height() / 2);
            startbtn->set_text_color(look.caption);
        }
    }
    if (pnltimescore)
        pnltimescore->set_color(catalogue_colour(gameoptions, QStringLiteral("topbgcolor"), basecolor));
    data_persist();
    // Has to come before the kept game is taken up again below, since it replaces the timers with
    // new ones that are switched off.
    make_timers();
    ++runcount;
    put(QStringLiteral("applaunch"), 0);
    // keeps_game_in_play has read the mark by now. Left at 1, it would make the next resize throw
    // away a running game.
    put(key(QStringLiteral("quitting")), 0);
    if (!gamesounds_initialized) {
        gamesounds.initialize();
        gamesounds_initialized = true;
    }
    built_on_ = activity;
    in_chain_ = false;
    // The kept game gets back what the rebuild took: the numbers in the new labels, the current
    // stimuli and enabled words. t runs on only if activity_pause found it running.
    if (keep) {
        set_label(timelbl, gamedata.timeleft);
        set_label(scorelbl, gamedata.totalscore);
        show_current_stimuli();
        btn_enable();
        if (clock_was_running_)
            t->set_enabled(true);
    }
}

void changingdirections::build_screen()
{
    const int w = activity ? activity->getwidth() : 0;
    const int h = activity ? activity->getheight() : 0;
    // The old views leave the page before new ones are made, so a rebuild does not stack one
    // screen on another.
    if (p1)
        p1->remove_view();
    p1 = new rt::view;
    p1->set_name(QStringLiteral("p1"));
    if (activity)
        activity->addview(p1, 0, 0, w, h);
    else
        p1->set_frame(0, 0, w, h);
    if (playpnl)
        playpnl->remove_view();
    if (tspnl)
        tspnl->remove_view();
    playpnl = new rt::view;
    playpnl->set_name(QStringLiteral("playpnl"));
    tspnl = new rt::view;
    tspnl->set_name(QStringLiteral("tspnl"));
    p1->add_view(tspnl, 0, 0, w, topbar_height);
    // The play area takes what the bar leaves: on a page 660 high it starts at 60 and is 600 high.
    p1->add_view(playpnl, 0, tspnl->height(), p1->width(), p1->height() - tspnl->height());
    // Loading binds the word and picture members to the new views, so the flips and the click
    // connections below have to come after it.
    rt::layout::load(playpnl, appdata.playlayout, this, play_views.of(*this));
    labelsextra::get().fitalltext(playpnl);
    playpnl->set_color(panelhelper::getcolorbackground());
    rt::layout::load(tspnl, QStringLiteral("timescore"), this, bar_views.of(*this));
    if (globalvars::get().righttoleft) {
        panelhelper::fliplayout(tspnl, false);
        // The words' grid reads from the right; the arrow and the feedback keep their pictures
        // as drawn (a mirrored left arrow would point right).
        panelhelper::fliplayout(playpnl, false);
        for (rt::image_view* v : {stimuli.data(), frontimageview.data()})
            if (v)
                panelhelper::flipview(v, false, false);
    }
    for (rt::label* l : words()) {
        rt::set_answers_at_press(l, true);
        // A QPointer turns null when its label is deleted, so the handler can tell that the label
        // is gone and does not pass on a dangling pointer.
        QPointer<rt::label> sender(l);
        connect(l, &rt::view::clicked, this, [this, sender] {
            if (sender)
                lblanswer_click(sender);
        });
    }
}

void changingdirections::make_timers()
{
    // The tick is passed as a pointer to a member function, so one lambda makes all four timers.
    // They start switched off, and assigning a new one destroys the timer of the build before,
    // which then cannot tick into the new screen.
    auto make = [this](qint64 ms, void (changingdirections::*tick)()) {
        auto timer = std::make_unique<rt::timer>(
            page_life(), ms, [this, tick] { (this->*tick)(); }, true);
        timer->set_enabled(false);
        return timer;
    };
    t = make(1000, &changingdirections::t_tick);
    t2 = make(300, &changingdirections::t2_tick);
    t3 = make(200, &changingdirections::t3_tick);
    clicktimer = make(500, &changingdirections::clicktimer_tick);
}

void changingdirections::stop_timers()
{
    for (rt::timer* timer : {t.get(), t2.get(), t3.get(), clicktimer.get()})
        if (timer)
            timer->set_enabled(false);
}

void changingdirections::activity_resume()
{
    rt::log(log_id, QStringLiteral("AR ChangingDirections"));
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    // Restored first because the starting flag tested next comes from the store. A game still at
    // its start needs nothing more; without a screen the whole page is built instead.
    data_restore();
    if (statusdata.starting)
        return;
    if (!p1) {
        activity_create(false);
        return;
    }
    finish_cut_chain();
}

void changingdirections::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    // Noted before pause() is called, so a rebuild learns whether t was running during play and
    // not what pause() made of it. The game is saved ahead of that call as well.
    clock_was_running_ = t && t->enabled();
    data_persist();
    pause();
}

// ---- views ----

QList<rt::label*> changingdirections::words() const
{
    // Absent labels are left out, so callers can loop without a check. A position in the list
    // matches the label's number only while all four exist.
    QList<rt::label*> out;
    for (rt::label* l : {lblanswer1.data(), lblanswer2.data(), lblanswer3.data(), lblanswer4.data()})
        if (l)
            out << l;
    return out;
}

void changingdirections::btn_disable()
{
    for (rt::label* l : words())
        labelsextra::get().enablelabelcompatible(l, false);
}

void changingdirections::btn_enable()
{
    for (rt::label* l : words())
        labelsextra::get().enablelabelcompatible(l, true);
}

void changingdirections::set_label(rt::label* l, int value)
{
    if (l)
        labelsextra::get().autosizetext(l, QString::number(value));
}

int changingdirections::shown_time() const { return timelbl ? rt::read_int_or(timelbl->text(), 0) : gamedata.timeleft; }

void changingdirections::page_closed()
{
    page_module::page_closed();
    right = wrong = QImage();  // loaded again at the next build
}

}  // namespace qv
