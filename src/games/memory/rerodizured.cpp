/*
 * Plays a matching game on a 6 x 6 grid of 18 symbols, two cards each, in which a matched card
 * must not be picked again. on_game_start deals the cards and loads their images, game_trial lays
 * out the grid, and judge handles each tap through responselist, which grows over the whole game.
 * ExtraNum1 tells whether a first card is open (1) or not (0), and it must agree with the stored
 * SelectedItem, from which a resumed grid is marked again. The game ends with 36 accepted cards or
 * three wrong taps.
 */
#include "games/memory/rerodizured.h"

#include <QPointer>

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("RERODIZURED"),
                                .score_key = QStringLiteral("RERODIZURED"),
                                .record = {.GameName = QStringLiteral("Rerodi Zured"),
                                           .Buttons = 0,
                                           .BackColor = 0xFFFFFFFF,
                                           .TextColor = 0xFFFFFFFF,
                                           .WithTime = false,
                                           .FeedbackMs = 100,
                                           .ISIMs = 10,
                                           .NumConditions = 0,
                                           .WithSequence = true,
                                           .IncorrectDecrement = 0,
                                           .TrialCount = 18}};

const game_registrar<rerodizured> registered(declared.page_key);

}  // namespace

rerodizured& rerodizured::get()
{
    static rerodizured m;
    return m;
}

rerodizured::rerodizured() : grid_game_page(declared) {}

void rerodizured::activity_create(bool first_time)
{
    // With a run count of 0 the page closes itself and no grid is built.
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    create_grid_game(first_time);
}

void rerodizured::on_game_start()
{
    responselist.clear();
    currentwrong.clear();
    totalwronglist.clear();
    game->extragameinfo.ExtraNum1 = 0;
    const rt::list numbers = unusedstimuli::get().get_uu_list(QStringLiteral("SYMBOLSNEW"), 18, 798, true);
    rt::list keys = rt::list::make();
    // Each symbol gives two distinct keys, so number 57 becomes 57-1 and 57-2, and 18 symbols fill
    // the 36 cells. The suffix lets a card be found by its tag while symbol_of still pairs the
    // two.
    for (const QVariant& n : numbers.items()) {
        keys.add(rt::to_text(n) + QStringLiteral("-1"));
        keys.add(rt::to_text(n) + QStringLiteral("-2"));
    }
    allbitmaps.clear();
    for (const QVariant& k : unusedstimuli::get().shuffle_list(keys).items())
        allbitmaps << rt::to_text(k);
    allbitmapsloaded.clear();
    // One sixth of the width for six columns: 1200 gives images of 200. Without an activity the
    // size is 64.
    const int w = activity ? activity->getwidth() / 6 : 64;
    for (const QString& key : allbitmaps)
        allbitmapsloaded.insert(
            key, rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("symbols%1.png").arg(symbol_of(key)), w,
                                        w, true));
}

void rerodizured::game_trial(int, bool resume)
{
    const QRgb back = game->configdata->BackColor;
    game->setmessage(QStringLiteral("Tap Two Matching Images"), back,
                     panelhelper::iscolordark(back) ? 0xFFFFFFFF : 0xFF000000);
    if (gr->is_initialized())
        gr->removegrid();
    // Only a new trial shuffles the cards. A resume keeps the order, so the player finds the cards
    // where they were.
    if (!resume) {
        rt::list keys = rt::list::make();
        for (const QString& k : allbitmaps)
            keys.add(k);
        allbitmaps.clear();
        for (const QVariant& k : unusedstimuli::get().shuffle_list(keys).items())
            allbitmaps << rt::to_text(k);
    }
    gr->initialize(activitypanel, this, game->panels.StimuliPanel, 6, 6, 5, true);
    const QRgb layer = globalvars::get().darkmode ? 0xFF000000 : 0xFFFFFFFF;
    for (const QString& key : allbitmaps)
        gr->addimgitem3(allbitmapsloaded.value(key), layer, key);
    gr->setgridcolor(back);
    if (!resume) {
        // Only the crosses of the last grid are forgotten. totalwronglist and responselist are
        // kept, as the limit of three and the matched cards count for the whole game.
        currentwrong.clear();
        selected_item(QString());
    } else {
        show_current_feedback();
    }
    // Comes last, once the grid is complete; it also lifts the block that judge sets after a
    // match.
    gr->responseenabled = true;
}

