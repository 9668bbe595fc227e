// The column-sum game: the four results made different, the panel's geometry, the right button
// by the shown operator, a resumed problem and the looks.
#include <gtest/gtest.h>

#include <QSet>

#include "games/reasoning/arithmetic.h"
#include "games/reasoning/mathstar2.h"
#include "platform_ui/label.h"
#include "reasoning_fixture.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Checks a game that shows a column sum with its operator and asks for the result, the four
// choices being the results of the four operators on the same two numbers. Equal results have to
// be moved apart, and a coin passed in by the caller settles how, which lets the rule tests run
// through the coin's outcomes instead of relying on chance. show() fixes the operands and the
// result list together, because a resumed trial keeps both; a list left over from other operands
// would not contain the answer. The page tests then follow the shown operator to the right button.
class mathstar2_test : public reasoning_game_test<mathstar2> {
protected:
    mathstar2_test() : reasoning_game_test("MATHSTAR2") {}
    void show(int condition, int a, int b)
    {
        const int trial = g().ongoinggameinfo.CurrentTrial;
        g().trialdata.set(trial, QString::number(condition));
        m().val1 = a;
        m().val2 = b;
        m().rlist = mathstar2::results(a, b, [] { return 1; });
        m().drawn = true;
        m().game_trial(trial, true);
        settle();
    }
};

// The coin of a pass: bit k of the sequence for the k-th equal pair.
QList<int> results_with(int a, int b, int bits)
{
    // k lives for one call of results(), so each toss takes the next bit, lowest first. With bits
    // below 64, tosses after the sixth give 0.
    int k = 0;
    return mathstar2::results(a, b, [&] { return (bits >> k++) & 1; });
}

}  // namespace

TEST(mathstar2_rules, every_pair_and_bump_gives_four_values_with_the_right_one)
{
    for (int a = 1; a <= 144; ++a)
        for (int b = 1; b <= 12; ++b)
            for (int condition = 1; condition <= 4; ++condition) {
                // Skips problems outside the tested range: division needs a % b == 0 and may have
                // a up to 144, the other operators need a up to 12. So 24 and 6 are tried for
                // division only, and 7 and 2 for all but division.
                if ((a > 12 || condition == 2) && (condition != 2 || a % b != 0))
                    continue;
                const int right = arithmetic::result(a, b, arithmetic::operator_text(condition));
                for (int bits = 0; bits < 64; ++bits) {
                    const QList<int> v = results_with(a, b, bits);
                    ASSERT_EQ(QSet<int>(v.begin(), v.end()).size(), 4) << a << ',' << b << " bits " << bits;
                    // Moving equal results apart must leave one copy of the right value, or no
                    // button would be correct.
                    ASSERT_TRUE(v.contains(right)) << a << ',' << b << " condition " << condition;
                }
            }
}

TEST(mathstar2_rules, the_named_pairs_and_the_panel)
{
    // 2 and 1 give 2, 1, 2 and 3: moving one 2 up to 3 meets the sum, so a further step to 4 is
    // needed. 2 and 2 give 4, 0, 1 and 4, where one 4 becomes 5. The set is the same for every
    // coin sequence; only the places can differ.
    const struct {
        int a, b;
        QSet<int> values;
    } cases[] = {{2, 1, {1, 2, 3, 4}}, {2, 2, {0, 1, 4, 5}}};
    for (const auto& c : cases)
        for (int bits = 0; bits < 64; ++bits) {
            const QList<int> v = results_with(c.a, c.b, bits);
            EXPECT_EQ(QSet<int>(v.begin(), v.end()), c.values) << c.a << ',' << c.b;
        }
    // 4 - 2 and 4 / 2 are both 2, so one of them becomes 3. The product 8 and the sum 6 have no
    // equal and keep the first and last places.
    for (int bits = 0; bits < 64; ++bits) {
        const QList<int> v = results_with(4, 2, bits);
        EXPECT_EQ(QSet<int>(v.begin(), v.end()), (bits & 1 ? QSet<int>{8, 3, 2, 6} : QSet<int>{8, 2, 3, 6}));
        EXPECT_EQ(v[0], 8);
        EXPECT_EQ(v[3], 6);
    }
    // The frame is centred: 225 + 150 + 225 = 600. Its full height of 300, less 25, makes three
    // rows of 91, the remainder being dropped.
    const QRect p = mathstar2::problem_frame(600, 300);
    EXPECT_EQ(p, QRect(225, 0, 150, 300));
    EXPECT_EQ((p.height() - 25) / 3, 91);
}

TEST_F(mathstar2_test, the_button_of_the_shown_operator_is_right)
{
    begin();
    save_png(QStringLiteral("mathstar2_light.png"));
    for (int i = 0; i < 40 && !results_opened(); ++i) {
        const int condition = rt::read_int_or(g().trialdata.get(g().ongoinggameinfo.CurrentTrial), 0);
        const QString op = arithmetic::operator_text(condition);
        EXPECT_EQ(m().lblbottomnum->text(), op + ' ' + QString::number(m().val2));
        EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, QString::number(arithmetic::result(m().val1, m().val2, op)));
        if (condition == 2) {
            EXPECT_EQ(m().val1 % m().val2, 0);
        }
        EXPECT_EQ(m().lblanswer->text(), QStringLiteral("?"));
        const int before = g().ongoinggameinfo.currentscore;
        // Taps 0, 4, 8 and so on are wrong. The very first one takes the score from 0 to -1, so it
        // must not stop at zero.
        const bool right = i % 4 != 0;
        click(button_for(g(), right));
        EXPECT_EQ(m().lblanswer->text(), g().ongoinggameinfo.CurrentAnswer);
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + (right ? 1 : -1));
        advance(300 + 200 + 50);
    }
}

TEST_F(mathstar2_test, a_subtraction_shows_a_negative_result_and_a_resume_keeps_the_problem)
{
    begin();
    show(3, 3, 9);
    EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, QStringLiteral("-6"));
    // A copy taken before the resume; the order must survive as well as the values, since it
    // decides which button holds which result.
    const QList<int> order = m().rlist;
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    EXPECT_EQ(m().rlist, order);
    EXPECT_EQ(m().lbltopnum->text(), QStringLiteral("3"));
    click(button_for(g(), true));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(m().lblanswer->text(), QStringLiteral("-6"));
}

TEST_F(mathstar2_test, the_column_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        apply(c, true);
        begin();
        show(1, 12, 7);
        save_png(png_of("mathstar2", c));
        EXPECT_EQ(m().panel1->color(), c.dark ? qRgb(204, 204, 204) : qRgb(69, 69, 69));
        // The button colour, as a shade or tint that reads on the page.
        EXPECT_EQ(m().lblanswer->text_color(),
                  panelhelper::readable_on(g().configdata->ButtonColor, panelhelper::ground_of(m().lblanswer)));
        // The column stays right-aligned in a right-to-left look too, so that units stand under
        // units.
        EXPECT_EQ(m().lbltopnum->horizontal_alignment(), QStringLiteral("RIGHT"));
        // Compares two truths, so it also fails if Courier is used below API 16.
        EXPECT_EQ(g().response1->font_family() == QStringLiteral("Courier"), c.api >= 16);
        close_pages();
    }
}

TEST_F(mathstar2_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open(QStringLiteral("MATHSTAR2"));
    play_ordinary(g(), 3200, 300 + 200 + 3200, 10, true);
    // Scores are looked up under MATHSTAR, while the page opens as MATHSTAR2.
    expect_ordinary_standard_score(QStringLiteral("MATHSTAR"));
}

}  // namespace qv::test
