/*
 * Runs a game that shows a shape on a coloured square and asks about one of the two attributes.
 * game_trial rebuilds the views, picks the question, lets newstimulus draw the picture and then
 * adds the distractors. extragameinfo carries the state between trials: ExtraNum1 is the shape,
 * ExtraNum4 the colour number and ExtraNum2 the attribute asked for. While firstshown is false,
 * trial 0 is only a reference with the buttons off; start_reference then sets the flag and calls
 * game_trial again for the real trial. activity_create loads the pictures and page_closed drops
 * them.
 */
#include "games/flexibility/changingfocus.h"

#include "data/appstate.h"
#include "engine/animationhelper.h"
#include "games/flexibility/corner_backs.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"

namespace qv {

namespace {

constexpr int log_id = 9203;
// Colour numbers start at 1 and array places at 0, so number n is found at place n - 1; colour()
// does the shift.
constexpr QRgb colorsarr[10] = {0xFFB39EB5, 0xFFFFB347, 0xFFF49AC2, 0xFF03C03C, 0xFF836953,
                                0xFF966FD6, 0xFF0379C3, 0xFF779ECB, 0xFFC23B22, 0xFFFDFD96};

const game_declaration declared{.page_key = QStringLiteral("CHANGINGFOCUS"),
                                .score_key = QStringLiteral("CHANGINGFOCUS"),
                                .record = {.GameName = QStringLiteral("Changing Focus"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF0379C3,
                                           .WithTime = true,
                                           .FeedbackMs = 150,
                                           .OverrideFeedbackRepositioning = true,
                                           .ISIMs = 10,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 124},
                                .howto = 8};

// Has to stay below declared: objects in one source file are initialized from top to bottom, and
// this one reads declared.page_key.
const game_registrar<changingfocus> registered(declared.page_key);

// The centre square below the message panel, 0.6 of the free space's shorter side; the corner
// squares touch its corners from outside, as large as the smaller free margin less 10.
void trial_script(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    const double msg = s["pnlmsg"].height();
    auto back = s["stimback"];
    // The free space is what lies below the message panel. With W = 400, H = 700 and a panel of
    // 100, W is less than 600, so side = 0.6 * 400 = 240, left = 80 and top = 350 + 50 - 120 =
    // 280.
    const double side = W >= H - msg ? 0.6 * (H - msg) : 0.6 * W;
    back.set_width(side);
    back.set_height(side);
    back.set_left(0.5 * W - back.width() / 2);
    back.set_top(0.5 * H + msg / 2 - back.height() / 2);
    // The smaller margin decides, so the corner squares fit both ways. In the example above, left
    // 80 is less than 280 - 100 = 180, so d = 80 - 10 = 70.
    const double d = back.left() > back.top() - msg ? back.top() - msg - 10 : back.left() - 10;
    place_corner_backs(s, d);
    s["stim"].set_width(back.width());
    s["stim"].set_height(back.height());
}

const rt::layout_script_registrar portrait_script("changingfocus", "", trial_script);
// Both layouts share one script, which is why trial_script has to work for wide and for high pages
// alike.
const rt::layout_script_registrar landscape_script("changingfocus_landscape", "", trial_script);

template <class T>
void bind(const rt::layout& l, const char* name, QPointer<T>& member)
{
    member = rt::layout_cast<T>(l.find(QString::fromLatin1(name)));
}

}  // namespace

changingfocus::changingfocus() : stepgame_page(declared) {}

changingfocus& changingfocus::get()
{
    static changingfocus m;
    return m;
}

// The number is clamped to 1..10 first, so a stored 0, from before the first draw, gives the first
// colour and not a read outside the array.
QRgb changingfocus::colour(int number) { return colorsarr[qBound(1, number, 10) - 1]; }

int changingfocus::getnewrandnumber(int old, int min, int max)
{
    // Draws until the number differs from old. The range must hold at least one other value, or
    // the loop never ends; with old = 3, min = 1 and max = 10 the result is one of 1, 2 and 4 to
    // 9.
    int n = old;
    while (n == old)
        n = rt::rnd(min, max);
    return n;
}

int changingfocus::question(int asked, int score)
{
    // The wording changes once the score passes 4: for the shape, score 4 still gives string 162
    // and score 5 gives 163.
    if (asked == 0)
        return score <= 4 ? 162 : 163;
    return score <= 4 ? 164 : 165;
}

QString changingfocus::prepare(QString text, bool landscape)
{
    // Runs before the break tags are replaced, so that a stored "&lt;BR>" first becomes "<BR>" and
    // is then caught by the next step.
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    const QString gap = landscape ? QStringLiteral(" ") : QStringLiteral("\n");
    text.replace(QStringLiteral("<BR>"), gap);
    text.replace(QStringLiteral("<br>"), gap);
    return text;
}

void changingfocus::globals()
{
    reference_.stop();
    stepgame_page::globals();
    pnlmsg = stimback = ssb1 = ssb2 = ssb3 = ssb4 = nullptr;
    lblmsg = nullptr;
    stim = ss1 = ss2 = ss3 = ss4 = nullptr;
}

void changingfocus::loadbitmaps()
{
    const QString prefix = globalvars::get().darkmode ? QStringLiteral("shapesblack") : QStringLiteral("shape");
    QVector<QImage> set;
    // The files count from 1 and the list from 0, so shape 0 is picture 1 and shape 6 picture 7.
    // This fits the draws from 0 to totalshapes - 1.
    for (int n = 1; n <= totalshapes; ++n)
        set << rt::bitmap::load(rt::folders::assets(), prefix + QString::number(n) + QStringLiteral(".png"));
    images.set(set);
}

void changingfocus::activity_create(bool first_time)
{
    if (first_time)
        firstshown = false;
    reference_.stop();
    // Stands before the early return below, so the pictures are there after each creation of the
    // page, also when the game is already configured.
    loadbitmaps();
    if (configured_already(first_time))
        return;
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    game->set2buttontext(db.getvalstronly(32), db.getvalstronly(33));
}

void changingfocus::activity_pause(bool user_closed)
{
    // The reference's timers stop with the page; a resumed trial 0 shows the reference again.
    reference_.stop();
    stepgame_page::activity_pause(user_closed);
}

void changingfocus::on_game_start()
{
    reference_.stop();
    // A new game needs its own reference picture, so its trial 0 has to take the reference branch
    // of game_trial again.
    firstshown = false;
}

void changingfocus::load_trial_layout()
{
    stepgame& g = *game;
    // A redrawn trial replaces the views of the one before.
    for (rt::view* v : {pnlmsg.data(), stimback.data(), ssb1.data(), ssb2.data(), ssb3.data(), ssb4.data()})
        if (v)
            v->remove_view();
    const bool landscape = activity && activity->getwidth() > activity->getheight();
    rt::layout l;
    try {
        l = rt::layout::load(g.panels.StimuliPanel,
                             landscape ? QStringLiteral("changingfocus_landscape") : QStringLiteral("changingfocus"),
                             this);
    } catch (const rt::error& e) {
        rt::log(log_id, e.message());
        // The game goes on without the layout. l stays empty, which is why game_trial and
        // setdistractors test a view before they call it.
        g.loadstimuli();
    }
    // Both layouts hold the same views; without one (the fallback) every reference is empty.
    bind(l, "pnlmsg", pnlmsg);
    bind(l, "lblmsg", lblmsg);
    bind(l, "stimback", stimback);
    bind(l, "stim", stim);
    bind(l, "ssb1", ssb1);
    bind(l, "ssb2", ssb2);
    bind(l, "ssb3", ssb3);
    bind(l, "ssb4", ssb4);
    bind(l, "ss1", ss1);
    bind(l, "ss2", ss2);
    bind(l, "ss3", ss3);
    bind(l, "ss4", ss4);
}

void changingfocus::newstimulus(int condition, int trial, bool resume)
{
    extradata& x = game->extragameinfo;
    // Both attributes change in condition 1 and for the reference picture. Otherwise only the
    // attribute not asked for changes: with ExtraNum2 = 0 (shape) in condition 2, shape 3 stays
    // and colour 5 becomes another number from 1 to 9. A resumed trial also redraws only the
    // attribute not asked for, so its right answer stands.
    const bool both = !resume && (condition == 1 || (trial == 0 && !firstshown));
    if (both || x.ExtraNum2 == 1)
        x.ExtraNum1 = getnewrandnumber(int(x.ExtraNum1), 0, totalshapes);
    if (both || x.ExtraNum2 == 0)
        x.ExtraNum4 = getnewrandnumber(int(x.ExtraNum4), 1, 10);
}

void changingfocus::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    dbclass& db = appstate::get().db;
    g.buttons_enabled(firstshown);
    load_trial_layout();
    g.panels.StimuliPanel->set_color(globalvars::get().darkmode ? 0xFF000000 : 0xFFFFFFFF);
    g.setfeedbackoverview(stimback, false);
    extradata& x = g.extragameinfo;
    // A resumed trial keeps its question; newstimulus below depends on this value, so it has to be
    // settled before that call.
    if (!resume)
        x.ExtraNum2 = rt::rnd(0, 2);
    const bool landscape = activity && activity->getwidth() > activity->getheight();
    const int n = question(int(x.ExtraNum2), g.ongoinggameinfo.currentscore);
    // Only the two questions for scores up to 4 go through prepare; the others are shown as
    // stored.
    QString text = n == 162 || n == 164 ? prepare(db.getvalstronly(n), landscape) : db.getvalstronly(n);
    if (!firstshown)
        text = db.getvalstronly(166);
    if (lblmsg) {
        lblmsg->set_text_color(0xFFFFFFFF);
        lblmsg->set_alignment(Qt::AlignCenter);
        lblmsg->set_multiline(true);
        lblmsg->set_shrink_to_fit(true);
        labelsextra::get().autosizetext(lblmsg, text);
    }
    if (pnlmsg)
        pnlmsg->set_color(0xFF0263A0);
    // A trial beyond the list, or an entry that is no number, counts as condition 1.
    const int c = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    newstimulus(c, trial, resume);
    if (stim)
        stim->set_bitmap(images.get(int(x.ExtraNum1), int(stim->width()), int(stim->height()), false));
    if (stimback)
        stimback->set_color(colour(int(x.ExtraNum4)));
    // Condition 1 changed the attribute asked for and condition 2 kept it, so the condition number
    // also picks the right button.
    g.setcorrect2button(c);
    // The reference has nothing to be compared with, so it takes no answer. When game_trial comes
    // back for the same trial, firstshown is true and this branch is skipped.
    if (trial == 0 && !firstshown) {
        g.buttons_enabled(false);
        g.ongoinggameinfo.OverrideButtonStatusChange = true;
        start_reference();
    }
    setdistractors();
}

void changingfocus::setdistractors()
{
    const extradata& x = game->extragameinfo;
    rt::view* backs[4] = {ssb1, ssb2, ssb3, ssb4};
    rt::image_view* pics[4] = {ss1, ss2, ss3, ss4};
    for (int k = 0; k < 4; ++k) {
        // Each corner avoids the centre's colour and, below, its shape, so newstimulus must have
        // run before. The corners are drawn one by one and may repeat each other.
        if (backs[k])
            backs[k]->set_color(colour(getnewrandnumber(int(x.ExtraNum4), 1, 10)));
        const int shape = getnewrandnumber(int(x.ExtraNum1), 0, totalshapes);
        if (pics[k])
            pics[k]->set_bitmap(images.get(shape, int(pics[k]->width()), int(pics[k]->height()), true));
    }
    rt::start(animationhelper::get().animatedistractors(ssb1, ssb2, ssb3, ssb4, stimback));
}

void changingfocus::start_reference()
{
    rt::start(reference_.run(
        *this, 4000,
        [this] {
            // Set before the second step calls game_trial; with the flag still false that call
            // would show another reference, and so on without end.
            firstshown = true;
            game->panels.StimuliPanel->remove_all_views();
        },
        [this] { game_trial(game->ongoinggameinfo.CurrentTrial, false); }));
}

void changingfocus::page_closed()
{
    stepgame_page::page_closed();
    // Drops the pictures while the page object itself, a static, lives on; the next
    // activity_create loads them again.
    images.set({});
}

}  // namespace qv
