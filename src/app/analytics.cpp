#include "app/analytics.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/scheduler.h"

namespace qv {

QString analytics::log_path() { return rt::folders::documents() + QStringLiteral("/analytics.jsonl"); }

void analytics::initialize()
{
    QFile f(log_path());
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        throw rt::error(QStringLiteral("analytics log not writable: ") + f.errorString());
    initialized_ = true;
}

void analytics::logevent(const QString& name)
{
    if (!initialized_)
        throw rt::error(QStringLiteral("analytics not initialised"));
    const QJsonObject line{{QStringLiteral("ticks"), double(rt::clock::now())}, {QStringLiteral("event"), name}};
    QFile f(log_path());
    if (!f.open(QIODevice::Append | QIODevice::WriteOnly))
        throw rt::error(QStringLiteral("analytics log not writable: ") + f.errorString());
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    if (f.write(bytes) != bytes.size())
        throw rt::error(QStringLiteral("analytics event not written: ") + f.errorString());
}

}  // namespace qv
