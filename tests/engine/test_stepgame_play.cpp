// The trial loop, completion and its hand-off, the game clock, pause and a rebuilt page, played
// with the test game on virtual time.
#include <gtest/gtest.h>
#include <QTest>

#include "engine_fixture.h"
#include "misc/resultsdata.h"
#include "platform_ui/image_view.h"

namespace qv::test {

// Adds nothing to the engine fixture; it gives the tests of the trial loop a suite name of their
// own.
class stepgame_play_test : public engine_test {};

TEST_F(stepgame_play_test, the_start_tap_starts_the_first_trial_with_the_buttons_on)
{
    open_game();
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("start"));
    EXPECT_FALSE(g().ongoinggameinfo.ResponseEnabled);
    EXPECT_TRUE(game.calls_of(QStringLiteral("GameTrial")).isEmpty());
    start();
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")), QStringList{QStringLiteral("GameTrial(0,false)")});
    EXPECT_TRUE(game.calls.contains(QStringLiteral("OnGameStart")));
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("ingame"));
    EXPECT_TRUE(g().statusdata.Playing);
    EXPECT_TRUE(g().ongoinggameinfo.ResponseEnabled);
    // Either outcome will do: the start panel may be destroyed already or only taken off the page.
    EXPECT_TRUE(g().panels.StartPanel.isNull() || g().panels.StartPanel->removed());
    EXPECT_EQ(count_sounds(QStringLiteral("start")), 1);
}

TEST_F(stepgame_play_test, an_answer_runs_feedback_interval_and_the_next_trial_in_order)
{
    open_game();
    start();
    // Drops the callbacks of the start, so the next check sees those of the answer alone.
    game.take_calls();
    tap(1);  // right
    EXPECT_EQ(game.take_calls(), QStringList{QStringLiteral("answered(true)")});
    EXPECT_TRUE(g().correctimg->is_visible());
    EXPECT_FALSE(g().ongoinggameinfo.ResponseEnabled);  // refused during the feedback
    // The trial number moves on with the answer itself, although trial 1 is drawn only after
    // feedback and interval.
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(g().scorelbl->text(), QStringLiteral("1"));
    EXPECT_EQ(count_sounds(QStringLiteral("ding")), 1);

    // One millisecond short of the 300 ms feedback, so the next step pins down the exact moment of
    // the change.
    advance(299);
    EXPECT_TRUE(g().panels.StimuliPanel->is_visible());
    advance(1);  // feedback over: the panel is hidden and emptied for the interval
    EXPECT_FALSE(g().panels.StimuliPanel->is_visible());
    EXPECT_EQ(game.take_calls(), QStringList{QStringLiteral("BeforeInterstimulusInterval")});
    advance(200);
    // The interval is reported as over only after the new trial has been drawn, 500 ms after the
    // answer.
    EXPECT_EQ(game.take_calls(),
              (QStringList{QStringLiteral("GameTrial(1,false)"), QStringLiteral("AfterInterstimulusInterval")}));
    EXPECT_TRUE(g().panels.StimuliPanel->is_visible());
    EXPECT_TRUE(g().ongoinggameinfo.ResponseEnabled);
    EXPECT_FALSE(g().correctimg->is_visible());
}

TEST_F(stepgame_play_test, a_wrong_answer_counts_an_error_on_the_error_bar)
{
    // The decrement is added to the score as it is, so one error on a score of 0 gives -1.
    open_game([](gamedatainfo& c) { c.IncorrectDecrement = -1; });
    start();
    tap(2);
    EXPECT_EQ(game.calls_of(QStringLiteral("answered")), QStringList{QStringLiteral("answered(false)")});
    EXPECT_TRUE(g().incorrectimg->is_visible());
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, -1);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("1"));  // "errorscore" counts errors in the time label
    EXPECT_FALSE(g().ongoinggameinfo.LastCorrect);
    EXPECT_EQ(count_sounds(QStringLiteral("buzz")), 1);
}

