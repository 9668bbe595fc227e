/*
 * Keeps a breadcrumb, one short text in the documents folder that names the last code position and
 * is replaced at each step. Writing needs two flags: loggingenabled, set from outside, and
 * benchmarkpassed, decided by a timed write test. Until both are true the file stays untouched, so
 * getlastline() can still return what the previous run left. The base64 helpers stand apart from
 * this.
 */
#include "crashreport/encryptdecrypt.h"

#include <QByteArray>

#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/appearance.h"

namespace qv {

namespace {
constexpr int log_id = 970;
constexpr QRgb log_red = 0xFFFF0000;
}  // namespace

encryptdecrypt::encryptdecrypt() : rt::code_module(QStringLiteral("encryptdecrypt")) { globals(); }

encryptdecrypt& encryptdecrypt::get()
{
    static encryptdecrypt instance;
    return instance;
}

void encryptdecrypt::globals()
{
    loggingenabled = false;
    benchmarkpassed = false;
}

void encryptdecrypt::write(const QString& text)
{
    try {
        // Rewritten often (20 times by the write test alone): a crash of the application keeps it
        // all the same.
        rt::files::write_string_unsynced(rt::folders::documents(), QString::fromLatin1(file_name), text);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Breadcrumb not written: ") + e.message(), log_red);
    }
}

void encryptdecrypt::lastcodeline(int line, const QString& module, const QString& sub)
{
    if (loggingenabled && benchmarkpassed)
        write(QString::number(line) + QLatin1Char(';') + module + QLatin1Char(';') + sub.trimmed());
}

void encryptdecrypt::clearlastline()
{
    if (loggingenabled && benchmarkpassed)
        write(QString());
}

QString encryptdecrypt::getlastline() const
{
    const QString dir = rt::folders::documents();
    const QString name = QString::fromLatin1(file_name);
    try {
        // An absent file reads as empty text; only a failed read takes the branch below.
        return QString::fromUtf8(rt::files::read_if_present(dir, name).value_or(QByteArray()));
    } catch (const rt::files::read_error& e) {
        // Said in the report, which is never taken for one without a breadcrumb.
        rt::log(log_id, QStringLiteral("Breadcrumb not read: ") + e.message(), log_red);
        return QStringLiteral("(the breadcrumb could not be read: %1)").arg(e.message());
    }
}

void encryptdecrypt::benchmark()
{
    misc::get().logtime(QStringLiteral("Benchmark Start"), log_red);
    const bool was_enabled = loggingenabled;
    // Both flags are forced on, since lastcodeline() would otherwise write nothing and the test
    // would time an empty loop. The 20 lines and the clearing make 21 writes.
    loggingenabled = true;
    benchmarkpassed = true;
    for (int i = 0; i < 20; ++i)
        lastcodeline(0, QStringLiteral("EncryptDecrypt"), QStringLiteral("benchmark"));
    clearlastline();
    loggingenabled = was_enabled;
    benchmarkpassed = misc::get().logtime(QStringLiteral("Benchmark End"), log_red) <= 20;
    // Below version 15 the breadcrumb stays off, whatever the test measured.
    if (rt::os_version() < 15)
        benchmarkpassed = false;
}

QString encryptdecrypt::base64encode(const QString& text)
{
    if (text.isEmpty())
        return QString();
    // Encoding goes through UTF-8, so text outside Latin-1 survives the round trip: "é" becomes
    // "w6k=".
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString encryptdecrypt::base64decode(const QString& text)
{
    if (text.isEmpty())
        return QString();
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

}  // namespace qv
