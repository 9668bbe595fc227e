/*
 * Builds the one shared misc object and answers its small requests for text, colours and ranges.
 * Number, file name and colour work is passed straight on to helpers, while the logging and memory
 * hooks do nothing and return fixed values. None of these methods changes the object's state.
 */
#include "misc/misc.h"

#include <QDir>

#include "globals/globalvars.h"
#include "helpers/colortext.h"
#include "helpers/isolated.h"

#include "helpers/stringhelper.h"
#include "platform/errors.h"
#include "platform/values.h"

namespace qv {

misc::misc() : rt::code_module(QStringLiteral("misc"))
{
    qRegisterMetaType<rt::list>();  // lists inside stored objects are read back by type name
    // The handler holds a bare this, which stays valid because the only instance is the static one
    // in get().
    def(QStringLiteral("tc_result"), [this](int result) { tc_result(result); });
}

misc& misc::get()
{
    static misc instance;
    return instance;
}

QString misc::round2xp(double number, int decimals) const { return stringhelper::get().round2xp(number, decimals); }

QRgb misc::getcolor(const QString& colour) const { return parse_hex_color(colour); }

// Both ends count: between(5, 5, 9) is true. With low above high no x matches.
bool misc::between(int x, int low, int high) const { return x >= low && x <= high; }

QString misc::parsefilename(const QString& path) const { return stringhelper::get().parsefilename(path); }

QString misc::parsefoldername(const QString& path) const { return stringhelper::get().parsefoldername(path); }

QString misc::shown_path(const QString& path)
{
    QString shown = QDir::toNativeSeparators(path);
    // Walking backwards keeps the positions still to visit unmoved by each insert: "/a/b" gets its
    // zero-width space, an invisible break point, at 3.
    for (qsizetype i = shown.size() - 1; i > 0; --i)  // never after a leading separator
        if (shown[i] == QLatin1Char('/'))
            shown.insert(i + 1, QChar(0x200B));
    return isolated_left_to_right(shown);
}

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
    // With the switch on, "sdf" is no number, so the read throws.
    if (globalvars::get().generateerrors)
        rt::read_double(QStringLiteral("sdf"));
}

}  // namespace qv
