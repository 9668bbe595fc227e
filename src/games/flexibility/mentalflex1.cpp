/*
 * Shows a colour word in an ink that may or may not match its meaning, among four distracting
 * corner squares. game_trial only starts trial_task, a coroutine that reloads the layout, draws
 * ink and word, colours the corners and may turn the word square in two steps. extragameinfo keeps
 * the ink in ExtraNum1 and the word in ExtraNum2, both as places in htmlcolors and imgcolorstxt,
 * so a resumed trial shows the same pair. activity_create must have filled these lists and the
 * pictures; globals clears the lists and page_closed the pictures.
 */
#include "games/flexibility/mentalflex1.h"

#include "data/appstate.h"
#include "engine/animationhelper.h"
#include "engine/unusedstimuli.h"
#include "games/flexibility/corner_backs.h"
#include "misc/misc.h"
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

constexpr int log_id = 9201;

const game_declaration declared{.page_key = QStringLiteral("MENTALFLEX1"),
                                .score_key = QStringLiteral("MENTALFLEX1"),
                                .record = {.GameName = QStringLiteral("Mental Flex Level 1"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF1C3C70,
                                           .TopWhite = true,
                                           .DarkButtonText = false,
                                           .WithTime = true,
                                           .FeedbackMs = 100,
                                           .ISIMs = 10,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 120},
                                .howto = 7};

// Reads declared.page_key while the program's statics are set up, so it has to stay below
// declared.
const game_registrar<mentalflex1> registered(declared.page_key);

const rt::layout_bindings<mentalflex1> trial_views("mentalflex1",
                                                   {{"mentalflex1holderpanel", &mentalflex1::mentalflex1holderpanel},
                                                    {"stimback", &mentalflex1::stimback},
                                                    {"stim", &mentalflex1::stim},
                                                    {"ssb1", &mentalflex1::ssb1},
                                                    {"ssb2", &mentalflex1::ssb2},
                                                    {"ssb3", &mentalflex1::ssb3},
                                                    {"ssb4", &mentalflex1::ssb4},
                                                    {"ss1", &mentalflex1::ss1},
                                                    {"ss2", &mentalflex1::ss2},
                                                    {"ss3", &mentalflex1::ss3},
                                                    {"ss4", &mentalflex1::ss4}});

// The word square centred, 0.6 of the shorter side; the corner squares touch its corners from
// outside, at least 10 points from the panel's edges.
const rt::layout_script_registrar trial_script("mentalflex1", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    auto back = s["stimback"];
    const double a = std::min(W, H) * 0.6;
    back.set_width(a);
    back.set_height(a);
    back.set_left(W / 2 - back.width() / 2);
    back.set_top(H / 2 - back.height() / 2);
    // For a panel of 400 by 600 the word square is 240 wide at left 80 and top 180, so the smaller
    // margin gives b = 80 - 10 = 70.
    const double b = std::min(back.left(), back.top()) - 10;
    place_corner_backs(s, b);
    s["stim"].set_width(back.width());
    s["stim"].set_height(back.height());
});

}  // namespace

mentalflex1::mentalflex1() : stepgame_page(declared) {}

mentalflex1& mentalflex1::get()
{
    static mentalflex1 m;
    return m;
}

void mentalflex1::globals()
{
    stepgame_page::globals();
    htmlcolors.clear();
    imgcolorstxt.clear();
    mentalflex1holderpanel = stimback = nullptr;
    stim = nullptr;
    ssb1 = ssb2 = ssb3 = ssb4 = nullptr;
    ss1 = ss2 = ss3 = ss4 = nullptr;
}

void mentalflex1::loadbitmaps()
{
    QVector<QImage> set;
    // File numbers start at 1 and list places at 0, so place 0 holds shapesblack1.png. The same
    // set serves light and dark mode, since trial_task paints the panel black in both.
    for (int i = 1; i <= totalshapes; ++i)
        set << rt::bitmap::load(rt::folders::assets(), QStringLiteral("shapesblack%1.png").arg(i));
    images.set(set);
}

