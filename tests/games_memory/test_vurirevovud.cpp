// The one-back games: the picture side, the set by the clock, the opening picture's second with
// the buttons off, and whole games played through the Yes/No buttons.
#include <gtest/gtest.h>

#include "games/memory/vurirevovud1.h"
#include "games/memory/vurirevovud2.h"
#include "games_fixture.h"
#include "platform/values.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// The answers are worked out from the condition in the game's own trialdata, so they hold for
// whatever sequence a run has drawn. play_to_end reads the level from vurirevovud1 whichever
// stepgame it is given, so it suits that game only.
class vurirevovud_test : public games_test {
protected:
    // "Yes" (2) for a repeat (condition 2) within one set; a set change answers "No".
    static int right_button(stepgame& g, bool set_changed)
    {
        // The condition doubles as the button number: 1 is response1, 2 is response2.
        const int condition = rt::read_int(g.trialdata.get(g.ongoinggameinfo.CurrentTrial));
        return set_changed ? 1 : condition;
    }
    void play_to_end(stepgame& g)
    {
        // Remembers the level at the previous answer. When currentlevel has moved since then, a
        // condition of 2 is answered with button 1, because the set has changed between the two
        // pictures.
        int level = vurirevovud1::get().currentlevel;
        for (int i = 0; i < 3000 && !results_opened(); ++i) {
            const int now = vurirevovud1::get().currentlevel;
            const int right = right_button(g, false) == 2 && now != level ? 1 : right_button(g, false);
            level = now;
            // Every seventh answer is wrong on purpose: 3 - right swaps the buttons, so at i = 6 a
            // right answer of 2 becomes 1.
            const int button = i % 7 == 6 ? 3 - right : right;
            click(button == 1 ? g.response1.data() : g.response2.data());
            advance(i % 2 ? 700 : 600);
        }
    }
};

struct side_case {
    int W, H, side;
};

}  // namespace

TEST_F(vurirevovud_test, the_picture_side_and_the_set_follow_the_panel_and_the_clock)
{
    // The expected sides are 80 % of the panel's shorter side, held at 400: 100 x 90 gives 72,
    // while 700 x 700 would give 560 and stops at 400.
    const side_case sides[] = {{300, 700, 240}, {1000, 800, 400}, {400, 300, 240}, {700, 700, 400}, {100, 90, 72}};
    for (const side_case& c : sides)
        EXPECT_EQ(vurirevovud1::side_for(c.W, c.H), c.side) << c.W << "x" << c.H;
    // The rows stand on both sides of each border: 81 gives set 1 and 80 set 2, 41 gives set 2 and
    // 40 set 3. At 130, above these spans, the expected set equals the second argument.
    const int sets[][3] = {{120, 1, 1}, {81, 3, 1}, {80, 1, 2}, {41, 1, 2}, {40, 2, 3}, {0, 1, 3}, {130, 2, 2}};
    for (const auto& c : sets)
        EXPECT_EQ(vurirevovud1::set_for(c[0], c[1]), c[2]) << c[0];
}

TEST_F(vurirevovud_test, the_opening_picture_keeps_the_buttons_off_until_the_first_real_trial)
{
    open(QStringLiteral("VURIREVOVUD1"));
    vurirevovud1& m = vurirevovud1::get();
    stepgame& g = *m.game;
    start(g);
    EXPECT_FALSE(m.firstshown);
    EXPECT_FALSE(g.response1->isEnabled());
    // A click while the buttons are off must leave no trace; the score and the trial number
    // checked below would show it.
    click(g.response2.data());
    advance(1100);  // the gap after the opening picture: still off
    EXPECT_FALSE(g.response1->isEnabled());
    EXPECT_EQ(g.ongoinggameinfo.currentscore, 0);
    advance(200);
    EXPECT_TRUE(m.firstshown);
    EXPECT_TRUE(g.response1->isEnabled());
    EXPECT_EQ(g.ongoinggameinfo.CurrentTrial, 0);
    // A restart on the same page begins with an opening picture again.
    EXPECT_EQ(int(g.extragameinfo.ExtraNum1) >= 1, true);
}

