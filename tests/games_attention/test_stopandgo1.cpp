// The go/no-go game: the trial blocks, the four outcomes, the phases by the time left, taps that do
// not count, the pictures' colours, and an ordinary player's score.
#include <gtest/gtest.h>

#include "attention_fixture.h"
#include "games/attention/stopandgo1.h"
#include "platform/values.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Condition 1 is a go trial, answered right by a tap, and condition 2 a stop trial, answered right
// by letting the deadline pass. The helpers build on this, and g() needs begin() or open() first,
// as it dereferences m().game without a check.
class stop_and_go_test : public attention_test {
protected:
    stopandgo1& m() { return stopandgo1::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("STOPANDGO1"));
        start(g());
    }
    bool go() { return m().condition() == 1; }
    // Moves on to the first trial of the wanted condition (answering the others right).
    void until(int condition)
    {
        // Any 200 trials in a row contain a whole block of 100, which has both conditions, so the
        // bound is wide enough. The trials passed over change the score and the counts, so callers
        // read their starting values after this call.
        for (int i = 0; i < 200 && m().condition() != condition; ++i)
            answer_right();
    }
    // A tap on the target while the game is on.
    void tap()
    {
        // The game may run out of time during the wait before a tap, so the picture and the
        // results page are checked first.
        if (m().stim && !results_opened())
            click(m().stim.data());
    }
    void answer_right()
    {
        if (go())
            click(m().stim.data());
        else
            advance(stopandgo1::deadline_ms);
        // One millisecond past the 200 ms that follow an answer, so the next trial is up when the
        // helper returns.
        advance(200 + 1);
    }
    // The share of opaque pixels of the view's picture that have the colour.
    static double share(const rt::image_view* v, QRgb color)
    {
        // One known pixel format, so the alpha test and the colour mask below work on whatever
        // format the view holds.
        const QImage img = v->bitmap().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0, match = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // Leaves out the clear background and the fainter edge pixels, which would
                // otherwise lower the share.
                if (qAlpha(p) < 128)
                    continue;
                ++opaque;
                match += (p & 0xFFFFFF) == (color & 0xFFFFFF) ? 1 : 0;
            }
        // A missing or fully clear picture gives 0 instead of a division by zero, and so fails the
        // checks for a share above 0.95.
        return opaque == 0 ? 0 : double(match) / opaque;
    }
};

}  // namespace

TEST_F(stop_and_go_test, the_catalogue_page_name_opens_the_game)
{
    expect_catalogue_page_opens_the_game(QStringLiteral("STOPANDGO1"));
}

TEST_F(stop_and_go_test, a_page_built_before_start_up_closes_itself)
{
    expect_closed_before_start(QStringLiteral("STOPANDGO1"));
}

TEST_F(stop_and_go_test, every_block_of_100_trials_holds_80_go_and_20_stop_trials)
{
    begin();
    ASSERT_EQ(g().trialdata.size(), 10000);
    for (int block = 0; block < 100; ++block) {
        int stops = 0;
        // Blocks are fixed stretches of the list: block 3 is trials 300 to 399. Each must hold its
        // own 20 stop trials; an even share over the whole list would not be enough.
        for (int t = block * 100; t < block * 100 + 100; ++t)
            stops += rt::read_int(g().trialdata.get(t)) == 2 ? 1 : 0;
        EXPECT_EQ(stops, 20) << block;
    }
}

TEST_F(stop_and_go_test, a_tap_or_its_absence_scores_plus_one_minus_one_minus_five_or_plus_five)
{
    const struct {
        int condition;
        bool tap;
        int change;
        bool right;
    } cases[] = {{1, true, 1, true}, {1, false, -1, false}, {2, true, -5, false}, {2, false, 5, true}};
    for (const auto& c : cases) {
        begin();
        until(c.condition);
        // Taken after until(), whose answers have already moved the score and the count.
        const int before = g().ongoinggameinfo.currentscore;
        const int right = g().ongoinggameinfo.CurrentCorrect;
        if (c.tap) {
            advance(300);
            click(m().stim.data());
            settle();
        } else {
            // Stops one millisecond short to show that a missing tap is not judged early; the next
            // millisecond must bring the answer.
            advance(stopandgo1::deadline_ms - 1);
            EXPECT_EQ(g().ongoinggameinfo.currentscore, before) << "no answer before the deadline";
            advance(1);
        }
        EXPECT_EQ(g().ongoinggameinfo.currentscore - before, c.change) << c.condition << c.tap;
        EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect - right, c.right ? 1 : 0);
        close_pages();
    }
}

