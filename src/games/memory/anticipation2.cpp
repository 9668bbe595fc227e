/*
 * Runs a row of five coloured shapes in which neighbours share either their shape or their colour,
 * and the player says which for the two leftmost. Shapes are kept in List1 and colour numbers in
 * List2; both lists change together, and entry i of each describes tile i of the grid. game_trial
 * builds the tiles, or drops the first entry, adds one and repaints. As the clock runs down,
 * changecolors swaps the colours of the visible row without changing any right answer.
 */
#include "games/memory/anticipation2.h"

#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 8102;
}

// List2 stores positions in this list, not colours, so its order and length decide what a stored
// number shows.
const QStringList anticipation2::colorsarr = {QStringLiteral("#FFB347"), QStringLiteral("#F49AC2"),
                                              QStringLiteral("#03C03C"), QStringLiteral("#C23B22"),
                                              QStringLiteral("#966FD6"), QStringLiteral("#0379c3")};

namespace {

const game_declaration declared = anticipation_game::declaration(
    QStringLiteral("ANTICIPATION2"), QStringLiteral("ANTICIPATIONLEVEL2"), QStringLiteral("Zizivededuru Level 2"));

const game_registrar<anticipation2> registered(declared.page_key);

}  // namespace

anticipation2::anticipation2() : anticipation_game(declared) {}

anticipation2& anticipation2::get()
{
    static anticipation2 m;
    return m;
}

// A fresh grid holder and a null panel pointer make the page start without views of an earlier
// run.
void anticipation2::globals()
{
    stepgame_page::globals();
    gr = std::make_unique<gridresponse>();
    feedbackpanel = nullptr;
}

// The mode is read here once, so the loaded shapes keep their look until the next load even if the
// setting changes.
void anticipation2::loadbitmaps()
{
    images_.clear();
    const bool dark = globalvars::get().darkmode;
    for (int n = 1; n <= totalshapes; ++n)
        images_ << rt::bitmap::load(
            rt::folders::assets(), (dark ? QStringLiteral("shapesblack%1.png") : QStringLiteral("shape%1.png")).arg(n));
}

void anticipation2::activity_create(bool first_time)
{
    loadbitmaps();
    if (!gr)
        gr = std::make_unique<gridresponse>();
    start_engine(first_time, QStringLiteral("Shape"), QStringLiteral("Color"));
}

// An initialized grid is removed before its holder is replaced. The feedback panel is forgotten as
// well, since game_trial makes a new one over the new first tile.
void anticipation2::create_stimuli_views(bool)
{
    message(QStringLiteral("How are the two leftmost images the same?"));
    if (gr && gr->is_initialized())
        gr->removegrid();
    gr = std::make_unique<gridresponse>();
    feedbackpanel = nullptr;
    gr->initialize(activitypanel, this, game->panels.StimuliPanel, 5, 1, 5, true);
}

// Past the end of the list the answer alternates by index: 6 gives 1, 7 gives 2. It depends on the
// index alone, so additem and, three trials later, the right button agree on the same pair.
int anticipation2::condition(int index) const
{
    const rt::list& t = game->trialdata;
    return index < t.size() ? rt::read_int(t.get(index)) : 1 + (index % 2);
}

// tile is the place in the grid and entry the place in the lists. The colour lies on the view
// behind the shape, so the two can be changed separately.
void anticipation2::paint_tile(int tile, int entry)
{
    if (tile >= gr->itemslist.size())
        return;
    griditem* item = gr->itemslist[tile];
    const int shape = rt::read_int(game->extralistinfo.List1.get(entry));
    const int colour = rt::read_int(game->extralistinfo.List2.get(entry));
    if (item->imagebackgroundcolorview)
        item->imagebackgroundcolorview->set_color(misc::get().getcolor(colorsarr.value(colour)));
    if (item->imageviewitem && shape >= 1 && shape <= images_.size())
        item->setbackground(rt::bitmap::resized(images_[shape - 1], int(item->imageviewitem->width()),
                                                int(item->imageviewitem->height()), true));
}

// The tile is added first and painted after, because paint_tile needs it in itemslist; its text is
// its position, starting from "0".
void anticipation2::addtile(int entry)
{
    const int shape = rt::read_int(game->extralistinfo.List1.get(entry));
    gr->addimgitem3(images_.value(shape - 1), 0x00000000, QString::number(gr->itemslist.size()));
    paint_tile(int(gr->itemslist.size()) - 1, entry);
}