TEST_F(stepgame_play_test, trial_count_10_ends_at_the_10th_answer_with_one_score_row_and_the_results_page)
{
    open_game();
    start();
    for (int i = 0; i < 9; ++i)
        answer(true);
    EXPECT_FALSE(results_opened());
    tap(1);  // the 10th answer ends the game at once; its feedback step finds it stopped
    advance(1000);
    EXPECT_FALSE(game.calls.contains(QStringLiteral("GameTrial(10,false)")));
    // Trials 0 to 9, each drawn once.
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")).size(), 10);
    // One upload request stands for one saved score, so this also shows that the game was
    // completed only once.
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME='ATTENTION'")).toString(), "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT SCORE1 FROM SCORES")).toString(), "10");
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACCURACY FROM SCORES")).toString(), "100");
    EXPECT_EQ(scalar(QStringLiteral("SELECT REACTIONTIME FROM SCORES")).toString(), "12");  // 120 s / 10
    EXPECT_TRUE(results_opened());
    // The game's page has left the stack by the time the results page is open.
    EXPECT_FALSE(pagestack::get().contains(QStringLiteral("TestGame")));
    // The results page gets its data through this shared object, so these checks cover what the
    // engine hands over and not what is shown.
    const resultsdata& r = gameresults::get().resultsinfo;
    EXPECT_EQ(r.GameName, QStringLiteral("Test Game"));
    EXPECT_EQ(r.topscore, QStringLiteral("ATTENTION"));
    EXPECT_EQ(r.Level, QStringLiteral("%"));
    EXPECT_EQ(r.ExtraHtmlResults, QStringLiteral("<p>test</p>"));
    EXPECT_EQ(r.CallingActivityStringName, QStringLiteral("TestGame"));
    ASSERT_TRUE(r.Scores);
    // The order of the entries matters too: the raw score comes first.
    EXPECT_EQ(r.Scores->getkeyat(0), QVariant(QStringLiteral("Raw Score")));
    EXPECT_EQ(r.Scores->get(QStringLiteral("Raw Score")).toInt(), 10);
    EXPECT_EQ(r.Scores->get(QStringLiteral("Percent Accuracy")).toString(), QStringLiteral("100"));
    EXPECT_EQ(r.CallingModule.value<QObject*>(), static_cast<QObject*>(&game));
}

// A second completion in the same game: the tap judgement completes an untimed game whose
// feedback step (FeedbackMs 0) has already completed it.
TEST_F(stepgame_play_test, a_game_is_completed_once_when_feedback_and_tap_both_end_it)
{
    // With no feedback time the feedback step runs inside the tap. At the third answer it reaches
    // the trial count and completes the game, and then the judgement of the same tap reaches the
    // same end.
    open_game([](gamedatainfo& c) {
        c.FeedbackMs = 0;
        c.ISIMs = 0;
        c.TrialCount = 3;
    });
    start();
    tap(1);
    tap(1);
    // Two of three trials answered, so nothing may be saved yet.
    EXPECT_EQ(uploads, 0);
    tap(1);
    settle();
    EXPECT_EQ(uploads, 1);
    // Building the result text twice would betray a second completion even if only one upload had
    // been asked for.
    EXPECT_EQ(game.calls_of(QStringLiteral("BuildResultHtml")).size(), 1);
    EXPECT_EQ(gameresults::get().resultsinfo.Scores->get(QStringLiteral("Raw Score")).toInt(), 3);
}

TEST_F(stepgame_play_test, with_no_feedback_time_and_no_interval_the_next_trial_comes_inside_the_tap)
{
    open_game([](gamedatainfo& c) {
        c.FeedbackMs = 0;
        c.ISIMs = 0;
    });
    start();
    game.take_calls();
    g().response_click(g().response1);  // no event loop between the tap and the next trial
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")), QStringList{QStringLiteral("GameTrial(1,false)")});
    // The mark has been shown and hidden again within the same call.
    EXPECT_FALSE(g().correctimg->is_visible());
    EXPECT_TRUE(g().ongoinggameinfo.ResponseEnabled);
}

