/*
 * Appends application events to a local log, one JSON object per line; initialize has to succeed
 * before logevent accepts an event.
 */
#include "app/analytics.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/scheduler.h"

namespace qv {

QString analytics::log_path() { return rt::folders::documents() + QStringLiteral("/analytics.jsonl"); }

void analytics::initialize()
{
    // Appending no bytes tries the path without adding a line, so the flag below stays false when
    // the log cannot be written.
    rt::files::append_bytes(QString(), log_path(), QByteArray(), false);
    initialized_ = true;
}

void analytics::logevent(const QString& name)
{
    if (!initialized_)
        throw rt::error(QStringLiteral("analytics not initialised"));
    const QJsonObject line{{QStringLiteral("ticks"), double(rt::clock::now())}, {QStringLiteral("event"), name}};
    rt::files::append_bytes(QString(), log_path(), QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n', false);
}

}  // namespace qv
