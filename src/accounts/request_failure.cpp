/*
 * Sorts a failed server request into one of three causes and turns the cause into a translated
 * message.
 */
#include "accounts/request_failure.h"

#include "data/appstate.h"

namespace qv {

request_failure failure_of(bool sent, bool replied)
{
    // A reply settles the matter, so `sent` counts only without one.
    if (replied)
        return request_failure::server_problem;
    return sent ? request_failure::unanswered : request_failure::unreached;
}

request_failure failure_of(const QVariantMap& result)
{
    // An absent key reads as false, so an empty map yields unreached.
    return failure_of(result.value(QStringLiteral("sent")).toBool(), result.value(QStringLiteral("answered")).toBool());
}

const char* failure_reason(request_failure f)
{
    switch (f) {
        case request_failure::unreached:
            return "The server could not be reached.";
        case request_failure::unanswered:
            return "The server did not answer.";
        case request_failure::server_problem:
            return "The server had a problem and could not complete the request.";
    }
    // Reached only by a value outside the enum.
    return "";
}

QString failure_message(request_failure f, const char* what_follows)
{
    dbclass& db = appstate::get().db;
    const QString reason = db.translate(QString::fromUtf8(failure_reason(f)));
    const QString then = db.translate(QString::fromUtf8(what_follows));
    // Sentences of Chinese and Japanese follow each other without a space.
    const bool spaced = !reason.endsWith(QChar(0x3002)) && !reason.endsWith(QChar(0xFF01));
    return spaced ? reason + QLatin1Char(' ') + then : reason + then;
}

}  // namespace qv
