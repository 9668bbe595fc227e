/*
 * Converts between ticks, which are milliseconds since the epoch, and text or calendar days in the
 * machine's local time zone. Callers give patterns in Unicode date style; each use translates them
 * to Qt's letters before formatting or parsing. The shorter calls take their pattern from one
 * shared pair of date and time formats, so changing a format affects both the writing and the
 * reading of text from then on.
 */
#include "platform/datetime.h"

#include <QLocale>

#include "platform/errors.h"
#include "platform/scheduler.h"

namespace qv::rt::datetime {

namespace {
struct formats {
    QString date = QStringLiteral("MM/dd/yyyy");
    QString time = QStringLiteral("HH:mm:ss");
};
formats& fmt()
{
    static formats f;
    return f;
}
// Fixed to US English, so month names, day names and AM/PM do not vary with the system's language.
const QLocale& c_locale()
{
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}
}  // namespace

QString date_format() { return fmt().date; }
void set_date_format(const QString& pattern) { fmt().date = pattern; }
QString time_format() { return fmt().time; }
void set_time_format(const QString& pattern) { fmt().time = pattern; }
void reset_formats() { fmt() = formats{}; }

qint64 now() { return clock::now(); }

QDateTime to_local(qint64 ticks) { return QDateTime::fromMSecsSinceEpoch(ticks, Qt::LocalTime); }

// Works through the pattern one run of equal letters at a time, as the run's length picks the
// form: "EEE, d MMM yyyy h:mm a" becomes "ddd, d MMM yyyy h:mm AP".
QString to_qt_pattern(const QString& p)
{
    QString out;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'')) {  // quoted literal, '' is a quote
            qsizetype j = i + 1;
            QString lit;
            while (j < p.size()) {
                if (p[j] == QLatin1Char('\'')) {
                    if (j + 1 < p.size() && p[j + 1] == QLatin1Char('\'')) {
                        lit += QLatin1String("''");
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += p[j++];
            }
            // A literal that is never closed runs to the end of the pattern and gets its closing
            // quote here; i then lies past the end and the loop stops.
            out += QLatin1Char('\'') + lit + QLatin1Char('\'');
            i = j + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < p.size() && p[i + n] == c)
            ++n;
        const char ch = c.toLatin1();
        switch (ch) {
            case 'y':
                // Qt has only a two-digit and a four-digit year, so y, yyy and yyyyy all become
                // yyyy.
                out += n == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                break;
            case 'M':
            case 'L':
                out += QString(qMin<qsizetype>(n, 4), QLatin1Char('M'));
                break;
            case 'd':
                // Capped at two because Qt reads ddd and dddd as day names, which come from E
                // here.
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('d'));
                break;
            case 'E':
                out += n >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
                break;
            case 'H':
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('H'));
                break;
            case 'h':
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('h'));
                break;
            case 'k':
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('H'));
                break;
            case 'K':
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('h'));
                break;
            case 'm':
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('m'));
                break;
            case 's':
                out += QString(qMin<qsizetype>(n, 2), QLatin1Char('s'));
                break;
            case 'S':
                out += QStringLiteral("zzz");
                break;
            case 'a':
                out += QStringLiteral("AP");
                break;
            case 'z':
            case 'Z':
            case 'x':
            case 'X':
                out += QStringLiteral("t");
                break;
            default:
                // Quoted so that Qt does not take the letter for a field of its own: the T in
                // yyyy-MM-ddTHH:mm becomes 'T'. Separators pass through unchanged.
                if (c.isLetter())
                    out += QLatin1Char('\'') + QString(n, c) + QLatin1Char('\'');
                else
                    out += QString(n, c);
        }
        i += n;
    }
    return out;
}

QString format(qint64 ticks, const QString& unicode_pattern)
{
    return c_locale().toString(to_local(ticks), to_qt_pattern(unicode_pattern));
}

QString date(qint64 ticks) { return format(ticks, fmt().date); }
QString time(qint64 ticks) { return format(ticks, fmt().time); }

qint64 parse(const QString& text, const QString& unicode_pattern)
{
    const QString qp = to_qt_pattern(unicode_pattern);
    QDateTime dt = c_locale().toDateTime(text.trimmed(), qp);
    // A time the local clocks skip (a daylight-saving gap) reads as valid fields; it is the moment
    // the clocks show that time after the gap.
    if (!dt.date().isValid() || !dt.time().isValid()) {
        // A pattern without a date part parses as a time of 1970-01-01.
        const QTime t = c_locale().toTime(text.trimmed(), qp);
        if (!t.isValid())
            throw error(QStringLiteral("Unparseable date: \"%1\" (format %2)").arg(text, unicode_pattern));
        dt = QDateTime(QDate(1970, 1, 1), t, Qt::LocalTime);
    }
    dt.setTimeSpec(Qt::LocalTime);
    return dt.toMSecsSinceEpoch();
}

qint64 date_parse(const QString& text) { return parse(text, fmt().date); }

// Places the time on today's date, so the result depends on the day of the call; a time already
// past stays today and does not roll over to tomorrow.
qint64 time_parse(const QString& text)
{
    const QString qp = to_qt_pattern(fmt().time);
    const QTime t = c_locale().toTime(text.trimmed(), qp);
    if (!t.isValid())
        throw error(QStringLiteral("Unparseable time: \"%1\" (format %2)").arg(text, fmt().time));
    return QDateTime(to_local(now()).date(), t, Qt::LocalTime).toMSecsSinceEpoch();
}

qint64 date_time_parse(const QString& date_text, const QString& time_text)
{
    const qint64 d = date_parse(date_text);
    const QTime t = c_locale().toTime(time_text.trimmed(), to_qt_pattern(fmt().time));
    if (!t.isValid())
        throw error(QStringLiteral("Unparseable time: \"%1\"").arg(time_text));
    // Joins day and clock time as fields instead of adding milliseconds to midnight, which would
    // be an hour off after a clock change that day.
    return QDateTime(to_local(d).date(), t, Qt::LocalTime).toMSecsSinceEpoch();
}

// Gives the first moment that exists on the day, which is later than 00:00 where a clock change
// skips midnight.
qint64 start_of_day(qint64 ticks) { return to_local(ticks).date().startOfDay(Qt::LocalTime).toMSecsSinceEpoch(); }

// Moves by calendar days and keeps the clock time, so one day can span 23 or 25 hours across a
// clock change. A negative count goes back.
qint64 add_days(qint64 ticks, int days)
{
    const QDateTime dt = to_local(ticks);
    return QDateTime(dt.date().addDays(days), dt.time(), Qt::LocalTime).toMSecsSinceEpoch();
}

}  // namespace qv::rt::datetime
