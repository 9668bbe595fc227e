/*
 * Plays a one-back picture comparison in which button 1 (No) is right for a changed picture and
 * button 2 (Yes) for a repeated one. activity_create loads the picture sets into memory;
 * game_trial then chooses the set by the clock, draws or keeps the picture index in ExtraNum1 and
 * tells the engine the right button. In a new game, the first game_trial shows the opening picture
 * and starts opening, which removes it and calls game_trial again for the real first trial.
 * firstshown tells these two calls apart, and renewing opening_ ends an opening still waiting.
 */
#include "games/memory/vurirevovud1.h"

#include "data/appstate.h"
#include "engine/unusedstimuli.h"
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

// One row for each level, in level order: level 1 reads row 0. ExtraNum1 is an index into the row.
const char* const set_files[3][4] = {
    {"categoryshapes1.png", "categoryshapes2.png", "categoryshapes3.png", "categoryshapes4.png"},
    {"categorydie1.jpg", "categorydie2.jpg", "categorydie3.jpg", "categorydie4.jpg"},
    {"categoryanimals12.jpg", "categoryanimals11.jpg", "categoryanimals9.jpg", "categoryanimals4.jpg"}};

const game_declaration declared{.page_key = QStringLiteral("VURIREVOVUD1"),
                                .score_key = QStringLiteral("VURIREVOVUD"),
                                .record = {.GameName = QStringLiteral("Vurire Vovud Level 1"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFFEA363B,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 8,
                                .game_time_setting = true};

const game_registrar<vurirevovud1> registered(declared.page_key);

}  // namespace

vurirevovud1::vurirevovud1() : stepgame_page(declared) {}

vurirevovud1& vurirevovud1::get()
{
    static vurirevovud1 m;
    return m;
}

void vurirevovud1::globals()
{
    // Ended before the state is reset, so that an old opening cannot set firstshown again
    // afterwards.
    opening_.renew();
    stepgame_page::globals();
    firstshown = false;
}

void vurirevovud1::loadpictures()
{
    sets_.clear();
    const QString dir = rt::folders::assets();
    for (const auto& files : set_files) {
        QVector<QImage> set;
        for (const char* f : files)
            set << rt::bitmap::load(dir, QString::fromLatin1(f));
        sets_ << set;
    }
}

void vurirevovud1::activity_create(bool first_time)
{
    // The levels live in this object and not in the engine's records, so a page that is merely
    // rebuilt keeps them for the next comparison.
    if (first_time) {
        lastlevel = 1;
        currentlevel = 1;
    }
    opening_.renew();
    // Comes before the early return, because page_closed empties the sets and a configured page
    // needs them as well.
    loadpictures();
    if (configured_already(first_time))
        return;
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    game->set2buttontext(db.translate(QStringLiteral("No")), db.translate(QStringLiteral("Yes")));
}

void vurirevovud1::activity_pause(bool user_closed)
{
    // The opening second starts again when the game resumes.
    opening_.renew();
    stepgame_page::activity_pause(user_closed);
}

void vurirevovud1::on_game_start()
{
    opening_.renew();
    firstshown = false;
    lastlevel = 1;
    currentlevel = 1;
    game->extragameinfo.ExtraNum1 = 0;
}

int vurirevovud1::set_for(int timeleft, int current) { return set_for_time_left(timeleft, current); }

int vurirevovud1::side_for(int W, int H)
{
    // The product is cut to a whole number: a shorter side of 333 gives 266, and one of 600 gives
    // 480, which is limited to 400.
    const int s = int(0.8 * (H > W ? W : H));
    return s > 400 ? 400 : s;
}

rt::image_view* vurirevovud1::add_stimulus(rt::view* panel, const QImage& picture)
{
    // At most one picture carries the tag at a time, which is how this method and opening find the
    // one to remove.
    if (rt::view* old = panelhelper::get_view_by_tag(QStringLiteral("stim"), panel))
        old->remove_view();
    const double W = panel->width(), H = panel->height();
    const int s = side_for(int(W), int(H));
    auto* v = new rt::image_view;
    v->set_tag(QStringLiteral("stim"));
    v->set_content_mode(rt::image_view::mode::fit);
    // In a panel of 300 x 500 the side is 240, so the picture stands at left 30 and top 130.
    panel->add_view(v, W / 2 - s / 2.0, H / 2 - s / 2.0, s, s);
    v->set_bitmap(rt::bitmap::resized(picture, s, s, true));
    return v;
}

void vurirevovud1::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    g.setmessageautocolor(appstate::get().db.translate(QStringLiteral("Does this image match the previous?")));
    currentlevel = set_for(g.ongoinggameinfo.TimeLeft, currentlevel);
    // value() returns a temporary; binding it to a const reference keeps it alive to the end of
    // the method. A level without a set gives an empty one.
    const QVector<QImage>& set = sets_.value(currentlevel - 1);
    // A trial beyond the end of the list, or an entry that is not a number, counts as condition 1,
    // a changed picture.
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    extradata& x = g.extragameinfo;
    // The opening call draws under either condition. In the real first trial, condition 2 keeps
    // the opening picture, so the answer is Yes, and condition 1 draws another. A resume keeps the
    // index and shows the same picture.
    if ((condition == 1 || trial == 0) && !resume && !(condition == 2 && firstshown) && set.size() > 2) {
        x.ExtraNum1 = rt::read_int(unusedstimuli::get().getnewrandnumber(int(x.ExtraNum1), 1, int(set.size())));
    }
    add_stimulus(g.panels.StimuliPanel, set.value(qBound(0, int(x.ExtraNum1), int(set.size()) - 1)));
    // The same index in another set is a different picture, so after a change of set button 1 is
    // right even for condition 2. lastlevel must still hold the previous trial's level here; it is
    // updated at the end.
    g.setcorrect2button(lastlevel == currentlevel ? condition : 1);
    if (trial == 0 && !firstshown) {
        // The opening picture: no answers until the real first trial.
        g.buttons_enabled(false);
        g.ongoinggameinfo.OverrideButtonStatusChange = true;
        rt::start(opening());
    }
    lastlevel = currentlevel;
}

// Takes about 1.2 seconds: the picture for 1000 ms, then an empty panel for the 200 ms of ISIMs.
QCoro::Task<void> vurirevovud1::opening()
{
    opening_.renew();
    const rt::owner_ref life(opening_);
    co_await rt::sleep(life, 1000);
    if (rt::view* stim = panelhelper::get_view_by_tag(QStringLiteral("stim"), game->panels.StimuliPanel))
        stim->remove_view();
    co_await rt::sleep(life, game->configdata->ISIMs);
    // Must be set before game_trial is called, which would otherwise take this for the opening
    // again and start another one.
    firstshown = true;
    game->ongoinggameinfo.OverrideButtonStatusChange = false;
    game_trial(game->ongoinggameinfo.CurrentTrial, false);
    game->buttons_enabled(true);
}

void vurirevovud1::page_closed()
{
    stepgame_page::page_closed();
    // Releases the decoded pictures while the page is closed; activity_create loads them again.
    sets_.clear();
}

}  // namespace qv
