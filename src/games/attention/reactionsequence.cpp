#include "games/attention/reactionsequence.h"

#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9002;

const game_declaration declared{.page_key = QStringLiteral("REACTIONSEQUENCE"),
                                .score_key = QStringLiteral("REACTIONSEQUENCE"),
                                .record = {.GameName = QStringLiteral("Reaction Sequence"),
                                           .Buttons = 0,
                                           .BaseColor = 0xFF0379C3,
                                           .BackColor = 0xFFFFFFFF,
                                           .TextColor = 0xFFFFFFFF,
                                           .WithTime = false,
                                           .FeedbackMs = 160,
                                           .ISIMs = 0,
                                           .NumConditions = 2,
                                           .WithSequence = true,
                                           .IncorrectDecrement = 0,
                                           .TrialCount = reactionsequence::trial_count}};

const game_registrar<reactionsequence> registered(declared.page_key);

// The grid bands: first and last trial, columns, rows, tiles; other trials take 3 x 3 of 9.
struct band {
    int first, last, columns, rows, tiles;
};
constexpr band bands[] = {{0, 8, 3, 1, 3}, {9, 20, 2, 2, 4}, {21, 35, 3, 2, 6}, {36, 53, 3, 2, 6}};
constexpr band default_band{0, 0, 3, 3, 9};

const band& band_of(int trial)
{
    for (const band& b : bands)
        if (misc::get().between(trial, b.first, b.last))
            return b;
    return default_band;
}

}  // namespace

const char* const reactionsequence::colorsarr[9] = {"#FFB347", "#F49AC2", "#03C03C", "#800080", "#9999FF",
                                                    "#0379c3", "#F7DE00", "#59955C", "#44B4D5"};

reactionsequence::reactionsequence() : grid_game_page(declared) {}

reactionsequence& reactionsequence::get()
{
    static reactionsequence m;
    return m;
}

void reactionsequence::globals()
{
    grid_game_page::globals();
    target = nullptr;
}

int reactionsequence::setgridwidth(int trial) { return band_of(trial).columns; }
int reactionsequence::setgridheight(int trial) { return band_of(trial).rows; }
int reactionsequence::setgridsize(int trial) { return band_of(trial).tiles; }

void reactionsequence::setuptrials()
{
    trialdata.clear();
    sequencedata.clear();
    int t = 0;
    for (int length = 3; length <= 7; ++length) {
        rt::list s = rt::list::make();
        for (int i = 0; i < length; ++i)
            s.add(unusedstimuli::get().getnewrandnumberexcludelist(0, setgridsize(t), s));
        for (int round = 0; round < 3; ++round) {
            for (const QVariant& v : s.items())
                trialdata << rt::to_text(v);
            for (int i = 0; i < length; ++i)
                sequencedata << length;
            t += length;
        }
    }
    if (game && game->configdata)
        game->configdata->TrialCount = trial_count;
}

void reactionsequence::activity_create(bool first_time)
{
    // The sequences are drawn for a new game (on_game_start): a rebuilt page keeps them.
    create_grid_game(first_time);
}

void reactionsequence::on_game_start()
{
    setuptrials();
    answered_trial_ = -1;
    game->extralistinfo.List1 = rt::list::make();
}

void reactionsequence::game_trial(int trial, bool)
{
    stepgame& g = *game;
    // A game restored without its sequences (a new process) gets new ones for the rest.
    if (trial >= trialdata.size() || trial >= sequencedata.size())
        setuptrials();
    g.setmessage(QStringLiteral("Quickly tap the red circle!"), 0xFFCCCCCC, 0xFF000000);
    if (gr->is_initialized())
        gr->removegrid();
    gr->initialize(activitypanel, this, g.panels.StimuliPanel, setgridwidth(trial), setgridheight(trial), 3, true);
    const int wanted = trialdata.value(trial).toInt();
    target = nullptr;
    // Each circle stands out 3:1 from the page (a shade or tint of its colour where the colour
    // would not) and its number is black, or white where black does not read on it.
    const QRgb ground = panelhelper::ground_of(g.panels.StimuliPanel);
    for (int n = 1; n <= setgridsize(trial); ++n) {
        const QRgb circle =
            panelhelper::readable_on(misc::get().getcolor(QString::fromLatin1(colorsarr[n - 1])), ground);
        const QRgb number = panelhelper::contrast_ratio(0xFF000000, circle) >= 3 ? 0xFF000000 : 0xFFFFFFFF;
        griditem* item = gr->addtextitem(QString::number(n), circle, number, QString::number(n - 1), true, true);
        if (!item)
            continue;
        if (item->itemlabel)
            item->itemlabel->set_text_size(item->getheight() / 2);
        item->setenabled(n - 1 == wanted);
        if (n - 1 == wanted)
            target = item;
    }
    if (target)
        target->highlightlabel(target_color);
    g.set_sequence(sequencedata.value(trial));
    answered_trial_ = -1;
    gr->responseenabled = true;
}

void reactionsequence::grid_response_click(griditem* item, const QString&)
{
    stepgame& g = *game;
    if (!item || !item->gethighlightedstatus())
        return;
    // One tap counts per trial: the grid stays red through the feedback.
    const int trial = g.ongoinggameinfo.CurrentTrial;
    if (answered_trial_ == trial || !g.statusdata.Playing || g.statusdata.Paused)
        return;
    answered_trial_ = trial;
    gr->responseenabled = false;
    // From the frame that showed the red tile to the press, on the monotonic clock.
    const qint64 ms = (g.reactiontime_us() + 500) / 1000;
    g.answercorrect();
    if (!g.extralistinfo.List1.is_initialized())
        g.extralistinfo.List1 = rt::list::make();
    g.extralistinfo.List1.add(ms);
    rt::log(log_id, QStringLiteral("trial %1: %2 ms").arg(trial).arg(ms));
    updatescore();
}

int reactionsequence::listavg(const rt::list& l)
{
    float total = 0;
    int n = 0;
    for (const QVariant& v : l.items()) {
        const QString text = rt::to_text(v);
        if (text.isEmpty())
            continue;
        total += text.toFloat();
        ++n;
    }
    return n == 0 ? 0 : int(total / float(n));
}

void reactionsequence::updatescore() { game->set_score(listavg(game->extralistinfo.List1)); }

}  // namespace qv
