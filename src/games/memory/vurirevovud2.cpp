/*
 * Plays a one-back comparison with numbered pictures that grow from the centre of the panel;
 * button 1 (No) is right for a changed picture and 2 (Yes) for a repeated one. game_trial draws or
 * keeps the number in ExtraNum1, loads that file, places it with the first level's add_stimulus
 * and starts zoom. A new game passes through game_trial twice: first for the opening picture,
 * then, called from opening once firstshown is set, for the real first trial. Renewing opening_
 * ends an opening that is still waiting.
 */
#include "games/memory/vurirevovud2.h"

#include "data/appstate.h"
#include "engine/unusedstimuli.h"
#include "games/memory/vurirevovud1.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

// The files are numbered from 1 up to this count, so the number drawn goes into the file name
// unchanged.
constexpr int picture_count = 13;

}  // namespace

namespace {

const game_declaration declared{.page_key = QStringLiteral("VURIREVOVUD2"),
                                .score_key = QStringLiteral("VURIREVOVUDLEVEL2"),
                                .record = {.GameName = QStringLiteral("Vurire Vovud Level 2"),
                                           .Buttons = 2,
                                           .SquareButtons = true,
                                           .BaseColor = 0xFFEA363B,
                                           .WithTime = true,
                                           .FeedbackMs = 100,
                                           .ISIMs = 1,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 9,
                                .game_time_setting = true};

const game_registrar<vurirevovud2> registered(declared.page_key);

}  // namespace

vurirevovud2::vurirevovud2() : stepgame_page(declared) {}

vurirevovud2& vurirevovud2::get()
{
    static vurirevovud2 m;
    return m;
}

void vurirevovud2::globals()
{
    opening_.renew();
    stepgame_page::globals();
    firstshown = false;
}

void vurirevovud2::activity_create(bool first_time)
{
    // Comes before the early return, so that an opening left from before does not run on in a page
    // that is already configured.
    opening_.renew();
    if (configured_already(first_time))
        return;
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    game->set2buttontext(db.translate(QStringLiteral("No")), db.translate(QStringLiteral("Yes")));
}

void vurirevovud2::activity_pause(bool user_closed)
{
    opening_.renew();
    stepgame_page::activity_pause(user_closed);
}

void vurirevovud2::on_game_start()
{
    opening_.renew();
    firstshown = false;
    // Zero is no picture number. It marks that nothing has been drawn yet, and game_trial draws
    // before it shows the opening picture.
    game->extragameinfo.ExtraNum1 = 0;
}

void vurirevovud2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    g.setmessageautocolor(appstate::get().db.translate(QStringLiteral("Does this image match the previous?")));
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    extradata& x = g.extragameinfo;
    // Before the opening a picture is drawn under either condition. Afterwards condition 2 keeps
    // the number, also in trial 0, where the opening picture is the one to compare with.
    if ((condition == 1 || trial == 0) && !resume && !(condition == 2 && firstshown)) {
        x.ExtraNum1 = rt::read_int(unusedstimuli::get().getnewrandnumber(int(x.ExtraNum1), 1, picture_count + 1));
    }
    // Keeps the file name within 1 to 13 whatever the record holds; a 0 would show picture 1.
    const int number = qBound(1, int(x.ExtraNum1), picture_count);
    rt::view* panel = g.panels.StimuliPanel;
    rt::image_view* v = vurirevovud1::add_stimulus(
        panel, rt::bitmap::load(rt::folders::assets(), QStringLiteral("vurirevovud%1.png").arg(number)));
    // A resumed picture stays at the full size add_stimulus gave it. In other trials the zoom also
    // runs for a repeated picture, so the movement does not give the answer away.
    if (!resume)
        rt::start(zoom(v, panel->width(), panel->height(),
                       vurirevovud1::side_for(int(panel->width()), int(panel->height()))));
    // Set at once, so that an answer within the zoom's first step is judged for this picture.
    g.setcorrect2button(condition);
    // On a resume before the opening has finished, firstshown is still false, so the same picture
    // gets its full second again.
    if (trial == 0 && !firstshown) {
        g.buttons_enabled(false);
        g.ongoinggameinfo.OverrideButtonStatusChange = true;
        rt::start(opening());
    }
}

// In a panel of 300 x 500 with side 240, the view goes from one point at 150, 250 to the frame at
// 30, 130, the same place add_stimulus gives it. The waiting and the growth take about 200 ms
// together.
QCoro::Task<void> vurirevovud2::zoom(QPointer<rt::view> v, double W, double H, int s)
{
    // The shrink takes effect at once (a 1 ms animation would be replaced before its first
    // frame), so that the growth starts from a point at the centre.
    v->set_frame(W / 2, H / 2, 1, 1);
    co_await rt::sleep(v.data(), 1);
    // The next trial may have removed the view during the wait; the guarded pointer is then null
    // and nothing is left to animate.
    if (v)
        v->set_layout_animated(199, W / 2 - s / 2.0, H / 2 - s / 2.0, s, s);
}

QCoro::Task<void> vurirevovud2::opening()
{
    opening_.renew();
    const rt::owner_ref life(opening_);
    co_await rt::sleep(life, 1000);
    // Set before the call of game_trial below, or that call would start the opening once more and
    // the game would not get past it.
    firstshown = true;
    game->ongoinggameinfo.OverrideButtonStatusChange = false;
    if (rt::view* stim = panelhelper::get_view_by_tag(QStringLiteral("stim"), game->panels.StimuliPanel))
        stim->remove_view();
    game_trial(game->ongoinggameinfo.CurrentTrial, false);
    // Comes after game_trial, so that the buttons open only when the real first picture and its
    // right answer are in place.
    game->buttons_enabled(true);
}

}  // namespace qv
