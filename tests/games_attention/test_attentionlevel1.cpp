// The flanker grid: its geometry, patterns and glyphs, the buttons, the centre's colour after right
// and wrong answers, a resumed trial, taps during feedback, and an ordinary player's score.
#include <gtest/gtest.h>

#include "attention_fixture.h"
#include "games/attention/attentionlevel1.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Drives the flanker game through its page: begin() opens and starts it, clicks go to the response
// labels, and advance() moves the time on to the next trial. The tests read the game's own state,
// where centerdir and otherdir are the directions of the centre and of the flankers, from 0 to 3.
// Button numbers run from 1 to 4, so the right button is centerdir + 1. Some tests skip the clicks
// and call game_trial() themselves, with false for a newly drawn trial and true for the current
// one shown again.
class attention_training_test : public attention_test {
protected:
    attentionlevel1& m() { return attentionlevel1::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("ATTENTIONLEVEL1"));
        start(g());
    }
    rt::label* button(int k) const
    {
        // The labels are read from the game at each call and not kept, so a click after a resize
        // goes to the labels the game holds then. k must be 1 to 4.
        stepgame& e = *attentionlevel1::get().game;
        rt::label* b[] = {e.response1, e.response2, e.response3, e.response4};
        return b[k - 1];
    }
    rt::label* right_button() const { return button(attentionlevel1::get().centerdir + 1); }
    // Gives the button after the right one and wraps at the end: centerdir 0 gives button 2,
    // centerdir 3 gives button 1. It can never be the right button.
    rt::label* wrong_button() const { return button((attentionlevel1::get().centerdir + 1) % 4 + 1); }
    // The cells that show a glyph, the centre left out.
    int flankers() const
    {
        int n = 0;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 5; ++r)
                if ((c != 2 || r != 2) && !attentionlevel1::get().lblstimuli[c][r]->text().isEmpty())
                    ++n;
        return n;
    }
};

}  // namespace

TEST_F(attention_training_test, the_catalogue_page_name_opens_the_game)
{
    expect_catalogue_page_opens_the_game(QStringLiteral("ATTENTION"));
}

TEST_F(attention_training_test, the_grid_is_five_cells_of_the_smaller_side_less_twenty_centred_on_it)
{
    const struct {
        int w, h;
    } windows[] = {{375, 667}, {812, 375}};
    for (const auto& win : windows) {
        resize_window(win.w, win.h);
        begin();
        rt::view* panel = g().panels.StimuliPanel;
        const int w = int(panel->width()), h = int(panel->height());
        // Integer division, as the expected frames are whole numbers. A panel 375 wide and taller
        // than that gives a side of 355, cells of 71 and a left edge at 10.
        const int side = std::min(w, h) - 20, cell = side / 5;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 5; ++r) {
                rt::label* l = m().lblstimuli[c][r];
                ASSERT_NE(l, nullptr);
                EXPECT_EQ(l->frame(), QRectF((w - side) / 2 + c * cell, (h - side) / 2 + r * cell, cell, cell))
                    << win.w << "x" << win.h << " cell " << c << "," << r;
            }
        // The page is closed so that the next window size starts with a newly opened one.
        close_pages();
    }
}

TEST_F(attention_training_test, the_question_stays_for_the_whole_game_readable_on_its_strip)
{
    begin();
    ASSERT_TRUE(g().messagelbl && g().panels.MessagePanel);
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("Which way is the center arrow pointing?"));
    EXPECT_GE(contrast(g().messagelbl->text_color(), g().panels.MessagePanel->color()), 4.5);
    click(right_button());
    advance(300 + 200 + 20);
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("Which way is the center arrow pointing?"));
}

TEST_F(attention_training_test, buttons_show_the_angle_icons_left_down_up_right_and_the_centre_marks_the_right_one)
{
    begin();
    const char32_t icons[] = {0xF104, 0xF107, 0xF106, 0xF105};
    for (int trial = 0; trial < 12; ++trial) {
        // Draws a trial directly, with no answer and no waiting, so that several directions and
        // arrow styles come up.
        m().game_trial(trial, false);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(button(k)->text(), QString::fromUcs4(&icons[k - 1], 1)) << k;
            // Comparing the two conditions checks both ways: the right button carries the tag, and
            // the other three do not.
            EXPECT_EQ(button(k)->tag().toString() == QStringLiteral("correct"), k == m().centerdir + 1) << k;
        }
        EXPECT_EQ(m().lblstimuli[2][2]->text(), m().currarrows[m().centerdir]);
        EXPECT_LT(m().arrowtype, 7);
        EXPECT_EQ(m().currarrows, m().arrows[m().arrowtype]);
    }
}

