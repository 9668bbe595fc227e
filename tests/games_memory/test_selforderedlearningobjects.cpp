// The self-ordered object game: a flawless game, a wrong re-tap ending it, taps while the grid is
// off, a turn resumed after a pause, and the object pool it shares with Object Memory Level 1.
#include <gtest/gtest.h>

#include "engine/griditem.h"
#include "games/memory/selforderedlearningobjects.h"
#include "games_fixture.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// Plays the self-ordered game by tapping grid tiles and compares the page's lists, the game's
// counters and the saved score. Each turn re-taps the objects in responselist in the order they
// were chosen and then adds one from allbitmaps, so the list grows by one a turn. ExtraNum1
// follows the right re-taps within a turn and CurrentSequence the objects chosen so far. After a
// new choice the grid is off for a moment, so a test must let time pass before it taps again. The
// first re-tap out of order ends the game.
class selfordered_test : public games_test {
protected:
    selforderedlearningobjects& m() { return selforderedlearningobjects::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("SELFORDEREDLEARNINGOBJECTS"));
        start(g());
    }
    griditem* tile(const QString& number)
    {
        griditem* item = m().gr->getitembytag(number);
        // A non-fatal check, because the ASSERT macros return without a value and cannot be used
        // in a function that returns a pointer. Callers have to handle null themselves.
        EXPECT_NE(item, nullptr) << number.toStdString();
        return item;
    }
    void tap(const QString& number)
    {
        if (griditem* item = tile(number))
            click(item->clickpanel.data());
        settle();
    }
    // An object of the grid not chosen yet.
    QString unchosen() const
    {
        // Gives an empty string once all the objects are chosen, so callers ask only while one is
        // left.
        for (const QString& n : selforderedlearningobjects::get().allbitmaps)
            if (!selforderedlearningobjects::get().responselist.contains(n))
                return n;
        return {};
    }
    // One whole turn: the objects chosen so far in order, then a new one (none in the last turn).
    void play_turn()
    {
        // A copy, because the new choice at the end of the turn lengthens responselist. With 3
        // objects chosen the turn is 4 taps: the 3 in order, then a fourth object.
        const QStringList chosen = m().responselist;
        for (const QString& n : chosen)
            tap(n);
        if (chosen.size() < selforderedlearningobjects::object_count)
            tap(unchosen());
        // Lets the feedback of the new choice run out; until then the grid ignores taps and the
        // next turn's first re-tap would be lost.
        advance(100 + 10 + 50);
    }
    int saved_scores() { return scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME=?"), {key}).toInt(); }
    const QString key = QStringLiteral("SELFORDEREDLEARNINGOBJECTS");
};

}  // namespace

TEST_F(selfordered_test, a_flawless_game_takes_seventeen_turns_and_scores_sixteen)
{
    begin();
    ASSERT_EQ(m().gr->itemslist.size(), 16);
    int turns = 0;
    // Turn n re-taps n - 1 objects and adds one, so 16 turns choose all 16. Turn 17 re-taps the 16
    // and adds none, which ends the game with a score of 16. The limit of 30 stops the loop if the
    // results page does not open.
    while (!results_opened() && turns < 30) {
        play_turn();
        ++turns;
        if (turns == 1) {
            EXPECT_EQ(g().ongoinggameinfo.CurrentSequence, 1);
            EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 0);  // the first choice gets no answer
        }
        if (turns == 3)
            save_png(QStringLiteral("selfordered_light.png"));
    }
    EXPECT_EQ(turns, 17);
    EXPECT_EQ(saved_score(key), QStringLiteral("16"));
    EXPECT_EQ(saved_scores(), 1);
}

// The score is the number of objects chosen before the wrong turn: an error in turn 5 comes after
// 4 finished turns and saves 4.
struct wrong_case {
    int turn;  // the turn whose first re-tap is wrong
    int score;
};

class selfordered_wrong_test : public selfordered_test, public ::testing::WithParamInterface<wrong_case> {};

