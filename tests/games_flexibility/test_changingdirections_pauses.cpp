// Changing Directions interrupted: the pause rules, the background, rebuilt pages (resizes),
// quitting, restarting and the end without answers; pictures of the play screen.
#include <gtest/gtest.h>

#include <functional>

#include "pages/activityclass.h"
#include "platform_ui/nav_controller.h"
#include "test_changingdirections_fixture.h"

namespace qv::test {

namespace {

// Adds the interruptions to the play helpers. The checks read the game's state through the page,
// so they hold for a rebuilt page as well.
class directions_pause_test : public directions_test {
protected:
    // Start, answer once and let the clock move from the full time.
    void play_into_the_game()
    {
        open();
        start();
        // The answer starts the clock, and its 500 ms plus the next second bring the first tick. A
        // clock still at 120 would make pause() refuse.
        answer(true);
        advance(1000);
        ASSERT_LT(shown_time(), 120);
    }
    void to_background()
    {
        pagestack::get().application_background();
        settle();
    }
    void to_foreground()
    {
        advance(200);
        pagestack::get().application_foreground();
        settle();
    }
    // A timer that doesn't exist counts as a stopped clock, so the check can also be used after
    // the page is gone.
    bool clock_runs() const { return game().t && game().t->enabled(); }
    bool words_enabled() const
    {
        for (rt::label* l : game().words())
            if (!l->user_interaction())
                return false;
        // Without words the loop finds nothing locked; this keeps a page that has no words from
        // passing as playable.
        return !game().words().isEmpty();
    }
    // The same panel serves for Start and Resume, so tests that need to tell them apart also read
    // the button's caption.
    bool start_panel_shown() const { return game().pnlstart && !game().pnlstart->removed(); }
};

}  // namespace

TEST_F(directions_pause_test, the_pause_rules_apply_in_their_order)
{
    play_into_the_game();
    changingdirections& g = game();
    rt::kvstore& kv = appstate::get().globalkvstemp;
    // Everything set for a granted pause; each case changes one thing, and an earlier rule wins
    // over a later one.
    auto ready = [&] {
        // The state is split between memory and the store, and both must be reset here. A case
        // that changes one side shows which side pause() reads: the quitting and paused flags come
        // from the store, the limit from the count in memory.
        g.statusdata.playing = true;
        g.statusdata.starting = false;
        g.statusdata.paused = false;
        kv.put(g.key(QStringLiteral("quitting")), 0);
        kv.put(g.key(QStringLiteral("paused")), 0);
        kv.put(g.key(QStringLiteral("pausecount")), 2);
        g.gamedata.pausecount = 2;
        g.timelbl->set_text(QStringLiteral("100"));
        g.t->set_enabled(true);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool granted;
        bool paused_after;
    } cases[] = {
        {"nothing in the way", [] {}, true, true},
        {"quitting, even at the limit",
         [&] {
             // The flag is set in the store alone, and this is enough to refuse the pause. The
             // count of 5 makes the later limit rule apply as well.
             kv.put(g.key(QStringLiteral("quitting")), 1);
             g.gamedata.pausecount = 5;
         },
         false, false},
        {"the full time", [&] { g.timelbl->set_text(QStringLiteral("120")); }, false, false},
        {"the end", [&] { g.timelbl->set_text(QStringLiteral("0")); }, false, false},
        {"not playing, even at the limit",
         [&] {
             g.statusdata.playing = false;
             g.gamedata.pausecount = 5;
         },
         false, false},
        {"the start panel", [&] { g.statusdata.starting = true; }, false, false},
        {"paused already, even at the limit",
         [&] {
             // Here the stored flag is true while ready() has cleared the one in memory. pause()
             // refuses but takes the stored value over, so paused reads true afterwards; had the
             // limit rule come first, it would read false.
             kv.put(g.key(QStringLiteral("paused")), true);
             g.gamedata.pausecount = 5;
         },
         false, true},
        {"five pauses granted", [&] { g.gamedata.pausecount = 5; }, false, false},
        {"test mode before the first tick", [&] { g.timelbl->set_text(QStringLiteral("10")); }, true, true},
    };
    for (const auto& c : cases) {
        ready();
        c.change();
        const int before = g.gamedata.pausecount;
        g.pause();
        EXPECT_EQ(g.statusdata.paused, c.paused_after) << c.what;
        // A granted pause raises the count from 2 to 3; a refused one leaves the number that the
        // case set, 2 or 5.
        EXPECT_EQ(g.gamedata.pausecount, c.granted ? 3 : before) << c.what;
        // The clock stops exactly when the pause is granted. A refusal must not touch it, even
        // when the game counts as paused already.
        EXPECT_EQ(clock_runs(), !c.granted) << c.what;
        if (c.granted) {
            // The new count must also reach the store, or a page rebuilt from it would hand out
            // the same pause again.
            EXPECT_EQ(kv.get(g.key(QStringLiteral("pausecount"))).toInt(), 3) << c.what;
        }
    }
}

TEST_F(directions_pause_test, a_pause_inside_the_answer_chain_resumes_with_the_next_arrow_and_the_words)
{
    play_into_the_game();
    changingdirections& g = game();
    const int shown = shown_time();
    click(word(true));
    // 100 of the 500 ms have gone, so the pause falls while the feedback shows and the next arrow
    // is still due.
    advance(100);
    to_background();
    EXPECT_TRUE(g.statusdata.paused);
    EXPECT_EQ(g.gamedata.pausecount, 1);
    advance(5000);
    EXPECT_EQ(shown_time(), shown);
    // Five seconds are far longer than the rest of the answer's wait, so a hidden arrow proves
    // that the pause stopped this step along with the clock.
    EXPECT_FALSE(g.stimuli->is_visible());
    to_foreground();
    // The cut pause between the arrows is finished: the next arrow and the words are there.
    EXPECT_TRUE(g.stimuli->is_visible());
    EXPECT_FALSE(g.frontimageview->is_visible());
    EXPECT_TRUE(words_enabled());
    EXPECT_EQ(g.lastclicked->text_color(), 0xFF000000);
    // Coming back to the foreground makes the page playable but leaves the clock stopped; the next
    // answer starts it, and a wrong one does so too.
    EXPECT_FALSE(clock_runs());
    answer(false);
    // One answer in play_into_the_game(), the interrupted one and this one make three: the cut
    // answer was neither lost nor counted twice.
    EXPECT_EQ(g.gamedata.trialposition, 3);
    EXPECT_TRUE(clock_runs());
}

TEST_F(directions_pause_test, the_tap_that_restarts_the_clock_ends_the_pause_so_the_next_background_stops_it)
{
    play_into_the_game();
    changingdirections& g = game();
    to_background();
    ASSERT_TRUE(g.statusdata.paused);
    to_foreground();
    answer(true);
    EXPECT_TRUE(clock_runs());
    EXPECT_FALSE(g.statusdata.paused);
    // The stored flag must be cleared too, because pause() reads it there. If it stayed true, the
    // next background would be refused as "paused already" and the clock would run on while the
    // player is away.
    EXPECT_FALSE(rt::read_bool(appstate::get().globalkvstemp.get(g.key(QStringLiteral("paused")))));
    advance(1000);
    to_background();
    EXPECT_EQ(g.gamedata.pausecount, 2);
    const int shown = shown_time();
    advance(10000);
    EXPECT_EQ(shown_time(), shown);
    EXPECT_FALSE(clock_runs());
}

TEST_F(directions_pause_test, the_sixth_pause_is_refused_and_the_clock_keeps_running)
{
    play_into_the_game();
    changingdirections& g = game();
    for (int i = 1; i <= 5; ++i) {
        to_background();
        EXPECT_EQ(g.gamedata.pausecount, i);
        EXPECT_FALSE(clock_runs());
        to_foreground();
        // The answer ends the pause, without which the next round would be refused. Its 500 ms
        // plus the 600 after it let the clock tick once between two pauses.
        answer(true);
        advance(600);
    }
    to_background();
    EXPECT_EQ(g.gamedata.pausecount, 5);
    EXPECT_FALSE(g.statusdata.paused);
    const int shown = shown_time();
    advance(3000);
    // With the limit reached, three seconds in the background cost three seconds of the game,
    // which is the price of a sixth interruption.
    EXPECT_EQ(shown_time(), shown - 3);
    to_foreground();
}

TEST_F(directions_pause_test, a_second_pause_is_refused_until_the_resume_panel_resumes_the_game)
{
    play_into_the_game();
    changingdirections& g = game();
    g.pause();
    ASSERT_TRUE(g.statusdata.paused);
    ASSERT_EQ(g.gamedata.pausecount, 1);
    // Still paused, so this call is refused and must not use up one of the five pauses.
    g.pause();
    EXPECT_EQ(g.gamedata.pausecount, 1);
    // A rebuilt page (a resize) shows the Resume panel; its button resumes the game.
    resize_window(667, 375);
    ASSERT_TRUE(start_panel_shown());
    EXPECT_EQ(g.startbtn->text(), QLatin1String("Resume"));
    // The game still counts as being played behind the panel; this and the paused flag are what
    // make it a Resume and not a Start.
    EXPECT_TRUE(g.statusdata.playing);
    click(g.startbtn.data());
    settle();
    EXPECT_FALSE(start_panel_shown());
    EXPECT_FALSE(g.statusdata.paused);
    // The Resume button starts the clock at once, while a plain return to the foreground waits for
    // the next answer.
    EXPECT_TRUE(clock_runs());
    EXPECT_TRUE(words_enabled());
    advance(1000);
    g.pause();
    EXPECT_EQ(g.gamedata.pausecount, 2);
    // The tests expect the portrait window, so each one that turns it puts the size back.
    resize_window(375, 667);
}

TEST_F(directions_pause_test, a_resize_keeps_a_game_whose_pauses_are_used_up)
{
    play_into_the_game();
    changingdirections& g = game();
    for (int i = 0; i < 5; ++i) {
        to_background();
        to_foreground();
        answer(true);
    }
    ASSERT_EQ(g.gamedata.pausecount, 5);
    advance(1000);
    const int right = g.gamedata.numcorrect;
    const int shown = shown_time();
    // The rebuild can't pause the game any more, so the new page has to take it over running: no
    // panel, the same score, the clock and words live.
    resize_window(667, 375);
    EXPECT_FALSE(start_panel_shown());
    EXPECT_TRUE(g.statusdata.playing);
    EXPECT_EQ(g.gamedata.numcorrect, right);
    EXPECT_EQ(g.scorelbl->text(), QString::number(right));
    EXPECT_TRUE(clock_runs());
    EXPECT_LE(shown_time(), shown);
    // One tick may fall into the rebuild itself, so the check allows a second less but no more.
    EXPECT_GE(shown_time(), shown - 1);
    EXPECT_TRUE(words_enabled());
    answer(true);
    EXPECT_EQ(g.gamedata.numcorrect, right + 1);
    resize_window(375, 667);
    EXPECT_EQ(g.gamedata.numcorrect, right + 1);
}

TEST_F(directions_pause_test, a_scripted_player_resizes_the_window_in_every_phase_and_the_game_goes_on)
{
    changingdirections& g = game();
    open();
    // The start panel: still the start panel of a fresh game.
    resize_window(667, 375);
    ASSERT_TRUE(start_panel_shown());
    EXPECT_EQ(g.startbtn->text(), QLatin1String("Start"));
    start();
    // Before the clock moves: the first arrow stays in play.
    resize_window(375, 667);
    EXPECT_FALSE(start_panel_shown());
    EXPECT_TRUE(g.statusdata.playing);
    EXPECT_TRUE(words_enabled());
    answer(true);
    advance(1000);
    // Mid-chain: the pause is granted and the Resume panel brings the next arrow.
    click(word(false));
    advance(100);
    resize_window(667, 375);
    ASSERT_TRUE(start_panel_shown());
    EXPECT_EQ(g.startbtn->text(), QLatin1String("Resume"));
    EXPECT_EQ(g.gamedata.numcorrect, 1);
    EXPECT_EQ(g.gamedata.numincorrect, 1);
    // One right and one wrong answer make 0, so the label was filled from the kept counts; the two
    // counts above tell this 0 from a reset game.
    EXPECT_EQ(g.scorelbl->text(), QLatin1String("0"));
    const int shown = shown_time();
    click(g.startbtn.data());
    settle();
    EXPECT_TRUE(words_enabled());
    answer(true);
    EXPECT_EQ(g.gamedata.trialposition, 3);
    // Paused (the background), then a resize while paused.
    to_background();
    resize_window(375, 667);
    to_foreground();
    ASSERT_TRUE(start_panel_shown());
    // Since Resume only the 500 ms of one answer have passed, less than a tick, and the time spent
    // paused adds nothing. So the clock still shows the value read before.
    EXPECT_EQ(shown_time(), shown);
    click(g.startbtn.data());
    settle();
    // The last seconds.
    while (shown_time() > 5)
        answer(true, 1000);
    resize_window(667, 375);
    // Whether the panel appears depends on whether the resize was granted a pause; the script
    // accepts both and goes on from either.
    if (start_panel_shown()) {
        click(g.startbtn.data());
        settle();
    }
    EXPECT_LE(shown_time(), 5);
    EXPECT_GT(shown_time(), 0);
    const int right = g.gamedata.numcorrect, wrong = g.gamedata.numincorrect;
    for (int i = 0; i < 20 && !results_opened(); ++i)
        answer(true, 1000);
    advance(2000);
    ASSERT_TRUE(results_opened());
    EXPECT_GE(g.gamedata.numcorrect, right);
    // The player gives right answers alone from here on, so a higher count of wrong ones would
    // mean that a tap was judged against the wrong arrow.
    EXPECT_EQ(g.gamedata.numincorrect, wrong);
    EXPECT_EQ(scalar_row(QStringLiteral("SCORE1")).toInt(), g.gamedata.numcorrect - g.gamedata.numincorrect);
    // After all the rebuilds there is still one score row, so no left-over page has finished the
    // game a second time.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 1);
    resize_window(375, 667);
}

TEST_F(directions_pause_test, quitting_stores_false_and_a_new_opening_starts_afresh)
{
    play_into_the_game();
    changingdirections& g = game();
    click(g.btnback.data());
    advance(300);
    EXPECT_FALSE(pagestack::get().contains(QStringLiteral("CHANGINGDIRECTIONS")));
    // Leaving stores paused as false together with the quitting flag, so the next opening finds no
    // game to resume.
    EXPECT_EQ(stored(QStringLiteral("paused")), QLatin1String("false"));
    EXPECT_EQ(stored(QStringLiteral("quitting")), QLatin1String("1"));
    EXPECT_FALSE(g.statusdata.paused);
    EXPECT_FALSE(clock_runs());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 0);
    open();
    EXPECT_TRUE(start_panel_shown());
    // The shared game object has kept its memory since the last page, so a zero here means that
    // opening reset it.
    EXPECT_EQ(g.gamedata.numcorrect, 0);
    EXPECT_EQ(g.timelbl->text(), QLatin1String("120"));
}

