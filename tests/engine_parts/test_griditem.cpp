// The grid tile: its layers and their order, highlights, tags, enabling, later texts and sizes.
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "parts_fixture.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"

using namespace qv;
using qv::test::grid_test;

namespace {

// The tags of the views in the tile's base panel, bottom to top; the touch panel is "overlay".
QStringList layer_tags(const griditem* t)
{
    // child_views() runs from bottom to top, so the order of this list is the stacking order that
    // the tests compare. The touch panel is recognised by pointer, not by its tag.
    QStringList out;
    for (rt::view* v : t->heldview->child_views())
        out << (v == t->clickpanel ? QStringLiteral("overlay") : v->tag().toString());
    return out;
}

}  // namespace

// In the 300 x 400 panel a square 3 x 3 grid with gap 5 gives tiles of 88. The picture is inset by
// the gap on each side, 88 - 2 x 5 = 78, while the feedback panel covers the whole tile and is
// transparent until used.
TEST_F(grid_test, a_picture_tile_stacks_colour_picture_and_feedback_under_the_touch_panel)
{
    make_grid(3, 3, 5, true, 1);
    griditem* t = gr.itemslist[0];
    EXPECT_EQ(layer_tags(t), QStringList({"color", "image", "feedback", "overlay"}));
    EXPECT_EQ(t->heldview->frame(), QRectF(0, 0, 88, 88));
    EXPECT_EQ(t->imageviewitem->frame(), QRectF(5, 5, 78, 78));
    EXPECT_EQ(t->feedbackpanel->frame(), QRectF(0, 0, 88, 88));
    EXPECT_EQ(t->feedbackpanel->color(), 0u);
    EXPECT_EQ(t->heldview->color(), 0xFF3366CCu);
    EXPECT_EQ(t->imagebackgroundcolorview->color(), 0xFF3366CCu);
    EXPECT_FALSE(t->imageviewitem->bitmap().isNull());
    EXPECT_EQ(t->itemlabel, nullptr);
}

// The mask imitates the page behind the tile, so its file depends on darkmode at the moment the
// tile is added; that is why the flag is set before the grid is built again. The radius is half
// the picture's side, 78 / 2 = 39.
TEST_F(grid_test, a_rounded_picture_tile_adds_the_corner_mask_of_the_light_or_dark_page)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        gr.removegrid();
        gr.initialize(root, &owner, panel, 3, 3, 5, true);
        gr.addimgitem2(QStringLiteral("objects1.jpg"), 0xFF3366CC, true, QStringLiteral("1"));
        griditem* t = gr.itemslist[0];
        EXPECT_EQ(layer_tags(t), QStringList({"color", "image", "round", "feedback", "overlay"}));
        EXPECT_EQ(t->roundimageviewitem->frame(), QRectF(0, 0, 88, 88));
        EXPECT_EQ(t->layeredview.filenamelist,
                  QStringList({dark ? QStringLiteral("edgeblack.png") : QStringLiteral("edgewhite.png")}));
        EXPECT_FALSE(t->roundimageviewitem->bitmap().isNull());
        EXPECT_EQ(t->imagebackgroundcolorview->corner_radius(), 39);  // a circle of 78
        EXPECT_EQ(t->imageviewitem->corner_radius(), 39);
    }
}

// Without square tiles the height is 121, so the label is 78 x 111 and its radius is 111 / 2 =
// 55.5, taken from the height even though that is more than half the width.
TEST_F(grid_test, a_rounded_text_tile_has_no_corner_mask_and_a_label_rounded_by_its_height)
{
    gr.initialize(root, &owner, panel, 3, 3, 5, false);
    griditem* t = gr.addtextitem(QStringLiteral("word"), 0xFFEEEEEE, 0xFF000000, QStringLiteral("w"), false, true);
    EXPECT_EQ(layer_tags(t), QStringList({"color", "image", "text", "feedback", "overlay"}));
    EXPECT_EQ(t->itemlabel->frame(), QRectF(5, 5, 78, 111));
    EXPECT_EQ(t->itemlabel->corner_radius(), 55.5);
    EXPECT_EQ(t->itemlabel->text_color(), 0xFF000000u);
    EXPECT_TRUE(t->itemlabel->shrink_to_fit());
    EXPECT_TRUE(t->generallayerborderandcolorproperties.BorderRadiusByHeight);
}

// The colour is changed while the highlight is on. highlightend must show the new one, so it can't
// restore a colour saved when the highlight began.
TEST_F(grid_test, ending_a_highlight_shows_the_tiles_own_colour_as_last_set)
{
    make_grid(3, 3, 5, true, 1);
    griditem* t = gr.itemslist[0];
    t->highlight(0xFFFF0000);
    EXPECT_TRUE(t->gethighlightedstatus());
    EXPECT_EQ(t->heldview->color(), 0xFFFF0000u);
    t->setbackcolor(0xFF00FF00);
    t->highlightend();
    EXPECT_FALSE(t->gethighlightedstatus());
    EXPECT_EQ(t->heldview->color(), 0xFF00FF00u);
    EXPECT_EQ(t->getbackcolor(), 0xFF00FF00u);
}

