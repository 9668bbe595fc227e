/*
 * Reads colour text as three hexadecimal pairs and gives an opaque colour.
 */
#include "helpers/colortext.h"

#include "platform/errors.h"

namespace qv {

QRgb parse_hex_color(const QString& colour)
{
    const QString text = colour.contains(QLatin1Char('#')) ? colour : QLatin1Char('#') + colour;
    // Seven characters are '#' and three pairs, so the reads up to index 6 stay inside the text;
    // anything after that is ignored.
    if (text.size() < 7)
        throw rt::out_of_range_error(QStringLiteral("Not a colour: \"%1\"").arg(colour));
    // Leading hexadecimal digits of a pair count; a pair without one reads as 0.
    auto pair = [&](int at) {
        int value = 0;
        for (int i = at; i < at + 2; ++i) {
            const char16_t c = text[i].unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            // Stops at the first bad digit: "1G" gives 1, "G1" gives 0.
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    };
    return qRgb(pair(1), pair(3), pair(5));
}

}  // namespace qv
