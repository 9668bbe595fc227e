/*
 * Formats milliseconds since 1970 as UTC text with fixed English names. Call initialize() before
 * format(), which uses the pattern it converted and stored.
 */
#include "helpers/gmtformatter.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include "platform/datetime.h"

namespace qv {

void gmtformatter::initialize(const QString& pattern) { simpledateformat = rt::datetime::to_qt_pattern(pattern); }

QString gmtformatter::format(qint64 ticks) const
{
    static const QLocale posix(QLocale::English, QLocale::UnitedStates);
    return posix.toString(QDateTime::fromMSecsSinceEpoch(ticks, QTimeZone::utc()), simpledateformat);
}

}  // namespace qv
