// The percentile bar (fill width, rounding, label kept by the theme) and the jagged edge
// (teeth counted on its drawing, panel height, show and hide).
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/jaggededge.h"
#include "ui/panelhelper.h"
#include "ui/percentilebar.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;

namespace {

constexpr QRgb bar_fill = 0xFF02558F;

// The number of separate runs of drawn pixels along one row of a picture.
int runs_along_row(const QImage& img, int y)
{
    // A run is counted where it starts, so one that reaches the right edge needs no special step.
    // A row of clear, drawn, drawn, clear, drawn gives 2.
    int runs = 0;
    bool in_run = false;
    for (int x = 0; x < img.width(); ++x) {
        // A faintly covered pixel at a smoothed edge counts as drawn too, so two teeth are
        // separate only with a fully clear pixel between them.
        const bool drawn = qAlpha(img.pixel(x, y)) > 0;
        if (drawn && !in_run)
            ++runs;
        in_run = drawn;
    }
    return runs;
}

}  // namespace

TEST_F(views_test, the_fill_is_the_percentile_of_the_width_to_the_nearest_even_point)
{
    struct fill_case {
        int width, percentile, fill;
    };
    // Halves go to the even neighbour: 25 percent of 90 is 22.5 and gives 22, while 75 percent is
    // 67.5 and gives 68. One percent is 0.9 and gives 1.
    const fill_case cases[] = {{200, 50, 100}, {200, 0, 0}, {200, 100, 200}, {90, 25, 22}, {90, 75, 68}, {90, 1, 1}};
    rt::view* root = push_page()->root();
    for (const fill_case& c : cases) {
        percentilebar bar;
        bar.initialize(c.percentile, QStringLiteral("%1%").arg(c.percentile), root, 0xFFFFFFFF, bar_fill, 0xFF888888,
                       10, 10, c.width, 20, true);
        EXPECT_EQ(bar.percentilepanel->width(), c.fill) << c.width << " at " << c.percentile;
        EXPECT_EQ(bar.fullpanel->frame(), QRectF(10, 10, c.width, 20));
        // The label covers the whole bar and not just the filled part, so the text stays centred
        // at low percentiles.
        EXPECT_EQ(bar.lblpercentile->frame(), QRectF(0, 0, c.width, 20));
    }
}

TEST_F(views_test, a_percentile_bar_has_round_ends_and_keeps_its_text_colour_under_the_theme)
{
    rt::view* root = push_page()->root();
    // Both values of the last argument must give the same look, so the whole set of checks runs
    // for each.
    for (bool theme_background : {true, false}) {
        percentilebar bar;
        bar.initialize(10, QStringLiteral("10%"), root, 0xFFFFFFFF, bar_fill, 0xFF888888, 0, 0, 150, 20,
                       theme_background);
        // Half of the height of 20, for the fill as well as for the full bar.
        EXPECT_EQ(bar.fullpanel->corner_radius(), 10);
        EXPECT_EQ(bar.percentilepanel->corner_radius(), 10);
        EXPECT_EQ(bar.fullpanel->color(), 0xFF888888u);
        EXPECT_EQ(bar.percentilepanel->color(), bar_fill);
        EXPECT_TRUE(bar.lblpercentile->bold());
        EXPECT_EQ(bar.lblpercentile->text_size(), 16);
        EXPECT_EQ(bar.lblpercentile->alignment(), Qt::AlignCenter);
        EXPECT_EQ(root->child_views().last(), bar.fullpanel.data());
        // The label is the last child and so lies above the fill.
        EXPECT_EQ(bar.fullpanel->child_views().last(), bar.lblpercentile.data());
        // Both themes are applied in turn, and the white given to initialize must survive the two
        // of them.
        panelhelper::applydefaultdarktheme(root, true);
        panelhelper::applydefaultlighttheme(root, true);
        EXPECT_EQ(bar.lblpercentile->text_color(), 0xFFFFFFFFu);
    }
}

TEST_F(views_test, a_jagged_edge_has_a_tooth_for_every_two_segments)
{
    struct edge_case {
        int width, tooth, height, teeth;
    };
    // 375 / 20: 18 segments of 20, ten teeth (the last cut at 375); 320 / 15: 21 of 15, eleven.
    const edge_case cases[] = {{375, 20, 8, 10}, {320, 15, 5, 11}};
    push_page();
    for (const edge_case& c : cases) {
        // The window takes the width of the case first, so the page is exactly as wide as the edge
        // drawn on it.
        resize_window(c.width, 667);
        rt::view* root = current_page()->root();
        jaggededge edge;
        edge.initialize(0xFF808080, 1, 0xFF2040A0, root, c.tooth, 0, 0, c.width, c.height);
        // The panel is read right below, so a missing one has to stop the test here.
        ASSERT_NE(edge.p, nullptr);
        EXPECT_EQ(edge.p->frame(), QRectF(0, 0, c.width, c.height));
        // The panel has no colour of its own.
        EXPECT_EQ(edge.p->color(), 0u);
        // Two rows from the top the teeth stand apart.
        EXPECT_EQ(runs_along_row(edge.cvs.bitmap(), 2), c.teeth) << c.width << " / " << c.tooth;
        // Takes the panel off the page before the next width is tried.
        edge.p->remove_view();
    }
}

TEST_F(views_test, a_jagged_edge_below_its_top_is_as_high_as_top_and_edge)
{
    rt::view* root = push_page()->root();
    jaggededge edge;
    // There is no panel yet, so both calls must return without touching it.
    edge.show();  // before initialize: nothing happens
    edge.hide();
    edge.initialize(0xFF808080, 1, 0xFFFFFFFF, root, 20, 0, 10, 375, 8);
    // The panel starts at the given top of 10 and its height is 10 + 8 = 18.
    EXPECT_EQ(edge.p->frame(), QRectF(0, 10, 375, 18));
    EXPECT_GT(qAlpha(edge.cvs.bitmap().pixel(20, 2)), 0);
    // The drawing starts at the top of the panel and not 10 below it, so row 2 is drawn and row
    // 12, past the edge's height of 8, is clear.
    EXPECT_EQ(qAlpha(edge.cvs.bitmap().pixel(20, 12)), 0);
    edge.hide();
    EXPECT_FALSE(edge.p->is_visible());
    edge.show();
    EXPECT_TRUE(edge.p->is_visible());
}

TEST_F(views_test, a_jagged_edge_without_a_whole_segment_draws_nothing)
{
    rt::view* root = push_page()->root();
    // None of these gives a whole segment: 0 and -5 are no usable width, and 400 is wider than the
    // 375 available. The panel is still created, only with nothing drawn on it.
    for (int tooth : {0, -5, 400}) {
        jaggededge edge;
        edge.initialize(0xFF808080, 1, 0xFFFFFFFF, root, tooth, 0, 0, 375, 8);
        ASSERT_NE(edge.p, nullptr);
        EXPECT_EQ(runs_along_row(edge.cvs.bitmap(), 2), 0) << tooth;
    }
}
