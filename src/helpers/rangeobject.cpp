/*
 * Splits a range text at commas and keeps the trimmed pieces as text, so a malformed number is not
 * noticed while the text is set. A test walks the pieces, splits each at "~" and stops at the
 * first match: two parts are an interval with both ends included, anything else is a single value.
 */
#include "helpers/rangeobject.h"

#include <cmath>
#include <limits>

namespace qv {

void rangeobject::initialize(double tol)
{
    tolerance = tol;
    ranges.initialize();
}

rangeobject& rangeobject::set(const QString& range_text)
{
    if (!ranges.is_initialized())
        ranges.initialize();
    ranges.clear();
    for (const QString& piece : rt::split_regex(range_text, QStringLiteral(",")))
        ranges.add(piece.trimmed());
    return *this;
}

bool rangeobject::contains(const QVariant& value) const
{
    if (value.typeId() == QMetaType::QString)
        return checkstrings(value.toString());
    if (rt::is_number(value))
        return checknumbers(value.toDouble());
    return false;
}

bool rangeobject::checknumbers(double value) const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const QVariant& item : ranges.items()) {
        const QStringList parts = rt::split_literal(rt::to_text(item), QStringLiteral("~"));
        if (parts.size() == 2) {
            // "min" and "max" in any letter case leave that side open. The parts are parsed only
            // here, so a bad one throws only if no earlier item has matched.
            const double low = parts[0].toLower() == QLatin1String("min") ? -inf : rt::read_double(parts[0]);
            const double high = parts[1].toLower() == QLatin1String("max") ? inf : rt::read_double(parts[1]);
            if (low <= value && value <= high)
                return true;
        } else {
            // A single value is compared at single precision.
            const double single = double(rt::read_float(parts.value(0)));
            if (std::fabs(single - value) < tolerance)
                return true;
        }
    }
    return false;
}

bool rangeobject::checkstrings(const QString& value) const
{
    const QString v = value.trimmed();
    for (const QVariant& item : ranges.items()) {
        const QStringList parts = rt::split_literal(rt::to_text(item), QStringLiteral("~"));
        if (parts.size() == 2) {
            // Compares by character code, not by numeric value, so the text "10" lies within
            // "1~2".
            if (QString::compare(parts[0].trimmed(), v) <= 0 && QString::compare(parts[1].trimmed(), v) >= 0)
                return true;
        } else if (parts.value(0) == value) {
            return true;
        }
    }
    return false;
}

}  // namespace qv
