#include "accounts/dbuseraccount.h"

#include "platform/log.h"

namespace qv {

QCoro::Task<bool> dbuseraccount::remote_update_yob(int yob, QString age, QString nick)
{
    if (yob_request) {
        const bool ok = co_await yob_request(yob, age, nick);
        if (ok)
            co_return true;
    }
    rt::log(2290, QStringLiteral("Error connecting to server."), 0xFFFF0000);
    co_return false;
}

}  // namespace qv