TEST_F(stepgame_play_test, feedback_after_announces_a_right_answer_after_the_next_trial_and_a_wrong_one_before)
{
    open_game([](gamedatainfo& c) {
        c.FeedbackAfter = true;
        c.FeedbackMs = 100;
        c.ISIMs = 0;
    });
    // Can be set after opening, because the engine asks has_response_click() while the game runs.
    game.with_response_click = true;
    start();
    game.take_calls();
    tap(1);
    // A right answer is held back: at the tap only the game's own click handler runs.
    EXPECT_EQ(game.take_calls(), QStringList{QStringLiteral("Response_Click(response1)")});
    advance(100);
    // The announcement comes between the drawing of the next trial and the end of the interval.
    // With an interval of 0, no BeforeInterstimulusInterval is reported.
    EXPECT_EQ(game.take_calls(), (QStringList{QStringLiteral("GameTrial(1,false)"), QStringLiteral("answered(true)"),
                                              QStringLiteral("AfterInterstimulusInterval")}));
    // A wrong answer is announced at the tap, ahead of the click handler.
    tap(2);
    EXPECT_EQ(game.take_calls(),
              (QStringList{QStringLiteral("answered(false)"), QStringLiteral("Response_Click(response2)")}));
}

TEST_F(stepgame_play_test, a_game_with_its_own_response_click_judges_the_tap_itself)
{
    open_game();
    game.with_response_click = true;
    game.judges_itself = true;
    start();
    game.take_calls();
    tap(2);
    // The click comes first, because the verdict is given from inside the game's handler. A single
    // "answered" shows that the engine does not judge the tap a second time.
    EXPECT_EQ(game.take_calls(),
              (QStringList{QStringLiteral("Response_Click(response2)"), QStringLiteral("answered(false)")}));
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 1);
}

TEST_F(stepgame_play_test, with_persisting_views_the_stimulus_panel_keeps_the_games_views)
{
    open_game([](gamedatainfo& c) { c.PersistViews = true; });
    start();
    EXPECT_TRUE(game.calls.contains(QStringLiteral("CreateStimuliViews(false)")));
    // Found by the name that the trial callback gives its label.
    rt::view* first = g().panels.StimuliPanel->find(QStringLiteral("stimulus"));
    ASSERT_TRUE(first);
    // Remembers the mark, to tell afterwards whether the same view is still in use.
    QPointer<rt::view> mark = g().correctimg.data();
    // Goes through feedback and interval, the point at which a panel without persisting views is
    // emptied.
    answer(true);
    EXPECT_FALSE(first->removed());
    EXPECT_EQ(mark.data(), g().correctimg.data());  // "stimuli" is not loaded again
    EXPECT_TRUE(game.calls.contains(QStringLiteral("GameTrial(1,false)")));
}

TEST_F(stepgame_play_test, answer_by_value_compares_the_button_text_with_the_current_answer)
{
    open_game([](gamedatainfo& c) { c.AnswerByVal = true; });
    game.correct_button = [](int) { return 2; };
    start();
    EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, QStringLiteral("Right"));
    // Without its tag the button could not pass as the right one by marking, so the count below
    // can only come from comparing the texts.
    g().response2->set_tag(QVariant());  // the tag plays no part
    tap(2);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
}

TEST_F(stepgame_play_test, the_clock_counts_down_and_ends_a_timed_game)
{
    open_game([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 20;
    });
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("20"));
    start();
    EXPECT_EQ(g().ongoinggameinfo.TimeLeft, 20);
    advance(1000);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("19"));
    // TimeLeft trails the label by one tick: the label already says 19.
    EXPECT_EQ(g().ongoinggameinfo.TimeLeft, 20);  // the number shown before the tick
    advance(1000);
    EXPECT_EQ(g().ongoinggameinfo.TimeLeft, 19);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTimer_Tick")).size(), 2);
    // Five seconds in all, which brings the label to 15; the countdown sound has played by now.
    advance(3000);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("15"));
    EXPECT_EQ(count_sounds(QStringLiteral("countdown")), 1);
    advance(14000);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("1"));
    EXPECT_FALSE(results_opened());
    // The 20th second: the label was still at 1 with the game running, and reaching 0 ends it.
    advance(1000);
    EXPECT_TRUE(results_opened());
    // Still one, so the sound is not repeated during the last seconds.
    EXPECT_EQ(count_sounds(QStringLiteral("countdown")), 1);
    EXPECT_EQ(uploads, 1);
    // A timed game stores -1 for both accuracy and reaction time, where the game of ten trials
    // above stores real values.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACCURACY FROM SCORES")).toString(), "-1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT REACTIONTIME FROM SCORES")).toString(), "-1");
}

