#pragma once
// Why a server request failed, in one vocabulary for every request page and background box: the
// server could not be reached (the request never went out whole), did not answer (it went out and
// no whole reply came: a time-out, a connection lost), or had a problem (it answered, but with an
// error status or a reply it should not give). Each message is the reason's sentence followed by
// what it means for the person's request.
#include <QString>
#include <QVariantMap>

namespace qv {

enum class request_failure { unreached, unanswered, server_problem };

// The one classification: a whole reply means the server answered; a request that went out
// without one was not answered; anything else did not reach the server.
request_failure failure_of(bool sent, bool replied);
// A result map with "sent" and "answered" (the account deletion's, the password reset's).
request_failure failure_of(const QVariantMap& result);

// The reason's sentence in English (the catalogue's key).
const char* failure_reason(request_failure f);
// The reason's sentence and then `what_follows` (English, the catalogue's key), both translated.
QString failure_message(request_failure f, const char* what_follows);

}  // namespace qv
