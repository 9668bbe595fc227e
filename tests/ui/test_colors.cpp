// Colour parsing and arithmetic, the page colours and the named colours.
#include <QImage>
#include <QStringList>

#include "globals/globalvars.h"
#include "platform/log.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "support/fixtures.h"
#include "ui/button_colours.h"
#include "ui/colorsextra.h"
#include "ui/panelhelper.h"
#include "ui/theme_records.h"

using namespace qv;
using ph = panelhelper;

namespace {

// One row of the lighten and darken table: the input colour, a whole percentage, the direction,
// and the exact result. Rows are compared bit for bit, so the alpha byte counts as well as the
// three channels.
struct arith_case {
    const char* what;
    QRgb in;
    int percent;
    bool lighten;
    QRgb want;
};

// Channels are scaled and the fraction dropped, not rounded: bar blue 17, 89, 140 lightened by 20
// gives 20.4, 106.8, 168 and so 20, 106, 168; darkened by 20 it gives 13.6, 71.2, 112 and so 13,
// 71, 112. Where a channel would pass 255, as 250 * 1.2 = 300 does, the whole colour is held back
// together, so 250, 100, 50 keeps close to its 5:2:1 proportions instead of clipping red alone.
// Each wanted colour is opaque, whatever alpha went in.
const arith_case arith[] = {
    {"lighten overflowing red scales all three", qRgb(250, 100, 50), 20, true, qRgb(246, 98, 49)},
    {"lighten grey 70 by 40", qRgb(70, 70, 70), 40, true, qRgb(98, 98, 98)},
    {"lighten bar blue", 0xFF11598C, 20, true, qRgb(20, 106, 168)},
    {"lighten bar green", 0xFF00870F, 20, true, qRgb(0, 162, 18)},
    {"lighten form grey", qRgb(69, 69, 69), 20, true, qRgb(82, 82, 82)},
    {"lighten light grey base", qRgb(180, 180, 180), 20, true, qRgb(216, 216, 216)},
    {"lighten white stays below 255", 0xFFFFFFFF, 10, true, qRgb(252, 252, 252)},
    {"lighten 200 by 40", qRgb(200, 200, 200), 40, true, qRgb(245, 245, 245)},
    {"lighten black stays black", 0xFF000000, 80, true, 0xFF000000},
    {"lighten 100 by 20", qRgb(100, 100, 100), 20, true, qRgb(120, 120, 120)},
    {"lighten drops alpha", qRgba(10, 20, 30, 40), 0, true, qRgb(10, 20, 30)},
    {"darken bar blue", 0xFF11598C, 20, false, qRgb(13, 71, 112)},
    {"darken dark grey by 30", 0xFF444444, 30, false, qRgb(47, 47, 47)},
    {"darken 200 by 40", qRgb(200, 200, 200), 40, false, qRgb(120, 120, 120)},
    {"darken white by 20", 0xFFFFFFFF, 20, false, qRgb(204, 204, 204)},
    {"darken by 0 makes opaque", qRgba(1, 2, 3, 0), 0, false, qRgb(1, 2, 3)},
    {"darken by 100 is black", qRgb(9, 200, 255), 100, false, 0xFF000000},
};

TEST(colors_test, lighten_and_darken)
{
    // One loop serves both directions; the row's flag picks the function, and its text names the
    // row when a comparison fails.
    for (const arith_case& c : arith) {
        const QRgb got = c.lighten ? ph::color_lighten(c.in, c.percent) : ph::color_darken(c.in, c.percent);
        EXPECT_EQ(got, c.want) << c.what << ": got " << std::hex << got;
    }
}

// A face and caption a page is given: kept where the caption reads 4.5:1; else the one that moves
// (the caption toward its own end, the face away from a caption at its end) moves only as far as the
// ratio needs, a face within its hue.
TEST(colors_test, a_caption_and_its_face_move_only_as_far_as_they_must)
{
    // Which of the two colours has to change, and in which direction. Each row names at most one
    // mover, so the other colour must come back bit for bit.
    enum moved { none, caption_darker, caption_lighter, face_darker, face_lighter };
    const struct {
        const char* what;
        QRgb face, caption;
        moved moves;
    } cases[] = {
        {"dark grey on pure green reads 10.8:1", 0xFF00FF00, qRgb(40, 40, 40), none},
        {"dark grey on white", 0xFFFFFFFF, qRgb(40, 40, 40), none},
        {"white on dark blue", 0xFF0D47A1, 0xFFFFFFFF, none},
        {"white on a grey blue (4.20:1)", qRgb(114, 123, 151), 0xFFFFFFFF, face_darker},
        {"white on light orange (2.03:1)", qRgb(245, 166, 35), 0xFFFFFFFF, face_darker},
        {"white on the time dialog's grey (4.12:1)", qRgb(125, 125, 125), 0xFFFFFFFF, face_darker},
        {"white on the card's grey (2.68:1)", 0xFF9E9E9E, 0xFFFFFFFF, face_darker},
        {"dark grey on a light orange (3.76:1)", 0xFFF18262, 0xFF444444, caption_darker},
        {"dark grey on a light green (4.61:1)", 0xFF90C226, 0xFF444444, none},
        {"dark grey on a middle green (3.98:1)", qRgb(70, 150, 50), qRgb(40, 40, 40), caption_darker},
        {"black on dark blue", 0xFF0D47A1, 0xFF000000, face_lighter},
        {"the dark theme's grey on the dark card (3.29:1)", qRgb(68, 68, 68), qRgb(150, 150, 150), caption_lighter},
    };
    // Each row is checked in stages: the pair is readable, only the expected colour changed, it
    // changed just far enough, it went the right way, and it kept its hue.
    for (const auto& c : cases) {
        const button_look look = readable_look(c.face, c.caption);
        const double ratio = ph::contrast_ratio(look.caption, look.face);
        EXPECT_GE(ratio, ph::text_ratio) << c.what;
        // Comparing whole values catches even a one-step change in the colour that should have
        // stayed. For a row marked none both must be kept, so the checks on the size and direction
        // of the move are skipped.
        const bool face_kept = look.face == c.face, caption_kept = look.caption == c.caption;
        EXPECT_EQ(face_kept, c.moves != face_darker && c.moves != face_lighter) << c.what;
        EXPECT_EQ(caption_kept, c.moves != caption_darker && c.moves != caption_lighter) << c.what;
        if (c.moves == none)
            continue;
        // Moved no further than the ratio needs (a 1/256 step moves it by less than 0.1).
        EXPECT_LT(ratio, ph::text_ratio + 0.1) << c.what << ": " << ratio;
        // Picks the colour that moved, before and after, so the same direction and hue checks
        // serve both faces and captions.
        const QColor was(c.moves == face_darker || c.moves == face_lighter ? c.face : c.caption);
        const QColor now(c.moves == face_darker || c.moves == face_lighter ? look.face : look.caption);
        if (c.moves == caption_darker || c.moves == face_darker)
            EXPECT_LT(now.lightness(), was.lightness()) << c.what;
        else
            EXPECT_GT(now.lightness(), was.lightness()) << c.what;
        // Hue means little near grey: Qt reports -1 for a colour without any, and rounding swings
        // it widely at low saturation. The limit of 40 (of 255) skips the grey captions, while the
        // grey blue 114, 123, 151, with a saturation of about 62, is still checked. The tolerance
        // of 3 degrees absorbs rounding to whole channels.
        if (was.hsvSaturation() > 40) {
            EXPECT_NEAR(now.hsvHue(), was.hsvHue(), 3) << c.what;
        }
    }
    // readable_button starts from white on a dark face, dark grey on a light one.
    EXPECT_EQ(readable_button(0xFF00FF00).caption, 0xFF444444);
    EXPECT_EQ(readable_button(0xFF0D47A1).caption, 0xFFFFFFFF);
}

// Large text (24 px, or 18.7 px bold) reads at 3:1, other text at 4.5:1: one rule for the colour
// step and for the walk that measures what is drawn.
TEST(colors_test, large_text_is_24_px_or_18_7_px_bold)
{
    // The sizes sit on and just under both limits: 24 and 18.7 are themselves large, 23.5 plain
    // and 18.5 bold are not. 20 plain shows that passing the bold limit is not enough without
    // bold.
    const struct {
        double size;
        bool bold, large;
    } cases[] = {
        {24, false, true},   {23.5, false, false}, {30, false, true}, {18.7, true, true},
        {18.5, true, false}, {20, false, false},   {17, true, false}, {30, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ph::large_text(c.size, c.bold), c.large) << c.size << (c.bold ? " bold" : "");
        // Ties the ratio to the size rule, so the two functions cannot drift apart.
        EXPECT_EQ(ph::least_text_ratio(c.size, c.bold), c.large ? ph::large_text_ratio : ph::text_ratio) << c.size;
    }
    // A label at the size it is drawn: a bold 30 px caption is large, shrunk to fit a narrow box
    // below 18.7 px it is not.
    rt::label l;
    // The box of 150 by 150 and no shrinking yet: the label is judged at its full 30 px.
    l.set_font(QString(), 30, true);
    l.set_text(QStringLiteral("Start"));
    l.resize(150, 150);
    EXPECT_EQ(ph::least_text_ratio(&l), ph::large_text_ratio);
    l.set_shrink_to_fit(true);
    // 0.3 of 30 px is 9 px, which leaves room for the drawn size to fall below the 18.7 px limit
    // in the narrow box.
    l.set_minimum_scale(0.3);
    l.resize(40, 150);
    // A precondition for the next check. If the caption had not really shrunk past the limit, the
    // ratio would say nothing about drawn size, so the test stops here.
    ASSERT_LT(l.drawn_text_size(), 18.7);
    EXPECT_EQ(ph::least_text_ratio(&l), ph::text_ratio);
    // A plain 17 px is below 24 px even in the wide box, so the small-text ratio holds without any
    // shrinking.
    l.set_font(QString(), 17, false);
    l.resize(150, 150);
    EXPECT_EQ(ph::least_text_ratio(&l), ph::text_ratio);
}

// A large caption's face moves only as far as 3:1: white on Changing Directions' orange (2.59:1)
// darkens it less than 4.5:1 did (#B26048).
TEST(colors_test, a_large_caption_moves_its_face_only_as_far_as_three_to_one)
{
    const QRgb orange = 0xFFF18262, white = 0xFFFFFFFF;
    // The same pair is solved for both ratios, so the two faces can be compared directly.
    const button_look small = readable_look(orange, white, ph::text_ratio);
    const button_look large = readable_look(orange, white, ph::large_text_ratio);
    EXPECT_EQ(small.face, 0xFFB26048u) << QColor(small.face).name().toStdString();
    EXPECT_EQ(large.caption, white);
    // The two bounds hold the result in a narrow band: readable at 3:1, yet less than 0.1 beyond
    // it. A face darkened to 4.5:1 would fail the upper one.
    const double ratio = ph::contrast_ratio(large.caption, large.face);
    EXPECT_GE(ratio, ph::large_text_ratio);
    EXPECT_LT(ratio, ph::large_text_ratio + 0.1) << QColor(large.face).name().toStdString() << " " << ratio;
    // Both faces start from one orange, so the lighter one has moved less.
    EXPECT_GT(QColor(large.face).lightness(), QColor(small.face).lightness());
    EXPECT_NEAR(QColor(large.face).hsvHue(), QColor(orange).hsvHue(), 3);
    // A face that already reads 3:1 for a large caption stays.
    EXPECT_EQ(readable_look(qRgb(114, 123, 151), white, ph::large_text_ratio).face, qRgb(114, 123, 151));
    // Dark grey on the orange (3.76:1) stays for a large caption, darkens for a small one.
    const button_look grey_large = readable_button(orange, ph::large_text_ratio);
    // The orange counts as a light face, so the starting caption is dark grey. Its 3.76:1 lies
    // between the two limits, which is why the same pair is kept here and changed by the last
    // check, where the ratio argument is left to its default.
    EXPECT_EQ(grey_large.face, orange);
    EXPECT_EQ(grey_large.caption, 0xFF444444u);
    EXPECT_NE(readable_button(orange).caption, 0xFF444444u);
}

// For a grey the darkness is 1 - level / 255, and the dividing line is at one half: 127 gives
// 0.502 and is dark, 128 gives 0.498 and is light. The automatic caption colours are checked on
// the same two greys, so they must switch at the same point.
TEST(colors_test, darkness)
{
    struct dark_case {
        QRgb c;
        bool dark;
    } cases[] = {
        {qRgb(127, 127, 127), true},                                     // darkness 0.502
        {qRgb(128, 128, 128), false},                                    // 0.498
        {0x00000000, true},                                              // transparent counts as dark
        {0xFFFFFFFF, false},          {qRgba(255, 255, 255, 0), false},  // alpha is not looked at
    };
    for (const auto& c : cases)
        EXPECT_EQ(ph::iscolordark(c.c), c.dark) << std::hex << c.c;
    EXPECT_EQ(ph::autotextcolorfrombackground(qRgb(127, 127, 127)), xcolors::White);
    EXPECT_EQ(ph::autotextcolorfrombackground(qRgb(128, 128, 128)), xcolors::DarkGray);
    // 1 and 2 are only markers showing which argument comes back: the last for a dark background,
    // the one before it for a light background.
    EXPECT_EQ(ph::getautotextcolor(0xFF000000, 1, 2), 2u);
    EXPECT_EQ(ph::getautotextcolor(0xFFFFFFFF, 1, 2), 1u);
}

TEST(colors_test, components)
{
    // The order is alpha, red, green, blue. Four different bytes would expose a swapped pair, and
    // 0x80 shows that the top byte comes back as 128, not as a negative number.
    EXPECT_EQ(ph::getargb(0x80112233), (QList<int>{128, 0x11, 0x22, 0x33}));
    EXPECT_EQ(ph::getargb(0xFFFFFFFF), (QList<int>{255, 255, 255, 255}));
}

// The colour text is read by position: two hexadecimal digits each for red, green and blue after
// the first character. Malformed digits lower a channel instead of rejecting the text.
TEST(colors_test, parsing)
{
    struct parse_case {
        const char* text;
        QRgb want;
    } cases[] = {
        {"#0000CC", qRgb(0, 0, 204)},
        {"#0379c3", qRgb(3, 0x79, 0xC3)},
        {"#112233FFEE", qRgb(0x11, 0x22, 0x33)},  // after the seventh character: ignored
        {"#zz2233", qRgb(0, 0x22, 0x33)},         // no leading hexadecimal digit: 0
        {"#1z2233", qRgb(1, 0x22, 0x33)},         // leading digits count
        {"x0000CC", qRgb(0, 0, 204)},             // position 0 is not looked at
    };
    for (const auto& c : cases) {
        // The result is a double holding the colour as a signed 32-bit number. "#0000CC" becomes
        // 0xFF0000CC, which is -16777012, because the opaque alpha sets the sign bit.
        const double v = ph::getcolor(QString::fromLatin1(c.text));
        EXPECT_LT(v, 0) << c.text;  // opaque colours come back negative
        // The cast goes through qint32 first, since converting a negative double straight to an
        // unsigned type is undefined in C++.
        EXPECT_EQ(QRgb(quint32(qint32(v))), c.want) << c.text;
    }
}

TEST(colors_test, unreadable_colour_text_gives_black_and_a_log_line)
{
    // Declared before the sink that captures it by reference, and it must outlive that sink.
    QStringList lines;
    rt::set_log_sink([&](int, const QString& t, QRgb) { lines << t; });
    // All three texts are shorter than the seven characters of "#RRGGBB": empty, one digit short,
    // and without the leading character.
    for (const char* text : {"", "#12345", "0000CC"}) {
        double v = 0;
        EXPECT_NO_THROW(v = ph::getcolor(QString::fromLatin1(text))) << text;
        EXPECT_EQ(QRgb(quint32(qint32(v))), xcolors::Black) << text;
    }
    // Takes the sink away before the list it writes to goes out of scope; otherwise a later log
    // line in another test would write to a dead object.
    rt::set_log_sink(nullptr);
    // One line for each of the three texts, so a failure is neither silent nor reported twice.
    EXPECT_EQ(lines.size(), 3);
}

// The background is compared as a signed number with -8750470, which is 0xFF7A7A7A. 0xFF797979 is
// -8816263, so it lies below and gets the light click colour, while 0xFF7A7A7A itself gets the
// dark one.
TEST(colors_test, click_colour_from_the_background)
{
    rt::view parent;
    rt::view child;
    struct click_case {
        QRgb own, parent;
        QRgb want;
    } cases[] = {
        {0xFFFFFFFF, 0, qRgba(30, 30, 30, 200)},
        {0xFF000000, 0, qRgba(200, 200, 200, 200)},
        {0, 0, qRgba(30, 30, 30, 200)},              // 0 is not below -8750470
        {0, 0xFF000000, qRgba(200, 200, 200, 200)},  // a clear view takes its parent's colour
        {0xFF7A7A7A, 0, qRgba(30, 30, 30, 200)},     // equal: not below
        {0xFF797979, 0, qRgba(200, 200, 200, 200)},
    };
    // The child has to be attached before the loop, because the rows with a clear child depend on
    // finding the parent's colour.
    parent.add_view(&child, 0, 0, 10, 10);
    for (const auto& c : cases) {
        // The two views are shared by all rows, so both colours are set every time; a parent
        // colour left from an earlier row would change the result for a clear child.
        child.set_color(c.own);
        parent.set_color(c.parent);
        // The click colour is returned as decimal text of the signed value: qRgba(200, 200, 200,
        // 200) is 0xC8C8C8C8 and reads "-926365496".
        EXPECT_EQ(ph::getautoclickcolor(&child), QString::number(qint32(c.want))) << std::hex << c.own;
    }
}

TEST(colors_test, page_colours_follow_dark_mode)
{
    // Each page colour has two forms: one reads the global dark mode flag, the other takes the
    // mode as an argument. Both must give the same pair of colours.
    struct page_case {
        QRgb (*fn)();
        QRgb (*fn2)(bool);
        QRgb dark, light;
    } cases[] = {
        {ph::getcolorbackground, ph::getcolorbackground2, qRgb(55, 55, 55), xcolors::White},
        {ph::getcolorbackgrounddarker, ph::getcolorbackgrounddarker2, qRgb(40, 40, 40), xcolors::White},
        {ph::getcolorbackgroundwithblack, ph::getcolorbackgroundwithblack2, xcolors::Black, xcolors::White},
        {ph::getcolortext, ph::getcolortext2, xcolors::White, qRgb(69, 69, 69)},
    };
    for (const auto& c : cases) {
        globalvars::get().darkmode = true;
        EXPECT_EQ(c.fn(), c.dark);
        globalvars::get().darkmode = false;
        EXPECT_EQ(c.fn(), c.light);
        // The global flag is off at this point, so getting the dark colour proves that the
        // argument decides and not the flag.
        EXPECT_EQ(c.fn2(true), c.dark);
        EXPECT_EQ(c.fn2(false), c.light);
    }
}

TEST(colors_test, replacecolor_keeps_or_compares_alpha)
{
    // Two pixels with the same red, green and blue, differing only in alpha. The format is not
    // premultiplied, so the half-clear pixel keeps its exact channels.
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(10, 20, 30, 255));
    img.setPixel(1, 0, qRgba(10, 20, 30, 100));
    // With the last argument true the match ignores alpha, so the pixel with alpha 100 is
    // recoloured too.
    const QImage kept = ph::replacecolor(img, qRgb(10, 20, 30), qRgb(1, 2, 3), true);
    EXPECT_EQ(kept.pixel(0, 0), qRgba(1, 2, 3, 255));
    EXPECT_EQ(qRed(kept.pixel(1, 0)), 1);
    // With false the opaque search colour matches only the first pixel. This call uses the same
    // image again, so it also relies on the first call having returned a changed copy and left its
    // input alone.
    const QImage strict = ph::replacecolor(img, qRgb(10, 20, 30), qRgb(1, 2, 3), false);
    EXPECT_EQ(qRed(strict.pixel(1, 0)), 10);  // alpha differs: left alone
}

