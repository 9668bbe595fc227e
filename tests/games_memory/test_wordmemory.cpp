// The word memory games: the drawing of studied and new words, the timed study pages, the
// Yes/No test of level 1, the grids of level 2 and their marking, pauses and rebuilt pages.
#include <gtest/gtest.h>

#include <QSet>

#include "games/memory/wordmemory.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/view.h"
#include "recall_fixture.h"
#include "ui/autotextsizelabel.h"

namespace qv::test {

namespace {

// Drives both word games through their singletons and reads the stepgame's lists to know the right
// answers: List1 holds the studied words, List2 the order of the level 1 test and List3 the picked
// tiles of level 2. The helpers look up the current game and grid on each call, so they keep
// working after a page is rebuilt or a new grid is shown.
class wordmemory_test : public recall_test {
protected:
    static wordmemory& m1() { return wordmemory::get(); }
    static wordmemory2& m2() { return wordmemory2::get(); }
    static QStringList texts(const rt::list& l)
    {
        QStringList out;
        for (const QVariant& v : l.items())
            out << rt::to_text(v);
        return out;
    }
    static QStringList tile_texts(const gridresponse& gr)
    {
        QStringList out;
        for (griditem* item : gr.itemslist)
            out << item->gettext();
        return out;
    }
    // Starts a game in test mode (5 s study pages) and waits through the study phase.
    void start_and_study(stepgame& g)
    {
        // Has to come before the wait below: with the normal 15 s pages, 15.1 s would only reach
        // the second page instead of the test.
        globalvars::get().beta = true;
        start(g);
        advance(3 * 5000 + 100);
    }
    QString shown() const { return m1().lblstimuli ? m1().lblstimuli->gettext() : QStringLiteral("<none>"); }
    void answer1(bool right)
    {
        stepgame& g = *m1().game;
        // The tag tells which button is right for the word on screen. With "correct" on response1,
        // answer1(false) clicks response2; with it on response2, answer1(false) clicks response1.
        const bool first_right = rt::values_equal(g.response1->tag(), QStringLiteral("correct"));
        click(first_right == right ? g.response1.data() : g.response2.data());
    }
    // Picks the studied words of the grid on screen, less `miss` of them, and `extra` new words.
    void pick2(int miss, int extra)
    {
        const rt::list& studied = m2().game->extralistinfo.List1;
        // Tiles are taken in grid order, so the first `miss` studied words are the ones left out
        // and the first `extra` new words are the ones picked. A count larger than the grid offers
        // simply runs out of tiles.
        for (griditem* item : m2().gr->itemslist) {
            const bool seen = studied.contains(item->gettext());
            if (seen && miss > 0)
                --miss;
            else if (seen)
                tap(item);
            else if (extra-- > 0)
                tap(item);
        }
    }
    int studied_on_grid() const
    {
        int n = 0;
        for (griditem* item : m2().gr->itemslist)
            n += m2().game->extralistinfo.List1.contains(item->gettext()) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(wordmemory_test, pairs_are_drawn_from_the_sample_and_tested_in_random_order)
{
    struct draw_case {
        int pairs;
        int left;
    };
    // Both rows follow from a sample of 74 lines, two used for each pair: 74 - 60 leaves 14 and 74
    // - 72 leaves 2.
    for (const draw_case c : {draw_case{30, 14}, draw_case{36, 2}}) {
        QStringList pool;
        for (int i = 0; i < wordmemory_base::sample_size; ++i)
            pool << QStringLiteral("w%1").arg(i);
        // draw_pairs takes the drawn lines out of the pool, so the original order is kept here for
        // the position check below.
        const QStringList sample = pool;
        QStringList studied, fresh;
        wordmemory_base::draw_pairs(pool, c.pairs, studied, fresh);
        EXPECT_EQ(studied.size(), c.pairs);
        EXPECT_EQ(fresh.size(), c.pairs);
        EXPECT_EQ(pool.size(), c.left);
        QSet<QString> all(studied.begin(), studied.end());
        all.unite(QSet<QString>(fresh.begin(), fresh.end()));
        EXPECT_EQ(all.size(), 2 * c.pairs);  // no line is both studied and new
        // The new word of a pair followed its studied word in the sample, unless that was last.
        int after = 0;
        for (int i = 0; i < c.pairs; ++i)
            after += sample.indexOf(fresh[i]) > sample.indexOf(studied[i]) ? 1 : 0;
        // Up to three pairs may break the order, to allow for studied words that were last in the
        // pool when drawn.
        EXPECT_GE(after, c.pairs - 3);
        const QStringList order = wordmemory_base::test_order(studied, fresh);
        // The size and the set are checked together: a repeated word could hide in the set, and a
        // replaced word would not change the size.
        EXPECT_EQ(order.size(), 2 * c.pairs);
        EXPECT_EQ(QSet<QString>(order.begin(), order.end()), all);
    }
}

TEST_F(wordmemory_test, level_1_studies_three_pages_then_tests_sixty_words_thirty_of_them_studied)
{
    open(QStringLiteral("WORDMEMORY"));
    stepgame& g = *m1().game;
    start(g);
    EXPECT_FALSE(g.panels.ButtonPanel->is_visible());
    // During study CurrentSequence is the number of seconds left on the page; once the test begins
    // it is 1.
    EXPECT_EQ(g.ongoinggameinfo.CurrentSequence, 15);
    const QStringList studied = texts(g.extralistinfo.List1);
    ASSERT_EQ(studied.size(), 30);
    EXPECT_EQ(tile_texts(*m1().gr), studied.mid(0, 10));
    EXPECT_FALSE(m1().gr->responseenabled);
    tap(m1().gr->itemslist.first());  // the study tiles take no taps
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 0);
    advance(15000 + 50);
    // ExtraNum1 counts the study pages from 0, so 1 is the second page; the test that follows the
    // third page has the value 4.
    EXPECT_EQ(g.extragameinfo.ExtraNum1, 1);
    EXPECT_EQ(tile_texts(*m1().gr), studied.mid(10, 10));
    advance(30000);
    EXPECT_EQ(g.extragameinfo.ExtraNum1, 4);
    EXPECT_TRUE(g.panels.ButtonPanel->is_visible());
    const QStringList order = texts(g.extralistinfo.List2);
    ASSERT_EQ(order.size(), 60);
    int seen = 0;
    for (const QString& w : order)
        seen += studied.contains(w) ? 1 : 0;
    EXPECT_EQ(seen, 30);
    EXPECT_EQ(shown(), order.first());
    EXPECT_EQ(g.ongoinggameinfo.CurrentSequence, 1);
}

TEST_F(wordmemory_test, level_1_counts_one_answer_a_word_and_completes_once_with_sixty)
{
    open(QStringLiteral("WORDMEMORY"));
    stepgame& g = *m1().game;
    start_and_study(g);
    // Each word gets one right answer and two wrong ones, the second of them 60 ms into the
    // feedback. If either wrong one were taken, CurrentIncorrect would not be 0 at the end. The
    // limit of 200 only stops the loop if the results never open.
    for (int i = 0; i < 200 && !results_opened(); ++i) {
        const int trial = g.ongoinggameinfo.CurrentTrial;
        answer1(true);
        answer1(false);  // a second tap during the feedback counts nothing
        EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, trial + 1);
        advance(60);
        answer1(false);
        advance(100);
    }
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(g.ongoinggameinfo.CurrentCorrect, 60);
    EXPECT_EQ(g.ongoinggameinfo.CurrentIncorrect, 0);
    EXPECT_EQ(saved_score(QStringLiteral("WORDMEMORY")).toInt(), 60);
    // One row proves that the extra clicks around the last word did not complete the game twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME='WORDMEMORY'"), {}).toInt(), 1);
}

TEST_F(wordmemory_test, level_1_wrong_answers_never_lower_the_score)
{
    open(QStringLiteral("WORDMEMORY"));
    stepgame& g = *m1().game;
    start_and_study(g);
    for (int i = 0; i < 6; ++i) {
        answer1(i % 2 == 0);
        advance(200);
    }
    // Three right and three wrong answers alternate: 3 means that a wrong answer takes nothing
    // off, where a penalty of one would leave 0.
    EXPECT_EQ(g.ongoinggameinfo.currentscore, 3);
    EXPECT_EQ(g.ongoinggameinfo.CurrentIncorrect, 3);
}

TEST_F(wordmemory_test, a_rebuilt_study_page_shows_its_words_again_and_keeps_counting_down)
{
    resize_window(375, 667);
    open(QStringLiteral("WORDMEMORY"));
    stepgame& g = *m1().game;
    start(g);
    advance(15000 + 4000 + 50);  // page 2, 11 s left
    const QStringList page2 = tile_texts(*m1().gr);
    EXPECT_EQ(g.ongoinggameinfo.CurrentSequence, 11);
    resize_window(667, 375);
    // The game is fetched again after the resize, since the page has been rebuilt and the earlier
    // reference may no longer be the game in use.
    stepgame& n = *m1().game;
    EXPECT_EQ(n.extragameinfo.ExtraNum1, 1);
    EXPECT_EQ(tile_texts(*m1().gr), page2);
    EXPECT_EQ(n.ongoinggameinfo.CurrentSequence, 11);
    EXPECT_EQ(m1().study_grid(), QSize(5, 2));
    // Only the remaining 11 s are waited. A countdown started afresh at 15 would still be on the
    // second page here.
    advance(11000 + 50);
    EXPECT_EQ(n.extragameinfo.ExtraNum1, 2);
}

TEST_F(wordmemory_test, a_paused_test_shows_the_same_word_and_keeps_score_and_trial)
{
    open(QStringLiteral("WORDMEMORY"));
    stepgame& g = *m1().game;
    start_and_study(g);
    answer1(true);
    advance(200);
    // Read after the feedback has passed, so this is the second word, the one still unanswered
    // when the pause comes.
    const QString word = shown();
    m1().activity_pause(false);
    advance(500);
    m1().activity_resume();
    advance(100);
    click(g.startbuttonlabel.data());
    settle();
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g.ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(shown(), word);
}

TEST_F(wordmemory_test, level_2_grids_are_two_by_six_upright_and_four_by_three_across)
{
    struct grid_case {
        int w, h;
        QSize grid;
    };
    for (const grid_case c : {grid_case{375, 667, {2, 6}}, grid_case{667, 375, {4, 3}}}) {
        resize_window(c.w, c.h);
        open(QStringLiteral("WORDMEMORY2"));
        stepgame& g = *m2().game;
        start(g);
        EXPECT_EQ(QSize(m2().gr->numcols, m2().gr->numrows), c.grid);
        EXPECT_EQ(m2().gr->itemslist.size(), 12);
        // Three study pages of 15 s, as test mode is not switched on here.
        advance(45000 + 100);
        EXPECT_EQ(g.extragameinfo.ExtraNum1, 4);
        EXPECT_EQ(QSize(m2().gr->numcols, m2().gr->numrows), c.grid);
        EXPECT_TRUE(m2().gr->responseenabled);
        leave(m2());
    }
}

TEST_F(wordmemory_test, level_2_scores_hits_less_false_picks_and_one_more_for_a_clean_grid)
{
    struct mark_case {
        int miss;
        int extra;
        bool right;
    };
    // With 7 studied words on the grid, the first three rows give 7 + 1 = 8, 7 - 1 = 6 and 6. The
    // last row picks every tile: 7 hits less 5 new words make 2.
    const mark_case cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {0, 12, false}};
    for (const mark_case& c : cases) {
        open(QStringLiteral("WORDMEMORY2"));
        stepgame& g = *m2().game;
        start_and_study(g);
        const int studied = studied_on_grid();
        // The grid has 12 tiles, so no more new words can be picked than the studied ones leave
        // room for.
        const int extra = std::min(c.extra, 12 - studied);
        const int hits = std::max(0, studied - c.miss);
        pick2(c.miss, c.extra);
        click(g.response1.data());
        click(g.response1.data());  // a second "Finished" during the marks counts nothing
        // The points are added only when the marks have been shown for about a second: still 0
        // after 900 ms, counted by 1100 ms.
        advance(900);
        EXPECT_EQ(g.ongoinggameinfo.currentscore, 0) << c.miss << c.extra;
        advance(200);
        // On a grid without studied words there is nothing to miss, so leaving it untouched is a
        // clean answer and earns the extra point even in the row that asks for a miss.
        const int clean = studied == 0 && extra == 0 ? 1 : 0;
        EXPECT_EQ(g.ongoinggameinfo.currentscore, hits - extra + (c.right || clean ? 1 : 0)) << c.miss << c.extra;
        EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 1);
        advance(600);
        EXPECT_EQ(g.extralistinfo.List3.size(), 0);  // a new grid starts unpicked
        leave(m2());
    }
}

