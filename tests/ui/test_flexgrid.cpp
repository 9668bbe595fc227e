// The flexible grid: columns, rows and item sizes from the holder, the header, the cells made
// through the page's sub, the saved scroll position across a change of columns, and
// scrolling by drag and wheel.
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/flexgrid.h"
#include "views_fixture.h"

using namespace qv;
using qv::test::views_test;

namespace {

// A page module that fills each cell with a label of its index and may make a header.
class grid_page : public rt::sub_host {
public:
    QList<int> created;
    QList<rt::view*> cells;
    double header_height = 0;
    explicit grid_page(bool with_header = false)
    {
        def(QStringLiteral("CreateGridItem"), [this](int i, rt::view* cell) {
            created << i;
            cells << cell;
            auto* l = new rt::label;
            l->set_text(QStringLiteral("Item %1").arg(i));
            l->set_name(QStringLiteral("item%1").arg(i));
            cell->add_view(l, 0, 0, cell->width(), cell->height());
        });
        if (with_header)
            def(QStringLiteral("FlexGrid_CreateHeader"), [this]() -> rt::view* {
                auto* h = new rt::view;
                h->set_frame(0, 0, 200, header_height);
                return h;
            });
    }
};

class flexgrid_test : public views_test {
protected:
    rt::view* holder(double w, double h)
    {
        auto* p = new rt::view;
        push_page()->root()->add_view(p, 0, 0, w, h);
        return p;
    }
    void build(flexgrid& g, grid_page& page, rt::view* h, int count)
    {
        g.initialize(count, &page, h, QStringLiteral("griditem"), QStringLiteral("CreateGridItem"), 125, 240, 200, 5);
    }
};

struct grid_case {
    double w, h;
    int count, cols, rows, itemwidth, itemheight;
};

}  // namespace

TEST_F(flexgrid_test, columns_rows_and_item_sizes_follow_the_holder_and_the_item_count)
{
    const grid_case cases[] = {
        {320, 480, 41, 1, 41, 315, 125},   // the item height raised to the minimum
        {768, 1024, 41, 3, 14, 251, 125},  // rows raised until 41 fit
        {768, 1024, 5, 2, 3, 379, 200},    // fewer columns and rows for 5 items; height capped
        {1024, 768, 41, 4, 11, 251, 125}, {200, 300, 3, 1, 3, 195, 125},  // narrower than one item: still one column
    };
    for (const grid_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << c.count << " items");
        grid_page page;
        flexgrid g;
        build(g, page, holder(c.w, c.h), c.count);
        EXPECT_EQ(g.gridcols, c.cols);
        EXPECT_EQ(g.gridrows, c.rows);
        EXPECT_EQ(g.itemwidth, c.itemwidth);
        EXPECT_EQ(g.itemheight, c.itemheight);
        ASSERT_EQ(page.created.size(), c.count);
        EXPECT_EQ(page.cells[0]->frame(), QRectF(5, 5, c.itemwidth - 5, c.itemheight - 5));
        EXPECT_EQ(g.sv->frame(), QRectF(0, 0, c.w, c.h));
        EXPECT_EQ(g.sv->content_height(), double(c.itemheight) * (c.rows + 1));
    }
}

TEST_F(flexgrid_test, the_41_items_of_a_768_by_1024_holder_are_3_columns_of_251_by_125)
{
    grid_page page;
    flexgrid g;
    build(g, page, holder(768, 1024), 41);
    for (int i = 0; i < 41; ++i)
        ASSERT_EQ(page.created[i], i);
    // Cell 7 is in row 2, column 1: left margin + one slot, after its row's top gap.
    rt::view* cell = page.cells[7];
    EXPECT_EQ(cell->frame(), QRectF(5 + 251, 5, 246, 120));
    EXPECT_EQ(cell->parent_view()->frame(), QRectF(0, 2 * 125, 768, 125));
    // The last row holds the two remaining items only.
    EXPECT_EQ(page.cells[40]->parent_view()->child_views().size(), 2);
}

TEST_F(flexgrid_test, the_holder_colour_shows_between_the_cells)
{
    rt::view* h = holder(375, 600);
    h->set_color(0xFF102030);
    grid_page page;
    flexgrid g;
    build(g, page, h, 3);
    settle();
    const QImage shot = h->snapshot();
    EXPECT_EQ(shot.pixelColor(2, 2).rgba(), 0xFF102030u);      // the margin left of the first cell
    EXPECT_EQ(shot.pixelColor(372, 300).rgba(), 0xFF102030u);  // the strip right of the cells
}

TEST_F(flexgrid_test, a_minimum_size_of_zero_ends_with_one_column)
{
    grid_page page;
    flexgrid g;
    g.initialize(4, &page, holder(300, 400), QString(), QStringLiteral("CreateGridItem"), 0, 0, 100, 5);
    EXPECT_GE(g.gridcols, 1);
    EXPECT_EQ(page.created.size(), 4);
}

