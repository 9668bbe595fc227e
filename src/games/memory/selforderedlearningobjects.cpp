/*
 * Runs the turns of a memory game in which the player re-taps a growing sequence of pictures and
 * then adds one. on_game_start draws and loads the pictures, game_trial lays them out in
 * allbitmaps order, and grid_response_click judges each tap and ends the turn or the game.
 * CurrentSequence is the length of the sequence and ExtraNum1 the number of taps made in this
 * turn. Both are kept in the engine's game state, as is List1, the tiles already re-tapped, from
 * which game_trial rebuilds an interrupted turn.
 */
#include "games/memory/selforderedlearningobjects.h"

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int object_pool = 574;
constexpr QRgb black = 0xFF000000;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb green = 0xFF00FF00;
constexpr QRgb transparent = 0x00000000;

const game_declaration declared{.page_key = QStringLiteral("SELFORDEREDLEARNINGOBJECTS"),
                                .score_key = QStringLiteral("SELFORDEREDLEARNINGOBJECTS"),
                                .record = {.GameName = QStringLiteral("Self-Ordered Learning for Objects"),
                                           .Buttons = 0,
                                           .BaseColor = 0xFF0379C3,
                                           .WithTime = false,
                                           .FeedbackMs = 100,
                                           .ISIMs = 10,
                                           .NumConditions = 2,
                                           .WithSequence = true,
                                           .IncorrectDecrement = 0,
                                           .TrialCount = 20}};

// Constructed during static initialisation, after declared, because objects of one source file are
// initialised from top to bottom; moved above declared, it would read an empty page_key.
const game_registrar<selforderedlearningobjects> registered(declared.page_key);

}  // namespace

selforderedlearningobjects& selforderedlearningobjects::get()
{
    static selforderedlearningobjects m;
    return m;
}

selforderedlearningobjects::selforderedlearningobjects() : grid_game_page(declared) {}

void selforderedlearningobjects::activity_create(bool first_time)
{
    if (closed_before_start(activity))
        return;
    create_grid_game(first_time);
}

void selforderedlearningobjects::on_game_start()
{
    responselist.clear();
    allbitmaps.clear();
    // The pool of Object Memory Level 1: neither game shows what the other showed lately.
    for (const QVariant& n :
         unusedstimuli::get()
             .get_uu_list(QStringLiteral("OBJECTMEMORYLEVEL1STIM"), object_count, object_pool, false)
             .items())
        allbitmaps << rt::to_text(n);
    allbitmapsloaded.clear();
    shown_.clear();
    // A quarter of the page width, for four columns; fit_pictures later scales these copies to the
    // exact tile size.
    const int side = activity ? activity->getwidth() / 4 : 64;
    for (const QString& n : allbitmaps)
        allbitmapsloaded.insert(
            n, rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("objects%1.jpg").arg(n), side, side, true));
}

bool selforderedlearningobjects::fit_pictures(QSize tile)
{
    // The size alone is not enough: on_game_start empties shown_ for new pictures while the tiles
    // may stay the same size, so the two counts are compared as well.
    if (tile == shown_size_ && shown_.size() == allbitmapsloaded.size())
        return false;
    shown_.clear();
    for (auto it = allbitmapsloaded.cbegin(); it != allbitmapsloaded.cend(); ++it)
        shown_.insert(it.key(), rt::bitmap::resized(it.value(), tile.width(), tile.height(), true));
    shown_size_ = tile;
    return true;
}

void selforderedlearningobjects::prompt(const QString& text)
{
    // White on a dark message bar, else black: every prompt stays readable on the catalogue's colour.
    const QRgb back = game->configdata->BackColor;
    game->setmessage(text, back, panelhelper::iscolordark(back) ? white : black);
}

QString selforderedlearningobjects::retap_prompt(int position) const
{
    dbclass& db = appstate::get().db;
    return db.getvalstronly(41) + QLatin1Char(' ') + QString::number(position) + QLatin1Char(' ') +
           db.getvalstronly(42);
}