TEST_F(attention_training_test, each_pattern_shows_its_flankers_pointing_one_way_and_never_the_centre)
{
    begin();
    const struct {
        int pattern;
        int count;
    } cases[] = {{0, 4}, {1, 4}, {2, 8}, {3, 4}, {4, 4}, {5, 4}, {6, 4}};
    for (const auto& c : cases) {
        // flankers() counts whatever the grid shows, so glyphs left from the pattern before would
        // be added to this one's count.
        m().clear_labels();
        m().fill_pattern(c.pattern, QStringLiteral("x"));
        EXPECT_EQ(flankers(), c.count) << c.pattern;
        EXPECT_TRUE(m().lblstimuli[2][2]->text().isEmpty()) << c.pattern;
    }
    // Pattern 3 is the chevron left of the centre.
    EXPECT_EQ(m().pattern_cells(3), (QVector<QPoint>{{0, 0}, {1, 1}, {1, 3}, {0, 4}}));
    for (int trial = 0; trial < 20; ++trial) {
        m().game_trial(trial, false);
        // A pattern cell is a point of column and row, so x is the first index into lblstimuli and
        // y the second.
        for (const QPoint& p : m().pattern_cells(m().currentpatt))
            EXPECT_EQ(m().lblstimuli[p.x()][p.y()]->text(), m().currarrows[m().otherdir]);
    }
}

TEST_F(attention_training_test, the_centre_agrees_with_the_flankers_in_five_of_eight_trials)
{
    begin();
    int same = 0;
    const int n = 4000;
    for (int trial = 0; trial < n; ++trial) {
        m().game_trial(trial, false);
        same += m().centerdir == m().otherdir ? 1 : 0;
    }
    // The share has a standard deviation of about 0.0077 over 4000 trials, so 0.03 is almost four
    // of them. Between 2380 and 2620 agreeing trials pass.
    EXPECT_NEAR(double(same) / n, 5.0 / 8.0, 0.03);
}

TEST_F(attention_training_test, the_first_centre_is_red_a_right_answer_makes_it_normal_and_a_wrong_one_red_again)
{
    begin();
    EXPECT_EQ(m().lblstimuli[2][2]->text_color(), 0xFFFF0000u);
    save_png(QStringLiteral("attention_first_trial.png"));
    click(right_button());
    advance(300 + 200 + 20);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(m().lblstimuli[2][2]->text_color(), panelhelper::getcolortext());
    // The wrong answer takes back the point won before, so the score goes from 1 to 0.
    click(wrong_button());
    advance(300 + 200 + 20);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(m().lblstimuli[2][2]->text_color(), 0xFFFF0000u);
}

TEST_F(attention_training_test, taps_during_the_feedback_are_ignored)
{
    begin();
    rt::label* right = right_button();
    click(right);
    // The second click comes with no time between, the third 100 ms later, still inside the
    // feedback. If either counted, the correct answers or the trial number below would be above 1.
    click(right);
    advance(100);
    click(right);
    advance(200 + 200 + 20);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
}

TEST_F(attention_training_test, a_resumed_trial_shows_the_same_grid_and_right_button)
{
    begin();
    click(right_button());
    advance(300 + 200 + 20);
    // The trial is resumed after a right answer, so the centre has its normal colour by now. The
    // last check needs this: it shows that the resumed trial does not fall back to the red of a
    // first trial.
    const int patt = m().currentpatt, other = m().otherdir, centre = m().centerdir, style = m().arrowtype;
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            cells << m().lblstimuli[c][r]->text();
    // The cells are built anew first and then filled by game_trial(). With true it must show the
    // stored trial and draw nothing new.
    m().create_stimuli_views(true);
    m().game_trial(g().ongoinggameinfo.CurrentTrial, true);
    EXPECT_EQ(m().currentpatt, patt);
    EXPECT_EQ(m().otherdir, other);
    EXPECT_EQ(m().centerdir, centre);
    EXPECT_EQ(m().arrowtype, style);
    QStringList again;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            again << m().lblstimuli[c][r]->text();
    EXPECT_EQ(again, cells);
    EXPECT_EQ(right_button()->tag().toString(), QStringLiteral("correct"));
    EXPECT_EQ(m().lblstimuli[2][2]->text_color(), panelhelper::getcolortext());
}