TEST_F(stepgame_play_test, the_clock_ends_a_game_during_a_feedback_whose_step_then_does_nothing)
{
    open_game([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 2;
        c.FeedbackMs = 1500;
    });
    start();
    // The tap comes at 1.5 s, so its feedback would last until 3 s, while the clock runs out at 2
    // s.
    advance(1500);
    tap(1);
    advance(600);  // the clock shows 0 here, during the feedback
    EXPECT_TRUE(results_opened());
    const int trials = game.calls_of(QStringLiteral("GameTrial")).size();
    // Goes past the end of the feedback at 3 s: its step must find the game over, draw no trial
    // and save no second score.
    advance(3000);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")).size(), trials);
    EXPECT_EQ(uploads, 1);
}

TEST_F(stepgame_play_test, a_slow_answer_handler_does_not_delay_the_next_trial)
{
    open_game();  // feedback 300 ms, interval 200 ms
    start();
    // Moves the clock itself, as if the handler had been busy for that long.
    game.on_answered = [this] { clock_->advance(50); };  // the game's handler takes 50 ms
    tap(1);
    game.on_answered = nullptr;
    game.take_calls();
    // 50 ms in the handler and 449 here make 499. Feedback and interval count from the answer, so
    // the trial is due at 300 + 200 = 500; counted from the handler's end it would be due at 550.
    advance(449);  // 499 ms after the answer
    EXPECT_TRUE(game.calls_of(QStringLiteral("GameTrial")).isEmpty());
    advance(1);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")), QStringList{QStringLiteral("GameTrial(1,false)")});
}

TEST_F(stepgame_play_test, reaction_times_run_on_the_monotonic_clock_from_the_stimulus_onset)
{
    open_game();
    start();
    advance(350);
    EXPECT_EQ(g().reactiontime(), 350);
    // Passes exactly 300 + 200 ms, so the time is read at the very moment the next stimulus
    // appears.
    answer(true);  // the next stimulus is shown at the end of the interval
    EXPECT_EQ(g().reactiontime(), 0);
}

TEST_F(stepgame_play_test, the_onset_is_the_frame_that_draws_the_stimulus_not_its_set_up)
{
    open_game();
    // Called directly, without a tap and without running the event loop, so that no frame is drawn
    // yet.
    g().start_click();  // the trial is set up; nothing is drawn yet
    clock_->advance(40);
    EXPECT_EQ(g().reactiontime(), 40);  // until the frame is drawn, the set-up counts
    settle();                           // the frame that shows the stimulus
    EXPECT_EQ(g().reactiontime(), 0);
    // 100 ms from the drawn frame. If the set-up still counted, the answer would come out at 140.
    advance(100);
    tap(1);
    EXPECT_EQ(game.answer_rts, QList<qint64>{100});
    EXPECT_EQ(g().lastreactiontime, 100);
    // The same time in microseconds.
    EXPECT_EQ(g().lastreactiontime_us, 100'000);
}

// A response button answers at its press, however long it is held; the release does nothing.
class stepgame_press_test : public engine_test, public ::testing::WithParamInterface<qint64> {};

TEST_P(stepgame_press_test, a_response_button_answers_at_the_press)
{
    const qint64 hold = GetParam();
    open_game();
    start();
    advance(250);
    // The press and its release, with the hold time between them.
    press_for(g().response1, hold);
    EXPECT_EQ(game.calls_of(QStringLiteral("answered")), QStringList{QStringLiteral("answered(true)")});
    EXPECT_EQ(game.answer_rts, QList<qint64>{250});  // press minus onset: the hold does not count
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    // Leaves time for feedback and interval, so a second answer from the release would show in the
    // trial number.
    advance(1000);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")).last(), QStringLiteral("GameTrial(1,false)"));
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);  // the release answered nothing more
}

