// The missing-operator game: the operand rules, the four buttons judged by text, the operator
// shown after a tap, a resumed problem and the equation's looks.
#include <gtest/gtest.h>

#include "games/reasoning/arithmetic.h"
#include "games/reasoning/mathoperations.h"
#include "platform_ui/view.h"
#include "reasoning_fixture.h"

namespace qv::test {

namespace {

// Checks an equation game that hides its operator behind a "?" and asks for it on four buttons.
// Two rule tests work on the static draw and refusal functions alone; the others open the game and
// read its labels, score and trial state through g() and m(). show() replaces the drawn problem
// with a chosen one: the condition and both operands must be in place before game_trial() runs as
// for a resumed trial, which then shows them as they are. Conditions 1 to 4 stand for +, ÷, - and
// X, which is not the order of the buttons.
class mathoperations_test : public reasoning_game_test<mathoperations> {
protected:
    mathoperations_test() : reasoning_game_test("MATHOPERATIONS") {}
    // Shows the given problem as the current trial, as a resumed trial would.
    void show(int condition, int a, int b)
    {
        const int trial = g().ongoinggameinfo.CurrentTrial;
        g().trialdata.set(trial, QString::number(condition));
        m().val1 = a;
        m().val2 = b;
        m().drawn = true;
        m().game_trial(trial, true);
        settle();
    }
};

}  // namespace

TEST(mathoperations_rules, drawn_pairs_have_one_operator_for_their_result)
{
    // With a fixed seed the same pairs come in each run, so a failing pair can be reproduced.
    rt::seed_random(5);
    for (int condition = 1; condition <= 4; ++condition) {
        const QString op = arithmetic::operator_text(condition);
        for (int i = 0; i < 20000; ++i) {
            int a = 0, b = 0;
            mathoperations::draw_operands(condition, a, b);
            ASSERT_GE(b, 1);
            ASSERT_LE(b, 12);
            ASSERT_GE(a, 1);
            // A dividend is a quotient times b, both at most 12, so it can reach 12 * 12 = 144.
            ASSERT_LE(a, condition == 2 ? 144 : 12);
            const int c = arithmetic::result(a, b, op);
            if (condition == 2) {
                ASSERT_EQ(a % b, 0) << a << " / " << b;
                ASSERT_LE(c, 12);
            }
            for (int other = 1; other <= 4; ++other)
                if (other != condition) {
                    const QString o = arithmetic::operator_text(other);
                    // Division is a rival only when it leaves no remainder: 3 - 2 = 1 stays
                    // unambiguous, although 3 / 2 in whole numbers is 1 too.
                    const bool exact = other != 2 || a % b == 0;
                    ASSERT_FALSE(exact && arithmetic::result(a, b, o) == c)
                        << a << ' ' << op.toStdString() << ' ' << b << " = " << o.toStdString();
                }
        }
    }
}

TEST(mathoperations_rules, the_refused_pairs)
{
    // A pair is refused when another operator gives the same result: 2 + 2 and 2 X 2 are both 4, 7
    // / 1 and 7 X 1 both 7, 4 - 2 and 4 / 2 both 2. Sums with a 1 are refused as well, though 1 +
    // 5 = 6 has no rival. The same pair can pass under another condition: 4 and 2 are kept for +
    // (6) and X (8).
    const struct {
        int condition, a, b;
        bool refused;
    } cases[] = {{1, 1, 5, true},  {1, 5, 1, true},  {2, 7, 1, true},  {1, 2, 2, true},  {4, 2, 2, true},
                 {3, 4, 2, true},  {2, 4, 2, true},  {3, 2, 2, false}, {2, 2, 2, false}, {4, 1, 5, false},
                 {3, 1, 5, false}, {1, 4, 2, false}, {3, 3, 7, false}, {4, 4, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(mathoperations::redraw(c.condition, c.a, c.b), c.refused) << c.condition << ' ' << c.a << ' ' << c.b;
}

TEST_F(mathoperations_test, the_button_of_the_hidden_operator_is_right_and_shown_after_the_tap)
{
    begin();
    const QStringList texts = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("X"), QStringLiteral("\u00F7")};
    const QList<rt::label*> bs = buttons(g());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bs[i]->text(), texts[i]);
    for (int condition = 1; condition <= 4; ++condition) {
        // 6 and 3 give 9, 2, 3 and 18 for the four conditions, so exactly one button fits each
        // time.
        show(condition, 6, 3);
        EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, arithmetic::operator_text(condition));
        EXPECT_EQ(m().lbloperator->text(), QStringLiteral("?"));
        const int before = g().ongoinggameinfo.currentscore;
        // Conditions 1 and 3 get a right tap, 2 and 4 a wrong one; the operator must appear after
        // both kinds.
        const bool right = condition % 2 == 1;
        click(button_for(g(), right));
        EXPECT_EQ(m().lbloperator->text(), arithmetic::operator_text(condition));
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + (right ? 1 : -1));
        advance(150 + 1 + 50);
    }
}

TEST_F(mathoperations_test, a_subtraction_can_show_a_negative_result)
{
    begin();
    show(3, 3, 7);
    EXPECT_EQ(m().lbltopnum->text(), QStringLiteral("3"));
    EXPECT_EQ(m().lblbottomnum->text(), QStringLiteral("7"));
    EXPECT_EQ(m().lblanswer->text(), QStringLiteral("-4"));
    EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, QStringLiteral("-"));
    save_png(QStringLiteral("mathoperations_light.png"));
}

TEST_F(mathoperations_test, a_resumed_trial_shows_the_same_operands)
{
    begin();
    // These operands come from the game's own draw in begin(), not from show(), so a second draw
    // on resuming would show up as a change.
    const int a = m().val1, b = m().val2;
    const QString c = m().lblanswer->text();
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    EXPECT_EQ(m().val1, a);
    EXPECT_EQ(m().val2, b);
    EXPECT_EQ(m().lblanswer->text(), c);
    EXPECT_EQ(m().currentmsg, QStringLiteral("Choose the missing operator."));
}

TEST_F(mathoperations_test, the_equation_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        apply(c);
        begin();
        // 12 + 11 = 23 puts three two-digit numbers in the row, a wide case for the layout.
        show(1, 12, 11);
        save_png(png_of("mathoperations", c));
        const QRgb text = c.dark ? qRgb(204, 204, 204) : qRgb(69, 69, 69);
        EXPECT_EQ(m().panel1->color(), text);
        // The numbers stand in one row, the first number first in the reading direction.
        EXPECT_EQ(m().lbltopnum->left() > m().lblanswer->left(), c.rtl);
        EXPECT_LE(m().panel1->left(), m().lbloperator->left());
        EXPECT_GE(m().panel1->right(), m().lbloperator->right());
        close_pages();
    }
}

TEST_F(mathoperations_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open(QStringLiteral("MATHOPERATIONS"));
    // The third argument is the 150 + 1 that the tap test also waits after an answer, plus the
    // 2800 of the second; a change to the game's delays has to be made in both places.
    play_ordinary(g(), 2800, 150 + 1 + 2800, 12, true);
    expect_ordinary_standard_score(QStringLiteral("MATHOPERATIONS"));
}

}  // namespace qv::test
