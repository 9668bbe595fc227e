// Spelling the defined word from four pieces: the cut, the order of taps, repeated pieces, the
// bonus, the error list and its HTML, a rotation in mid-game and words past the first hundred.
#include <gtest/gtest.h>

#include "games/attention/speedtrivia2.h"
#include "helpers/stringhelper.h"
#include "platform/values.h"

#include "attention_fixture_b.h"

namespace qv::test {

namespace {

class speedtrivia_test : public attention_test {
protected:
    speedtrivia2& m() { return speedtrivia2::get(); }
    stepgame& g() { return *m().game; }
    void begin()
    {
        open(QStringLiteral("SPEEDTRIVIA2"));
        start(g());
    }
    QList<rt::label*> buttons() { return {g().response1, g().response2, g().response3, g().response4}; }
    // Shows this word list line as the current trial's word.
    void show(const QString& line)
    {
        const int t = g().ongoinggameinfo.CurrentTrial;
        m().triallist[t] = line;
        m().game_trial(t, false);
        settle();
    }
    // Taps a button showing this piece (the n-th such button).
    void piece(const QString& text, int nth = 0)
    {
        for (rt::label* b : buttons())
            if (b->text() == text && nth-- == 0) {
                click(b);
                settle();
                return;
            }
        ADD_FAILURE() << "no button shows " << text.toStdString();
    }
    void spell(const QString& answer)
    {
        const rt::list parts = stringhelper::get().splitstring(answer, 4);
        QMap<QString, int> used;
        for (const QVariant& p : parts.items())
            piece(rt::to_text(p), used[rt::to_text(p)]++);
    }
    // A piece that is not the next one.
    void wrong_piece()
    {
        for (rt::label* b : buttons()) {
            const int tag = rt::read_int(b->tag());
            if (tag != m().responsecount && speedtrivia2::indexofexclude(m().origlist, tag) != m().responsecount) {
                click(b);
                settle();
                return;
            }
        }
        ADD_FAILURE() << "every piece is right";
    }
};

}  // namespace

TEST_F(speedtrivia_test, answers_are_cut_into_four_pieces_by_length)
{
    const struct {
        const char* answer;
        QVariantList pieces;
    } cases[] = {{"CAT", {"C", "A", "T", ""}},
                 {"BOOK", {"B", "O", "O", "K"}},
                 {"APPLE", {"AP", "P", "L", "E"}},
                 {"GARDEN", {"GA", "RD", "E", "N"}},
                 {"LIBRARY", {"LI", "BR", "AR", "Y"}},
                 {"ELEPHANT", {"EL", "EP", "HA", "NT"}},
                 {"TELESCOPE", {"TEL", "ES", "CO", "PE"}}};
    for (const auto& c : cases)
        EXPECT_EQ(stringhelper::get().splitstring(QString::fromLatin1(c.answer), 4).items(), c.pieces) << c.answer;
    EXPECT_EQ(speedtrivia2::answer_of(QStringLiteral("OWL,A bird, awake at \"night\"")), "OWL");
    EXPECT_EQ(speedtrivia2::definition_of(QStringLiteral("OWL,A bird, awake at \"night\"")), "A bird, awake at night");
    EXPECT_EQ(speedtrivia2::definition_of(QStringLiteral("NOCOMMA")), "NOCOMMA");
}

TEST_F(speedtrivia_test, apple_is_spelt_in_order_and_a_clean_word_scores_two)
{
    begin();
    ASSERT_EQ(m().triallist.size(), 100);
    show(QStringLiteral("APPLE,A round fruit, red or \"green\""));
    EXPECT_EQ(m().lbldefinition->text(), "A round fruit, red or green");
    piece(QStringLiteral("P"));  // the second piece first: wrong, before any piece is placed
    EXPECT_EQ(m().lblword->text(), "");
    EXPECT_EQ(m().responsecount, 0);
    piece(QStringLiteral("AP"));
    piece(QStringLiteral("P"));
    piece(QStringLiteral("L"));
    EXPECT_EQ(m().lblword->text(), "APPL");
    save_png(QStringLiteral("speedtrivia_light_portrait.png"));
    piece(QStringLiteral("E"));
    EXPECT_EQ(m().lblword->text(), "APPLE");
    EXPECT_EQ(m().lblword->text_size(), 40);
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2) << "a wrong tap before the first piece keeps the bonus";
    EXPECT_EQ(m().errorlist.size(), 1);
    piece(QStringLiteral("E"));  // after the fourth piece, before the next word: nothing
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
    EXPECT_EQ(g().ongoinggameinfo.CurrentCorrect, 1);
    EXPECT_EQ(g().ongoinggameinfo.CurrentIncorrect, 0);
    advance(300);
    EXPECT_EQ(g().ongoinggameinfo.CurrentTrial, 1);
    EXPECT_EQ(m().responsecount, 0);
}

