// The answer grid: geometry, the cells of tiles added past the grid, the centred bottom row,
// lookups, taps reported while answers are on, text fitting and removing the grid's views.
#include <QTest>

#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "parts_fixture.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"

using namespace qv;
using qv::test::grid_test;
using qv::test::log_capture;

namespace {

// Exercises the answer grid through a shared fixture, which supplies a panel, an owner that
// records what it is told and the grid under test. A grid is initialised on the panel and filled
// tile by tile, and only then adjusted, looked up, tapped or removed. Taps go from a tile's click
// panel through the grid to the owner, and the grid lets them through only while its answer flag
// is on. The later tests remove a grid and build another on the same panel, comparing pointers and
// pixels to see which tiles were kept. This table type holds one expected layout for the geometry
// tests.
struct geometry_case {
    const char* name;
    int cols, rows, gap;
    bool square;
    int side_h, side_v;
    QList<int> lefts, tops;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failing case is then reported by its name.
void PrintTo(const geometry_case& c, std::ostream* os) { *os << c.name; }

}  // namespace

// The fixture already brings the GoogleTest base class, so the parameter comes in through the
// interface alone. Inheriting TestWithParam as well would bring in that base a second time.
class grid_geometry_test : public grid_test, public ::testing::WithParamInterface<geometry_case> {};

TEST_P(grid_geometry_test, tiles_are_sized_and_centred_in_the_panel)
{
    const geometry_case c = GetParam();
    make_grid(c.cols, c.rows, c.gap, c.square, c.cols * c.rows);
    EXPECT_EQ(gr.itemsidehoriz, c.side_h);
    EXPECT_EQ(gr.itemsidevert, c.side_v);
    for (int r = 0; r < c.rows; ++r) {
        for (int col = 0; col < c.cols; ++col) {
            // Tiles are stored row by row: in a grid of 5 columns, row 1 column 2 is entry 1 x 5 +
            // 2 = 7.
            griditem* t = gr.itemslist[r * c.cols + col];
            EXPECT_EQ(t->getleft(), c.lefts[col]) << "row " << r << " column " << col;
            EXPECT_EQ(t->gettop(), c.tops[r]) << "row " << r << " column " << col;
            EXPECT_EQ(t->getwidth(), c.side_h);
            EXPECT_EQ(t->getheight(), c.side_v);
            EXPECT_EQ(t->index, r * c.cols + col);
        }
    }
}

// The numbers fit a panel of 300 x 400. For square_3x3, three tiles and four gaps take 3 x 88 + 4
// x 5 = 284, so the margin is (300 - 284) / 2 = 8 and the first left is 8 + 5 = 13, the next 13 +
// 88 + 5 = 106. Halves are cut off: plain_2x5 takes 2 x 141 + 3 x 3 = 291, margin 4, first left 7.
INSTANTIATE_TEST_SUITE_P(
    grids, grid_geometry_test,
    ::testing::Values(geometry_case{"square_3x3", 3, 3, 5, true, 88, 88, {13, 106, 199}, {63, 156, 249}},
                      geometry_case{"plain_3x3", 3, 3, 5, false, 88, 121, {13, 106, 199}, {13, 139, 265}},
                      geometry_case{"square_5x2", 5, 2, 3, true, 54, 54, {9, 66, 123, 180, 237}, {144, 201}},
                      geometry_case{"plain_2x5", 2, 5, 3, false, 141, 74, {7, 151}, {9, 86, 163, 240, 317}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(grid_test, a_square_grid_lies_on_a_clear_holder_that_takes_the_grid_colour)
{
    make_grid(3, 3, 5, true, 9);
    ASSERT_NE(gr.squareholderpanel, nullptr);
    // The holder covers the tiles and the gaps around them, 3 x 88 + 4 x 5 = 284 each way. Its
    // corner lies one gap of 5 outside the first tile's corner at 13, 63.
    EXPECT_EQ(gr.squareholderpanel->frame(), QRectF(8, 58, 284, 284));
    EXPECT_EQ(gr.squareholderpanel->color(), 0u);
    EXPECT_EQ(panel->child_views().first(), gr.squareholderpanel.data());  // under the tiles
    gr.setgridcolor(0xFF112233);
    EXPECT_EQ(gr.squareholderpanel->color(), 0xFF112233u);
    // With a holder the colour must stop there, or the strips of panel above and below the square
    // would be coloured too.
    EXPECT_NE(panel->color(), 0xFF112233u);
}

TEST_F(grid_test, a_grid_that_is_not_square_has_no_holder_and_colours_its_panel)
{
    make_grid(3, 3, 5, false, 9);
    EXPECT_EQ(gr.squareholderpanel, nullptr);
    gr.setgridcolor(0xFF112233);
    EXPECT_EQ(panel->color(), 0xFF112233u);
}

TEST_F(grid_test, a_tile_added_to_a_full_grid_goes_below_it)
{
    make_grid(3, 3, 5, true, 10);
    EXPECT_EQ(gr.itemslist[9]->getleft(), 13);
    // Entry 9 falls in row 3, column 0. Its top continues the row step of 88 + 5: 249 + 93 = 342.
    EXPECT_EQ(gr.itemslist[9]->gettop(), 342);
}

TEST_F(grid_test, a_short_bottom_row_is_centred)
{
    make_grid(3, 3, 5, true, 7);
    gr.adjustbottomrow();
    // One tile counts as 88 + 5 = 93 wide. The start is Int((300 - 93) / 2 + 5) = 108, and the gap
    // added to it gives 113.
    EXPECT_EQ(gr.itemslist[6]->getleft(), 113);
    EXPECT_EQ(lefts(0, 3), QList<int>({13, 106, 199}));
}

TEST_F(grid_test, a_full_bottom_row_is_respaced_with_touching_cells)
{
    make_grid(3, 3, 5, true, 9);
    gr.adjustbottomrow();
    // The bottom row is placed by its own rule even when full: total 3 x 88 + 3 x 5 = 279, start
    // Int(10.5 + 5) = 15, first left 20. From there the step is the tile width of 88 without a
    // gap, unlike the 93 of the rows above.
    EXPECT_EQ(lefts(6, 3), QList<int>({20, 108, 196}));
    EXPECT_EQ(lefts(3, 3), QList<int>({13, 106, 199}));
}

TEST_F(grid_test, the_four_tiles_of_a_landscape_second_row_are_centred)
{
    make_grid(5, 2, 3, true, 9);
    gr.adjustbottomrow();
    // k = 4, total 4 x 54 + 4 x 3 = 228, start Int(36 + 3) = 39: lefts 42, 96, 150, 204.
    EXPECT_EQ(lefts(5, 4), QList<int>({42, 96, 150, 204}));
}

TEST_F(grid_test, tiles_are_found_by_row_and_column_and_by_tag)
{
    make_grid(3, 3, 5, true, 9);
    EXPECT_EQ(gr.getitembyxy(1, 0), gr.itemslist[3]);
    // The first argument is the row. The column is not held to the grid's width, so row 0 column 3
    // gives 0 x 3 + 3 = 3, the first tile of the next row.
    EXPECT_EQ(gr.getitembyxy(0, 3), gr.itemslist[3]);
    EXPECT_EQ(gr.getitembyxy(2, 2), gr.itemslist[8]);
    log_capture log;
    EXPECT_EQ(gr.getitembyxy(-1, 0), nullptr);
    // Row 3 would be entry 9, one past the nine tiles, and gives null.
    EXPECT_EQ(gr.getitembyxy(3, 0), nullptr);
    EXPECT_TRUE(log.has(QStringLiteral("GetItemByXY - Invalid item requested x=-1, y=0")));
    EXPECT_EQ(gr.getitembytag(QStringLiteral("t4")), gr.itemslist[4]);
    // Tags are compared with regard to case.
    EXPECT_EQ(gr.getitembytag(QStringLiteral("T4")), nullptr);
}

TEST_F(grid_test, taps_reach_the_owner_only_while_answers_are_on)
{
    make_grid(3, 3, 5, true, 9);
    click(gr.itemslist[4]->clickpanel);
    EXPECT_TRUE(owner.taps.isEmpty());
    gr.responseenabled = true;
    EXPECT_TRUE(owner.taps.isEmpty());  // a dropped tap is not replayed
    click(gr.itemslist[4]->clickpanel);
    ASSERT_EQ(owner.taps.size(), 1);
    EXPECT_EQ(owner.taps[0].item, gr.itemslist[4]);
    EXPECT_EQ(owner.taps[0].tag, QStringLiteral("t4"));
}

TEST_F(grid_test, a_tile_answers_once_at_the_press_however_long_it_is_held)
{
    make_grid(3, 3, 5, true, 9);
    gr.responseenabled = true;
    for (const qint64 hold : {0, 299, 300, 400, 2000}) {
        owner.taps.clear();
        // The list is cleared before each hold, so a size of 1 means one answer for this press
        // alone, whether short or long. No length of hold turns the tap into a long tap.
        press_for(gr.itemslist[0]->clickpanel, hold);
        ASSERT_EQ(owner.taps.size(), 1) << hold;
        EXPECT_EQ(owner.taps[0].tag, QStringLiteral("t0"));
        EXPECT_TRUE(owner.long_taps.isEmpty());
    }
}

TEST_F(grid_test, a_tile_reports_its_tap_before_the_release)
{
    make_grid(3, 3, 5, true, 9);
    gr.responseenabled = true;
    rt::view* tile = gr.itemslist[1]->clickpanel;
    const QPoint centre = tile->rect().center();
    QTest::mousePress(tile, Qt::LeftButton, {}, centre);
    settle();
    // The button is still down here: the answer belongs to the press, and the release further down
    // must not add a second one.
    ASSERT_EQ(owner.taps.size(), 1);
    EXPECT_EQ(owner.taps[0].tag, QStringLiteral("t1"));
    // A wall-clock step during the hold changes nothing.
    clock_->set_wall_ticks(clock_->now_ticks() - 3'600'000);
    advance(100);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, centre);
    settle();
    EXPECT_EQ(owner.taps.size(), 1);
}

TEST_F(grid_test, an_owner_may_start_the_grid_over_from_a_tap)
{
    make_grid(3, 3, 5, true, 9);
    gr.responseenabled = true;
    // The handler runs while the tapped tile is still delivering its tap, so the grid has to cope
    // with its tiles being removed and its list being replaced before the call returns.
    owner.def(QStringLiteral("Grid_Response_Click"), [this](griditem*, const QString&) {
        gr.removegrid();
        make_grid(5, 2, 3, true, 10);
    });
    click(gr.itemslist[0]->clickpanel);
    settle();
    EXPECT_EQ(gr.itemslist.size(), 10);
    // Starting over leaves answers off although they were on for the old grid. An owner that
    // rebuilds has to turn them on again.
    EXPECT_FALSE(gr.responseenabled);
}

TEST_F(grid_test, an_owner_may_drop_its_grid_from_a_tap)
{
    // The grid is held by pointer here so that the handler can destroy it, which goes further than
    // removing its views: nothing of the grid may be touched once the handler returns.
    auto own = std::make_unique<gridresponse>();
    own->initialize(root, &owner, panel, 3, 3, 5, true);
    own->addimgitem(QStringLiteral("faces1.jpg"), 0xFF3366CC, QStringLiteral("a"));
    own->responseenabled = true;
    // A QPointer turns null when its object is deleted, so the tile's end can be checked without
    // reading freed memory.
    QPointer<griditem> tile = own->itemslist[0];
    int taps = 0;
    owner.def(QStringLiteral("Grid_Response_Click"), [&](griditem*, const QString&) {
        ++taps;
        own->removegrid();
        own.reset();
    });
    click(tile->clickpanel);
    settle();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(own, nullptr);
    EXPECT_TRUE(tile.isNull());
}

TEST_F(grid_test, removing_the_grid_also_removes_the_owners_views_and_keeps_the_tiles_listed)
{
    make_grid(3, 3, 5, true, 9);
    auto* extra = new rt::view;
    panel->add_view(extra, 0, 0, 10, 10);
    gr.removegrid();
    // Removal empties the whole panel, including views the grid did not add. An owner that wants
    // to keep a view of its own must not leave it there.
    EXPECT_TRUE(panel->child_views().isEmpty());
    // The list outlives the views and is emptied by the next initialize, so its size does not tell
    // whether a grid is on show.
    EXPECT_EQ(gr.itemslist.size(), 9);
    gr.initialize(root, &owner, panel, 3, 3, 5, true);
    EXPECT_TRUE(gr.itemslist.isEmpty());
}

TEST_F(grid_test, text_tiles_take_the_size_of_the_tile_that_fits_least)
{
    gr.initialize(root, &owner, panel, 2, 2, 3, false);
    for (const char* word : {"cat", "hippopotamus", "ox", "dog"})
        gr.addtextitem(QString::fromLatin1(word), 0xFFEEEEEE, 0xFF000000, QString::fromLatin1(word), false, false);
    // One size is used for all tiles, so the longest word decides it and short words such as ox
    // stay smaller than their own tile would allow.
    gr.adjusttextsize();
    // hippopotamus: 12 letters less 3 over a label 141 - 2 x 3 wide: Int(135 / 9) = 15.
    for (griditem* t : gr.itemslist) {
        EXPECT_EQ(t->gettextsize(), 15) << t->gettext().toStdString();
        EXPECT_EQ(t->itemlabel->font_family(), QStringLiteral("Courier"));
    }
    EXPECT_EQ(gr.itemslist[0]->itemlabel->color(), 0xFFEEEEEEu);
    EXPECT_EQ(gr.itemslist[0]->itemlabel->corner_radius(), 5);
}

TEST_F(grid_test, statistical_fitting_keeps_outliers_small_and_the_rest_together)
{
    gr.initialize(root, &owner, panel, 2, 5, 3, false);
    for (const char* word :
         {"apple", "river", "stone", "cloud", "table", "chair", "bread", "light", "grass", "extraordinarily"})
        gr.addtextitem(QString::fromLatin1(word), 0xFFEEEEEE, 0xFF000000, QString::fromLatin1(word), false, false);
    gr.adjusttextsizestatistical(1.2f, true);
    QSet<int> sizes;
    for (griditem* t : gr.itemslist) {
        sizes.insert(t->gettextsize());
        EXPECT_TRUE(t->itemlabel->shrink_to_fit());
    }
    // Nine words have five letters and one has fifteen. Fitting to the worst tile would give a
    // single size and fitting each tile alone could give more; two sizes show that the long word
    // no longer holds the others down.
    EXPECT_EQ(sizes.size(), 2);
    EXPECT_LT(gr.itemslist[9]->gettextsize(), gr.itemslist[0]->gettextsize());
}

TEST_F(grid_test, a_text_tile_without_text_has_no_label_and_fitting_passes_it_by)
{
    gr.initialize(root, &owner, panel, 2, 1, 3, false);
    gr.addtextitem(QString(), 0xFFEEEEEE, 0xFF000000, QStringLiteral("a"), false, true);
    gr.addtextitem(QStringLiteral("word"), 0xFFEEEEEE, 0xFF000000, QStringLiteral("b"), false, true);
    // No label is made for an empty text, so code that goes through the tiles must check the label
    // before using it. The fitting does so and leaves the size at 0.
    EXPECT_EQ(gr.itemslist[0]->itemlabel, nullptr);
    gr.adjusttextsize();
    EXPECT_EQ(gr.itemslist[0]->gettextsize(), 0);
    EXPECT_GT(gr.itemslist[1]->gettextsize(), 0);
}

TEST_F(grid_test, tiles_with_both_text_and_colour_may_take_the_first_tiles_size)
{
    gr.initialize(root, &owner, panel, 3, 1, 3, false);
    gr.addboth(QString(), 0xFF3366CC, 0xFFFFFFFF, QStringLiteral("A"), QStringLiteral("a"), true, false);
    // The size is set between the calls because a tile takes over the first tile's size when it is
    // added. The second tile asks for that and gets 23, the third does not and gets its own.
    gr.itemslist[0]->settextsize(23);
    gr.addboth(QString(), 0xFF3366CC, 0xFFFFFFFF, QStringLiteral("B"), QStringLiteral("b"), true, false);
    gr.addboth(QString(), 0xFF3366CC, 0xFFFFFFFF, QStringLiteral("C"), QStringLiteral("c"), false, false);
    EXPECT_EQ(gr.itemslist[1]->gettextsize(), 23);
    EXPECT_EQ(gr.itemslist[2]->gettextsize(), 30);  // automatic
}

TEST_F(grid_test, a_custom_tile_calls_the_owner_with_its_row_and_column)
{
    gr.initialize(root, &owner, panel, 3, 2, 3, false);
    for (int i = 0; i < 5; ++i)
        gr.addcustomitem(QStringLiteral("Custom_Made"), 0xFF3366CC, QString::number(i));
    // The owner's sub is found by the name given and called once for each tile. With 3 columns,
    // tile 3 is row 3 / 3 = 1, column 0.
    EXPECT_EQ(owner.custom, QStringList({"0,0", "0,1", "0,2", "1,0", "1,1"}));
}

TEST_F(grid_test, a_bitmap_tile_shows_the_bitmap_in_its_picture_layer)
{
    gr.initialize(root, &owner, panel, 2, 2, 4, false);
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    griditem* t = gr.addimgitem3(red, 0xFFFFFFFF, QStringLiteral("r"));
    EXPECT_EQ(t, gr.itemslist[0]);
    EXPECT_FALSE(t->imageviewitem->bitmap().isNull());
    EXPECT_EQ(t->imageviewitem->bitmap().pixelColor(2, 2), QColor(Qt::red));
}

TEST_F(grid_test, pictures_read_ahead_at_the_grids_picture_size_are_the_ones_the_tiles_show)
{
    struct shape {
        int cols, rows, gap;
        bool square, rounded;
    };
    for (const shape s : {shape{3, 3, 7, true, true}, shape{5, 2, 3, true, true}, shape{2, 3, 5, false, false}}) {
        gr.removegrid();
        // The size is worked out from the panel and the shape alone, before the grid exists. It
        // must agree exactly with what initialize arrives at, or a picture read ahead would be of
        // no use to the tile.
        const QSize size = gridresponse::picturesize(panel, s.cols, s.rows, s.gap, s.square);
        const QImage ahead =
            rt::bitmap::load_sized(rt::folders::assets(), "objects7.jpg", size.width(), size.height(), false);
        gr.initialize(root, &owner, panel, s.cols, s.rows, s.gap, s.square);
        gr.addimgitem2(QStringLiteral("objects7.jpg"), 0xFF3366CC, s.rounded, QStringLiteral("7"));
        const rt::image_view* iv = gr.itemslist[0]->imageviewitem;
        EXPECT_EQ(iv->frame().size().toSize(), size);
        // Equal cache keys mean that both images share the same pixel data, so the tile took the
        // picture read ahead and did not decode the file again.
        EXPECT_EQ(iv->bitmap().cacheKey(), ahead.cacheKey());
    }

    // A rounded tile's picture read ahead has its corners cut already when the tile is drawn.
    gr.removegrid();
    const QSize size = gridresponse::picturesize(panel, 4, 4, 2, true);
    for (int i = 1; i <= 3; ++i)
        gridresponse::read_picture_ahead(QStringLiteral("objects%1.jpg").arg(40 + i), size, true);
    // The count is taken after the reading ahead, so the cuts made there are already in it and
    // whatever is added later comes from building or drawing.
    const qint64 cuts = rt::image_view::cuts_made();
    gr.initialize(root, &owner, panel, 4, 4, 2, true);
    for (int i = 1; i <= 3; ++i)
        gr.addimgitem2(QStringLiteral("objects%1.jpg").arg(40 + i), 0xFF3366CC, true, QString::number(i));
    settle();
    // Grabbing the panel forces it to paint, which is when a missing cut would be made.
    panel->grab();
    EXPECT_EQ(rt::image_view::cuts_made(), cuts);
    // The counter-check: a picture not read ahead costs exactly one cut, which shows that the
    // unchanged count above was not just a counter standing still.
    gr.addimgitem2(QStringLiteral("objects50.jpg"), 0xFF3366CC, true, QStringLiteral("not read ahead"));
    panel->grab();
    EXPECT_EQ(rt::image_view::cuts_made(), cuts + 1);
}

namespace {

// A grid of rounded picture tiles and two bitmap tiles, each changed the ways a game changes
// tiles: highlighted, turned off, given marks and another picture.
void build_and_play(gridresponse& gr, rt::view* root, qv::test::grid_owner& owner, rt::view* panel, int first)
{
    gr.initialize(root, &owner, panel, 3, 3, 5, true);
    // The tags are t0 to t6 whatever the first number is, while the files shift with it. Two
    // builds therefore differ in their pictures but not in their tags.
    for (int i = 0; i < 7; ++i)
        gr.addimgitem2(QStringLiteral("faces%1.jpg").arg(first + i), 0xFF3366CC, true, QStringLiteral("t%1").arg(i));
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The two bitmap tiles, entries 7 and 8, differ only in colour and tag, so a clear and an
    // opaque background are both covered.
    gr.addimgitem3(blue, 0, QStringLiteral("b7"));
    gr.addimgitem3(blue, 0xFFFFFFFF, QStringLiteral("b8"));
    gr.responseenabled = true;
}

// Leaves on every tile the state that a reused one has to lose: highlight, disabled state and
// foreign views in two of its layers. The last tile also gets another background.
void play(gridresponse& gr)
{
    for (griditem* t : gr.itemslist) {
        t->highlight(0xFF00FF00);
        t->setenabled(false);
        auto* mark = new rt::image_view;
        t->clickpanel->add_view(mark, 0, 0, 10, 10);
        t->feedbackpanel->add_view(new rt::view, 0, 0, 5, 5);
    }
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    gr.itemslist[8]->setbackground(green);
}

}  // namespace

TEST_F(grid_test, a_grid_built_over_a_removed_one_takes_its_tiles_back_as_new_tiles_would_be)
{
    // The same grids built with new tiles, for the picture to match.
    gridresponse fresh;
    // This grid does not ask for reuse. It goes through the same build, play and rebuild, so that
    // the expected picture has the same history on the panel.
    build_and_play(fresh, root, owner, panel, 1);
    play(fresh);
    fresh.removegrid();
    build_and_play(fresh, root, owner, panel, 20);
    settle();
    const QImage expected = panel->grab().toImage();
    // Both grids use one panel, so the first must be gone before the other is built.
    fresh.removegrid();
    settle();

    gr.set_reuse_tiles(true);
    build_and_play(gr, root, owner, panel, 1);
    // A copy of the list, since the grid's own list is emptied and filled again by the next build.
    const QList<griditem*> first = gr.itemslist;
    QList<QPointer<rt::view>> cells;
    for (griditem* t : first)
        cells << t->holderpanel.data();
    play(gr);
    gr.removegrid();
    settle();
    for (const QPointer<rt::view>& c : cells) {
        ASSERT_TRUE(c);  // kept, hidden, for the next grid
        EXPECT_FALSE(c->isVisible());
        EXPECT_TRUE(c->removed());
    }
    build_and_play(gr, root, owner, panel, 20);
    // The same tile objects come back in the same order. The checks below pair tile i with cell i
    // and would mean nothing otherwise.
    ASSERT_EQ(gr.itemslist, first);
    for (int i = 0; i < 9; ++i) {
        griditem* t = gr.itemslist[i];
        EXPECT_EQ(t->holderpanel.data(), cells[i].data());
        EXPECT_EQ(t->index, i);
        EXPECT_FALSE(t->holderpanel->removed());
        EXPECT_TRUE(t->getenabled());
        EXPECT_FALSE(t->gethighlightedstatus());
        EXPECT_TRUE(t->clickpanel->child_views().isEmpty());  // the marks went
        EXPECT_TRUE(t->feedbackpanel->child_views().isEmpty());
    }
    EXPECT_EQ(gr.itemslist[0]->get_tag(), QStringLiteral("t0"));
    // The second build starts at 20, so tile 2 shows picture 20 + 2 = 22 and not the 3 it had
    // before.
    EXPECT_EQ(gr.itemslist[2]->getimagefilename(), QStringLiteral("faces22.jpg"));
    settle();
    const QImage shown = panel->grab().toImage();
    // The message is evaluated only when the comparison fails, so the picture file is written only
    // then.
    EXPECT_TRUE(shown == expected) << qPrintable(qv::test::save_widget_png("grid_reused_tiles.png", panel));
}

TEST_F(grid_test, reused_tiles_take_only_taps_made_on_them_and_a_new_shape_gets_new_tiles)
{
    gr.set_reuse_tiles(true);
    build_and_play(gr, root, owner, panel, 1);
    griditem* tile = gr.itemslist[4];
    // A press whose tap is still on its way when the grid is built again.
    QTest::mousePress(tile->clickpanel, Qt::LeftButton, {}, tile->clickpanel->rect().center());
    gr.removegrid();
    build_and_play(gr, root, owner, panel, 20);
    ASSERT_EQ(gr.itemslist[4], tile);
    // The tile is in use again and the new grid has answers on, so the flag alone would let the
    // old press through. The tap has to be recognised as belonging to the grid before.
    settle();
    QTest::mouseRelease(tile->clickpanel, Qt::LeftButton, {}, tile->clickpanel->rect().center());
    settle();
    EXPECT_TRUE(owner.taps.isEmpty());
    click(tile->clickpanel);
    ASSERT_EQ(owner.taps.size(), 1);
    EXPECT_EQ(owner.taps[0].item, tile);

    // Another shape: new tiles, and the kept cells go with the grid after it.
    QPointer<griditem> old_tile(tile);
    QPointer<rt::view> old_cell(tile->holderpanel.data());
    gr.removegrid();
    // Five columns by two rows instead of three by three: the kept cells do not match and cannot
    // be used.
    gr.initialize(root, &owner, panel, 5, 2, 3, true);
    for (int i = 0; i < 10; ++i)
        gr.addimgitem2(QStringLiteral("faces%1.jpg").arg(i + 1), 0xFF3366CC, true, QString::number(i));
    EXPECT_FALSE(gr.itemslist.contains(tile));
    settle();
    EXPECT_TRUE(old_cell);  // waits one grid more
    // The second removal since the shape changed. The old cells were passed over by one whole
    // grid, and the next initialize lets them go together with their tiles.
    gr.removegrid();
    gr.initialize(root, &owner, panel, 5, 2, 3, true);
    settle();
    EXPECT_FALSE(old_cell);
    EXPECT_FALSE(old_tile);

    // Reuse turned off, or the grid gone: nothing is kept.
    QPointer<rt::view> cell(gr.itemslist.isEmpty() ? nullptr : gr.itemslist[0]->holderpanel.data());
    gr.addimgitem2(QStringLiteral("faces1.jpg"), 0xFF3366CC, true, QStringLiteral("x"));
    cell = gr.itemslist[0]->holderpanel.data();
    gr.removegrid();
    // Reuse is turned off after the removal, when the cell has already been set aside. It must
    // still be released and not wait for a matching grid.
    gr.set_reuse_tiles(false);
    gr.initialize(root, &owner, panel, 5, 2, 3, true);
    settle();
    EXPECT_FALSE(cell);
}
