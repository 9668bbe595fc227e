// Play of "Changing Directions": the start, the arrows and words, the answers and the answer's
// pause before the next arrow, the clock with its levels; then pause, quit, restart and the end.
#include <QPointer>
#include <cmath>
#include <memory>

#include "containers/orderedmap.h"
#include "data/appstate.h"
#include "games/flexibility/changingdirections.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {

constexpr int log_id = 9302;
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb black = 0xFF000000;
constexpr QRgb transparent = 0x00000000;
constexpr int game_seconds = 120;

}  // namespace

// ---- rules ----

const QStringList& changingdirections::imglist()
{
    // The position in this list is the direction number, so show_current_stimuli can use one drawn
    // number both to pick the image and to tag the arrow. Reordering the names would make right
    // answers count as wrong.
    static const QStringList names = {QStringLiteral("left.png"), QStringLiteral("up.png"), QStringLiteral("right.png"),
                                      QStringLiteral("down.png")};
    return names;
}

int changingdirections::word_string(int direction)
{
    // Indexed by direction number, so it must keep the order of imglist: direction 1 gives 117. A
    // number outside 0 to 3 gives 0 instead of reading past the array.
    static const int strings[] = {111, 117, 112, 118};
    return direction >= 0 && direction < 4 ? strings[direction] : 0;
}

QList<int> changingdirections::word_directions(const QString& level)
{
    // Each position in the result is a word label and each value its direction: at level 1 the
    // third word gets 0, left.
    if (level == QLatin1String("1"))
        return {1, 3, 0, 2};  // up, down / left, right
    if (level == QLatin1String("2"))
        return {3, 1, 2, 0};  // down, up / right, left
    // The empty list tells show_current_stimuli that the level has no fixed order.
    return {};
}

QString changingdirections::level_for_clock(int shown, const QString& current)
{
    // Both bounds matter: 80 already gives level 2, 41 is its last second and 40 gives level 3.
    // Above 80 the current level is handed back, so a fresh game has to set its own starting
    // level.
    if (shown > 40 && shown <= 80)
        return QStringLiteral("2");
    if (shown <= 40)
        return QStringLiteral("3");
    return current;
}

QString changingdirections::accuracy_text(int totalscore, int answers)
{
    if (answers <= 0)
        return QStringLiteral("0");
    // Adding 0.5 before floor rounds to the nearest thousandth, for negative scores too: 17 of 23
    // gives 0.739 and then 73.9, while -1 of 3 gives -0.333 and then -33.3.
    const double ratio = std::floor(double(totalscore) / double(answers) * 1000.0 + 0.5) / 1000.0;
    return misc::get().round2xp(ratio * 100.0, 1);
}

QString changingdirections::time_per_answer_text(int answers)
{
    if (answers <= 0)
        return QStringLiteral("-1");
    // The g format drops trailing zeros, so 25 answers give "4.8".
    return QString::number(double(game_seconds) / double(answers), 'g', 16);
}

// ---- the start ----

void changingdirections::start_click()
{
    statusdata.starting = false;
    if (pnlstart)
        pnlstart->remove_view();
    btn_enable();
    // The same button begins a game and continues a paused one; the paused flag decides which.
    // Only a new game goes through start_game, which resets the stored pause count and the arrow
    // counters.
    if (!statusdata.paused) {
        gamesounds.start();
        statusdata.playing = true;
        start_game();
    } else {
        statusdata.playing = true;
        statusdata.paused = false;
        put(key(QStringLiteral("paused")), false);
        resume_game();
    }
}

void changingdirections::start_game()
{
    // pause() reads its count back from the store, so the stored value has to match the record
    // before play begins. The clock is not started here; the first answer does that.
    put(key(QStringLiteral("pausecount")), gamedata.pausecount);
    put(key(QStringLiteral("paused")), 0);
    gamedata.trialposition = 0;
    gamedata.currentimageindx = 0;
    gamedata.lastimageindx = 0;
    show_current_stimuli();
}

