// Changing Focus Level 2: every new centre picture changes in exactly one dimension, the shape pool
// shrinks with the time left, only pure black pixels take the colour, and the first picture's
// second stops with the page.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <set>

#include "flex_fixture.h"
#include "games/flexibility/changingfocus2.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/page.h"

namespace qv::test {

namespace {

// Checks the shape pool, the recolouring and the silhouettes on their own, then games played
// through the page. ExtraNum1 and ExtraNum3 of extragameinfo hold the two dimensions of the centre
// picture, and trialdata at CurrentTrial holds the condition. The first picture only gives
// something to compare with: after it firstshown is set, the stimulus panel stays hidden for a
// short gap, and then the first real trial shows. Page and game come from one shared instance, so
// a test opens and starts before it reads them.
class changingfocus2_test : public flex_test {
protected:
    changingfocus2& m() { return changingfocus2::get(); }
    stepgame& g() { return *m().game; }
    int condition() { return rt::read_int(g().trialdata.get(g().ongoinggameinfo.CurrentTrial)); }
    // Starts a game and waits out the first picture and the blank gap.
    void start_playing()
    {
        open(QStringLiteral("CHANGINGFOCUS2"));
        start(g());
        advance(1200);
    }
};

}  // namespace

TEST_F(changingfocus2_test, the_shape_pool_follows_the_time_left)
{
    // The largest shape falls by four at a limit: 81 seconds still allow 11, 80 only 7, 40 only 3.
    // Zero and negative time keep the smallest pool, so a late draw still has shapes to choose
    // from.
    const struct {
        int timeleft, largest;
    } cases[] = {{120, 11}, {81, 11}, {80, 7}, {41, 7}, {40, 3}, {1, 3}, {0, 3}, {-5, 3}, {200, 15}, {161, 15}};
    for (const auto& c : cases) {
        const int pool = changingfocus2::pool_size(c.timeleft);
        // The pool size is one more than the largest shape, as getnewshape leaves out its upper
        // bound: 80 seconds give a pool of 8 and shapes 1 to 7.
        EXPECT_EQ(pool - 1, c.largest) << c.timeleft;
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(changingfocus2::getnewshape(0, pool));
        EXPECT_EQ(*seen.begin(), 1) << c.timeleft;
        EXPECT_EQ(*seen.rbegin(), c.largest) << c.timeleft;
    }
    // An old shape outside a shrunken pool still gives a shape inside it.
    for (int i = 0; i < 50; ++i) {
        const int n = changingfocus2::getnewshape(9, changingfocus2::pool_size(30));
        EXPECT_TRUE(n >= 1 && n <= 3) << n;
    }
}

TEST_F(changingfocus2_test, recolouring_changes_only_pure_black_pixels)
{
    const QRgb colour = 0xFF966FD6;
    // Only the colour part decides, and alpha is kept: 0x80000000 becomes 0x80966FD6, and a wholly
    // clear black pixel takes the colour too, with alpha 0. One step off black, as in 0xFF000001,
    // stays unchanged.
    const struct {
        QRgb pixel;
        QRgb expected;
    } cases[] = {{0xFF000000, 0xFF966FD6}, {0x80000000, 0x80966FD6}, {0x00000000, 0x00966FD6}, {0xFF010101, 0xFF010101},
                 {0xFF000001, 0xFF000001}, {0xFFFFFFFF, 0xFFFFFFFF}, {0x80404040, 0x80404040}};
    // ARGB32 is not premultiplied, so a clear pixel can hold colour bits; a premultiplied format
    // would lose them and the third case could not be checked.
    QImage img(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i)
        img.setPixel(i, 0, cases[i].pixel);
    const QImage out = changingfocus2::recolor(img, colour).convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(out.pixel(i, 0), cases[i].expected) << i;
}

TEST_F(changingfocus2_test, the_silhouettes_are_pure_black_on_a_clear_ground)
{
    open(QStringLiteral("CHANGINGFOCUS2"));
    ASSERT_EQ(m().imglist.size(), changingfocus2::picture_count);
    for (int n = 0; n < changingfocus2::picture_count; ++n) {
        const QImage img = m().imglist.original(n).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << n;
        int figure = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // Counts coloured pixels whatever their alpha: recolor would pass them over, so
                // soft edges have to be black with partial alpha, not grey.
                other += (p & 0x00FFFFFF) != 0 ? 1 : 0;
                figure += qAlpha(p) == 255 ? 1 : 0;
            }
        EXPECT_EQ(other, 0) << n;
        // An empty picture would pass the check above, so a share of opaque pixels is required
        // too; a 100 by 100 image needs more than 1000.
        EXPECT_GT(figure, img.width() * img.height() / 10) << n;
    }
    // The set as the game shows it: each silhouette in one of the colours, on white.
    QImage sheet(4 * 130, 4 * 130, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    // Each cell is 130 pixels with a margin of 1 around the 128 pixel picture, so number 6 goes to
    // column 2, row 1, at (261, 131). The colours repeat after ten.
    for (int n = 0; n < changingfocus2::picture_count; ++n)
        p.drawImage(QPoint(n % 4 * 130 + 1, n / 4 * 130 + 1),
                    changingfocus2::recolor(rt::bitmap::resized(m().imglist.original(n), 128, 128, true),
                                            changingfocus2::colours[n % 10]));
    p.end();
    sheet.save(QDir(png_dir()).filePath(QStringLiteral("changingfocus2_silhouettes.png")));
}

TEST_F(changingfocus2_test, each_trial_changes_one_dimension_and_marks_the_one_that_stayed)
{
    start_playing();
    ASSERT_TRUE(m().firstshown);
    for (int i = 0; i < 30; ++i) {
        const extradata before = g().extragameinfo;
        answer(g(), true);
        advance(250);
        const extradata& now = g().extragameinfo;
        // Condition 1 changes ExtraNum1 and keeps ExtraNum3, otherwise it is the reverse; the
        // right button has the same number as the condition.
        if (condition() == 1) {
            EXPECT_NE(now.ExtraNum1, before.ExtraNum1);
            EXPECT_EQ(now.ExtraNum3, before.ExtraNum3);
            EXPECT_EQ(correct_button(g()), 1);
        } else {
            EXPECT_EQ(now.ExtraNum1, before.ExtraNum1);
            EXPECT_NE(now.ExtraNum3, before.ExtraNum3);
            EXPECT_EQ(correct_button(g()), 2);
        }
        EXPECT_NE(now.ExtraNum4, 0);
        EXPECT_NE(now.ExtraNum5, 0);
    }
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 30);
}