// The holds lie below, just before and at the 300 ms of feedback. 1200 ms is longer than feedback
// and interval together, so there the release falls in the next trial, whose buttons are on again.
INSTANTIATE_TEST_SUITE_P(hold_ms, stepgame_press_test, ::testing::Values(0, 50, 299, 300, 1200));

TEST_F(stepgame_play_test, the_answer_is_counted_before_the_release)
{
    open_game();
    start();
    advance(80);
    rt::view* b = g().response2;
    const QPoint centre = b->rect().center();
    // Press and release are sent separately, to look at the state while the button is still down.
    QTest::mousePress(b, Qt::LeftButton, {}, centre);
    EXPECT_EQ(game.calls_of(QStringLiteral("answered")), QStringList{QStringLiteral("answered(false)")});
    EXPECT_EQ(g().lastreactiontime, 80);
    // The next trial has long been up by now, so a release that counted would answer it.
    advance(5000);
    QTest::mouseRelease(b, Qt::LeftButton, {}, centre);
    settle();
    EXPECT_EQ(game.calls_of(QStringLiteral("answered")), QStringList{QStringLiteral("answered(false)")});
}

// ---- pause ----

TEST_F(stepgame_play_test, a_pause_during_feedback_stops_the_trial_loop_until_resume)
{
    open_game([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 60;
        c.FeedbackMs = 500;
    });
    start();
    tap(1);
    // 200 of the 500 ms of feedback have passed, so its step is still to come when the pause cuts
    // it.
    advance(200);
    game.take_calls();
    g().activitypause(false);  // the application goes to the background
    EXPECT_TRUE(g().statusdata.Paused);
    EXPECT_FALSE(g().correctimg->is_visible());
    // The label as it stood at the pause; the clock has to go on from here after the resume.
    const QString clock = g().timelbl->text();
    advance(10000);
    EXPECT_EQ(game.take_calls(), QStringList{});  // no interval, no next trial, no clock tick
    EXPECT_EQ(g().timelbl->text(), clock);
    EXPECT_FALSE(g().ongoinggameinfo.ResponseEnabled);
    g().response_click(g().response1);  // cannot be answered while paused
    g().answercorrect();                // not even by the game itself
    g().finishtrialwithoutfeedback();
    // Both still stand at the one answer given before the pause, so all three calls were refused.
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    ASSERT_TRUE(g().startbuttonlabel);
    EXPECT_EQ(g().startbuttonlabel->event_name(), QStringLiteral("resume"));
    save_png(QStringLiteral("engine_paused.png"));

    // The resume acts within the tap: the views are created anew, with refresh set, and then the
    // trial is drawn.
    click(g().startbuttonlabel.data());
    // The cut step is finished: trial 1 was never drawn, so it comes as a new trial.
    EXPECT_EQ(game.take_calls(),
              (QStringList{QStringLiteral("CreateStimuliViews(true)"), QStringLiteral("GameTrial(1,false)")}));
    EXPECT_FALSE(g().statusdata.Paused);
    EXPECT_TRUE(g().ongoinggameinfo.ResponseEnabled);
    advance(1000);
    // One second of play after the resume takes one off; the 10 s of the pause cost nothing.
    EXPECT_EQ(g().timelbl->text(), QString::number(clock.toInt() - 1));
}

// Resume draws the trial that is due: a new one when the pause cut an answer's feedback or
// interval, the shown one again otherwise (and again at a second pause).
struct resume_case {
    // Becomes the suffix of the test's name.
    const char* name;
    qint64 after_answer;  // -1: paused before answering
    // The trial callback expected at the first resume, as recorded: false for a new trial, true
    // for one shown again.
    const char* first_resume;
};

class stepgame_resume_test : public engine_test, public ::testing::WithParamInterface<resume_case> {};