TEST_F(wordmemory_test, level_2_keeps_picks_through_a_pause_and_marks_the_grid_once)
{
    open(QStringLiteral("WORDMEMORY2"));
    stepgame& g = *m2().game;
    start_and_study(g);
    tap(m2().gr->itemslist.at(3));
    tap(m2().gr->itemslist.at(5));
    tap(m2().gr->itemslist.at(5));  // taken back
    tap(m2().gr->itemslist.at(7));
    // List3 keeps the positions of the picked tiles as text, and a second tap removes the position
    // again.
    EXPECT_EQ(texts(g.extralistinfo.List3), (QStringList{QStringLiteral("3"), QStringLiteral("7")}));
    click(g.response1.data());
    advance(300);
    // A pause inside the marks: the grid comes back with its picks and is answered again.
    m2().activity_pause(false);
    // Longer than the marks' wait, so a wait that survived the pause would have counted the grid
    // by now.
    advance(2000);
    m2().activity_resume();
    advance(100);
    click(g.startbuttonlabel.data());
    settle();
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 0);
    EXPECT_EQ(g.ongoinggameinfo.currentscore, 0);
    EXPECT_TRUE(m2().gr->itemslist.at(3)->gethighlightedstatus());
    EXPECT_FALSE(m2().gr->itemslist.at(5)->gethighlightedstatus());
    EXPECT_TRUE(m2().gr->itemslist.at(7)->gethighlightedstatus());
    // Worked out before the grid is answered, from the two picks that remain: each adds 1 for a
    // studied word and takes 1 off for a new one, so one of each gives 0.
    const wordmemory2::tally expected = [&] {
        wordmemory2::tally t;
        for (int i : {3, 7}) {
            const bool seen = g.extralistinfo.List1.contains(m2().gr->itemslist.at(i)->gettext());
            t.score += seen ? 1 : -1;
        }
        return t;
    }();
    click(g.response1.data());
    advance(1100);
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g.ongoinggameinfo.currentscore, expected.score + (studied_on_grid() == 0 ? 0 : 0));
}

