// Vocabulary Power and Vocabulary Star: the definition and its part of speech, exactly one right
// word, the lists drawn when a game starts (a rotation keeps them and the missed words), the
// pieces of a word and its bonus, and the results HTML.
#include <gtest/gtest.h>

#include "games/language/language_words.h"
#include "games/language/vocabularypower2.h"
#include "games/language/vocabularystar2.h"
#include "games_list/gameresults.h"
#include "language_fixture.h"
#include "platform_ui/depth_button.h"

namespace qv::test {

namespace {

class power_test : public language_test {
protected:
    static vocabularypower2& m() { return vocabularypower2::get(); }
    static stepgame& g() { return *vocabularypower2::get().game; }
    static stepgame* current() { return vocabularypower2::get().game.get(); }
    void answer(bool right)
    {
        const int r = text_right(g());
        click(button(g(), right ? r : r % 4 + 1));
        advance(600);
    }
};

class star_test : public language_test {
protected:
    static vocabularystar2& m() { return vocabularystar2::get(); }
    static stepgame& g() { return *vocabularystar2::get().game; }
    // The button that holds the next piece (0: none).
    int next_piece_button()
    {
        for (int i = 1; i <= 4; ++i)
            if (vocabularystar2::piece_fits(m().origlist, rt::read_int(button(g(), i)->tag()), m().responsecount))
                return i;
        return 0;
    }
    int wrong_piece_button()
    {
        for (int i = 1; i <= 4; ++i)
            if (!vocabularystar2::piece_fits(m().origlist, rt::read_int(button(g(), i)->tag()), m().responsecount))
                return i;
        return 0;
    }
    void tap(int b)
    {
        click(button(g(), b));
        settle();
    }
    void spell_rest()
    {
        while (m().responsecount < 4)
            tap(next_piece_button());
    }
};

}  // namespace

TEST_F(power_test, each_trial_shows_a_definition_with_exactly_one_right_word)
{
    open(QStringLiteral("VOCABULARYPOWER2"));
    start(g());
    EXPECT_EQ(g().configdata->TrialCount, 40);
    EXPECT_EQ(m().triallist.size(), 40);
    for (int i = 0; i < 10; ++i) {
        const language::vocab_line line = language::parse_vocab_line(m().triallist.at(i));
        EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, line.word);
        EXPECT_EQ(m().lbldefinition->text(), language::definition_body(line.definition));
        EXPECT_EQ(g().messagelbl->text(), appstate::get().db.translate(language::part_of_speech(line.definition)));
        int right = 0;
        for (int b = 1; b <= 4; ++b)
            right += button(g(), b)->text() == line.word;
        EXPECT_EQ(right, 1);
        EXPECT_TRUE(m().lblword->text().isEmpty());
        const int r = text_right(g());
        click(button(g(), i % 3 ? r : r % 4 + 1));
        settle();
        EXPECT_EQ(m().lblword->text(), line.word);  // shown after the answer
        EXPECT_EQ(m().lblword->text_size(), 40);
        advance(600);
    }
    EXPECT_EQ(m().errorlist.size(), 4);
}

TEST_F(power_test, a_rotation_keeps_the_lists_the_trial_and_the_missed_words)
{
    open(QStringLiteral("VOCABULARYPOWER2"));
    m().triallist = QStringList{QStringLiteral("marker,n. Not drawn.")};
    start(g());
    EXPECT_EQ(m().triallist.size(), 40);  // drawn when the game starts
    EXPECT_TRUE(m().errorlist.isEmpty());
    answer(false);
    answer(true);
    ASSERT_EQ(m().errorlist.size(), 1);
    const QStringList lists = m().triallist;
    const QStringList words = m().rlist;
    const QString definition = m().lbldefinition->text();
    stepgame* e = &g();
    rotate(e, &power_test::current, 667, 375);
    EXPECT_TRUE(m().triallist == lists);
    EXPECT_EQ(m().errorlist.size(), 1);
    EXPECT_TRUE(m().rlist == words);
    EXPECT_EQ(m().lbldefinition->text(), definition);
    save_png(QStringLiteral("vocabularypower_landscape.png"));
}

