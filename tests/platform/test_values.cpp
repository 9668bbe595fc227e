/*
 * Pins down the rules for values held in QVariant: when two are equal, how they hash, print and
 * read as numbers or booleans, and how lists share their contents. The rules lean on each other:
 * hashmap lookups and list searches must follow the same equality that values_equal gives. Most
 * tests are tables or short runs of calls with the expected result beside them. Text splitting and
 * the small least-recently-used cache are checked at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/recent.h"
#include "platform/values.h"

using namespace qv::rt;

namespace {
// Lets a table row write a map inline. Keys are QVariants, so a row can set the number 1 against
// the text "1".
QVariant map_of(std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    hashmap m;
    for (const auto& [k, v] : entries)
        m.insert(k, v);
    return QVariant::fromValue(m);
}
}  // namespace

TEST(values_test, equality_follows_value_rules)
{
    const QVariant abc = QVariant::fromValue(list::of({1, "b"}));
    struct row {
        QVariant a, b;
        bool eq;
    };
    // Numbers compare by value across types, so 1 equals 1.0, but a number equals neither its text
    // nor a boolean. An invalid QVariant and a nullptr are the same null, which differs from 0 and
    // from empty text. A list equals a QVariantList with equal elements, at any depth tried here
    // and from either side; a default-constructed list does not equal an empty one, while
    // list::make() does. Maps match their keys by these rules too.
    const row rows[] = {
        {1, 1.0, true},
        {1, 1.5, false},
        {5, QStringLiteral("5"), false},
        {QStringLiteral("a"), QStringLiteral("a"), true},
        {QStringLiteral("a"), QStringLiteral("A"), false},
        {QVariant(), QVariant(), true},
        {QVariant(), 0, false},
        {QVariant(), QStringLiteral(""), false},
        {QVariant::fromValue(nullptr), QVariant(), true},
        {qint64(7), 7.0f, true},
        {true, true, true},
        {true, 1, false},
        {QVariant::fromValue(list::of({1, "x"})), QVariant::fromValue(list::of({1.0, "x"})), true},
        {QVariant::fromValue(list::of({1})), QVariant::fromValue(list::of({1, 2})), false},
        {abc, QVariantList{1.0, "b"}, true},
        {QVariantList{1.0, "b"}, abc, true},
        {abc, QVariantList{1, "c"}, false},
        {QVariant::fromValue(list::of({abc})), QVariantList{QVariantList{1, "b"}}, true},
        {QVariant::fromValue(list()), QVariantList{}, false},
        {QVariant::fromValue(list::make()), QVariantList{}, true},
        {abc, QStringLiteral("[1, b]"), false},
        {map_of({{1, "x"}, {"k", abc}}), map_of({{1.0, "x"}, {"k", QVariantList{1, "b"}}}), true},
        {map_of({{1, "x"}}), map_of({{"1", "x"}}), false},
        {map_of({{1, "x"}}), map_of({{1, "x"}, {2, "y"}}), false},
        {map_of({}), QVariantList{}, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(values_equal(r.a, r.b), r.eq) << to_text(r.a).toStdString() << " vs " << to_text(r.b).toStdString();
}

TEST(values_test, hash_agrees_with_equality)
{
    hashmap m;
    m.insert(1, QStringLiteral("int"));
    // Stored under the int 1 and found by the double 1.0: equal values must hash alike, or the
    // lookup would miss. The text "1" is not equal to it and becomes a second key.
    EXPECT_EQ(m.value(1.0).toString(), "int");
    EXPECT_FALSE(m.contains(QStringLiteral("1")));
    m.insert(QStringLiteral("1"), QStringLiteral("text"));
    EXPECT_EQ(m.size(), 2);
    m.insert(QVariant(), 0);
    EXPECT_TRUE(m.contains(QVariant()));
    m.insert(QVariant::fromValue(list::of({1, 2})), QStringLiteral("list"));
    // The key was a list of ints. A QVariantList holding 1 and 2.0 finds it, so the hash must not
    // depend on the container type or on the elements' number types.
    EXPECT_EQ(m.value(QVariant(QVariantList{1, 2.0})).toString(), "list");
}

TEST(values_test, text_form_is_shortest)
{
    EXPECT_EQ(to_text(2.0), "2");
    EXPECT_EQ(to_text(0.1), "0.1");
    EXPECT_EQ(to_text(-3.25), "-3.25");
    // A float prints with the digits its own precision needs. Widened to double first, 0.1f would
    // show as 0.10000000149011612.
    EXPECT_EQ(to_text(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(to_text(0.1f), "0.1");
    EXPECT_EQ(to_text(QVariant()), "null");
    EXPECT_EQ(to_text(true), "true");
    EXPECT_EQ(to_text(qint64(12345678901)), "12345678901");
    EXPECT_EQ(to_text(QVariant::fromValue(list::of({1, "a", 2.5}))), "[1, a, 2.5]");
}

TEST(values_test, lenient_number_reading)
{
    // Leading spaces are skipped and reading stops at the first character that cannot continue the
    // number, so "12.5abc" gives 12.5.
    EXPECT_DOUBLE_EQ(read_double(QStringLiteral("  12.5abc")), 12.5);
    EXPECT_DOUBLE_EQ(read_double(QStringLiteral("0")), 0.0);
    EXPECT_DOUBLE_EQ(read_double(QStringLiteral(".0")), 0.0);
    EXPECT_DOUBLE_EQ(read_double(QStringLiteral("-4")), -4.0);
    EXPECT_DOUBLE_EQ(read_double(QStringLiteral("1e3")), 1000.0);
    // Fractions are cut toward zero, not rounded down: -7.9 gives -7, not -8.
    EXPECT_EQ(read_int(QStringLiteral("-7.9")), -7);
    EXPECT_EQ(read_int(7.9), 7);
    EXPECT_FLOAT_EQ(read_float(QStringLiteral("0.1")), 0.1f);
    // Text with no number at its start throws rather than giving 0. "-0" is refused as well,
    // although "0" and ".0" read as zero.
    for (const char* bad : {"", "abc", "  x1", "-0"})
        EXPECT_THROW(read_double(QString::fromLatin1(bad)), number_format_error) << bad;
    EXPECT_THROW(read_double(QVariant()), number_format_error);
    // Stricter than read_double: spaces around the number are allowed, but trailing text is not.
    EXPECT_TRUE(is_numeric_text(QStringLiteral(" 3.5 ")));
    EXPECT_FALSE(is_numeric_text(QStringLiteral("3.5x")));
}

// The two widths are expected separately because a value such as 2147483648 is too large for an
// int and still fits a long.
struct whole_case {
    QVariant value;
    std::optional<qint64> as_int;   // nullopt: does not read as an int
    std::optional<qint64> as_long;  // nullopt: does not read as a long
};

TEST(values_test, whole_numbers_outside_the_range_do_not_read_and_give_the_fallback)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The fraction goes before the range is checked, so "-2147483648.7" still reads as the
    // smallest int. 9.3e18 lies just above the largest long, about 9.22e18, and the largest
    // quint64 must be refused rather than wrap to -1. Infinity and NaN read as neither.
    const whole_case cases[] = {
        {QStringLiteral("1e20"), std::nullopt, std::nullopt},
        {1e20, std::nullopt, std::nullopt},
        {-1e20, std::nullopt, std::nullopt},
        {QStringLiteral("2147483647"), 2147483647, 2147483647},
        {QStringLiteral("2147483648"), std::nullopt, 2147483648LL},
        {QStringLiteral("-2147483648.7"), -2147483648LL, -2147483648LL},
        {QStringLiteral("-2147483649"), std::nullopt, -2147483649LL},
        {QVariant::fromValue(qint64(5000000000)), std::nullopt, 5000000000LL},
        {QVariant::fromValue(quint64(18446744073709551615ULL)), std::nullopt, std::nullopt},
        {9.3e18, std::nullopt, std::nullopt},
        {inf, std::nullopt, std::nullopt},
        {std::nan(""), std::nullopt, std::nullopt},
        {QStringLiteral("-12.9"), -12, -12},
    };
    for (const whole_case& c : cases) {
        const std::string label = to_text(c.value).toStdString();
        if (c.as_int)
            EXPECT_EQ(read_int(c.value), *c.as_int) << label;
        else
            EXPECT_THROW(read_int(c.value), number_format_error) << label;
        // No case reads as -5, so a fallback cannot be mistaken for a value that was read.
        EXPECT_EQ(read_int_or(c.value, -5), c.as_int.value_or(-5)) << label;
        if (c.as_long)
            EXPECT_EQ(read_long(c.value), *c.as_long) << label;
        else
            EXPECT_THROW(read_long(c.value), number_format_error) << label;
    }
}

TEST(values_test, read_bool_accepts_numbers_and_words)
{
    EXPECT_TRUE(read_bool(1));
    EXPECT_FALSE(read_bool(0));
    EXPECT_TRUE(read_bool(QStringLiteral("true")));
    EXPECT_FALSE(read_bool(QStringLiteral("False")));
    EXPECT_TRUE(read_bool(QStringLiteral("1")));
    // The second argument is the answer for null and for text that is neither a number nor a known
    // word.
    EXPECT_TRUE(read_bool(QVariant(), true));
    EXPECT_TRUE(read_bool(QStringLiteral("maybe"), true));
}

TEST(values_test, list_has_three_states)
{
    // A default-constructed list reports size 0 like an empty one, but adding to it throws; it has
    // to come from make() first.
    list uninit;
    EXPECT_FALSE(uninit.is_initialized());
    EXPECT_EQ(uninit.size(), 0);
    EXPECT_THROW(uninit.add(1), uninitialized_error);

    list empty = list::make();
    EXPECT_TRUE(empty.is_initialized());
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(values_equal(QVariant::fromValue(uninit), QVariant::fromValue(empty)));

    list shared = empty;  // reference semantics
    shared.add(QStringLiteral("x"));
    EXPECT_EQ(empty.size(), 1);
    // Unlike the assignment above, copy() gives separate contents: adding 2 here leaves the
    // original at one element.
    list copy = empty.copy();
    copy.add(2);
    EXPECT_EQ(empty.size(), 1);
    EXPECT_THROW(empty.get(1), out_of_range_error);
    // The search uses value equality, so 2.0 finds the int 2 and the text "2" finds nothing.
    EXPECT_EQ(copy.index_of(2.0), 1);
    EXPECT_EQ(copy.index_of(QStringLiteral("2")), -1);
    // Adding a list to itself must add only the elements it had at the start, 2 + 2 = 4, and not
    // chase its own growing end.
    copy.add_all(copy);
    EXPECT_EQ(copy.size(), 4);
}

TEST(values_test, split_keeps_inner_empty_pieces_and_drops_trailing_ones)
{
    struct row {
        const char* text;
        const char* sep;
        QStringList out;
    };
    // ",a,,b,," cuts into "", a, "", b, "", "" and loses the last two. ",,,": every piece is
    // empty, so nothing is left, while empty text has no separator to cut at and stays one empty
    // piece.
    const row rows[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",a,,b,,", ",", {"", "a", "", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {",,,", ",", {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(split_literal(QString::fromLatin1(r.text), QString::fromLatin1(r.sep)), r.out) << r.text;
    // The empty piece after "333" is dropped, as with a literal separator.
    EXPECT_EQ(split_regex(QStringLiteral("a1b22c333"), QStringLiteral("\\d+")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(split_regex(QStringLiteral("a b"), QStringLiteral(",")), (QStringList{"a b"}));
}

TEST(recent_test, a_full_cache_drops_the_least_recently_used_key)
{
    // Room for two keys. Finding 1 counts as a use and leaves 2 the oldest, so keeping 3 pushes
    // out 2 although 1 was stored earlier.
    recent<int, QString> kept(2);
    kept.keep(1, QStringLiteral("one"));
    kept.keep(2, QStringLiteral("two"));
    ASSERT_NE(kept.find(1), nullptr);  // 1 is now the more recently used
    kept.keep(3, QStringLiteral("three"));
    EXPECT_EQ(kept.find(2), nullptr);
    ASSERT_NE(kept.find(1), nullptr);
    EXPECT_EQ(*kept.find(1), QStringLiteral("one"));
    ASSERT_NE(kept.find(3), nullptr);
    EXPECT_EQ(*kept.find(3), QStringLiteral("three"));
}