TEST_F(wordmemory_test, the_games_look_finished_light_dark_across_and_right_to_left)
{
    struct look {
        const char* png;
        const char* key;
        bool dark;
        int w, h;
        int langno;
        bool test;
    };
    const look looks[] = {{"wordmemory_study_light.png", "WORDMEMORY", false, 375, 667, 1, false},
                          {"wordmemory_test_dark.png", "WORDMEMORY", true, 375, 667, 1, true},
                          {"wordmemory_test_rtl.png", "WORDMEMORY", false, 667, 375, 6, true},
                          {"wordmemory2_study_dark.png", "WORDMEMORY2", true, 667, 375, 1, false},
                          {"wordmemory2_test_light.png", "WORDMEMORY2", false, 375, 667, 1, true},
                          {"wordmemory2_test_rtl_dark.png", "WORDMEMORY2", true, 375, 667, 6, true}};
    for (const look& l : looks) {
        globalvars::get().darkmode = l.dark;
        resize_window(l.w, l.h);
        use_language(l.langno, l.langno == 6);
        const QString key = QString::fromLatin1(l.key);
        open(key);
        // The cast gives both branches a common type; the two games could not otherwise meet in
        // one conditional expression.
        wordmemory_base& m = key == QLatin1String("WORDMEMORY") ? static_cast<wordmemory_base&>(m1()) : m2();
        globalvars::get().beta = true;
        start(*m.game);
        // Without this wait the picture shows the first study page. With 5 s pages, 15.1 s leads
        // to the test, where level 2 also gets some picks to show.
        if (l.test) {
            advance(15100);
            if (key == QLatin1String("WORDMEMORY2"))
                pick2(1, 1);
        }
        advance(200);
        save_png(QString::fromLatin1(l.png));
        leave(m);
    }
    // Puts the first language back, left to right, after the last row has changed it.
    use_language(1, false);
}