TEST_F(directions_pause_test, restart_resets_the_labels_and_stops_every_timer)
{
    play_into_the_game();
    changingdirections& g = game();
    answer(false);
    click(word(true));
    // The restart comes 100 ms into an answer, with the clock running and the next arrow still
    // due: the moment when the most is left to cancel.
    advance(100);
    g.restart_click();
    settle();
    EXPECT_TRUE(start_panel_shown());
    EXPECT_EQ(g.timelbl->text(), QLatin1String("120"));
    EXPECT_EQ(g.scorelbl->text(), QLatin1String("0"));
    EXPECT_EQ(g.gamedata.numcorrect + g.gamedata.numincorrect + g.gamedata.trialposition, 0);
    EXPECT_FALSE(g.statusdata.wininvoked);
    for (rt::timer* timer : {g.t.get(), g.t2.get(), g.t3.get(), g.clicktimer.get()})
        EXPECT_FALSE(timer->enabled());
    // A timer that survived would tick or bring an arrow within these three seconds, behind the
    // start panel and into the fresh game.
    advance(3000);
    EXPECT_EQ(g.timelbl->text(), QLatin1String("120"));
    start();
    answer(true);
    advance(1000);
    EXPECT_EQ(shown_time(), 119);
    EXPECT_FALSE(results_opened());
}

