// Spatial Memory 2: the grid sides, colours and judgement, whole trials through the grid and the
// "Finished" button, the end rule, and pauses in every phase of a trial.
#include <gtest/gtest.h>

#include "games/memory/spatialmemory2.h"
#include "platform/values.h"
#include "platform_ui/view.h"
#include "recall_fixture.h"

namespace qv::test {

namespace {

// Runs Spatial Memory 2 on a simulated clock, first through its static rules and then through
// whole trials. A trial builds the grid, shows a coloured pattern, takes taps and judges them when
// the button is pressed; ExtraNum3 holds the phase. The pattern is in List1 and the picks are in
// List2, both as "colour,cell" entries, while ExtraNum1 is the pattern size, which grows after an
// exact answer and shrinks after a wrong one. Taps and button presses count only in the answering
// phase, so the tests advance the clock to it before they answer.
class spatialmemory2_test : public recall_test {
protected:
    static spatialmemory2& m() { return spatialmemory2::get(); }
    static stepgame& g() { return *spatialmemory2::get().game; }
    static QStringList texts(const rt::list& l)
    {
        // A list that was never set reads as empty, so tests can ask for picks before any exist.
        QStringList out;
        if (l.is_initialized())
            for (const QVariant& v : l.items())
                out << rt::to_text(v);
        return out;
    }
    static int phase() { return int(g().extragameinfo.ExtraNum3); }
    // Cells are numbered from 1, as in the pattern entries, while itemslist counts from 0.
    griditem* cell(int n) { return m().gr->itemslist.at(n - 1); }
    // Taps every pattern cell until it shows its colour (and `skip` cells fewer).
    void rebuild_pattern(int skip = 0)
    {
        for (const QString& entry : texts(g().extralistinfo.List1)) {
            // Leaves out the first entries: with skip 1 the first test is 1 > 0 and drops the
            // entry, the next is 0 > 0 and keeps it, and later values are negative.
            if (skip-- > 0)
                continue;
            // An empty cell turns green, then blue, then yellow, so "yellow,7" takes three taps on
            // cell 7.
            const int taps = entry.startsWith(QLatin1String("yellow")) ? 3
                             : entry.startsWith(QLatin1String("blue")) ? 2
                                                                       : 1;
            for (int i = 0; i < taps; ++i)
                tap(cell(entry.section(QLatin1Char(','), 1).toInt()));
        }
    }
    void finished() { click(g().response1.data()); }
    void open_and_start()
    {
        open(QStringLiteral("SPATIALMEMORY2"));
        start(g());
    }
    // From a trial's start to its answering phase.
    void to_answering() { advance(700 + 3000 + 50); }
    // From "Finished" to the next trial's start.
    void to_next_trial() { advance(1000 + 100 + 10 + 50); }
};

}  // namespace

TEST_F(spatialmemory2_test, the_grid_side_follows_the_pattern_size)
{
    // Each row is pattern size, second argument and expected side. For sizes 2 to 20 the second
    // argument differs from the expected side, so handing it back would fail. Sizes 7 and 8, and
    // 12 and 13, lie on both sides of a step.
    const int cases[][3] = {{2, 9, 2},  {3, 9, 3},  {4, 9, 4},  {5, 9, 4},  {7, 9, 4},  {8, 9, 5},
                            {12, 9, 5}, {13, 2, 6}, {20, 2, 6}, {21, 6, 6}, {22, 6, 6}, {1, 3, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(spatialmemory2::side_for(c[0], c[1]), c[2]) << c[0];
}

TEST_F(spatialmemory2_test, colours_lists_and_the_judgement_follow_their_rules)
{
    // The flag switches the longer colour cycle on: without it green goes straight back to the
    // empty colour, with it blue and yellow come in between. An unknown colour gives an empty
    // string.
    EXPECT_EQ(spatialmemory2::nextcolor(QStringLiteral("green"), false), QStringLiteral("lightgray"));
    EXPECT_EQ(spatialmemory2::nextcolor(QStringLiteral("green"), true), QStringLiteral("blue"));
    EXPECT_EQ(spatialmemory2::nextcolor(QStringLiteral("blue"), true), QStringLiteral("yellow"));
    EXPECT_EQ(spatialmemory2::nextcolor(QStringLiteral("yellow"), true), QStringLiteral("lightgray"));
    EXPECT_EQ(spatialmemory2::nextcolor(QStringLiteral("red"), true), QString());
    EXPECT_EQ(spatialmemory2::stringtocolor(QStringLiteral("blue")), qRgb(10, 90, 150));
    EXPECT_EQ(spatialmemory2::stringtocolor(QStringLiteral("purple")), 0xFFCCCCCCu);
    EXPECT_EQ(spatialmemory2::numlist(3, 1), (QStringList{"1", "2", "3"}));
    QStringList l = spatialmemory2::numlist(9, 1);
    // The limit itself is not reached: 4 leaves 3 entries. The call shortens l itself, which is
    // why the next call, with limit 9, still finds 3.
    EXPECT_EQ(spatialmemory2::cliplist(l, 4), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(spatialmemory2::cliplist(l, 9).size(), 3);  // short enough already
    QStringList many = spatialmemory2::numlist(14, 1);
    // Counter 12 is the 13th trial, the last one with green alone, even for a pattern of 14 cells.
    spatialmemory2::addlistcolors(many, 12);
    for (const QString& e : many)
        EXPECT_TRUE(e.startsWith(QLatin1String("green,"))) << e.toStdString();

    struct judge_case {
        QStringList pattern, picks;
        int score, correct, incorrect;
        bool wrong;
    };
    // The score is right picks minus wrong ones, and the order of picks does not matter. One extra
    // pick gives 2 - 1 = 1. A missed cell costs no points, 2 - 0 = 2, but still makes the answer
    // wrong.
    const judge_case cases[] = {
        {{"green,1", "green,5", "green,9"}, {"green,5", "green,1", "green,9"}, 3, 3, 0, false},
        {{"green,1", "green,5", "green,9"}, {}, 0, 0, 0, true},                      // nothing picked
        {{"green,1", "blue,5"}, {"green,1", "green,5"}, 0, 1, 1, true},              // a wrong colour
        {{"green,1", "green,5"}, {"green,1", "green,5", "green,7"}, 1, 2, 1, true},  // one extra pick
        {{"green,1", "green,5", "green,9"}, {"green,1", "green,9"}, 2, 2, 0, true},  // one missed
    };
    for (const judge_case& c : cases) {
        const spatialmemory2::judgement j = spatialmemory2::judge(c.pattern, c.picks);
        EXPECT_EQ(j.score, c.score) << c.picks.join(' ').toStdString();
        EXPECT_EQ(j.correct, c.correct);
        EXPECT_EQ(j.incorrect, c.incorrect);
        EXPECT_EQ(j.wrong, c.wrong);
    }
}

TEST_F(spatialmemory2_test, an_exact_answer_adds_n_plus_one_and_grows_pattern_and_grid)
{
    open_and_start();
    EXPECT_EQ(m().gr->numcols, 3);
    advance(300);
    tap(cell(1));  // taps while the grid is built do nothing
    EXPECT_TRUE(texts(g().extralistinfo.List2).isEmpty());
    // 300 + 500 = 800 passes the 700 of building, so the pattern is now on view; the further 3000
    // below then passes the end of the display.
    advance(500);
    EXPECT_EQ(phase(), spatialmemory2::display);
    EXPECT_EQ(texts(g().extralistinfo.List1).size(), 3);
    EXPECT_FALSE(g().response1->is_enabled());
    tap(cell(1));  // nor while the pattern is on view
    EXPECT_TRUE(texts(g().extralistinfo.List2).isEmpty());
    advance(3000);
    EXPECT_EQ(phase(), spatialmemory2::answering);
    rebuild_pattern();
    finished();
    finished();  // a second tap during the judgement counts nothing
    advance(50);
    // The points come in two steps: the judgement adds the 3 right cells at once, and the extra
    // point follows before the next trial, making 4.
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 3);
    to_next_trial();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 4);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 4);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 4);
    EXPECT_EQ(m().gr->numcols, 4);
    EXPECT_EQ(m().gr->itemslist.size(), 16);
}

