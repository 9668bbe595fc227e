// The chained arithmetic game: the candidates and the one rounding rule, the chain of top
// numbers, the hidden and revealed top number, the distractors by the time left, a search that
// always ends, the shipped table, a resumed problem and the looks.
#include <gtest/gtest.h>

#include <QSet>

#include "data/appstate.h"
#include "games/reasoning/arithmetic.h"
#include "games/reasoning/mathflow.h"
#include "platform_ui/label.h"
#include "reasoning_fixture.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Plays the chained arithmetic game through its four answer buttons and compares the labels with
// the problem held in the module. A test calls begin(), then answer(), which clicks by text and
// waits until the next problem is up; tests of the feedback itself click directly. The answer to
// one problem becomes the top number of the next, so values needed later are copied before
// answering. Some tests set the engine's time, trial or chain number and call the module again to
// reach a state without playing up to it.
class mathflow_test : public reasoning_game_test<mathflow> {
protected:
    mathflow_test() : reasoning_game_test("MATHFLOW") {}
    void answer(bool right)
    {
        // The button is found by its text, which works because the four texts differ.
        click(button_for(g(), right));
        advance(220 + 1 + 50);
    }
    QStringList button_texts()
    {
        // Keeps the button order, so comparing two of these lists also detects a reshuffle. All
        // four buttons must exist.
        QStringList out;
        for (rt::label* b : buttons(g()))
            out << b->text();
        return out;
    }
};

}  // namespace

TEST(mathflow_rules, candidates_and_answers_follow_one_rounding_rule)
{
    const struct {
        int top, bottom;
        // The order is product, quotient, difference, sum. A half rounds to the even number: 7 / 2
        // = 3.5 gives 4, but 9 / 2 = 4.5 also gives 4 and 5 / 2 = 2.5 gives 2. For 2 and 2 the sum
        // equals the product 4, so it is left out and a filling number makes up the four.
        QList<int> first;  // the candidates before the filling numbers
        int quotient;
    } cases[] = {{7, 2, {14, 4, 5, 9}, 4},
                 {9, 2, {18, 4, 7, 11}, 4},
                 {5, 2, {10, 2, 3, 7}, 2},
                 {2, 2, {4, 1, 0}, 1},
                 {12, 3, {36, 4, 9, 15}, 4}};
    for (const auto& c : cases) {
        const QList<int> list = mathflow::candidates(c.top, c.bottom);
        ASSERT_EQ(list.size(), 4);
        // Only the calculated candidates are compared; the filling numbers after them just have to
        // be different from the rest.
        EXPECT_EQ(list.mid(0, c.first.size()), c.first) << c.top << " / " << c.bottom;
        EXPECT_EQ(QSet<int>(list.begin(), list.end()).size(), 4);
        EXPECT_EQ(arithmetic::result(c.top, c.bottom, QStringLiteral("\u00F7")), c.quotient);
        EXPECT_TRUE(list.contains(c.quotient));
    }
    // An unknown operator gives 0.
    EXPECT_EQ(arithmetic::result(3, 4, QStringLiteral("?")), 0);
}

TEST_F(mathflow_test, the_shipped_table_is_closed_and_exact)
{
    // Divisions in the table leave no remainder, so rounding does not affect shipped problems.
    rt::sql& db = appstate::get().db.sqlnorms;
    EXPECT_EQ(
        db.exec_query_single_result(
              QStringLiteral("SELECT count(*) FROM mathflow WHERE operator='\u00F7' AND numerator % denominator != 0"))
            .toInt(),
        0);
    // Each answer must also occur as a numerator, or the chain would reach a number with no next
    // problem.
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT count(*) FROM mathflow WHERE answer NOT IN "
                                                         "(SELECT numerator FROM mathflow)"))
                  .toInt(),
              0);
    // The numbers 1 to 12 are the ones a chain can start from, so each needs at least one row.
    for (int n = 1; n <= 12; ++n)
        EXPECT_GT(
            db.exec_query_single_result(QStringLiteral("SELECT count(*) FROM mathflow WHERE numerator=?"), {n}).toInt(),
            0);
}