void changingdirections::show_current_stimuli()
{
    // Cleared before the early return below; while it is set, lblanswer_click ignores taps.
    in_chain_ = false;
    if (!stimuli || !frontimageview)
        return;
    // Drawn without regard to the previous arrow, so the same direction can come twice in a row.
    const int d = rt::rnd(0, 4);
    frontimageview->set_visible(false);
    stimuli->bring_to_front();
    stimuli->set_visible(true);
    stimuli->load(rt::folders::assets(), imglist().at(d));
    // The tag is the answer key: lblanswer_click compares it with the tag of the tapped word.
    stimuli->set_tag(d);
    dbclass& db = appstate::get().db;
    const QList<rt::label*> labels = {lblanswer1.data(), lblanswer2.data(), lblanswer3.data(), lblanswer4.data()};
    auto set_word = [&](int i, int direction) {
        if (rt::label* l = labels.at(i)) {
            l->set_text(db.getvalstronly(word_string(direction)));
            l->set_tag(direction);
        }
    };
    const QList<int> fixed = word_directions(gamedata.level);
    if (!fixed.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            set_word(i, fixed.at(i));
    } else if (gamedata.level == QLatin1String("3")) {
        // Drawing without replacement gives each direction to exactly one word. With draws 2, 0
        // and 1, takeAt yields 0, 1 and 2, and the remaining 3 goes to the last word: left, up,
        // right, down.
        QList<int> left = {1, 3, 0, 2};  // in the order of the strings 117, 118, 111, 112
        for (int i = 0; i < 3; ++i)
            set_word(i, left.takeAt(rt::rnd(0, int(left.size()))));
        set_word(3, left.at(0));
    }
    // The onset is the frame that first draws the arrow; until then its set-up.
    stimulusonset = rt::monotonic_us();
    // The paint callback runs later, so it holds a guarded pointer and does nothing if the object
    // has gone by then.
    QPointer<changingdirections> self(this);
    rt::watch_next_paint(stimuli, [self](qint64 us) {
        if (self)
            self->stimulusonset = us;
    });
}

// ---- an answer ----

void changingdirections::lblanswer_click(rt::label* sender)
{
    // The in_chain_ test lets one answer count per arrow: a second tap before the next arrow
    // changes neither the score nor the reaction time.
    if (!statusdata.playing || !sender || in_chain_ || !stimuli || !frontimageview)
        return;
    const qint64 press = rt::last_answer_press_us();
    // A press recorded before this arrow's onset cannot belong to it, so the current time stands
    // in. With onset 5000000 and press 5640000 the reaction time is 640000 µs.
    const qint64 end = press >= stimulusonset ? press : rt::monotonic_us();
    lastreactiontime_us = std::max<qint64>(0, end - stimulusonset);
    in_chain_ = true;
    lastclicked = sender;
    frontimageview->bring_to_front();
    frontimageview->set_visible(true);
    stimuli->set_visible(false);
    // The arrow is hidden by now, but its tag stays until the next one is loaded. A right arrow
    // has tag 2, which at level 1 matches the fourth word.
    const bool correct = rt::values_equal(sender->tag(), stimuli->tag());
    sender->set_text_color(red);
    clicktimer->set_enabled(true);
    btn_disable();
    if (correct) {
        ++gamedata.numcorrect;
        frontimageview->set_bitmap(right);
        gamesounds.correct();
    } else {
        ++gamedata.numincorrect;
        frontimageview->set_bitmap(wrong);
        gamesounds.incorrect();
    }
    if (!t->enabled()) {
        t->set_enabled(true);
        // The clock starts again after a pause: the pause is over, so later pauses count anew.
        if (statusdata.paused) {
            statusdata.paused = false;
            put(key(QStringLiteral("paused")), false);
        }
    }
    // Recomputed from both counters instead of stepped, so 20 right and 3 wrong give 17; more
    // wrong than right gives a negative score.
    gamedata.totalscore = gamedata.numcorrect - gamedata.numincorrect;
    set_label(scorelbl, gamedata.totalscore);
    ++gamedata.trialposition;
    show_next();
}

