/*
 * Drives a tap-or-wait game with one target picture and one deadline timer. create_stimuli_views
 * loads the layout and binds its views; game_trial then paints the picture for the trial's
 * condition, restarts the timer and starts the animation. A trial is answered by stim_click or by
 * itemtmr_tick, which give opposite verdicts on the same condition. clickenabled is the lock
 * between them: whichever comes first clears it, and the other then answers nothing. The time
 * left, not the trial number, decides on hints, distractors and the kind of movement.
 */
#include "games/attention/stopandgo1.h"

#include "engine/animationhelper.h"
#include "globals/globalvars.h"
#include "helpers/listhelper.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/values.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9003;

const game_declaration declared{.page_key = QStringLiteral("STOPANDGO1"),
                                .score_key = QStringLiteral("STOPANDGO1"),
                                .record = {.GameName = QStringLiteral("Stop and Go Level 1"),
                                           .Buttons = 0,
                                           .SquareButtons = true,
                                           .BackColor = 0xFFFFFFFF,
                                           .TextColor = 0xFFFFFFFF,
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .FeedbackMs = 200,
                                           .ISIMs = 1,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .ScoreProportionalToTrialPercentage = true,
                                           .IncrementProportional = true,
                                           .DecrementProportional = true,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 120}};

const game_registrar<stopandgo1> registered(declared.page_key);

const rt::layout_bindings<stopandgo1> distractor_views("StimulusWithDistractors", {{"stimback", &stopandgo1::stimback},
                                                                                   {"stim", &stopandgo1::stim},
                                                                                   {"ssb1", &stopandgo1::ssb1},
                                                                                   {"ssb2", &stopandgo1::ssb2},
                                                                                   {"ssb3", &stopandgo1::ssb3},
                                                                                   {"ssb4", &stopandgo1::ssb4},
                                                                                   {"ss1", &stopandgo1::ss1},
                                                                                   {"ss2", &stopandgo1::ss2},
                                                                                   {"ss3", &stopandgo1::ss3},
                                                                                   {"ss4", &stopandgo1::ss4}});

}  // namespace

stopandgo1::stopandgo1() : stepgame_page(declared)
{
    itemtmr.set_interval(deadline_ms);
    itemtmr.set_repeating(false);
    itemtmr.on_tick([this] { itemtmr_tick(); });
    // The first part of this name is the stim that create_stimuli_views passes to set_event, so
    // the two texts have to change together.
    def(QStringLiteral("stim_Click"), [this] { stim_click(); });
}

stopandgo1& stopandgo1::get()
{
    static stopandgo1 m;
    return m;
}

void stopandgo1::load_pictures()
{
    // Emptied first because globals can run again: an index in either list has to equal the number
    // in the file name, 0 to 8.
    goimgarray.clear();
    stopimgarray.clear();
    const QString dir = rt::folders::assets();
    for (int i = 0; i <= 8; ++i) {
        goimgarray << rt::bitmap::load(dir, QStringLiteral("gng_go%1.png").arg(i));
        stopimgarray << rt::bitmap::load(dir, QStringLiteral("gng_stop%1.png").arg(i));
    }
}

void stopandgo1::globals()
{
    stepgame_page::globals();
    load_pictures();
    stimuliholderpanel = nullptr;
}

void stopandgo1::activity_create(bool first_time)
{
    if (closed_before_start(activity))
        return;
    if (configured_already(first_time))
        return;
    auto config = new_config(first_time);
    config->ConditionPercentageList = rt::list::make();
    // The percentages stand in the order of the condition numbers: 80 for condition 1 (go), then
    // 20 for condition 2 (stop).
    config->ConditionPercentageList.add(80);
    config->ConditionPercentageList.add(20);
    // A ten-second game starts below both time limits, so its first trial already has distractors
    // that change places.
    if (globalvars::get().beta)
        config->GameTime = 10;
    game->initialize(config);
    itemtmr.set_interval(deadline_ms);
    itemtmr.set_enabled(false);
}