TEST_F(directions_pause_test, a_game_that_ends_without_answers_has_accuracy_0)
{
    // Test mode: a pause before the first answer is granted (the clock shows 10), and the
    // resumed clock may run out before any answer.
    globalvars::get().beta = true;
    open();
    start();
    changingdirections& g = game();
    // The rule against pausing at the full time looks for 120, so a clock at 10 doesn't block this
    // pause.
    g.pause();
    ASSERT_TRUE(g.statusdata.paused);
    resize_window(667, 375);
    // Resume runs the clock although nothing has been answered, so eleven seconds outlast the ten
    // and end the game with zero answers.
    click(g.startbtn.data());
    advance(11000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(scalar_row(QStringLiteral("SCORE2")).toString(), QLatin1String("0"));
    EXPECT_EQ(scalar_row(QStringLiteral("SCORE1")).toString(), QLatin1String("0"));
    // Both rules have a fixed text for zero answers: accuracy "0" and time per answer "-1".
    EXPECT_EQ(scalar_row(QStringLiteral("REACTIONTIME")).toString(), QLatin1String("-1"));
    resize_window(375, 667);
}

TEST_F(directions_pause_test, pictures_mid_game_light_dark_portrait_landscape_and_right_to_left)
{
    const struct {
        const char* name;
        bool dark, rtl;
        int w, h;
        int language;
    } shots[] = {{"changingdirections_light", false, false, 375, 667, 1},
                 {"changingdirections_dark", true, false, 375, 667, 1},
                 {"changingdirections_landscape", false, false, 667, 375, 4},
                 {"changingdirections_dark_landscape", true, false, 667, 375, 9},
                 {"changingdirections_rtl", false, true, 375, 667, 6},
                 {"changingdirections_light_360x640", false, false, 360, 640, 1},
                 {"changingdirections_dark_rtl_360x640", true, true, 360, 640, 6}};
    for (const auto& s : shots) {
        // The look and the language are set before the page is opened, so each picture shows a
        // page built with them; the language maps must be loaded after the number changes.
        globalvars::get().darkmode = s.dark;
        globalvars::get().righttoleft = s.rtl;
        appstate::get().db.langno = s.language;
        appstate::get().db.loadlanguagemaps();
        resize_window(s.w, s.h);
        open();
        save_png(QString::fromLatin1(s.name) + QStringLiteral("_start.png"));
        start();
        answer(true);
        advance(1000);
        click(word(false));
        // 100 ms into the answer the feedback is on screen for its picture; the 400 ms after the
        // picture complete the 500 and bring the next arrow.
        advance(100);
        save_png(QString::fromLatin1(s.name) + QStringLiteral("_feedback.png"));
        advance(400);
        for (int i = 0; i < 3; ++i)
            answer(true);
        save_png(QString::fromLatin1(s.name) + QStringLiteral(".png"));
        for (rt::label* l : game().words()) {
            EXPECT_FALSE(l->text().isEmpty()) << s.name;
            EXPECT_GE(l->drawn_text_size(), 14) << s.name;
        }
        // Right to left the first word of each row stands on the right; the arrow and the
        // feedback are never mirrored (a mirrored left arrow points right).
        const changingdirections& g = game();
        // The comparison with s.rtl checks both ways at once: the first word must stand on the
        // right in the mirrored shots and must not in the others.
        EXPECT_EQ(g.lblanswer1->left() > g.lblanswer2->left(), s.rtl) << s.name;
        EXPECT_EQ(g.lblanswer3->left() > g.lblanswer4->left(), s.rtl) << s.name;
        EXPECT_EQ(g.lblanswer1->left(), g.lblanswer3->left()) << s.name;
        // The two words of a row never overlap, also on a page narrower than designed.
        EXPECT_FALSE(g.lblanswer1->frame().intersects(g.lblanswer2->frame())) << s.name;
        EXPECT_FALSE(g.lblanswer3->frame().intersects(g.lblanswer4->frame())) << s.name;
        EXPECT_TRUE(g.stimuli->transform().isIdentity()) << s.name;
        EXPECT_TRUE(g.frontimageview->transform().isIdentity()) << s.name;
        // The stack is emptied directly, without the back button, and the page globals are set up
        // anew; the navigator is assigned after that so that the next shot can open its page.
        window().nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = window().nav();
    }
    // These settings are shared by the whole program, so the usual ones are put back for the tests
    // that follow.
    globalvars::get().darkmode = false;
    globalvars::get().righttoleft = false;
    appstate::get().db.langno = 1;
    appstate::get().db.loadlanguagemaps();
    resize_window(375, 667);
}

}  // namespace qv::test