// First link of the chain between arrows: t2 blanks the feedback picture and starts t3, whose tick
// draws the next arrow and enables the words. Each timer is switched off in its own tick, so it
// fires once per answer.
void changingdirections::show_next()
{
    btn_disable();
    if (stimuli)
        stimuli->set_color(transparent);
    t2->set_enabled(true);
}

void changingdirections::t2_tick()
{
    // The clock can run out during the chain, so both t2 and t3 check it before going on. The
    // wininvoked flag keeps win() from running again if the clock's tick has already called it.
    if (shown_time() <= 0) {
        t2->set_enabled(false);
        if (!statusdata.wininvoked)
            win();
        return;
    }
    if (frontimageview)
        frontimageview->set_color(transparent);
    t2->set_enabled(false);
    t3->set_enabled(true);
}

void changingdirections::t3_tick()
{
    t3->set_enabled(false);
    if (shown_time() <= 0) {
        if (!statusdata.wininvoked)
            win();
        return;
    }
    // The words take taps again only with the next arrow, so no tap is judged against the last one.
    show_current_stimuli();
    btn_enable();
}

void changingdirections::clicktimer_tick()
{
    clicktimer->set_enabled(false);
    if (lastclicked)
        lastclicked->set_text_color(black);
}

void changingdirections::finish_cut_chain()
{
    // A pause stops t2 and t3 while in_chain_ stays set and the words are disabled, so nothing
    // would bring the next arrow. If either timer still runs, the chain finishes by itself and
    // must not be doubled.
    const bool chain_runs = (t2 && t2->enabled()) || (t3 && t3->enabled());
    if (!in_chain_ || chain_runs || !statusdata.playing || statusdata.wininvoked)
        return;
    if (lastclicked)
        lastclicked->set_text_color(black);
    show_current_stimuli();
    btn_enable();
}

// ---- the clock ----

void changingdirections::t_tick()
{
    const int shown = shown_time() - 1;
    set_label(timelbl, shown);
    gamedata.level = level_for_clock(shown, gamedata.level);
    // Testing for exactly 15 starts the ending sound on a single tick.
    if (timelbl && timelbl->text() == QLatin1String("15"))
        gamesounds.ending();
    // Stored before win() is called, because win() persists the play state.
    gamedata.timeleft = shown;
    if (shown <= 0) {
        if (!statusdata.wininvoked)
            win();
        t->set_enabled(false);
        btn_disable();
    }
}

// ---- pause and resume ----

void changingdirections::pause()
{
    // quit_click and win set this key, so closing the page after either is not counted as a pause.
    if (rt::read_int_or(read(key(QStringLiteral("quitting")), 0), 0) == 1)
        return;
    const QString shown = timelbl ? timelbl->text() : QString::number(gamedata.timeleft);
    if (shown == QLatin1String("120") || shown == QLatin1String("0"))
        return;
    if (!statusdata.playing || statusdata.starting)
        return;
    statusdata.paused = rt::read_bool(read(key(QStringLiteral("paused")), 0));
    if (statusdata.paused)
        return;
    // Once the allowance is used up the request is refused and the timers keep running. With a
    // pausemax of 3, counts 0, 1 and 2 are granted and the next request is not.
    if (gamedata.pausecount >= appdata.pausemax) {
        statusdata.paused = false;
        put(key(QStringLiteral("paused")), false);
        return;
    }
    gamedata.pausecount = rt::read_int_or(read(key(QStringLiteral("pausecount")), 0), 0) + 1;
    put(key(QStringLiteral("pausecount")), gamedata.pausecount);
    statusdata.paused = true;
    // The snapshot comes after the flag and count are updated, so it describes the paused game.
    data_persist();
    stop_timers();
}

