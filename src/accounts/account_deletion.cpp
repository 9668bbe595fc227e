#include "accounts/account_deletion.h"

#include "data/appstate.h"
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
    // A server error only for an answer that is one; a server never reached is said so.
    const char* why = !dbuseraccount::instance().has_server() ? dbuseraccount::no_server_text
                      : dbuseraccount::answered(result)
                          ? "The action could not be completed due to a server error. Please try again later."
                          : "The server could not be reached. Please try again later.";
    co_await rt::msgbox::show(t(why), t("Failed"), t("OK"), QString(), QString()).wait(life);
}

QCoro::Task<void> account_deletion::tell_cleared(bool cleared, bool server_said, const rt::lifetime& life)
{
    if (server_said)
        co_await rt::msgbox::show(t("Account deleted."), t("Success"), t("OK"), QString(), QString()).wait(life);
    if (!cleared)
        co_await rt::msgbox::show(t("Some of the data could not be cleared."), t("Error"), t("OK"), QString(),
                                  QString())
            .wait(life);
    pagestack::get().exitapplication();
}

void account_deletion::restart_and_tell(bool cleared, bool server_said)
{
    QList<std::pair<QString, QString>> messages;
    if (server_said)
        messages.append({t("Account deleted."), t("Success")});
    if (!cleared)
        messages.append({t("Some of the data could not be cleared."), t("Error")});
    QObject::disconnect(message_watch());
    if (!messages.isEmpty())
        message_watch() = QObject::connect(&pagestack::get(), &pagestack::page_created, [messages] {
            QObject::disconnect(message_watch());
            rt::post([messages] { rt::start(show_in_turn(messages)); });
        });
    pagestack::get().exitapplication();
}

bool account_deletion::finish_pending(std::function<void()> then)
{
    std::optional<dbuseraccount::deletion_mark> mark;
    QString stored;
    try {
        mark = dbuseraccount::read_deletion_mark();
        if (!mark)
            return false;
        stored = rt::to_text(appstate::get().globalkvs.getdefault(QStringLiteral("ServerAccountID"), QString()));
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
    rt::log(log_id, QStringLiteral("The deletion of account %1 is finished at this start").arg(mark->account));
    start_life().renew();
    rt::main_window* w = rt::main_window::instance();
    if (rt::page* p = w ? w->current_page() : nullptr)
        QObject::connect(p, &rt::page::going, p, [] { start_life().renew(); });
    rt::start(finish(*mark, std::move(then)));
    return true;
}

QCoro::Task<void> account_deletion::finish(dbuseraccount::deletion_mark mark, std::function<void()> then)
{
    const rt::lifetime& life = start_life();
    dbuseraccount& account = dbuseraccount::instance();
    const auto go_on = [&then] {
        if (then)
            then();
    };
    if (mark.server_deleted) {  // the server had said so: only the clearing was left
        restart_and_tell(dbuseraccount::clear_device(), true);
        co_return;
    }
    if (!account.has_server()) {
        rt::log(log_id, QStringLiteral("No account server to ask: the deletion's mark is dropped"));
        dbuseraccount::remove_deletion_mark();
        go_on();
        co_return;
    }
    QVariantMap result;
    {
        const rt::hud::scope calling(t("Calling server..."));
        result = co_await rt::start(account.delete_account(mark.account)).wait(life);
    }
    if (dbuseraccount::deleted(result)) {
        restart_and_tell(result.value(QStringLiteral("cleared")).toBool(), true);
        co_return;
    }
    if (!result.value(QStringLiteral("success")).toBool()) {  // no answer: the mark stays
        co_await rt::msgbox::show(t(unreached_text), t("Delete Account"), t("OK"), QString(), QString()).wait(life);
        go_on();
        co_return;
    }
    // The server refuses, perhaps because the first request deleted the account: the person decides.
    // Until an answer the mark stays, so a quit meanwhile asks again at the next start.
    dbuseraccount::write_deletion_mark({mark.account, false});
    rt::log(log_id, QStringLiteral("The server refuses the repeated deletion of account %1: the person is asked")
                        .arg(mark.account));
    const int answer =
        co_await rt::msgbox::ask(t(refused_text), t("Delete Account"), t("Keep"), QString(), t("Clear Data"))
            .wait(life);
    if (answer == rt::dialog_host::negative) {
        dbuseraccount::write_deletion_mark({mark.account, true});
        restart_and_tell(dbuseraccount::clear_device(), false);
        co_return;
    }
    if (answer == rt::dialog_host::positive) {
        rt::log(log_id, QStringLiteral("The account's data kept"));
        dbuseraccount::remove_deletion_mark();
    }
    go_on();
}

}  // namespace qv