TEST_F(spatialmemory2_test, finished_without_picks_is_one_wrong_answer_and_shrinks_the_pattern)
{
    open_and_start();
    to_answering();
    finished();
    to_next_trial();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 0);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 2);
    EXPECT_EQ(m().gr->numcols, 2);
    // A wrong answer at size 2 sets 1; the next trial raises it to 2 again.
    to_answering();
    finished();
    to_next_trial();
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 2);
    EXPECT_EQ(m().gr->numcols, 2);
}

TEST_F(spatialmemory2_test, a_wrong_answer_after_a_wrong_answer_ends_the_game_from_the_twelfth_trial)
{
    open_and_start();
    for (int i = 0; i < 30 && !results_opened(); ++i) {
        to_answering();
        finished();
        to_next_trial();
    }
    advance(1000);
    EXPECT_TRUE(results_opened());
    // Each answer here is wrong, yet the game runs on until the counter reads 12, so two wrong
    // answers in a row do not end it earlier.
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 12);
    EXPECT_EQ(saved_score(QStringLiteral("SPATIALMEMORY2")).toInt(), 0);
}

TEST_F(spatialmemory2_test, a_pause_while_the_pattern_shows_shows_the_same_pattern_again)
{
    open_and_start();
    // Stops 1000 into the 3000 of display, so 2000 of the wait are still open when the pause cuts
    // it.
    advance(700 + 1000);
    const QStringList pattern = texts(g().extralistinfo.List1);
    m().activity_pause(false);
    advance(400);
    m().activity_resume();
    advance(50);
    click(g().startbuttonlabel.data());
    settle();
    EXPECT_EQ(phase(), spatialmemory2::display);
    EXPECT_EQ(texts(g().extralistinfo.List1), pattern);
    advance(2000);  // the cut wait would have ended here: it clears nothing
    EXPECT_EQ(phase(), spatialmemory2::display);
    EXPECT_FALSE(m().gr->responseenabled);
    // 2000 + 1100 passes 3000 counted from the restart: the pattern is shown for its full time
    // again, not just for the remainder.
    advance(1100);
    EXPECT_EQ(phase(), spatialmemory2::answering);
    rebuild_pattern();
    finished();
    to_next_trial();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 4);
}

