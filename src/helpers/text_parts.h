#pragma once
// Internal helpers shared by the util modules.
#include <QString>
#include <QStringList>

#include "platform/errors.h"
#include "platform/values.h"

namespace qv::util {

// Piece k (from 0) of the text split at every separator, trailing empty pieces dropped.
inline QString part(const QString& text, const QString& separator, int k)
{
    const QStringList pieces = rt::split_literal(text, separator);
    if (k < 0 || k >= pieces.size())
        throw rt::out_of_range_error(
            QStringLiteral("No piece %1 of \"%2\" split at \"%3\".").arg(k).arg(text, separator));
    return pieces.at(k);
}

// A number as text: at least min_int integer digits, at most max_frac fraction digits
// (rounded half to even on the exact binary value), no trailing zeros, optional ","
// between groups of three integer digits.
QString format_number(double number, int min_int, int max_frac, bool grouping);

}  // namespace qv::util