TEST_P(stepgame_resume_test, resume_draws_the_trial_that_is_due)
{
    const resume_case& p = GetParam();
    open_game();  // feedback 300 ms, interval 200 ms
    start();
    if (p.after_answer >= 0) {
        tap(1);
        advance(p.after_answer);
    }
    g().activitypause(false);
    // Drops everything up to the pause, so that only trials drawn by the resume are counted.
    game.take_calls();
    click(g().startbuttonlabel.data());
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")), QStringList{QString::fromLatin1(p.first_resume)});
    // 1 where an answer had been given before the pause, 0 where not.
    const int trial = g().ongoinggameinfo.CurrentTrial;
    advance(1000);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")).size(), 1);  // nothing more comes by itself
    // This pause falls in a trial that has been drawn, so now it is shown again in all the cases.
    g().activitypause(false);
    game.take_calls();
    click(g().startbuttonlabel.data());
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")), QStringList{QStringLiteral("GameTrial(%1,true)").arg(trial)});
    answer(true);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")).last(), QStringLiteral("GameTrial(%1,false)").arg(trial + 1));
}

// After an answer, 100 ms falls in the feedback, which ends at 300, and 400 ms in the interval,
// which ends at 500.
INSTANTIATE_TEST_SUITE_P(cut, stepgame_resume_test,
                         ::testing::Values(resume_case{"in_the_feedback", 100, "GameTrial(1,false)"},
                                           resume_case{"in_the_interval", 400, "GameTrial(1,false)"},
                                           resume_case{"in_a_trial", -1, "GameTrial(0,true)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(stepgame_play_test, a_right_answer_announced_after_feedback_is_still_announced_when_paused_during_it)
{
    open_game([](gamedatainfo& c) {
        c.FeedbackAfter = true;
        c.FeedbackMs = 500;
    });
    start();
    tap(1);
    game.take_calls();
    // Comes at once after the tap, with all 500 ms of feedback still to run. The held-back
    // announcement must be made now, or the game would never hear of this answer.
    g().activitypause(false);
    settle();
    EXPECT_EQ(game.take_calls(), QStringList{QStringLiteral("answered(true)")});
}

// ---- a rebuilt page ----

class stepgame_rotation_test : public engine_test, public ::testing::WithParamInterface<bool> {};

TEST_P(stepgame_rotation_test, an_engine_replaced_by_a_rotation_mid_trial_never_steps_again_and_the_new_one_resumes)
{
    // Run both ways: an engine kept alive could still act on its timers, and a destroyed one must
    // leave nothing behind that calls into it.
    game.keep_old_engines = GetParam();
    open_game([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 30;
        c.FeedbackMs = 400;
        c.ISIMs = 300;
    });
    start();
    tap(1);
    advance(100);  // in the middle of the feedback
    // Guarded, because the panel may be destroyed together with its engine; both outcomes are
    // accepted below.
    QPointer<rt::view> old_stimuli = g().panels.StimuliPanel.data();
    stepgame* first = game.engine.get();
    resize_window(667, 375);
    // The new engine is constructed before the old one is let go, so the two addresses differ even
    // if the old one is destroyed.
    ASSERT_NE(game.engine.get(), first);
    EXPECT_TRUE(game.calls.contains(QStringLiteral("activity_create(false)")));
    // Trial 1 was not drawn before the rotation cut the feedback: it comes as a new trial.
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")).last(), QStringLiteral("GameTrial(1,false)"));
    const int trials = game.trials_drawn;
    rt::view* holder = g().panels.HolderPanel;
    // A step of the old engine that still drew something would change the number of views on the
    // new page.
    const int views = int(holder->views_below().size());
    // Well past the 400 + 300 ms at which the old engine's cut step would have drawn its trial.
    advance(5000);
    EXPECT_EQ(game.trials_drawn, trials);  // no trial but the resumed one
    EXPECT_EQ(int(holder->views_below().size()), views);
    EXPECT_TRUE(old_stimuli.isNull() || old_stimuli->removed());
    EXPECT_EQ(uploads, 0);
    EXPECT_FALSE(results_opened());
    if (GetParam()) {
        stepgame& old = *game.old_engines.back();
        EXPECT_FALSE(old.is_current());
        // The timer may never have been made; if it was, it must be off.
        EXPECT_TRUE(old.timers.TickingTmr == nullptr || !old.timers.TickingTmr->enabled());
    }
    // The new engine goes on with the game.
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("ingame"));
    EXPECT_TRUE(g().statusdata.Playing);
    // The answer given before the rotation still counts.
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(g().panels.HolderPanel->width(), 667);
}

// Names the two runs after what becomes of the replaced engine.
INSTANTIATE_TEST_SUITE_P(old_engine, stepgame_rotation_test, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "kept_alive" : "destroyed"; });

TEST_F(stepgame_play_test, the_page_going_to_the_background_and_back_waits_for_the_resume_tap)
{
    open_game([](gamedatainfo& c) { c.WithTime = true; });
    start();
    pagestack::get().application_background();
    settle();
    EXPECT_TRUE(g().statusdata.Paused);
    pagestack::get().application_foreground();
    // Coming back to the foreground is not enough: for 3 s nothing moves, and the clock still
    // shows its full 120.
    advance(3000);
    EXPECT_TRUE(g().statusdata.Paused);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("120"));
    click(g().startbuttonlabel.data());
    advance(1000);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("119"));
}