TEST_F(spatialmemory2_test, a_pause_while_the_grid_is_built_builds_it_again_and_draws_a_pattern)
{
    open_and_start();
    advance(300);
    m().activity_pause(false);
    advance(1000);
    m().activity_resume();
    advance(50);
    click(g().startbuttonlabel.data());
    settle();
    EXPECT_EQ(phase(), spatialmemory2::building);
    // The pause came 300 into building. The phase starts over, so the whole time up to answering
    // has to pass again before there is a pattern to count.
    to_answering();
    EXPECT_EQ(texts(g().extralistinfo.List1).size(), 3);
    finished();
    to_next_trial();
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
}

TEST_F(spatialmemory2_test, picks_survive_a_rotation_and_a_late_wait_does_not_wipe_them)
{
    resize_window(375, 667);
    open_and_start();
    to_answering();
    const QStringList pattern = texts(g().extralistinfo.List1);
    rebuild_pattern(1);
    const QStringList picks = texts(g().extralistinfo.List2);
    ASSERT_EQ(picks.size(), 2);
    resize_window(667, 375);
    // Long enough for a display wait to run out, had the rotation started one or left one behind;
    // its end must not clear the picks.
    advance(3000);
    EXPECT_EQ(phase(), spatialmemory2::answering);
    EXPECT_EQ(texts(g().extralistinfo.List1), pattern);
    EXPECT_EQ(texts(g().extralistinfo.List2), picks);
    for (const QString& p : picks)
        EXPECT_EQ(m().gr->itemslist.at(p.section(',', 1).toInt() - 1)->get_tag(), p);
    EXPECT_TRUE(g().response1->is_enabled());
    rebuild_pattern();  // the missing cell; the picked ones cycle back to empty
    EXPECT_EQ(texts(g().extralistinfo.List2).size(), 1);
}

TEST_F(spatialmemory2_test, a_pause_after_the_judgement_answers_once)
{
    open_and_start();
    to_answering();
    rebuild_pattern();
    finished();
    advance(300);
    m().activity_pause(false);
    advance(2000);
    m().activity_resume();
    advance(50);
    click(g().startbuttonlabel.data());
    settle();
    // The pause fell between the judgement and the next trial. If the resume judged the same picks
    // again, the counter would pass 1 and the score would pass 4.
    to_next_trial();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 4);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 4);
}