namespace qv::test {

namespace {

// Adds nothing to the play helpers; the name gives these tests a suite of their own.
class directions_page_test : public directions_test {};

}  // namespace

TEST_F(directions_page_test, a_page_opened_without_the_normal_start_closes_itself)
{
    // A run count of 0 stands for a start that skipped the usual one. The page must remove itself
    // within the 300 ms, and the count goes back to 1 for later tests.
    globalvars::get().runcount = 0;
    open();
    advance(300);
    EXPECT_FALSE(pagestack::get().contains(QStringLiteral("CHANGINGDIRECTIONS")));
    globalvars::get().runcount = 1;
}

TEST_F(directions_page_test, no_timer_acts_on_a_page_left_in_the_middle_of_an_answer)
{
    open();
    start();
    changingdirections& g = game();
    answer(true);
    click(word(true));
    // The back button comes right after a tap, while the answer's 500 ms wait is still open and
    // the clock is running.
    click(g.btnback.data());
    advance(5000);
    EXPECT_FALSE(pagestack::get().contains(QStringLiteral("CHANGINGDIRECTIONS")));
    EXPECT_EQ(g.gamedata.trialposition, 2);
    // Only 500 ms had passed since the first answer, so no tick was due yet. A clock that outlived
    // the page would have taken about five seconds off by now.
    EXPECT_EQ(g.gamedata.timeleft, 120);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 0);
}

