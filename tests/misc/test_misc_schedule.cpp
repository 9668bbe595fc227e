/*
 * Checks how set_schedule turns stored reminder settings into notification times. The tests write
 * reminders to the key-value store, set the test clock, call set_schedule and compare the list in
 * notificationhelper with local times converted to epoch milliseconds. The cases cover order,
 * language, missing or unreadable times and days on which the clocks change.
 */
#include <QDateTime>

#include "misc_fixture.h"
#include "notifications/notificationhelper.h"
#include "platform/datetime.h"
#include "platform/log.h"

using namespace qv;
using qv::test::misc_test;

namespace {
// Uses the time zone in force at the moment of the call, so tests that change the zone must do so
// first.
qint64 local(const QDate& d, int h, int min) { return QDateTime(d, QTime(h, min), Qt::LocalTime).toMSecsSinceEpoch(); }
}  // namespace

// Starts the tests at 10:00 on a fixed day with one stale entry in the schedule. The expected
// lists lack that entry, so set_schedule has to replace the list rather than add to it.
class reminder_test : public misc_test {
protected:
    void SetUp() override
    {
        misc_test::SetUp();
        start_player();
        today = QDate(2021, 6, 15);
        clock_->set_wall_ticks(local(today, 10, 0));
        notificationhelper::get().globals();
        notificationhelper::get().scheduled.add(1);  // an earlier schedule
    }
    void reminder(int i, bool on, const QString& time)
    {
        // Switch and time are separate keys, for example remindert1enabled and remindert1, so a
        // reminder can be on without a usable time.
        kvs().put(QStringLiteral("remindert%1enabled").arg(i), on);
        kvs().put(QStringLiteral("remindert%1").arg(i), time);
    }
    // Keeps the stored order, so comparing the result also checks the sorting.
    QList<qint64> scheduled() const
    {
        QList<qint64> out;
        for (const QVariant& v : notificationhelper::get().scheduled.items())
            out << v.toLongLong();
        return out;
    }
    QDate today;
};

TEST_F(reminder_test, next_occurrences_in_order)
{
    // 09:30 has passed at 10:00 and moves to tomorrow, which puts reminder 1 last in the expected
    // list.
    reminder(1, true, "09:30");
    reminder(2, true, "18:00");
    reminder(3, true, "10:00");  // exactly now: today
    const rt::datetime::format_guard keep;
    // A format unlike the stored times shows that set_schedule reads them regardless and leaves
    // the caller's format in place; the guard restores the earlier one.
    rt::datetime::set_time_format("h:mm a");
    misc::get().set_schedule();
    EXPECT_EQ(scheduled(), QList<qint64>({local(today, 10, 0), local(today, 18, 0), local(today.addDays(1), 9, 30)}));
    EXPECT_EQ(notificationhelper::get().message, "Reminder for brain training.");
    EXPECT_TRUE(notificationhelper::get().sound);
    EXPECT_EQ(rt::datetime::time_format(), "h:mm a");
}

TEST_F(reminder_test, translated_message)
{
    reminder(1, true, "18:00");
    set_language(2);
    misc::get().set_schedule();
    EXPECT_EQ(notificationhelper::get().message, "Recordatorio");
}

TEST_F(reminder_test, switched_off_or_without_time)
{
    reminder(1, false, "09:30");
    misc::get().set_schedule();
    EXPECT_TRUE(scheduled().isEmpty());  // the earlier schedule is gone too
    // The text FALSE stands for no time, so this reminder adds nothing although it is switched on.
    reminder(2, true, "FALSE");
    // An hour of one digit is accepted; 7:05 is before 10:00, so it falls on tomorrow.
    reminder(3, true, "7:05");
    misc::get().set_schedule();
    EXPECT_EQ(scheduled(), QList<qint64>({local(today.addDays(1), 7, 5)}));
}

TEST_F(reminder_test, unreadable_time_is_skipped_and_logged)
{
    reminder(1, true, "half past nine");
    // Has the right shape but an hour out of range, and is skipped just like plain words.
    reminder(2, true, "25:00");
    reminder(3, true, "18:00");
    QStringList lines;
    rt::set_log_sink([&](int, const QString& text, QRgb) { lines << text; });
    misc::get().set_schedule();
    rt::set_log_sink(nullptr);
    EXPECT_EQ(scheduled(), QList<qint64>({local(today, 18, 0)}));
    EXPECT_EQ(lines.filter(QStringLiteral("skipped")).size(), 2);
}

TEST_F(reminder_test, a_time_the_clocks_skip_today_is_still_today)
{
    const test::time_zone berlin("Europe/Berlin");
    const QDate change(2025, 3, 30);  // 02:00 becomes 03:00
    ASSERT_NE(QDateTime(change.addDays(-1), QTime(12, 0)).offsetFromUtc(),
              QDateTime(change.addDays(1), QTime(12, 0)).offsetFromUtc())
        << "the time zone could not be set";
    clock_->set_wall_ticks(local(change, 1, 0));
    reminder(1, true, "02:30");
    // 02:30 does not exist on this day; it is moved on by the missing hour to 03:30 instead of to
    // the next day.
    misc::get().set_schedule();
    EXPECT_EQ(scheduled(), QList<qint64>({local(change, 3, 30)}));
}

TEST_F(reminder_test, tomorrow_is_the_next_calendar_day_across_daylight_saving)
{
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Makes the C library read the changed TZ variable.
    tzset();
    const QDate before_change(2021, 3, 13);  // clocks go forward in the night to the 14th
    if (QDateTime(before_change, QTime(12, 0)).offsetFromUtc() ==
        QDateTime(before_change.addDays(1), QTime(12, 0)).offsetFromUtc())
        GTEST_SKIP() << "the time zone could not be set";
    clock_->set_wall_ticks(local(before_change, 10, 0));
    reminder(1, true, "09:30");
    misc::get().set_schedule();
    const QList<qint64> times = scheduled();
    ASSERT_EQ(times.size(), 1);
    // Compared as local date and time: adding 24 hours to 09:30 would give 10:30 here, because the
    // night is an hour short.
    const QDateTime at = rt::datetime::to_local(times[0]);
    EXPECT_EQ(at.date(), before_change.addDays(1));
    EXPECT_EQ(at.time(), QTime(9, 30));
    // A null value means TZ was not set before, which differs from being set but empty.
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    tzset();
}