TEST_F(changingfocus2_test, the_first_picture_shows_a_second_with_the_buttons_off)
{
    open(QStringLiteral("CHANGINGFOCUS2"));
    start(g());
    const extradata reference = g().extragameinfo;
    EXPECT_FALSE(g().response1->is_enabled());
    EXPECT_FALSE(g().response2->is_enabled());
    click(g().response1.data());
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    advance(900);
    EXPECT_FALSE(m().firstshown);
    advance(150);
    EXPECT_TRUE(m().firstshown);
    EXPECT_TRUE(g().response1->is_enabled());
    // At 1050 ms the buttons are already on but the panel is hidden: this is the blank gap, over
    // by 1150.
    EXPECT_FALSE(g().panels.StimuliPanel->isVisible());
    advance(100);
    EXPECT_TRUE(g().panels.StimuliPanel->isVisible());
    const extradata& now = g().extragameinfo;
    // Unequal truth values mean exactly one dimension was kept; both kept or both changed would
    // fail.
    EXPECT_TRUE((now.ExtraNum1 == reference.ExtraNum1) != (now.ExtraNum3 == reference.ExtraNum3));
    save_png(QStringLiteral("changingfocus2_light.png"));
}

TEST_F(changingfocus2_test, a_pause_stops_the_first_picture_and_draws_nothing)
{
    open(QStringLiteral("CHANGINGFOCUS2"));
    start(g());
    const extradata reference = g().extragameinfo;
    m().activity_pause(false);
    // Long enough for the picture and the gap to have run out, had the timer gone on.
    advance(3000);
    EXPECT_FALSE(m().firstshown);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, reference.ExtraNum1);
    EXPECT_EQ(g().extragameinfo.ExtraNum3, reference.ExtraNum3);
    m().activity_resume();
    settle();
    click(g().startbuttonlabel.data());
    settle();
    // The reference again, with the buttons off for its second.
    EXPECT_FALSE(m().firstshown);
    EXPECT_FALSE(g().response1->is_enabled());
    advance(1200);
    EXPECT_TRUE(m().firstshown);
    EXPECT_TRUE(g().response1->is_enabled());
}

TEST_F(changingfocus2_test, closing_the_page_in_the_first_picture_leaves_it_alone)
{
    open(QStringLiteral("CHANGINGFOCUS2"));
    start(g());
    drop_pages();
    advance(2000);
    EXPECT_FALSE(m().firstshown);
}

TEST_F(changingfocus2_test, played_to_the_end_light_and_dark)
{
    for (const bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        start_playing();
        for (int i = 0; i < 3; ++i) {
            answer(g(), true);
            advance(250);
        }
        save_png(dark ? QStringLiteral("changingfocus2_dark.png") : QStringLiteral("changingfocus2_play.png"));
        for (int i = 0; i < 2000 && !results_opened(); ++i) {
            answer(g(), i % 6 != 2);
            advance(i % 2 ? 400 : 300);
        }
        EXPECT_TRUE(results_opened());
        EXPECT_EQ(saved_score(QStringLiteral("CHANGINGFOCUS2")).toInt(), g().ongoinggameinfo.currentscore);
        close_pages();
    }
}

TEST_F(changingfocus2_test, the_stimulus_with_distractors_in_320_by_400)
{
    rt::page* page = push_page();
    auto* panel = new rt::view;
    page->root()->add_view(panel, 0, 0, 320, 400);
    rt::layout::load(panel, QStringLiteral("StimulusWithDistractors"));
    auto frame = [panel](const char* name) { return panel->find(QString::fromLatin1(name))->frame().toRect(); };
    // Centred: 64 + 192 + 64 = 320 across and 104 + 192 + 104 = 400 down. The small squares touch
    // it only at its corners, as ssb1 ends at (64, 104), where stimback begins.
    EXPECT_EQ(frame("stimback"), QRect(64, 104, 192, 192));
    EXPECT_EQ(frame("ssb1"), QRect(10, 50, 54, 54));
    EXPECT_EQ(frame("ssb2"), QRect(256, 50, 54, 54));
    EXPECT_EQ(frame("ssb3"), QRect(10, 296, 54, 54));
    EXPECT_EQ(frame("ssb4"), QRect(256, 296, 54, 54));
    // A missing view and one of another type would both give null here.
    EXPECT_NE(qobject_cast<rt::image_view*>(panel->find(QStringLiteral("stim"))), nullptr);
}

}  // namespace qv::test