TEST_F(wordmemory_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    // Level 1: 82 % right, an answer 1.2 s after its word.
    open(QStringLiteral("WORDMEMORY"));
    start(*m1().game);
    advance(45000 + 1200);
    for (int i = 0; i < 200 && !results_opened(); ++i) {
        // An answer is wrong when the whole part of i * 18 / 100 rises at the next word: first at
        // i = 5, from 90 / 100 = 0 to 108 / 100 = 1. Sixty words give 10 wrong answers, spread
        // evenly.
        answer1((i * 18 / 100) == ((i + 1) * 18 / 100));
        advance(110 + 1200);
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("WORDMEMORY"));
    close_pages();

    // Level 2: 85 % of the studied words picked, 8 % of the new ones.
    open(QStringLiteral("WORDMEMORY2"));
    stepgame& g = *m2().game;
    start(g);
    advance(45000 + 1000);
    // The counts run on from grid to grid, so the percentages hold over the whole game and not
    // within each 12 tiles.
    int studied_seen = 0, new_seen = 0;
    for (int t = 0; t < 6 && !results_opened(); ++t) {
        for (griditem* item : m2().gr->itemslist) {
            const bool seen = g.extralistinfo.List1.contains(item->gettext());
            int& n = seen ? studied_seen : new_seen;
            // The same rounding spreads the picks: the first studied word is left out and the
            // second picked (170 / 100 = 1), while the first new word picked is the thirteenth
            // (104 / 100 = 1).
            const bool pick = seen ? (n * 85 / 100) != ((n + 1) * 85 / 100) : (n * 8 / 100) != ((n + 1) * 8 / 100);
            ++n;
            if (pick)
                tap(item);
        }
        click(g.response1.data());
        advance(1000 + 300 + 200 + 3000);
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("WORDMEMORY2"));
}

}  // namespace qv::test

