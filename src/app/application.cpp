/*
 * Takes the program through its start: names and logging, then the main window, then the hand-over
 * to main, which runs the splash. It also picks the addresses out of the command line.
 */
#include "app/application.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/main.h"
#include "app/wiring.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/nav_controller.h"

namespace qv {

namespace {
constexpr int log_id = 1;
}  // namespace

void init_application()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    const QString log_file = qEnvironmentVariable("QUORVEL_LOG");
    if (!log_file.isEmpty())
        rt::set_log_file(log_file);
    rt::log(log_id, QStringLiteral("Documents folder: %1").arg(rt::folders::documents()));
    connect_layers();
}

rt::main_window* create_main_window() { return new rt::main_window; }

void start_application(rt::main_window* window)
{
    // Connected first, so an event the window raises while the start runs already reaches main.
    main::get().connect_window(window);
    main::get().application_start(window->nav());
}

QStringList address_arguments(const QStringList& arguments)
{
    QStringList out;
    for (const QString& a : arguments) {
        const QUrl u(a, QUrl::StrictMode);
        if (u.isValid() && u.scheme().size() >= 2 && !u.isLocalFile())
            out << a;
    }
    return out;
}

}  // namespace qv