// Taps are reported with the tag current at the time of the tap; thetag stays as the tile was
// created. Code that looks tiles up by thetag won't see a renaming.
TEST_F(grid_test, a_new_tag_is_what_taps_report_while_the_first_tag_is_kept)
{
    make_grid(3, 3, 5, true, 2);
    gr.responseenabled = true;
    griditem* t = gr.itemslist[1];
    t->set_tag(QStringLiteral("renamed"));
    click(t->clickpanel);
    ASSERT_EQ(owner.taps.size(), 1);
    EXPECT_EQ(owner.taps[0].tag, QStringLiteral("renamed"));
    EXPECT_EQ(t->get_tag(), QStringLiteral("renamed"));
    EXPECT_EQ(t->thetag, QStringLiteral("t1"));
}

// The grid's responseenabled stays true throughout, so the tile's own switch alone blocks the
// first click. The click after enabling again proves that the block is not permanent.
TEST_F(grid_test, a_disabled_tile_reports_no_taps)
{
    make_grid(3, 3, 5, true, 2);
    gr.responseenabled = true;
    griditem* t = gr.itemslist[0];
    t->setenabled(false);
    EXPECT_FALSE(t->getenabled());
    click(t->clickpanel);
    EXPECT_TRUE(owner.taps.isEmpty());
    t->setenabled(true);
    EXPECT_TRUE(t->getenabled());
    click(t->clickpanel);
    EXPECT_EQ(owner.taps.size(), 1);
}

// A label added later differs from that of a text tile: it lies above the feedback panel instead
// of below it, has no inset and is transparent so the picture stays visible. Before it exists, the
// getters return an empty text and size 0.
TEST_F(grid_test, a_text_set_on_a_picture_tile_gets_a_clear_label_over_the_whole_tile)
{
    make_grid(3, 3, 5, true, 1);
    griditem* t = gr.itemslist[0];
    EXPECT_EQ(t->gettext(), QString());
    EXPECT_EQ(t->gettextsize(), 0);
    t->settext(QStringLiteral("7"));
    ASSERT_NE(t->itemlabel, nullptr);
    EXPECT_EQ(layer_tags(t), QStringList({"color", "image", "feedback", "text", "overlay"}));
    EXPECT_EQ(t->itemlabel->frame(), QRectF(0, 0, 88, 88));
    EXPECT_EQ(t->itemlabel->color(), 0u);
    EXPECT_EQ(t->gettext(), QStringLiteral("7"));
    t->settextsize(40);
    EXPECT_EQ(t->gettextsize(), 40);
    EXPECT_EQ(t->thetextsize, 40);
}

// setwidth changes the reported width and itemwidth, but the base panel stays at 88 and the
// picture at 78. A caller who wants the layers narrower has to resize them too.
TEST_F(grid_test, a_narrower_tile_keeps_its_layers)
{
    make_grid(3, 3, 5, true, 1);
    griditem* t = gr.itemslist[0];
    t->setwidth(50);
    EXPECT_EQ(t->getwidth(), 50);
    EXPECT_EQ(t->itemwidth, 50);
    EXPECT_EQ(t->heldview->width(), 88);
    EXPECT_EQ(t->imageviewitem->width(), 78);
}

// Unlike highlightend, highlightlabelend is given the colour to return to, so the caller has to
// know the label's normal colour. Both kinds of highlight share one status flag.
TEST_F(grid_test, label_highlights_colour_the_label)
{
    gr.initialize(root, &owner, panel, 3, 3, 5, false);
    griditem* t = gr.addtextitem(QStringLiteral("w"), 0xFFEEEEEE, 0xFF000000, QStringLiteral("w"), false, false);
    t->highlightlabel(0xFF0000FF);
    EXPECT_TRUE(t->gethighlightedstatus());
    EXPECT_EQ(t->itemlabel->color(), 0xFF0000FFu);
    EXPECT_EQ(t->itemlabel->corner_radius(), 5);
    t->highlightlabelend(0xFFEEEEEE);
    EXPECT_FALSE(t->gethighlightedstatus());
    EXPECT_EQ(t->itemlabel->color(), 0xFFEEEEEEu);
}

// Copies of a QImage share its cacheKey, so a different key means that another image was put in.
// The square tile reloads its picture; the rounded one just records the new name and keeps showing
// the old image, so getimagefilename is no proof of what is on screen.
TEST_F(grid_test, a_new_picture_name_shows_on_a_square_tile_only)
{
    make_grid(3, 3, 5, true, 1);
    griditem* t = gr.itemslist[0];
    const QImage before = t->imageviewitem->bitmap();
    t->setimagefilename(QStringLiteral("objects2.jpg"));
    EXPECT_EQ(t->getimagefilename(), QStringLiteral("objects2.jpg"));
    EXPECT_NE(t->imageviewitem->bitmap().cacheKey(), before.cacheKey());
    gr.addimgitem2(QStringLiteral("faces3.jpg"), 0xFF3366CC, true, QStringLiteral("r"));
    griditem* round = gr.itemslist[1];
    const qint64 key = round->imageviewitem->bitmap().cacheKey();
    round->setimagefilename(QStringLiteral("faces4.jpg"));
    EXPECT_EQ(round->getimagefilename(), QStringLiteral("faces4.jpg"));
    EXPECT_EQ(round->imageviewitem->bitmap().cacheKey(), key);
}
