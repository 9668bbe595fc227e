/*
 * Runs a trial in which a directive picks either a word's meaning or its ink, and the matching one
 * of two pictures must be chosen. Two layout scripts place the play screen's views for portrait
 * and landscape, and the bindings connect those views to the page's members. A new trial draws a
 * directive and two items into the engine's extra game info, so a resumed trial can rebuild the
 * same screen from there. One side number from the trial data then decides both where the target
 * picture goes and which button counts as correct. The pictures must be loaded before the first
 * trial is drawn.
 */
#include "games/flexibility/mentalflex2.h"

#include "data/appstate.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

// The index is the item number, which also selects the picture in imglist and the word among the
// strings from 102 on, so the three orders must stay in step.
constexpr QRgb inks[4] = {0xFF0091FE, 0xFFFF2F2F, 0xFF15FF1B, 0xFFFFFF00};
constexpr int picture_fit = 140;
constexpr int gap = 10;

const game_declaration declared{.page_key = QStringLiteral("MENTALFLEX2"),
                                .score_key = QStringLiteral("MENTALFLEX"),
                                .record = {.GameName = QStringLiteral("Mental Flex"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF2A6D7D,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 11,
                                .game_time_setting = true};

// Objects at namespace scope are initialized in order of definition within a file, so the
// declaration has to stay above this line, which reads its key.
const game_registrar<mentalflex2> registered(declared.page_key);

const rt::layout_bindings<mentalflex2> play_views("mentalflexplayscreen",
                                                  {{"holderpanel", &mentalflex2::holderpanel},
                                                   {"directiveholderpanel", &mentalflex2::directiveholderpanel},
                                                   {"lbldirective", &mentalflex2::lbldirective},
                                                   {"contentlbl", &mentalflex2::contentlbl},
                                                   {"directivelbl", &mentalflex2::directivelbl},
                                                   {"stimuli", &mentalflex2::stimuli},
                                                   {"stimuli2", &mentalflex2::stimuli2}});

// The finishing rows of both variants: the holder ends with the pictures and is centred.
void centre_holder(rt::layout_script& s)
{
    // Run this last in a script: the holder's height comes from the left picture's final top and
    // height, and the centring then uses that height.
    auto holder = s["holderpanel"];
    auto left = s["stimuli"];
    holder.set_height(left.top() + left.height());
    holder.set_top(s.H() / 2 - holder.height() / 2);
    holder.set_left(s.W() / 2 - holder.width() / 2);
}

// Portrait: the directive in the left half, the word in the right half, the two square pictures
// centred in the halves.
const rt::layout_script_registrar portrait_script("mentalflexplayscreen", "320x568", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    auto row = s["directiveholderpanel"], word = s["directivelbl"], content = s["contentlbl"];
    auto left = s["stimuli"], right = s["stimuli2"];
    const double B = row.top() + row.height();
    // The side is limited by half the width or by the room below the row. With W 320, H 568 and B
    // 60 it is min(160, 508) = 160, so the pictures are 150 wide and start at 5 and 165.
    const double side = std::min(W / 2, H - B);
    row.set_width(W);
    row.set_left(W / 2 - row.width() / 2);
    word.set_width(W / 2 - 3);
    content.set_width(W / 2 - 3);
    content.set_left(0);
    left.set_width(side - 10);
    left.set_height(side - 10);
    left.set_left(W / 4 - left.width() / 2);
    right.set_height(side - 10);
    right.set_width(side - 10);
    word.set_left(W / 2 + 3);
    right.set_left(3 * W / 4 - right.width() / 2);
    centre_holder(s);
});

// Landscape: both pictures run from below the directive row to 10 points above the bottom; the
// left one ends 5 points left of the middle, the right one starts 5 points right of it.
const rt::layout_script_registrar landscape_script("mentalflexplayscreen", "568x320", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    auto row = s["directiveholderpanel"], caption = s["lbldirective"], word = s["directivelbl"];
    auto content = s["contentlbl"], left = s["stimuli"], right = s["stimuli2"];
    caption.set_left(W / 2 - caption.width() / 2);
    word.set_left(W / 2 + gap / 2.0);
    word.set_width(W - word.left());
    content.set_left(0);
    content.set_width(W / 2 - gap / 2.0);
    // With W 568, H 320 and a 40 high row at the top, side is 260. The left picture then starts at
    // 14 and is 265 wide, ending at 279, and the right one starts at 289 with width 260.
    const double side = H - row.height() - 2 * gap;
    const double D = row.top() + row.height();
    left.set_top(D + gap);
    left.set_height((H - gap) - (D + gap));
    left.set_left(W / 2 - gap - side);
    left.set_width((W / 2 - gap / 2.0) - (W / 2 - gap - side));
    // The right picture copies its place from the left one, so the left one's four values must be
    // set first.
    right.set_top(left.top());
    right.set_height((left.top() + left.height()) - left.top());
    right.set_left(left.left() + left.width() + gap);
    right.set_width(side);
    centre_holder(s);
});

}  // namespace

