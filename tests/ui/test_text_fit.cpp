// Text fitting: the size estimate, equalising, the floor, fitting every label of a panel,
// the auto text-size label and the size-to-fit searches; every search ends for odd inputs.
#include <cmath>
#include <limits>

#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "theme_fixture.h"
#include "ui/autotextsizelabel.h"
#include "ui/labelsextra.h"
#include "ui/sizetofit.h"

using namespace qv;
using qv::test::theme_test;

namespace {

// Short name for the one shared labelsextra object.
labelsextra& lx() { return labelsextra::get(); }

// The labels all sit at 0, 0 and may overlap, because only their box and text size matter to these
// tests.
rt::label* label_in(rt::view* parent, double w, double h, double size = 17)
{
    auto* l = new rt::label;
    l->set_text_size(size);
    parent->add_view(l, 0, 0, w, h);
    return l;
}

TEST_F(theme_test, calcfit_takes_the_smaller_of_height_and_character_width)
{
    rt::view* root = push_page()->root();
    // The expected size is the smaller of height per line and width per character, cut to a whole
    // number. For "abcd" in 100 by 40.9 that is 100 / 4 = 25 against 40. The extra value is taken
    // off the character count: 4 - 10 is raised to 1, so the width allows 100 and the height
    // decides with 40. For "Picture\nLeft" the longest line has 7 characters, and 150 / 7 gives 21
    // against 80 / 2 = 40.
    struct fit_case {
        double w, h;
        const char* text;
        int extra, want;
    } cases[] = {
        {100, 40.9, "abcd", 0, 25},
        {100, 40.9, "abcd", 10, 40},  // counted characters at least 1
        {100, 20, "ab", 0, 20},
        {0, 40, "abc", 0, 0},
        {100, 0, "abc", 0, 0},
        {100, 40, "", 0, 40},
        // Several lines: the longest line and each line's share of the height.
        {150, 80, "Picture\nLeft", 0, 21},
        {100, 60, "ab\ncdef", 0, 25},
        {100, 60, "abcdefghij\nab", 0, 10},
    };
    for (const auto& c : cases) {
        auto* l = new rt::label;
        root->add_view(l, 0, 0, 0, 0);
        // The exact frame is set after adding, so that 40.9 and the zero sizes reach calcfit
        // unrounded.
        l->set_frame_exact(QRectF(0, 0, c.w, c.h));
        // Cleared for each case, so the line found below comes from this call and not from an
        // earlier one.
        log_lines.clear();
        EXPECT_EQ(lx().calcfit(l, QString::fromLatin1(c.text), c.extra), c.want) << c.text << " " << c.w;
        EXPECT_TRUE(logged(QStringLiteral("CalcFit LabelHeight=")));
    }
    rt::label* l = label_in(root, 100, 25);
    lx().autosizetextwithmaxdontautofit(l, QStringLiteral("abcd"), 20, 0);  // calcfit 25
    EXPECT_EQ(l->text_size(), 20);
    // A maximum above the fitted size has no effect: calcfit gives 25 and 25 it stays.
    lx().autosizetextwithmaxdontautofit(l, QStringLiteral("abcd"), 30, 0);
    EXPECT_EQ(l->text_size(), 25);
    lx().autosizetextdontautofit(l, QStringLiteral("abcdefghij"), 0);
    EXPECT_EQ(l->text_size(), 10);
    // The three calls above fit by calculation alone and leave the label's own shrinking off.
    EXPECT_FALSE(l->shrink_to_fit());
}

TEST_F(theme_test, autosize_operations_set_size_and_shrink)
{
    rt::view* root = push_page()->root();
    rt::label* l = label_in(root, 100, 30);
    // The size is simply the height of the box. Five characters in 100 points would allow only 20
    // by the calcfit rule, so the shrinking that is switched on here has to do the rest.
    lx().autosizetext(l, QStringLiteral("hello"));
    EXPECT_EQ(l->text_size(), 30);
    EXPECT_TRUE(l->shrink_to_fit());
    lx().autosizetextlarger(l, QStringLiteral("hello"));
    EXPECT_EQ(l->text_size(), 100);
    // Set to 0 first, so that the 1 read below can only come from the call.
    l->set_lines(0);
    lx().autosizetextsingleline(l, QStringLiteral("x"));
    EXPECT_EQ(l->lines(), 1);
    // This call also puts the text into the label, and the limit of 12 wins over the height of 30.
    lx().autosizetextwithmax(l, QStringLiteral("y"), 12);
    EXPECT_EQ(l->text(), QStringLiteral("y"));
    EXPECT_EQ(l->text_size(), 12);
    lx().settextsizesingleline(l, 15, true, false);
    EXPECT_TRUE(l->bold());
    EXPECT_EQ(l->text_size(), 15);
    EXPECT_EQ(l->alignment(), Qt::AlignHCenter | Qt::AlignTop);
}

TEST_F(theme_test, equalising_sizes)
{
    rt::view* root = push_page()->root();
    struct norm_case {
        const char* what;
        QList<double> sizes;
        bool two_level;
        float threshold;
        QList<double> want;
        bool floor;  // labelsextra (true) or misc's rules (false)
    } cases[] = {
        {"smallest", {14.7, 20, 18}, false, 0, {14, 14, 14}, true},
        {"floor raises", {5, 12, 30}, false, 0, {8, 8, 8}, true},
        {"equal sizes", {14.5, 14.5, 14.5}, true, 1.2f, {14, 14, 14}, true},
        {"outlier keeps the small size", {10, 20, 21, 22}, true, 1.2f, {10, 20, 20, 20}, true},
        {"no outlier", {10, 20, 21, 22}, true, 2.0f, {10, 10, 10, 10}, true},
        {"order of the list kept", {22, 10, 21, 20}, true, 1.2f, {20, 10, 20, 20}, true},
    };
    // The two-level rule compares the smallest size with the next one. With 10, 20, 21, 22 and a
    // threshold of 1.2, the 10 keeps its size and the rest take 20. At 2.0 the step from 10 to 20
    // is no longer large enough, so all take 10. Results are cut to whole sizes and raised to at
    // least 8: 14.7 gives 14 and 5 gives 8.
    for (const auto& c : cases) {
        QList<rt::view*> views;
        // The labels are collected in the order of the sizes, so want[i] belongs to views[i]. For
        // the unsorted case this shows that finding the smallest sizes does not reorder the
        // caller's list.
        for (double s : c.sizes)
            views << label_in(root, 50, 20, s);
        if (c.two_level)
            lx().normalizetext2(views, c.threshold, true);
        else
            lx().normalizetext(views);
        for (int i = 0; i < views.size(); ++i)
            EXPECT_EQ(views[i]->text_size(), c.want[i]) << c.what << " #" << i;
        if (c.two_level) {
            // The list holds plain views, and shrink_to_fit belongs to the label class, hence the
            // cast.
            EXPECT_TRUE(qobject_cast<rt::label*>(views[0])->shrink_to_fit()) << c.what;
        }
    }
    // Placeholders are skipped.
    QList<rt::view*> views{nullptr, label_in(root, 50, 20, 16), label_in(root, 50, 20, 12)};
    lx().normalizetext(views);
    EXPECT_EQ(views[1]->text_size(), 12);
    // An empty list, and below it one with nothing but a null, have no smallest size and must
    // simply be accepted.
    lx().normalizetext({});
    lx().normalizetext2({nullptr}, 1.0f, false);
}

TEST_F(theme_test, fitting_every_label_of_a_panel_skips_buttons_and_keeps_whole_sizes)
{
    rt::view* root = push_page()->root();
    auto* sub = new rt::view;
    root->add_view(sub, 0, 0, 300, 300);
    // Fractional sizes are used so that the cut is visible: 17.6 becomes 17, and the 13.9 inside
    // the scroll view becomes 13.
    rt::label* inner = label_in(sub, 100, 20, 17.6);
    inner->set_text(QStringLiteral("Inner"));
    auto* scroll = new rt::scroll_view;
    root->add_view(scroll, 0, 300, 300, 100);
    rt::label* scrolled = label_in(scroll, 100, 20, 13.9);
    auto* button = new rt::depth_button;
    root->add_view(button, 0, 400, 100, 40);
    button->xlbl()->set_text_size(19.5);
    lx().fitalltext(root);
    EXPECT_EQ(inner->text_size(), 17);
    EXPECT_TRUE(inner->shrink_to_fit());
    // Fitting works with the label's text, so this checks that it is left unchanged.
    EXPECT_EQ(inner->text(), QStringLiteral("Inner"));
    EXPECT_EQ(scrolled->text_size(), 13);
    EXPECT_EQ(button->xlbl()->text_size(), 19.5);  // composite views are not entered
    // The limit replaces the fitted 17 with 11.
    lx().fitalltextwithmax(root, 11);
    EXPECT_EQ(inner->text_size(), 11);
    // The lower limit is 8: 11 passes unchanged, while 7.9 is raised to 8.
    lx().checkmintextsize(inner);
    EXPECT_EQ(inner->text_size(), 11);
    inner->set_text_size(7.9);
    lx().checkmintextsize(inner);
    EXPECT_EQ(inner->text_size(), 8);
}

TEST(text_height, wrapped_lines_plus_one)
{
    const QFont f = rt::fonts::make(QString(), 20);
    // The height of one line is measured with a tall character in the same font, and the expected
    // heights are whole multiples of it.
    const double line = rt::fonts::measure(QStringLiteral("大"), f).height();
    // Wide enough that no text here wraps, so only the line breaks in the text count.
    const double wide = 10000;
    struct height_case {
        QString text;
        double width;
        double lines;
    } cases[] = {
        {"a", wide, 2}, {"a\nb", wide, 3},   {"a\n", wide, 2},  // trailing empty lines are dropped
        {"", wide, 2},  {"a\n\nb", wide, 4},
    };
    // The result is the number of lines plus one spare. "a\nb" gives 2 + 1 = 3 and "a\n\nb" gives
    // 3 + 1 = 4, since an empty line in the middle counts. The empty text is treated like a single
    // line and gives 2.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(autotextsizelabel::gettextheight(c.text, f, c.width), c.lines * line) << c.text.toStdString();
    // A text exactly as wide as the box already wraps, so the height is two lines plus the spare
    // one.
    const double w = rt::fonts::measure(QStringLiteral("abcdef"), f).width();
    EXPECT_DOUBLE_EQ(autotextsizelabel::gettextheight(QStringLiteral("abcdef"), f, w),
                     3 * line);  // exactly as wide: two
    // An unusable width gives an infinite height, which is larger than any box and so reads as an
    // overflow instead of a fit.
    for (double bad : {0.0, -5.0, std::nan("")})
        EXPECT_TRUE(std::isinf(autotextsizelabel::gettextheight(QStringLiteral("abc"), f, bad))) << bad;
}

// The size the search must end with: the first whole size that overflows, less a half point
// (less a whole point when the half size overflows too).
double expected_fit(autotextsizelabel& a, const QString& text)
{
    const bool multi = text.contains(QLatin1Char('\n'));
    // Start value for a text that overflows at no size up to 200; the half point taken off below
    // makes it 200.5.
    double size = 201;
    // A plain walk upwards, independent of how the label searches. checksize returns true when the
    // text overflows at that size.
    for (int s = 2; s <= 200; ++s)
        if (a.checksize(s, multi)) {
            size = s;
            break;
        }
    // If 31 is the first size to overflow, 30.5 is tried, and if that overflows too the answer is
    // 30. For an overflow already at 2 the answer is 1.5 or 1.
    size -= 0.5;
    if (a.checksize(size, multi))
        size -= 0.5;
    return size;
}

TEST_F(theme_test, auto_text_size_label_fills_its_box)
{
    rt::view* root = push_page()->root();
    auto* a = new autotextsizelabel;
    root->add_view(a, 10, 10, 200, 60);
    struct fit_case {
        QString text;
        double w, h;
    } cases[] = {
        {"Seventeen", 200, 60},
        {"Two\nlines", 200, 120},
        {"W", 1000, 1000},      // fits at every size: ends at 200.5 or 200
        {"Overflowing", 2, 2},  // overflows at 2: 1.5 or 1
        {"", 0, 0},             // no box
        {"abc", -10, -10},
    };
    for (const auto& c : cases) {
        // The label is reused for all cases, so the text of the case before must still be there
        // right after settext.
        const QString before = a->gettext();
        a->set_frame(10, 10, c.w, c.h);
        a->settext(c.text);
        EXPECT_EQ(a->gettext(), before);  // the text is set after one turn of the loop
        advance(0);
        EXPECT_EQ(a->gettext(), c.text);
        // Read before expected_fit is called, because that runs checksize on the same label.
        const double got = a->getbaselabel()->text_size();
        EXPECT_EQ(got, expected_fit(*a, c.text)) << c.text.toStdString();
        // Twice the size must be a whole number, so the search ends on a half or a whole point.
        EXPECT_EQ(got * 2, std::floor(got * 2));
        // The limits also hold for the boxes of zero and negative size, where no text can fit.
        EXPECT_GE(got, 1);
        EXPECT_LE(got, 200.5);
    }
    a->set_frame(10, 10, 1000, 1000);
    a->settext(QStringLiteral("W"));
    advance(0);
    EXPECT_GE(a->getbaselabel()->text_size(), 200);
    // A resize fits the current text again.
    a->set_frame(10, 10, 40, 20);
    advance(0);
    EXPECT_LT(a->getbaselabel()->text_size(), 30);
    EXPECT_EQ(a->getbaselabel()->width(), 40);
}

TEST_F(theme_test, auto_text_size_label_texts_in_quick_succession_keep_the_last)
{
    rt::view* root = push_page()->root();
    auto* a = new autotextsizelabel;
    root->add_view(a, 10, 10, 200, 60);
    a->settext(QStringLiteral("first"));
    // Both texts arrive before the loop turns once, so the second must replace the first, and the
    // fitted size must belong to it.
    a->settext(QStringLiteral("second, longer"));
    advance(0);
    EXPECT_EQ(a->gettext(), QStringLiteral("second, longer"));
    const double got = a->getbaselabel()->text_size();
    EXPECT_EQ(got, expected_fit(*a, QStringLiteral("second, longer")));

    // A resize between a new text and its turn of the loop fits the new text, and an older
    // run never sets its size last.
    a->settext(QString());
    advance(0);
    a->settext(QStringLiteral("basket"));
    // The text and the resize both ask for a fit in the same turn of the loop. Only the result for
    // "basket" in the 150 by 300 box may remain.
    a->set_frame(10, 10, 150, 300);
    advance(0);
    settle();
    EXPECT_EQ(a->getbaselabel()->width(), 150);
    EXPECT_EQ(a->gettext(), QStringLiteral("basket"));
    const double fitted = a->getbaselabel()->text_size();
    EXPECT_EQ(fitted, expected_fit(*a, QStringLiteral("basket")));
}

// Counts short and long taps apart. The names of the subs are the event name given to initialize,
// "word", followed by "_click" or "_longclick".
class tap_owner : public rt::sub_host {
public:
    int clicks = 0, longs = 0;
    tap_owner()
    {
        def("word_click", [this] { ++clicks; });
        def("word_longclick", [this] { ++longs; });
    }
};

TEST_F(theme_test, auto_text_size_label_reports_taps_to_an_owner_with_the_sub)
{
    rt::view* root = push_page()->root();
    tap_owner owner;
    auto* a = new autotextsizelabel;
    a->initialize(&owner, QStringLiteral("word"));
    root->add_view(a, 10, 10, 200, 60);
    settle();
    click(a->mautopnl);
    EXPECT_EQ(owner.clicks, 1);
    press_for(a->mautopnl, 500);
    EXPECT_EQ(owner.longs, 1);
    // The owner has no subs starting with "none", so the next click must be dropped quietly. The
    // count of 1 at the end also shows that the long press was not reported as a click.
    a->initialize(&owner, QStringLiteral("none"));
    click(a->mautopnl);
    EXPECT_EQ(owner.clicks, 1);
}

TEST_F(theme_test, size_to_fit_width_and_refusals)
{
    rt::view* root = push_page()->root();
    rt::label* l = label_in(root, 100, 50, 20);
    l->set_text(QStringLiteral("Hello"));
    // With a width of 0 the height becomes that of one line in the label's font. The small
    // tolerance allows for rounding.
    sizetofit::get().sizetofitwidth(l, 0);
    EXPECT_NEAR(l->height(), QFontMetricsF(l->text_font()).height(), 0.01);
    l->set_lines(0);
    // A negative width acts as a limit: the label may end narrower than 120 but not wider.
    sizetofit::get().sizetofitwidth(l, -120);
    EXPECT_LE(l->width(), 120);

    rt::label orphan;
    orphan.set_frame(0, 0, 80, 30);
    log_lines.clear();
    sizetofit::get().sizefonttofit(&orphan, QStringLiteral("text"));
    // The label is refused before its text is touched, so it stays empty.
    EXPECT_EQ(orphan.text(), QString());
    EXPECT_TRUE(logged(QStringLiteral("*** ERROR: Label does not have a Parent")));
    // The label itself exists, so only the missing parent may be reported. The null label further
    // down gets both messages.
    EXPECT_FALSE(logged(QStringLiteral("not initialized")));
    log_lines.clear();
    sizetofit::get().sizetofitheight(nullptr, 10);
    EXPECT_TRUE(logged(QStringLiteral("*** ERROR: Label is not initialized")));
    EXPECT_TRUE(logged(QStringLiteral("*** ERROR: Label does not have a Parent")));
}

TEST_F(theme_test, size_to_fit_searches_end_for_every_input)
{
    rt::view* root = push_page()->root();
    // Each row tries one odd input: a box lower than a line, no text, a size of zero or less, a
    // box without width or height, and a font far larger than its box. A search that does not end
    // would hang the test, so getting through the loop is the main check.
    struct search_case {
        QString text;
        double w, h, size;
    } cases[] = {
        {"A few words that wrap onto lines", 120, 80, 17},
        {"Tall", 120, 5, 40},
        {"", 100, 40, 17},
        {"zero size", 100, 40, 0},  // a font size of 0 grows from 1
        {"negative", 100, 40, -3},
        {"no width", 0, 40, 17},
        {"no height", 100, 0, 17},
        {"font", 100, 40, 600},
    };
    for (const auto& c : cases) {
        rt::label* l = label_in(root, c.w, c.h, c.size);
        l->set_lines(0);
        // An unknown family makes the platform fall back to another font, and the search must cope
        // with its measurements.
        l->set_font_family(QStringLiteral("No Such Family Anywhere"));
        sizetofit::get().sizefonttofit(l, c.text);
        // The text has to be set even where the box leaves nothing to search for.
        EXPECT_EQ(l->text(), c.text);
        // Sizes below 1 are meant for the font search above; the height search starts from at
        // least 1.
        rt::label* m = label_in(root, c.w, c.h, std::max(c.size, 1.0));
        m->set_lines(0);
        m->set_text(c.text);
        sizetofit::get().sizetofitheight(m, c.h);
        EXPECT_TRUE(std::isfinite(m->width())) << c.text.toStdString();
    }
}

TEST_F(theme_test, size_to_fit_font_search_fills_the_height)
{
    rt::view* root = push_page()->root();
    rt::label* l = label_in(root, 200, 100, 12);
    l->set_lines(0);
    sizetofit::get().sizefonttofit(l, QStringLiteral("Fill this box with text"));
    EXPECT_GT(l->text_size(), 12);
    // One line of tolerance, because the height moves in steps of a whole line as the text wraps
    // differently.
    EXPECT_LE(l->height(), 100 + QFontMetricsF(l->text_font()).height());

    rt::label* wide = label_in(root, 100, 30, 16);
    wide->set_lines(0);
    wide->set_text(QStringLiteral("a rather long text for a narrow label"));
    // Measured before the call, so the target of three lines does not depend on its result.
    const double one_line = QFontMetricsF(wide->text_font()).height();
    sizetofit::get().sizetofitheight(wide, 3 * one_line);
    // Strictly less than the target: the search goes on until the wrapped text is lower than three
    // lines and does not stop when it is equal.
    EXPECT_LT(wide->height(), 3 * one_line);
    EXPECT_GT(wide->width(), 1);

    // With 0 for both limits the text is measured without wrapping, so the width exceeds the 100
    // the label began with. The numbers are filled in although IsInitialized stays false.
    const sizetofit_metrics m = sizetofit::get().measureexpectedsize(wide, 0, 0);
    EXPECT_FALSE(m.IsInitialized);
    EXPECT_GT(m.Width, 100);  // unwrapped
    EXPECT_EQ(m.Fontsize, 16);
    // Only the two labels made in this test are left under the root.
    EXPECT_EQ(root->child_views().count(), 2);  // the copy has left
}

}  // namespace