TEST(colors_test, edit_text_colours_arrive_as_signed_text)
{
    edittextproperties p;
    // The order is text, hint, background. As 32-bit patterns "-1" is 0xFFFFFFFF and "0" is fully
    // clear, while 0xFF112233 arrives as "-15654349".
    ph::setedittextproperties(p, QStringLiteral("-1"), QStringLiteral("0"), QString::number(qint32(0xFF112233)));
    EXPECT_EQ(p.TextColor, xcolors::White);
    EXPECT_EQ(p.TextHintColor, xcolors::Transparent);
    EXPECT_EQ(p.BackgroundColor, 0xFF112233u);
}

TEST(colors_test, named_and_log_colours)
{
    const colorsextra& c = colorsextra::get();
    // Green is the half-strength 128 and lime the full 255; the two are easily swapped.
    EXPECT_EQ(c.green, qRgb(0, 128, 0));
    EXPECT_EQ(c.lime, qRgb(0, 255, 0));
    EXPECT_EQ(c.gray, qRgb(128, 128, 128));
    EXPECT_EQ(c.silver, qRgb(192, 192, 192));
    EXPECT_EQ(c.aqua, c.cyan);
    EXPECT_EQ(c.magenta, c.basiccolors.Magenta);
    EXPECT_EQ(c.tancolor, qRgb(210, 180, 140));
    EXPECT_EQ(c.darkred, qRgb(139, 0, 0));
    EXPECT_EQ(c.blueviolet, qRgb(138, 43, 226));
    EXPECT_EQ(c.darksalmon, qRgb(233, 150, 122));
    EXPECT_EQ(c.firebrick, qRgb(178, 34, 34));
    EXPECT_EQ(c.deeppink, qRgb(255, 20, 147));
    EXPECT_EQ(c.dodgerblue, qRgb(30, 144, 255));
    EXPECT_EQ(c.xpcodingcolors.AdEvents.Loaded, qRgb(0, 250, 154));
    // Two event names deliberately checked as sharing one colour: changing either alone fails
    // here.
    EXPECT_EQ(c.xpcodingcolors.AdEvents.Loaded, c.xpcodingcolors.AdEvents.General);
    EXPECT_EQ(c.xpcodingcolors.android.Activity_Resume, c.basiccolors.Maroon);
    EXPECT_EQ(c.xpcodingcolors.xpPagesCustom.XPPage_SmallResize, c.basiccolors.Lime);
    EXPECT_EQ(c.xpcodingcolors.Events.View_Clicked, c.lightslategray);
    int count = 0;
// Applied to each name in the colour list: counts it, and checks that the member of that name is
// opaque. The name is turned into text for the failure message, and the statement ends in its own
// semicolon, so the list is expanded below without one.
#define QV_CHECK_OPAQUE(n) \
    ++count;               \
    EXPECT_EQ(qAlpha(c.n), 255) << #n;
    QV_NAMED_COLOURS(QV_CHECK_OPAQUE)
#undef QV_CHECK_OPAQUE
    EXPECT_EQ(count, 138);
}

}  // namespace