void stopandgo1::activity_pause(bool user_closed)
{
    // Switched off before the base class pauses, so the deadline does not run out on a page that
    // is no longer played.
    itemtmr.set_enabled(false);
    stepgame_page::activity_pause(user_closed);
}

int stopandgo1::timeleft() const { return game->ongoinggameinfo.TimeLeft; }

int stopandgo1::condition() const
{
    // An index outside the trial list counts as condition 1, so the list is not read out of
    // bounds.
    const int trial = game->ongoinggameinfo.CurrentTrial;
    return trial >= 0 && trial < game->trialdata.size() ? rt::read_int(game->trialdata.get(trial)) : 1;
}

void stopandgo1::create_stimuli_views(bool)
{
    stepgame& g = *game;
    if (timeleft() > 79)
        g.setmessage(QString(), 0xFFFFFFFF, message_green);
    rt::view* panel = g.panels.StimuliPanel;
    // An earlier holder is removed with its pictures before the layout is loaded anew; otherwise
    // two sets would lie on the panel.
    if (stimuliholderpanel)
        panelhelper::removepanelcompatible(stimuliholderpanel);
    auto* holder = new rt::view;
    panel->add_view(holder, 0, 0, panel->width(), panel->height());
    stimuliholderpanel = holder;
    rt::layout::load(holder, QStringLiteral("StimulusWithDistractors"), this, distractor_views.of(*this));
    if (stim) {
        stim->set_event(this, QStringLiteral("stim"));
        rt::set_answers_at_press(stim, true);
    }
}

void stopandgo1::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    const int cond = rt::read_int(g.trialdata.get(trial));
    clickenabled = true;
    // Off and on again gives this trial the full 1200 ms, whatever the previous one left on the
    // timer.
    itemtmr.set_enabled(false);
    itemtmr.set_enabled(true);
    if (!resume) {
        if (timeleft() >= 80) {
            if (cond == 1)
                g.setmessage(QStringLiteral("Tap the image!"), 0xFFFFFFFF, message_green);
            else
                g.setmessage(QStringLiteral("Stop! Don’t tap the image!"), 0xFFFFFFFF, stop_color);
        } else {
            g.removemessagearea(true);
        }
    }
    setimageandcolor(stim, cond, rt::rnd(0, 9), cond == 1 ? go_color : stop_color);
    // The deadline runs from the frame that first shows the picture: a frame drawn late (the
    // first of a game on a busy machine) costs the player no answer.
    rt::watch_next_paint(stim, [this, trial](qint64) {
        // The paint may come after the trial was answered or replaced. Restarting the timer then
        // would put a deadline on an answered trial or lengthen that of the next one.
        if (clickenabled && itemtmr.enabled() && game && game->ongoinggameinfo.CurrentTrial == trial) {
            itemtmr.set_enabled(false);
            itemtmr.set_enabled(true);
        }
    });
    if (timeleft() < 80)
        loaddistractors();
    animatestimulus();
    rt::log(log_id, QStringLiteral("trial %1: condition %2, %3 s left").arg(trial).arg(cond).arg(timeleft()));
}

void stopandgo1::setimageandcolor(rt::image_view* v, int imagetype, int index, QRgb color)
{
    if (!v)
        return;
    const QVector<QImage>& set = imagetype == 1 ? goimgarray : stopimgarray;
    // value() returns a null image for an index outside the set, where the index operator would
    // read out of bounds.
    const QImage picture = set.value(index);
    const QImage sized =
        rt::bitmap::resized(picture, std::max(1, int(v->width())), std::max(1, int(v->height())), true);
    // Pure green on the light page and pure red on the dark one are too faint: a shade of either
    // that stands out from the ground, with room for the smoothed edges of a turned picture.
    const QRgb shown = panelhelper::readable_on(color, panelhelper::ground_of(v), picture_contrast);
    // Opaque black is the colour swapped out, so a picture file has to draw its shape in black to
    // take the go or stop colour.
    v->set_bitmap(rt::bitmap::replace_color(sized, 0xFF000000, shown, true));
}

