/*
 * Checks the numeric side of the list helper against results worked out by hand, from means and
 * z-scores to pairwise arithmetic, column sums and regression lines. Inputs are tiny, so exact
 * comparison is possible in nearly all places. Much of what is pinned is numeric behaviour a
 * rewrite could easily change: where values are narrowed to float or cut to whole numbers, and
 * when the answer is NaN or infinity instead of an error. The accuracy test also records log lines
 * through the shared sink and must reset it.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "helpers/list_cases.h"
#include "helpers/listhelper.h"
#include "platform/errors.h"
#include "platform/log.h"

using namespace qv;

using test::L;
using test::lh;
using test::row;

TEST(list_statistics, mean_variance_sd_and_z)
{
    // The sum is 40, so the mean is 5. The squared distances add up to 32, and 32 / 8 = 4: the
    // divisor is the item count, not one less. The z-scores follow as (2 - 5) / 2 = -1.5 and (9 -
    // 5) / 2 = 2.
    const rt::list data = L({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(lh().calc_mean(data), 5.0f);
    EXPECT_EQ(lh().calc_variance(data), 4.0f);
    EXPECT_EQ(lh().calc_sd(data), 2.0f);
    const rt::list z = lh().calc_z_scores(data);
    ASSERT_EQ(z.size(), 8);
    EXPECT_EQ(z.get(0).typeId(), QMetaType::Float);
    EXPECT_EQ(z.get(0).toFloat(), -1.5f);
    EXPECT_EQ(z.get(7).toFloat(), 2.0f);

    // No items means NaN, not zero or an exception. isnan is needed because NaN compares unequal
    // even to itself.
    EXPECT_TRUE(std::isnan(lh().calc_mean(rt::list::make())));
    EXPECT_TRUE(std::isnan(lh().calc_variance(rt::list::make())));
    EXPECT_TRUE(std::isnan(lh().calc_sd(rt::list::make())));
    EXPECT_TRUE(lh().calc_z_scores(rt::list::make()).empty());

    // Equal values have a deviation of zero, so each score is 0 / 0, which is NaN.
    const rt::list same = L({5, 5, 5});
    EXPECT_EQ(lh().calc_variance(same), 0.0f);
    for (const QVariant& v : lh().calc_z_scores(same).items())
        EXPECT_TRUE(std::isnan(v.toFloat()));
}

TEST(list_statistics, single_and_double_precision_steps)
{
    // The mean adds in single precision: 16777216 + 1 stays 16777216.
    EXPECT_EQ(lh().calc_mean(L({16777216.0, 1.0})), 8388608.0f);
    // The ranged sum adds in double precision and narrows after every step.
    EXPECT_EQ(lh().calc_sum(L({0.1, 0.2}), 0, 1), float(double(float(0.1)) + 0.2));
    // Both indexes are inclusive. A start beyond the end gives 0 without touching the list, but an
    // end beyond the last item raises.
    EXPECT_EQ(lh().calc_sum(L({1, 2, 3}), 3, 2), 0.0f);
    EXPECT_EQ(lh().calc_sum(L({"2.5", 1}), 0, 1), 3.5f);
    EXPECT_THROW(lh().calc_sum(L({"x"}), 0, 0), rt::number_format_error);
    EXPECT_THROW(lh().calc_sum(L({1}), 0, 1), rt::out_of_range_error);
}

TEST(list_statistics, pairwise_arithmetic)
{
    // The first list sets the length: the 5 is ignored, giving 1 * 3 and 2 * 4. A second list that
    // is too short raises, as the subtraction below shows.
    const rt::list prod = lh().calc_multiply(L({1, 2}), L({3, 4, 5}));
    EXPECT_EQ(prod.to_text(), "[3, 8]");
    EXPECT_EQ(prod.get(0).typeId(), QMetaType::Double);
    EXPECT_EQ(lh().calc_subtract(L({3, 1}), L({1, 3})).to_text(), "[2, -2]");
    EXPECT_THROW(lh().calc_subtract(L({3, 1}), L({1})), rt::out_of_range_error);
    // Differences are added before squaring, so 2 and -2 cancel out. In the last check 2 + 1 = 3,
    // and 3 * 3 / 2 = 4.5.
    EXPECT_EQ(lh().calc_mse(L({3, 1}), L({1, 3})), 0.0f);
    EXPECT_EQ(lh().calc_error(L({3, 1}), L({1, 3})), 0.0f);
    EXPECT_EQ(lh().calc_mse(L({3, 2}), L({1, 1})), 4.5f);

    QStringList lines;
    // The sink captures a local list by reference, so it is reset before the test ends. Both
    // non-finite results log the same line; the finite one logs nothing.
    rt::set_log_sink([&](int, const QString& text, QRgb) { lines << text; });
    EXPECT_EQ(lh().calc_accuracy_float(L({0, 0}), L({1, 1})), INFINITY);
    EXPECT_TRUE(std::isnan(lh().calc_accuracy_float(L({1}), rt::list::make())));
    EXPECT_EQ(lh().calc_accuracy_float(L({2, 2}), L({1, 2})), 0.75f);
    rt::set_log_sink(nullptr);
    EXPECT_EQ(lines, QStringList({"calc accuracy - infinity", "calc accuracy - infinity"}));
}

TEST(list_statistics, one_value_operations)
{
    // An unknown operator returns the values as they were.
    EXPECT_EQ(lh().calc_performmathoperationsinglevalue(L({1, 2}), "x", 3).to_text(), "[1, 2]");
    // Dividing by zero follows floating-point rules and gives infinity; nothing is raised.
    const rt::list div0 = lh().calc_performmathoperationsinglevalue(L({1, 2}), "/", 0);
    EXPECT_TRUE(std::isinf(div0.get(0).toFloat()));
    EXPECT_EQ(div0.get(1).typeId(), QMetaType::Float);
    EXPECT_EQ(lh().calc_performmathoperationsinglevalue(L({1, 2}), "*", 3).to_text(), "[3, 6]");
    EXPECT_EQ(lh().calc_performmathoperationsinglevalue(L({1, 2}), "+", 0.5f).to_text(), "[1.5, 2.5]");
    EXPECT_EQ(lh().calc_performmathoperationsinglevalue(L({1, 2}), "-", 1).to_text(), "[0, 1]");
    EXPECT_EQ(lh().calc_performmathoperationsinglevalue(L({1}), "/", 3).get(0).toFloat(), float(1.0 / 3.0));
}

TEST(list_statistics, lists_of_lists)
{
    const rt::list rows = L({row({1, 2}), row({3, 4}), row({5, 6})});
    const rt::list sums = lh().calc_sumlistoflistcolumns(rows);
    EXPECT_EQ(sums.to_text(), "[9, 12]");
    EXPECT_EQ(sums.get(0).typeId(), QMetaType::Double);
    EXPECT_EQ(lh().calc_meanlistoflistcolumns(rows).to_text(), "[4.5, 6]");
    // A single row comes back with its items as they were, so text survives here although summed
    // columns are doubles.
    const rt::list texts = lh().calc_sumlistoflistcolumns(L({row({"a", "b"})}));
    EXPECT_EQ(texts.to_text(), "[a, b]");
    EXPECT_EQ(texts.get(0).typeId(), QMetaType::QString);

    // Each pair of rows is multiplied once: 1*1 + 2*2 = 5, 1*3 + 2*4 = 11 and 3*3 + 4*4 = 25. The
    // flag leaves out a row paired with itself.
    EXPECT_EQ(lh().calc_sumofcrossproducts(L({row({1, 2}), row({3, 4})}), false).to_text(), "[5, 11, 25]");
    EXPECT_EQ(lh().calc_sumofcrossproducts(L({row({1, 2}), row({3, 4})}), true).to_text(), "[11]");
    // Items are multiplied position by position; this is not a matrix product.
    EXPECT_EQ(lh().calc_multiply_listoflists(L({row({1, 2})}), L({row({3, 4})})).to_text(), "[[3, 8]]");
    // Every row is cut to the first row's length.
    EXPECT_EQ(
        lh().calc_multiply_listoflists_bysingledimensionallist(L({row({1, 2}), row({3, 4, 9})}), L({2, 0.5})).to_text(),
        "[[2, 4], [1.5, 2]]");
}

TEST(list_statistics, regression)
{
    const orderedmap line = lh().calc_regressionline(L({1, 2, 3}), L({2, 4, 6}));
    EXPECT_EQ(line.get(QStringLiteral("slope")).toDouble(), 2.0);
    EXPECT_EQ(line.get(QStringLiteral("intercept")).toDouble(), 0.0);
    EXPECT_EQ(line.get(QStringLiteral("r2")).toDouble(), 1.0);
    EXPECT_EQ(line.get(QStringLiteral("slope")).typeId(), QMetaType::Double);
    // The key order is part of the contract, as the map lists its keys in a fixed order.
    EXPECT_EQ(line.keys().to_text(), "[slope, intercept, r2]");

    // With one vector the index from 0 serves as x. The points (0, 2), (1, 4), (2, 6) give slope 2
    // and intercept 2.
    const orderedmap v = lh().calc_regressionlinesinglevector(L({2, 4, 6}));
    EXPECT_EQ(v.get(QStringLiteral("slope")).toDouble(), 2.0);
    EXPECT_EQ(v.get(QStringLiteral("intercept")).toDouble(), 2.0);
    EXPECT_EQ(v.get(QStringLiteral("r2")).toDouble(), 1.0);
    EXPECT_EQ(v.get(QStringLiteral("equation")).toString(), "y=2x + 2");
    EXPECT_EQ(v.keys().to_text(), "[slope, intercept, r2, equation]");
    // A negative intercept keeps the plus sign in front of it.
    EXPECT_EQ(lh().calc_regressionlinesinglevector(L({-1, 1, 3})).get(QStringLiteral("equation")).toString(),
              "y=2x + -1");

    // A flat line has a valid slope and intercept, but without any spread in y its r2 is NaN.
    const orderedmap flat = lh().calc_regressionlinesinglevector(L({3, 3, 3}));
    EXPECT_EQ(flat.get(QStringLiteral("slope")).toDouble(), 0.0);
    EXPECT_EQ(flat.get(QStringLiteral("intercept")).toDouble(), 3.0);
    EXPECT_TRUE(std::isnan(flat.get(QStringLiteral("r2")).toDouble()));
    const orderedmap none = lh().calc_regressionlinesinglevector(rt::list::make());
    for (const char* k : {"slope", "intercept", "r2"})
        EXPECT_TRUE(std::isnan(none.get(QString::fromLatin1(k)).toDouble())) << k;

    // Running sums are truncated to whole numbers at every step: Sx = 3, Sxy = 6, Sxx = 8.
    const orderedmap cut = lh().calc_regressionline(L({1.5, 2.5}), L({1, 2}));
    // (2 * 6 - 3 * 3) / (2 * 8 - 3 * 3) = 3 / 7. Without the truncation the slope would be 1.
    EXPECT_DOUBLE_EQ(cut.get(QStringLiteral("slope")).toDouble(), 3.0 / 7.0);
}