TEST_P(selfordered_wrong_test, a_wrong_retap_ends_the_game_with_the_objects_kept_before)
{
    begin();
    for (int t = 1; t < GetParam().turn; ++t)
        play_turn();
    ASSERT_EQ(m().responselist.size(), GetParam().turn - 1);
    // In turn 2 only one object has been chosen, so the wrong tap has to be an unchosen one. In
    // turn 5 it is the second chosen object, tapped while the first is due: a known object in the
    // wrong place.
    const QString wrong = m().responselist.size() > 1 ? m().responselist[1] : unchosen();
    griditem* right = tile(m().responselist.first());
    ASSERT_NE(right, nullptr);
    // Uses click instead of tap, which would settle before the next call. The further tap goes
    // straight to the handler, and the single saved row below shows that the game was not ended
    // twice.
    click(tile(wrong)->clickpanel.data());
    // A further tap right after the wrong one changes nothing.
    m().gr->griditem_click(right, right->get_tag());
    advance(500);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(key), QString::number(GetParam().score));
    EXPECT_EQ(saved_scores(), 1);
}

INSTANTIATE_TEST_SUITE_P(turns, selfordered_wrong_test, ::testing::Values(wrong_case{2, 1}, wrong_case{5, 4}));

TEST_F(selfordered_test, taps_during_the_feedback_of_a_new_choice_are_ignored)
{
    begin();
    play_turn();
    const QString first = m().responselist.first();
    tap(first);
    tap(unchosen());
    ASSERT_EQ(g().ongoinggameinfo.CurrentSequence, 2);
    ASSERT_FALSE(m().gr->responseenabled);
    // The grid is off until the next turn: a tap now is neither a re-tap nor a wrong one.
    const int trial = g().ongoinggameinfo.CurrentTrial;
    // Calls the handler directly, past the click panels, so the handler itself has to respect
    // responseenabled. The loop covers the object that would be a right re-tap as well as those
    // that would end the game.
    for (griditem* item : m().gr->itemslist)
        m().gr->griditem_click(item, item->get_tag());
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 0);
    EXPECT_FALSE(results_opened());
    advance(100 + 10 + 50);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, trial);
    EXPECT_TRUE(m().gr->responseenabled);
    tap(first);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 1);
    EXPECT_FALSE(results_opened());
}

TEST_F(selfordered_test, a_turn_resumed_after_a_pause_keeps_its_order_and_its_marks)
{
    begin();
    for (int t = 0; t < 3; ++t)
        play_turn();
    tap(m().responselist[0]);
    advance(200);
    // Copied before the pause, so the comparison is with the old order and not with the live list.
    const QStringList order = m().allbitmaps;
    pause_and_resume(m(), g());
    EXPECT_EQ(m().allbitmaps, order);
    // Looked up after the resume, so the marks are checked on the tile that is on the board now.
    griditem* done = tile(m().responselist[0]);
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->getenabled());
    EXPECT_TRUE(done->gethighlightedstatus());
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 1);
    tap(m().responselist[1]);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 2);
    EXPECT_FALSE(results_opened());
}

TEST_F(selfordered_test, the_objects_come_from_the_pool_of_object_memory_level_1)
{
    // Starts from an empty stored pool, which the game has to refill. Two games then take 16
    // objects each, so 574 - 32 = 542 remain, and the second grid shares no object with the first.
    misc::get().data_list_persist(rt::list::make(), QStringLiteral("OBJECTMEMORYLEVEL1STIM"), qv::unkept::pool);
    begin();
    const QStringList first = m().allbitmaps;
    play_turn();
    tap(unchosen());  // a wrong re-tap
    advance(500);
    close_pages();
    begin();
    for (const QString& n : m().allbitmaps)
        EXPECT_FALSE(first.contains(n)) << n.toStdString();
    EXPECT_EQ(misc::get().data_list_restore(QStringLiteral("OBJECTMEMORYLEVEL1STIM")).size(), 574 - 32);
}

