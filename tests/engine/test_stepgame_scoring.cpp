// The trial list, score changes, accuracy and seconds per answer, and what a completed game saves
// and hands to the results page.
#include <gtest/gtest.h>

#include <QMap>

#include "engine_fixture.h"

namespace qv::test {

// Drives the game engine through the shared fixture and checks the numbers it derives from its
// settings. Tests built on the fixture first call open_game with a lambda that changes the
// settings, and most then call start and feed in answers or move the clock. The expected values
// are read back from the running game's fields and labels, from the SCORES table and from the
// results data, so a failure shows at which of these stages a number went wrong. Parameterised
// tables cover the arithmetic, and the single tests follow it through play.
class stepgame_scoring_test : public engine_test {};

// ---- the trial list ----

struct trial_list_case {
    const char* name;
    int conditions;
    QVariantList percentages;
    // Separates a list that was never made from one made with no items; the table expects 10
    // entries per condition in a block either way.
    bool initialised;
    int entries;
    QMap<int, int> per_block;  // condition -> entries in every block
};

// GoogleTest finds this by argument type and prints the case name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const trial_list_case& c, std::ostream* os) { *os << c.name; }

class trial_list_test : public engine_test, public ::testing::WithParamInterface<trial_list_case> {};

// The list is expected to be 100 equal blocks, each holding the exact mix. For 80 and 20 that is
// 10000 entries in blocks of 100; for two conditions without percentages it is 2000 entries in
// blocks of 20.
TEST_P(trial_list_test, blocks_of_the_percentages_fill_the_list)
{
    const trial_list_case& c = GetParam();
    open_game([&c](gamedatainfo& d) {
        d.NumConditions = c.conditions;
        if (c.initialised)
            d.ConditionPercentageList = rt::list::make(c.percentages);
    });
    start();
    const rt::list& t = g().trialdata;
    ASSERT_EQ(t.size(), c.entries);
    // With no entries the block length is 0, and an empty range counts as sorted, so the order
    // check below would fail.
    if (c.entries == 0)
        return;
    const int block = c.entries / 100;
    for (int b = 0; b < 100; ++b) {
        QMap<int, int> seen;
        for (int i = b * block; i < (b + 1) * block; ++i)
            ++seen[t.get(i).toInt()];
        // Comparing whole maps also catches a condition that should not occur: with percentages 6
        // and 4 for three conditions, a single 3 in a block adds a key and fails the case.
        ASSERT_EQ(seen, c.per_block) << "block " << b;
    }
    // Blocks are shuffled: the first block is not in ascending order.
    QList<int> first;
    for (int i = 0; i < block; ++i)
        first << t.get(i).toInt();
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end()));
}

