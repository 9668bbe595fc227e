// Changing Directions: its rules as tables, its saved state, and play through its page.
#include <gtest/gtest.h>

#include <QSet>

#include "games_list/gameresults.h"
#include "pages/activityclass.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/nav_controller.h"
#include "test_changingdirections_fixture.h"
#include "ui/panelhelper.h"

namespace qv::test {

namespace {

// The score is right minus wrong, and accuracy is that score as a percentage of the answers,
// rounded to one decimal when it isn't whole: 7 right and 2 wrong give 5 / 9, shown as 55.6. More
// wrong than right gives a negative text, and no answers give "0" instead of a division by zero.
TEST(changingdirections_rules, accuracy_is_the_score_over_the_answers)
{
    const struct {
        int right, wrong;
        const char* text;
    } cases[] = {{40, 10, "60"}, {7, 2, "55.6"}, {2, 7, "-55.6"}, {10, 0, "100"},
                 {0, 3, "-100"}, {1, 1, "0"},    {0, 0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(changingdirections::accuracy_text(c.right - c.wrong, c.right + c.wrong), QLatin1String(c.text))
            << c.right << " right, " << c.wrong << " wrong";
}

// Seconds per answer are 120 / answers, kept to 16 significant digits, so 7 answers give
// 17.14285714285714. No answers give "-1", which marks that there is no time to report.
TEST(changingdirections_rules, time_per_answer_divides_the_two_minutes)
{
    const struct {
        int answers;
        const char* text;
    } cases[] = {{50, "2.4"}, {1, "120"}, {7, "17.14285714285714"}, {240, "0.5"}, {0, "-1"}};
    for (const auto& c : cases)
        EXPECT_EQ(changingdirections::time_per_answer_text(c.answers), QLatin1String(c.text)) << c.answers;
}

// The level before is passed in because a reading above 80 leaves it as it is, while 80 and 40 are
// the first readings of levels 2 and 3. The case of 9 with level "1" is a test mode game: its
// clock starts at ten, so the first tick must jump straight to level 3.
TEST(changingdirections_rules, the_level_follows_the_clock)
{
    const struct {
        int shown;
        const char* before;
        const char* after;
    } cases[] = {{119, "1", "1"}, {81, "1", "1"}, {80, "1", "2"}, {41, "2", "2"},
                 {40, "2", "3"},  {9, "1", "3"},  {0, "3", "3"},  {-1, "3", "3"}};
    for (const auto& c : cases)
        EXPECT_EQ(changingdirections::level_for_clock(c.shown, QLatin1String(c.before)), QLatin1String(c.after))
            << c.shown;
}

TEST(changingdirections_rules, levels_one_and_two_lay_out_the_words_in_their_order)
{
    // Directions: 0 left, 1 up, 2 right, 3 down; words 1 and 2 form the first row.
    EXPECT_EQ(changingdirections::word_directions(QStringLiteral("1")), (QList<int>{1, 3, 0, 2}));
    // Level 2 swaps the two words inside each row: up, down over left, right becomes down, up over
    // right, left.
    EXPECT_EQ(changingdirections::word_directions(QStringLiteral("2")), (QList<int>{3, 1, 2, 0}));
    // Level 3 has no fixed order, so its list is empty; the play test below checks that its four
    // directions are shuffled while the game runs.
    EXPECT_TRUE(changingdirections::word_directions(QStringLiteral("3")).isEmpty());
    const int strings[] = {111, 117, 112, 118};
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(changingdirections::word_string(d), strings[d]);
}

// The status and game records get values other than their defaults first, so the checks prove that
// Initialize() clears them and not merely that new objects are blank.
TEST(changingdirections_rules, the_records_start_as_specified)
{
    cdappinfo a;
    a.fill();
    EXPECT_EQ(a.game, QLatin1String("CHANGINGDIRECTIONS"));
    EXPECT_EQ(a.playlayout, QLatin1String("directionsplayscreen"));
    EXPECT_EQ(a.version, QLatin1String("1.0"));
    // The pause tests rest on this limit: five pauses are granted and the sixth is refused.
    EXPECT_EQ(a.pausemax, 5);
    EXPECT_EQ(a.apptitle, QLatin1String("Changing Directions"));
    EXPECT_FALSE(a.testmode);
    cdstatusinfo s;
    s.paused = s.playing = true;
    s.Initialize();
    EXPECT_TRUE(s.IsInitialized);
    EXPECT_FALSE(s.paused || s.playing || s.starting || s.wininvoked);
    cdgameinfo g;
    g.numcorrect = 4;
    g.level = QStringLiteral("3");
    g.Initialize();
    EXPECT_EQ(g.numcorrect, 0);
    // Initialize() leaves the level empty, not "1"; the first level is filled in by data_restore()
    // when nothing is stored.
    EXPECT_TRUE(g.level.isEmpty());
    EXPECT_TRUE(g.to_text().contains(QLatin1String("numcorrect=0")));
}

}  // namespace

// ---- the saved state ----

TEST_F(directions_test, a_restore_from_an_empty_store_gives_a_fresh_start)
{
    // The game object is shared and outlives its page, so fields from an earlier game may still be
    // set. This test dirties them on purpose: a restore that finds no stored value must put back
    // the defaults and not leave the old numbers.
    changingdirections& g = game();
    g.gamedata.level = QStringLiteral("3");
    g.gamedata.numcorrect = 9;
    g.gamedata.timeleft = 33;
    g.gamedata.score = 7;
    g.gamedata.currentanswer = 2;
    g.statusdata.playing = g.statusdata.paused = true;
    g.statusdata.starting = false;
    g.data_restore();
    EXPECT_EQ(g.gamedata.level, QLatin1String("1"));
    EXPECT_EQ(g.gamedata.timeleft, 120);
    EXPECT_TRUE(g.statusdata.starting);
    EXPECT_FALSE(g.statusdata.playing || g.statusdata.paused || g.statusdata.menuadded);
    EXPECT_EQ(g.gamedata.numcorrect + g.gamedata.numincorrect + g.gamedata.totalscore + g.gamedata.pausecount, 0);
    // Not saved, so kept in memory.
    EXPECT_EQ(g.gamedata.score, 7);
    // These two fields aren't part of the snapshot, so a restore leaves them alone; code that
    // needs them fresh must reset them itself.
    EXPECT_EQ(g.gamedata.currentanswer, 2);
}

TEST_F(directions_test, paused_reads_as_false_from_the_text_false_and_the_number_0)
{
    changingdirections& g = game();
    rt::kvstore& kv = appstate::get().globalkvstemp;
    // The flag can reach the store as text, number or bool, and the three forms of false must read
    // alike. A text "false" taken as true would turn a finished game into a paused one.
    const QVariant values[] = {QStringLiteral("false"), 0, false, QStringLiteral("true"), 1, true};
    const bool expected[] = {false, false, false, true, true, true};
    for (int i = 0; i < 6; ++i) {
        // Each round overwrites the same key, so every value is read in place of the one before
        // it, with no reset between them.
        kv.put(g.key(QStringLiteral("paused")), values[i]);
        g.data_restore();
        EXPECT_EQ(g.statusdata.paused, expected[i]) << values[i].toString().toStdString();
    }
}

TEST_F(directions_test, a_snapshot_belongs_to_its_player)
{
    changingdirections& g = game();
    g.gamedata.Initialize();
    g.gamedata.level = QStringLiteral("2");
    g.gamedata.numcorrect = 12;
    g.gamedata.timeleft = 70;
    g.statusdata.playing = true;
    g.data_persist();
    EXPECT_EQ(stored(QStringLiteral("level")), QLatin1String("2"));
    // The keys depend on the player's id. After the switch the restore finds nothing and gives a
    // fresh start, although the first player's snapshot is still in the store.
    appstate::get().db.uniqueid = QStringLiteral("ID-2");
    g.data_restore();
    EXPECT_EQ(g.gamedata.numcorrect, 0);
    EXPECT_EQ(g.gamedata.timeleft, 120);
    EXPECT_FALSE(g.statusdata.playing);
    appstate::get().db.uniqueid = QStringLiteral("ID-1");
    // Switching back brings the 12 right answers and level 2 again, which also shows that the
    // restore for the other player did not overwrite this snapshot.
    g.data_restore();
    EXPECT_EQ(g.gamedata.numcorrect, 12);
    EXPECT_EQ(g.gamedata.level, QLatin1String("2"));
    EXPECT_TRUE(g.statusdata.playing);
}

TEST_F(directions_test, a_list_is_written_item_by_item_with_its_size)
{
    changingdirections& g = game();
    g.data_list_persist(rt::list(), QStringLiteral("words"));
    // An empty list writes no size at all, so a reader must take a missing size as an empty list.
    EXPECT_TRUE(stored(QStringLiteral("wordssize")).isEmpty());
    g.data_list_persist(rt::list::make({QStringLiteral("a"), 7}), QStringLiteral("words"));
    EXPECT_EQ(stored(QStringLiteral("words0")), QLatin1String("a"));
    EXPECT_EQ(stored(QStringLiteral("words1")), QLatin1String("7"));
    // The items are stored under the name plus their index and the count under the name plus
    // "size": two items give words0, words1 and wordssize = 2.
    EXPECT_EQ(stored(QStringLiteral("wordssize")), QLatin1String("2"));
}

// ---- the page and play ----

TEST_F(directions_test, the_page_opens_by_its_key_on_the_start_panel)
{
    EXPECT_TRUE(pagestack::is_registered(QStringLiteral("CHANGINGDIRECTIONS")));
    open();
    changingdirections& g = game();
    ASSERT_NE(pagestack::get().current(), nullptr);
    // The page on the stack belongs to the one shared game object, which is why the tests can read
    // the game's state directly while they play through the page.
    EXPECT_EQ(pagestack::get().current()->parentmodule.data(), &g);
    ASSERT_TRUE(g.pnlstart && g.startbtn);
    EXPECT_TRUE(g.statusdata.starting);
    EXPECT_FALSE(g.statusdata.playing);
    EXPECT_EQ(g.timelbl->text(), QLatin1String("120"));
    EXPECT_EQ(g.scorelbl->text(), QLatin1String("0"));
    // The Start caption stays white; the button's orange darkens only as far as the large caption
    // needs (3:1).
    EXPECT_EQ(g.startbtn->text_color(), 0xFFFFFFFFu);
    const double ratio = panelhelper::contrast_ratio(g.startbtn->text_color(), g.startbtn->color());
    // The two checks that follow keep the contrast in a narrow band: at least the large-text ratio
    // so that the caption is readable, and less than 0.1 above it so that the orange isn't
    // darkened more than needed.
    EXPECT_EQ(panelhelper::least_text_ratio(g.startbtn), panelhelper::large_text_ratio);
    EXPECT_GE(ratio, panelhelper::large_text_ratio);
    EXPECT_LT(ratio, panelhelper::large_text_ratio + 0.1);
    save_png(QStringLiteral("changingdirections_start.png"));
    // The start panel covers the words: a tap on one counts nothing.
    click(g.lblanswer1.data());
    EXPECT_EQ(g.gamedata.trialposition, 0);
}

TEST_F(directions_test, the_clock_starts_with_the_first_answer)
{
    open();
    start();
    changingdirections& g = game();
    EXPECT_TRUE(g.statusdata.playing);
    EXPECT_FALSE(g.statusdata.starting);
    EXPECT_TRUE(played.contains(QStringLiteral("start.wav")));
    // Five seconds without an answer must cost nothing: the clock waits at 120 for the first tap.
    advance(5000);
    EXPECT_EQ(shown_time(), 120);
    answer(true);
    EXPECT_EQ(g.gamedata.numcorrect, 1);
    EXPECT_EQ(g.scorelbl->text(), QLatin1String("1"));
    // answer() has already let 500 ms pass, so 1500 ms have gone since the tap: one full second,
    // and the clock shows 119.
    advance(1000);
    EXPECT_EQ(shown_time(), 119);
    EXPECT_GE(g.lastreactiontime_us, 0);
}

TEST_F(directions_test, an_answer_turns_the_word_red_and_the_next_arrow_comes_after_500_ms)
{
    open();
    start();
    changingdirections& g = game();
    rt::label* tapped = word(false);
    // The word gets a colour that is neither the feedback's red nor the normal black, so both
    // later colour checks prove that the game set the colour itself.
    tapped->set_text_color(0xFF0000FF);
    click(tapped);
    EXPECT_EQ(g.gamedata.numincorrect, 1);
    EXPECT_EQ(g.scorelbl->text(), QLatin1String("-1"));
    EXPECT_EQ(tapped->text_color(), 0xFFFF0000);
    EXPECT_TRUE(g.frontimageview->is_visible());
    EXPECT_FALSE(g.stimuli->is_visible());
    // The words are locked as soon as one is tapped, so a second tap during the feedback can't be
    // counted for the same arrow.
    for (rt::label* l : g.words())
        EXPECT_FALSE(l->user_interaction());
    advance(300);
    // The feedback still shows: the words wait for the next arrow.
    EXPECT_TRUE(g.frontimageview->is_visible());
    for (rt::label* l : g.words())
        EXPECT_FALSE(l->user_interaction());
    // 300 + 200 ms make up the full 500 ms: arrow, black text and unlocked words must come back
    // together.
    advance(200);
    EXPECT_TRUE(g.stimuli->is_visible());
    EXPECT_FALSE(g.frontimageview->is_visible());
    EXPECT_EQ(tapped->text_color(), 0xFF000000);
    for (rt::label* l : g.words())
        EXPECT_TRUE(l->user_interaction());
}

TEST_F(directions_test, a_tap_between_300_and_500_ms_is_never_judged_against_the_last_arrow)
{
    open();
    start();
    changingdirections& g = game();
    click(word(true));
    advance(350);
    // The arrow of the first answer is still behind the feedback: this tap must not count.
    for (rt::label* l : g.words())
        click(l);
    // One of the four words was the right one, so even a correct tap at 350 ms is ignored. The
    // count stays at one answer until the arrow appears at 500 ms.
    EXPECT_EQ(g.gamedata.trialposition, 1);
    EXPECT_EQ(g.gamedata.numcorrect + g.gamedata.numincorrect, 1);
    advance(150);
    EXPECT_TRUE(g.stimuli->is_visible());
    answer(true);
    EXPECT_EQ(g.gamedata.numcorrect, 2);
}

TEST_F(directions_test, the_levels_switch_at_80_and_40_seconds_and_the_ending_sound_plays_at_15)
{
    open();
    start();
    changingdirections& g = game();
    answer(true);
    // The clock started at the answer; 500 ms have gone.
    struct checkpoint {
        int shown;
        const char* level;
        int endings;
    };
    auto run_to = [&](std::initializer_list<checkpoint> points) {
        for (const checkpoint& c : points) {
            // Steps of half a second are shorter than a tick, so the loop stops on the exact
            // second asked for and can't jump over it.
            while (shown_time() > c.shown)
                advance(500);
            EXPECT_EQ(g.gamedata.level, QLatin1String(c.level)) << c.shown;
            EXPECT_EQ(ending_sounds(), c.endings) << c.shown;
            EXPECT_EQ(g.gamedata.timeleft, c.shown);
        }
    };
    run_to({{81, "1", 0}, {80, "2", 0}, {41, "2", 0}, {40, "3", 0}});
    // Level 3: four different directions every arrow, shuffled.
    QSet<QString> orders;
    // Eight answers of 500 ms take about four seconds, so the clock stays well above 15 and the
    // ending sound can't fall inside this loop.
    for (int i = 0; i < 8; ++i) {
        answer(true, 500);
        QSet<int> directions;
        QString order;
        for (rt::label* l : g.words()) {
            directions << l->tag().toInt();
            order += l->tag().toString();
        }
        // A set of four means that no direction is missing or doubled. The order collected beside
        // it must differ at least once over the eight arrows.
        EXPECT_EQ(directions.size(), 4);
        orders << order;
    }
    EXPECT_GT(orders.size(), 1);
    // The sound comes at 15, not at 16, and the count is still one at 1 second, so it isn't
    // repeated on later ticks.
    run_to({{16, "3", 0}, {15, "3", 1}, {1, "3", 1}});
    advance(2000);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(ending_sounds(), 1);
}

TEST_F(directions_test, a_game_in_test_mode_is_in_level_3_from_the_first_tick_and_never_plays_the_ending)
{
    globalvars::get().beta = true;
    open();
    start();
    changingdirections& g = game();
    EXPECT_EQ(shown_time(), 10);
    answer(true);
    advance(600);
    EXPECT_EQ(shown_time(), 9);
    // 9 is already below 40, so the first tick moves the game from level 1 to level 3 without
    // passing level 2.
    EXPECT_EQ(g.gamedata.level, QLatin1String("3"));
    // Thirty answers of 500 ms cover 15 seconds, more than the nine left, so the loop ends with
    // the results page and not with its own limit.
    for (int i = 0; i < 30 && !results_opened(); ++i)
        answer(i % 3 != 0);
    advance(1000);
    EXPECT_TRUE(results_opened());
    // The clock starts at ten, below the 15 at which the ending sound plays, so that moment is
    // never reached.
    EXPECT_EQ(ending_sounds(), 0);
}

TEST_F(directions_test, a_scripted_player_plays_to_the_end_and_the_score_row_follows_the_rule)
{
    open();
    start();
    changingdirections& g = game();
    int right = 0, wrong = 0;
    for (int i = 0; i < 400 && !results_opened(); ++i) {
        const bool r = i % 4 != 3;
        // The loop stops before tapping when no arrow is shown or the clock is at 0. Otherwise the
        // test would count an answer that the game doesn't take, and the totals below would
        // differ.
        if (!g.stimuli || !g.stimuli->is_visible() || shown_time() <= 0)
            break;
        (r ? right : wrong)++;
        answer(r, 1200);
    }
    advance(2000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(g.gamedata.numcorrect, right);
    EXPECT_EQ(g.gamedata.numincorrect, wrong);
    // The row must agree with the two rule functions: 75 right and 25 wrong, for example, would
    // store a score of 50, an accuracy of 50 and a time per answer of 1.2. SCORE2 and ACCURACY
    // hold the same text.
    EXPECT_EQ(scalar_row(QStringLiteral("SCORE1")).toString(), QString::number(right - wrong));
    const QString accuracy = changingdirections::accuracy_text(right - wrong, right + wrong);
    EXPECT_EQ(scalar_row(QStringLiteral("SCORE2")).toString(), accuracy);
    EXPECT_EQ(scalar_row(QStringLiteral("ACCURACY")).toString(), accuracy);
    EXPECT_EQ(scalar_row(QStringLiteral("TOTALRIGHT")).toString(), QString::number(right));
    EXPECT_EQ(scalar_row(QStringLiteral("TOTALANSWERED")).toDouble(), right + wrong);
    EXPECT_EQ(scalar_row(QStringLiteral("REACTIONTIME")).toString(),
              changingdirections::time_per_answer_text(right + wrong));
    EXPECT_EQ(scalar_row(QStringLiteral("LEVEL")).toString(), QLatin1String("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 1);
    // A game that ends by its clock leaves the same stored flags as one that is quit, so the next
    // opening can't take it for a paused game.
    EXPECT_EQ(stored(QStringLiteral("quitting")), QLatin1String("1"));
    EXPECT_EQ(stored(QStringLiteral("paused")), QLatin1String("false"));
    // Play Again on the results page opens the game again by its page name, as a fresh game.
    pagestack::get().fill_titlemap();
    advance(1500);
    ASSERT_TRUE(gameresults::get().swiftbutton_playagain);
    click(gameresults::get().swiftbutton_playagain.data());
    advance(300);
    ASSERT_NE(pagestack::get().current(), nullptr);
    EXPECT_EQ(pagestack::get().current()->parentmodule.data(), &g);
    EXPECT_FALSE(results_opened());
    ASSERT_TRUE(g.timelbl);
    EXPECT_TRUE(g.pnlstart && !g.pnlstart->removed());
    EXPECT_TRUE(g.statusdata.starting);
    EXPECT_EQ(g.gamedata.numcorrect, 0);
    EXPECT_EQ(g.timelbl->text(), QLatin1String("120"));
}

// Every game of a run ends with its results page and its score row: after Play Again and after
// the game is opened again, as after the first game.
TEST_F(directions_test, every_game_of_a_run_ends_with_its_results_and_its_score_row)
{
    globalvars::get().beta = true;  // ten seconds a game
    pagestack::get().fill_titlemap();
    changingdirections& g = game();
    auto play_to_results = [&](int game_number) {
        // A failed ASSERT returns from this lambda and not from the test, and it needs a function
        // without a return value; the results go through EXPECT for the caller to go on.
        ASSERT_TRUE(g.startbtn) << game_number;
        start();
        for (int i = 0; i < 40 && !results_opened(); ++i)
            answer(i % 4 != 3, 800);
        advance(1500);
        EXPECT_TRUE(results_opened()) << game_number;
        EXPECT_EQ(g.gamedata.timeleft, 0) << game_number;
        // The rows of the run add up, so the count equals the number of the game: a missing row or
        // one written twice shows at once.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME='CHANGINGDIRECTIONS'")).toInt(),
                  game_number);
    };
    open();
    play_to_results(1);
    ASSERT_TRUE(gameresults::get().swiftbutton_playagain);
    click(gameresults::get().swiftbutton_playagain.data());
    advance(300);
    ASSERT_FALSE(results_opened());
    play_to_results(2);
    close_pages();
    open();
    ASSERT_FALSE(results_opened());
    play_to_results(3);
    // The globals outlive this test, so the short clock is switched off again for the tests after
    // it.
    globalvars::get().beta = false;
}

}  // namespace qv::test

namespace qv::test {

// The ordinary adult of the norms' player model (assets/db/gen_normsdata.py): each answer 0.9 s
// after its arrow, 6 in 100 wrong, spread over the game; the standard score lands within two SDs.
TEST_F(directions_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    open();
    start();
    // The first arrow gets its 0.9 s here; for the later ones it is part of the wait after the
    // answer before.
    advance(900);
    for (int i = 0; i < 1000 && !results_opened(); ++i) {
        if (!game().stimuli || !game().stimuli->is_visible())
            break;
        // The integer division rises by one at each wrong answer and so spreads six over every
        // hundred. The first falls at i = 16, where 17 * 6 / 100 is 1 and 16 * 6 / 100 is 0; the
        // next at i = 33.
        const bool wrong = (i + 1) * 6 / 100 > i * 6 / 100;
        // 500 ms of feedback and 900 ms of thinking make 1.4 s an answer, about 86 answers in the
        // two minutes.
        answer(!wrong, 500 + 900);
    }
    advance(2000);
    ASSERT_TRUE(results_opened());
    const QString raw = scalar_row(QStringLiteral("SCORE1")).toString();
    const float ss = misc::get().calc_standard_score(QStringLiteral("CHANGINGDIRECTIONS"), QString(), raw.toFloat());
    EXPECT_GE(ss, 70.0f) << raw.toStdString();
    EXPECT_LE(ss, 130.0f) << raw.toStdString();
}

}  // namespace qv::test

namespace qv::test {

// The reaction time runs from the frame that draws the arrow to the press on a word; holding the
// press adds nothing, and the answer is taken at the press.
TEST_F(directions_test, the_reaction_time_runs_from_the_arrows_first_frame_to_the_press)
{
    open();
    start();
    advance(250);
    changingdirections& g = game();
    click(word(true));
    // The time is in microseconds: the 250 ms since the arrow was drawn give 250'000.
    EXPECT_EQ(g.lastreactiontime_us, 250'000);
    EXPECT_EQ(g.gamedata.numcorrect, 1);
    advance(500);  // the next arrow, drawn
    advance(400);
    // The press is held for 900 ms, but the reaction time must stay at the 400 ms before it;
    // measured at the release it would be 1'300'000.
    press_for(word(false), 900);
    EXPECT_EQ(g.lastreactiontime_us, 400'000);
    EXPECT_EQ(g.gamedata.numincorrect, 1);
    EXPECT_EQ(g.gamedata.trialposition, 2);
}

}  // namespace qv::test