TEST_F(speedtrivia_test, either_o_of_book_is_the_second_and_the_third_piece)
{
    begin();
    for (int first_o : {0, 1}) {
        show(QStringLiteral("BOOK,A set of printed pages"));
        int os = 0;
        for (rt::label* b : buttons())
            if (b->text() == "O") {
                EXPECT_EQ(rt::to_text(b->tag()), "1");
                ++os;
            }
        EXPECT_EQ(os, 2);
        piece(QStringLiteral("B"));
        piece(QStringLiteral("O"), first_o);
        piece(QStringLiteral("O"), 1 - first_o);
        piece(QStringLiteral("K"));
        EXPECT_EQ(m().responsecount, 4);
        advance(300);
    }
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 4);
}

TEST_F(speedtrivia_test, a_wrong_tap_after_the_first_piece_costs_the_bonus_and_lists_the_word_once)
{
    begin();
    show(QStringLiteral("CAT,A small furry <pet> & friend"));
    int empty = 0;
    for (rt::label* b : buttons())
        empty += b->text().isEmpty();
    EXPECT_EQ(empty, 1);
    piece(QStringLiteral("C"));
    piece(QString());  // the empty piece is right only as the last
    wrong_piece();
    EXPECT_EQ(m().responsecount, 1);
    EXPECT_EQ(m().lblword->text(), "C");
    piece(QStringLiteral("A"));
    piece(QStringLiteral("T"));
    piece(QString());
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
    EXPECT_EQ(m().errorlist.size(), 1);
    const QString html = m().build_result_html();
    EXPECT_TRUE(html.startsWith("<html><body><p><b>" + appstate::get().db.getvalstronly(85) + "</b></p><br>"));
    EXPECT_TRUE(html.contains("<p><B>CAT</B> - A small furry &lt;pet&gt; &amp; friend</p><br>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<pet>"));
    EXPECT_TRUE(html.endsWith("</body></html>"));
}

TEST_F(speedtrivia_test, an_empty_piece_shows_the_blank_sign_and_a_tap_on_it_places_the_piece)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        begin();
        show(QStringLiteral("CAT,A small furry pet"));
        rt::label* blank = nullptr;
        for (rt::label* b : buttons())
            if (b->text().isEmpty())
                blank = b;
        ASSERT_NE(blank, nullptr);
        // One sign, over the empty button, in its text colour and size; the button's text stays empty.
        ASSERT_EQ(m().blankmarks.size(), 1);
        rt::label* sign = m().blankmarks.first();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->text(), speedtrivia2::blank_sign);
        EXPECT_TRUE(sign->isVisible());
        EXPECT_EQ(sign->frame(), blank->frame());
        EXPECT_EQ(sign->text_color(), blank->text_color());
        EXPECT_EQ(sign->text_size(), blank->text_size());
        save_png(QStringLiteral("speedtrivia_blank_piece_%1.png").arg(dark ? "dark" : "light"));
        // The sign lets the tap through to its button: the word is spelt to its end.
        piece(QStringLiteral("C"));
        piece(QStringLiteral("A"));
        piece(QStringLiteral("T"));
        click(sign);
        settle();
        EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
        // A word of four pieces has no blank: the sign goes with the next word.
        advance(400);
        show(QStringLiteral("BOOK,Pages bound together"));
        EXPECT_TRUE(m().blankmarks.isEmpty());
        close_pages();
    }
    globalvars::get().darkmode = false;
}

