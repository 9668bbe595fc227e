/*
 * Checks how datetime turns millisecond ticks into text and text back into ticks, in local time.
 * The date and time formats are state shared by the whole process, so the fixture resets them
 * before and after each test. Expected ticks come mainly from local(), which builds them with Qt
 * alone and so follows the zone the tests run in; the test that names a fixed number sets its own
 * zone.
 */
#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "platform/errors.h"
#include "support/fixtures.h"

using namespace qv::rt;

class datetime_test : public ::testing::Test {
protected:
    void SetUp() override { datetime::reset_formats(); }
    void TearDown() override { datetime::reset_formats(); }
    static qint64 local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
    }
};

TEST_F(datetime_test, default_formats_and_settable_format)
{
    const qint64 t = local(2026, 3, 7, 14, 5, 9);
    EXPECT_EQ(datetime::date_format(), "MM/dd/yyyy");
    EXPECT_EQ(datetime::date(t), "03/07/2026");
    EXPECT_EQ(datetime::time(t), "14:05:09");
    datetime::set_date_format(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(datetime::date(t), "2026-03-07");
    EXPECT_EQ(datetime::date_parse(QStringLiteral("2026-03-07")), local(2026, 3, 7));
}

TEST_F(datetime_test, unicode_patterns)
{
    const qint64 t = local(2026, 12, 13, 9, 30, 0);
    EXPECT_EQ(datetime::format(t, QStringLiteral("h:mm a")), "9:30 AM");
    EXPECT_EQ(datetime::format(t, QStringLiteral("EEEE, MMM d")), "Sunday, Dec 13");
    EXPECT_EQ(datetime::format(t, QStringLiteral("yyyy-MM-dd'T'HH:mm")), "2026-12-13T09:30");
    // The remainder only shows that a time of day was read; which day a pattern without a date
    // gives is left open.
    EXPECT_EQ(datetime::parse(QStringLiteral("1:15 PM"), QStringLiteral("h:mm a")) % datetime::ticks_per_day != 0,
              true);
}

TEST_F(datetime_test, a_time_the_local_clocks_skip_is_read_as_the_moment_after_the_gap)
{
    // Berlin's clocks go from 02:00 to 03:00 that night, so 02:30 does not exist; it must give
    // 03:30 summer time, which is 01:30 UTC.
    const qv::test::time_zone berlin("Europe/Berlin");
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    EXPECT_EQ(datetime::parse(QStringLiteral("2025-03-30 02:30"), pattern),
              datetime::parse(QStringLiteral("2025-03-30 03:30"), pattern));
    EXPECT_EQ(datetime::parse(QStringLiteral("2025-03-30 03:30"), pattern), 1'743'298'200'000);
}

TEST_F(datetime_test, parse_failures_throw)
{
    EXPECT_THROW(datetime::date_parse(QStringLiteral("13/45/2026")), error);
    EXPECT_THROW(datetime::time_parse(QStringLiteral("noon")), error);
}

TEST_F(datetime_test, guard_restores_formats)
{
    {
        datetime::format_guard g;
        datetime::set_date_format(QStringLiteral("dd.MM.yy"));
        datetime::set_time_format(QStringLiteral("hh:mm a"));
    }
    EXPECT_EQ(datetime::date_format(), "MM/dd/yyyy");
    EXPECT_EQ(datetime::time_format(), "HH:mm:ss");
}

TEST_F(datetime_test, time_parse_is_today_on_the_clock)
{
    qv::test::virtual_time vt;
    // Today comes from the virtual clock, set to 1 May 2026 at 08:00, so the result does not hang
    // on the real day.
    vt->set_wall_ticks(local(2026, 5, 1, 8, 0, 0));
    EXPECT_EQ(datetime::time_parse(QStringLiteral("10:00:00")), local(2026, 5, 1, 10, 0, 0));
    EXPECT_EQ(datetime::add_days(local(2026, 5, 1, 10), 1), local(2026, 5, 2, 10));
    EXPECT_EQ(datetime::start_of_day(local(2026, 5, 1, 10)), local(2026, 5, 1));
}
