// Changing Focus: a no-match trial changes shape and colour, a match trial keeps exactly the asked
// attribute; the tenth colour never shows; the question shortens from a score of 5; the four-second
// reference stops with the page.
#include <gtest/gtest.h>

#include "flex_fixture.h"
#include "games/flexibility/changingfocus.h"
#include "games_list/gameresults.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"

namespace qv::test {

namespace {

// Plays the game through its page and compares what is drawn with the trial record. Shape, asked
// attribute and colour are read from ExtraNum1, ExtraNum2 and ExtraNum4 of extragameinfo, the
// condition from trialdata at CurrentTrial. The tests share the one instance behind
// changingfocus::get(), so a test opens the page and starts the game before it reads trial state.
// Time moves by advance, and firstshown tells whether the reference has given way to real trials.
class changingfocus_test : public flex_test {
protected:
    changingfocus& m() { return changingfocus::get(); }
    stepgame& g() { return *m().game; }
    // CurrentTrial moves on with an answer, so read this after the answer to get the trial now on
    // screen; 1 means no match.
    int condition() { return rt::read_int(g().trialdata.get(g().ongoinggameinfo.CurrentTrial)); }
    void start_playing()
    {
        open(QStringLiteral("CHANGINGFOCUS"));
        start(g());
        advance(4100);
    }
    void expect_no_tenth_colour()
    {
        for (rt::view* v : {m().stimback.data(), m().ssb1.data(), m().ssb2.data(), m().ssb3.data(), m().ssb4.data()})
            if (v) {
                EXPECT_NE(v->color(), 0xFFFDFD96u);
            }
    }
};

}  // namespace

TEST_F(changingfocus_test, the_question_shortens_from_a_score_of_5)
{
    // Asked 0 picks between 162 and 163, asked 1 between 164 and 165. Scores 4 and 5 lie on either
    // side of the switch, and -3 shows that a negative score keeps the long form.
    const struct {
        int asked, score, expected;
    } cases[] = {{0, 4, 162}, {0, 5, 163}, {0, -3, 162}, {1, 4, 164}, {1, 5, 165}, {1, 40, 165}};
    for (const auto& c : cases)
        EXPECT_EQ(changingfocus::question(c.asked, c.score), c.expected) << c.asked << " " << c.score;
    // The half-escaped and the plain break tag are both recognised, in capitals or small letters;
    // true as the second argument puts a space where false puts a new line.
    EXPECT_EQ(changingfocus::prepare(QStringLiteral("Same&lt;BR>shape<br>?"), false), QStringLiteral("Same\nshape\n?"));
    EXPECT_EQ(changingfocus::prepare(QStringLiteral("Same&lt;BR>shape"), true), QStringLiteral("Same shape"));
}

TEST_F(changingfocus_test, new_numbers_never_repeat_the_old_one_nor_leave_the_range)
{
    for (int i = 0; i < 300; ++i) {
        // The upper bound is exclusive: 1 to 10 with 4 as the old number leaves 1 to 3 and 5 to 9,
        // which is what keeps the tenth colour out.
        const int colour = changingfocus::getnewrandnumber(4, 1, 10);
        EXPECT_TRUE(colour >= 1 && colour <= 9 && colour != 4) << colour;
        const int shape = changingfocus::getnewrandnumber(0, 0, changingfocus::totalshapes);
        EXPECT_TRUE(shape >= 1 && shape <= 6) << shape;
    }
}

TEST_F(changingfocus_test, match_trials_keep_exactly_the_asked_attribute)
{
    start_playing();
    ASSERT_TRUE(m().firstshown);
    dbclass& db = appstate::get().db;
    int matches = 0, others = 0;
    for (int i = 0; i < 40; ++i) {
        // A copy, because the answer overwrites extragameinfo; now below is a reference and sees
        // the new trial.
        const extradata before = g().extragameinfo;
        answer(g(), true);
        advance(200);
        const extradata& now = g().extragameinfo;
        const bool same_shape = now.ExtraNum1 == before.ExtraNum1, same_colour = now.ExtraNum4 == before.ExtraNum4;
        if (condition() == 1) {
            ++others;
            EXPECT_FALSE(same_shape || same_colour);
        } else {
            ++matches;
            // ExtraNum2 is 0 when shape is asked and 1 for colour. With 0 the shape must be equal
            // and the colour different, so a match trial that agrees in both fails.
            EXPECT_EQ(same_shape, now.ExtraNum2 == 0);
            EXPECT_EQ(same_colour, now.ExtraNum2 == 1);
        }
        EXPECT_EQ(correct_button(g()), condition());
        EXPECT_TRUE(now.ExtraNum4 >= 1 && now.ExtraNum4 <= 9);
        expect_no_tenth_colour();
        const int score = g().ongoinggameinfo.currentscore;
        const int n = changingfocus::question(int(now.ExtraNum2), score);
        // The short forms 163 and 165 reach the label as stored, while 162 and 164 pass through
        // prepare, which gives them their line breaks.
        EXPECT_EQ(m().lblmsg->text(),
                  n == 163 || n == 165 ? db.getvalstronly(n) : changingfocus::prepare(db.getvalstronly(n), false));
    }
    // Without these counts the loop could pass with one of its two branches never run.
    EXPECT_GT(matches, 0);
    EXPECT_GT(others, 0);
}

TEST_F(changingfocus_test, the_reference_shows_four_seconds_with_the_buttons_off)
{
    open(QStringLiteral("CHANGINGFOCUS"));
    start(g());
    EXPECT_EQ(m().lblmsg->text(), appstate::get().db.getvalstronly(166));
    EXPECT_FALSE(g().response2->is_enabled());
    save_png(QStringLiteral("changingfocus_reference.png"));
    // 3900 and then 200 ms put the checks on both sides of the four seconds; start_playing waits
    // the same 4100 at once.
    advance(3900);
    EXPECT_FALSE(m().firstshown);
    advance(200);
    EXPECT_TRUE(m().firstshown);
    EXPECT_TRUE(g().response2->is_enabled());
    EXPECT_NE(m().lblmsg->text(), appstate::get().db.getvalstronly(166));
}

TEST_F(changingfocus_test, a_pause_or_a_close_stops_the_reference)
{
    open(QStringLiteral("CHANGINGFOCUS"));
    start(g());
    const extradata reference = g().extragameinfo;
    m().activity_pause(false);
    // Longer than the whole reference, so a timer still running would have set firstshown and
    // drawn a new trial.
    advance(6000);
    EXPECT_FALSE(m().firstshown);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, reference.ExtraNum1);
    EXPECT_EQ(g().extragameinfo.ExtraNum4, reference.ExtraNum4);
    m().activity_resume();
    settle();
    click(g().startbuttonlabel.data());
    settle();
    EXPECT_FALSE(g().response1->is_enabled());
    drop_pages();
    advance(6000);
    EXPECT_FALSE(m().firstshown);
}