TEST_F(mathflow_test, the_chain_hides_the_top_number_after_a_right_answer_only)
{
    begin();
    EXPECT_EQ(m().layoutloaded, QStringLiteral("mathoperations"));
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("What is the answer?"));
    EXPECT_FALSE(m().lbltopnum->text().isEmpty());
    save_png(QStringLiteral("mathflow_light.png"));
    // Read before answering, because the next problem replaces currentstimulidata.
    const int first = m().currentstimulidata.Answer;
    answer(true);
    EXPECT_EQ(m().layoutloaded, QStringLiteral("mathflow"));
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("Calculate by using your last answer"));
    EXPECT_TRUE(m().lbltopnum->text().isEmpty());
    EXPECT_EQ(m().currentstimulidata.TopNum, first);
    // The tap reveals the hidden number in dark green beside the result in green (a shade of green
    // that reads on the light page).
    const int second = m().currentstimulidata.Answer;
    // A plain click, not answer(), because answer() would advance past the feedback in which the
    // number is revealed.
    click(button_for(g(), false));
    EXPECT_EQ(m().lbltopnum->text(), QString::number(first));
    EXPECT_EQ(m().lbltopnum->text_color(), qRgb(0, 100, 0));
    EXPECT_EQ(m().lblanswer->text(), QString::number(second));
    // The shade is worked out against opaque white, the light page. Red and blue must stay 0, so
    // it is still a pure green.
    EXPECT_EQ(m().lblanswer->text_color(), panelhelper::readable_on(qRgb(0, 255, 0), 0xFFFFFFFF));
    EXPECT_EQ(qRed(m().lblanswer->text_color()), 0);
    EXPECT_EQ(qBlue(m().lblanswer->text_color()), 0);
    save_png(QStringLiteral("mathflow_revealed.png"));
    advance(220 + 1 + 50);
    // After a wrong answer the whole problem shows, from the right result all the same.
    EXPECT_EQ(m().layoutloaded, QStringLiteral("mathoperations"));
    EXPECT_EQ(m().currentstimulidata.TopNum, second);
    EXPECT_EQ(m().lbltopnum->text(), QString::number(second));
}

TEST_F(mathflow_test, the_buttons_hold_four_numbers_with_the_right_one)
{
    begin();
    // Stops at 150 problems or when the results open, whichever comes first.
    for (int i = 0; i < 150 && !results_opened(); ++i) {
        const QStringList texts = button_texts();
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), 4);
        EXPECT_TRUE(texts.contains(g().ongoinggameinfo.CurrentAnswer));
        // Recalculates the answer, so the table's stored answers and the game's own arithmetic
        // have to agree for every problem met.
        EXPECT_EQ(m().currentstimulidata.Answer,
                  arithmetic::result(m().currentstimulidata.TopNum, m().currentstimulidata.BottomNum,
                                     m().currentstimulidata.Operator));
        // Every fifth answer is wrong, starting with the first, so the loop meets problems that
        // follow both right and wrong answers.
        answer(i % 5 != 0);
    }
}

TEST_F(mathflow_test, a_number_without_rows_starts_the_search_again_from_a_new_number)
{
    begin();
    // A later trial is set so that the chain number is used, and 100000 is a number the table
    // cannot continue from. A top number from 1 to 12 shows that the search gave it up and began
    // afresh.
    g().ongoinggameinfo.CurrentTrial = 3;
    g().extragameinfo.ExtraNum1 = 100000;
    const mathflowcurrentstimuli r = m().gencurrentstimuli();
    EXPECT_GE(r.TopNum, 1);
    EXPECT_LE(r.TopNum, 12);
    EXPECT_EQ(r.Operator, m().getoperator());
    EXPECT_EQ(r.Answer, arithmetic::result(r.TopNum, r.BottomNum, r.Operator));
}

