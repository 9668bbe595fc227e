// The mirrored-digit game: the square's place, the digits and the angle phases, the right button
// by the mirroring, a resumed trial and the looks.
#include <gtest/gtest.h>

#include <QSet>

#include "games/reasoning/mirrorimages.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "reasoning_fixture.h"

namespace qv::test {

namespace {

// Checks a game that shows a digit, plain or mirrored and turned more as time runs out, and asks
// whether it is mirrored. The condition in the trial data gives the mirroring and the right
// button, while ExtraNum1 and ExtraNum2 hold the digit and its angle. A resumed trial rebuilds its
// picture from these three values, so the tests can either compare them before and after a resume
// or write them first to get a chosen digit.
class mirrorimages_test : public reasoning_game_test<mirrorimages> {
protected:
    mirrorimages_test() : reasoning_game_test("MIRRORIMAGES") {}
};

}  // namespace

TEST(mirrorimages_rules, the_square_in_the_stimulus_panel)
{
    // Both cases fit a side 50 less than the panel's shorter side, centred across and 25 above the
    // middle: 350 by 500 gives a side of 300, left (350 - 300) / 2 = 25 and top (500 - 300) / 2 -
    // 25 = 75. At 800 by 450 the top comes to 0.
    const struct {
        int w, h;
        QRect square;
    } cases[] = {{350, 500, {25, 75, 300, 300}}, {800, 450, {200, 0, 400, 400}}};
    for (const auto& c : cases)
        EXPECT_EQ(mirrorimages::square_in(c.w, c.h), c.square) << c.w << 'x' << c.h;
}

TEST(mirrorimages_rules, the_angles_of_the_three_phases)
{
    rt::seed_random(3);
    // The cases sit on both sides of each limit: at 80 the digit is still upright, from 79 to 40
    // it may lean 45 degrees either way (315 is 45 the other way), and from 39 down it takes any
    // of the eight steps.
    const struct {
        int timeleft;
        QSet<int> angles;
    } cases[] = {{120, {0}},
                 {80, {0}},
                 {79, {0, 45, 315}},
                 {40, {0, 45, 315}},
                 {39, {0, 45, 90, 135, 180, 225, 270, 315}},
                 {1, {0, 45, 90, 135, 180, 225, 270, 315}}};
    for (const auto& c : cases) {
        QSet<int> seen;
        // 400 draws for at most eight angles make it practically certain that each one turns up,
        // and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 400; ++i)
            seen << mirrorimages::angle_for(c.timeleft);
        EXPECT_EQ(seen, c.angles) << c.timeleft;
    }
}

TEST_F(mirrorimages_test, the_right_button_follows_the_mirroring_and_the_digits_are_five)
{
    begin();
    const QRect expected =
        mirrorimages::square_in(int(g().panels.StimuliPanel->width()), int(g().panels.StimuliPanel->height()));
    EXPECT_EQ(m().stim->frame().toRect(), expected);
    save_png(QStringLiteral("mirrorimages_light.png"));
    QSet<int> digits;
    // The digits are gathered over many trials because the check after the loop wants all five to
    // have appeared, and no others.
    for (int i = 0; i < 80 && !results_opened(); ++i) {
        const int trial = g().ongoinggameinfo.CurrentTrial;
        const int condition = rt::read_int_or(g().trialdata.get(trial), 0);
        digits << int(g().extragameinfo.ExtraNum1);
        // A mirrored digit is condition 2, answered by "Yes", which is the second button here.
        EXPECT_EQ(tagged(g(), true), condition == 2 ? g().response2.data() : g().response1.data());
        EXPECT_EQ(g().response1->text(), QStringLiteral("No"));
        EXPECT_EQ(g().response2->text(), QStringLiteral("Yes"));
        const int before = g().ongoinggameinfo.currentscore;
        click(tagged(g(), i % 3 != 0));
        EXPECT_EQ(g().ongoinggameinfo.currentscore, before + (i % 3 != 0 ? 1 : -1));
        advance(200 + 1 + 50);
    }
    EXPECT_EQ(digits, (QSet<int>{1, 2, 4, 5, 7}));
}

TEST_F(mirrorimages_test, a_resumed_trial_shows_the_same_digit_angle_and_mirroring)
{
    begin();
    // With 80 or more left the angle could only be 0, and keeping it would prove little. 20 lies
    // in the last phase, and the unresumed trial that follows draws afresh from all eight angles.
    g().ongoinggameinfo.TimeLeft = 20;
    m().game_trial(g().ongoinggameinfo.CurrentTrial, false);
    settle();
    const qint64 digit = g().extragameinfo.ExtraNum1, angle = g().extragameinfo.ExtraNum2;
    rt::label* right = tagged(g(), true);
    // A continued game places a new square; the trial draws the same digit into it.
    m().create_stimuli_views(true);
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    settle();
    EXPECT_EQ(g().extragameinfo.ExtraNum1, digit);
    EXPECT_EQ(g().extragameinfo.ExtraNum2, angle);
    EXPECT_EQ(tagged(g(), true), right);
    // The views have been created twice by now, so a count of 1 shows that the second square
    // replaced the first instead of covering it.
    int squares = 0;
    for (QObject* o : g().panels.StimuliPanel->children())
        if (auto* v = qobject_cast<rt::view*>(o); v && rt::values_equal(v->tag(), QStringLiteral("stim")))
            ++squares;
    EXPECT_EQ(squares, 1);
}

TEST_F(mirrorimages_test, a_turned_mirrored_digit_in_dark_landscape_and_right_to_left)
{
    for (const look& c : looks) {
        apply(c);
        begin();
        const int trial = g().ongoinggameinfo.CurrentTrial;
        // The condition, the digit and the angle must all be written before the resumed trial
        // reads them; a new trial would draw its own.
        g().trialdata.set(trial, QStringLiteral("2"));
        g().extragameinfo.ExtraNum1 = 7;
        g().extragameinfo.ExtraNum2 = 45;
        m().game_trial(trial, true);
        settle();
        save_png(png_of("mirrorimages", c));
        EXPECT_EQ(m().stim->color(), c.dark ? qRgb(55, 55, 55) : qRgb(255, 255, 255));
        // The digit stays readable on the dark square.
        auto* digit = m().stim->findChild<rt::label*>();
        // Stops this test when the square has no label, as the next checks use the pointer.
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->text(), QStringLiteral("7"));
        EXPECT_EQ(digit->text_color(), c.dark ? qRgb(255, 255, 255) : g().configdata->TextColor);
        EXPECT_EQ(tagged(g(), true), g().response2.data());
        close_pages();
    }
}

TEST_F(mirrorimages_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open(QStringLiteral("MIRRORIMAGES"));
    // 200 + 1 is the same wait after an answer as in the button test above, followed by the 1600
    // of the second argument.
    play_ordinary(g(), 1600, 200 + 1 + 1600, 12, false);
    expect_ordinary_standard_score(QStringLiteral("MIRRORIMAGES"));
}

}  // namespace qv::test