TEST_F(spatialmemory2_test, the_game_looks_finished_light_dark_across_and_right_to_left)
{
    struct look {
        const char* png;
        bool dark;
        int w, h;
        int langno;
    };
    const look looks[] = {{"spatialmemory2_light.png", false, 375, 667, 1},
                          {"spatialmemory2_dark.png", true, 375, 667, 1},
                          {"spatialmemory2_across.png", false, 667, 375, 1},
                          {"spatialmemory2_rtl_dark.png", true, 375, 667, 6}};
    for (const look& l : looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        open_and_start();
        to_answering();
        rebuild_pattern();
        finished();
        to_next_trial();
        // The new trial's 700 of building are over and its 3000 of display still run, so the
        // picture catches the coloured cells.
        advance(1000);  // the pattern of 4 on view
        save_png(QString::fromLatin1(l.png));
        leave(m());
    }
    use_language(1, false);
}

TEST_F(spatialmemory2_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    // Patterns up to 5 cells are rebuilt; a larger one has a cell put in the wrong place.
    open_and_start();
    for (int i = 0; i < 30 && !results_opened(); ++i) {
        to_answering();
        // A slip leaves out one pattern cell and picks one outside it, so the number of picks
        // still equals the pattern size. For 6 cells that is 5 right and 1 wrong, judged as 5 - 1
        // = 4.
        const bool slip = g().extragameinfo.ExtraNum1 > 5;
        rebuild_pattern(slip ? 1 : 0);
        if (slip) {
            const QStringList pattern = texts(g().extralistinfo.List1);
            // Looks for the lowest cell that is not in the pattern. Comparing with green entries
            // alone is enough because this player slips on any pattern above 5 cells, well short
            // of the sizes that bring other colours.
            for (int n = 1; n <= m().gr->itemslist.size(); ++n)
                if (!pattern.contains(QStringLiteral("green,%1").arg(n))) {
                    tap(cell(n));
                    break;
                }
        }
        finished();
        to_next_trial();
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("SPATIALMEMORY2"));
}

}  // namespace qv::test

namespace qv::test {

TEST_F(spatialmemory2_test, a_restart_ends_the_waits_of_the_game_before)
{
    open_and_start();
    // List1 is still empty here, so the loop inside makes no tap at all.
    rebuild_pattern();  // nothing on view yet
    advance(700 + 1000);
    ASSERT_EQ(phase(), spatialmemory2::display);
    g().restart_click();
    settle();
    advance(3000);  // the cut display's end opens no answering phase
    EXPECT_FALSE(m().gr->responseenabled);
    EXPECT_NE(phase(), spatialmemory2::answering);
    start(g());
    // The restarted game begins again with the opening size of 3, and the single exact answer
    // below brings exactly 4 points, with nothing carried over.
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 3);
    to_answering();
    rebuild_pattern();
    finished();
    to_next_trial();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 4);
}

}  // namespace qv::test

namespace qv::test {

TEST_F(spatialmemory2_test, from_the_fourteenth_trial_large_patterns_take_four_colours)
{
    QStringList late = spatialmemory2::numlist(14, 1);
    spatialmemory2::addlistcolors(late, 13);
    // Only the first 11 entries are checked for green; the last 3 are beyond the size up to which
    // one colour is used.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(late[i].startsWith(QLatin1String("green,"))) << i;
    open_and_start();
    to_answering();
    // Through the 13th trial a second tap empties a picked cell.
    tap(cell(1));
    tap(cell(1));
    EXPECT_EQ(cell(1)->get_tag(), QStringLiteral("1"));
    EXPECT_TRUE(texts(g().extralistinfo.List2).isEmpty());
    // The four-colour phase: more than 11 cells from the 14th trial (counter 13) on.
    g().ongoinggameinfo.CurrentTrial = 13;
    // Both values are set by hand in the middle of the first trial, and the grid stays 3 by 3. The
    // next tap already follows the longer cycle, so the colour rule is read at each tap and not
    // fixed when a trial starts.
    g().extragameinfo.ExtraNum1 = 12;
    const char* cycle[] = {"green,1", "blue,1", "yellow,1", "1"};
    for (const char* tag : cycle) {
        tap(cell(1));
        EXPECT_EQ(cell(1)->get_tag(), QString::fromLatin1(tag));
        // A change of colour replaces the cell's entry in List2 instead of adding a second one,
        // and the fourth tap removes it. One cell therefore counts as one pick at most.
        EXPECT_EQ(texts(g().extralistinfo.List2), QString::fromLatin1(tag) == QLatin1String("1")
                                                      ? QStringList{}
                                                      : QStringList{QString::fromLatin1(tag)});
    }
}

}  // namespace qv::test
