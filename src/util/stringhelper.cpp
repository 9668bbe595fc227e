/*
 * Builds random ids from secure hexadecimal digits, behind one shared instance.
 */
#include "util/stringhelper.h"

#include "platform/random.h"

namespace qv {

stringhelper::stringhelper() : rt::code_module(QStringLiteral("stringhelper")) {}

stringhelper& stringhelper::get()
{
    static stringhelper instance;
    return instance;
}

// Placeholder until the text utilities are built.
QString stringhelper::guid()
{
    const QString h = rt::secure_hex(8).toUpper();
    // The groups take digits 0 to 7, 8 to 11 and 12 to 15 of the text.
    return h.mid(0, 8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4);
}

QString stringhelper::fixdate(const QString& text) { return text; }

}  // namespace qv
