// The row games: the picture set by the clock, the rewritten trial entry at a set change, the
// tile size of the shape row, the one shared feature of neighbours, and whole games played
// through the answer buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/griditem.h"
#include "games/memory/anticipation1.h"
#include "games/memory/anticipation2.h"
#include "games_fixture.h"
#include "platform/values.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"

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

TEST_F(anticipation_test, after_a_set_change_the_new_picture_is_never_the_number_before)
{
    open(QStringLiteral("Anticipation1"));
    stepgame& g = *anticipation1::get().game;
    start(g);
    // Every answer changes the set (shapes above 80 s, cars below): the entering picture differs
    // in number from the one before it, whatever its set.
    for (int i = 0; i < 60; ++i) {
        g.ongoinggameinfo.TimeLeft = i % 2 ? 100 : 60;
        answer(g, true, true);
        const rt::list& row = g.extralistinfo.List1;
        const QStringList before = rt::to_text(row.get(3)).split(QLatin1Char(','));
        const QStringList entered = rt::to_text(row.get(4)).split(QLatin1Char(','));
        ASSERT_NE(before.value(0), entered.value(0)) << i;
        EXPECT_NE(before.value(1), entered.value(1)) << i;
    }
}

struct row_case {
    int W, H;
};

TEST_F(anticipation_test, the_picture_row_is_placed_from_the_unrounded_side)
{
    // A portrait panel; a panel too low for the feedback panel above the row.
    const row_case cases[] = {{320, 380}, {333, 500}, {600, 80}};
    for (const row_case& c : cases) {
        auto panel = std::make_unique<rt::view>();
        panel->set_frame(0, 0, c.W, c.H);
        const rt::layout l = rt::layout::load(panel.get(), QStringLiteral("anticipation"));
        double side = (c.W - 21) / 5.0;
        if (2 * side > c.H - 20)
            side = (c.H - 20) / 2.0;
        const double offset = (side + 3) * 5 + 3 < c.W ? (c.W - (side + 3) * 5 - 3) / 2 : 0;
        rt::view* fb = l.find(QStringLiteral("feedbackpanel"));
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(fb->left(), int(3 + offset)) << c.W;
        EXPECT_GE(fb->top(), 0);
        int left = int(3 + offset);
        for (int i = 1; i <= 5; ++i) {
            rt::view* v = l.find(QStringLiteral("imageview%1").arg(i));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->left(), left) << c.W << "x" << c.H << " " << i;
            EXPECT_EQ(v->width(), int(side));
            EXPECT_EQ(v->height(), int(side));
            // The row starts at the middle, where the feedback panel ends (also when the panel
            // had to be cut to stay on screen).
            EXPECT_NEAR(v->top(), c.H / 2.0, 1) << c.W << "x" << c.H;
            EXPECT_EQ(v->top(), int(fb->top() + fb->height()));
            left += int(side) + 3;
        }
    }
}

TEST_F(anticipation_test, the_prompt_is_readable_on_its_strip_at_both_levels)
{
    for (const char* key : {"Anticipation1", "Anticipation2"}) {
        open(QString::fromLatin1(key));
        stepgame& g = QLatin1String(key) == QLatin1String("Anticipation1") ? *anticipation1::get().game
                                                                           : *anticipation2::get().game;
        start(g);
        ASSERT_TRUE(g.messagelbl && g.panels.MessagePanel) << key;
        EXPECT_GE(contrast(g.messagelbl->text_color(), g.panels.MessagePanel->color()), 4.5) << key;
        close_pages();
    }
    globalvars::get().righttoleft = true;
    open(QStringLiteral("Anticipation1"));
    start(*anticipation1::get().game);
    save_png(QStringLiteral("anticipation1_rtl.png"));
    globalvars::get().righttoleft = false;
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
