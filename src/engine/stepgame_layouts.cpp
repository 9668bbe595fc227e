// The engine's designed layouts: the scripts of the response-button layouts and of the shared
// stimulus layouts, and the views the engine binds from its top-bar, button and "stimuli" layouts.
#include <QHash>
#include <algorithm>

#include "engine/stepgame.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"

namespace qv {

namespace {

// ---- response buttons ----

// Four buttons in a row, square where the strip allows, centred vertically.
void fourbutton(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double gap = 5;
    // Five gaps come off the width: one at each edge and three between the buttons. With W = 425
    // each button is (425 - 25) / 4 = 100 wide.
    const double bw = (s.W() - 5 * gap) / 4;
    double bh = s.H() - 2 * gap;
    // Only the height gives way. With bw = 100, a strip 200 high gives 100 x 100 buttons, while
    // one 80 high gives 100 x 70, since the width is never reduced to match.
    if (bw < bh)
        bh = bw;
    const char* names[] = {"response1", "response2", "response3", "response4"};
    for (const char* n : names)
        s[n].set_width(bw);
    s["response1"].set_left(gap);
    s["response1"].set_height(bh);
    // Each button is placed from the left and width its neighbour already has, so the widths and
    // the first button's left must be set before this loop and the loop must run left to right.
    for (int i = 1; i < 4; ++i) {
        rt::script_view prev = s[names[i - 1]];
        s[names[i]].set_left(prev.left() + prev.width() + gap);
        s[names[i]].set_height(bh);
    }
    for (const char* n : names)
        s[n].set_top(gap);
    // Centring uses the button's own height, so it has to follow the loop that sets the heights: H
    // = 200 and a height of 100 give a top of 50.
    for (const char* n : names)
        s[n].set_top(0.5 * s.H() - s[n].height() / 2);
}

// Four buttons in a row filling the strip's height.
void fourbutton_full(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double gap = 5;
    const double bw = (s.W() - 5 * gap) / 4;
    // The height has no cap here, unlike in fourbutton: with W = 425 and H = 200 the buttons are
    // 100 wide and 190 high.
    const double bh = s.H() - 2 * gap;
    const char* names[] = {"response1", "response2", "response3", "response4"};
    s["response1"].set_left(gap);
    s["response1"].set_height(bh);
    s["response1"].set_width(bw);
    // A button's width must be set in its own pass, because the next pass adds it to the left to
    // find where the following button starts.
    for (int i = 1; i < 4; ++i) {
        rt::script_view prev = s[names[i - 1]];
        s[names[i]].set_width(bw);
        s[names[i]].set_left(prev.left() + prev.width() + gap);
        s[names[i]].set_height(bh);
    }
    for (const char* n : names)
        s[n].set_top(gap);
}

// Two rows of two: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
void fourbuttonsquare(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double gap = 5;
    // Each button gets half the strip less one edge gap and half of the middle gap. For H = 215
    // that is 107.5 - 7.5 = 100, and 5 + 100 + 5 + 100 + 5 fills the 215 again. The width is
    // worked out the same way.
    const double bh = 0.5 * s.H() - 1.5 * gap;
    const double bw = 0.5 * s.W() - 1.5 * gap;
    rt::script_view r1 = s["response1"], r2 = s["response2"], r3 = s["response3"], r4 = s["response4"];
    r1.set_left(gap);
    r1.set_height(bh);
    r1.set_width(bw);
    r1.set_top(gap);
    r2.set_top(gap);
    r2.set_left(bw + 2 * gap);
    r2.set_width(bw);
    r2.set_height(bh);
    r4.set_width(bw);
    // Measured from the right edge, this meets the left of response2 above it: with W = 215 and bw
    // = 100 both come to 110. The width has to be set first, since the left is taken from it.
    r4.set_left(s.W() - gap - r4.width());
    r4.set_height(bh);
    r4.set_top(bh + 2 * gap);
    r3.set_width(bw);
    // The bottom row is laid out from right to left, so response4 must have its place before
    // response3 reads it. With W = 215 this gives 110 - 5 - 100 = 5, the left of response1.
    r3.set_left(r4.left() - gap - r3.width());
    r3.set_height(bh);
    r3.set_top(bh + 2 * gap);
}

// Two wide buttons at the left and right edges.
void twobutton(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double gap = 10;
    // With 20 kept free at each side, the space between the buttons is 0.2 W - 40. For W = 400 the
    // buttons are 160 wide at 20 and 220, with 40 between them; at W = 200 that space is used up.
    const double bw = 0.4 * s.W();
    const double bh = s.H() - 2 * gap;
    rt::script_view r1 = s["response1"], r2 = s["response2"];
    r1.set_height(bh);
    r1.set_width(bw);
    r1.set_top(gap);
    r2.set_top(gap);
    r2.set_width(bw);
    // Reads the width back from the view, so set_width has to come before it.
    r2.set_left(s.W() - 20 - r2.width());
    r2.set_height(bh);
    r1.set_left(20);
}

// Leaves the placing of every view to the script's own scaling. It serves onebutton and the
// general variant of quotescreen.
void scale_all(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}

// ---- shared stimulus layouts ----

// A centred square picture of side min(0.8 W, 0.8 H, 400).
void imagestimulus(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    // On a 600 x 800 panel this gives 480, which the cap brings down to 400, and the picture lands
    // at left 100 and top 200. On 320 x 300 the height decides and the side is 240.
    double side = std::min(0.8 * s.W(), 0.8 * s.H());
    if (side > 400)
        side = 400;
    rt::script_view v = s["imagestimulus"];
    v.set_width(side);
    v.set_height(side);
    v.set_left(0.5 * s.W() - v.width() / 2);
    v.set_top(0.5 * s.H() - v.height() / 2);
}

// Centres the text at the height it already has and hangs the quote marks on it: the opening one
// above at the left, the closing one below at the right. No sizes are set here. With H = 500 and a
// text 200 high the text starts at 150, an opening mark 40 high at 110 and the closing mark at
// 350.
void quotescreen_portrait(rt::layout_script& s)
{
    rt::script_view text = s["lblstimuli"], open = s["imgopenquote"], close = s["imgclosequote"];
    // The text has to move first, because both marks take their tops from it.
    text.set_top(0.5 * s.H() - text.height() / 2);
    open.set_left(10);
    open.set_top(text.top() - open.height());
    close.set_left(s.W() - 10 - close.width());
    close.set_top(text.top() + text.height());
}

// Works the other way round from the portrait script: the quote marks stay where they are and the
// text is stretched to fill the height between them.
void quotescreen_landscape(rt::layout_script& s)
{
    rt::script_view text = s["lblstimuli"], open = s["imgopenquote"], close = s["imgclosequote"];
    text.set_top(open.top() + open.height());
    text.set_height(close.top() - (open.top() + open.height()));
    // Marks that lie close together, or overlap and so give a negative height, would leave no
    // usable text. It then gets 50 and is centred in the panel's height less that of lblmsg: H =
    // 300 and a message of 60 give a top of 120 - 25 = 95.
    if (text.height() < 50) {
        text.set_height(50);
        text.set_top((s.H() - s["lblmsg"].height()) / 2 - text.height() / 2);
    }
}

// One script for every screen size.
void quotescreen_nomsg(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
    // The text height and the closing mark's top are set after the scaling so that these values
    // are the ones that stand.
    s["lblstimuli"].set_height(s.H() - 20);
    rt::script_view close = s["imgclosequote"];
    // Keeps the mark's lower edge 10 above the bottom of the panel, whatever height the mark has.
    close.set_top(s.H() - 10 - close.height());
}

// The check and cross: a centred square of side max(50, min(155, min(W, H) - 100)).
void stimuli(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    double side = 155;
    // Only the shorter side can limit the square. A 320 x 200 panel gives 200 - 100 = 100, and one
    // of 400 x 300 keeps the full 155.
    if (s.W() > s.H()) {
        if (s.H() - 100 < side)
            side = s.H() - 100;
    } else if (s.W() - 100 < side) {
        side = s.W() - 100;
    }
    // The lower limit comes last and so wins over the margin of 100: a shorter side of 120 would
    // give 20, and one below 100 a negative side, but both end at 50.
    if (side < 50)
        side = 50;
    // All three pictures get the same square in the same place, so whichever of them is shown
    // appears at the same spot.
    for (const char* n : {"correctimg_darkmode", "correctimg", "incorrectimg"}) {
        rt::script_view v = s[n];
        v.set_width(side);
        v.set_height(side);
        v.set_left(s.W() / 2 - v.width() / 2);
        v.set_top(s.H() / 2 - v.height() / 2);
    }
}

// A centre frame of 0.6 of the shorter side with four corner frames touching its corners.
void stimuluswithdistractors(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    const double b = s.H() > s.W() ? 0.6 * s.W() : 0.6 * s.H();
    rt::script_view back = s["stimback"];
    back.set_width(b);
    back.set_height(b);
    back.set_left(0.5 * s.W() - back.width() / 2);
    back.set_top(0.5 * s.H() - back.height() / 2);
    // The corner frames take the smaller of the two margins beside the centre frame, less 10, so
    // they stay inside the panel on both axes. On 400 x 300 the centre is 180 at left 110 and top
    // 60, so d is 50; the upper frames start at 10 and the lower ones end at 290.
    const double d = back.left() > back.top() ? back.top() - 10 : back.left() - 10;
    const double right = back.left() + back.width(), below = back.top() + back.height();
    rt::script_view f1 = s["ssb1"], f2 = s["ssb2"], f3 = s["ssb3"], f4 = s["ssb4"];
    for (rt::script_view* f : {&f1, &f2, &f3, &f4}) {
        f->set_width(d);
        f->set_height(d);
    }
    f1.set_left(back.left() - d);
    f1.set_top(back.top() - d);
    f2.set_left(right);
    f2.set_top(back.top() - d);
    f3.set_top(below);
    f3.set_left(back.left() - d);
    f4.set_top(below);
    f4.set_left(right);
    const char* frames[] = {"ssb1", "ssb2", "ssb3", "ssb4"};
    const char* stims[] = {"ss1", "ss2", "ss3", "ss4"};
    for (int i = 0; i < 4; ++i) {
        // The frames are squares of side d, so the frame's width serves as the picture's height
        // too. Only the size is set here; the pictures' left and top are left alone.
        s[stims[i]].set_width(s[frames[i]].width());
        s[stims[i]].set_height(s[frames[i]].width());
    }
    // The centre picture lies on the frame, not in it: turning, it is not cut by the frame's edges.
    rt::script_view stim = s["stim"];
    stim.set_width(back.width());
    stim.set_height(back.height());
    stim.set_left(back.left());
    stim.set_top(back.top());
}

// One row of the script table. Layout and variant together tell the rows apart, as quotescreen has
// three of them, and the names become QStrings only on registration.
struct script_entry {
    const char* layout;
    const char* variant;
    rt::layout::script_fn fn;
};

// The table is a local static, built on the first call, so it is ready even when that call comes
// during the construction of this file's global objects.
const std::vector<script_entry>& scripts()
{
    static const std::vector<script_entry> all = {
        {"fourbutton", "", fourbutton},
        {"fourbutton2", "", fourbutton_full},
        {"fourbuttonsauto", "", fourbutton_full},
        {"fourbuttonsquare", "320x568", fourbuttonsquare},
        {"twobutton", "", twobutton},
        {"onebutton", "", scale_all},
        {"ImageStimulus", "", imagestimulus},
        {"quotescreen", "", scale_all},
        {"quotescreen", "320x568", quotescreen_portrait},
        {"quotescreen", "568x320", quotescreen_landscape},
        {"quotescreen_nomsg", "", quotescreen_nomsg},
        {"stimuli", "", stimuli},
        {"StimulusWithDistractors", "", stimuluswithdistractors},
    };
    return all;
}

// ---- the views the engine binds ----

using bindings = rt::layout_bindings<stepgame>;

// Each table pairs view names in a layout with the engine members that stand for them. The three
// time bars name the same four members, so code that uses these members need not know which bar
// was loaded.
const bindings errorscore_views("errorscore", {{"pnltimescore", &stepgame::pnltimescore},
                                               {"btnback", &stepgame::btnback},
                                               {"timelbl", &stepgame::timelbl},
                                               {"scorelbl", &stepgame::scorelbl}});
const bindings timescore_views("timescore", {{"pnltimescore", &stepgame::pnltimescore},
                                             {"btnback", &stepgame::btnback},
                                             {"timelbl", &stepgame::timelbl},
                                             {"scorelbl", &stepgame::scorelbl}});
const bindings timescorelight_views("timescorelight", {{"pnltimescore", &stepgame::pnltimescore},
                                                       {"btnback", &stepgame::btnback},
                                                       {"timelbl", &stepgame::timelbl},
                                                       {"scorelbl", &stepgame::scorelbl}});
// The sequence bars share the panel and back button with the time bars but bind sequencecount and
// currentscore, leaving timelbl and scorelbl out.
const bindings sequencescore_views("sequencescore", {{"pnltimescore", &stepgame::pnltimescore},
                                                     {"btnback", &stepgame::btnback},
                                                     {"sequencecount", &stepgame::sequencecount},
                                                     {"currentscore", &stepgame::currentscore}});
const bindings sequencescorelight_views("sequencescorelight", {{"pnltimescore", &stepgame::pnltimescore},
                                                               {"btnback", &stepgame::btnback},
                                                               {"sequencecount", &stepgame::sequencecount},
                                                               {"currentscore", &stepgame::currentscore}});
const bindings fourbutton_views("fourbutton", {{"response1", &stepgame::response1},
                                               {"response2", &stepgame::response2},
                                               {"response3", &stepgame::response3},
                                               {"response4", &stepgame::response4}});
const bindings fourbuttonsquare_views("fourbuttonsquare", {{"response1", &stepgame::response1},
                                                           {"response2", &stepgame::response2},
                                                           {"response3", &stepgame::response3},
                                                           {"response4", &stepgame::response4}});
const bindings twobutton_views("twobutton", {{"response1", &stepgame::response1}, {"response2", &stepgame::response2}});
const bindings onebutton_views("onebutton", {{"response1", &stepgame::response1}});
const bindings stimuli_views("stimuli", {{"correctimg_darkmode", &stepgame::correctimg_darkmode},
                                         {"correctimg", &stepgame::correctimg},
                                         {"incorrectimg", &stepgame::incorrectimg}});

// Finds the bindings by the exact, case-sensitive layout name. The hash holds only addresses of
// the constants above, so a new table has to be entered here as well before load_layout can find
// it.
const QHash<QString, const bindings*>& bindings_by_layout()
{
    static const QHash<QString, const bindings*> all = {
        {QStringLiteral("errorscore"), &errorscore_views},
        {QStringLiteral("timescore"), &timescore_views},
        {QStringLiteral("timescorelight"), &timescorelight_views},
        {QStringLiteral("sequencescore"), &sequencescore_views},
        {QStringLiteral("sequencescorelight"), &sequencescorelight_views},
        {QStringLiteral("fourbutton"), &fourbutton_views},
        {QStringLiteral("fourbuttonsquare"), &fourbuttonsquare_views},
        {QStringLiteral("twobutton"), &twobutton_views},
        {QStringLiteral("onebutton"), &onebutton_views},
        {QStringLiteral("stimuli"), &stimuli_views},
    };
    return all;
}

// The scripts are in place wherever the engine's library is linked.
const struct registrar {
    // Runs while this file's global objects are constructed, so no explicit call is needed for the
    // scripts to be registered.
    registrar() { stepgame::register_layout_scripts(); }
} registered;

}  // namespace

// May be called repeatedly: the first call hands every row of the table to the layout class, and
// later ones return at the flag.
void stepgame::register_layout_scripts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const script_entry& e : scripts())
        rt::layout::add_script(QString::fromLatin1(e.layout), QString::fromLatin1(e.variant), e.fn);
}

void stepgame::load_layout(rt::view* panel, const QString& name)
{
    // A name without an entry gives nullptr, and the layout is then loaded with an empty binding
    // list instead of being refused.
    const bindings* b = bindings_by_layout().value(name);
    rt::layout::load(panel, name, this, b ? b->of(*this) : QList<rt::layout_binding>{});
}

}  // namespace qv
