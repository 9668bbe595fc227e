#include "platform/last_resort.h"

#include "platform/lifetime.h"
#include "platform/log.h"

namespace qv::rt {

QString last_resort::describe(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const cancelled&) {
        return {};
    } catch (const std::exception& ex) {
        const QString what = QString::fromUtf8(ex.what());
        return what.isEmpty() ? QStringLiteral("(no message)") : what;
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void last_resort::report(const QString& context, std::exception_ptr e) noexcept
{
    try {
        const QString what = describe(e);
        if (what.isEmpty())
            return;
        log(log_id, QStringLiteral("Unhandled exception in %1: %2").arg(context, what), 0xFFFF0000);
    } catch (...) {
        // Logging itself failed; nothing more can be done here.
    }
}

}  // namespace qv::rt