mentalflex2::mentalflex2() : stepgame_page(declared) {}

mentalflex2& mentalflex2::get()
{
    static mentalflex2 m;
    return m;
}

QRgb mentalflex2::ink(int item) { return inks[qBound(0, item, 3)]; }

// With directive 1, word 2, ink item 0 and side 2, the target is 0 and the result is {2, 0}: the
// word's picture left, the ink's picture right.
std::pair<int, int> mentalflex2::sides(int directive, int word, int inkitem, int side)
{
    const int target = directive == 0 ? word : inkitem;
    const int other = directive == 0 ? inkitem : word;
    return side == 1 ? std::pair{target, other} : std::pair{other, target};
}

void mentalflex2::globals()
{
    stepgame_page::globals();
    holderpanel = nullptr;
    directiveholderpanel = nullptr;
    lbldirective = contentlbl = directivelbl = nullptr;
    stimuli = stimuli2 = nullptr;
}

void mentalflex2::activity_create(bool first_time)
{
    // The pictures are loaded ahead of the early return below because page_closed empties the
    // list, and an already configured page needs them too. Clearing first keeps the indexes at 0
    // to 3 when this runs again.
    imglist.clear();
    for (int k = 1; k <= 4; ++k)
        imglist << rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("categoryshapes%1.png").arg(k),
                                          picture_fit, picture_fit, true);
    if (configured_already(first_time))
        return;
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    // Both buttons share the first line of their text; the second line tells them apart.
    const QString side = db.getvalstronly(114) + QStringLiteral("\n");
    game->set2buttontext(side + db.getvalstronly(111), side + db.getvalstronly(112));
}

void mentalflex2::create_stimuli_views(bool /*refresh*/)
{
    stepgame& g = *game;
    // The prompt takes the text colour that reads on its strip (the theme's text grey did not).
    g.setmessageautocolor(QStringLiteral("Follow the directive"));
    // A resume loads the play screen again: the earlier one goes first.
    if (holderpanel)
        holderpanel->remove_view();
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("mentalflexplayscreen"), this, play_views.of(*this));
    if (holderpanel)
        holderpanel->set_color(panelhelper::getcolorbackground());
}

// Scales to the view's present size, so the layout must have placed the view before. The item is
// clamped to 0..3, and an empty list gives a null image.
void mentalflex2::show(rt::image_view* v, int item)
{
    if (v)
        v->set_bitmap(rt::bitmap::resized(imglist.value(qBound(0, item, 3)), int(v->width()), int(v->height()), true));
}

void mentalflex2::game_trial(int /*trial*/, bool resume)
{
    stepgame& g = *game;
    dbclass& db = appstate::get().db;
    extradata& x = g.extragameinfo;
    if (holderpanel)
        holderpanel->set_color(panelhelper::getcolorbackground());
    // On a resume the stored draws are kept. The upper bound of rnd is exclusive, giving
    // directives 0 or 1 and items 0 to 3. The word and the ink are redrawn until they differ,
    // otherwise both pictures would be the same and neither side would be the answer.
    if (!resume) {
        x.ExtraNum1 = rt::rnd(0, 2);
        x.ExtraNum2 = rt::rnd(0, 4);
        do
            x.ExtraNum3 = rt::rnd(0, 4);
        while (x.ExtraNum3 == x.ExtraNum2);
    }
    const int directive = int(x.ExtraNum1), word = int(x.ExtraNum2), inkitem = int(x.ExtraNum3);
    const QString content = db.getvalstronly(directive == 0 ? 75 : 76);
    labelsextra& lx = labelsextra::get();
    const QRgb text = panelhelper::getcolortext();
    if (lbldirective) {
        lbldirective->set_text_color(text);
        lx.autosizetextdontautofit(lbldirective, db.getvalstronly(52), 0);
    }
    if (directivelbl) {
        lx.autosizetextdontautofit(directivelbl, db.getvalstronly(102 + word), 0);
        // The ink as a shade of it that reads on the page (green and yellow were lost on white).
        directivelbl->set_text_color(panelhelper::readable_on(ink(inkitem), panelhelper::ground_of(directivelbl)));
    }
    if (contentlbl) {
        contentlbl->set_text_color(text);
        lx.autosizetextdontautofit(contentlbl, content, 0);
    }
    const int trial = g.ongoinggameinfo.CurrentTrial;
    // A trial beyond the end of the data falls back to side 1, and other numbers are clamped to 1
    // or 2.
    const int side = trial < g.trialdata.size() ? qBound(1, rt::read_int_or(g.trialdata.get(trial), 1), 2) : 1;
    const auto [leftitem, rightitem] = sides(directive, word, inkitem, side);
    show(stimuli, leftitem);
    show(stimuli2, rightitem);
    // The same side placed the target above, so button and picture agree.
    g.setcorrect2button(side);
}

void mentalflex2::page_closed()
{
    stepgame_page::page_closed();
    imglist.clear();
}

}  // namespace qv