TEST_F(attention_training_test, the_game_ends_after_120_seconds_and_saves_the_score)
{
    begin();
    int right = 0;
    // A round lasts 1200 ms, so about 100 rounds fill the 120 seconds. The limit of 400 ends the
    // loop if the results never open.
    for (int i = 0; i < 400 && !results_opened(); ++i) {
        click(right_button());
        if (!results_opened())
            ++right;
        advance(300 + 200 + 700);
    }
    advance(1000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("ATTENTION")).toInt(), g().ongoinggameinfo.currentscore);
    // About 100 right answers fit into the game, so 80 leaves room for some that do not count.
    EXPECT_GT(g().ongoinggameinfo.currentscore, 80);
}

TEST_F(attention_training_test, mistakes_a_pause_and_a_resize_lose_nothing_and_the_game_saves_its_score_once)
{
    begin();
    int right = 0, wrong = 0;
    for (int i = 0; i < 400 && !results_opened(); ++i) {
        if (i == 5) {
            g().pause();
            advance(4000);
            g().resume_click();
            settle();
        }
        if (i == 9) {
            resize_window(812, 375);
            advance(600);
        }
        // While no answer can be taken, for instance during a rebuild, the round is spent on
        // waiting 100 ms. It still uses up a value of i.
        if (!g().response1 || !g().ongoinggameinfo.ResponseEnabled || !g().statusdata.Playing) {
            advance(100);
            continue;
        }
        const bool mistake = i % 4 == 0;
        const int answered = g().ongoinggameinfo.CurrentTrial;
        click(mistake ? wrong_button() : right_button());
        // An answer is counted only if it moved the game on by one trial or ended it, so an
        // ignored click does not distort the two totals.
        if (g().ongoinggameinfo.CurrentTrial == answered + 1 || results_opened())
            (mistake ? wrong : right) += 1;
        advance(300 + 200 + 600);
    }
    advance(1000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME='ATTENTION'")).toInt(), 1);
    EXPECT_EQ(saved_score(QStringLiteral("ATTENTION")).toInt(), g().ongoinggameinfo.currentscore);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect - g().ongoinggameinfo.CurrentIncorrect,
              g().ongoinggameinfo.currentscore);
    EXPECT_GT(wrong, 10);
    // One round in four is a mistake, so there should be about three right answers to a wrong one.
    // The 10 allows for skipped rounds: with 25 wrong, more than 65 right are needed.
    EXPECT_GT(right, 3 * wrong - 10);
    resize_window(375, 667);
}

// The norms' ordinary adult: an answer 0.75 s after the trial, 5 of 100 wrong.
TEST_F(attention_training_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    advance(750);
    for (int i = 0; i < 400 && !results_opened(); ++i) {
        // The integer quotient steps up once in twenty rounds: at i = 19 it goes from 95 / 100 = 0
        // to 100 / 100 = 1. Mistakes therefore fall at fixed places, 5 in 100, with no random
        // draw.
        const bool wrong = (i + 1) * 5 / 100 > i * 5 / 100;
        click(wrong ? wrong_button() : right_button());
        // The 500 ms before the next trial come on top of the 750 ms of thinking. The first trial
        // is already showing, so the wait before the loop has just the 750.
        advance(300 + 200 + 750);
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("ATTENTION"));
}

TEST_F(attention_training_test, the_grid_looks_right_in_each_look)
{
    for (const look& l : looks) {
        // The look is set before the page opens, so that the page is built in it. TearDown() of
        // the fixture puts the light English look back.
        apply(l);
        begin();
        click(right_button());
        advance(300 + 200 + 20);
        save_png(QStringLiteral("attention_") + QString::fromLatin1(l.png));
        // The running game is paused and its page left, so that the next look opens the page
        // again.
        m().activity_pause(true);
        pagestack::get().goback(QStringLiteral("ATTENTIONLEVEL1"));
        settle();
    }
}

}  // namespace qv::test
