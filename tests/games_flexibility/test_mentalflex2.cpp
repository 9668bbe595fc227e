// Mental Flex: the directive decides whether the word's picture or the ink's picture is the target;
// the target stands on the side the trial's condition names, and that side's button is right.
#include <gtest/gtest.h>

#include "flex_fixture.h"
#include "games/flexibility/mentalflex2.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Plays the game through its trial engine and compares what the two picture views show with the
// trial's own data. The right button comes from the current trial's entry in trialdata, and a
// shown item is recognised by its bitmap, so button, picture and trial values are checked against
// each other. The placement rule is also checked alone, through the static sides function, without
// a page. The tests that need a page open and start it before they read trial state, and let time
// pass after an answer so that the next trial is up.
class mentalflex2_test : public flex_test {
protected:
    // Asked for anew at each call, so no test holds on to a page across a resume or a second
    // opening.
    mentalflex2& m() { return mentalflex2::get(); }
    stepgame& g() { return *m().game; }
    int right_button() { return rt::read_int(g().trialdata.get(g().ongoinggameinfo.CurrentTrial)); }
    void answer(bool right) { flex_test::answer(g(), right); }
    // The item a picture view shows, found by its bitmap.
    int item_of(rt::image_view* v)
    {
        // Each of the four items is resized to the view's own size before the comparison, because
        // the view holds a picture already fitted to it. No match gives -1, which is no item's
        // number and so fails the caller's comparison.
        for (int k = 0; k < 4; ++k)
            if (v->bitmap() == rt::bitmap::resized(m().imglist.value(k), int(v->width()), int(v->height()), true))
                return k;
        return -1;
    }
};

}  // namespace

TEST_F(mentalflex2_test, the_target_stands_on_the_side_of_the_condition)
{
    // Directive 0 makes the word the target and 1 the ink; side 1 is left and 2 is right. In the
    // third case the ink, 3, is the target and side 1 puts it left, which leaves the word, 1, on
    // the right.
    struct {
        int directive, word, ink, side, left, right;
    } cases[] = {{0, 1, 3, 1, 1, 3}, {0, 1, 3, 2, 3, 1}, {1, 1, 3, 1, 3, 1}, {1, 1, 3, 2, 1, 3}};
    for (const auto& c : cases) {
        const auto [l, r] = mentalflex2::sides(c.directive, c.word, c.ink, c.side);
        EXPECT_EQ(l, c.left) << c.directive << " " << c.side;
        EXPECT_EQ(r, c.right) << c.directive << " " << c.side;
    }
}

TEST_F(mentalflex2_test, every_trial_shows_the_word_and_the_ink_of_two_different_items)
{
    open(QStringLiteral("MENTALFLEX2"));
    start(g());
    for (int i = 0; i < 40; ++i) {
        const extradata& x = g().extragameinfo;
        // With equal items both pictures would be the same and neither button could be told to be
        // the right one.
        ASSERT_NE(x.ExtraNum2, x.ExtraNum3);
        // The ink is adjusted to stay readable on the label's ground, so the expected colour goes
        // through the same helper instead of being the plain ink.
        EXPECT_EQ(m().directivelbl->text_color(), panelhelper::readable_on(mentalflex2::ink(int(x.ExtraNum3)),
                                                                           panelhelper::ground_of(m().directivelbl)));
        const int target = x.ExtraNum1 == 0 ? int(x.ExtraNum2) : int(x.ExtraNum3);
        const int other = x.ExtraNum1 == 0 ? int(x.ExtraNum3) : int(x.ExtraNum2);
        rt::image_view* on_target_side = right_button() == 1 ? m().stimuli.data() : m().stimuli2.data();
        rt::image_view* on_other_side = right_button() == 1 ? m().stimuli2.data() : m().stimuli.data();
        EXPECT_EQ(item_of(on_target_side), target);
        EXPECT_EQ(item_of(on_other_side), other);
        answer(true);
        // Lets the feedback pass, so the next round reads a new trial; 40 right answers then have
        // to give exactly 40 points.
        advance(550);
    }
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 40);
}