// A trial whose first frame comes late (the window not drawn yet) still gives the player the whole
// deadline from the moment the picture is seen.
TEST_F(stop_and_go_test, the_deadline_runs_from_the_frame_that_shows_the_picture)
{
    open(QStringLiteral("STOPANDGO1"));
    // With the window hidden the trial can be set up without a frame being drawn, which separates
    // the set-up from the first showing.
    window().hide();
    settle();
    g().start_click();
    settle();
    const int score = g().ongoinggameinfo.currentscore;
    advance(1000);  // nothing drawn yet
    window().show();
    settle();
    // By now 1000 + deadline - 100 ms have passed since the set-up but only deadline - 100 since
    // the picture was seen, so the trial must still be open.
    advance(stopandgo1::deadline_ms - 100);  // past the deadline counted from the trial's set-up
    EXPECT_EQ(g().ongoinggameinfo.currentscore, score);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 0);
    advance(100);
    // The first trial may be of either condition, so the change may be -1 or +5; a change is all
    // that is asked.
    EXPECT_NE(g().ongoinggameinfo.currentscore, score);
}

TEST_F(stop_and_go_test, a_second_tap_and_a_tap_after_the_deadline_are_ignored)
{
    begin();
    until(1);
    const int trial = g().ongoinggameinfo.CurrentTrial;
    click(m().stim.data());
    click(m().stim.data());
    advance(100);
    click(m().stim.data());
    // The trial number goes up with the answer itself, before the next picture is shown: only 100
    // ms have passed here.
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, trial + 1);
    // Each finished trial adds one to either the right or the wrong count. A second tap that
    // counted would push the sum past the trial number.
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect + g().ongoinggameinfo.CurrentIncorrect, trial + 1);
    advance(200);
    until(2);
    const int before = g().ongoinggameinfo.currentscore;
    advance(stopandgo1::deadline_ms);
    click(m().stim.data());
    settle();
    // The passed deadline gives +5. If the late tap counted too, its -5 would bring the change
    // back to 0.
    EXPECT_EQ(g().ongoinggameinfo.currentscore - before, 5);
}

TEST_F(stop_and_go_test, the_phases_change_at_80_and_40_seconds_left)
{
    begin();
    // 80 still belongs to the first phase and 79 to the next. Across 40 the message and the
    // distractors stay as they are, so the last two rows expect the same.
    const struct {
        int timeleft;
        bool message;
        bool distractors;
    } cases[] = {{81, true, false}, {80, true, false}, {79, false, true}, {41, false, true}, {40, false, true}};
    for (const auto& c : cases) {
        // Clears the four distractors, so a picture found afterwards was set by this call of
        // game_trial() and is not left from the row before.
        for (rt::image_view* v : {m().ss1.data(), m().ss2.data(), m().ss3.data(), m().ss4.data()})
            v->set_bitmap(QImage());
        g().ongoinggameinfo.TimeLeft = c.timeleft;
        m().game_trial(g().ongoinggameinfo.CurrentTrial, false);
        settle();
        EXPECT_EQ(g().messagelbl != nullptr, c.message) << c.timeleft;
        EXPECT_EQ(!m().ss1->bitmap().isNull(), c.distractors) << c.timeleft;
    }
}

TEST_F(stop_and_go_test, go_pictures_are_green_stop_pictures_red_and_the_distractors_two_of_each)
{
    begin();
    // Below 80 seconds, so the distractors are shown.
    g().ongoinggameinfo.TimeLeft = 60;
    for (int i = 0; i < 10; ++i) {
        m().game_trial(g().ongoinggameinfo.CurrentTrial, false);
        // The colours as shown on the page's ground (a shade where the pure one is too faint).
        const QRgb ground = panelhelper::ground_of(m().stim);
        // Built with the same call and contrast limit as the wanted shade on this ground; the
        // plain constants might not match the pixels.
        const QRgb shown_go = panelhelper::readable_on(stopandgo1::go_color, ground, stopandgo1::picture_contrast);
        const QRgb shown_stop = panelhelper::readable_on(stopandgo1::stop_color, ground, stopandgo1::picture_contrast);
        const QRgb want = go() ? shown_go : shown_stop;
        EXPECT_GT(share(m().stim, want), 0.95);
        int red = 0, green = 0;
        // A picture in neither colour adds to neither count, so two red and two green also prove
        // that all four views are filled.
        for (rt::image_view* v : {m().ss1.data(), m().ss2.data(), m().ss3.data(), m().ss4.data()}) {
            red += share(v, shown_stop) > 0.95 ? 1 : 0;
            green += share(v, shown_go) > 0.95 ? 1 : 0;
        }
        EXPECT_EQ(red, 2);
        EXPECT_EQ(green, 2);
        answer_right();
    }
}

TEST_F(stop_and_go_test, a_pause_stops_the_deadline)
{
    begin();
    until(1);
    const int before = g().ongoinggameinfo.currentscore;
    m().activity_pause(false);
    advance(3000);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, before);
    // The unchanged score could also come from an ignored timeout; this shows that the timer
    // itself is off.
    EXPECT_FALSE(m().itemtmr.enabled());
}

