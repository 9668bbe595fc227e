/*
 * Plays a new-or-repeated picture game in which each trial shows one numbered symbol and the
 * player judges whether it came up before. A new game draws a pool of picture numbers into List1
 * and empties the history in List2; game_trial has present choose and record a number, then loads
 * that picture and sets the right button. The static helpers work on the engine or lists passed to
 * them, which is how the word version of the game shares them.
 */
#include "games/memory/zozoridova.h"

#include "data/appstate.h"
#include "engine/unusedstimuli.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"

namespace qv {

namespace {

constexpr int pool_size = 150;
constexpr int symbol_count = 798;

const rt::layout_bindings<zozoridova> stimulus_views("ImageStimulus", {{"imagestimulus", &zozoridova::imagestimulus}});

const game_declaration declared{.page_key = QStringLiteral("ZOZORIDOVA"),
                                .score_key = QStringLiteral("ZOZORIDOVA1"),
                                .record = {.GameName = QStringLiteral("Zozori Dova Level 1"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF75005F,
                                           .TopWhite = true,
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 6,
                                .game_time_setting = true};

const game_registrar<zozoridova> registered(declared.page_key);

}  // namespace

zozoridova::zozoridova() : stepgame_page(declared) {}

zozoridova& zozoridova::get()
{
    static zozoridova m;
    return m;
}

void zozoridova::globals()
{
    stepgame_page::globals();
    imagestimulus = nullptr;
}

void zozoridova::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    start_engine(*game, new_config(first_time));
}

void zozoridova::start_engine(stepgame& g, const std::shared_ptr<gamedatainfo>& config)
{
    dbclass& db = appstate::get().db;
    g.initialize(config);
    g.set2buttontext(db.getvalstronly(32), db.getvalstronly(33));
}

void zozoridova::on_game_start()
{
    game->extralistinfo.List1 =
        unusedstimuli::get().get_uu_list(QStringLiteral("SYMBOLSNEW"), pool_size, symbol_count, true);
    game->extralistinfo.List2 = rt::list::make();
    game->extragameinfo.ExtraNum1 = 0;
}

// The result doubles as the pool index of the next new stimulus: with conditions 1, 1, 2, 1 trial
// 3 counts two and takes entry 2.
int zozoridova::getcurrentstimcount(const rt::list& trialdata, int trial)
{
    int n = 0;
    for (int i = 0; i < trial && i < trialdata.size(); ++i)
        if (rt::read_int_or(trialdata.get(i), 0) == 1)
            ++n;
    return n;
}

int zozoridova::choose(const rt::list& pool, int condition, int trial, int stimcount)
{
    // An empty pool gives number 0, which also avoids a division by zero in the modulo below.
    if (pool.empty())
        return 0;
    int at = 0;
    if (condition == 1 || trial == 0)
        at = stimcount;
    else if (stimcount >= 1)
        at = rt::rnd(0, std::min(stimcount, pool.size()));
    // In a pool of 150, index 150 wraps to entry 0.
    return rt::read_int_or(pool.get(at % pool.size()), 0);
}

bool zozoridova::record(rt::list& history, int trial, int number)
{
    // Entries after this trial are cut off first, so the last entry is the trial's own and the
    // search below can leave it out. With 7, 3 and now 7 at trial 2, entry 0 matches and the
    // result is true.
    while (history.size() > trial + 1)
        history.remove_at(history.size() - 1);
    if (history.size() == trial + 1)
        history.set(trial, QString::number(number));
    else
        history.add(QString::number(number));
    const int at = history.size() - 1;
    for (int i = 0; i < at; ++i)
        if (rt::read_int_or(history.get(i), -1) == number)
            return true;
    return false;
}

bool zozoridova::present(stepgame& g, int trial, bool resume)
{
    rt::list& history = g.extralistinfo.List2;
    // A resumed trial that was already shown keeps its stimulus; one not yet shown draws its own.
    if (!resume || history.size() <= trial) {
        // A trial with a missing or unreadable condition counts as condition 1.
        const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
        g.extragameinfo.ExtraNum1 =
            choose(g.extralistinfo.List1, condition, trial, getcurrentstimcount(g.trialdata, trial));
    } else {
        g.extragameinfo.ExtraNum1 = rt::read_int_or(history.get(trial), int(g.extragameinfo.ExtraNum1));
    }
    // A resumed trial is recorded again too; that rewrites its own entry and works out the answer
    // anew.
    return record(history, trial, int(g.extragameinfo.ExtraNum1));
}

void zozoridova::game_trial(int trial, bool resume)
{
    dbclass& db = appstate::get().db;
    stepgame& g = *game;
    game->setmessage(db.getvalstronly(38), g.configdata->BackColor, 0xFFFFFFFF);
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("ImageStimulus"), this, stimulus_views.of(*this));
    // present has to run before the number is read, because it puts the trial's choice into
    // ExtraNum1.
    const bool seen = present(g, trial, resume);
    const int number = int(g.extragameinfo.ExtraNum1);
    if (imagestimulus)
        imagestimulus->set_bitmap(
            rt::bitmap::resized(rt::bitmap::load(rt::folders::assets(), QStringLiteral("symbols%1.png").arg(number)),
                                int(imagestimulus->width()), int(imagestimulus->height()), true));
    g.setadjustfeedback();
    // The history decides, not the condition. With conditions 2, 1 both trials take pool entry 0,
    // so trial 1 is a repeat although its condition is 1. Button 1 is right for a first showing,
    // button 2 for a repeat.
    g.setcorrect2button(trial > 0 && seen ? 2 : 1);
}

}  // namespace qv
