/*
 * Checks the string helper on padding, white space, splitting, file names, replacing and number
 * text, and then the two routines that make a player name fit to store. Where misc offers the same
 * routine as the string helper, both are held to the same answers. Name handling works in two
 * steps: unpaired surrogates are repaired first, then the text is cut by visible characters and
 * not by UTF-16 units. Expected values are mostly written out, so a changed edge case shows up as
 * a readable difference.
 */
#include <gtest/gtest.h>
#include <QRegularExpression>

#include "helpers/player_name.h"
#include "helpers/stringhelper.h"
#include "misc/misc.h"

using namespace qv;

namespace {
stringhelper& sh() { return stringhelper::get(); }
QString t(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(text_utilities, leading_zeros_digits_and_letters)
{
    // Empty text is not padded, and text already wide enough is never shortened.
    EXPECT_EQ(sh().addlz(""), "");
    EXPECT_EQ(sh().addlz("5"), "05");
    EXPECT_EQ(sh().addlz("10"), "10");
    EXPECT_EQ(sh().addnleadzeros("7", 3), "007");
    EXPECT_EQ(sh().addnleadzeros("1234", 3), "1234");
    EXPECT_EQ(sh().convertarabicnumberstoenglish(t("١٩٨٠ and ٠٧")), "1980 and 07");
    EXPECT_EQ(sh().convertarabicnumberstoenglish(t("۱۲")), t("۱۲"));  // other digit sets stay
    EXPECT_EQ(sh().numberstoletters("19a0", 1), QStringLiteral("AIa") + QChar(64));
    EXPECT_EQ(sh().numberstoletters("09", 0), "AJ");
    // Only runs of digits count, so the minus sign and the decimal point merely separate numbers:
    // 23.4 gives 23 and 4.
    EXPECT_EQ(sh().getnumberstolist("a1b-23.4").to_text(), "[1, 23, 4]");
    EXPECT_TRUE(sh().getnumberstolist("").is_initialized());
    EXPECT_TRUE(sh().getnumberstolist("").empty());
}

TEST(text_utilities, white_space)
{
    EXPECT_EQ(sh().getleadingwhitespace("  \tx y"), "  \t");
    EXPECT_EQ(sh().removeleadingwhitespace("  \tx y "), "x y ");
    EXPECT_EQ(sh().removewhitespace("  a \t  b   c "), "a b c");
    // Lines are trimmed and squeezed one by one. The blank line in the middle stays, as an empty
    // one, and the line breaks at the end go.
    EXPECT_EQ(sh().removeallwhitespace(" a  b \n    \n c\t d\n\n"), "a b\n\nc d");
    EXPECT_TRUE(sh().isemptyorwhitespaceonly(""));
    EXPECT_TRUE(sh().isemptyorwhitespaceonly(" \t "));
    // A line break does not count as white space for this check.
    EXPECT_FALSE(sh().isemptyorwhitespaceonly("\n"));
}

TEST(text_utilities, cutting_and_splitting)
{
    EXPECT_EQ(sh().limitstringsize("abcdef", 3), "abc");
    EXPECT_EQ(sh().limitstringsize("ab", 3), "ab");
    // The second argument is the number of parts, not their length. Spare characters go to the
    // first parts: 10 in 3 gives 4, 3 and 3.
    EXPECT_EQ(sh().splitstring("abcdefg", 2).to_text(), "[abcd, efg]");
    EXPECT_EQ(sh().splitstring("abcdefghij", 3).to_text(), "[abcd, efg, hij]");
    // With more parts than characters the last ones are empty, so the list still has the length
    // asked for.
    const rt::list nine = sh().splitstring("abcdefg", 9);
    ASSERT_EQ(nine.size(), 9);
    EXPECT_EQ(nine.get(6).toString(), "g");
    EXPECT_EQ(nine.get(7).toString(), "");
    EXPECT_EQ(nine.get(8).toString(), "");
    EXPECT_TRUE(sh().splitstring("abc", 0).empty());
    EXPECT_EQ(sh().stringtolist("ab").to_text(), "[a, b]");
    EXPECT_FALSE(sh().stringtolist("").is_initialized());
}

TEST(text_utilities, text_between_markers)
{
    EXPECT_EQ(sh().gettextstartingandendingwith("x<a>bc</a>y", "<a>", "</a>", true), "<a>bc</a>");
    EXPECT_EQ(sh().gettextstartingandendingwith("x<a>bc</a>y", "<a>", "</a>", false), "bc");
    // Without an end after the start, up to the last character but one.
    EXPECT_EQ(sh().gettextstartingandendingwith("]x[abcd", "[", "]", false), "abc");
    // Without the start marker the result is empty text, not the input.
    EXPECT_EQ(sh().gettextstartingandendingwith("abc", "[", "]", false), "");
}

TEST(text_utilities, file_name_parts)
{
    // The cut is made at the first dot, not the last.
    EXPECT_EQ(sh().removefileextension("a.b.txt"), "a");
    EXPECT_EQ(sh().removefileextension("abc"), "abc");
    EXPECT_EQ(sh().parsefilename("/x/y/z.txt"), "z.txt");
    EXPECT_EQ(sh().parsefilename("z.txt"), "z.txt");
    EXPECT_EQ(sh().parsefoldername("/x/y/z.txt"), "/x/y");
    EXPECT_EQ(sh().parsefoldername("z.txt"), "");
    EXPECT_EQ(misc::get().parsefilename("/x/y/z.txt"), "z.txt");
    EXPECT_EQ(misc::get().parsefoldername("/x/y/z.txt"), "/x/y");
    EXPECT_EQ(sh().parsewindowsfilename("C:\\a\\b.doc"), "b.doc");
    EXPECT_EQ(sh().parsewindowsfilename("b.doc"), "b.doc");
}

TEST(text_utilities, replacing)
{
    // Occurrences are counted from 1 here, and 0 returns empty text. The case-insensitive routine
    // below counts from 0, so its 1 means the second match.
    EXPECT_EQ(sh().replacenth("a-b-c", 2, "-", "+"), "a-b+c");
    EXPECT_EQ(sh().replacenth("a-b-c", 3, "-", "+"), "a-b-c");
    EXPECT_EQ(sh().replacenth("aaaa", 2, "aa", "X"), "aaX");  // occurrences do not overlap
    EXPECT_EQ(sh().replacenth("a-b", 0, "-", "+"), "");
    EXPECT_EQ(sh().replacecaseinsensitiventh("Cat cat CAT", "cat", "dog", 1), "Cat dog CAT");
    EXPECT_EQ(sh().replacecaseinsensitiventh("Cat", "dog", "x", 0), "Cat");
    // A slash is escaped after < as well as the usual quotes, line breaks and tabs.
    EXPECT_EQ(sh().escapestring("say \"hi\"\n\tnow </b>"), "say \\\"hi\\\"\\n\\tnow <\\/b>");
    // The text is taken apart into single characters and each listed entry removes one match, so
    // the last "a" stays.
    EXPECT_EQ(sh().removewholewords(rt::list::of({"a", "x"}), "abca"), "[b, c, a]");
    EXPECT_EQ(sh().removewholewords(rt::list::make(), "ab"), "[a, b]");
}

TEST(text_utilities, number_text)
{
    struct row {
        double n;
        int d;
        const char* text;
    };
    // The second number is the most decimals allowed; trailing zeros are dropped. Exact ties go to
    // the even digit, 0.125 to 0.12 and 0.375 to 0.38, and a value rounded to zero loses its minus
    // sign.
    const row rows[] = {
        {1234.5678, 2, "1,234.57"}, {1234.5, 2, "1,234.5"}, {99.9, 2, "99.9"},  {7, 2, "7"},        {0.1, 2, "0.1"},
        {1000000, 0, "1,000,000"},  {83, 3, "83"},          {0.125, 2, "0.12"}, {0.375, 2, "0.38"}, {2.5, 0, "2"},
        {-1234.5, 1, "-1,234.5"},   {-0.001, 2, "0"},       {0, 3, "0"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(sh().round2xp(r.n, r.d), r.text) << r.n;
        EXPECT_EQ(misc::get().round2xp(r.n, r.d), r.text) << r.n;
    }
}

TEST(text_utilities, guid_shape)
{
    // Sixteen hexadecimal digits and two hyphens make the 18 characters.
    const QRegularExpression shape(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString g = sh().guid();
        EXPECT_EQ(g.size(), 18);
        EXPECT_TRUE(shape.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    // The set drops duplicates, so any repeated value would leave fewer than 200.
    EXPECT_EQ(seen.size(), 200);
}

// A name from outside is cut on whole characters: a flag or an accented letter made of several code
// points is never split, and a name within the limit is kept as it is.
TEST(text_utilities, player_names_are_cut_on_whole_characters)
{
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");  // two code points, four units
    const QString e_acute = QStringLiteral("e\u0301");
    // A letter with any number of combining accents is a single character, which makes it easy to
    // build one of any length.
    const auto accented = [](int accents) { return QStringLiteral("M") + QString(accents, QChar(0x0301)); };
    const QString woman = QString::fromUtf8("\xF0\x9F\x91\xA9");
    const QString chain = woman + QChar(0x200D);           // emoji joined by zero-width joiners: one character
    const QString family = chain + chain + chain + woman;  // 11 units, one character
    struct row {
        QString name;
        int max;
        QString cut;
    };
    // The limit counts characters, but one character may hold at most 32 units. M with 31 accents
    // fills that exactly, and a family of 11 units stays whole. In the row with U+FE0F the cut
    // falls at 31, because unit 32 would be half of a surrogate pair. After a character cut like
    // this the rest is dropped, so "Bob" is lost.
    const row rows[] = {
        {QStringLiteral("Ann"), 60, QStringLiteral("Ann")},
        {QString(), 60, QString()},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        {flag + flag + flag, 2, flag + flag},
        {e_acute + e_acute + QStringLiteral("x"), 2, e_acute + e_acute},
        {QStringLiteral("abc"), 0, QString()},
        {QString(10'000'000, QLatin1Char('z')), 60, QString(60, QLatin1Char('z'))},
        // One character of megabytes is cut inside, on a whole code point, and ends the name.
        {accented(5'000'000), 60, accented(31)},
        {QStringLiteral("Ann") + accented(40) + QStringLiteral("Bob"), 60, QStringLiteral("Ann") + accented(31)},
        {chain.repeated(350'000), 60, chain.repeated(11).left(32)},
        {woman + QStringLiteral("\uFE0F\u200D") + chain.repeated(350'000), 60,
         (woman + QStringLiteral("\uFE0F\u200D") + chain.repeated(10)).left(31)},
        {family.repeated(70), 60, family.repeated(60)},
    };
    for (const row& r : rows) {
        EXPECT_EQ(cut_player_name(r.name, r.max), r.cut) << r.name.left(20).toStdString();
        // The yes-or-no check must agree with the cut: too long means exactly that cutting changes
        // the name.
        EXPECT_EQ(player_name_too_long(r.name, r.max), r.cut != r.name);
    }
    EXPECT_EQ(cut_player_name(QString(61, QLatin1Char('a'))).size(), player_name_max_chars);
}

// A name from outside is made valid text before it is cut: a surrogate without its pair (which
// SQLite would keep as "?" and the settings store as it is) becomes U+FFFD, a pair stays whole.
TEST(text_utilities, a_name_from_outside_is_valid_text_cut_to_the_longest_name)
{
    const QChar high(0xD83D), low(0xDE00);  // U+1F600 as a pair
    const QString pair = QString(high) + low;
    const QString bad = QStringLiteral("\uFFFD");
    struct row {
        QString name, held;
        bool cut;
    };
    // Each unpaired half becomes one U+FFFD, even when two stand side by side. In the last row the
    // replacement is the 60th character and just fits, which shows that repair comes before the
    // cut.
    const row rows[] = {
        {QStringLiteral("Ann"), QStringLiteral("Ann"), false},
        {QString(), QString(), false},
        {QStringLiteral("Ann") + high, QStringLiteral("Ann") + bad, false},
        {low + QStringLiteral("Ann"), bad + QStringLiteral("Ann"), false},
        {QStringLiteral("A") + pair + high + high + pair, QStringLiteral("A") + pair + bad + bad + pair, false},
        {QString(200, QLatin1Char('n')), QString(60, QLatin1Char('n')), true},
        {QString(59, QLatin1Char('n')) + low + QString(140, QLatin1Char('n')), QString(59, QLatin1Char('n')) + bad,
         true},
    };
    for (const row& r : rows) {
        bool cut = false;
        const QString held = held_player_name(r.name, &cut);
        EXPECT_EQ(held, r.held) << r.name.left(20).toStdString();
        EXPECT_TRUE(held.isValidUtf16());
        // The flag reports shortening only; a name that was merely repaired leaves it false.
        EXPECT_EQ(cut, r.cut) << r.name.left(20).toStdString();
        // What SQLite stores (UTF-8) reads back as the same text.
        EXPECT_EQ(QString::fromUtf8(held.toUtf8()), held);
    }
}
