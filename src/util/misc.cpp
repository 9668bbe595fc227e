/*
 * Holds the small shared helpers behind one instance: number and file-name texts are passed on to
 * stringhelper, colours are parsed here, and the logging and memory hooks give fixed answers. The
 * constructor does the registrations that have to be in place before stored lists are read or the
 * named handler is called.
 */
#include "util/misc.h"

#include "platform/errors.h"
#include "platform/values.h"
#include "util/stringhelper.h"

namespace qv {

misc::misc() : rt::code_module(QStringLiteral("misc"))
{
    qRegisterMetaType<rt::list>();  // lists inside stored objects are read back by type name
    // Makes the method callable by its name; the lambda holds this, which get() keeps alive as a
    // static.
    def(QStringLiteral("tc_result"), [this](int result) { tc_result(result); });
}

misc& misc::get()
{
    static misc instance;
    return instance;
}

QString misc::round2xp(double number, int decimals) const { return stringhelper::get().round2xp(number, decimals); }

QRgb misc::getcolor(const QString& colour) const
{
    // With the sign in front the pairs start at 1, 3 and 5 for both spellings.
    const QString text = colour.contains(QLatin1Char('#')) ? colour : QLatin1Char('#') + colour;
    // Checked before the pairs are read, since they index up to position 6. Characters after that
    // are ignored.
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
            // Stops at the first other character: "1G" gives 1 and "G1" gives 0.
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    };
    // "1E90FF" gives 30, 144 and 255; qRgb sets the alpha to 255.
    return qRgb(pair(1), pair(3), pair(5));
}

bool misc::between(int x, int low, int high) const { return x >= low && x <= high; }

QString misc::parsefilename(const QString& path) const { return stringhelper::get().parsefilename(path); }

QString misc::parsefoldername(const QString& path) const { return stringhelper::get().parsefoldername(path); }

QString misc::logm(const QString&) const { return QString(); }
QString misc::logl(const QString&, int) const { return QString(); }
qint64 misc::logtime(const QString&, QRgb) const { return 0; }
QString misc::logexception() const { return QString(); }
QString misc::logfreemem() const { return QString(); }
QString misc::garbage() const { return QString(); }
QString misc::garbageiflowmem() const { return QString(); }
bool misc::checkbitmapmemory() const { return true; }
bool misc::checkmeminterstitial() const { return true; }
bool misc::checkmemsmallad() const { return true; }
bool misc::hardwarekeyboardpresent() const { return false; }

void misc::gen_error() const
{
    // Feeds a text that is no number to the number reader, only while the switch is on.
    if (links.generateerrors)
        rt::read_double(QStringLiteral("sdf"));
}

}  // namespace qv
