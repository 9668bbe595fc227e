// A games-list-like page built from the composite views: the title bar, a 41-item grid of
// tiles with percentile bars, and a bottom area with a jagged edge; pictures in light, dark
// and right to left, portrait and landscape; the grid keeps its place when the window turns.
#include "globals/globalvars.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/scroll_view.h"
#include "ui/flexgrid.h"
#include "ui/jaggededge.h"
#include "ui/panelhelper.h"
#include "ui/percentilebar.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;

namespace {

// The grid's holder gets what these two heights leave: in a 768 by 1024 window that is 1024 - 60 -
// 64 = 900 points.
constexpr int bottom_height = 64;
constexpr int title_height = 60;

// Sixteen names serve 41 items: create_item takes the index modulo the list size, so item 16 shows
// "Memory Grid" again.
const QStringList game_names = {
    QStringLiteral("Memory Grid"),    QStringLiteral("Word Recall"),   QStringLiteral("Face Match"),
    QStringLiteral("Quick Symbols"),  QStringLiteral("Number Span"),   QStringLiteral("Color Switch"),
    QStringLiteral("Path Finder"),    QStringLiteral("Odd One Out"),   QStringLiteral("Mirror Image"),
    QStringLiteral("Reaction Speed"), QStringLiteral("Category Sort"), QStringLiteral("Pattern Logic"),
    QStringLiteral("Rhyme Time"),     QStringLiteral("Visual Search"), QStringLiteral("Math Flow"),
    QStringLiteral("Shape Rotation"),
};

// The page module under test. The grid and the page host reach its code by sub name, so the
// strings given to def() must match the ones passed to the grid and raised on a resize.
class games_page : public rt::sub_host {
public:
    // These three pointers are bound again by the layout load in each build, so a copy taken
    // before a resize refers to a view of the old page.
    rt::depth_button* btnback = nullptr;
    rt::image_view* btninfo = nullptr;
    rt::label* titlelbl = nullptr;
    std::unique_ptr<flexgrid> grid;
    // Keeps the bars' objects alive next to the cells they draw in. One is appended per created
    // item and the list is emptied at each build, so its size equals the item count.
    QList<std::shared_ptr<percentilebar>> bars;
    jaggededge edge;
    bool rtl = false;
    // Lets a test tell a real rebuild from a resize that left the old views in place.
    int builds = 0;

    games_page()
    {
        def(QStringLiteral("CreateGridItem"), [this](int i, rt::view* cell) { create_item(i, cell); });
        def(QStringLiteral("Page_Resize"), [this](double w, double h) { build(w, h); });
    }

    rt::view* root() const { return rt::main_window::instance()->current_page()->root(); }

    // Pages build their views anew at every size, keeping the grid's place by item.
    void build(double w, double h)
    {
        // The position is read from the old grid, so this must come before its views are removed.
        // On the first build there is no grid yet and nothing to save.
        if (grid)
            grid->savescrollposition(QStringLiteral("games"));
        rt::view* r = root();
        r->remove_all_views();
        bars.clear();
        ++builds;

        auto* title = new rt::view;
        r->add_view(title, 0, 0, w, title_height);
        rt::layout::load(title, QStringLiteral("titlenav"), this,
                         {rt::bind("btnback", btnback), rt::bind("btninfo", btninfo), rt::bind("titlelbl", titlelbl)});
        titlelbl->set_text(QStringLiteral("Games"));

        auto* holder = new rt::view;
        r->add_view(holder, 0, title_height, w, h - title_height - bottom_height);
        grid = std::make_unique<flexgrid>();
        // The 41 calls to create_item happen inside initialize, which is why bars is cleared
        // earlier. With these sizes a 768-point width gives 3 columns and a 1024-point width gives
        // 4.
        grid->initialize(41, this, holder, QStringLiteral("griditem"), QStringLiteral("CreateGridItem"), 125, 240, 200,
                         5);

        auto* bottom = new rt::view;
        r->add_view(bottom, 0, h - bottom_height, w, bottom_height);
        auto* hint = new rt::label;
        hint->set_text(QStringLiteral("Tap a game to play"));
        hint->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        bottom->add_view(hint, 0, 12, w, bottom_height - 12);

        // Theming waits until the title, tiles and hint exist, and comes before r->color() is read
        // below, so the bottom shade and the teeth follow the colour the page has after theming.
        panelhelper::applytheme(r, true);
        // The bottom area a shade darker than the page; its edge's teeth in the page's colour.
        bottom->set_color(panelhelper::color_darken(r->color(), 12));
        // A fresh value drops what the edge held from the previous build before it is set up on
        // the new bottom view.
        edge = jaggededge();
        edge.initialize(0xFF888888, 1, r->color(), bottom, 20, 0, 0, int(w), 8);
        if (rtl)
            panelhelper::fliplayout(r, true);
        // Restoring needs the new grid with its rows in place. The key must be the one used for
        // saving at the top of this method.
        grid->restorescrollposition(QStringLiteral("games"));
    }

