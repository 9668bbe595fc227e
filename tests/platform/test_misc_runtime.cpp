/*
 * Checks that the random helpers respect their range, replay from a seed and give hex of the right
 * length, and that log lines reach the sink with passwords removed.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/log.h"
#include "platform/random.h"

using namespace qv;

TEST(random_test, rnd_is_uniform_in_half_open_range_and_seedable)
{
    rt::seed_random(42);
    std::set<int> seen;
    // With 2000 draws over five values a gap is practically impossible, so the set ends up holding
    // exactly 3 to 7.
    for (int i = 0; i < 2000; ++i) {
        const int k = rt::rnd(3, 8);
        ASSERT_GE(k, 3);
        ASSERT_LT(k, 8);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 5u);
    rt::seed_random(7);
    const int a = rt::rnd(0, 1000000);
    rt::seed_random(7);
    EXPECT_EQ(rt::rnd(0, 1000000), a);
    // An empty range yields its lower bound.
    EXPECT_EQ(rt::rnd(5, 5), 5);
    EXPECT_EQ(rt::secure_hex(16).size(), 32);
    EXPECT_NE(rt::secure_hex(16), rt::secure_hex(16));
}

TEST(log_test, lines_carry_id_and_colour_and_never_a_secret)
{
    int id = 0;
    QString text;
    QRgb colour = 0;
    rt::set_log_sink([&](int i, const QString& t, QRgb c) {
        id = i;
        text = t;
        colour = c;
    });
    rt::log(1234, QStringLiteral("login email=a@b.c&password=hunter2&x=1"), 0xFF00FF00);
    // The sink holds references to the locals above, so it is detached before they go out of
    // scope.
    rt::set_log_sink(nullptr);
    EXPECT_EQ(id, 1234);
    EXPECT_EQ(colour, 0xFF00FF00u);
    EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(text.contains(QStringLiteral("email=a@b.c")));
    EXPECT_EQ(rt::redact(QStringLiteral("{\"token\": \"abc\"}")).contains(QStringLiteral("abc")), false);
}
