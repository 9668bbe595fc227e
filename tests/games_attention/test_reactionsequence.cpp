// The red-tile sequences: the grid bands, the hidden sequences and their repeats, the mean reaction
// time as score, taps that do not count, a resize in the middle of a game, and a smaller score
// counting as the better one in the norms, the game's tile, the results page and the score history.
#include <gtest/gtest.h>

#include "attention_fixture.h"
#include "engine/griditem.h"
#include "games/attention/reactionsequence.h"
#include "games_list/gameresults.h"
#include "platform/values.h"
#include "platform_ui/label.h"

namespace qv::test {

namespace {

// The helpers reach the game through reactionsequence::get(), so a test reads and calls the same
// object that the page runs. A test that plays calls begin() first, because g() dereferences
// m().game without a check.
class reaction_sequence_test : public attention_test {
protected:
    reactionsequence& m() { return reactionsequence::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("REACTIONSEQUENCE"));
        start(g());
    }
    griditem* tile(int index) { return m().gr->getitembytag(QString::number(index)); }
    // Taps the red tile ms after the frame that showed it, then waits for the next trial's frame.
    void tap_after(int ms)
    {
        // The wait comes before the click, so ms is the reaction time the trial should record. A
        // failed ASSERT_NE leaves this helper but not the test that called it.
        advance(ms);
        ASSERT_NE(m().target, nullptr);
        click(m().target->clickpanel.data());
        // Runs out the feedback and ends as the next red tile is shown. The score test relies on
        // that: a following tap after 500 ms must be recorded as exactly 500, with nothing of this
        // wait in it.
        advance(200);
    }
    void play_to_end(int ms)
    {
        // The trial count bounds the loop, so a game that fails to end cannot hang the test.
        for (int i = 0; i < reactionsequence::trial_count && !results_opened(); ++i)
            tap_after(ms);
        advance(500);
    }
    void add_score(int score, const QString& date)
    {
        // Writes the row straight into the table, which gives a test a score with a chosen date
        // without playing. LEVEL is a literal, so four bound values fill the five columns.
        appstate::get().db.sql1.exec(
            QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, GAMEDATE) VALUES (?, '', ?, ?, ?)"),
            {QStringLiteral("REACTIONSEQUENCE"), QString::number(score), appstate::get().db.uniqueid, date});
    }
    float ss(float raw) { return misc::get().calc_standard_score(QStringLiteral("REACTIONSEQUENCE"), QString(), raw); }
};

}  // namespace

TEST_F(reaction_sequence_test, the_catalogue_page_name_opens_the_game)
{
    expect_catalogue_page_opens_the_game(QStringLiteral("REACTIONSEQUENCE"));
}

TEST_F(reaction_sequence_test, the_grid_grows_at_trials_9_21_and_54)
{
    // Trials count from 0. The pairs 8/9, 20/21 and 53/54 stand on the two sides of each change of
    // grid. At 35/36 the sequence grows from 5 to 6 targets while the grid stays 3 by 2.
    const struct {
        int trial, columns, rows, tiles;
    } cases[] = {{0, 3, 1, 3},  {8, 3, 1, 3},  {9, 2, 2, 4},  {20, 2, 2, 4}, {21, 3, 2, 6},
                 {35, 3, 2, 6}, {36, 3, 2, 6}, {53, 3, 2, 6}, {54, 3, 3, 9}, {74, 3, 3, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(reactionsequence::setgridwidth(c.trial), c.columns) << c.trial;
        EXPECT_EQ(reactionsequence::setgridheight(c.trial), c.rows) << c.trial;
        EXPECT_EQ(reactionsequence::setgridsize(c.trial), c.tiles) << c.trial;
    }
    begin();
    for (const auto& c : cases) {
        // Jumps straight to the trial, without playing up to it. The new grid must replace the old
        // tiles and not add to them: trial 9 after trial 8 must hold 4 tiles, not 3 + 4 = 7.
        m().game_trial(c.trial, false);
        EXPECT_EQ(m().gr->itemslist.size(), c.tiles) << c.trial;
    }
}

TEST_F(reaction_sequence_test, targets_repeat_within_each_sequence_and_cover_the_grid_as_drawn)
{
    // The targets are drawn anew by each call, so one good draw would prove little; twenty are
    // checked.
    for (int game = 0; game < 20; ++game) {
        m().setuptrials();
        const QStringList& t = m().trialdata;
        ASSERT_EQ(t.size(), 75);
        // A block is one sequence shown three times, so the next block starts 3 * length later: 0
        // + 9 = 9, 9 + 12 = 21, 21 + 15 = 36, 36 + 18 = 54. The last one ends at 54 + 21 = 75, the
        // size of the list.
        const struct {
            int first, length;
        } blocks[] = {{0, 3}, {9, 4}, {21, 5}, {36, 6}, {54, 7}};
        for (const auto& b : blocks) {
            QSet<QString> targets;
            for (int i = 0; i < b.length; ++i) {
                // Compares the first pass with the second and third. In the block at 9 with length
                // 4, i = 1 compares trial 10 with trials 14 and 18.
                EXPECT_EQ(t[b.first + i], t[b.first + b.length + i]) << b.first + i;
                EXPECT_EQ(t[b.first + i], t[b.first + 2 * b.length + i]) << b.first + i;
                targets.insert(t[b.first + i]);
                EXPECT_LT(t[b.first + i].toInt(), reactionsequence::setgridsize(b.first)) << b.first + i;
                EXPECT_EQ(m().sequencedata[b.first + i], b.length);
            }
            // The set drops duplicates, so it reaches the length only if no tile comes twice in
            // one pass. Together with the index limit above, 3, 4 and 6 targets then use their
            // whole grid, while 5 of 6 and 7 of 9 leave two blocks with unused tiles.
            EXPECT_EQ(targets.size(), b.length) << b.first;
        }
    }
}

TEST_F(reaction_sequence_test, only_the_red_tile_takes_a_tap_and_it_shows_the_sequence_length)
{
    begin();
    EXPECT_EQ(g().sequencecount->text(), QStringLiteral("3"));
    ASSERT_NE(m().target, nullptr);
    EXPECT_TRUE(m().target->gethighlightedstatus());
    for (griditem* item : m().gr->itemslist)
        if (item != m().target) {
            click(item->clickpanel.data());
            EXPECT_FALSE(item->getenabled());
        }
    // Longer than the 200 ms after which an accepted tap has moved on to the next trial, so a
    // wrongly counted tap would show in the checks below.
    advance(300);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 0);
    EXPECT_EQ(g().extralistinfo.List1.size(), 0);
    save_png(QStringLiteral("reactionsequence_first_trial.png"));
}