    // Fills one cell. Positions are worked out from the cell's own width and height, so the grid
    // has to size the cell before it calls this sub.
    void create_item(int i, rt::view* cell)
    {
        const QRgb colours[] = {0xFF1E88E5, 0xFF43A047, 0xFFE53935, 0xFF8E24AA, 0xFFFB8C00, 0xFF00897B};
        cell->set_color_and_border(colours[i % 6], 0, 0, 10);
        // The tile and its two labels carry this tag because they have fixed colours of their own;
        // it has to be set before build() applies the theme.
        cell->set_tag(QStringLiteral("SkipTheme"));
        auto* name = new rt::label;
        name->set_font(QString(), 20, true);
        name->set_text(game_names[i % game_names.size()]);
        name->set_text_color(0xFFFFFFFF);
        name->set_shrink_to_fit(true);
        name->set_tag(QStringLiteral("SkipTheme"));
        name->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("LEFT"));
        cell->add_view(name, 12, 10, cell->width() - 24, 30);
        auto* area = new rt::label;
        area->set_text(QStringLiteral("Best percentile"));
        area->set_text_size(13);
        area->set_text_color(0xDDFFFFFF);
        area->set_tag(QStringLiteral("SkipTheme"));
        area->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("LEFT"));
        cell->add_view(area, 12, 44, cell->width() - 24, 20);
        auto bar = std::make_shared<percentilebar>();
        // Spreads the values over 0 to 100 without randomness, so the pictures are repeatable:
        // items 0, 1, 2 and 3 get 11, 48, 85 and 21. No two of the 41 items share a value.
        const int pct = (i * 37 + 11) % 101;
        // In a cell 120 points high the bar starts at 86 and, being 20 high, ends 14 above the
        // bottom, clear of the label that ends at 64.
        bar->initialize(pct, QStringLiteral("%1%").arg(pct), cell, 0xFFFFFFFF, qRgb(2, 85, 143), 0xFF888888, 12,
                        int(cell->height()) - 34, int(cell->width()) - 24, 20, true);
        bars << bar;
    }
};

class composite_page_test : public views_test {
protected:
    // Dark mode, window size and direction are set before the push, because the page reads them
    // while it builds. A change made afterwards would show only at the next build.
    games_page& open(int w, int h, bool dark, bool rtl)
    {
        globalvars::get().darkmode = dark;
        resize_window(w, h);
        page.rtl = rtl;
        push_page(&page);
        advance(rt::page::settle_ms);
        return page;
    }
    // One module serves each look in turn, so fields such as rtl keep their last value until
    // open() sets them again.
    games_page page;
};

}  // namespace

TEST_F(composite_page_test, the_page_shows_its_title_grid_bars_and_edge_in_every_look)
{
    struct look {
        const char* name;
        int w, h;
        bool dark, rtl;
    };
    const look looks[] = {
        {"light", 375, 667, false, false},
        {"dark", 375, 667, true, false},
        {"rtl", 375, 667, false, true},
        {"light_landscape", 768, 500, false, false},
        {"dark_rtl_landscape", 768, 500, true, true},
    };
    for (const look& l : looks) {
        SCOPED_TRACE(l.name);
        games_page& p = open(l.w, l.h, l.dark, l.rtl);
        ASSERT_NE(p.grid, nullptr);
        EXPECT_EQ(p.bars.size(), 41);
        // Mirroring moves views sideways only, so the top is the same in each look.
        EXPECT_EQ(p.btnback->top(), 9);
        // Right to left: the back button sits at the right edge and points the other way.
        EXPECT_EQ(p.btnback->left() < l.w / 2, !l.rtl);
        EXPECT_EQ(p.btnback->text(), QString(QChar(l.rtl ? 0xE5C8 : 0xE5C4)));
        // Rows are 125 points high here, so 130 puts the first row just out of sight and the
        // picture shows a grid in mid-scroll.
        p.grid->sv->scroll_to(0, 130);
        settle();
        save_png(QStringLiteral("composite_page_%1.png").arg(QLatin1String(l.name)));
        // Takes the page off before the next look pushes the same module again.
        window().nav()->pop();
        settle();
    }
}

// The place is kept as the first item of the top row, not as an offset, so turning there and back
// need not return to the start: 6 / 4 gives row 1, whose first item 4 is saved, and 4 / 3 gives
// row 1 again, 125 instead of the first 250.
TEST_F(composite_page_test, the_grid_keeps_its_items_in_view_when_the_window_turns)
{
    games_page& p = open(768, 1024, false, false);
    ASSERT_EQ(p.grid->gridcols, 3);
    p.grid->sv->scroll_to(0, 250);  // row 2: items 6 to 8 at the top
    resize_window(1024, 768);
    // One build from the push and one from the turn. The grid object is replaced by each build, so
    // p.grid is read anew after a resize rather than kept in a variable.
    ASSERT_EQ(p.builds, 2);
    ASSERT_EQ(p.grid->gridcols, 4);
    EXPECT_EQ(p.grid->sv->offset_y(), 125);  // the row of item 6 (items 4 to 7)
    resize_window(768, 1024);
    EXPECT_EQ(p.grid->gridcols, 3);
    EXPECT_EQ(p.grid->sv->offset_y(), 125);  // item 4 saved: its row is row 1 again
}