TEST_F(stepgame_play_test, an_instructions_request_pauses_a_game_and_its_close_resumes_it)
{
    open_game();
    g().instructions_click();
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("instructions"));
    // Before the start there is nothing to pause, and closing leads back to the start panel.
    EXPECT_FALSE(g().statusdata.Paused);
    g().wvd_closed();
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("start"));
    start();
    game.take_calls();
    // In a running game the same kind of request does pause.
    g().topscores_click();
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("topscores"));
    EXPECT_TRUE(g().statusdata.Paused);
    // Closing resumes the game without a tap on the overlay, and the trial that was up is drawn
    // again as a resumed one.
    g().wvd_closed();
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("ingame"));
    EXPECT_FALSE(g().statusdata.Paused);
    EXPECT_EQ(game.calls_of(QStringLiteral("GameTrial")), QStringList{QStringLiteral("GameTrial(0,true)")});
}

TEST_F(stepgame_play_test, restart_builds_a_new_engine_at_the_start_panel_and_stops_the_old_one)
{
    open_game([](gamedatainfo& c) { c.WithTime = true; });
    // Read when the page is built again, so it may be set after opening.
    game.keep_old_engines = true;
    start();
    // Leaves a feedback step and a running clock behind, both of which the restart has to stop.
    tap(1);
    g().restart_click();
    settle();
    ASSERT_EQ(game.old_engines.size(), 1u);
    stepgame& old = *game.old_engines.front();
    EXPECT_FALSE(old.statusdata.Playing);
    EXPECT_FALSE(old.is_current());
    EXPECT_TRUE(game.calls.contains(QStringLiteral("activity_create(true)")));
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("start"));
    const int trials = game.trials_drawn;
    // Time enough for feedback, interval and several ticks: the old engine draws nothing, and the
    // new one's clock waits for its start tap.
    advance(5000);
    EXPECT_EQ(game.trials_drawn, trials);
    EXPECT_EQ(g().timelbl->text(), QStringLiteral("120"));
}

TEST_F(stepgame_play_test, quit_closes_the_page_without_a_score)
{
    open_game();
    start();
    // The engine's own back button, tapped in a running game.
    click(g().btnback.data());
    // Checked before the main menu reopens (200 ms later) and rebuilds its score data, which clears the flag.
    advance(100);
    EXPECT_FALSE(pagestack::get().contains(QStringLiteral("TestGame")));
    EXPECT_EQ(appstate::get().globalkvstemp.get(QStringLiteral("returning")).toInt(), 1);
    // Lets the delayed return to the main menu happen too, so that a score saved late would still
    // be noticed.
    advance(400);
    EXPECT_EQ(uploads, 0);
}

}  // namespace qv::test
