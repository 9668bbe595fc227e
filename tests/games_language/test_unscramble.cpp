// Unscramble: the four spellings, the level steps and their points through real taps, the
// level-14 batch from the player's pool, and a rotation that keeps the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/language/unscramble.h"
#include "language_fixture.h"
#include "support/log_capture.h"

namespace qv::test {

namespace {

QString sorted_letters(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

class unscramble_test : public language_test {
protected:
    static unscramble& m() { return unscramble::get(); }
    static stepgame& g() { return *unscramble::get().game; }
    static stepgame* current() { return unscramble::get().game.get(); }
    int level() { return int(g().extragameinfo.ExtraNum1); }
    void answer(bool right)
    {
        const int r = text_right(g());
        click(button(g(), right ? r : r % 4 + 1));
        advance(400);
    }
};

}  // namespace

TEST_F(unscramble_test, every_level_has_words_and_one_button_holds_the_true_rearrangement)
{
    open(QStringLiteral("UNSCRAMBLE"));
    for (int level = 2; level <= 14; ++level)
        EXPECT_FALSE(m().wordmap.value(level).isEmpty()) << level;
    EXPECT_GE(m().wordmap.value(14).size(), 2);
    start(g());
    for (int i = 0; i < 8; ++i) {
        const QString word = m().currentitem;
        EXPECT_EQ(word, word.toLower());
        EXPECT_EQ(m().shown(), word);
        int true_ones = 0;
        for (int b = 1; b <= 4; ++b) {
            const QString t = button(g(), b)->text();
            EXPECT_NE(t, word);
            true_ones += sorted_letters(t) == sorted_letters(word);
        }
        EXPECT_EQ(true_ones, 1);
        EXPECT_EQ(sorted_letters(g().ongoinggameinfo.CurrentAnswer), sorted_letters(word));
        EXPECT_GT(text_right(g()), 0);
        answer(i % 3 != 2);
    }
}

TEST_F(unscramble_test, reading_the_word_map_logs_each_level_change_in_file_order)
{
    m().wordmap.clear();
    log_capture log;
    open(QStringLiteral("UNSCRAMBLE"));
    QStringList lines;
    for (const QString& l : log.lines)
        if (l.startsWith(QLatin1String("9402 adding word list map ")) ||
            l.startsWith(QLatin1String("9402 # of items ")))
            lines << l.mid(5);
    QStringList expected;
    for (int level = 3; level <= 14; ++level)
        expected << QStringLiteral("adding word list map %1").arg(level)
                 << QStringLiteral("# of items %1").arg(m().wordmap.value(level - 1).size());
    EXPECT_EQ(lines, expected);
}

TEST_F(unscramble_test, right_right_wrong_moves_the_level_and_the_score)
{
    open(QStringLiteral("UNSCRAMBLE"));
    start(g());
    EXPECT_EQ(level(), 2);
    struct step {
        bool right;
        int level;
        int change;
    };
    const step steps[] = {{true, 3, 2}, {true, 4, 3}, {false, 3, -2}, {false, 2, -1}, {false, 2, -1}};
    for (const step& s : steps) {
        const int before = g().ongoinggameinfo.currentscore;
        answer(s.right);
        EXPECT_EQ(level(), s.level);
        EXPECT_EQ(g().ongoinggameinfo.currentscore - before, s.change);
    }
}

TEST_F(unscramble_test, level_14_takes_its_words_batch_by_batch_from_the_players_pool)
{
    open(QStringLiteral("UNSCRAMBLE"));
    start(g());
    const QStringList words = m().wordmap.value(14);
    g().extragameinfo.ExtraNum1 = 14;
    g().extralistinfo.List1 = rt::list::make();
    const QString word = m().choose_word();
    EXPECT_TRUE(words.contains(word));
    EXPECT_EQ(g().extralistinfo.List1.size(), words.size() - 2);  // a batch of size - 1, one taken
    // A right answer at level 14 keeps the level and is worth 13.
    answer(true);
    answer(true);
    const int before = g().ongoinggameinfo.currentscore;
    g().extragameinfo.ExtraNum1 = 14;
    answer(true);
    EXPECT_EQ(level(), 14);
    EXPECT_EQ(g().ongoinggameinfo.currentscore - before, 13);
}

TEST_F(unscramble_test, a_rotation_keeps_the_word_the_buttons_and_the_level)
{
    open(QStringLiteral("UNSCRAMBLE"));
    start(g());
    answer(true);
    answer(true);
    ASSERT_EQ(level(), 4);
    const QString word = m().currentitem;
    const QStringList buttons = m().rlist;
    stepgame* e = &g();
    rotate(e, &unscramble_test::current, 667, 375);
    EXPECT_EQ(level(), 4);
    EXPECT_EQ(m().shown(), word);
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ(button(g(), b)->text(), buttons.at(b - 1));
    save_png(QStringLiteral("unscramble_landscape.png"));
    answer(true);
    EXPECT_EQ(level(), 5);
}

}  // namespace qv::test
