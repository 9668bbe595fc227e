/*
 * Checks range texts such as "1, 3~5, 10~max" against numbers and texts, together with small
 * helpers for bounds, clamping and null substitution. Range cases go through in(), which asks the
 * shared comparisonhelper, or through a local rangeobject that is given initialize() first, then
 * set(), then read. The value tests call the shared helper objects directly and pin down where
 * comparisonhelper, stringhelper and misc differ on nearly the same question.
 */
#include <gtest/gtest.h>

#include "helpers/comparisonhelper.h"
#include "helpers/rangeobject.h"
#include "helpers/stringhelper.h"
#include "misc/misc.h"
#include "platform/errors.h"

using namespace qv;

namespace {
bool in(const QVariant& v, const QString& range) { return comparisonhelper::get().inrange(v, range); }
}  // namespace

TEST(range_object, numbers_against_values_and_intervals)
{
    // A single value, a closed interval and one open upward: 4.5 and 5.0 fall in 3~5 and 1000.0 in
    // 10~max, while 5.5 and 9.99 lie in the gap between the two.
    const QString r = QStringLiteral("1, 3~5, 10~max");
    for (double v : {1.0, 3.0, 4.5, 5.0, 1000.0})
        EXPECT_TRUE(in(v, r)) << v;
    for (double v : {2.0, 5.5, 9.99})
        EXPECT_FALSE(in(v, r)) << v;
    EXPECT_TRUE(in(-1000000, QStringLiteral("min~0")));
    EXPECT_TRUE(in(0, QStringLiteral("min~0")));
    EXPECT_FALSE(in(0.1, QStringLiteral("min~0")));
    EXPECT_TRUE(in(5, QStringLiteral("1~10")));
    EXPECT_TRUE(in(5.0f, QStringLiteral("1~10")));
}

TEST(range_object, single_values_compare_in_single_precision)
{
    EXPECT_TRUE(in(0.5, QStringLiteral("0.5")));
    // 0.5 is exact as a float, but 1000.1 becomes about 1000.099976, some 0.00002 away from the
    // double, so the two do not match here.
    EXPECT_FALSE(in(1000.1, QStringLiteral("1000.1")));
    rangeobject r;
    // Given 0.01, the same pair matches, since the rounding gap of about 0.00002 is far smaller.
    r.initialize(0.01);
    EXPECT_TRUE(r.set(QStringLiteral("1000.1")).checknumbers(1000.1));
}

TEST(range_object, texts_against_values_and_alphabetical_intervals)
{
    EXPECT_TRUE(in(QStringLiteral("1"), QStringLiteral("1, %")));
    EXPECT_TRUE(in(QStringLiteral("%"), QStringLiteral("1, %")));
    EXPECT_FALSE(in(QStringLiteral("2"), QStringLiteral("1, %")));
    // Spaces around a list item are dropped, but a space in the tested value counts.
    EXPECT_FALSE(in(QStringLiteral(" 1"), QStringLiteral("1, %")));
    for (const char* v : {"a", "c", "f"})
        EXPECT_TRUE(in(QString::fromLatin1(v), QStringLiteral("a~f"))) << v;
    EXPECT_FALSE(in(QStringLiteral("g"), QStringLiteral("a~f")));
    // Case matters: "A" (65) sorts before "a" (97).
    EXPECT_FALSE(in(QStringLiteral("A"), QStringLiteral("a~f")));
    // A text of digits is compared as text: "5" sorts after "10".
    EXPECT_FALSE(in(QStringLiteral("5"), QStringLiteral("1~10")));
}

TEST(range_object, other_values_and_bad_items)
{
    EXPECT_FALSE(in(QVariant::fromValue(rt::list::of({1})), QStringLiteral("1")));
    EXPECT_FALSE(in(QVariant(), QStringLiteral("1")));
    EXPECT_THROW(in(3, QStringLiteral("a~f")), rt::number_format_error);
    // "max" must stand right at the "~".
    EXPECT_THROW(in(3, QStringLiteral("1~ max")), rt::number_format_error);
    rangeobject r;
    r.initialize(1e-8);
    // set() returns the object itself, which is what allows a check to be chained onto it.
    EXPECT_EQ(&r.set(QStringLiteral(" a , b~c ")), &r);
    EXPECT_EQ(r.ranges.to_text(), "[a, b~c]");
}

TEST(value_tests, bounds_and_clamps)
{
    auto& c = comparisonhelper::get();
    EXPECT_TRUE(c.betweenlowerinclusive(5, 5, 10));
    EXPECT_FALSE(c.betweenlowerinclusive(10, 5, 10));
    // Reversed bounds hold nothing: 7 is not at least 10.
    EXPECT_FALSE(c.betweenlowerinclusive(7, 10, 5));
    EXPECT_TRUE(c.betweenlowerinclusivefloat(5.0f, 5.0f, 10.0f));
    // Comparisons with NaN are false, so a NaN value or bound gives false.
    EXPECT_FALSE(c.betweenlowerinclusivefloat(std::nanf(""), 0.0f, 10.0f));
    EXPECT_FALSE(c.betweenlowerinclusivefloat(1.0f, std::nanf(""), 10.0f));
    EXPECT_EQ(c.ifgreaterthan_makeequal(12, 10), 10);
    EXPECT_EQ(c.ifgreaterthan_makeequal(8, 10), 8);
    EXPECT_EQ(c.iflessthan_makeequal(8, 10), 10);
    EXPECT_EQ(c.iflessthan_makeequal(12, 10), 12);
    auto& m = misc::get();
    EXPECT_TRUE(m.between(5, 5, 10));
    // Unlike betweenlowerinclusive, this one includes the upper bound.
    EXPECT_TRUE(m.between(10, 5, 10));
    EXPECT_FALSE(m.between(11, 5, 10));
    EXPECT_FALSE(m.between(7, 10, 5));
}

TEST(value_tests, null_tests_and_substitutions)
{
    auto& c = comparisonhelper::get();
    auto& s = stringhelper::get();
    const QString def = QStringLiteral("def");
    EXPECT_EQ(c.isnull2(QString(""), def), def);
    EXPECT_EQ(c.isnull2(QStringLiteral("null"), def), def);
    EXPECT_EQ(c.isnull2(QVariant(), def), def);
    EXPECT_EQ(c.isnull2(QStringLiteral(" "), def), " ");
    EXPECT_EQ(c.isnull2(QStringLiteral("NULL"), def), "NULL");
    EXPECT_EQ(s.isnull2(QStringLiteral("null"), def), def);
    // The text "false" is null for stringhelper but an ordinary value for comparisonhelper.
    EXPECT_TRUE(s.isnull(QStringLiteral("false")));
    EXPECT_FALSE(c.isnull(QStringLiteral("false")));
    EXPECT_TRUE(c.isnull(QVariant()));
    EXPECT_TRUE(c.isnullobject(QVariant()));
    EXPECT_TRUE(s.isnull(QVariant()));
    // A value equal to the second argument is replaced by the third; otherwise it comes back
    // unchanged.
    EXPECT_EQ(c.isval(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")), "b");
    EXPECT_EQ(s.isval(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("b")), "a");
    EXPECT_EQ(c.isval2(QStringLiteral("Yes"), QStringLiteral("yes"), QStringLiteral("eq"), QStringLiteral("ne")), "ne");
    EXPECT_EQ(s.isval2(QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("eq"), QStringLiteral("ne")), "eq");
}