TEST_F(selfordered_test, the_grid_in_dark_mode_portrait_and_right_to_left)
{
    globalvars::get().darkmode = true;
    globalvars::get().righttoleft = true;
    resize_window(480, 800);
    begin();
    play_turn();
    // One object has been chosen, so this single re-tap completes the sequence and brings up the
    // prompt for a new object.
    tap(m().responselist.first());
    save_png(QStringLiteral("selfordered_dark_rtl_portrait.png"));
    // The prompt for a new object is white on the dark message bar.
    ASSERT_TRUE(g().messagelbl && g().panels.MessagePanel);
    ASSERT_TRUE(panelhelper::iscolordark(g().panels.MessagePanel->color()));
    EXPECT_EQ(g().messagelbl->text_color(), 0xFFFFFFFFu);
    globalvars::get().darkmode = false;
    globalvars::get().righttoleft = false;
    EXPECT_EQ(m().gr->itemslist.size(), 16);
}

}  // namespace qv::test

namespace qv::test {

TEST_F(selfordered_test, a_player_who_resizes_mid_turn_pauses_and_then_errs_keeps_the_sequence_built)
{
    begin();
    for (int t = 0; t < 4; ++t)
        play_turn();
    tap(m().responselist[0]);
    tap(m().responselist[1]);
    const QStringList order = m().allbitmaps;
    resize_window(800, 480);
    ASSERT_EQ(m().allbitmaps, order);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 2);
    EXPECT_EQ(g().ongoinggameinfo.CurrentSequence, 4);
    // Handles both outcomes of the resize: if it paused the game, the start button continues the
    // turn; otherwise play simply goes on.
    if (g().statusdata.Paused) {
        click(g().startbuttonlabel.data());
        settle();
    }
    for (const QString& n : {m().responselist[0], m().responselist[1]})
        EXPECT_FALSE(tile(n)->getenabled()) << n.toStdString();
    save_png(QStringLiteral("selfordered_landscape_resumed.png"));
    // Two of the four re-taps were made before the resize, so the turn continues with the third.
    // Had the count been lost, this tap would be out of order and end the game.
    tap(m().responselist[2]);
    tap(m().responselist[3]);
    tap(unchosen());
    advance(100 + 10 + 50);
    ASSERT_EQ(m().responselist.size(), 5);
    m().activity_pause(false);
    settle();
    click(g().startbuttonlabel.data());
    settle();
    tap(m().responselist[1]);  // wrong: the first one comes first
    advance(500);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(key), QStringLiteral("5"));
    EXPECT_EQ(saved_scores(), 1);
}

}  // namespace qv::test

namespace qv::test {

TEST_F(selfordered_test, a_page_built_before_the_main_menu_closes_itself_and_the_page_shows_messages)
{
    // Another page is opened first, to show that the early page removes only itself from the
    // stack.
    open(QStringLiteral("RERODIZURED"));
    globalvars::get().runcount = 0;
    open(key);
    EXPECT_FALSE(pagestack::get().contains(key));
    EXPECT_TRUE(pagestack::get().contains(QStringLiteral("RERODIZURED")));
    globalvars::get().runcount = 1;
    open(key);
    m().message(QStringLiteral("Shown"));
    ASSERT_TRUE(g().messagelbl);
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("Shown"));
    EXPECT_EQ(g().messagelbl->text_color(), 0xFF000000u);
}

}  // namespace qv::test

namespace qv::test {

TEST_F(selfordered_test, play_again_on_the_results_page_starts_a_new_game)
{
    begin();
    play_turn();
    // With one object chosen, that object is due first, so any other is wrong.
    tap(unchosen());  // a wrong re-tap ends the game
    advance(2000);
    ASSERT_TRUE(results_opened());
    pagestack::get().fill_titlemap();  // as start-up does
    click(QStringLiteral("swiftbutton_playagain"));
    advance(1000);
    EXPECT_FALSE(results_opened());
    save_png(QStringLiteral("selfordered_play_again.png"));
    // The replay leads back to the start screen and not into a running game, so the test has to
    // press start before it looks at the new grid.
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("start"));
    ASSERT_TRUE(g().startbuttonlabel);
    start(g());
    EXPECT_EQ(m().gr->itemslist.size(), 16);
    // The page object is the same one that played the last game, so its list of choices and its
    // sequence count must have been cleared.
    EXPECT_TRUE(m().responselist.isEmpty());
    EXPECT_EQ(g().ongoinggameinfo.CurrentSequence, 0);
}

}  // namespace qv::test