void selforderedlearningobjects::game_trial(int, bool resume)
{
    stepgame& g = *game;
    dbclass& db = appstate::get().db;
    ongoinggamedata& o = g.ongoinggameinfo;
    const int taps = int(g.extragameinfo.ExtraNum1);
    const QRgb back = g.configdata->BackColor;
    if (o.CurrentSequence == 0) {
        prompt(db.getvalstronly(44));
    } else if (taps < o.CurrentSequence) {
        g.set_sequence(o.CurrentSequence);
        // One less than the length, since the newest object has not been re-tapped yet: with five
        // objects chosen, the turn opens with a score of 4.
        g.set_score(o.CurrentSequence - 1);
        prompt(retap_prompt(taps + 1));
    } else {
        // Reached on a resumed turn whose re-taps were all made before the break, so that only the
        // new choice is left.
        prompt(db.getvalstronly(40));
    }
    if (gr->is_initialized())
        gr->removegrid();
    gr->set_reuse_tiles(true);  // tiles change only through griditem and the engine's marks
    gr->initialize(activitypanel, this, g.panels.StimuliPanel, 4, 4, 2, true);
    for (const QString& n : allbitmaps) {
        griditem* item = gr->addimgitem3(shown_.value(n, allbitmapsloaded.value(n)), transparent, n);
        // The picture size is known only once a tile exists. The first tile of a game is therefore
        // added with the unscaled picture, fit_pictures then scales the whole set, and this tile
        // alone has its picture replaced; the tiles after it find theirs in shown_.
        if (item->imageviewitem &&
            fit_pictures(QSize(int(item->imageviewitem->width()), int(item->imageviewitem->height()))))
            item->setbackground(shown_.value(n));
    }
    gr->setgridcolor(back);
    if (!resume) {
        g.extralistinfo.List1 = rt::list::make();
    } else {
        if (!g.extralistinfo.List1.is_initialized())
            g.extralistinfo.List1 = rt::list::make();
        for (const QVariant& at : g.extralistinfo.List1.items()) {
            // An unreadable entry becomes -1 and is skipped by the range check below, as is an
            // index beyond the grid.
            const int i = rt::read_int_or(at, -1);
            if (i < 0 || i >= gr->itemslist.size())
                continue;
            griditem* item = gr->itemslist[i];
            g.feedbackonpanelpersisting(item->feedbackpanel, true, false, false);
            item->highlight(green);
            item->setenabled(false);
        }
    }
    gr->responseenabled = true;
}

void selforderedlearningobjects::markright(griditem* item)
{
    game->feedbackonpanelpersisting(item->feedbackpanel, true, false, false);
}

void selforderedlearningobjects::grid_response_click(griditem* item, const QString& tag)
{
    // The grid is off from the tap that ends a turn or the game until the next turn is shown.
    if (!item || !gr->responseenabled)
        return;
    stepgame& g = *game;
    ongoinggamedata& o = g.ongoinggameinfo;
    // Counts this tap as well. With three objects chosen, taps 1 to 3 are compared with
    // responselist[0] to [2], and tap 4 exceeds CurrentSequence and is the new choice.
    const int taps = int(g.extragameinfo.ExtraNum1) + 1;
    g.extragameinfo.ExtraNum1 = taps;
    if (taps > o.CurrentSequence) {
        // The new choice of this turn.
        ++o.CurrentSequence;
        g.extragameinfo.ExtraNum1 = 0;
        responselist << tag;
        rt::list order = rt::list::make();
        for (const QString& n : allbitmaps)
            order.add(n);
        allbitmaps.clear();
        for (const QVariant& n : unusedstimuli::get().shuffle_list(order).items())
            allbitmaps << rt::to_text(n);
        // The very first choice has nothing to judge, so the next grid is drawn directly, without
        // reporting an answer to the engine.
        if (o.CurrentTrial == 0) {
            o.CurrentTrial = 1;
            game_trial(1, false);
            return;
        }
        gr->responseenabled = false;
        g.answercorrect();
        return;
    }
    // The size test comes first and keeps the index below within responselist.
    if (taps > responselist.size() || responselist[taps - 1] != tag) {
        gr->responseenabled = false;
        g.answerincorrect();
        // The full length counts here, one more than the score game_trial showed during the turn.
        g.set_score(o.CurrentSequence);
        g.gamecompleted();
        return;
    }
    markright(item);
    dbclass& db = appstate::get().db;
    if (taps < o.CurrentSequence) {
        // Position is counted from 1, so after tap 2 the prompt asks for object 3.
        prompt(retap_prompt(taps + 1));
    } else if (o.CurrentSequence == object_count) {
        gr->responseenabled = false;
        g.answercorrect();
        g.set_score(o.CurrentSequence);
        g.gamecompleted();
        return;
    } else {
        prompt(db.getvalstronly(40));
    }
    // With every re-tapped tile disabled, the tap that follows the last re-tap can only land on an
    // object not chosen before; the new-choice branch relies on this and does not check it.
    item->setenabled(false);
    g.feedbackonpanel(item->clickpanel, true, false, 3);
    if (!g.extralistinfo.List1.is_initialized())
        g.extralistinfo.List1 = rt::list::make();
    // The place in the grid is stored, not the picture number. It stays valid for the turn because
    // allbitmaps is shuffled only when the turn ends.
    g.extralistinfo.List1.add(QString::number(item->index));
}

void selforderedlearningobjects::page_closed()
{
    grid_game_page::page_closed();
    allbitmapsloaded.clear();
    shown_.clear();
}

}  // namespace qv