TEST_F(reaction_sequence_test, the_score_is_the_truncated_mean_reaction_time_from_the_frame_to_the_press)
{
    begin();
    tap_after(437);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 437);
    tap_after(500);
    // (437 + 500) / 2 = 468.5, and the half is cut off, not rounded up.
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 468);
    EXPECT_EQ(rt::read_int(g().extralistinfo.List1.get(0)), 437);
    EXPECT_EQ(rt::read_int(g().extralistinfo.List1.get(1)), 500);
    // An empty entry must be left out of both the sum and the count: 937 / 2 gives 468, while
    // counting it as zero would give 937 / 3 = 312.
    rt::list l = rt::list::make();
    for (const char* v : {"437", "", "500"})
        l.add(QString::fromLatin1(v));
    EXPECT_EQ(reactionsequence::listavg(l), 468);
}

TEST_F(reaction_sequence_test, a_second_tap_on_the_red_tile_during_the_feedback_is_ignored)
{
    begin();
    advance(300);
    // Keeps the tapped tile, as m().target may already be another one, or null, by the later
    // clicks.
    griditem* red = m().target;
    click(red->clickpanel.data());
    click(red->clickpanel.data());
    advance(100);
    // The third click falls 100 ms into the feedback; the second came at once after the first.
    // Neither may add a reaction time or advance the trial.
    click(red->clickpanel.data());
    advance(200);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().extralistinfo.List1.size(), 1);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 300);
}

TEST_F(reaction_sequence_test, the_game_ends_after_75_taps_with_the_mean_as_its_score)
{
    begin();
    play_to_end(350);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("REACTIONSEQUENCE")), QStringLiteral("350"));
    EXPECT_EQ(g().extralistinfo.List1.size(), 75);
}

TEST_F(reaction_sequence_test, a_resize_keeps_the_drawn_sequences_for_the_current_and_later_trials)
{
    begin();
    for (int i = 0; i < 5; ++i)
        tap_after(300);
    const QStringList drawn = m().trialdata;
    resize_window(812, 375);
    advance(500);
    // If no red tile is up after the resize, the game is started again before the checks go on.
    if (!m().target)
        start(g());
    EXPECT_EQ(m().trialdata, drawn);
    ASSERT_NE(m().target, nullptr);
    // Five taps leave trial 5 current, the last of the second pass through the first sequence, so
    // its tag is also that of drawn[2].
    EXPECT_EQ(m().target->get_tag(), drawn[g().ongoinggameinfo.CurrentTrial]);
    EXPECT_EQ(g().extralistinfo.List1.size(), 5);
    save_png(QStringLiteral("reactionsequence_landscape.png"));
    resize_window(375, 667);
    advance(500);
    EXPECT_EQ(m().trialdata, drawn);
}