QString rerodizured::selected_item() const
{
    if (!game->extrastringdatamap)
        return {};
    return rt::to_text(game->extrastringdatamap->value(QStringLiteral("SelectedItem")));
}

// Creates the map on first use, and an empty key stands for no open card. The getter gives the
// same empty string when there is no map yet.
void rerodizured::selected_item(const QString& key)
{
    if (!game->extrastringdatamap)
        game->extrastringdatamap = rt::hashmap{};
    game->extrastringdatamap->insert(QStringLiteral("SelectedItem"), key);
}

void rerodizured::mark_selected(griditem* item, QRgb highlight, QRgb panel)
{
    item->highlight(highlight);
    if (item->clickpanel)
        item->clickpanel->set_color(panel);
}

// The score is right answers minus wrong ones, so 5 right and 2 wrong show 3. The tag goes into
// two lists: one to redraw the crosses on this grid, one to count towards the end of the game.
void rerodizured::wrong(griditem* item, const QString& tag)
{
    game->feedbackonpanelpersisting(item->feedbackpanel ? item->feedbackpanel.data() : item->clickpanel.data(), false,
                                    true, true);
    ongoinggamedata& o = game->ongoinggameinfo;
    ++o.CurrentIncorrect;
    game->set_score(o.CurrentCorrect - o.CurrentIncorrect);
    currentwrong << tag;
    totalwronglist << tag;
}

void rerodizured::grid_response_click(griditem* item, const QString& tag) { rt::start(judge(item, tag)); }

// Takes the tag by value because the coroutine outlives the click that started it; a reference
// could dangle after the sleep.
QCoro::Task<void> rerodizured::judge(griditem* item, QString tag)
{
    item->setenabled(false);
    extradata& x = game->extragameinfo;
    // With no card open, a card from an earlier match is a mistake. ExtraNum1 stays 0, so the next
    // tap is again a first card.
    if (responselist.contains(tag) && x.ExtraNum1 == 0) {
        wrong(item, tag);
    } else if (x.ExtraNum1 == 0) {
        responselist << tag;
        selected_item(tag);
        mark_selected(item, qRgba(0, 255, 0, 200), qRgba(0, 255, 0, 40));
        x.ExtraNum1 = 1;
    } else if (symbol_of(responselist.last()) == symbol_of(tag) && !responselist.contains(tag)) {
        mark_selected(item, qRgba(0, 255, 0, 200), qRgba(0, 255, 0, 40));
        responselist << tag;
        x.ExtraNum1 = 0;
        selected_item(QString());
        // Blocks taps during the short wait, so no other card is judged before the game moves on.
        gr->responseenabled = false;
        co_await rt::sleep(page_life(), 200);
        if (responselist.size() >= 36) {
            game->gamecompleted();
            co_return;
        }
        game->answercorrect();
    } else {
        wrong(item, tag);
    }
    game->set_sequence(int(responselist.size()));
    // Wrong taps add up over all grids, not just the current one.
    if (totalwronglist.size() >= 3)
        game->gamecompleted();
}

void rerodizured::show_current_feedback()
{
    // The crossed cards and the selected card stay as they were: marked and not tappable.
    for (const QString& key : currentwrong)
        if (griditem* item = gr->getitembytag(key)) {
            // The silent variant is used because these mistakes were already sounded when they
            // were made.
            game->feedbackonpanelnosound(item->clickpanel, false);
            item->setenabled(false);
        }
    const QString selected = selected_item();
    if (!selected.isEmpty())
        if (griditem* item = gr->getitembytag(selected)) {
            mark_selected(item, qRgba(0, 255, 0, 50), qRgba(0, 255, 0, 50));
            item->setenabled(false);
        }
}

void rerodizured::page_closed()
{
    grid_game_page::page_closed();
    // Frees the images with the page; on_game_start loads them again for the next game.
    allbitmapsloaded.clear();
}

}  // namespace qv