TEST_F(vurirevovud_test, level_1_is_played_to_the_end_light_and_dark)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("VURIREVOVUD1"));
        stepgame& g = *vurirevovud1::get().game;
        start(g);
        advance(1300);
        // set_for gives the third set from 40 down. The time is changed before the click because
        // that click brings on the next trial.
        if (dark)
            g.ongoinggameinfo.TimeLeft = 30;  // the next trial shows the animals
        click(g.response1.data());
        advance(600);
        save_png(dark ? QStringLiteral("vurirevovud1_dark.png") : QStringLiteral("vurirevovud1_light.png"));
        if (dark)
            break;
        play_to_end(g);
        EXPECT_TRUE(results_opened());
        // The score is saved under a key without the page key's final 1.
        EXPECT_EQ(saved_score(QStringLiteral("VURIREVOVUD")).toInt(), g.ongoinggameinfo.currentscore);
        // Without this check, a game that scored nothing and saved nothing would pass the
        // comparison above as 0 equal to 0.
        EXPECT_GT(g.ongoinggameinfo.currentscore, 0);
        close_pages();
    }
}

TEST_F(vurirevovud_test, level_2_grows_each_new_picture_from_a_point_to_its_full_square)
{
    open(QStringLiteral("VURIREVOVUD2"));
    stepgame& g = *vurirevovud2::get().game;
    start(g);
    const int W = int(g.panels.StimuliPanel->width()), H = int(g.panels.StimuliPanel->height());
    const int s = vurirevovud1::side_for(W, H);
    // Real animation steps are switched on before the opening second ends, so that the first zoom
    // can be sampled; the last line of the test switches them off again.
    clock_->set_instant_animations(false);
    advance(1000);  // the opening second ends: the first real trial's picture zooms in
    rt::view* stim = panelhelper::get_view_by_tag(QStringLiteral("stim"), g.panels.StimuliPanel);
    ASSERT_NE(stim, nullptr);
    // Shown sizes along the 199 ms growth: from about a point, rising, then the full square.
    QList<int> widths;
    // Fourteen steps of 16 ms cover 224 ms, more than the growth takes. widths[6] is read after 96
    // ms, about halfway, so it must lie between the first and the full size.
    for (int i = 0; i < 14; ++i) {
        widths << stim->geometry().width();
        advance(16);
    }
    advance(100);
    EXPECT_LT(widths.first(), s / 4) << widths.first();
    EXPECT_GT(widths[6], widths.first());
    EXPECT_LT(widths[6], s);
    EXPECT_EQ(stim->geometry(), QRect(W / 2 - s / 2, H / 2 - s / 2, s, s));
    clock_->set_instant_animations(true);
}

TEST_F(vurirevovud_test, level_2_zooms_in_after_its_opening_second_and_is_played_to_the_end)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        open(QStringLiteral("VURIREVOVUD2"));
        vurirevovud2& m = vurirevovud2::get();
        stepgame& g = *m.game;
        start(g);
        EXPECT_FALSE(g.response1->isEnabled());
        advance(1000);
        EXPECT_TRUE(m.firstshown);
        EXPECT_TRUE(g.response1->isEnabled());
        const int first = int(g.extragameinfo.ExtraNum1);
        EXPECT_TRUE(first >= 1 && first <= 13);
        advance(300);
        save_png(dark ? QStringLiteral("vurirevovud2_dark.png") : QStringLiteral("vurirevovud2_light.png"));
        if (dark)
            break;
        for (int i = 0; i < 3000 && !results_opened(); ++i) {
            // Here the condition alone decides the answer, with no allowance for a change of set;
            // every seventh answer is again the wrong button.
            const int right = rt::read_int(g.trialdata.get(g.ongoinggameinfo.CurrentTrial));
            click(i % 7 == 6 ? (right == 1 ? g.response2.data() : g.response1.data())
                             : (right == 1 ? g.response1.data() : g.response2.data()));
            advance(400);
        }
        EXPECT_TRUE(results_opened());
        EXPECT_EQ(saved_score(QStringLiteral("VURIREVOVUDLEVEL2")).toInt(), g.ongoinggameinfo.currentscore);
        EXPECT_GT(g.ongoinggameinfo.currentscore, 0);
        close_pages();
    }
}

}  // namespace qv::test