TEST_F(reaction_sequence_test, a_trial_shown_again_after_a_pause_times_from_its_new_showing)
{
    begin();
    tap_after(300);
    // These 700 ms and the 5000 ms of the pause must both be missing from the second reaction
    // time, which has to be 410. The mean is then (300 + 410) / 2 = 355.
    advance(700);
    g().pause();
    advance(5000);
    g().resume_click();
    settle();
    tap_after(410);
    EXPECT_EQ(g().extralistinfo.List1.size(), 2);
    EXPECT_EQ(rt::read_int(g().extralistinfo.List1.get(1)), 410);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 355);
}

TEST_F(reaction_sequence_test, a_new_game_draws_new_sequences)
{
    begin();
    tap_after(300);
    // A copy by value, since on_game_start() fills trialdata again.
    const QStringList first = m().trialdata;
    m().on_game_start();
    EXPECT_NE(m().trialdata, first);
}

// Lower is better: the norms give a faster player the higher standard score.
TEST_F(reaction_sequence_test, the_norms_rate_a_faster_mean_higher)
{
    EXPECT_GT(ss(350), ss(500));
    EXPECT_GT(ss(500), ss(800));
    EXPECT_GT(ss(350), 100.0f);
    EXPECT_LT(ss(800), 100.0f);
}

// Lower is better: the game's tile shows the smallest score as the best.
TEST_F(reaction_sequence_test, the_tile_takes_the_smallest_score_as_the_best)
{
    // The better score is the older one, so the best and the last differ. Taking the largest as
    // the best would give 650 for both.
    add_score(420, QStringLiteral("2025-12-01 10:00"));
    add_score(650, QStringLiteral("2025-12-02 10:00"));
    dbclass& db = appstate::get().db;
    db.get_score_data();
    EXPECT_EQ(rt::read_int(db.bestscores.get(QStringLiteral("REACTIONSEQUENCE"))), 420);
    EXPECT_EQ(rt::read_int(db.lastscores.get(QStringLiteral("REACTIONSEQUENCE"))), 650);
}

// Lower is better: the results page ranks a faster game above a slower one.
TEST_F(reaction_sequence_test, the_results_page_ranks_a_faster_game_higher)
{
    float percentile[2] = {0, 0};
    const int ms[2] = {330, 700};
    for (int i = 0; i < 2; ++i) {
        begin();
        play_to_end(ms[i]);
        ASSERT_TRUE(results_opened());
        advance(500);
        // Read before close_pages(), while the results of this game are still the current ones.
        percentile[i] = gameresults::get().percentile;
        close_pages();
    }
    EXPECT_GT(percentile[0], percentile[1]);
    EXPECT_GT(percentile[0], 50.0f);
    EXPECT_LT(percentile[1], 50.0f);
}

// Lower is better: the score history charts a faster game with the higher standard score.
TEST_F(reaction_sequence_test, the_score_history_charts_a_faster_game_higher)
{
    add_score(650, QStringLiteral("2025-12-01 10:00"));
    add_score(380, QStringLiteral("2025-12-02 10:00"));
    const QString page = misc::get().ts_html(QStringLiteral("REACTIONSEQUENCE"), 400, 400, true);
    EXPECT_FALSE(page.isEmpty());
    const float slow = ss(650), fast = ss(380);
    // The page text holds each point as the rounded standard score, a comma and the date, so each
    // score is checked against its own day.
    EXPECT_TRUE(page.contains(rt::number_text(std::nearbyint(double(fast))) + QStringLiteral(",2025-12-02")));
    EXPECT_TRUE(page.contains(rt::number_text(std::nearbyint(double(slow))) + QStringLiteral(",2025-12-01")));
    EXPECT_GT(fast, slow);
}

TEST_F(reaction_sequence_test, the_grid_looks_right_in_each_look)
{
    for (const look& l : looks) {
        apply(l);
        begin();
        // Nine taps finish the first block and the tenth is in the second, so the picture shows
        // the 2 by 2 grid.
        for (int i = 0; i < 10; ++i)
            tap_after(300);
        save_png(QStringLiteral("reactionsequence_") + QString::fromLatin1(l.png));
        m().activity_pause(true);
        pagestack::get().goback(QStringLiteral("REACTIONSEQUENCE"));
        settle();
    }
}

// The norms' ordinary adult: 500 ms a tap, 12 % faster on a sequence's repeats.
TEST_F(reaction_sequence_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    // In each 15 trials, 5 take 500 ms and 10 take 500 * 0.88 = 440 ms. This is the real share of
    // first passes, 25 of 75, though not their real places, and the mean is (25 * 500 + 50 * 440)
    // / 75 = 460.
    for (int i = 0; i < reactionsequence::trial_count && !results_opened(); ++i)
        tap_after(i % 15 >= 5 ? 440 : 500);
    advance(500);
    expect_ordinary_standard_score(QStringLiteral("REACTIONSEQUENCE"));
}

}  // namespace qv::test
