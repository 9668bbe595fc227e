#pragma once
// The process-wide date and time formats (Unicode date patterns) and conversions
// between ticks (ms since 1970, local time) and text.
#include <QDateTime>
#include <QString>

namespace qv::rt::datetime {

constexpr qint64 ticks_per_second = 1000;
constexpr qint64 ticks_per_minute = 60 * ticks_per_second;
constexpr qint64 ticks_per_hour = 60 * ticks_per_minute;
constexpr qint64 ticks_per_day = 24 * ticks_per_hour;

QString date_format();  // starts as "MM/dd/yyyy"
void set_date_format(const QString& pattern);
QString time_format();  // starts as "HH:mm:ss"
void set_time_format(const QString& pattern);
void reset_formats();

qint64 now();
QString date(qint64 ticks);  // in the date format
QString time(qint64 ticks);  // in the time format
QString format(qint64 ticks, const QString& unicode_pattern);
// Parse in the current formats; throw rt::error when the text does not fit.
qint64 date_parse(const QString& text);
qint64 time_parse(const QString& text);  // that time of today
qint64 date_time_parse(const QString& date_text, const QString& time_text);
qint64 parse(const QString& text, const QString& unicode_pattern);

// Unicode date pattern to Qt's format syntax.
QString to_qt_pattern(const QString& unicode_pattern);

// Restores the previous shared formats when it goes out of scope.
class format_guard {
public:
    format_guard() : date_(date_format()), time_(time_format()) {}
    ~format_guard()
    {
        set_date_format(date_);
        set_time_format(time_);
    }
    format_guard(const format_guard&) = delete;
    format_guard& operator=(const format_guard&) = delete;

private:
    QString date_, time_;
};

QDateTime to_local(qint64 ticks);
qint64 start_of_day(qint64 ticks);        // local midnight of that day
qint64 add_days(qint64 ticks, int days);  // same local time, calendar days (DST-safe)

}  // namespace qv::rt::datetime