TEST_F(changingfocus_test, played_to_the_end_light_and_dark_portrait_and_landscape)
{
    const struct {
        bool dark, landscape;
        const char* png;
    } runs[] = {{false, false, "changingfocus_light.png"}, {true, true, "changingfocus_dark_landscape.png"}};
    for (const auto& r : runs) {
        globalvars::get().darkmode = r.dark;
        if (r.landscape)
            resize_window(800, 480);
        start_playing();
        for (int i = 0; i < 3; ++i) {
            answer(g(), true);
            advance(200);
        }
        advance(30);
        save_png(QString::fromLatin1(r.png));
        for (int i = 0; i < 3000 && !results_opened(); ++i) {
            // One answer in eight is wrong (i = 5, 13, 21), so the saved score is compared after a
            // game with mistakes. The cap of 3000 rounds ends the loop if the results never open.
            answer(g(), i % 8 != 5);
            advance(i % 2 ? 300 : 250);
        }
        EXPECT_TRUE(results_opened());
        EXPECT_EQ(saved_score(QStringLiteral("CHANGINGFOCUS")).toInt(), g().ongoinggameinfo.currentscore);
        close_pages();
    }
}

TEST_F(changingfocus_test, play_again_builds_a_fresh_game_that_opens_with_its_reference)
{
    start_playing();
    for (int i = 0; i < 3000 && !results_opened(); ++i) {
        answer(g(), true);
        advance(300);
    }
    ASSERT_TRUE(results_opened());
    pagestack::get().fill_titlemap();  // as start-up fills it
    advance(1500);
    click(gameresults::get().swiftbutton_playagain.data());
    settle();
    advance(300);
    EXPECT_FALSE(results_opened());
    EXPECT_TRUE(pagestack::get().contains(QStringLiteral("CHANGINGFOCUS")));
    start(g());
    // The finished game had set firstshown, so false here means the flag was reset along with the
    // score.
    EXPECT_FALSE(m().firstshown);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 0);
    EXPECT_EQ(m().lblmsg->text(), appstate::get().db.getvalstronly(166));
    EXPECT_FALSE(g().response1->is_enabled());
}

TEST_F(changingfocus_test, every_cut_out_is_clear_in_its_middle)
{
    // The colour behind shows through the whole shape (the cross's bars cross without a hole).
    for (const bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("CHANGINGFOCUS"));
        for (int n = 0; n < changingfocus::totalshapes; ++n) {
            const QImage img = m().images.original(n);
            ASSERT_FALSE(img.isNull()) << n;
            EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 0) << "shape " << n + 1 << " dark " << dark;
        }
        close_pages();
    }
    globalvars::get().darkmode = false;
}

}  // namespace qv::test
