/*
 * Shows two shapes on coloured squares, each square turned by its own angle, and asks whether the
 * shapes are the same. game_trial() starts trial_task(), a coroutine that loads the layout, draws
 * or keeps the pair, sets pictures, rotation, colours and correct button, and makes the views
 * visible after a short wait. squares_in() supplies the geometry to the layout script, and
 * picture_name() maps a shape number to a file. The angles, shape numbers and colour are members,
 * so a resumed trial shows the same pair again.
 */
#include "games/reasoning/mentalrotation.h"

#include "data/appstate.h"
#include "engine/animationhelper.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9506;

// The layout name must match the one in pair_script and in the load() call of trial_task().
const rt::layout_bindings<mentalrotation> pair_views("mentalrotations", {{"sb1", &mentalrotation::sb1},
                                                                         {"sb2", &mentalrotation::sb2},
                                                                         {"s1", &mentalrotation::s1},
                                                                         {"s2", &mentalrotation::s2}});

const rt::layout_script_registrar pair_script("mentalrotations", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const auto [left, right] = mentalrotation::squares_in(int(s.W()), int(s.H()));
    const struct {
        const char* square;
        const char* picture;
        QRect frame;
    } views[] = {{"sb1", "s1", left}, {"sb2", "s2", right}};
    for (const auto& v : views) {
        auto sq = s[QString::fromLatin1(v.square)], pic = s[QString::fromLatin1(v.picture)];
        sq.set_width(v.frame.width());
        sq.set_height(v.frame.height());
        sq.set_top(v.frame.top());
        sq.set_left(v.frame.left());
        // The picture is placed at 0, 0 of its square and fills it, so turning the square in
        // trial_task() turns the picture too.
        pic.set_left(0);
        pic.set_top(0);
        pic.set_width(sq.width());
        pic.set_height(sq.height());
    }
});

const game_declaration declared{.page_key = QStringLiteral("MENTALROTATION"),
                                .score_key = QStringLiteral("MENTALROTATION2"),
                                .record = {.GameName = QStringLiteral("Reveva Zizedezi"),
                                           .Buttons = 2,
                                           .BaseColor = qRgb(117, 0, 95),
                                           .TopWhite = true,
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .FeedbackMs = 200,
                                           .ISIMs = 100,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1,
                                           .TrialCount = 6},
                                .howto = 111,
                                .game_time_setting = true};

const game_registrar<mentalrotation> registered(declared.page_key);

}  // namespace

mentalrotation::mentalrotation() : stepgame_page(declared) {}

mentalrotation& mentalrotation::get()
{
    static mentalrotation m;
    return m;
}

void mentalrotation::globals()
{
    stepgame_page::globals();
    sb1 = sb2 = nullptr;
    s1 = s2 = nullptr;
}

void mentalrotation::activity_create(bool first_time)
{
    // With runcount at 0 the page finishes its activity and returns before any game is configured.
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    dbclass& db = appstate::get().db;
    game->set2buttontext(db.translate(QStringLiteral("Yes")), db.translate(QStringLiteral("No")));
}

QPair<QRect, QRect> mentalrotation::squares_in(int width, int height)
{
    const double x = width, y = height;
    // Wide panels take the side from the height, others from the width; both rules agree where the
    // width is twice the height. For 1000 x 400 the side is 240, top 80 and gap 173, so the
    // squares start at 173 and 586. For 600 x 800 the side is 180, top 310 and gap 80, with starts
    // at 80 and 340. Truncation can leave the last gap slightly larger.
    const int s = int(0.5 * x > y ? 0.6 * y : 0.3 * x);
    const int top = int((y - s) / 2);
    const int gap = int((x - 2 * s) / 3);
    return {QRect(gap, top, s, s), QRect(gap + s + gap, top, s, s)};
}

// The appearance is read at each call, so a trial resumed after a switch to dark mode loads the
// dark file: shape 7 becomes mentalrotationstimdark7.png.
QString mentalrotation::picture_name(int n)
{
    return QStringLiteral("mentalrotationstim%1%2.png")
        .arg(globalvars::get().darkmode ? QStringLiteral("dark") : QString())
        .arg(n);
}

void mentalrotation::message(const QString& text)
{
    const QRgb back = game->configdata->BackColor;
    game->setmessage(text, back, 0xFFFFFFFF);
    game->setmessage(text, back, 0xFFFFFFFF);
}

// A QCoro task runs at once up to its first suspension, so the pair and the correct button are set
// before the wait in trial_task().
void mentalrotation::game_trial(int trial, bool resume) { rt::start(trial_task(trial, resume)); }

QCoro::Task<void> mentalrotation::trial_task(int trial, bool resume)
{
    stepgame& g = *game;
    message(QStringLiteral("Are these two shapes the same?"));
    g.panels.StimuliPanel->remove_all_views();
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("mentalrotations"), this, pair_views.of(*this));
    const QRgb ground = panelhelper::getcolorbackgroundwithblack();
    g.panels.StimuliPanel->set_color(ground);
    if (g.panels.HolderPanel)
        g.panels.HolderPanel->set_color(ground);
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    if (!resume || !drawn) {
        drawn = true;
        rotationangle1 = rt::rnd(0, 360);
        rotationangle2 = rt::rnd(0, 360);
        imggroup = rt::rnd(0, 5);
        img1 = rt::rnd(0, 4);
        img2 = img1;
        // Condition 2 is the different pair: img2 is drawn again until it leaves img1, which ends
        // because a group has four shapes.
        if (condition == 2)
            while (img2 == img1)
                img2 = rt::rnd(0, 4);
        // The bound 6 is the length of colors and must change with it.
        currentcolor = colors[rt::rnd(0, 6)];
    }
    rt::log(log_id, QStringLiteral("rotationangle1=%1").arg(rotationangle1));
    const int side = int(s1->width());
    // Shapes are numbered in groups of four, so groups 0 to 4 with shapes 0 to 3 cover 0 to 19;
    // group 2 with shape 3 is number 11.
    s1->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), picture_name(4 * imggroup + img1), side, side, false));
    s2->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), picture_name(4 * imggroup + img2), side, side, false));
    // Both rotations are started without being awaited, so neither holds up the other or the rest
    // of the trial.
    rt::start(animationhelper::get().rotateclockwisecompatible(sb1, 0, rotationangle1));
    rt::start(animationhelper::get().rotateclockwisecompatible(sb2, 0, rotationangle2));
    // Button 1 is Yes and button 2 is No, in the order set by activity_create().
    g.setcorrect2button(condition == 2 ? 2 : 1);
    rt::log(log_id, QStringLiteral("current color=%1").arg(qint64(currentcolor)));
    sb1->set_color(currentcolor);
    sb2->set_color(currentcolor);
    // Local copies, because a newer trial can point the members at its own views during the wait.
    // A QPointer turns null when its view is destroyed, and the loop below skips those.
    const QPointer<rt::view> a = sb1, b = sb2;
    const QPointer<rt::image_view> c = s1, d = s2;
    co_await rt::sleep(page_life(), 0);
    // A newer trial or a closed page replaced the views during the wait.
    for (rt::view* v : {a.data(), b.data(), static_cast<rt::view*>(c.data()), static_cast<rt::view*>(d.data())})
        if (v)
            v->set_visible(true);
}

}  // namespace qv