TEST_F(directions_page_test, the_instructions_event_pauses_a_game_in_play_and_nothing_else)
{
    open();
    changingdirections& g = game();
    // On the start panel the event reaches the same pause rules, which refuse because no game is
    // in play.
    rt::call_sub(&g, QStringLiteral("instructions_Click"));
    EXPECT_FALSE(g.statusdata.paused);
    start();
    answer(true);
    advance(1000);
    rt::call_sub(&g, QStringLiteral("instructions_Click"));
    EXPECT_TRUE(g.statusdata.paused);
    EXPECT_EQ(g.gamedata.pausecount, 1);
    EXPECT_FALSE(g.t->enabled());
}

}  // namespace qv::test

namespace qv::test {

TEST_F(directions_page_test, the_pause_and_resume_events_stop_and_go_on_also_inside_an_answer)
{
    open();
    start();
    changingdirections& g = game();
    answer(true);
    advance(1000);
    click(word(false));
    advance(100);
    rt::call_sub(&g, QStringLiteral("pause_Click"));
    ASSERT_TRUE(g.statusdata.paused);
    const int shown = g.timelbl->text().toInt();
    advance(3000);
    EXPECT_EQ(g.timelbl->text().toInt(), shown);
    // Resuming by the event does both parts at once: it finishes the cut answer, so arrow and
    // words are back, and it starts the clock without waiting for a tap.
    rt::call_sub(&g, QStringLiteral("resume_Click"));
    settle();
    EXPECT_FALSE(g.statusdata.paused);
    EXPECT_TRUE(g.stimuli->is_visible());
    for (rt::label* l : g.words())
        EXPECT_TRUE(l->user_interaction());
    EXPECT_TRUE(g.t->enabled());
    answer(true);
    EXPECT_EQ(g.gamedata.trialposition, 3);
    advance(1000);
    rt::call_sub(&g, QStringLiteral("pause_Click"));
    // A count of 2 shows that the resume cleared the paused state; otherwise this second pause
    // would have been refused and the count left at 1.
    EXPECT_EQ(g.gamedata.pausecount, 2);
}

}  // namespace qv::test