TEST_F(mathflow_test, the_distractors_by_the_time_left)
{
    begin();
    // At 80 the labels are empty and at 79 they show numbers that stand still. By 39 they move,
    // unless the trial is resumed, when the numbers show but stay in place.
    const struct {
        int timeleft;
        bool resume, texts, moving;
    } cases[] = {{80, false, false, false}, {79, false, true, false}, {39, false, true, true}, {39, true, true, false}};
    for (const auto& c : cases) {
        g().ongoinggameinfo.TimeLeft = c.timeleft;
        m().game_trial(g().ongoinggameinfo.CurrentTrial, c.resume);
        settle();
        const QList<rt::label*> d = {m().labeldistrator1, m().labeldistrator2, m().labeldistrator3,
                                     m().labeldistrator4};
        QSet<QRgb> colours;
        for (int i = 0; i < 4; ++i) {
            // The labels show rlist in order.
            EXPECT_EQ(d[i]->text(), c.texts ? QString::number(m().rlist[i]) : QString()) << c.timeleft;
            colours << d[i]->text_color();
        }
        if (c.texts) {
            EXPECT_EQ(colours.size(), 4);
        }
        // The position is taken after the page has settled, so a difference 700 ms later is the
        // distractor's own movement.
        const QPointF before = d[0]->frame().topLeft();
        advance(700);
        EXPECT_EQ(d[0]->frame().topLeft() != before, c.moving) << c.timeleft << (c.resume ? " resumed" : "");
    }
}

TEST_F(mathflow_test, a_continued_game_shows_the_same_problem)
{
    begin();
    answer(true);
    // A copy, since the module's own problem is emptied below.
    const mathflowcurrentstimuli r = m().currentstimulidata;
    const QStringList texts = button_texts();
    // A later run holds nothing in the module: the problem comes from the engine's saved state.
    m().currentstimulidata = {};
    m().rlist.clear();
    m().layoutloaded.clear();
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    EXPECT_EQ(m().currentstimulidata.TopNum, r.TopNum);
    EXPECT_EQ(m().currentstimulidata.BottomNum, r.BottomNum);
    EXPECT_EQ(m().currentstimulidata.Operator, r.Operator);
    // The same texts in the same order: a resume must not shuffle the buttons again.
    EXPECT_EQ(button_texts(), texts);
    // The last answer was right, so the resumed problem must still hide its top number.
    EXPECT_EQ(m().layoutloaded, QStringLiteral("mathflow"));
    EXPECT_TRUE(m().lbltopnum->text().isEmpty());
}

TEST_F(mathflow_test, the_problem_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        // The platform level is set as well, because the button font checked below depends on it.
        apply(c, true);
        begin();
        // With 60 left the distractor numbers are on screen and become part of the saved picture.
        g().ongoinggameinfo.TimeLeft = 60;
        m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
        settle();
        save_png(png_of("mathflow", c));
        EXPECT_EQ(m().lbloperator->color(), c.dark ? qRgb(55, 55, 55) : qRgb(255, 255, 255));
        EXPECT_EQ(m().lblbottomnum->text_color(), c.dark ? qRgb(255, 255, 255) : qRgb(69, 69, 69));
        // Right to left mirrors the problem: the top number then stands to the right of the
        // answer.
        EXPECT_EQ(m().lbltopnum->left() > m().lblanswer->left(), c.rtl);
        // Courier is used from level 16. The dark look runs at 15 and so covers the other font.
        EXPECT_EQ(g().response1->font_family() == QStringLiteral("Courier"), c.api >= 16);
        close_pages();
    }
}

TEST_F(mathflow_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open(QStringLiteral("MATHFLOW"));
    // The player takes 3 s per problem on top of the same 220 + 1 ms that answer() waits, gets 10
    // in 100 wrong and picks buttons by text, not by tag.
    play_ordinary(g(), 3000, 220 + 1 + 3000, 10, true);
    expect_ordinary_standard_score(QStringLiteral("MATHFLOW"));
}

}  // namespace qv::test
