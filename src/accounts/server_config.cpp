/*
 * Holds the one set of server connection values the program shares. The constructor puts in
 * built-in defaults, and load() then overlays each value the JSON file gives in the right type.
 * The first call of get() runs both; a missing or malformed file is only logged there, so callers
 * still receive the defaults.
 */
#include "accounts/server_config.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

#include "platform/folders.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 15001;
}  // namespace

server_config::server_config()
    : weburl(),
      accounttype(QStringLiteral("quorvel")),
      noaccountemail(QStringLiteral("noaccount@quorvel.invalid")),
      helpdeskemail(),
      privacyurl(QStringLiteral("https://www.quorvel.invalid/privacy")),
      maxreplybytes(16 * 1024 * 1024)
{
}

server_config& server_config::get()
{
    static server_config instance = [] {
        server_config c;
        c.load(rt::folders::assets() + QStringLiteral("/config/server.json"));
        return c;
    }();
    return instance;
}

QString server_config::helpdesk() const
{
    // The part after the @ needs at least one dot, so a bare host name gives an empty result.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    const QString address = helpdeskemail.trimmed();
    return plain.match(address).hasMatch() ? address : QString();
}

bool server_config::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        rt::log(log_id, QStringLiteral("Server settings not found: ") + path);
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject()) {
        rt::log(log_id, QStringLiteral("Server settings unreadable: ") + path, 0xFFFF0000);
        return false;
    }
    const QJsonObject o = doc.object();
    // A missing key or a value that is not a string leaves the field alone, but an empty string
    // does replace it.
    const auto read = [&o](const char* key, QString& field) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            field = v.toString();
    };
    read("weburl", weburl);
    read("accounttype", accounttype);
    read("noaccountemail", noaccountemail);
    read("helpdeskemail", helpdeskemail);
    read("privacyurl", privacyurl);
    // A missing or non-numeric size becomes -1 and fails the first test; 2.5 fails the last one.
    // Up to 1e15 a double holds whole numbers exactly, so the conversion to qint64 loses nothing.
    const double cap = o.value(QLatin1String("maxreplybytes")).toDouble(-1);
    if (cap >= 1 && cap <= 1e15 && cap == std::floor(cap))
        maxreplybytes = qint64(cap);
    return true;
}

}  // namespace qv