void stopandgo1::loaddistractors()
{
    const int currenttype = condition() - 1;
    const int othertype = currenttype == 1 ? 2 : 1;
    // The list holds QVariants, so the views go in as QObject pointers and view_of casts them
    // back. A view that is not there comes back as null, which setimageandcolor ignores.
    rt::list boxes = rt::list::make();
    for (rt::image_view* v : {ss1.data(), ss2.data(), ss3.data(), ss4.data()})
        boxes.add(QVariant::fromValue(static_cast<QObject*>(v)));
    listhelper& lh = listhelper::get();
    // Two of the four boxes are picked at random for the stop colour, and listsubtract leaves the
    // other two for the go colour, so both colours stand around the target in equal number
    // whatever the condition.
    const rt::list red = lh.getnrandomitems(boxes, 2);
    const rt::list green = lh.listsubtract(boxes, red);
    auto view_of = [](const QVariant& v) { return qobject_cast<rt::image_view*>(v.value<QObject*>()); };
    for (const QVariant& v : red.items())
        setimageandcolor(view_of(v), othertype, rt::rnd(0, 8), stop_color);
    for (const QVariant& v : green.items())
        setimageandcolor(view_of(v), currenttype, rt::rnd(0, 8), go_color);
}

void stopandgo1::animatestimulus()
{
    animationhelper& ah = animationhelper::get();
    const int ms = game->configdata->FeedbackMs;
    const int left = timeleft();
    auto turn = [&](rt::view* v, bool clockwise) {
        if (v)
            rt::start(clockwise ? ah.rotateclockwisecompatible(v, ms, 360)
                                : ah.rotatecounterclockwisecompatible(v, ms, 360));
    };
    // Three stages by the time left: at 81 s target and boxes turn the same way, at 60 s they turn
    // against each other, at 40 s the boxes change places. A turn is a full circle in FeedbackMs,
    // declared as 200 ms.
    if (left > 80) {
        turn(stim, true);
        for (rt::view* b : {ssb1.data(), ssb2.data(), ssb3.data(), ssb4.data()})
            turn(b, true);
    } else if (left > 40) {
        const bool target_clockwise = rt::rnd(0, 2) == 0;
        turn(stim, target_clockwise);
        for (rt::view* b : {ssb1.data(), ssb2.data(), ssb3.data(), ssb4.data()})
            turn(b, !target_clockwise);
    } else if (ssb1 && ssb2 && ssb3 && ssb4 && stim) {
        rt::start(ah.animatedistractors(ssb1, ssb2, ssb3, ssb4, stim));
    }
}

void stopandgo1::stim_click()
{
    if (!clickenabled)
        return;
    // The timer stops and the lock closes before the verdict, so neither a second tap nor the
    // deadline can answer the same trial again.
    itemtmr.set_enabled(false);
    clickenabled = false;
    if (condition() == 1)
        game->answercorrect();
    else
        game->answerincorrect();
}

void stopandgo1::itemtmr_tick()
{
    try {
        itemtmr.set_enabled(false);
        // A paused game (the pause overlay) answers nothing: Resume draws the trial again with a new deadline.
        if (!clickenabled || !game || game->statusdata.Paused || !game->statusdata.Playing)
            return;
        clickenabled = false;
        // Letting the time pass is right for a stop picture and a miss for a go picture, the
        // reverse of stim_click.
        if (condition() == 2)
            game->answercorrect();
        else
            game->answerincorrect();
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("itemtmr_tick: %1").arg(QString::fromUtf8(e.what())));
    }
}

void stopandgo1::page_closed()
{
    stepgame_page::page_closed();
    // The page object lives as long as the program, so the pictures would stay in memory with it;
    // globals loads them again.
    goimgarray.clear();
    stopimgarray.clear();
}

}  // namespace qv
