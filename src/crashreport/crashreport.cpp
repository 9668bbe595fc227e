/*
 * The flow at start links the stored crash reports, the player's answer and the breadcrumb.
 * createreporter() configures the shared reporter and puts the last run's breadcrumb into the mail
 * text; sendreportsifneeded() then starts a coroutine that asks, sends or deletes. It ends by
 * switching breadcrumb logging on and running the write test. That test overwrites the breadcrumb
 * file, so createreporter() has to come first or the mail loses the last code position.
 */
#include "crashreport/crashreport.h"

#include "accounts/server_config.h"
#include "crashreport/crash_reporter.h"
#include "crashreport/encryptdecrypt.h"
#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/msgbox.h"

namespace qv {

namespace {
constexpr int log_id = 950;
constexpr QRgb log_red = 0xFFFF0000;
constexpr int answer_yes = -1;  // the message box's positive button
constexpr int answer_no = -3;   // its cancel button
}  // namespace

crashreport::crashreport() : rt::code_module(QStringLiteral("crashreport")) { globals(); }

crashreport& crashreport::get()
{
    static crashreport instance;
    return instance;
}

// Resets only the reporter; installed_for and asking keep their values, so an open question and an
// installed handler are still known.
void crashreport::globals() { reporter = nullptr; }

QString crashreport::message_text()
{
    return QStringLiteral(
               "This is a crash report.  Please add any details to the report such as what you were "
               "doing when the crash happened.") +
           QString(6, QLatin1Char('\n')) + QStringLiteral("Technical crash data: ") +
           encryptdecrypt::get().getlastline();
}

void crashreport::createreporter()
{
    reporter = &crash_reporter::shared();
    reporter->set_recipients({server_config::get().helpdeskemail});
    reporter->set_subject(QString::fromLatin1(subject));
    reporter->set_message(message_text());
    reporter->set_attachment_pattern(QString::fromLatin1(attachment_pattern));
    const QString folder = rt::folders::documents();
    // The folder is remembered only after a successful install, so a failed one is tried again at
    // the next call.
    if (installed_for != folder && reporter->install(globalvars::get().version))
        installed_for = folder;
}

rt::handle<bool> crashreport::sendreportsifneeded(rt::sub_host* owner)
{
    // Without an owner, the waits are bound to this module itself.
    return rt::start(SendReportsIfNeeded(owner ? owner : this));
}

QCoro::Task<bool> crashreport::SendReportsIfNeeded(QPointer<rt::sub_host> owner)
{
    crash_reporter& shared = crash_reporter::shared();
    const int count = shared.report_count();
    rt::log(log_id, QStringLiteral("Number of reports: %1").arg(count));
    // A rebuilt menu asks again only when the question it had is no longer open.
    if (count > 0 && !asking) {
        // Clears the flag however the block is left, including by an exception or when the waiting
        // coroutine is destroyed; otherwise the question could not be asked again.
        struct open_question {
            bool& flag;
            explicit open_question(bool& f) : flag(f) { flag = true; }
            ~open_question() { flag = false; }
        } open(asking);
        co_await rt::sleep(owner.data(), 0);
        try {
            const int result = co_await rt::msgbox::ask(QString::fromLatin1(question), QString(), QStringLiteral("Yes"),
                                                        QStringLiteral("No"), QString())
                                   .wait(owner.data());
            if (result == answer_yes)
                co_await sendReports(reporter ? *reporter : shared, owner);
            else if (result == answer_no)
                shared.delete_all();
            else
                rt::log(log_id, QStringLiteral("Crash reports not answered; they are offered again"));
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Crash reports not offered: ") + e.message(), log_red);
            shared.delete_all();
        }
    }
    // Reached with or without stored reports. It is set before the test because benchmark() puts
    // back the value it finds.
    encryptdecrypt::get().loggingenabled = true;
    encryptdecrypt::get().benchmark();
    co_return true;
}

QCoro::Task<void> crashreport::sendReports(crash_reporter& sender, QPointer<rt::sub_host> owner)
{
    const crash_reporter::send_result r = co_await sender.send_all(owner.data());
    if (r.completed) {
        rt::log(log_id, QStringLiteral("Sent %1 reports").arg(r.sent.size()));
        // Handed over: the prompt does not come back for them.
        sender.delete_reports(r.sent);
    } else {
        rt::log(log_id, QStringLiteral("Failed to send reports: ") + r.error, log_red);
        // The person chose to send them: what could not be read or written is told; they stay for the next start.
        if (r.failure) {
            // Rethrowing recovers the type of the stored error, so that a failed read and a failed
            // write get different messages. The read_error handler must stand before the general
            // one.
            try {
                std::rethrow_exception(r.failure);
            } catch (const rt::files::read_error& e) {
                misc::get().tell_not_read(unkept::crash_report, e);
            } catch (const std::exception& e) {
                misc::get().tell_not_kept(unkept::crash_report, e);
            }
        } else if (r.told) {
            dbclass& db = appstate::get().db;
            QString told = db.translate(QString::fromLatin1(r.told));
            // Only the text about the missing mail program has a %1 and comes with kept_in. The
            // path goes in after translation, because the lookup uses the English text with its
            // placeholder.
            if (!r.kept_in.isEmpty())
                told = told.arg(misc::shown_path(r.kept_in));
            rt::msgbox::show(told, db.translate(QStringLiteral("Error")), db.translate(QStringLiteral("OK")), QString(),
                             QString());
        }
    }
}

}  // namespace qv
