#include "accounts/account_deletion.h"

#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/hud.h"
#include "platform_ui/main_window.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/page.h"

namespace qv {

namespace {
constexpr int log_id = 15031;

// What the start's finishing waits for ends with the page it shows over: a quit (or anything else
// that takes the page) ends them before the page's dialogs complete as cancel.
rt::lifetime& start_life()
{
    static rt::lifetime life;
    return life;
}

QMetaObject::Connection& message_watch()
{
    static QMetaObject::Connection c;
    return c;
}

QMetaObject::Connection& question_watch()
{
    static QMetaObject::Connection c;
    return c;
}

// From the question's arrangement to its end: the account object may report twice in one start.
bool& asking()
{
    static bool a = false;
    return a;
}

QCoro::Task<void> show_in_turn(QList<std::pair<QString, QString>> messages)
{
    for (const auto& [text, title] : messages)
        co_await rt::msgbox::show(text, title, appstate::get().db.translate(QStringLiteral("OK")), QString(),
                                  QString());
}
}  // namespace

QString account_deletion::t(const char* text) { return appstate::get().db.translate(QString::fromUtf8(text)); }

QCoro::Task<void> account_deletion::run(const rt::lifetime& life)
{
    const QString id = dbuseraccount::instance().currentuser.AccountId;
    bool again = false;  // sent again after a request left unanswered
    while (true) {
        QVariantMap result;
        {
            // The server's part cannot be undone: while it runs, the progress display keeps the page
            // (taps and Escape), and the device's part runs in the request's own task.
            const rt::hud::scope calling(t("Calling server..."));
            result = co_await rt::start(dbuseraccount::instance().delete_account()).wait(life);
        }
        if (dbuseraccount::deleted(result)) {
            co_await tell_cleared(result.value(QStringLiteral("cleared")).toBool(), true, life);
            co_return;
        }
        if (!dbuseraccount::instance().has_server()) {
            co_await rt::msgbox::show(t(dbuseraccount::no_server_text), t("Failed"), t("OK"), QString(), QString())
                .wait(life);
            co_return;
        }
        if (again && result.value(QStringLiteral("success")).toBool()) {
            // The server refuses, perhaps because the request before deleted the account.
            co_await ask_after_refusal(id, life);
            co_return;
        }
        const request_failure failure = failure_of(result);
        if (failure != request_failure::unanswered) {
            co_await rt::msgbox::show(failure_message(failure, not_deleted_text), t("Failed"), t("OK"), QString(),
                                      QString())
                .wait(life);
            co_return;
        }
        // A request that went out unanswered may have deleted the account: the next start asks, if
        // the settings file holds the mark.
        if (dbuseraccount::deletion_mark_on_file()) {
            co_await rt::msgbox::show(failure_message(failure, unanswered_text), t("Delete Account"), t("OK"),
                                      QString(), QString())
                .wait(life);
            co_return;
        }
        if (!co_await try_again_now(failure, life))
            co_return;
        again = true;
    }
}

QCoro::Task<bool> account_deletion::try_again_now(request_failure failure, const rt::lifetime& life)
{
    rt::log(log_id, QStringLiteral("The deletion's mark is not in the data file: the next start cannot finish it"),
            0xFFFF0000);
    const auto [cause, file] = dbuseraccount::deletion_mark_refusal();
    cause_words::story story;
    story.add_plain(failure_message(failure, unkept_text));
    story.add(QString(), cause, misc::shown_path(file));
    story.add_plain(t(try_again_text));
    // Enter keeps the account as it stands.
    rt::handle<int> asked = rt::msgbox::show(story.text(), t("Delete Account"), t("Try Again"), t("Cancel"), QString(),
                                             QImage(), nullptr, nullptr, rt::dialog_host::cancel);
    story.mark_told();
    co_return co_await asked.wait(life) == rt::dialog_host::positive;
}

QList<std::pair<QString, QString>> account_deletion::told(bool cleared, bool server_said)
{
    QList<std::pair<QString, QString>> messages;
    if (server_said)
        messages.append({t("Account deleted."), t("Success")});
    if (!cleared) {
        const QString left = misc::get().not_cleared_text();
        messages.append({left.isEmpty() ? t("Some of the data could not be cleared.") : left, t("Error")});
    }
    return messages;
}

QCoro::Task<void> account_deletion::tell_cleared(bool cleared, bool server_said, const rt::lifetime& life)
{
    for (const auto& [text, title] : told(cleared, server_said))
        co_await rt::msgbox::show(text, title, t("OK"), QString(), QString()).wait(life);
    pagestack::get().exitapplication();
}

void account_deletion::restart_and_tell(bool cleared, bool server_said)
{
    const QList<std::pair<QString, QString>> messages = told(cleared, server_said);
    QObject::disconnect(message_watch());
    if (!messages.isEmpty())
        message_watch() = QObject::connect(&pagestack::get(), &pagestack::page_created, [messages] {
            QObject::disconnect(message_watch());
            rt::post([messages] { rt::start(show_in_turn(messages)); });
        });
    pagestack::get().exitapplication();
}

std::optional<QString> account_deletion::kept_account(const QString& marked)
{
    // The account's row in gamedb.db, beside the mark; the settings' id for a device whose data file
    // lost the row (an earlier clearing that stopped halfway) or cannot read it now.
    rt::sql& data = appstate::get().db.sql1;
    bool row_read = true;
    try {
        if (!marked.isEmpty() && data.is_initialized() &&
            rt::read_int_or(data.exec_query_single_result(
                                QStringLiteral("SELECT count(*) FROM USERS WHERE CAST(ACCOUNTID AS TEXT)=?"), {marked}),
                            0) > 0)
            return marked;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("The account's row not read: ") + e.message(), 0xFFFF0000);
        row_read = false;
    }
    const QString stored =
        rt::to_text(appstate::get().globalkvs.getdefault(QStringLiteral("ServerAccountID"), QString()));
    // An unread row may still be the marked account's: only the settings naming it answer then.
    if (!row_read && stored != marked)
        return std::nullopt;
    return stored;
}

