// The recognition games: the choice of the trial's stimulus, the history that judges it, the pool
// drawn at the start of a game, and whole games played through the Yes/No buttons.
#include <gtest/gtest.h>

#include "games/memory/zozoridova.h"
#include "games_fixture.h"
#include "platform/values.h"

namespace qv::test {

namespace {

rt::list texts(const QStringList& items)
{
    rt::list l = rt::list::make();
    for (const QString& s : items)
        l.add(s);
    return l;
}

class zozoridova_test : public games_test {
protected:
    // The right button for the stimulus on screen: "Yes" (2) when it occurred at an earlier trial.
    static int right_button(stepgame& g)
    {
        const rt::list& h = g.extralistinfo.List2;
        const int trial = g.ongoinggameinfo.CurrentTrial;
        const QVariant now = h.get(trial);
        for (int i = 0; i < trial; ++i)
            if (h.get(i) == now)
                return 2;
        return 1;
    }
    void play_to_end(stepgame& g)
    {
        for (int i = 0; i < 3000 && !results_opened(); ++i) {
            const int right = right_button(g);
            const int button = i % 6 == 5 ? 3 - right : right;
            click(button == 1 ? g.response1.data() : g.response2.data());
            advance(i % 2 ? 700 : 550);
        }
    }
};

struct choice_case {
    int condition;
    int trial;
    int stimcount;
    int expected;  // -1: any of the first stimcount pool entries
};

}  // namespace

TEST_F(zozoridova_test, a_trial_takes_a_new_pool_entry_or_repeats_an_earlier_one)
{
    const rt::list pool = texts({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    const choice_case cases[] = {{1, 0, 0, 10},  // trial 0 of either condition takes the first entry
                                 {2, 0, 0, 10}, {1, 4, 1, 11},
                                 {1, 5, 2, 12}, {2, 3, 0, 10},  // a repeat before any new one repeats trial 0's entry
                                 {1, 9, 3, 10},                 // past the end of the pool it wraps around
                                 {1, 9, 4, 11}, {2, 6, 2, -1}};
    for (const choice_case& c : cases) {
        const int n = zozoridova::choose(pool, c.condition, c.trial, c.stimcount);
        if (c.expected >= 0)
            EXPECT_EQ(n, c.expected) << c.trial << " " << c.stimcount;
        else
            EXPECT_TRUE(n == 10 || n == 11) << n;
    }
    const rt::list conditions = texts(
        {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_EQ(zozoridova::getcurrentstimcount(conditions, 0), 0);
    EXPECT_EQ(zozoridova::getcurrentstimcount(conditions, 3), 2);
    EXPECT_EQ(zozoridova::getcurrentstimcount(conditions, 5), 3);
}

TEST_F(zozoridova_test, the_history_judges_each_trial_once)
{
    rt::list h = rt::list::make();
    EXPECT_FALSE(zozoridova::record(h, 0, 5));
    EXPECT_TRUE(zozoridova::record(h, 1, 5));  // shown again: seen
    EXPECT_FALSE(zozoridova::record(h, 2, 7));
    // A resumed trial 2 keeps its single entry and stays new.
    EXPECT_FALSE(zozoridova::record(h, 2, 7));
    EXPECT_EQ(h.size(), 3);
    EXPECT_TRUE(zozoridova::record(h, 3, 5));  // a third showing: still seen
    EXPECT_EQ(h.size(), 4);
}

TEST_F(zozoridova_test, the_pool_is_drawn_when_a_game_starts_not_when_the_page_opens)
{
    open(QStringLiteral("ZOZORIDOVA"));
    stepgame& g = *zozoridova::get().game;
    EXPECT_TRUE(g.extralistinfo.List1.empty());
    start(g);
    EXPECT_EQ(g.extralistinfo.List1.size(), 150);
    EXPECT_EQ(g.extralistinfo.List2.size(), 1);
    EXPECT_EQ(rt::read_int(g.extralistinfo.List2.get(0)), rt::read_int(g.extralistinfo.List1.get(0)));
}

TEST_F(zozoridova_test, level_1_is_played_to_the_end_light_and_dark)
{
    globalvars::get().darkmode = false;
    open(QStringLiteral("ZOZORIDOVA"));
    stepgame& g = *zozoridova::get().game;
    start(g);
    for (int i = 0; i < 3; ++i) {
        click(right_button(g) == 1 ? g.response1.data() : g.response2.data());
        advance(600);
    }
    save_png(QStringLiteral("zozoridova_light.png"));
    play_to_end(g);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("ZOZORIDOVA1")).toInt(), g.ongoinggameinfo.currentscore);
    EXPECT_GT(g.ongoinggameinfo.currentscore, 0);
}

TEST_F(zozoridova_test, level_1_in_dark_mode)
{
    globalvars::get().darkmode = true;
    open(QStringLiteral("ZOZORIDOVA"));
    stepgame& g = *zozoridova::get().game;
    start(g);
    click(g.response1.data());
    advance(600);
    save_png(QStringLiteral("zozoridova_dark.png"));
}

}  // namespace qv::test