TEST_F(speedtrivia_test, a_game_without_a_wrong_tap_has_no_error_list)
{
    begin();
    spell(g().ongoinggameinfo.CurrentAnswer);
    EXPECT_EQ(m().build_result_html(), QString());
}

// Words are drawn for a new game only: a rotation keeps the words, the error list and the word in
// progress, whose answer label shows only the placed pieces.
TEST_F(speedtrivia_test, a_rotation_keeps_the_words_the_missed_words_and_the_word_in_progress)
{
    begin();
    show(QStringLiteral("GARDEN,Ground where flowers are grown"));
    piece(QStringLiteral("GA"));
    wrong_piece();
    const QStringList words = m().triallist;
    const QStringList missed = m().errorlist;
    resize_window(667, 375);
    advance(500);
    EXPECT_EQ(m().triallist, words);
    EXPECT_EQ(m().errorlist, missed);
    EXPECT_EQ(m().lblword->text(), "GA");
    EXPECT_EQ(m().lbldefinition->text(), "Ground where flowers are grown");
    save_png(QStringLiteral("speedtrivia_light_landscape.png"));
    piece(QStringLiteral("RD"));
    piece(QStringLiteral("E"));
    piece(QStringLiteral("N"));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 1);
}

TEST_F(speedtrivia_test, past_the_hundredth_word_more_words_are_drawn)
{
    begin();
    g().ongoinggameinfo.CurrentTrial = 100;
    m().game_trial(100, false);
    settle();
    EXPECT_EQ(m().triallist.size(), 200);
    EXPECT_FALSE(g().ongoinggameinfo.CurrentAnswer.isEmpty());
    EXPECT_EQ(g().ongoinggameinfo.CurrentAnswer, speedtrivia2::answer_of(m().triallist[100]));
}

TEST_F(speedtrivia_test, dark_pictures)
{
    globalvars::get().darkmode = true;
    begin();
    piece(rt::to_text(m().origlist.get(0)));
    save_png(QStringLiteral("speedtrivia_dark_portrait.png"));
    resize_window(667, 375);
    advance(500);
    save_png(QStringLiteral("speedtrivia_dark_landscape.png"));
    globalvars::get().darkmode = false;
}

// The ordinary adult of the norms' player model: a word in 6 s, one in five with a wrong tap after
// its first piece (and 40 % slower). The saved score is 2 a clean word and 1 the others.
TEST_F(speedtrivia_test, an_ordinary_adult_scores_within_two_sds_of_the_norms)
{
    begin();
    int expected = 0;
    for (int word = 0; word < 100 && !results_opened(); ++word) {
        const rt::list parts = m().origlist.copy();
        const bool unclean = word % 5 == 4;
        QMap<QString, int> used;
        for (int i = 0; i < 4 && !results_opened(); ++i) {
            advance(unclean ? 1400 : 1500);
            if (results_opened())
                break;
            const QString p = rt::to_text(parts.get(i));
            piece(p, used[p]++);
            if (i == 3)
                expected += unclean ? 1 : 2;
            if (unclean && i == 0) {
                advance(1400);
                if (!results_opened())
                    wrong_piece();
            }
        }
        advance(300);
    }
    advance(2000);
    EXPECT_EQ(saved_score(QStringLiteral("SPEEDTRIVIA")), QString::number(expected));
    expect_ordinary_standard_score(QStringLiteral("SPEEDTRIVIA"));
}

TEST_F(speedtrivia_test, a_pause_keeps_the_word_its_buttons_and_its_progress)
{
    begin();
    show(QStringLiteral("PLANET,A large body in space that moves around a star"));
    piece(QStringLiteral("PL"));
    QStringList texts;
    for (rt::label* b : buttons())
        texts << b->text();
    m().activity_pause(false);
    advance(3000);
    click(g().startbuttonlabel.data());
    settle();
    QStringList after;
    for (rt::label* b : buttons())
        after << b->text();
    EXPECT_EQ(after, texts);
    EXPECT_EQ(m().lblword->text(), "PL");
    piece(QStringLiteral("AN"));
    piece(QStringLiteral("E"));
    piece(QStringLiteral("T"));
    EXPECT_EQ(g().ongoinggameinfo.currentscore, 2);
}

}  // namespace qv::test