bool account_deletion::finish_pending()
{
    if (asking())
        return false;
    std::optional<dbuseraccount::deletion_mark> mark;
    QString stored;
    try {
        mark = dbuseraccount::read_deletion_mark();
        if (!mark)
            return false;
        const std::optional<QString> kept = kept_account(mark->account);
        if (!kept) {
            rt::log(log_id,
                    QStringLiteral("Which account this device keeps is not known: the deletion's mark stays "
                                   "for a later start"),
                    0xFFFF0000);
            return false;
        }
        stored = *kept;
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("The account's deletion mark not read: ") + QString::fromUtf8(e.what()),
                0xFFFF0000);
        return false;
    }
    if (mark->account.isEmpty() || mark->account != stored) {
        rt::log(log_id, QStringLiteral("A deletion of account %1 was left unfinished, but this device keeps %2: "
                                       "nothing is deleted")
                            .arg(mark->account, stored.isEmpty() ? QStringLiteral("none") : stored));
        dbuseraccount::remove_deletion_mark();
        return false;
    }
    if (mark->server_deleted) {  // the server had said so: only the clearing was left
        rt::log(log_id, QStringLiteral("The deletion of account %1 is finished at this start").arg(mark->account));
        restart_and_tell(dbuseraccount::clear_device(), true);
        return true;
    }
    if (!dbuseraccount::instance().has_server()) {
        rt::log(log_id, QStringLiteral("No account server to ask: the deletion's mark is dropped"));
        dbuseraccount::remove_deletion_mark();
        return false;
    }
    // The first page does not wait: the question shows over it once it is built.
    rt::log(log_id, QStringLiteral("The deletion of account %1 may have happened: the person is asked over the first "
                                   "page")
                        .arg(mark->account));
    asking() = true;
    QObject::disconnect(question_watch());
    question_watch() = QObject::connect(&pagestack::get(), &pagestack::page_created, [account = mark->account] {
        QObject::disconnect(question_watch());
        rt::post([account] { ask_over_first_page(account); });
    });
    return false;
}

