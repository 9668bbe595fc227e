#pragma once
// The account's deletion as a person asks for it, one flow for every page that offers it (the
// account page, the admin page): the progress display while the server works, the device's part
// on the server's "Success" (dbuseraccount::delete_account), the answer told, then the restart.
// A deletion that an earlier run asked for and did not see to its end (the program closed during
// the request or the clearing) is finished at the next start: the server is asked again, or the
// data is cleared when the server had already said so. Only the marked account is touched.
#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "accounts/dbuseraccount.h"
#include "platform/lifetime.h"

namespace qv {

class account_deletion {
public:
    // After the person's confirmation; its waits end with `life` (the asking page's).
    static QCoro::Task<void> run(const rt::lifetime& life);

    // At start, once the account object has found the stored account, before the first page: a mark
    // of that account is finished over the splash, then `then` opens the first page (unless the data
    // was cleared: the restart opens its own). A mark of another account, or with none stored, is
    // dropped and nothing is touched. True when `then` was left to the finishing.
    static bool finish_pending(std::function<void()> then);

    // What the next start tells when the server refuses the repeated request, and when it
    // cannot be reached (the mark then stays for the start after).
    static constexpr const char* refused_text =
        "Quorvel was closed while your account was being deleted. The server now says that it cannot delete the "
        "account: it may have been deleted already. Clear the account’s data from this computer?";
    static constexpr const char* unreached_text =
        "Quorvel was closed while your account was being deleted, and the server cannot be reached now. Quorvel "
        "will finish the deletion at its next start.";

private:
    static QCoro::Task<void> finish(dbuseraccount::deletion_mark mark, std::function<void()> then);
    // "Account deleted." (when the server said so), what could not be cleared, then the restart.
    static QCoro::Task<void> tell_cleared(bool cleared, bool server_said, const rt::lifetime& life);
    // The same at start, where the first page would ask for a player once the data is gone: the
    // restart first, the messages over its first page.
    static void restart_and_tell(bool cleared, bool server_said);
    static QString t(const char* text);
};

}  // namespace qv
