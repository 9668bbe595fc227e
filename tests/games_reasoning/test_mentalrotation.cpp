// The turned-shapes game: the squares' geometry, the pairs by condition, the shared colour, the
// pictures of both appearances, a resumed pair and the looks.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "games/reasoning/mentalrotation.h"
#include "platform_ui/image_view.h"
#include "reasoning_fixture.h"

namespace qv::test {

namespace {

// Checks a game that shows two turned shapes and asks whether they are the same. The condition
// decides whether both squares get one picture or two different ones, and with that which button
// is right. Picture numbers, angles and colour are the state of a pair, while the light or dark
// file is chosen from the current appearance by picture_name(). That is why a pair can be resumed
// after the appearance has changed and still be the same problem.
class mentalrotation_test : public reasoning_game_test<mentalrotation> {
protected:
    mentalrotation_test() : reasoning_game_test("MENTALROTATION") {}
    int condition() { return rt::read_int_or(g().trialdata.get(g().ongoinggameinfo.CurrentTrial), 0); }
};

}  // namespace

TEST(mentalrotation_rules, the_squares_in_the_stimulus_panel)
{
    // The width left beside the two squares is split into three equal gaps: (600 - 360) / 3 = 80,
    // and (1000 - 360) / 3 = 213 with the remainder dropped.
    const struct {
        int w, h, side, gap;
    } cases[] = {{600, 400, 180, 80}, {1000, 300, 180, 213}};
    for (const auto& c : cases) {
        const auto [left, right] = mentalrotation::squares_in(c.w, c.h);
        EXPECT_EQ(left.width(), c.side);
        EXPECT_EQ(right.height(), c.side);
        EXPECT_EQ(left.left(), c.gap);
        // QRect::right() is the last column inside the square, hence the extra 1: the left square
        // spans 80 to 259 and the right one starts at 340, so 340 - 259 - 1 = 80.
        EXPECT_EQ(right.left() - left.right() - 1, c.gap);
        EXPECT_EQ(left.top(), (c.h - c.side) / 2);
    }
}

TEST_F(mentalrotation_test, every_shape_picture_is_built_in_both_appearances)
{
    const QDir dir(built_assets_dir());
    // Shapes are numbered from 0 to 19, and each number needs both files, because a resumed pair
    // may switch from one to the other.
    for (int n = 0; n < 20; ++n) {
        const QImage light(dir.filePath(QStringLiteral("mentalrotationstim%1.png").arg(n)));
        const QImage dark(dir.filePath(QStringLiteral("mentalrotationstimdark%1.png").arg(n)));
        ASSERT_FALSE(light.isNull()) << n;
        ASSERT_FALSE(dark.isNull()) << n;
        EXPECT_EQ(light.size(), QSize(256, 256));
        EXPECT_NE(light, dark);
    }
}

TEST_F(mentalrotation_test, pairs_by_condition_and_the_right_button)
{
    begin();
    save_png(QStringLiteral("mentalrotation_light.png"));
    for (int i = 0; i < 40 && !results_opened(); ++i) {
        const int c = condition();
        // The picture numbers alone tell same from different; the angles play no part in it.
        if (c == 1) {
            EXPECT_EQ(m().img1, m().img2);
        } else {
            EXPECT_NE(m().img1, m().img2);
        }
        EXPECT_GE(m().imggroup, 0);
        EXPECT_LE(m().imggroup, 4);
        // Both squares share one colour, so that colour gives no hint about the answer.
        EXPECT_EQ(m().sb1->color(), m().sb2->color());
        EXPECT_NE(std::find(std::begin(mentalrotation::colors), std::end(mentalrotation::colors), m().currentcolor),
                  std::end(mentalrotation::colors));
        EXPECT_TRUE(m().s1->isVisible());
        // Condition 2, the different pair, makes the second button right; the same pair belongs to
        // "Yes" on the first.
        EXPECT_EQ(tagged(g(), true), c == 2 ? g().response2.data() : g().response1.data());
        EXPECT_EQ(g().response1->text(), QStringLiteral("Yes"));
        const int before = g().ongoinggameinfo.currentscore;
        click(tagged(g(), i % 3 != 0));
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + (i % 3 != 0 ? 1 : -1));
        advance(200 + 100 + 50);
    }
}

TEST_F(mentalrotation_test, a_resumed_pair_keeps_its_shapes_and_angles_in_the_new_appearance)
{
    begin();
    const int group = m().imggroup, a = m().img1, b = m().img2, r1 = m().rotationangle1, r2 = m().rotationangle2;
    const QRgb colour = m().currentcolor;
    // The appearance changes between the first showing and the resume, as when a player returns to
    // a paused game in dark mode.
    globalvars::get().darkmode = true;
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    advance(10);
    EXPECT_EQ(m().imggroup, group);
    EXPECT_EQ(m().img1, a);
    EXPECT_EQ(m().img2, b);
    EXPECT_EQ(m().rotationangle1, r1);
    EXPECT_EQ(m().rotationangle2, r2);
    EXPECT_EQ(m().sb1->color(), colour);
    // The dark name comes from the global setting alone; the number 7 stays the same.
    EXPECT_EQ(mentalrotation::picture_name(7), QStringLiteral("mentalrotationstimdark7.png"));
    EXPECT_EQ(g().panels.StimuliPanel->color(), qRgb(0, 0, 0));
}

TEST_F(mentalrotation_test, the_pair_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        apply(c);
        begin();
        save_png(png_of("mentalrotation", c));
        // The expected squares are worked out from the panel's real size, which differs between
        // the looks.
        const auto [left, right] =
            mentalrotation::squares_in(int(g().panels.StimuliPanel->width()), int(g().panels.StimuliPanel->height()));
        EXPECT_EQ(int(m().sb1->width()), left.width());
        EXPECT_EQ(int(m().sb2->left()), right.left());
        close_pages();
    }
}

TEST_F(mentalrotation_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open(QStringLiteral("MENTALROTATION"));
    play_ordinary(g(), 2500, 200 + 100 + 2500, 15, false);
    // The page name and the score key differ here: the norms are under MENTALROTATION2.
    expect_ordinary_standard_score(QStringLiteral("MENTALROTATION2"));
}

}  // namespace qv::test
