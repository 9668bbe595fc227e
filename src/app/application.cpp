#include "app/application.h"

#include "app/wiring.h"

#include <QCoreApplication>

#include "platform/folders.h"
#include "platform/log.h"
#include "platform/ui/nav_controller.h"
#include "platform/ui/page.h"

namespace qv {

void init_application()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    const QString log_file = qEnvironmentVariable("QUORVEL_LOG");
    if (!log_file.isEmpty())
        rt::set_log_file(log_file);
    rt::log(1, QStringLiteral("Documents folder: %1").arg(rt::folders::documents()));
    connect_layers();
}

rt::main_window* create_main_window()
{
    auto* w = new rt::main_window;
    w->nav()->push(new rt::page);
    return w;
}

}  // namespace qv
