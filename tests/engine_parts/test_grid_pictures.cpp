// Pictures of answer grids for a person to look at (build/test-pngs): rounded picture grids as
// the list-memory pages show them, in portrait and landscape, light and dark, a recall page
// with selections and marks, a word grid, and the symbol pictures.
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "parts_fixture.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"

using namespace qv;

namespace {

constexpr QRgb tile_colour = 0xFF8E44AD;  // a catalogue "nextbuttoncolor"
constexpr QRgb select_colour = 0xFFF39C12;

class grid_picture_test : public qv::test::grid_test {
protected:
    // A page-sized grid panel under a title strip, coloured like the list-memory pages.
    void page(bool dark, int w, int h, const QString& prompt = QStringLiteral("Remember these faces"))
    {
        globalvars::get().darkmode = dark;
        resize_window(w, h);
        root = current_page()->root();
        root->set_color(dark ? 0xFF000000 : 0xFFFFFFFF);
        panel->set_frame(0, 50, w, h - 50 - 100);
        auto* strip = new rt::label;
        root->add_view(strip, 0, 0, w, 50);
        strip->set_color(select_colour);
        strip->set_text_color(0xFFFFFFFF);
        strip->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        strip->set_text(prompt);
    }
    // Adds nine rounded pictures numbered from first. A tall panel gets 3 x 3; a wide one gets 5 x
    // 2, where the second row holds four tiles.
    void picture_grid(const QString& prefix, int first, int gap, bool clear_tiles)
    {
        const bool tall = panel->height() > panel->width();
        gr.initialize(root, &owner, panel, tall ? 3 : 5, tall ? 3 : 2, gap, true);
        gr.setgridcolor(globalvars::get().darkmode ? 0xFF000000 : 0xFFFFFFFF);
        for (int i = 0; i < 9; ++i) {
            gr.addimgitem2(QStringLiteral("%1%2.jpg").arg(prefix).arg(first + i), tile_colour, true,
                           QString::number(i));
            // A transparent tile lets the page colour show around the picture; otherwise
            // tile_colour stays visible.
            if (clear_tiles)
                gr.itemslist[i]->setbackcolor(0x00000000);
        }
        // Run after all nine tiles are in, as the short second row exists only then.
        if (!tall)
            gr.adjustbottomrow();
        // The check that needs no viewer: a picture that failed to load leaves a null bitmap and
        // fails the test, naming the tile.
        for (griditem* t : gr.itemslist)
            EXPECT_FALSE(t->imageviewitem->bitmap().isNull()) << t->thetag.toStdString();
    }
    // Puts the mark in the bottom right corner at 40% of the panel's width, so a 100 px wide tile
    // gets a 40 px mark. It goes on the feedback panel, which lies above the picture and below the
    // touch panel, so taps still reach the tile.
    void mark(griditem* t, bool right)
    {
        auto* img = new rt::image_view;
        const double side = t->feedbackpanel->width() * 0.4;
        t->feedbackpanel->add_view(img, t->feedbackpanel->width() - side, t->feedbackpanel->height() - side, side,
                                   side);
        img->load(rt::folders::assets(), right ? QStringLiteral("checkmark.png") : QStringLiteral("button_clear.png"));
        img->set_content_mode(rt::image_view::mode::fit);
    }
};

}  // namespace

// All four grids use the fixture's one gridresponse, so each is removed before the next page is
// laid out. Mode and orientation are in the file names to keep the pictures from overwriting each
// other.
TEST_F(grid_picture_test, study_grids_of_faces_and_objects)
{
    for (bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        page(dark, 375, 667);
        picture_grid(QStringLiteral("faces"), 1, 3, true);
        save_png(QStringLiteral("grid_faces_portrait_%1.png").arg(mode));
        gr.removegrid();
        page(dark, 667, 375);
        picture_grid(QStringLiteral("objects"), 40, 3, true);
        save_png(QStringLiteral("grid_objects_landscape_%1.png").arg(mode));
        gr.removegrid();
    }
}

// Tiles 1 and 4 are both selected, one marked right and one wrong; tile 6 is missed, so it has a
// red highlight and no mark. The gap of 7, against 3 in the study grids, leaves a wider band
// around each picture where the highlight colour shows.
TEST_F(grid_picture_test, a_recall_grid_with_selections_and_marks)
{
    for (bool dark : {false, true}) {
        page(dark, 375, 667, QStringLiteral("Select faces from the original lists"));
        picture_grid(QStringLiteral("faces"), 100, 7, false);
        gr.itemslist[1]->highlight(select_colour);
        gr.itemslist[4]->highlight(select_colour);
        gr.itemslist[6]->highlight(0xFFFF0000);  // a missed picture
        mark(gr.itemslist[1], true);
        mark(gr.itemslist[4], false);
        save_png(QStringLiteral("grid_recall_%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        gr.removegrid();
    }
}

// Nine words have six letters and one has twelve, so a size that suits most of them is tested
// against an outlier. The fitting comes after the last word, since it has to take all of them into
// account.
TEST_F(grid_picture_test, a_word_grid_fitted_to_two_sizes)
{
    page(false, 375, 667, QStringLiteral("Remember these words"));
    gr.initialize(root, &owner, panel, 2, 5, 3, false);
    for (const char* w :
         {"garden", "window", "pencil", "bottle", "ladder", "candle", "basket", "mirror", "jacket", "refrigerator"})
        gr.addtextitem(QString::fromLatin1(w), tile_colour, 0xFF000000, QString::fromLatin1(w), false, false);
    gr.adjusttextsizestatistical(1.2f, true);
    save_png(QStringLiteral("grid_words.png"));
}

// Every 22nd picture is taken, from 0 to 35 x 22 = 770, to spread the 36 tiles over the symbol
// set.
TEST_F(grid_picture_test, symbol_pictures_on_a_six_by_six_board)
{
    page(false, 375, 667, QStringLiteral("Find the pairs"));
    gr.initialize(root, &owner, panel, 6, 6, 2, true);
    for (int i = 0; i < 36; ++i)
        gr.addimgitem(QStringLiteral("symbols%1.png").arg(i * 22), 0xFFDDDDDD, QString::number(i));
    save_png(QStringLiteral("grid_symbols.png"));
}
