#pragma once
// Colour text to an opaque colour, the rule of misc.getcolor.
#include <QRgb>
#include <QString>

namespace qv {

// "#RRGGBB" or "RRGGBB" to an opaque colour; a text too short for three pairs throws
// rt::out_of_range_error, a pair that is not hexadecimal reads its leading digits.
QRgb parse_hex_color(const QString& colour);

}  // namespace qv
