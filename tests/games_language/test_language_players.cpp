// The language games played to their end by the ordinary adult of the norms' player model
// (assets/db/gen_normsdata.py): each answer comes the model's answer time after its stimulus and
// the model's share of answers is wrong, spread evenly over the game. The saved score row is the
// game's score, saved once.
#include <gtest/gtest.h>

#include "games/language/abstraction2.h"
#include "games/language/similaritiesscramble.h"
#include "games/language/unscramble.h"
#include "games/language/verbalconcepts.h"
#include "games/language/vocabularypower2.h"
#include "games/language/vocabularystar2.h"
#include "games_list/gameresults.h"
#include "language_fixture.h"
#include "platform_ui/depth_button.h"

namespace qv::test {

namespace {

// Plays language games to their results page by tapping at fixed times, then compares the saved
// score with the game's own. The plain tap games share one loop driven by a table of timings and
// error shares, while the games with levels or with several pieces to a word have loops of their
// own. Those runs end in a common check of the saved row and the norms. Two further runs add a
// pause and a rotation, and keep their own tally of right and wrong answers to hold against the
// saved score.
struct tap_case {
    const char* page;
    const char* score_key;
    stepgame& (*game)();
    int buttons;          // 2 or 4: the right one is tagged "correct"; 0: by its text
    int answer_ms;        // the model's answer time
    int after_answer_ms;  // the engine's feedback and pause
    int wrong_per_100;
};

class language_player_test : public language_test {
protected:
    // Expects the game to be at its end: the extra second lets the results page open. The score is
    // read from the game still behind that page, so the callers close pages only afterwards.
    void finish(const QString& key, stepgame& g)
    {
        advance(1000);
        ASSERT_TRUE(results_opened()) << key.toStdString();
        EXPECT_EQ(saved_rows(key), 1) << key.toStdString();
        EXPECT_EQ(saved_score(key).toInt(), g.ongoinggameinfo.currentscore) << key.toStdString();
        expect_ordinary_standard_score(key);
    }
    void play(const tap_case& c)
    {
        open(QString::fromLatin1(c.page));
        stepgame& g = c.game();
        start(g);
        for (int i = 0; i < 1000 && !results_opened(); ++i) {
            advance(c.answer_ms);
            // The game can run out during the wait, and then there is no trial left to answer.
            if (results_opened())
                break;
            // Looked up after the wait, just before the tap, so it belongs to the trial then on
            // screen.
            const int right = c.buttons ? tagged_right(g, c.buttons) : text_right(g);
            const int n = c.buttons ? c.buttons : 4;
            // A wrong answer is the next button, wrapping round: with four buttons 2 gives 3 and 4
            // gives 1, with two buttons 1 and 2 change places.
            click(button(g, wrong_now(i, c.wrong_per_100) ? right % n + 1 : right));
            advance(c.after_answer_ms);
        }
        finish(QString::fromLatin1(c.score_key), g);
    }
};

}  // namespace

TEST_F(language_player_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    const tap_case cases[] = {
        {"ABSTRACTION2", "ABSTRACTION", []() -> stepgame& { return *abstraction2::get().game; }, 2, 1400, 500, 10},
        {"SIMILARITIESSCRAMBLE", "SIMILARITIESSCRAMBLE",
         []() -> stepgame& { return *similaritiesscramble::get().game; }, 2, 1800, 500, 12},
        {"VERBALCONCEPTS", "VERBALCONCEPTS", []() -> stepgame& { return *verbalconcepts::get().game; }, 4, 1500, 500,
         10},
        {"VOCABULARYPOWER2", "VOCABULARYPOWER", []() -> stepgame& { return *vocabularypower2::get().game; }, 0, 4000,
         500, 20},
    };
    for (const tap_case& c : cases) {
        play(c);
        close_page(QStringLiteral("GameResults"));
        close_page(QString::fromLatin1(c.page));
    }
}

TEST_F(language_player_test, unscramble_climbs_to_level_10_and_then_answers_every_other_word)
{
    open(QStringLiteral("UNSCRAMBLE"));
    stepgame& g = *unscramble::get().game;
    start(g);
    for (int i = 0; i < 1000 && !results_opened(); ++i) {
        const int level = int(g.extragameinfo.ExtraNum1);
        // The answer time grows with the level: 3500 * 84 / 100 = 2940 ms at level 1 and 3500 *
        // 120 / 100 = 4200 ms at level 10.
        advance(3500 * (80 + 4 * level) / 100);
        if (results_opened())
            break;
        const int right = text_right(g);
        // Below level 10 each answer is right, so the level can climb; from there on odd rounds
        // are answered wrong.
        click(button(g, level < 10 || i % 2 == 0 ? right : right % 4 + 1));
        advance(301);
    }
    finish(QStringLiteral("UNSCRAMBLE"), g);
}

TEST_F(language_player_test, vocabulary_star_spells_a_word_in_about_five_seconds)
{
    open(QStringLiteral("VOCABULARYSTAR2"));
    vocabularystar2& m = vocabularystar2::get();
    stepgame& g = *m.game;
    start(g);
    // A word without a slip takes four waits of 1200 and a closing 300, 5100 ms in all; a slip
    // adds 1400.
    for (int word = 0; word < 200 && !results_opened(); ++word) {
        bool slipped = false;
        for (int piece = 0; piece < 4 && !results_opened(); ++piece) {
            advance(1200);
            if (results_opened())
                break;
            // At most one slip in a word, at its third piece, and only in the words that wrong_now
            // picks.
            const bool slip = !slipped && piece == 2 && wrong_now(word, 15);
            for (int b = 1; b <= 4; ++b) {
                const bool fits =
                    vocabularystar2::piece_fits(m.origlist, rt::read_int(button(g, b)->tag()), m.responsecount);
                // Without a slip this takes the first button that fits, with a slip the first that
                // does not.
                if (fits != slip) {
                    click(button(g, b));
                    break;
                }
            }
            if (slip) {
                // Stays set until the next word. The third piece is tried again with the same word
                // number, so without this flag it would slip again each time.
                slipped = true;
                --piece;  // the piece is still to be found
                advance(200);
                continue;
            }
        }
        advance(300);
    }
    finish(QStringLiteral("VOCABULARYSTAR"), g);
}

TEST_F(language_player_test, vocabulary_power_with_mistakes_a_pause_and_a_rotation_saves_right_minus_wrong)
{
    open(QStringLiteral("VOCABULARYPOWER2"));
    // A pointer, not a reference, because the rotation builds the page again and rotate points
    // this at the new game.
    stepgame* g = vocabularypower2::get().game.get();
    start(*g);
    int right = 0, wrong = 0;
    QStringList missed;
    for (int i = 0; i < 40 && !results_opened(); ++i) {
        if (i == 10) {  // a pause mid-trial
            vocabularypower2::get().activity_pause(false);
            advance(100);
            vocabularypower2::get().activity_resume();
            advance(100);
            click(g->startbuttonlabel.data());
            settle();
        }
        if (i == 20)  // a rotation mid-trial
            rotate(
                g, [] { return vocabularypower2::get().game.get(); }, 667, 375);
        const int r = text_right(*g);
        // text_right gives 0 when no button matches, and button would then read before the start
        // of its array.
        ASSERT_GT(r, 0) << i;
        const bool slip = i % 4 == 3;
        // Noted before the tap, since CurrentAnswer changes when the next trial comes.
        if (slip)
            missed << g->ongoinggameinfo.CurrentAnswer;
        click(button(*g, slip ? r % 4 + 1 : r));
        (slip ? wrong : right)++;
        advance(600);
    }
    advance(500);
    ASSERT_TRUE(results_opened());
    // Every fourth answer is wrong, so 40 trials give 30 right and 10 wrong, a score of 20. Any
    // other number means the game ended early or a trial was lost on the way.
    EXPECT_EQ(right - wrong, 20);
    EXPECT_EQ(saved_rows(QStringLiteral("VOCABULARYPOWER")), 1);
    EXPECT_EQ(saved_score(QStringLiteral("VOCABULARYPOWER")).toInt(), right - wrong);
    // The results page lists every missed word, also those before the pause and the rotation.
    const QString html = gameresults::get().resultsinfo.ExtraHtmlResults;
    for (const QString& w : missed)
        EXPECT_TRUE(html.contains(QStringLiteral("<B>") + w.toHtmlEscaped() + QStringLiteral("</B>")))
            << w.toStdString();
    resize_window(375, 1100);
    advance(400);
    save_png(QStringLiteral("vocabularypower_results.png"));
}

TEST_F(language_player_test, abstraction_with_mistakes_a_pause_and_a_rotation_saves_right_minus_wrong)
{
    open(QStringLiteral("ABSTRACTION2"));
    stepgame* g = abstraction2::get().game.get();
    start(*g);
    int right = 0, wrong = 0;
    for (int i = 0; i < 1000 && !results_opened(); ++i) {
        if (i == 15) {
            abstraction2::get().activity_pause(false);
            advance(100);
            abstraction2::get().activity_resume();
            advance(100);
            click(g->startbuttonlabel.data());
            settle();
        }
        if (i == 30)
            rotate(
                g, [] { return abstraction2::get().game.get(); }, 667, 375);
        advance(1200);
        if (results_opened())
            break;
        const int r = tagged_right(*g, 2);
        const bool slip = i % 5 == 4;
        // With two buttons, 3 - r is the other one: 1 gives 2 and 2 gives 1.
        click(button(*g, slip ? 3 - r : r));
        settle();
        // An answer after which the results are already open is left out of the tally.
        if (results_opened())
            break;
        (slip ? wrong : right)++;
        advance(500);
    }
    advance(1000);
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(saved_rows(QStringLiteral("ABSTRACTION")), 1);
    EXPECT_EQ(saved_score(QStringLiteral("ABSTRACTION")).toInt(), right - wrong);
}

}  // namespace qv::test
