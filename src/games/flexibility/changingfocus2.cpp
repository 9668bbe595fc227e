/*
 * Drives a game in which the centre silhouette changes either its shape or its colour. game_trial
 * reads the condition, draws the new value, leaves the corners to loaddistractors, paints the
 * centre and starts the motion. The values live in extragameinfo: ExtraNum1 and ExtraNum3 are the
 * centre's shape and colour, ExtraNum2 is the shape pool, and ExtraNum4 to ExtraNum7 describe two
 * pairs of corners. create_stimuli_views must have built the views before a trial, because
 * game_trial only repaints them. globals loads the pictures and page_closed drops them.
 */
#include "games/flexibility/changingfocus2.h"

#include <cmath>

#include "data/appstate.h"
#include "engine/animationhelper.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9202;

const game_declaration declared{.page_key = QStringLiteral("CHANGINGFOCUS2"),
                                .score_key = QStringLiteral("CHANGINGFOCUS2"),
                                .record = {.GameName = QStringLiteral("Changing Focus Level 2"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFFEA363B,
                                           .WithTime = true,
                                           .FeedbackMs = 100,
                                           .ISIMs = 100,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 8,
                                .game_time_setting = true};

const game_registrar<changingfocus2> registered(declared.page_key);

// Ties the names in the layout to the members that create_stimuli_views fills; a name changed on
// one side has to change on the other.
const rt::layout_bindings<changingfocus2> stimulus_views("StimulusWithDistractors",
                                                         {{"stimback", &changingfocus2::stimback},
                                                          {"stim", &changingfocus2::stim},
                                                          {"ssb1", &changingfocus2::ssb1},
                                                          {"ssb2", &changingfocus2::ssb2},
                                                          {"ssb3", &changingfocus2::ssb3},
                                                          {"ssb4", &changingfocus2::ssb4},
                                                          {"ss1", &changingfocus2::ss1},
                                                          {"ss2", &changingfocus2::ss2},
                                                          {"ss3", &changingfocus2::ss3},
                                                          {"ss4", &changingfocus2::ss4}});

// Colours are kept as signed 32-bit values in the number fields: 0xFFB39EB5 is stored as -5005643,
// and colour_of turns it back into the same colour. The ten colours are opaque and so never 0,
// which lets 0 mean "no colour yet".
qint64 stored(QRgb c) { return qint64(qint32(c)); }
QRgb colour_of(qint64 v) { return QRgb(quint32(qint32(v))); }

}  // namespace

const QRgb changingfocus2::colours[10] = {0xFFB39EB5, 0xFFFFB347, 0xFFF49AC2, 0xFF03C03C, 0xFF836953,
                                          0xFF966FD6, 0xFF0379C3, 0xFF779ECB, 0xFFC23B22, 0xFFFDFD96};

changingfocus2::changingfocus2() : stepgame_page(declared) {}

changingfocus2& changingfocus2::get()
{
    static changingfocus2 m;
    return m;
}

int changingfocus2::pool_size(int timeleft)
{
    // The divisor is 40.0 so that the division keeps its fraction: 41 seconds give 1.025, rounded
    // up to 2, a pool of 8. 120 seconds give 12, 0 seconds are lifted to 4, and 200 seconds (20)
    // are cut to 16.
    const int pool = int(std::ceil(timeleft / 40.0)) * 4;
    return qBound(4, pool, picture_count);
}

int changingfocus2::getnewshape(int old, int pool)
{
    // A pool of at least 4 leaves the shapes 1, 2 and 3, so there is another shape than old and
    // the loop ends. The upper bound keeps the result within the loaded pictures.
    pool = qBound(4, pool, picture_count);
    int n = old;
    while (n == old)
        n = rt::rnd(1, pool);
    return n;
}

QRgb changingfocus2::getnewcolor(QRgb old)
{
    // An old value that is not in the table, such as 0, rules nothing out, and the first draw is
    // taken.
    QRgb c = old;
    while (c == old)
        c = colours[rt::rnd(0, 10)];
    return c;
}

QImage changingfocus2::recolor(const QImage& picture, QRgb colour)
{
    return rt::bitmap::replace_color(picture, 0xFF000000, colour, true);
}

void changingfocus2::globals()
{
    reference_.stop();
    stepgame_page::globals();
    QVector<QImage> set;
    // Here the file numbers start at 0, so a shape number is also the number of its file; the
    // draws start at 1 and leave out picture 0.
    for (int n = 0; n < picture_count; ++n)
        set << rt::bitmap::load(rt::folders::assets(), QStringLiteral("changingfocus_2_%1.png").arg(n));
    imglist.set(set);
    stimuliholderpanel = nullptr;
    stimback = ssb1 = ssb2 = ssb3 = ssb4 = nullptr;
    stim = ss1 = ss2 = ss3 = ss4 = nullptr;
    firstshown = false;
}

void changingfocus2::activity_create(bool first_time)
{
    reference_.stop();
    if (configured_already(first_time))
        return;
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    game->set2buttontext(db.translate(QStringLiteral("Color")), db.translate(QStringLiteral("Shape")));
}

void changingfocus2::activity_pause(bool user_closed)
{
    // The first picture's timers stop with the page; a resumed trial 0 shows it again.
    reference_.stop();
    // In a later trial this reset has no effect on the resumed page, because game_trial asks for
    // trial 0 as well before it shows the reference.
    firstshown = false;
    stepgame_page::activity_pause(user_closed);
}

void changingfocus2::create_stimuli_views(bool /*refresh*/)
{
    stepgame& g = *game;
    g.setmessageautocolor(QStringLiteral("Does this image match the previous by shape or color?"));
    // The old holder goes before a new one is added, so the views do not pile up; refresh makes no
    // difference to this.
    if (stimuliholderpanel)
        stimuliholderpanel->remove_view();
    auto* holder = new rt::view;
    stimuliholderpanel = holder;
    g.panels.StimuliPanel->add_view(holder, 0, 0, g.panels.StimuliPanel->width(), g.panels.StimuliPanel->height());
    // Loading into the holder also points stim, stimback and the corner members at the new views,
    // which the trial methods then use.
    rt::layout::load(holder, QStringLiteral("StimulusWithDistractors"), this, stimulus_views.of(*this));
}

void changingfocus2::setimageandcolor(rt::image_view* v, int shape, QRgb colour)
{
    if (!v)
        return;
    // The silhouette has no outline: a shade or tint of its colour where the colour itself would
    // not stand out from the page (the pale colours on white).
    const QRgb shown = panelhelper::readable_on(colour, panelhelper::ground_of(v));
    v->set_bitmap(recolor(imglist.get(shape, int(v->width()), int(v->height()), true), shown));
}

void changingfocus2::loaddistractors(bool colourchange)
{
    // The corners form two pairs: ExtraNum6 with ExtraNum4 is the shape and colour of the first,
    // ExtraNum7 with ExtraNum5 of the second. The second pair changes the same attribute as the
    // centre and the first pair the other one, so the corners give no reliable hint.
    extradata& x = game->extragameinfo;
    // The pool of the last centre shape, kept within the pictures there are.
    const int pool = qBound(4, int(x.ExtraNum2), picture_count);
    if (!colourchange) {
        x.ExtraNum4 = stored(getnewcolor(colour_of(x.ExtraNum4)));
        // The second pair keeps its colour in this branch, so one has to be drawn if none is
        // stored yet. The other branch does the same for the first pair.
        if (x.ExtraNum5 == 0)
            x.ExtraNum5 = stored(getnewcolor(0));
        x.ExtraNum7 = getnewshape(int(x.ExtraNum7), pool);
    } else {
        if (x.ExtraNum4 == 0)
            x.ExtraNum4 = stored(getnewcolor(0));
        x.ExtraNum5 = stored(getnewcolor(colour_of(x.ExtraNum5)));
        x.ExtraNum6 = getnewshape(int(x.ExtraNum6), pool);
    }
    QList<rt::image_view*> four = {ss1, ss2, ss3, ss4};
    QList<rt::image_view*> distractors;
    // takeAt removes the view it returns, so no corner is picked twice; the two left in four
    // become the second pair. The bound follows the shrinking list: 4, then 3.
    while (distractors.size() < 2)
        distractors << four.takeAt(rt::rnd(0, int(four.size())));
    rt::log(log_id,
            QStringLiteral("HelperList.Size=%1, DistractorList.Size=%2").arg(four.size()).arg(distractors.size()));
    for (rt::image_view* v : distractors)
        setimageandcolor(v, int(x.ExtraNum6), colour_of(x.ExtraNum4));
    for (rt::image_view* v : four)
        setimageandcolor(v, int(x.ExtraNum7), colour_of(x.ExtraNum5));
}

void changingfocus2::animatestimulus()
{
    animationhelper& ah = animationhelper::get();
    const int timeleft = game->ongoinggameinfo.TimeLeft;
    const int duration = game->configdata->FeedbackMs;
    rt::view* backs[4] = {ssb1, ssb2, ssb3, ssb4};
    // Three stages by seconds left: above 80 the centre and corners all turn clockwise, from 41 to
    // 80 the centre's direction is random and the corners turn against it, and from 40 down the
    // corners get the distractor motion instead.
    if (timeleft <= 40) {
        rt::start(ah.animatedistractors(ssb1, ssb2, ssb3, ssb4, stim));
        return;
    }
    const bool centre_clockwise = timeleft > 80 || rt::rnd(0, 2) == 0;
    const bool backs_clockwise = timeleft > 80 || !centre_clockwise;
    for (rt::view* v : backs)
        rt::start(backs_clockwise ? ah.rotateclockwisecompatible(v, duration, 360)
                                  : ah.rotatecounterclockwisecompatible(v, duration, 360));
    rt::start(centre_clockwise ? ah.rotateclockwisecompatible(stim, duration, 360)
                               : ah.rotatecounterclockwisecompatible(stim, duration, 360));
}

void changingfocus2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    extradata& x = g.extragameinfo;
    const int c = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    const int timeleft = g.ongoinggameinfo.TimeLeft;
    // Condition 1 changes the shape and condition 2 the colour. With 90 seconds left the pool is
    // 12, so the new shape is one of 1 to 11 other than the last. A resumed trial keeps the centre
    // as it was.
    if (c == 1 && !resume) {
        x.ExtraNum2 = pool_size(timeleft);
        x.ExtraNum1 = getnewshape(int(x.ExtraNum1), int(x.ExtraNum2));
    } else if (c == 2 && !resume) {
        x.ExtraNum3 = stored(getnewcolor(colour_of(x.ExtraNum3)));
    }
    const bool reference = trial == 0 && !firstshown;
    // The reference gets a new shape and a new colour whatever the condition. The trial that
    // follows then changes just one of them, so there is a right answer.
    if (reference) {
        x.ExtraNum2 = pool_size(timeleft);
        x.ExtraNum1 = getnewshape(int(x.ExtraNum1), int(x.ExtraNum2));
        x.ExtraNum3 = stored(getnewcolor(colour_of(x.ExtraNum3)));
    }
    loaddistractors(c == 2);
    setimageandcolor(stim, int(x.ExtraNum1), colour_of(x.ExtraNum3));
    // The condition is also the right button: when the shape changed (1) the colour stayed, which
    // is the first button, "Color"; when the colour changed (2) it is "Shape".
    g.setcorrect2button(c);
    if (reference) {
        g.buttons_enabled(false);
        g.ongoinggameinfo.OverrideButtonStatusChange = true;
        start_reference();
    }
    animatestimulus();
}

void changingfocus2::start_reference()
{
    rt::start(reference_.run(
        *this, 1000,
        [this] {
            firstshown = true;
            // The panel is hidden, not emptied, because game_trial needs the same views again. The
            // next step shows it before it starts the real trial, and firstshown is already true
            // by then.
            game->panels.StimuliPanel->set_visible(false);
        },
        [this] {
            game->panels.StimuliPanel->set_visible(true);
            game_trial(game->ongoinggameinfo.CurrentTrial, false);
        }));
}

void changingfocus2::page_closed()
{
    stepgame_page::page_closed();
    // The next globals call loads the pictures again.
    imglist.set({});
}

}  // namespace qv