TEST_F(mentalflex2_test, the_side_captions_are_sized_by_their_longest_line)
{
    // "Picture", a line feed and "Left": sized as the longest line, not as one line of all their
    // characters (12 points on buttons 80 high), and drawn at that size.
    open(QStringLiteral("MENTALFLEX2"));
    start(g());
    for (rt::label* b : {g().response1.data(), g().response2.data()}) {
        ASSERT_TRUE(b->text().contains(QLatin1Char('\n')));
        EXPECT_GE(b->text_size(), 20) << b->text().toStdString();
        EXPECT_EQ(b->drawn_text_size(), b->text_size()) << b->text().toStdString();
    }
    EXPECT_EQ(g().response1->text_size(), g().response2->text_size());
    save_png(QStringLiteral("mentalflex2_captions.png"));
}

TEST_F(mentalflex2_test, landscape_gives_the_left_picture_5_more_width)
{
    // Resized before the page opens, so the layout is built for landscape from the start.
    resize_window(800, 480);
    open(QStringLiteral("MENTALFLEX2"));
    start(g());
    ASSERT_TRUE(m().stimuli && m().stimuli2);
    EXPECT_EQ(m().stimuli->width(), m().stimuli2->width() + 5);
    EXPECT_EQ(m().stimuli->top(), m().stimuli2->top());
    EXPECT_EQ(m().stimuli->height(), m().stimuli2->height());
    // The gap between the pictures is 10: with a right picture 300 wide, the left one is 305 and
    // the right one starts 315 after the left one's edge.
    EXPECT_EQ(m().stimuli->left() + m().stimuli->width() + 10, m().stimuli2->left());
    save_png(QStringLiteral("mentalflex2_landscape.png"));
}

TEST_F(mentalflex2_test, a_resume_shows_the_same_trial_on_one_play_screen)
{
    open(QStringLiteral("MENTALFLEX2"));
    start(g());
    answer(true);
    advance(550);
    // A copy, because a reference would follow the game's live data and the comparisons after the
    // resume would prove nothing.
    const extradata before = g().extragameinfo;
    const int left = item_of(m().stimuli), right = item_of(m().stimuli2);
    pause_and_resume(m(), g());
    EXPECT_EQ(g().extragameinfo.ExtraNum1, before.ExtraNum1);
    EXPECT_EQ(g().extragameinfo.ExtraNum2, before.ExtraNum2);
    EXPECT_EQ(g().extragameinfo.ExtraNum3, before.ExtraNum3);
    EXPECT_EQ(item_of(m().stimuli), left);
    EXPECT_EQ(item_of(m().stimuli2), right);
    // Counts only visible holders: two play screens stacked by the resume would give 2, and a
    // resume that shows none would give 0.
    int holders = 0;
    for (QWidget* w : g().panels.StimuliPanel->findChildren<QWidget*>(QStringLiteral("holderpanel")))
        holders += w->isVisible() ? 1 : 0;
    EXPECT_EQ(holders, 1);
}

TEST_F(mentalflex2_test, played_to_the_end_light_and_dark)
{
    for (const bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("MENTALFLEX2"));
        start(g());
        for (int i = 0; i < 3; ++i) {
            answer(true);
            advance(550);
        }
        save_png(dark ? QStringLiteral("mentalflex2_dark.png") : QStringLiteral("mentalflex2_light.png"));
        // The limit of 1000 ends the loop even if the results never open. Answers 3, 10, 17 and so
        // on are wrong, so the saved score is also checked for a game with mistakes.
        for (int i = 0; i < 1000 && !results_opened(); ++i) {
            answer(i % 7 != 3);
            advance(600);
        }
        EXPECT_TRUE(results_opened());
        EXPECT_EQ(saved_score(QStringLiteral("MENTALFLEX")).toInt(), g().ongoinggameinfo.currentscore);
        close_pages();
    }
}

}  // namespace qv::test