INSTANTIATE_TEST_SUITE_P(
    cases, trial_list_test,
    ::testing::Values(trial_list_case{"percentages_80_20", 2, {80, 20}, true, 10000, {{1, 80}, {2, 20}}},
                      trial_list_case{"no_percentages", 2, {}, false, 2000, {{1, 10}, {2, 10}}},
                      trial_list_case{"empty_percentages", 3, {}, true, 3000, {{1, 10}, {2, 10}, {3, 10}}},
                      trial_list_case{"a_percentage_missing", 3, {6, 4}, true, 1000, {{1, 6}, {2, 4}}},
                      trial_list_case{"one_condition", 1, {100}, true, 0, {}},
                      trial_list_case{"no_conditions", 0, {}, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- score changes ----

struct score_case {
    const char* name;
    // proportional is the master switch: when it is off, the table expects 1 and -1 even for a 20
    // percent condition with both other flags on.
    bool proportional, increment_proportional, decrement_proportional;
    QVariantList percentages;  // empty: no list
    int condition;
    int decrement;  // IncorrectDecrement
    int increment_expected, decrement_expected;
};

void PrintTo(const score_case& c, std::ostream* os) { *os << c.name; }

class score_change_test : public engine_test, public ::testing::WithParamInterface<score_case> {};

// The expected size of a proportional change is 100 divided by the condition's percentage, as a
// whole number: 80 gives 1, 20 gives 5 and 30 gives 3. Without a list, or for a condition beyond
// its end, the change is 0.
TEST_P(score_change_test, a_trial_of_the_condition_changes_the_score_by)
{
    const score_case& c = GetParam();
    open_game([&c](gamedatainfo& d) {
        d.ScoreProportionalToTrialPercentage = c.proportional;
        d.IncrementProportional = c.increment_proportional;
        d.DecrementProportional = c.decrement_proportional;
        d.IncorrectDecrement = c.decrement;
        if (!c.percentages.isEmpty())
            d.ConditionPercentageList = rt::list::make(c.percentages);
    });
    // The game is not started here, so the trial list is put in by hand; entry 0 is the condition
    // whose change is asked for.
    g().trialdata = rt::list::of({c.condition});
    g().ongoinggameinfo.CurrentTrial = 0;
    EXPECT_EQ(g().getscoreincrement(), c.increment_expected);
    EXPECT_EQ(g().getscoredecrement(), c.decrement_expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, score_change_test,
    ::testing::Values(score_case{"frequent_condition_80", true, true, true, {80, 20}, 1, 0, 1, -1},
                      score_case{"rare_condition_20", true, true, true, {80, 20}, 2, 0, 5, -5},
                      score_case{"percentage_30", true, true, false, {30, 70}, 1, -1, 3, -1},
                      score_case{"no_percentage_list", true, true, true, {}, 1, 0, 0, 0},
                      score_case{"condition_without_a_percentage", true, true, true, {80, 20}, 3, 0, 0, 0},
                      score_case{"not_proportional", false, true, true, {80, 20}, 2, 0, 1, -1},
                      score_case{"plain_flags", true, false, false, {80, 20}, 2, -1, 1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(stepgame_scoring_test, a_right_answer_on_a_rare_trial_adds_five_in_play)
{
    open_game([](gamedatainfo& d) {
        d.NumConditions = 2;
        d.ConditionPercentageList = rt::list::of({80, 20});
        d.ScoreProportionalToTrialPercentage = true;
        d.IncrementProportional = true;
        // Twelve answers stay well below this count, so the game cannot complete inside the loop.
        d.TrialCount = 100;
    });
    start();
    int expected = 0;
    for (int i = 0; i < 12; ++i) {
        // The condition is read before answering, while trial i is still the current one. The
        // total therefore follows whatever order the shuffle produced.
        expected += g().trialdata.get(i).toInt() == 2 ? 5 : 1;
        answer(true);
    }
    EXPECT_EQ(g().ongoinggameinfo.currentscore, expected);
    EXPECT_EQ(g().scorelbl->text(), QString::number(expected));
}

// ---- accuracy and seconds per answer ----

struct accuracy_case {
    int correct, incorrect;
    const char* saved;
};

void PrintTo(const accuracy_case& c, std::ostream* os) { *os << c.correct << " right, " << c.incorrect << " wrong"; }

class accuracy_test : public ::testing::TestWithParam<accuracy_case> {};

// The fraction is cut off, not rounded, so 2 of 3 gives 66. The 29 of 100 case guards the cut: in
// double precision 0.29 * 100 falls just below 29 and would be saved as 28. No answers at all give
// -1, which keeps them apart from 0 for all wrong.
TEST_P(accuracy_test, is_saved_as_a_whole_percentage)
{
    const accuracy_case& c = GetParam();
    EXPECT_EQ(QString::number(std::trunc(double(stepgame::accuracy(c.correct, c.incorrect)))),
              QString::fromLatin1(c.saved));
}

INSTANTIATE_TEST_SUITE_P(cases, accuracy_test,
                         ::testing::Values(accuracy_case{17, 3, "85"}, accuracy_case{2, 1, "66"},
                                           accuracy_case{29, 71, "29"}, accuracy_case{0, 0, "-1"},
                                           accuracy_case{0, 4, "0"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite, so the two counts form the name.
                             return std::to_string(info.param.correct) + "_right_" +
                                    std::to_string(info.param.incorrect) + "_wrong";
                         });

// 120 / 37 is written with seven significant digits, and a whole result has no decimals. Zero
// answers give -1 instead of a division by zero, while zero game time gives 0.
TEST(seconds_per_answer, is_the_game_time_per_answer_in_single_precision)
{
    EXPECT_EQ(stepgame::seconds_per_answer_text(120, 37), QStringLiteral("3.243243"));
    EXPECT_EQ(stepgame::seconds_per_answer_text(120, 40), QStringLiteral("3"));
    EXPECT_EQ(stepgame::seconds_per_answer_text(120, 0), QStringLiteral("-1"));
    EXPECT_EQ(stepgame::seconds_per_answer_text(0, 12), QStringLiteral("0"));
}

// 17 of 20 is 85 percent, expected in both SCORE2 and ACCURACY. SCORE1 equals the number right, so
// the three wrong answers take nothing off here. With a game time of 0, REACTIONTIME is 0 despite
// the 20 answers.
TEST_F(stepgame_scoring_test, seventeen_right_and_three_wrong_save_85)
{
    open_game([](gamedatainfo& d) {
        d.TrialCount = 20;
        d.GameTime = 0;
    });
    start();
    for (int i = 0; i < 20; ++i)
        answer(i != 4 && i != 9 && i != 14);  // 3 wrong of 20
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SCORE1 FROM SCORES")).toString(), "17");
    EXPECT_EQ(scalar(QStringLiteral("SELECT SCORE2 FROM SCORES")).toString(), "85");
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACCURACY FROM SCORES")).toString(), "85");
    EXPECT_EQ(scalar(QStringLiteral("SELECT TOTALRIGHT FROM SCORES")).toString(), "17");
    EXPECT_EQ(scalar(QStringLiteral("SELECT TOTALANSWERED FROM SCORES")).toDouble(), 20.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LEVEL FROM SCORES")).toString(), "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT REACTIONTIME FROM SCORES")).toString(), "0");
    EXPECT_EQ(gameresults::get().resultsinfo.Scores->get(QStringLiteral("Percent Accuracy")).toString(), "85");
}

TEST_F(stepgame_scoring_test, thirty_seven_answers_in_120_seconds_save_3_243243_seconds_per_answer)
{
    open_game([](gamedatainfo& d) {
        d.WithTime = true;
        d.GameTime = 120;
        // With no feedback time and no gap between trials, the next trial can be ready before the
        // following tap one second later.
        d.FeedbackMs = 0;
        d.ISIMs = 0;
    });
    start();
    for (int i = 0; i < 37; ++i) {
        tap(1);
        advance(1000);
    }
    // The taps use up only 37 of the 120 seconds; this runs out the rest and ends the game. The
    // saved value still divides the full 120 seconds by 37.
    advance(120000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(scalar(QStringLiteral("SELECT REACTIONTIME FROM SCORES")).toString(), "3.243243");
    EXPECT_EQ(scalar(QStringLiteral("SELECT SCORE1 FROM SCORES")).toString(), "37");
}

TEST_F(stepgame_scoring_test, a_perfect_score_gets_the_header_and_suppressed_accuracy_is_left_out)
{
    open_game([](gamedatainfo& d) {
        d.TrialCount = 3;
        d.MaxScore = 3;
        d.Results_Suppress_Accuracy = true;
    });
    start();
    for (int i = 0; i < 3; ++i)
        answer(true);
    const resultsdata& r = gameresults::get().resultsinfo;
    EXPECT_EQ(r.Header, QStringLiteral("Perfect score!"));
    // One remaining entry shows that the accuracy row is absent, not merely blank.
    EXPECT_EQ(r.Scores->count(), 1);
    EXPECT_FALSE(r.Scores->containskey(QStringLiteral("Percent Accuracy")));
}

TEST_F(stepgame_scoring_test, a_score_below_the_maximum_gets_no_header)
{
    open_game([](gamedatainfo& d) {
        d.TrialCount = 2;
        d.MaxScore = 2;
    });
    start();
    answer(true);
    answer(false);
    EXPECT_EQ(gameresults::get().resultsinfo.Header, QString());
}

// The game sets its own score, and finishing a trial only moves play on: CurrentTrial rises while
// CurrentCorrect stays 0. The saved SCORE1 must be the 7 that was set, not a count of right
// answers.
TEST_F(stepgame_scoring_test, a_game_scored_by_itself_finishes_trials_without_feedback)
{
    open_game([](gamedatainfo& d) { d.TrialCount = 2; });
    start();
    g().set_score(7);
    EXPECT_EQ(g().scorelbl->text(), QStringLiteral("7"));
    // Empties the record of calls so that the next comparison sees only what finishing the trial
    // causes.
    game.take_calls();
    g().finishtrialwithoutfeedback();
    EXPECT_EQ(game.take_calls(), QStringList{QStringLiteral("answered(true)")});
    EXPECT_FALSE(g().correctimg->is_visible());
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 0);
    advance(500);
    EXPECT_TRUE(game.calls.contains(QStringLiteral("GameTrial(1,false)")));
    // The second finish reaches the trial count of 2, so the game completes and saves.
    g().finishtrialwithoutfeedback();
    advance(500);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SCORE1 FROM SCORES")).toString(), "7");
    EXPECT_TRUE(played.filter(QStringLiteral("ding")).isEmpty());
}

// The single trial ends the game, so both late calls must leave the counts alone and must not
// cause a second upload.
TEST_F(stepgame_scoring_test, an_answer_after_the_game_ended_changes_nothing)
{
    open_game([](gamedatainfo& d) { d.TrialCount = 1; });
    start();
    answer(true);
    ASSERT_TRUE(results_opened());
    g().answercorrect();
    g().answerincorrect();
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 0);
    EXPECT_EQ(uploads, 1);
}

TEST_F(stepgame_scoring_test, the_sequence_counter_shows_the_start_and_then_what_the_game_reports)
{
    open_game([](gamedatainfo& d) {
        d.WithSequence = true;
        d.StartSequence = 3;
    });
    EXPECT_EQ(g().sequencecount->text(), QStringLiteral("3"));
    start();
    // The configured start of 3 appears only on the label; the running value begins at 0 until the
    // game reports one.
    EXPECT_EQ(g().ongoinggameinfo.CurrentSequence, 0);
    g().set_sequence(4);
    EXPECT_EQ(g().sequencecount->text(), QStringLiteral("4"));
    answer(true);
    EXPECT_EQ(g().currentscore->text(), QStringLiteral("1"));
}

}  // namespace qv::test
