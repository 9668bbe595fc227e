// Time-of-day and date texts.
#include <QLocale>
#include <QRegularExpression>

#include "helpers/gmtformatter.h"
#include "helpers/stringhelper.h"
#include "helpers/text_parts.h"
#include "platform/datetime.h"
#include "platform/log.h"

namespace qv {

namespace {
// Converts time-of-day texts between 12-hour and 24-hour form, takes hours, minutes and markers
// out of them, and rewrites dates between slash and dash form. Most of the time functions first
// look for an "A" or "P" to tell the two forms apart, then cut the text at ":" and " " with
// util::part, which throws when a piece is absent. The date functions instead parse into
// date_fields and write those out with another pattern. All of it works on texts passed in,
// without state between calls apart from fixed locale and pattern objects.
constexpr int log_id = 3011;

// Looks for a single upper-case letter, so "A.M." counts as well as "AM". Callers that accept
// lower case pass an upper-cased copy.
bool has_marker(const QString& s) { return s.contains(QLatin1Char('A')) || s.contains(QLatin1Char('P')); }

// "a.m." -> "AM", "pm" -> "PM"; a text with both letters ends as "AM".
QString normalise_marker(const QString& marker)
{
    QString m = marker;
    if (m.toUpper().contains(QLatin1Char('A')))
        m = QStringLiteral("AM");
    // Tests the text as the first step left it: once that is "AM" it holds no "P", which is why
    // "AM" wins when both letters occur.
    if (m.toUpper().contains(QLatin1Char('P')))
        m = QStringLiteral("PM");
    return m;
}

// The hour arrives as a number, so a zero typed in the input does not survive by itself;
// leading_zero alone decides.
QString hour_text(int hour, bool leading_zero)
{
    const QString h = QString::number(hour);
    return leading_zero ? stringhelper::get().addlz(h) : h;
}

const QLocale& c_locale()
{
    // A fixed locale keeps parsing and writing independent of the user's language settings. It is
    // built on first use and lives on, so the returned reference stays valid.
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

// A date and a time read with Unicode patterns, as fields of no time zone: a time inside a
// daylight-saving gap is kept as written.
struct date_fields {
    QDate date;
    QTime time;
};

date_fields read_fields(const QString& date_text, const QString& date_pattern, const QString& time_text,
                        const QString& time_pattern)
{
    const QDate d = c_locale().toDate(date_text.trimmed(), rt::datetime::to_qt_pattern(date_pattern));
    const QTime t = c_locale().toTime(time_text.trimmed(), rt::datetime::to_qt_pattern(time_pattern));
    // Qt reports a failed parse as an invalid value, not an exception. Throwing here keeps an
    // invalid date or time from reaching write_fields.
    if (!d.isValid() || !t.isValid())
        throw rt::error(QStringLiteral("Unparseable date: \"%1 %2\"").arg(date_text, time_text));
    return {d, t};
}

QString write_fields(const date_fields& dt, const QString& date_pattern, const QString& time_pattern)
{
    return c_locale().toString(dt.date, rt::datetime::to_qt_pattern(date_pattern)) + QLatin1Char(' ') +
           c_locale().toString(dt.time, rt::datetime::to_qt_pattern(time_pattern));
}

// Also true for a text without a colon, as both searches then give -1. Callers use it to choose
// between patterns with and without seconds.
bool one_colon(const QString& text) { return text.indexOf(QLatin1Char(':')) == text.lastIndexOf(QLatin1Char(':')); }
}  // namespace

QString stringhelper::convertto12hrtime(const QString& time, bool leading_zero) const
{
    const QString t = convertarabicnumberstoenglish(time);
    // The upper-cased copy serves the test only; a text that already has a marker comes back in
    // its own case and untrimmed.
    if (has_marker(t.toUpper()))
        return t;
    return convertto12hrtime_manually(t.trimmed(), leading_zero);
}

QString stringhelper::convertto12hrtime_manually(const QString& time, bool leading_zero) const
{
    const QString def = convertarabicnumberstoenglish(time);
    QString t = def.toUpper();
    if (has_marker(t))
        return def;
    t = t.trimmed();
    int hour = rt::read_int(util::part(t, QStringLiteral(":"), 0));
    const QString minute = util::part(t, QStringLiteral(":"), 1);
    QString marker = QStringLiteral("AM");
    // "13:05" becomes "1:05 PM", "12:05" stays 12 with PM, and "0:30" becomes "12:30 AM". Hour 24
    // counts as midnight and gives 12 with AM. Seconds are dropped, since only the piece after the
    // first colon is kept.
    if (hour > 12) {
        marker = hour <= 23 ? QStringLiteral("PM") : QStringLiteral("AM");
        hour -= 12;
    } else if (hour == 12) {
        marker = QStringLiteral("PM");
    } else if (hour == 0) {
        hour = 12;
    }
    return hour_text(hour, leading_zero) + QLatin1Char(':') + minute + QLatin1Char(' ') + marker;
}

QString stringhelper::convertto24hrtime(const QString& time, bool leading_zero) const
{
    const QString def = convertarabicnumberstoenglish(time).toUpper();
    if (!has_marker(def))
        return def;
    const QTime t = c_locale().toTime(def.trimmed(), rt::datetime::to_qt_pattern(QStringLiteral("h:mm a")));
    // A marker the pattern does not read, such as "P.M.", is left to the manual conversion, which
    // needs only its letter.
    if (!t.isValid())
        return convertto24hrtime_manually(def, leading_zero);
    return c_locale().toString(t, leading_zero ? QStringLiteral("HH:mm") : QStringLiteral("H:mm"));
}

QString stringhelper::convertto24hrtime_manually(const QString& time, bool leading_zero) const
{
    const QString def = convertarabicnumberstoenglish(time);
    QString t = def.toUpper();
    if (!has_marker(t))
        return def;
    t = t.trimmed();
    int hour = rt::read_int(util::part(t, QStringLiteral(":"), 0));
    // The marker is cut off at the space before the minute is taken: "3:05 P.M." gives "05".
    // Without a space, as in "3:05PM", the marker lookup below throws.
    const QString minute = util::part(util::part(t, QStringLiteral(" "), 0), QStringLiteral(":"), 1);
    const QString marker = normalise_marker(util::part(t, QStringLiteral(" "), 1));
    rt::log(log_id, QStringLiteral("Hour = %1, Minute = %2, AMPM = %3").arg(hour).arg(minute, marker));
    // Twelve is the exception on both sides: "12:10 PM" stays 12 and "12:10 AM" becomes 0, while
    // "3:05 PM" becomes 15.
    if (marker == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (marker == QLatin1String("AM") && hour == 12)
        hour = 0;
    return hour_text(hour, leading_zero) + QLatin1Char(':') + minute;
}

QString stringhelper::fixmessedupampmtime(const QString& time) const
{
    if (!has_marker(time.toUpper()))
        return time;
    // Rebuilds the text from its first two pieces, so "3:05 p.m." becomes "3:05 PM" and anything
    // after a second space is dropped.
    return util::part(time, QStringLiteral(" "), 0) + QLatin1Char(' ') +
           normalise_marker(util::part(time, QStringLiteral(" "), 1));
}

bool stringhelper::is24hourtime(const QString& time) const { return has_marker(time); }

QString stringhelper::getampm(const QString& time) const
{
    const QString t = fixmessedupampmtime(time);
    if (has_marker(t))
        return util::part(t, QStringLiteral(" "), 1);
    // Without a marker the hour decides: "14:10" is converted to "2:10 PM", and its second piece
    // is the answer.
    return util::part(convertto12hrtime(t, false), QStringLiteral(" "), 1);
}

QString stringhelper::gethour(const QString& time) const { return util::part(time, QStringLiteral(":"), 0); }

QString stringhelper::getminute(const QString& time) const
{
    if (has_marker(time))
        return util::part(util::part(time, QStringLiteral(":"), 1), QStringLiteral(" "), 0);
    return util::part(time, QStringLiteral(":"), 1);
}

QString stringhelper::gethourfromtime24hr(const QString& time, bool leading_zero) const
{
    // Normalising comes first because the test below looks for "AM" or "PM" as written; "3:05
    // p.m." would otherwise be taken for a 24-hour text and give 3, not 15.
    QString t = fixmessedupampmtime(time).toUpper();
    int hour = 0;
    QString marker;
    if (!t.contains(QLatin1String("AM")) && !t.contains(QLatin1String("PM"))) {
        hour = rt::read_int(util::part(t, QStringLiteral(":"), 0));
    } else {
        t = t.trimmed();
        hour = rt::read_int(util::part(t, QStringLiteral(":"), 0));
        marker = normalise_marker(util::part(t, QStringLiteral(" "), 1));
        if (marker == QLatin1String("PM") && hour < 12)
            hour += 12;
        if (marker == QLatin1String("AM") && hour == 12)
            hour = 0;
    }
    const QString h = hour_text(hour, leading_zero);
    rt::log(log_id, QStringLiteral("GetHourFromTime Timeval = %1, Hour = %2, AMPM = %3").arg(t, h, marker));
    return h;
}

QString stringhelper::getminutefromtime(const QString& time, bool leading_zero) const
{
    const QString t = time.toUpper().trimmed();
    QString minute = util::part(util::part(t, QStringLiteral(" "), 0), QStringLiteral(":"), 1);
    if (leading_zero)
        minute = addlz(minute);
    else if (minute.size() > 1 && minute.startsWith(QLatin1Char('0')))
        minute.remove(0, 1);
    rt::log(log_id, QStringLiteral("GetMinuteFromTime Timeval = %1, Minutes = %2").arg(t, minute));
    return minute;
}

int stringhelper::timeminsecstoseconds(const QString& text) const
{
    // Borrows the hour and minute readers for minutes and seconds: "2:30" gives 2 * 60 + 30 = 150.
    // A fraction of a second is cut off in the result, not rounded.
    const double m = rt::read_double(gethour(text));
    const double s = rt::read_double(getminute(text));
    rt::log(log_id, QStringLiteral("m ") + rt::number_text(m));
    rt::log(log_id, QStringLiteral("s ") + rt::number_text(s));
    return int(m * 60 + s);
}

double stringhelper::timetoticks(const QString& time) const
{
    // Brings both forms to 24 hours first, so "1:30 PM" counts as 13 hours and 30 minutes from
    // midnight. Seconds in the text add nothing.
    const QString t = convertto24hrtime(time, false);
    const double h = rt::read_double(gethour(t));
    const double m = rt::read_double(getminute(t));
    rt::log(log_id, QStringLiteral("h ") + rt::number_text(h));
    rt::log(log_id, QStringLiteral("m ") + rt::number_text(m));
    return h * double(rt::datetime::ticks_per_hour) + m * double(rt::datetime::ticks_per_minute);
}

QString stringhelper::removeseconds(const QString& date_time) const
{
    const qsizetype first = date_time.indexOf(QLatin1Char(':'));
    const qsizetype last = date_time.lastIndexOf(QLatin1Char(':'));
    // With one colon or none, first equals last and the text is kept. Otherwise everything from
    // the last colon on goes: "10:20:30" becomes "10:20".
    return first < last ? date_time.left(last) : date_time;
}

QString stringhelper::fixdate(const QString& date_time) const
{
    QString result = date_time;
    if (date_time.contains(QLatin1Char('/'))) {
        const qsizetype space = date_time.indexOf(QLatin1Char(' '));
        if (space < 0)
            throw rt::error(QStringLiteral("Unparseable date: \"%1\"").arg(date_time));
        const QString time_text = date_time.mid(space + 1);
        // "H:m", or "H:m:s" when the time carries seconds.
        const QString in_time = one_colon(time_text) ? QStringLiteral("H:m") : QStringLiteral("H:m:s");
        // "3/7/2024 9:5" is read with the single-letter patterns and written as "2024-03-07
        // 09:05". Seconds are written only if the input had them.
        const date_fields dt = read_fields(date_time.left(space), QStringLiteral("M/d/yyyy"), time_text, in_time);
        result = write_fields(dt, QStringLiteral("yyyy-MM-dd"),
                              one_colon(date_time) ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    }
    // Runs on both paths, so a text without "/" passes through the digit conversion too.
    return convertarabicnumberstoenglish(result);
}

QString stringhelper::unfixdate(const QString& date_time) const
{
    if (!date_time.contains(QLatin1Char('-')))
        return date_time;
    const qsizetype space = date_time.indexOf(QLatin1Char(' '));
    if (space < 0)
        throw rt::error(QStringLiteral("Unparseable date: \"%1\"").arg(date_time));
    // Seconds must parse when present but are not written: "2024-03-07 09:05:30" becomes "3/7/2024
    // 09:05".
    const date_fields dt = read_fields(date_time.left(space), QStringLiteral("yyyy-MM-dd"), date_time.mid(space + 1),
                                       one_colon(date_time) ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    return write_fields(dt, QStringLiteral("M/d/yyyy"), QStringLiteral("HH:mm"));
}

// Checks the shape of the whole text, not the calendar: "31/02/2024" passes, while a two-digit
// year or a time after the date fails.
bool stringhelper::isvaliddate(const QString& text) const
{
    static const QRegularExpression a(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,2}[-\\/]\\d{1,2}[-\\/]\\d{4}")));
    static const QRegularExpression b(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,2}\\/\\d{1,2}\\/\\d{4}")));
    return a.match(text).hasMatch() || b.match(text).hasMatch();
}

QString stringhelper::getgmtdatetimefromticks(qint64 ticks) const
{
    gmtformatter f;
    f.initialize(QStringLiteral("yyyy-MM-dd' 'HH:mm:ss"));
    // The current time is formatted for the log alone; the result depends only on ticks.
    rt::log(log_id, f.format(rt::datetime::now()));
    return f.format(ticks);
}

}  // namespace qv
