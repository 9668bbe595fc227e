#pragma once
#include <optional>
// The account's deletion as a person asks for it, one flow for every page that offers it (the
// account page, the admin page): the progress display while the server works, the device's part
// on the server's "Success" (dbuseraccount::delete_account), the answer told, then the restart.
// A deletion whose request went out and got no answer (a time-out, a lost connection, the program
// closed meanwhile) may have happened on the server: when the settings file holds the deletion's
// mark, the next start asks the person over the first page whether to delete the account now or
// keep it; without it no later start can, and the person is told so and may send it again now. A
// deletion the server had confirmed before the clearing was done is finished at start without a
// question. Only the marked account is touched.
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
    // The account this device keeps when it is the marked one (its USERS row), else the settings' id.
    // When the row cannot be read, only a settings' id that is the marked one answers; otherwise
    // which account the device keeps is not known (nullopt) and nothing is decided by it. Throws
    // rt::error when the settings cannot be read.
    static std::optional<QString> kept_account(const QString& marked);

    // What follows the reason (request_failure) on the account page: when the request went out and
    // no answer came, and when the server was not reached or had a problem.
    static constexpr const char* unanswered_text =
        "Your account may have been deleted all the same. The deletion will be finished the next time Quorvel "
        "starts, unless you choose then to keep your account.";
    static constexpr const char* not_deleted_text = "Your account was not deleted. Please try again later.";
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
    // What follows the reason when the request went out unanswered and the settings file did not
    // take the mark, so no later start can finish the deletion; then the cause, then the question.
    static constexpr const char* unkept_text =
        "Your account may have been deleted all the same, but Quorvel could not keep a note of the deletion on this "
        "computer, so it cannot finish it the next time it starts.";
    static constexpr const char* try_again_text = "Send the deletion again now?";
    // What follows the reason when the next start's request failed.
    static constexpr const char* start_unfinished_text =
        "The deletion is not finished. Quorvel will ask you again the next time it starts.";

private:
    // Over the first page: the question, then the request when the person chooses to delete.
    static void ask_over_first_page(QString account);
    static QCoro::Task<void> finish(QString account);
    // The steps of finish: the question (true: delete now; keeping removes the mark), the request
    // under the progress display, a failed request told, the server's refusal asked about.
    static QCoro::Task<bool> chosen_to_delete(QString account, const rt::lifetime& life);
    static QCoro::Task<QVariantMap> delete_on_server(QString account, const rt::lifetime& life);
    static QCoro::Task<void> tell_unfinished(QVariantMap result, const rt::lifetime& life);
    // The deletion's mark is not in the settings file: told with the file's cause, and asked whether
    // to send the deletion again now (true) or leave it (Cancel, Enter).
    static QCoro::Task<bool> try_again_now(request_failure failure, const rt::lifetime& life);
    static QCoro::Task<void> ask_after_refusal(QString account, const rt::lifetime& life);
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
