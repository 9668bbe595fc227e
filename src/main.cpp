#include <csignal>

#include "app/application.h"
#include "app/installation.h"
#include "app/main.h"
#include "app/single_instance.h"
#include "app/test_triggers.h"
#include "platform/log.h"
#include "platform/process_age.h"
#include "platform/quit_signals.h"
#include "platform/scheduler.h"
#include "platform/sqlite_files.h"
#include "platform/stop_point.h"
#include "platform_ui/application.h"
#include "platform_ui/web_engine.h"

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) makes a write past it fail (EFBIG), which the write's caller
    // tells, instead of ending the process where it stands.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before any thread opens a database.
    qv::rt::sqlite_files::install();
    // Before the application object and its threads: the web engine's switches go in the
    // arguments, where only the engine reads them, and out of the environment children inherit.
    const QStringList engine_settings = qv::rt::web_engine::prepare(argc, argv);
    // No Qt::AA_ShareOpenGLContexts: the first web view makes the shared OpenGL context (web_engine.h).
    qv::rt::application app(argc, argv);  // exceptions escaping event handlers are logged
    // Start-up is timed from the process's own start, so loading the libraries counts too.
    const qint64 age = qv::rt::process_age_ms();
    qv::main::set_process_start(qv::rt::clock::monotonic_ms() - (age > 0 ? age : 0));
    qv::init_application();
    for (const QString& line : engine_settings)
        qv::rt::log(1, line);  // the main log id
    // The reminders' user timer: show the reminder and end.
    if (app.arguments().contains(QStringLiteral("--remind")))
        return qv::main::remind(app.arguments());
    // Developers' pages (admin, table viewer) only with this switch; no menu leads to them.
    qv::main::get().open_admin = app.arguments().contains(QStringLiteral("--admin"));
    // An installation missing its own files, or holding them damaged, could show no page: told
    // before the data folder is taken. A start that hands over to a running run needs no check.
    const bool checked = !qv::single_instance::own_run_here();
    if (checked && !qv::installation::check_and_tell(qv::installation::check_time::before_start))
        return qv::single_instance::not_run_exit_code;

    // A second start hands its addresses to the running application and ends; while a run quits
    // it waits for that run's end and then runs itself. The data folder is this run's to the end.
    const QStringList urls = qv::address_arguments(app.arguments().mid(1));
    qv::single_instance instance;
    const auto started = instance.start(urls);
    if (started != qv::single_instance::start_result::run_here)
        return instance.end_start(started);  // a start that ends without running tells the person
    // The run it found ended meanwhile: checked now, later starts waiting while the window shows.
    if (!checked && !qv::installation::check_and_tell(qv::installation::check_time::after_start, &instance))
        return qv::single_instance::not_run_exit_code;
    // Held past `instance`, to the process's end: the stores write and close after main() returns.
    instance.keep_folder_until_exit();
    // However the run quits, later starts are no longer taken from then on.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &instance, &qv::single_instance::stop_listening);
    // Kept to the end of the process (a child of the application): a second signal meets it.
    auto* quit_signals = new qv::rt::quit_signals(&app);

    qv::rt::main_window* window = qv::create_main_window();
    // A quit asked by the system (a logout, kill, Ctrl+C) closes the window as a person does; the
    // application's quit then ends the run also when the window was not showing.
    QObject::connect(quit_signals, &qv::rt::quit_signals::quit_asked, window, [window, &instance] {
        instance.stop_listening();
        qv::rt::stop_point("quit-asked");
        window->close();
        QCoreApplication::quit();
    });
    QObject::connect(&instance, &qv::single_instance::received, window, &qv::rt::main_window::deliver_open_url);
    QObject::connect(&instance, &qv::single_instance::contacted, window, [window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    window->show();
    qv::install_test_triggers();
    qv::start_application(window);
    qv::main::install_desktop_notifications(window);
    window->forward_urls(urls);
    const int rc = app.exec();
    qv::rt::stop_point("quitting");
    delete window;
    return rc;
}