namespace qv::test {

TEST_F(wordmemory_test, level_1_writes_its_page_lines_and_level_2_none)
{
    QStringList lines;
    // The sink holds a reference to the local list, so it has to be removed before the test
    // returns. The prefix would also catch a line of level 2 that began with the same word.
    rt::set_log_sink([&lines](int, const QString& text, QRgb) {
        if (text.startsWith(QLatin1String("WordMemory")))
            lines << text;
    });
    open(QStringLiteral("WORDMEMORY"));
    m1().activity_pause(false);
    m1().activity_resume();
    // Opening the page creates and resumes it.
    ASSERT_EQ(lines.size(), 4);
    // Only the start is compared, because the value after FirstTime= is not what is tested; the
    // other three lines must match in full and in order.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("WordMemory Activity_Create(FirstTime="))) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1).join(QLatin1Char('|')).toStdString(),
              "WordMemory AR|WordMemory AP(UserClosed=false|WordMemory AR");
    // The first page is left before the list is emptied, so that anything it writes while closing
    // is not taken for a line of level 2.
    leave(m1());
    lines.clear();
    open(QStringLiteral("WORDMEMORY2"));
    m2().activity_pause(false);
    m2().activity_resume();
    EXPECT_TRUE(lines.isEmpty());
    rt::set_log_sink({});
}

TEST_F(wordmemory_test, a_grid_marked_before_a_restart_never_counts_in_the_next_game)
{
    open(QStringLiteral("WORDMEMORY2"));
    stepgame& g = *m2().game;
    start_and_study(g);
    // A flawless grid is worth at least one point, so marks that leaked into the next game would
    // show in its score.
    pick2(0, 0);
    click(g.response1.data());
    advance(200);
    g.restart_click();
    settle();
    start(g);
    // The answered grid had less than a second of its marks left at the restart, so 1.5 s outlasts
    // it while the new game is still on its first 5 s page.
    advance(1500);  // the cut marks' wait ends inside the new game's study
    EXPECT_EQ(g.ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 0);
    EXPECT_EQ(g.extragameinfo.ExtraNum1, 0);
}

}  // namespace qv::test