TEST_F(flexgrid_test, a_header_comes_first_and_the_rows_start_below_it)
{
    grid_page page(true);
    page.header_height = 50;
    flexgrid g;
    build(g, page, holder(768, 1024), 41);
    EXPECT_EQ(page.cells[0]->parent_view()->top(), 50);
    EXPECT_EQ(g.sv->content_height(), 125 * 15 + 50);
}

TEST_F(flexgrid_test, no_items_shows_the_message_and_makes_no_cell)
{
    grid_page page;
    flexgrid g;
    build(g, page, holder(375, 600), 0);
    settle();
    EXPECT_TRUE(page.created.isEmpty());
    ASSERT_NE(g.sv, nullptr);
    EXPECT_TRUE(g.sv->panel()->child_views().isEmpty());
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("No items added to flex grid."));
}

TEST_F(flexgrid_test, a_saved_position_brings_back_the_same_items_with_other_columns)
{
    rt::view* h = holder(768, 1024);
    grid_page page;
    flexgrid three;
    build(three, page, h, 41);
    three.sv->scroll_to(0, 250);
    three.savescrollposition(QStringLiteral("gameslist"));
    EXPECT_EQ(appstate::get().globalkvstemp.get(QStringLiteral("gameslistp1itemposition")).toInt(), 6);
    EXPECT_TRUE(appstate::get().globalkvstemp.containskey(QStringLiteral("gameslistp1savetime")));

    // Rebuilt narrower: two columns, the row of item 6 is row 3.
    three.sv->remove_view();
    h->set_width(600);
    grid_page page2;
    flexgrid two;
    build(two, page2, h, 41);
    ASSERT_EQ(two.gridcols, 2);
    two.restorescrollposition(QStringLiteral("gameslist"));
    EXPECT_EQ(two.sv->offset_y(), 375);

    // Another player has no saved position: nothing moves.
    appstate::get().db.uniqueid = QStringLiteral("p2");
    two.sv->scroll_to(0, 100);
    two.restorescrollposition(QStringLiteral("gameslist"));
    EXPECT_EQ(two.sv->offset_y(), 100);
}

TEST_F(flexgrid_test, half_a_row_goes_to_the_even_row)
{
    grid_page page;
    flexgrid g;
    g.initialize(41, &page, holder(768, 1024), QString(), QStringLiteral("CreateGridItem"), 124, 240, 124, 5);
    ASSERT_EQ(g.itemheight, 124);
    for (const auto& [offset, item] : {std::pair{62, 0}, std::pair{186, 6}, std::pair{190, 6}}) {
        g.sv->scroll_to(0, offset);
        g.savescrollposition(QStringLiteral("k"));
        EXPECT_EQ(appstate::get().globalkvstemp.get(QStringLiteral("kp1itemposition")).toInt(), item) << offset;
    }
}

TEST_F(flexgrid_test, saving_before_the_grid_exists_stores_nothing)
{
    flexgrid g;
    g.savescrollposition(QStringLiteral("k"));
    g.restorescrollposition(QStringLiteral("k"));
    EXPECT_FALSE(appstate::get().globalkvstemp.containskey(QStringLiteral("kp1itemposition")));
}

TEST_F(flexgrid_test, the_grid_scrolls_by_drag_and_by_wheel)
{
    rt::view* h = holder(375, 667);
    grid_page page;
    flexgrid g;
    build(g, page, h, 41);
    settle();
    // Window coordinates: the pressed view moves with the content.
    const QPoint start = page.cells[3]->mapTo(&window(), QPoint(20, 20));
    QWidget* target = window().childAt(start);
    ASSERT_NE(target, nullptr);
    auto moved = [&](int dy) { return target->mapFrom(&window(), start - QPoint(0, dy)); };

    // A slow drag upwards by 200 points moves the content by what follows the first step (the
    // step past the 8-point threshold takes the drag over).
    QTest::mousePress(target, Qt::LeftButton, {}, moved(0));
    for (int i = 1; i <= 10; ++i) {
        advance(100);
        QTest::mouseMove(target, moved(20 * i));
    }
    QTest::mouseRelease(target, Qt::LeftButton, {}, moved(200));
    settle();
    EXPECT_EQ(g.sv->offset_y(), 180);

    // The wheel: a cell lets it pass on up (the window's delivery carries it to the parents
    // until one takes it), and the grid's viewport, where it arrives, scrolls.
    auto wheel = [](QWidget* w) {
        const QPointF at(10, 10);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel(page.cells[2]));
    EXPECT_FALSE(wheel(page.cells[2]->parent_view()));
    EXPECT_TRUE(wheel(g.sv->panel()->parentWidget()));
    settle();
    EXPECT_GT(g.sv->offset_y(), 180);
}