void mentalflex1::activity_create(bool first_time)
{
    // The two lists run in step: place 0 is the blue ink and the word "Blue", place 3 the yellow
    // ink and "Yellow". They are filled before the early return below because globals empties
    // them.
    htmlcolors = {QStringLiteral("#0091fe"), QStringLiteral("#ff2f2f"), QStringLiteral("#15ff7f"),
                  QStringLiteral("#ffff00")};
    imgcolorstxt = {QStringLiteral("Blue"), QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Yellow")};
    loadbitmaps();
    if (configured_already(first_time))
        return;
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    game->set2buttontext(db.getvalstronly(32), db.getvalstronly(33));
}

std::pair<int, int> mentalflex1::ink_pair(int p)
{
    // The places of the two corners that take the word's ink: right side, one diagonal, bottom row
    // or left side.
    static constexpr std::pair<int, int> pairs[4] = {{1, 3}, {0, 3}, {2, 3}, {0, 2}};
    // The mask keeps the place within the four pairs for any p: 5 gives pair 1 and -1 gives pair
    // 3.
    return pairs[p & 3];
}

QRgb mentalflex1::trialink() const
{
    return misc::get().getcolor(htmlcolors.value(int(game->extragameinfo.ExtraNum1)));
}

void mentalflex1::setdistractorcolors(QRgb color)
{
    // A color of 0 stands for the ink of the current trial, so ExtraNum1 has to be set before this
    // call.
    const QRgb g = color != 0 ? color : trialink();
    const auto [a, b] = ink_pair(rt::rnd(0, 4));
    rt::view* backs[4] = {ssb1, ssb2, ssb3, ssb4};
    for (int k = 0; k < 4; ++k) {
        if (!backs[k])
            continue;
        if (k == a || k == b) {
            backs[k]->set_color(g);
            continue;
        }
        // The other two corners are drawn separately, with the trial's ink passed as the number to
        // avoid, and may share a colour. A result that is no number counts as 0.
        const int other =
            rt::read_int_or(unusedstimuli::get().getnewrandnumber(int(game->extragameinfo.ExtraNum1), 0, 4), 0);
        backs[k]->set_color(misc::get().getcolor(htmlcolors.value(other)));
    }
}

// The coroutine waits between its two turns; started this way, it does not hold up the caller for
// that time.
void mentalflex1::game_trial(int trial, bool resume) { rt::start(trial_task(trial, resume)); }

QCoro::Task<void> mentalflex1::trial_task(int trial, bool resume)
{
    stepgame& g = *game;
    dbclass& db = appstate::get().db;
    g.setmessage(QStringLiteral("Is the word’s color consistent with its meaning?"), g.configdata->BackColor,
                 0xFFFFFFFF);
    // A redrawn trial replaces the earlier layout.
    if (mentalflex1holderpanel)
        mentalflex1holderpanel->remove_view();
    try {
        rt::layout::load(g.panels.StimuliPanel, QStringLiteral("mentalflex1"), this, trial_views.of(*this));
    } catch (const rt::error& e) {
        rt::log(log_id, e.message());
        // The steps below use stim, ss1 and the corner views without a test, so the trial cannot
        // go on when the layout did not load.
        co_return;
    }
    const int timeleft = g.ongoinggameinfo.TimeLeft;
    rt::view* backs[4] = {ssb1, ssb2, ssb3, ssb4};
    if (!distractors_shown(timeleft))
        for (rt::view* v : backs)
            v->set_visible(false);
    const int c = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    extradata& x = g.extragameinfo;
    // Condition 1 gives the word its own ink; otherwise another place is drawn for the word. With
    // ExtraNum1 = 1 the ink is red: condition 1 writes "Red", condition 2 may write "Yellow" in
    // red.
    if (!resume) {
        x.ExtraNum1 = rt::rnd(0, 4);
        x.ExtraNum2 =
            c == 1 ? x.ExtraNum1 : rt::read_int_or(unusedstimuli::get().getnewrandnumber(int(x.ExtraNum1), 0, 4), 0);
    }
    if (g.panels.HolderPanel)
        g.panels.HolderPanel->set_color(0xFF000000);
    g.panels.StimuliPanel->set_color(0xFF000000);
    stim->set_text_color(trialink());
    // The list holds the English names, so the word is translated only here, when it is shown.
    labelsextra::get().autosizetextwithmax(stim, db.translate(imgcolorstxt.value(int(x.ExtraNum2))), 40);
    setdistractorcolors(c == 1 ? trialink() : 0);
    rt::image_view* shapes[4] = {ss1, ss2, ss3, ss4};
    // One size serves all four pictures, because place_corner_backs makes them equally large.
    const int w = int(ss1->width()), h = int(ss1->height());
    for (rt::image_view* v : shapes)
        v->set_bitmap(images.get(rt::rnd(0, totalshapes), w, h, false));
    // A word that matches its ink makes button 2 the right one, a mismatch button 1.
    g.setcorrect2button(c == 1 ? 2 : 1);
    const int rotdir = rt::rnd(0, 2);
    animationhelper& ah = animationhelper::get();
    // Holds on to this trial's square. The member stimback may point at the next trial's view
    // after the wait below, and a late turn would then move the wrong square.
    QPointer<rt::view> square = stimback;
    if (word_turns(timeleft))
        ah.rotateviewshortestarc(square, 2500, rotdir == 0 ? 180 : 181);
    animationhelper::movedistractors(ssb1, ssb2, ssb3, ssb4, 500);
    if (!word_turns(timeleft))
        co_return;
    co_await rt::sleep(square.data(), 100);
    // The square can be gone after the wait, when a new trial has replaced the layout; the
    // QPointer is null once the view is destroyed.
    if (!square)
        co_return;
    // Each branch carries on from the first target: 180 goes on to 360, and 181 goes back to 2,
    // followed by a call with no duration for the last step to 0.
    if (rotdir == 0) {
        ah.rotateviewshortestarc(square, 2500, 360);
    } else {
        ah.rotateviewshortestarc(square, 2500, 2);
        ah.rotateviewshortestarc(square, 0, 0);
    }
}

void mentalflex1::page_closed()
{
    stepgame_page::page_closed();
    // Only the pictures are dropped here; activity_create loads them again for the next visit.
    images.set({});
}

}  // namespace qv
