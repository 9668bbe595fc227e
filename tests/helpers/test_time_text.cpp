/*
 * Checks the string helper's conversions between 12-hour and 24-hour times, the parts it takes
 * from a time, and its reordering of dates, plus the UTC formatter. Times travel as text
 * throughout, so the tables pin leading zeros, marker spelling and dropped seconds along with the
 * hour itself. The date test changes the shared date and time formats and confirms that the
 * helpers leave them alone.
 */
#include <gtest/gtest.h>

#include "helpers/gmtformatter.h"
#include "helpers/stringhelper.h"
#include "platform/datetime.h"
#include "platform/errors.h"

using namespace qv;

namespace {
stringhelper& sh() { return stringhelper::get(); }
}  // namespace

TEST(time_text, twenty_four_to_twelve_hour)
{
    struct row {
        const char* in;
        bool lz;
        const char* out;
    };
    // Text that already has a marker comes back as written, even with a small "pm". Otherwise
    // hours 0 and 24 both become 12 AM, seconds are dropped and outer spaces trimmed. The flag
    // only decides whether the hour is padded.
    const row rows[] = {
        {"05:15 PM", true, "05:15 PM"}, {"17:15", true, "05:15 PM"},   {"7:30", true, "07:30 AM"},
        {"7:30", false, "7:30 AM"},     {"12:30", true, "12:30 PM"},   {"0:10", false, "12:10 AM"},
        {"0:15", true, "12:15 AM"},     {"24:00", true, "12:00 AM"},   {"21:30:15", false, "9:30 PM"},
        {" 9:05 ", false, "9:05 AM"},   {"9:30 pm", false, "9:30 pm"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(sh().convertto12hrtime(QString::fromUtf8(r.in), r.lz), r.out) << r.in;
    EXPECT_EQ(sh().convertto12hrtime(QString::fromUtf8("١٧:١٥"), true), "05:15 PM");
}

TEST(time_text, twelve_to_twenty_four_hour)
{
    struct row {
        const char* in;
        bool lz;
        const char* out;
    };
    // The hour 12 is the special case: 12 AM becomes 0 and 12 PM stays 12, while other PM hours
    // gain 12. Text without a marker is taken as 24-hour time already.
    const row rows[] = {
        {"12:30 PM", false, "12:30"}, {"12:10 AM", false, "0:10"},   {"12:10 AM", true, "00:10"},
        {"21:30", false, "21:30"},    {"07:30 AM", true, "07:30"},   {"07:30 AM", false, "7:30"},
        {"05:15 PM", false, "17:15"}, {"9:30 p.m.", false, "21:30"}, {"9:30 a.m.", true, "09:30"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(sh().convertto24hrtime(QString::fromUtf8(r.in), r.lz), r.out) << r.in;
    // The hand-made conversion gives the same form.
    EXPECT_EQ(sh().convertto24hrtime_manually("05:15 PM", false), "17:15");
    EXPECT_EQ(sh().convertto24hrtime_manually("12:10 AM", true), "00:10");
}

TEST(time_text, markers_hours_and_minutes)
{
    EXPECT_FALSE(sh().is24hourtime("9:30 pm"));
    EXPECT_TRUE(sh().is24hourtime("05:15 PM"));
    EXPECT_FALSE(sh().is24hourtime("17:15"));
    EXPECT_EQ(sh().fixmessedupampmtime("9:30 pm"), "9:30 PM");
    // Anything after the marker is cut off, and text without a marker is left alone.
    EXPECT_EQ(sh().fixmessedupampmtime("9:30 p.m. extra"), "9:30 PM");
    EXPECT_EQ(sh().fixmessedupampmtime("17:15"), "17:15");
    // Without a marker the answer is worked out from the hour.
    EXPECT_EQ(sh().getampm("17:15"), "PM");
    EXPECT_EQ(sh().getampm("9:30 p.m."), "PM");
    EXPECT_EQ(sh().getampm("07:30 AM"), "AM");
    // This returns the hour as written; gethourfromtime24hr below converts it first, so 05 PM
    // gives 17.
    EXPECT_EQ(sh().gethour("07:30 AM"), "07");
    EXPECT_EQ(sh().getminute("07:30 AM"), "30");
    EXPECT_EQ(sh().getminute("21:30:15"), "30");
    EXPECT_EQ(sh().gethourfromtime24hr("05:15 PM", false), "17");
    EXPECT_EQ(sh().gethourfromtime24hr("12:15 am", true), "00");
    EXPECT_EQ(sh().gethourfromtime24hr("7:15", true), "07");
    // The flag works both ways: without it "05" loses its zero, with it "5" gains one.
    EXPECT_EQ(sh().getminutefromtime("07:05 PM", false), "5");
    EXPECT_EQ(sh().getminutefromtime("07:5 PM", true), "05");
    EXPECT_EQ(sh().getminutefromtime("07:00", false), "0");
    EXPECT_EQ(sh().timeminsecstoseconds("2:05"), 125);
    // The result is milliseconds since midnight.
    EXPECT_DOUBLE_EQ(sh().timetoticks("07:30 PM"), 19 * 3600000.0 + 30 * 60000.0);
    EXPECT_DOUBLE_EQ(sh().timetoticks("7:30"), 7 * 3600000.0 + 30 * 60000.0);
}

TEST(time_text, malformed_times_raise)
{
    EXPECT_THROW(sh().getminute("730"), rt::out_of_range_error);
    EXPECT_THROW(sh().convertto12hrtime("xx:30", true), rt::number_format_error);
    // The marker is only found after a space, so "07:30AM" raises.
    EXPECT_THROW(sh().getampm("07:30AM"), rt::out_of_range_error);
}

TEST(time_text, dates)
{
    const rt::datetime::format_guard keep;
    // These formats differ from those in the texts below, so the checks at the end would notice a
    // helper that left its own behind.
    rt::datetime::set_date_format(QStringLiteral("dd.MM.yyyy"));
    rt::datetime::set_time_format(QStringLiteral("h:mm a"));
    EXPECT_EQ(sh().removeseconds("2021-03-07 09:05:40"), "2021-03-07 09:05");
    EXPECT_EQ(sh().removeseconds("2021-03-07 09:05"), "2021-03-07 09:05");
    // A time without a date is left whole; its last part is minutes, not seconds.
    EXPECT_EQ(sh().removeseconds("10:20"), "10:20");
    EXPECT_EQ(sh().fixdate("3/7/2021 9:05"), "2021-03-07 09:05");
    EXPECT_EQ(sh().fixdate("12/31/2020 23:59:07"), "2020-12-31 23:59:07");
    EXPECT_EQ(sh().fixdate(QString::fromUtf8("٢٠٢١-٠٣-٠٧ 09:05")), "2021-03-07 09:05");
    // The time part is required, and a month of 13 raises instead of rolling over.
    EXPECT_THROW(sh().fixdate("3/7/2021"), rt::error);
    EXPECT_THROW(sh().fixdate("13/45/2021 9:05"), rt::error);
    // The way back drops the seconds and the zeros of month and day but keeps the padded hour. A
    // date already in that form is unchanged.
    EXPECT_EQ(sh().unfixdate("2021-03-07 09:05:40"), "3/7/2021 09:05");
    EXPECT_EQ(sh().unfixdate("3/7/2021 09:05"), "3/7/2021 09:05");
    // The shared formats are untouched, on success and on failure.
    EXPECT_EQ(rt::datetime::date_format(), "dd.MM.yyyy");
    EXPECT_EQ(rt::datetime::time_format(), "h:mm a");
}

TEST(time_text, valid_dates_and_utc_text)
{
    for (const char* ok : {"12/31/2020", "1-2-2020", "1-2/2020"})
        EXPECT_TRUE(sh().isvaliddate(QString::fromLatin1(ok))) << ok;
    // The year needs four digits and the whole text must match, including its end: a trailing line
    // break is refused.
    for (const char* bad : {"2020-12-31", "12/31/20", "", "x12/31/2020", "12/31/2020\n"})
        EXPECT_FALSE(sh().isvaliddate(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(sh().getgmtdatetimefromticks(0), "1970-01-01 00:00:00");
    gmtformatter f;
    f.initialize(QStringLiteral("EEE d MMM yyyy HH:mm"));
    // 1970 had 365 days, so this lands on the next New Year. The LL suffix matters because the
    // product, about 31.5 billion milliseconds, does not fit a 32-bit int.
    EXPECT_EQ(f.format(86400000LL * 365), "Fri 1 Jan 1971 00:00");
}