void anticipation2::game_trial(int trial, bool resume)
{
    if (globalvars::get().darkmode) {
        game->panels.StimuliPanel->set_color(0xFF000000);
        gr->setgridcolor(0xFF000000);
    }
    rt::list& shapes = game->extralistinfo.List1;
    rt::list& colours = game->extralistinfo.List2;
    // The lists already hold the row on resume, so the tiles are made from them and nothing new is
    // drawn by chance.
    if (resume) {
        for (int i = 0; i < 5 && i < shapes.size(); ++i)
            addtile(i);
        if (!gr->itemslist.isEmpty())
            addfeedbackpanel(gr->itemslist[0]);
    } else if (shapes.empty()) {
        shapes.add(rt::rnd(1, totalshapes + 1));
        colours.add(rt::rnd(0, int(colorsarr.size())));
        addtile(0);
        // The panel takes its place and size from the first tile, so that tile must exist before
        // the call.
        addfeedbackpanel(gr->itemslist[0]);
        for (int i = 0; i < 4; ++i) {
            additem(condition(trial + i));
            addtile(shapes.size() - 1);
        }
    } else {
        addimage(trial);
    }
    // Condition 1 is a shared shape and 2 a shared colour, in the order of the buttons "Shape" and
    // "Color".
    game->setcorrect2button(condition(trial));
}

// Exactly one feature is carried over, or both answers would be right. After shape 3 in colour 2,
// value 1 gives shape 3 in one of the colours 0, 1, 3, 4, 5; value 2 gives another shape in colour
// 2.
void anticipation2::additem(int value)
{
    rt::list& shapes = game->extralistinfo.List1;
    rt::list& colours = game->extralistinfo.List2;
    const int shape = rt::read_int(shapes.get(shapes.size() - 1));
    const int colour = rt::read_int(colours.get(colours.size() - 1));
    if (value == 1) {
        shapes.add(shape);
        colours.add(getnewrandnumber(colour, 0, int(colorsarr.size())));
    } else {
        colours.add(colour);
        shapes.add(getnewrandnumber(shape, 1, totalshapes + 1));
    }
}

// The tiles themselves stay where they are; moving the row means repainting all five from the
// shifted lists. Both lists lose their first entry together, or shapes and colours would no longer
// belong to each other.
void anticipation2::addimage(int trial)
{
    rt::list& shapes = game->extralistinfo.List1;
    rt::list& colours = game->extralistinfo.List2;
    shapes.remove_at(0);
    colours.remove_at(0);
    additem(condition(trial + 3));
    for (int i = 0; i < 5; ++i)
        paint_tile(i, i);
}

// The panel goes above the tile and shrinks to a square if there is too little room. A tile 100
// high at top 60 gives a panel of 60 by 60 at top 0; below 50 the size is raised to 50 by 50, even
// if it then reaches over the tile.
void anticipation2::addfeedbackpanel(griditem* item)
{
    auto* p = new rt::view;
    feedbackpanel = p;
    int left = item->getleft(), top = item->gettop() - item->getheight();
    int w = item->getwidth(), h = item->getheight();
    if (top < 0)
        top = 0;
    if (h > item->gettop()) {
        h = item->gettop();
        w = h;
    }
    if (h < 50) {
        h = 50;
        w = 50;
    }
    game->panels.StimuliPanel->add_view(p, left, top, w, h);
}

QCoro::Task<void> anticipation2::answered_task(bool correct)
{
    if (feedbackpanel)
        game->feedbackonpanelnosound(feedbackpanel, correct);
    co_await rt::sleep(page_life(), 110);
    clearfeedback();
}

// From 80 down to 41 seconds the colours change after each answer; from 40 on gametimer_tick does
// it instead, so the two ranges do not overlap. An rt::error is logged here and does not leave the
// answer's coroutine.
void anticipation2::clearfeedback()
{
    try {
        if (feedbackpanel)
            game->clearpanelfeedback({feedbackpanel.data()});
        const int left = game->ongoinggameinfo.TimeLeft;
        if (left >= 41 && left <= 80)
            changecolors();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("clearfeedback: ") + e.message());
    }
}

void anticipation2::gametimer_tick()
{
    if (game->ongoinggameinfo.TimeLeft <= 40)
        changecolors();
}

// One permutation is applied to the whole row, so equal colours stay equal and different ones stay
// different. With the permutation 3, 0, 5, 1, 2, 4 the row 2, 2, 4, 0, 0 becomes 5, 5, 2, 3, 3.
// Drawing a new colour for each tile alone would break the shared-colour pairs.
void anticipation2::changecolors()
{
    rt::list& colours = game->extralistinfo.List2;
    rt::list perm = rt::list::make();
    for (int i = 0; i < int(colorsarr.size()); ++i)
        perm.add(i);
    perm = unusedstimuli::get().shuffle_list(perm);
    game->extralistinfo.List3 = perm;
    for (int i = 0; i < 5 && i < colours.size(); ++i) {
        // The new number is written back to List2, because later entries are built from it and a
        // repaint reads it.
        colours.set(i, perm.get(rt::read_int(colours.get(i))));
        if (i < gr->itemslist.size() && gr->itemslist[i]->imagebackgroundcolorview)
            gr->itemslist[i]->imagebackgroundcolorview->set_color(
                misc::get().getcolor(colorsarr.value(rt::read_int(colours.get(i)))));
    }
}

void anticipation2::page_closed()
{
    anticipation_game::page_closed();
    images_.clear();
}

}  // namespace qv