void account_deletion::ask_over_first_page(QString account)
{
    // What the question waits for ends with the page it shows over: a quit (or anything else that
    // takes the page) ends them before the page's dialogs complete as cancel, and the mark stays.
    start_life().renew();
    rt::main_window* w = rt::main_window::instance();
    if (rt::page* p = w ? w->current_page() : nullptr)
        QObject::connect(p, &rt::page::going, p, [] { start_life().renew(); });
    rt::start(finish(std::move(account)));
}

QCoro::Task<void> account_deletion::finish(QString id)
{
    const struct done {
        ~done() { asking() = false; }
    } ends_the_question;
    const rt::lifetime& life = start_life();
    if (!co_await chosen_to_delete(id, life))
        co_return;
    while (true) {
        const QVariantMap result = co_await delete_on_server(id, life);
        if (dbuseraccount::deleted(result)) {
            restart_and_tell(result.value(QStringLiteral("cleared")).toBool(), true);
            co_return;
        }
        // The earlier request's doubt stays until the person decides or the server says "Success".
        dbuseraccount::write_deletion_mark({id, false});
        if (result.value(QStringLiteral("success")).toBool()) {
            co_await ask_after_refusal(id, life);
            co_return;
        }
        // Asked again at the next start only if the settings file holds the mark.
        if (dbuseraccount::deletion_mark_on_file()) {
            co_await tell_unfinished(result, life);
            co_return;
        }
        if (!co_await try_again_now(failure_of(result), life))
            co_return;
    }
}

QCoro::Task<bool> account_deletion::chosen_to_delete(QString id, const rt::lifetime& life)
{
    const int choice =
        co_await rt::msgbox::ask(t(pending_text), t("Delete Account"), t(keep_text), QString(), t(delete_now_text))
            .wait(life);
    if (choice == rt::dialog_host::positive) {
        rt::log(log_id, QStringLiteral("The account %1 kept: its deletion's mark removed").arg(id));
        dbuseraccount::remove_deletion_mark();
    }
    // Closed without a choice: asked again at the next start.
    co_return choice == rt::dialog_host::negative;
}

QCoro::Task<QVariantMap> account_deletion::delete_on_server(QString id, const rt::lifetime& life)
{
    const rt::hud::scope calling(t("Calling server..."));
    co_return co_await rt::start(dbuseraccount::instance().delete_account(id)).wait(life);
}

QCoro::Task<void> account_deletion::tell_unfinished(QVariantMap result, const rt::lifetime& life)
{
    co_await rt::msgbox::show(failure_message(failure_of(result), start_unfinished_text), t("Delete Account"), t("OK"),
                              QString(), QString())
        .wait(life);
}

QCoro::Task<void> account_deletion::ask_after_refusal(QString id, const rt::lifetime& life)
{
    // The server refuses, perhaps because the earlier request deleted the account: the person decides.
    // Until an answer the mark stays, so a quit meanwhile asks again at the next start.
    rt::log(log_id,
            QStringLiteral("The server refuses the repeated deletion of account %1: the person is asked").arg(id));
    const int answer =
        co_await rt::msgbox::ask(t(refused_text), t("Delete Account"), t("Keep"), QString(), t("Clear Data"))
            .wait(life);
    if (answer == rt::dialog_host::negative) {
        dbuseraccount::write_deletion_mark({id, true});
        restart_and_tell(dbuseraccount::clear_device(), false);
    } else if (answer == rt::dialog_host::positive) {
        rt::log(log_id, QStringLiteral("The account's data kept"));
        dbuseraccount::remove_deletion_mark();
    }
}

}  // namespace qv
