// The language games' word rules as tables: the level steps and their points, the scrambled
// spellings, the definitions and their part of speech, the word pieces and the results entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/missed_words.h"
#include "games/language/language_words.h"
#include "games/language/vocabularypower2.h"
#include "games/language/vocabularystar2.h"
#include "platform/random.h"

namespace qv::test {

namespace {

QString sorted_letters(QString s)
{
    std::sort(s.begin(), s.end());
    return s;
}

}  // namespace

TEST(language_words, the_level_and_the_score_move_with_each_answer)
{
    struct step {
        int level;
        bool correct;
        int next;
        int net;  // the game's change and the engine's +1 / -1
    };
    const step steps[] = {{2, true, 3, 2},   {3, true, 4, 3},      {4, false, 3, -2}, {14, true, 14, 13},
                          {2, false, 2, -1}, {14, false, 13, -12}, {13, true, 14, 13}};
    for (const step& s : steps) {
        const language::level_step r = language::next_level(s.level, s.correct);
        EXPECT_EQ(r.level, s.next) << s.level;
        EXPECT_EQ(r.score_change + (s.correct ? 1 : -1), s.net) << s.level;
    }
}

TEST(language_words, a_substitution_keeps_the_kind_and_replaces_every_occurrence)
{
    struct sub {
        const char* text;
        int position;
        int pick;
        const char* expected;
    };
    const sub subs[] = {
        {"happy", 4, 0, "happa"},  // y is a vowel: replaced by a (aeiou without y)
        {"happy", 2, 0, "habby"},  // both p by the same consonant
        {"yummy", 0, 3, "oummo"},  // every y
        {"apple", 0, 0, "epple"},  // a vowel by another vowel
        {"bob", 0, 0, "coc"},      // b by the first consonant without b
        {"it-is", 2, 0, "itbis"},  // another character by a consonant
    };
    for (const sub& s : subs)
        EXPECT_EQ(language::substitute_letter_at(QString::fromLatin1(s.text), s.position, s.pick),
                  QString::fromLatin1(s.expected))
            << s.text;

    const QString vowels = QStringLiteral("aeiouy");
    rt::seed_random(3);
    for (int i = 0; i < 500; ++i) {
        const QString word = QStringLiteral("mystery");
        const QString out = language::substitute_letter(word);
        ASSERT_EQ(out.size(), word.size());
        ASSERT_NE(out, word);
        for (int k = 0; k < word.size(); ++k)
            if (out.at(k) != word.at(k)) {
                EXPECT_EQ(vowels.contains(out.at(k)), vowels.contains(word.at(k))) << out.toStdString();
            }
    }
}

TEST(language_words, a_scramble_rearranges_and_gives_up_on_a_word_without_one)
{
    rt::seed_random(5);
    for (int i = 0; i < 200; ++i) {
        const QString plain = language::scramble_word(QStringLiteral("planet"), false);
        EXPECT_NE(plain, QStringLiteral("planet"));
        EXPECT_EQ(sorted_letters(plain), sorted_letters(QStringLiteral("planet")));
        const QString changed = language::scramble_word(QStringLiteral("planet"), true);
        EXPECT_NE(sorted_letters(changed), sorted_letters(QStringLiteral("planet")));
    }
    // A word of one letter kind has no other spelling: the scrambler ends all the same.
    EXPECT_EQ(language::scramble_word(QStringLiteral("aaa"), false), QStringLiteral("aaa"));
}

TEST(language_words, the_word_map_holds_every_line_at_its_level)
{
    const auto map = language::populate_word_map(
        {QStringLiteral("cat,2"), QStringLiteral("dog,2"), QStringLiteral("tree,3"), QStringLiteral("Apple,14")});
    EXPECT_EQ(map.value(2), QStringList({QStringLiteral("cat"), QStringLiteral("dog")}));
    EXPECT_EQ(map.value(3), QStringList({QStringLiteral("tree")}));
    EXPECT_EQ(map.value(14), QStringList({QStringLiteral("Apple")}));
}

TEST(language_words, a_level_change_names_the_new_level_and_the_words_read_before_it)
{
    struct case_ {
        QStringList lines;
        QList<std::pair<int, int>> changes;  // level, items
    };
    const case_ cases[] = {
        {{"cat,2", "dog,2", "tree,3", "Apple,14"}, {{3, 2}, {14, 1}}},
        {{"cat,2", "dog,2"}, {}},
        {{"a,3", "b,2", "c,4", "d,4", "e,5"}, {{4, 2}, {5, 2}}},  // a lower level joins the list under way
        {{"a,2", "no level", ",3", "b,x", "c,3"}, {{3, 1}}},      // lines without a word and a level are skipped
    };
    for (const case_& c : cases) {
        QList<std::pair<int, int>> got;
        for (const language::level_change& l : language::level_changes(c.lines))
            got << std::pair{l.level, l.items};
        EXPECT_EQ(got, c.changes) << c.lines.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(language_words, the_part_of_speech_comes_from_the_abbreviation)
{
    struct pos {
        const char* definition;
        const char* name;
        const char* body;
    };
    const pos cases[] = {{"n. A thing.", "Noun", "A thing."},       {"v. To do. Or not.", "Verb", "To do. Or not."},
                         {"adj. Big.", "Adjective", "Big."},        {"adv. Fast.", "Adverb", "Fast."},
                         {"conj. And.", "Conjunction", "And."},     {"exc. Oh.", "Exclamation", "Oh."},
                         {"prep. Under.", "Preposition", "Under."}, {" adj . Wide.", "Adjective", "Wide."},
                         {"N. A thing.", "", "A thing."},           {"no abbreviation", "", "no abbreviation"}};
    for (const pos& c : cases) {
        EXPECT_EQ(language::part_of_speech(QString::fromUtf8(c.definition)), QString::fromUtf8(c.name)) << c.definition;
        EXPECT_EQ(language::definition_body(QString::fromUtf8(c.definition)), QString::fromUtf8(c.body));
    }
    const language::vocab_line l = language::parse_vocab_line(QStringLiteral("say\"s,\"v. To \"tell\", aloud.\""));
    EXPECT_EQ(l.word, QStringLiteral("say\"s"));  // a quote inside the word stays
    EXPECT_EQ(l.definition, QStringLiteral("v. To tell, aloud."));
}

TEST(language_words, a_word_is_cut_into_four_pieces_longest_first)
{
    struct cut {
        const char* word;
        QStringList pieces;
    };
    const cut cuts[] = {
        {"vocabulary", {"voc", "abu", "la", "ry"}},  // 10 -> 3, 3, 2, 2
        {"cat", {"c", "a", "t", ""}},                // 3 -> 1, 1, 1, 0
        {"go", {"g", "o", "", ""}},
        {"planet", {"pl", "an", "e", "t"}},
    };
    for (const cut& c : cuts)
        EXPECT_EQ(language::split_pieces(QString::fromLatin1(c.word), 4), c.pieces) << c.word;
}

TEST(language_words, a_repeated_piece_is_right_at_either_of_its_places)
{
    const QStringList two = language::split_pieces(QStringLiteral("go"), 4);  // g, o, "", ""
    // Both empty buttons carry tag 2 (the first equal piece).
    EXPECT_TRUE(vocabularystar2::piece_fits(two, 2, 2));
    EXPECT_TRUE(vocabularystar2::piece_fits(two, 2, 3));
    EXPECT_FALSE(vocabularystar2::piece_fits(two, 0, 1));
    const QStringList keen = language::split_pieces(QStringLiteral("keen"), 4);
    EXPECT_TRUE(vocabularystar2::piece_fits(keen, 1, 2));  // the second e
    EXPECT_FALSE(vocabularystar2::piece_fits(keen, 0, 1));
    EXPECT_EQ(language::index_of_other(keen, 1), 2);
    EXPECT_EQ(language::index_of_other(keen, 0), -1);
}

TEST(language_words, distractors_never_equal_the_right_word)
{
    const QStringList pool = {QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("pear"),
                              QStringLiteral("pear"),  QStringLiteral("plum"),  QStringLiteral("fig")};
    int cursor = 0;
    const QStringList d = vocabularypower2::distractors(pool, cursor, QStringLiteral("apple"));
    EXPECT_EQ(d, QStringList({QStringLiteral("pear"), QStringLiteral("plum"), QStringLiteral("fig")}));
    // The cursor wraps around the pool.
    const QStringList again = vocabularypower2::distractors(pool, cursor, QStringLiteral("fig"));
    EXPECT_FALSE(again.contains(QStringLiteral("fig")));
    EXPECT_EQ(again.size(), 3);
}

TEST(language_words, indexes_wrap_within_their_list)
{
    EXPECT_EQ(language::wrapped(205, 200), 5);
    EXPECT_EQ(language::wrapped(199, 200), 199);
    EXPECT_EQ(language::wrapped(-1, 10), 9);
    EXPECT_EQ(language::wrapped(7, 0), 0);
}

TEST(language_words, a_missed_word_entry_escapes_its_texts)
{
    EXPECT_EQ(missed_words::entry(QStringLiteral("keen"), QStringLiteral("adj. Eager.")),
              QStringLiteral("<p><B>keen</B> - adj. Eager.</p>"));
    EXPECT_EQ(missed_words::entry(QStringLiteral("a<b>"), QStringLiteral("n. x & y <i>")),
              QStringLiteral("<p><B>a&lt;b&gt;</B> - n. x &amp; y &lt;i&gt;</p>"));
}

}  // namespace qv::test
