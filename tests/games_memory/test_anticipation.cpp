// The row games: the picture set by the clock, the rewritten trial entry at a set change, the
// tile size of the shape row, the one shared feature of neighbours, and whole games played
// through the answer buttons.
#include <gtest/gtest.h>

#include "engine/griditem.h"
#include "games/memory/anticipation1.h"
#include "games/memory/anticipation2.h"
#include "games_fixture.h"
#include "platform/values.h"

namespace qv::test {

namespace {

struct category_case {
    int timeleft;
    int current;
    int expected;
};

class anticipation_test : public games_test {
protected:
    // Taps the right (or the wrong) answer button of the current trial.
    // Level 1: "Yes" (2) for a repeat (entry 1). Level 2: "Shape" (1) for 1, "Color" (2) for 2.
    void answer(stepgame& g, bool right, bool level1)
    {
        const int entry = rt::read_int(g.trialdata.get(g.ongoinggameinfo.CurrentTrial));
        const int correct = level1 ? (entry == 1 ? 2 : 1) : entry;
        const int button = right ? correct : 3 - correct;
        click(button == 1 ? g.response1.data() : g.response2.data());
        settle();
    }
    // Plays the game to its end, three answers a second, every fifth one wrong.
    void play_to_end(stepgame& g, bool level1)
    {
        for (int i = 0; i < 2000 && !results_opened(); ++i) {
            const int entry = rt::read_int(g.trialdata.get(g.ongoinggameinfo.CurrentTrial));
            // Level 1: "Yes" (2) for a repeat (1). Level 2: "Shape" (1) for 1, "Color" (2) for 2.
            int right = level1 ? (entry == 1 ? 2 : 1) : entry;
            int button = i % 5 == 4 ? 3 - right : right;
            click(button == 1 ? g.response1.data() : g.response2.data());
            advance(i % 3 == 2 ? 400 : 300);
        }
    }
};

}  // namespace

TEST_F(anticipation_test, the_picture_set_follows_the_time_left)
{
    const category_case cases[] = {{120, 1, 1}, {81, 1, 1}, {80, 1, 2},  {41, 2, 2},
                                   {40, 2, 3},  {0, 3, 3},  {121, 2, 2}, {125, 0, 1}};
    for (const category_case& c : cases)
        EXPECT_EQ(anticipation1::category_for(c.timeleft, c.current), c.expected) << c.timeleft;
}

TEST_F(anticipation_test, a_new_set_turns_a_requested_repeat_into_a_different_picture)
{
    open(QStringLiteral("Anticipation1"));
    stepgame& g = *anticipation1::get().game;
    start(g);
    ASSERT_EQ(g.extralistinfo.List1.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rt::to_text(g.extralistinfo.List1.get(i)).startsWith(QStringLiteral("1,")));
    // The answer moves to trial 1, whose new picture enters for entry 4: ask for a repeat there.
    g.trialdata.set(4, 1);
    g.ongoinggameinfo.TimeLeft = 80;
    answer(g, true, true);
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(rt::read_int(g.trialdata.get(4)), 2);
    EXPECT_TRUE(rt::to_text(g.extralistinfo.List1.get(4)).startsWith(QStringLiteral("2,")));
    // Within one set a requested repeat is met.
    g.trialdata.set(5, 1);
    answer(g, true, true);
    EXPECT_EQ(g.ongoinggameinfo.currentscore, 2);
    EXPECT_EQ(rt::read_int(g.trialdata.get(5)), 1);
    EXPECT_EQ(g.extralistinfo.List1.get(4), g.extralistinfo.List1.get(3));
}

TEST_F(anticipation_test, level_1_is_played_to_the_end_and_its_score_saved)
{
    globalvars::get().darkmode = false;
    open(QStringLiteral("Anticipation1"));
    stepgame& g = *anticipation1::get().game;
    start(g);
    answer(g, true, true);
    save_png(QStringLiteral("anticipation1_light.png"));
    play_to_end(g, true);
    EXPECT_TRUE(results_opened());
    EXPECT_FALSE(saved_score(QStringLiteral("ANTICIPATION")).isEmpty());
    EXPECT_EQ(saved_score(QStringLiteral("ANTICIPATION")).toInt(), g.ongoinggameinfo.currentscore);
}

TEST_F(anticipation_test, level_1_in_dark_mode)
{
    globalvars::get().darkmode = true;
    open(QStringLiteral("Anticipation1"));
    stepgame& g = *anticipation1::get().game;
    start(g);
    g.ongoinggameinfo.TimeLeft = 60;
    for (int i = 0; i < 3; ++i)
        answer(g, true, true);
    save_png(QStringLiteral("anticipation1_dark.png"));
}

TEST_F(anticipation_test, the_shape_row_takes_the_side_of_its_panel)
{
    open(QStringLiteral("Anticipation2"));
    anticipation2& m = anticipation2::get();
    stepgame& g = *m.game;
    start(g);
    const int W = int(g.panels.StimuliPanel->width()), H = int(g.panels.StimuliPanel->height());
    const int s = std::min((W - 45) / 5, H - 25);
    ASSERT_EQ(m.gr->itemslist.size(), 5);
    EXPECT_EQ(m.gr->itemslist[0]->getwidth(), s);
    EXPECT_EQ(m.gr->itemslist[4]->getleft() - m.gr->itemslist[3]->getleft(), s + 5);
}

TEST_F(anticipation_test, each_new_shape_shares_exactly_one_feature_with_the_one_before)
{
    open(QStringLiteral("Anticipation2"));
    anticipation2& m = anticipation2::get();
    stepgame& g = *m.game;
    start(g);
    for (int step = 0; step < 30; ++step) {
        const rt::list& shapes = g.extralistinfo.List1;
        const rt::list& colours = g.extralistinfo.List2;
        ASSERT_EQ(shapes.size(), 5);
        for (int i = 0; i < 4; ++i) {
            const bool same_shape = shapes.get(i) == shapes.get(i + 1);
            const bool same_colour = colours.get(i) == colours.get(i + 1);
            EXPECT_NE(same_shape, same_colour) << step << " " << i;
            // The trial list says which one the pair judged at that trial shares.
            const int entry = rt::read_int(g.trialdata.get(g.ongoinggameinfo.CurrentTrial + i));
            EXPECT_EQ(entry == 1, same_shape);
        }
        if (step == 10)
            g.ongoinggameinfo.TimeLeft = 60;  // re-mapped colours keep the relations
        answer(g, step % 4 != 3, false);
        advance(150);
    }
}

TEST_F(anticipation_test, level_2_is_played_to_the_end_light_and_dark)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("Anticipation2"));
        stepgame& g = *anticipation2::get().game;
        start(g);
        answer(g, true, false);
        save_png(dark ? QStringLiteral("anticipation2_dark.png") : QStringLiteral("anticipation2_light.png"));
        if (dark)
            break;
        play_to_end(g, false);
        EXPECT_TRUE(results_opened());
        EXPECT_EQ(saved_score(QStringLiteral("ANTICIPATIONLEVEL2")).toInt(), g.ongoinggameinfo.currentscore);
        close_pages();
    }
}

}  // namespace qv::test
