/*
 * Turns an escaped exception into a log line, then a call to the listener, then, for a person's
 * action, a call to the teller. Each stage of report() has its own try block, so one that throws
 * does not keep the next from running and nothing leaves the noexcept function. The two hearers
 * are process-wide slots that start empty.
 */
#include "platform/last_resort.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

#include "platform/errors.h"
#include "platform/lifetime.h"
#include "platform/log.h"

namespace qv::rt {

namespace {
last_resort::hearer& teller()
{
    static last_resort::hearer h;
    return h;
}
last_resort::hearer& listener()
{
    static last_resort::hearer h;
    return h;
}
// Read and set only after the check for the application thread has passed, so a plain bool is
// enough.
bool telling = false;

bool on_application_thread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}
}  // namespace

QString last_resort::describe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const cancelled&) {
        // The empty text is what makes report() stop without logging. That is why an exception
        // with an empty message gets a placeholder instead.
        return {};
    } catch (const std::exception& ex) {
        const QString what = QString::fromUtf8(ex.what());
        return what.isEmpty() ? QStringLiteral("(no message)") : what;
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void last_resort::set_teller(hearer h) { teller() = std::move(h); }

void last_resort::set_listener(hearer h) { listener() = std::move(h); }

void last_resort::report(const QString& context, std::exception_ptr e, origin from) noexcept
{
    bool told = false;
    // Rethrown only to learn the type, since an exception_ptr cannot be inspected directly. The
    // pointer must hold an exception.
    try {
        std::rethrow_exception(e);
    } catch (const told_error&) {
        told = true;  // told where it was thrown: logged only
    } catch (...) {
    }
    report_info info;
    try {
        info = report_info{context, describe(e), from};
        if (info.what.isEmpty())
            return;
        log(log_id,
            (told ? QStringLiteral("Failure already told, in %1: %2") : QStringLiteral("Unhandled exception in %1: %2"))
                .arg(context, info.what),
            0xFFFF0000);
    } catch (...) {
        // Logging itself failed; the listener and the teller may still hear of it.
    }
    if (told)
        return;
    try {
        if (listener())
            listener()(info);
    } catch (...) {
    }
    if (from != origin::action || !teller() || !on_application_thread() || telling)
        return;
    telling = true;
    try {
        const hearer t = teller();  // the teller may replace itself
        t(info);
    } catch (...) {
        try {
            log(log_id, QStringLiteral("The failure above could not be told"), 0xFFFF0000);
        } catch (...) {
        }
    }
    telling = false;
}

}  // namespace qv::rt
