#pragma once
// The account's deletion as a person asks for it, one flow for every page that offers it (the
// account page, the admin page): the progress display while the server works, the device's part
// on the server's "Success" (dbuseraccount::delete_account), the answer told, then the restart.
// A deletion whose request went out and got no answer (a time-out, a lost connection, the program
// closed meanwhile) may have happened on the server: the next start asks the person over the first
// page whether to delete the account now or keep it. A deletion the server had confirmed before the
// clearing was done is finished at start without a question. Only the marked account is touched.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>
#include "platform/task.h"

#include "accounts/dbuseraccount.h"
#include "platform/lifetime.h"

namespace qv {

class account_deletion {
public:
    // After the person's confirmation; its waits end with `life` (the asking page's).
    static QCoro::Task<void> run(const rt::lifetime& life);

    // At start, once the account object has found the stored account, before the first page. A mark
    // whose server had confirmed the deletion: the data is cleared and the start restarted (true:
    // the caller opens no page). A mark of a request left unanswered: false, the caller opens the
    // first page and the question shows over it. A mark of another account, or with none stored,
    // is dropped and nothing is touched (false).
    static bool finish_pending();

    // What the account page tells when the request went out and no answer came.
    static constexpr const char* unanswered_text =
        "The server did not answer, so your account may have been deleted all the same. The deletion will be "
        "finished the next time Quorvel starts, unless you choose then to keep your account.";
    // The next start's question, its two buttons, and what it tells afterwards.
    static constexpr const char* pending_text =
        "Quorvel did not get the server’s answer when your account was being deleted, so the server may have "
        "deleted it already. Delete the account now, or keep it? If the server has deleted it already, a kept "
        "account’s scores stay on this computer only and are no longer saved on the server.";
    static constexpr const char* keep_text = "Keep My Account";
    static constexpr const char* delete_now_text = "Delete Now";
    static constexpr const char* refused_text =
        "The server says that it cannot delete the account: the earlier request may have deleted it already. Clear "
        "the account’s data from this computer?";
    static constexpr const char* start_error_text =
        "The account could not be deleted now due to a server error. Quorvel will ask you again the next time it "
        "starts.";
    static constexpr const char* start_unreached_text =
        "The server could not be reached or did not answer, so the deletion is not finished. Quorvel will ask you "
        "again the next time it starts.";

private:
    // Over the first page: the question, then the request when the person chooses to delete.
    static void ask_over_first_page(QString account);
    static QCoro::Task<void> finish(QString account);
    // "Account deleted." (when the server said so) and what could not be cleared, as (text, title).
    static QList<std::pair<QString, QString>> told(bool cleared, bool server_said);
    // The messages, then the restart (a page's deletion).
    static QCoro::Task<void> tell_cleared(bool cleared, bool server_said, const rt::lifetime& life);
    // The same at start, where the first page would ask for a player once the data is gone: the
    // restart first, the messages over its first page.
    static void restart_and_tell(bool cleared, bool server_said);
    static QString t(const char* text);
};

}  // namespace qv
