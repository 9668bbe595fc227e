// Mental Flex Level 1: word and ink agree on condition 1 only; the corner squares join at 80 s and
// the word square turns from 40 s; exactly two corner squares take the ink in every trial.
#include <gtest/gtest.h>

#include "flex_fixture.h"
#include "games/flexibility/mentalflex1.h"
#include "misc/misc.h"
#include "platform_ui/image_view.h"

namespace qv::test {

namespace {

// Draws trials at chosen times and in play, and checks the word, its ink and the corner squares
// against the trial record. ExtraNum1 picks the ink and ExtraNum2 the word; the helpers turn the
// first into a colour and find the corner squares painted in it. What a trial shows depends on
// TimeLeft, which trial_at sets before it calls game_trial. The page has to be open and the game
// started before the helpers are used.
class mentalflex1_test : public flex_test {
protected:
    mentalflex1& m() { return mentalflex1::get(); }
    stepgame& g() { return *m().game; }
    int condition() { return rt::read_int(g().trialdata.get(g().ongoinggameinfo.CurrentTrial)); }
    QRgb ink() { return misc::get().getcolor(m().htmlcolors.value(int(g().extragameinfo.ExtraNum1))); }
    // The backs (0-based) in the trial's ink.
    QList<int> inked()
    {
        // Filled in rising order, so a pair can be compared as {0, 1} without also trying {1, 0}.
        QList<int> out;
        rt::view* backs[4] = {m().ssb1, m().ssb2, m().ssb3, m().ssb4};
        for (int k = 0; k < 4; ++k)
            if (backs[k]->color() == ink())
                out << k;
        return out;
    }
    // Trial drawn anew at the given seconds left.
    void trial_at(int timeleft)
    {
        // Set first, as the trial drawn next goes by the time left for its corners and rotation.
        g().ongoinggameinfo.TimeLeft = timeleft;
        m().game_trial(g().ongoinggameinfo.CurrentTrial, false);
    }
};

}  // namespace

TEST_F(mentalflex1_test, the_phases_follow_the_seconds_left)
{
    open(QStringLiteral("MENTALFLEX1"));
    start(g());
    // Both limits are inclusive: 81 has neither change, 80 has the corners, 41 still no turn, 40
    // has both.
    const struct {
        int timeleft;
        bool corners, turns;
    } cases[] = {{120, false, false}, {81, false, false}, {80, true, false},
                 {41, true, false},   {40, true, true},   {1, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(mentalflex1::distractors_shown(c.timeleft), c.corners) << c.timeleft;
        EXPECT_EQ(mentalflex1::word_turns(c.timeleft), c.turns) << c.timeleft;
        trial_at(c.timeleft);
        ASSERT_TRUE(m().ssb1 && m().stimback);
        // isVisibleTo asks only whether the square is hidden below the panel, so whether the panel
        // itself is showing does not matter.
        for (rt::view* v : {m().ssb1.data(), m().ssb2.data(), m().ssb3.data(), m().ssb4.data()})
            EXPECT_EQ(v->isVisibleTo(g().panels.StimuliPanel), c.corners) << c.timeleft;
        EXPECT_EQ(m().stimback->rotation() != 0, c.turns) << c.timeleft;
        advance(50);
    }
    advance(3000);
}

TEST_F(mentalflex1_test, word_and_ink_agree_only_on_condition_1_and_two_backs_take_the_ink)
{
    open(QStringLiteral("MENTALFLEX1"));
    start(g());
    dbclass& db = appstate::get().db;
    for (int i = 0; i < 40; ++i) {
        const extradata& x = g().extragameinfo;
        // The button numbers are crossed: word and ink agreeing (condition 1) is answered with
        // button 2, disagreeing with button 1.
        if (condition() == 1) {
            EXPECT_EQ(x.ExtraNum1, x.ExtraNum2);
            EXPECT_EQ(correct_button(g()), 2);
        } else {
            EXPECT_NE(x.ExtraNum1, x.ExtraNum2);
            EXPECT_EQ(correct_button(g()), 1);
        }
        EXPECT_EQ(m().stim->text(), db.translate(m().imgcolorstxt.value(int(x.ExtraNum2))));
        EXPECT_EQ(m().stim->text_color(), ink());
        const QList<int> backs = inked();
        // A third entry would mean that another square happened to have the ink's colour as well.
        ASSERT_EQ(backs.size(), 2) << i;
        EXPECT_NE(backs, (QList<int>{0, 1}));
        EXPECT_NE(backs, (QList<int>{1, 2}));
        answer(g(), true);
        advance(200);
    }
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 40);
}

TEST_F(mentalflex1_test, the_ink_pairs_never_join_the_top_two_nor_the_crossing_pair)
{
    // Four squares make six pairs; the two left out are {0, 1} and {1, 2}.
    const std::pair<int, int> expected[4] = {{1, 3}, {0, 3}, {2, 3}, {0, 2}};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(mentalflex1::ink_pair(p), expected[p]);
}

TEST_F(mentalflex1_test, a_resume_redraws_the_same_word_in_the_same_ink_once)
{
    open(QStringLiteral("MENTALFLEX1"));
    start(g());
    answer(g(), true);
    advance(200);
    const extradata before = g().extragameinfo;
    pause_and_resume(m(), g());
    EXPECT_EQ(g().extragameinfo.ExtraNum1, before.ExtraNum1);
    EXPECT_EQ(g().extragameinfo.ExtraNum2, before.ExtraNum2);
    // A second holder would mean the redraw was laid over the old trial instead of replacing it.
    EXPECT_EQ(g().panels.StimuliPanel->findChildren<QWidget*>(QStringLiteral("mentalflex1holderpanel")).size(), 1);
}

TEST_F(mentalflex1_test, played_to_the_end_light_and_dark)
{
    for (const bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("MENTALFLEX1"));
        start(g());
        // Plays on to below 40 seconds so that the picture is taken with both the corner squares
        // and a turned word; 400 rounds cap the loop if the time left does not fall.
        for (int i = 0; i < 400 && g().ongoinggameinfo.TimeLeft > 35; ++i) {
            answer(g(), true);
            advance(300);
        }
        advance(600);
        save_png(dark ? QStringLiteral("mentalflex1_dark.png") : QStringLiteral("mentalflex1_light.png"));
        for (int i = 0; i < 2000 && !results_opened(); ++i) {
            answer(g(), i % 9 != 4);
            advance(300);
        }
        EXPECT_TRUE(results_opened());
        EXPECT_EQ(saved_score(QStringLiteral("MENTALFLEX1")).toInt(), g().ongoinggameinfo.currentscore);
        close_pages();
    }
}

}  // namespace qv::test