TEST_F(stop_and_go_test, mistakes_a_pause_and_a_resize_lose_nothing_and_the_game_saves_its_score_once)
{
    begin();
    until(1);
    advance(300);
    g().pause();
    advance(5000);
    EXPECT_TRUE(g().statusdata.Paused);
    const int answers = g().ongoinggameinfo.CurrentCorrect + g().ongoinggameinfo.CurrentIncorrect;
    // The trial cut off by the pause has no answer yet, so it is in neither count and stays the
    // current one.
    EXPECT_EQ(answers, g().ongoinggameinfo.CurrentTrial);
    g().resume_click();
    settle();
    const int before = g().ongoinggameinfo.currentscore;
    advance(stopandgo1::deadline_ms - 1);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, before) << "the resumed trial has a new deadline";
    advance(1);
    // The resumed trial is still the go trial found by until(1), so letting it pass costs 1.
    EXPECT_EQ(g().ongoinggameinfo.currentscore, before - 1);
    advance(201);
    until(2);
    // A tap on a stop picture, a deliberate mistake on the way to the saved score.
    tap();
    advance(201);
    resize_window(812, 375);
    advance(600);
    for (int i = 0; i < 400 && !results_opened(); ++i) {
        // While taps are not accepted, answer_right() has no open trial to answer, so the loop
        // only lets time pass.
        if (!m().clickenabled) {
            advance(100);
            continue;
        }
        answer_right();
    }
    advance(1000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME='STOPANDGO1'")).toInt(), 1);
    EXPECT_EQ(saved_score(QStringLiteral("STOPANDGO1")).toInt(), g().ongoinggameinfo.currentscore);
    const auto& o = g().ongoinggameinfo;
    EXPECT_EQ(o.CurrentCorrect + o.CurrentIncorrect, o.CurrentTrial);
    // Puts the window back to portrait for whatever runs next.
    resize_window(375, 667);
}

TEST_F(stop_and_go_test, in_test_mode_the_game_lasts_ten_seconds_with_distractors_from_the_start)
{
    // Set before begin(), as the shorter game must hold from the first trial. Ten seconds is
    // already below the 80 of the phase change, which is why there is no message and the
    // distractors are there at once.
    globalvars::get().beta = true;
    begin();
    EXPECT_EQ(g().configdata->GameTime, 10);
    EXPECT_EQ(g().messagelbl, nullptr);
    EXPECT_FALSE(m().ss1->bitmap().isNull());
    for (int i = 0; i < 40 && !results_opened(); ++i)
        answer_right();
    advance(1000);
    EXPECT_TRUE(results_opened());
}

// The norms' ordinary adult: a go tap 0.48 s after the picture; 2 of 100 go pictures missed and 20
// of 100 stop pictures tapped.
TEST_F(stop_and_go_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    int gos = 0, stops = 0;
    for (int i = 0; i < 1000 && !results_opened(); ++i) {
        if (go()) {
            // The whole-number division steps up at even distances: 50 * 2 / 100 = 1 while 49 * 2
            // / 100 = 0, so the 50th and the 100th go pictures are missed.
            const bool miss = (gos + 1) * 2 / 100 > gos * 2 / 100;
            ++gos;
            if (miss) {
                advance(stopandgo1::deadline_ms);
            } else {
                advance(480);
                tap();
            }
        } else {
            // The same counting with 20 of 100: 5 * 20 / 100 = 1 while 4 * 20 / 100 = 0, so every
            // fifth stop picture is tapped.
            const bool tapped = (stops + 1) * 20 / 100 > stops * 20 / 100;
            ++stops;
            if (tapped) {
                advance(480);
                tap();
            } else {
                advance(stopandgo1::deadline_ms);
            }
        }
        advance(201);
    }
    advance(1000);
    expect_ordinary_standard_score(QStringLiteral("STOPANDGO1"));
}

TEST_F(stop_and_go_test, the_pictures_look_right_in_each_look)
{
    for (const look& l : looks) {
        apply(l);
        begin();
        answer_right();
        advance(300);
        save_png(QStringLiteral("stopandgo_") + QString::fromLatin1(l.png));
        // Takes effect with the next trial: the answer below ends the current one, and the one
        // after it is drawn with distractors.
        g().ongoinggameinfo.TimeLeft = 60;
        answer_right();
        advance(400);
        save_png(QStringLiteral("stopandgo_distractors_") + QString::fromLatin1(l.png));
        m().activity_pause(true);
        pagestack::get().goback(QStringLiteral("STOPANDGO1"));
        settle();
    }
}

}  // namespace qv::test
