#include "app/application.h"

#include <QCoreApplication>

#include "platform/folders.h"
#include "platform/log.h"

namespace qv {

void init_application()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    const QString log_file = qEnvironmentVariable("QUORVEL_LOG");
    if (!log_file.isEmpty())
        rt::set_log_file(log_file);
    rt::log(1, QStringLiteral("Documents folder: %1").arg(rt::folders::documents()));
}

QMainWindow* create_main_window()
{
    auto* w = new QMainWindow;
    w->setWindowTitle(QStringLiteral("Quorvel"));
    w->resize(375, 667);
    return w;
}

}  // namespace qv