void changingdirections::resume_game()
{
    // Read before the flags are cleared below, since the snapshot was written while paused was
    // set.
    data_restore();
    if (pnlstart)
        pnlstart->remove_view();
    // Also reached by the "resume" event alone: the pause ends and the words take taps with the
    // new arrow, wherever the pause cut the game.
    statusdata.paused = false;
    put(key(QStringLiteral("paused")), false);
    if (lastclicked)
        lastclicked->set_text_color(black);
    show_current_stimuli();
    btn_enable();
    // The clock restarts at once here, without waiting for an answer as a new game does.
    if (t)
        t->set_enabled(true);
}

// ---- quit, restart, instructions and the store ----

void changingdirections::quit_click()
{
    put(key(QStringLiteral("paused")), QStringLiteral("false"));
    // Set before the page is left, so that a pause() during closing returns at its first check.
    put(key(QStringLiteral("quitting")), 1);
    statusdata.paused = false;
    stop_timers();
    misc::get().quit_click(activity.data());
}

void changingdirections::restart_click()
{
    // Left set, this flag would stop the clock and chain ticks from ending the new game.
    statusdata.wininvoked = false;
    put(key(QStringLiteral("paused")), QStringLiteral("false"));
    statusdata.paused = false;
    statusdata.starting = true;
    // level_for_clock keeps the current level above 80 seconds, so a level left over from the last
    // game would otherwise stay in force.
    gamedata.level = QStringLiteral("1");
    stop_timers();
    // Raised only while activity_create runs, to mark that creation as a restart.
    restarting_ = true;
    activity_create(true);
    restarting_ = false;
    // The freshly loaded top bar shows the fresh game's time and score, so the clock counts from them.
    set_label(timelbl, gamedata.timeleft);
    set_label(scorelbl, gamedata.totalscore);
}

void changingdirections::show_instructions()
{
    if (statusdata.playing)
        activity_pause(false);
}

void changingdirections::more_click() { misc::get().moreapps(); }

void changingdirections::rate_click() { misc::get().rateapp(); }

void changingdirections::continuebutton_click()
{
    if (startbtn)
        labelsextra::get().enablelabelcompatible(startbtn, true);
}

// ---- the end ----

void changingdirections::win()
{
    // Set first, as the timer ticks test it before calling win().
    statusdata.wininvoked = true;
    stop_timers();
    statusdata.playing = false;
    data_persist();
    const cdgameinfo& g = gamedata;
    const int answers = g.numcorrect + g.numincorrect;
    // Based on the score, not on right answers alone: 20 right and 3 wrong give 73.9, and equal
    // numbers of each give 0.
    const QString accuracy = accuracy_text(g.totalscore, answers);
    score_saving saved;
    try {
        appstate::get().db.save_top_score(appdata.game, QString::number(g.totalscore), accuracy, g.level,
                                          appdata.version, accuracy, QString::number(g.numcorrect),
                                          QString::number(g.numincorrect), time_per_answer_text(answers));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("ChangingDirections: the score was not saved: ") + e.message());
        // A failed save does not hold back the results page; the outcome is passed along to it.
        saved = score_saving_of(e);
    }
    statusdata.playing = false;
    auto results = std::make_shared<orderedmap>();
    results->initialize();
    results->put(QStringLiteral("Raw Score"), g.totalscore);
    results->put(appdata.score2lbl, accuracy);
    put(key(QStringLiteral("paused")), QStringLiteral("false"));
    put(key(QStringLiteral("quitting")), 1);
    statusdata.paused = false;
    stop_timers();
    misc::get().show_results_activity(appdata.apptitle, this, this, activity.data(),
                                      QStringLiteral("ChangingDirections"), appdata.game, basecolor,
                                      QStringLiteral("%"), QString(), results, QString(), saved);
}

}  // namespace qv