TEST_F(power_test, the_results_html_lists_the_missed_words_escaped)
{
    open(QStringLiteral("VOCABULARYPOWER2"));
    m().errorlist.clear();
    EXPECT_EQ(m().build_result_html(), QString());
    m().currentdefinition = QStringLiteral("n. A <b> & c.");
    m().add_missed(QStringLiteral("word"));
    m().add_missed(QStringLiteral("word"));
    const QString heading = appstate::get().db.getvalstronly(85);
    EXPECT_EQ(m().build_result_html(), QStringLiteral("<html><body><p><b>") + heading +
                                           QStringLiteral("</b></p><br><p><B>word</B> - n. A &lt;b&gt; &amp; "
                                                          "c.</p><BR></body></html>"));
}

TEST_F(power_test, test_mode_plays_four_trials)
{
    globalvars::get().beta = true;
    open(QStringLiteral("VOCABULARYPOWER2"));
    EXPECT_EQ(g().configdata->TrialCount, 4);
    EXPECT_EQ(g().configdata->MaxScore, 4);
    start(g());
    EXPECT_EQ(m().triallist.size(), 40);
    for (int i = 0; i < 4; ++i)
        answer(true);
    advance(500);
    EXPECT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("VOCABULARYPOWER")).toInt(), 4);
    m().errorlist = QStringList{QStringLiteral("<p>earlier</p>")};

    // Play Again opens a fresh game: new lists, no missed words. (Start-up fills the title map.)
    pagestack::get().activitytitlemap << QStringLiteral("VOCABULARYPOWER2");
    advance(1500);
    click(gameresults::get().swiftbutton_playagain.data());
    advance(1000);
    ASSERT_FALSE(results_opened());
    EXPECT_TRUE(pagestack::get().keys().contains(QStringLiteral("VOCABULARYPOWER2")))
        << pagestack::get().keys().join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(g().startbuttonlabel);
    start(g());
    EXPECT_TRUE(g().statusdata.Playing);
    EXPECT_TRUE(m().errorlist.isEmpty());
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 0);
    globalvars::get().beta = false;
}

TEST_F(star_test, a_clean_word_is_worth_two_and_a_late_error_one)
{
    open(QStringLiteral("VOCABULARYSTAR2"));
    start(g());
    EXPECT_EQ(m().triallist.size(), 120);
    const QString word = g().ongoinggameinfo.CurrentAnswer;
    EXPECT_EQ(m().origlist, language::split_pieces(word, 4));
    spell_rest();
    EXPECT_EQ(m().lblword->text(), word);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
    // Taps after the last piece are ignored.
    tap(1);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
    advance(400);

    // A wrong piece after the first one: one point, listed once.
    tap(next_piece_button());
    tap(wrong_piece_button());
    tap(wrong_piece_button());
    spell_rest();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 3);
    EXPECT_EQ(m().errorlist.size(), 1);
    advance(400);

    // A wrong first tap, then all right: the bonus is earned, the word still listed.
    tap(wrong_piece_button());
    spell_rest();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 5);
    EXPECT_EQ(m().errorlist.size(), 2);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 0);  // wrong pieces are never wrong answers
}

TEST_F(star_test, a_resume_mid_word_keeps_the_pieces_the_buttons_and_the_bonus)
{
    open(QStringLiteral("VOCABULARYSTAR2"));
    start(g());
    tap(next_piece_button());
    tap(next_piece_button());
    const QString accepted = m().curranswer;
    const QStringList shuffled = m().ans;
    pause_and_resume(m(), g(), 100);
    EXPECT_EQ(m().responsecount, 2);
    EXPECT_EQ(m().itembonus, 1);
    EXPECT_EQ(m().lblword->text(), accepted);
    EXPECT_TRUE(m().ans == shuffled);
    spell_rest();
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
}

TEST_F(star_test, the_results_html_has_no_breaks)
{
    open(QStringLiteral("VOCABULARYSTAR2"));
    m().errorlist.clear();
    EXPECT_EQ(m().build_result_html(), QString());
    m().currentdefinition = QStringLiteral("adj. Eager.");
    m().add_missed(QStringLiteral("keen"));
    EXPECT_EQ(m().build_result_html(), QStringLiteral("<html><body><p><b>") + appstate::get().db.getvalstronly(85) +
                                           QStringLiteral("</b></p><p><B>keen</B> - adj. Eager.</p></body></html>"));
}

}  // namespace qv::test
