/*
 * Hands addresses, folders and files over to the desktop: opens links, starts the mail program,
 * shows folders and asks for files to open or save. An opener set with set_url_opener() takes the
 * place of the desktop for links, mail and folders. The calls that have to wait return a handle
 * and run as coroutines: a relay object raises an event when the process or dialog answers, and
 * wait_for() resumes the coroutine with its arguments.
 */
#include "platform_ui/desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform_ui/main_window.h"

namespace qv::rt::desktop {

// Held inside a function so that it exists from the first use, whatever the order in which static
// objects are set up.
static std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> o;
    return o;
}

void set_url_opener(std::function<bool(const QString&)> o) { opener() = std::move(o); }

// Only http, https and mailto addresses pass. The check comes before the opener is consulted, so a
// replacement opener sees no other scheme from here.
bool open_url(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))) {
        log(0, QStringLiteral("Refused to open address: %1").arg(url));
        return false;
    }
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(u);
}

// The launcher of the desktop's defaults, waited for. A launcher that hands over to a running
// desktop (GNOME, KDE) ends at once with its answer; the generic one runs the mail program and
// ends with it, so one still running after the settle time has started it.
static QCoro::Task<bool> launch_mail(QString url, owner_ref owner)
{
    // The relay owns the process, and destroying a QProcess kills it if it still runs. The relay
    // is therefore deleted only once the launcher has ended or failed to start, not when the wait
    // is over.
    auto* relay = new sub_host;
    auto* launcher = new QProcess(relay);
    // The two names join to "launcher_answer", the event awaited below; they have to change
    // together.
    const auto answer = [relay](bool taken) {
        raise_event(relay, QStringLiteral("launcher"), QStringLiteral("answer"), {taken});
    };
    QObject::connect(launcher, &QProcess::finished, relay,
                     [answer, launcher, relay](int code, QProcess::ExitStatus status) {
                         const bool taken = status == QProcess::NormalExit && code == 0;
                         if (!taken)
                             log(0, QStringLiteral("The mail launcher ended with status %1").arg(code));
                         answer(taken);
                         relay->deleteLater();
                     });
    // A process that never started emits no finished signal, so this case must answer and clean up
    // here. Other errors are left to the finished handler, which would otherwise answer a second
    // time.
    QObject::connect(launcher, &QProcess::errorOccurred, relay, [answer, relay](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        log(0, QStringLiteral("No mail launcher could be started"));
        answer(false);
        relay->deleteLater();
    });
    // The weak pointer covers a relay that is already gone when the time is up.
    const scheduler::task_id settled = scheduler::get().schedule(mail_settle_ms, [answer, relay = QPointer(relay)] {
        // Still running: it waits for the mail program it started. The process is left to end on its own.
        if (relay)
            answer(true);
    });
    // Started only after both handlers and the timer are in place, so that a quick end or failure
    // is not missed.
    launcher->start(QStringLiteral("xdg-open"), {url});
    QVariantList args;
    try {
        args = co_await wait_for(relay, QStringLiteral("launcher_answer"), owner);
    } catch (const cancelled&) {
        // A cancelled wait drops the timer and passes the cancellation on; the relay stays until
        // the launcher ends.
        scheduler::get().cancel(settled);
        throw;
    }
    scheduler::get().cancel(settled);
    co_return args.value(0).toBool();
}

// A refused address and an opener's answer are also wrapped in a handle, so callers await the
// result the same way on each path.
handle<bool> hand_to_mail(const QString& url, owner_ref owner)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().toLower() != QLatin1String("mailto")) {
        log(0, QStringLiteral("Refused to hand to the mail program: %1").arg(url));
        return start([]() -> QCoro::Task<bool> { co_return false; }());
    }
    if (opener()) {
        const bool taken = opener()(url);
        // The value goes in as a parameter because a coroutine keeps its parameters but not its
        // lambda's captures, which would vanish with the temporary lambda.
        return start([](bool t) -> QCoro::Task<bool> { co_return t; }(taken));
    }
    return start(launch_mail(url, std::move(owner)));
}

bool reveal_folder(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) {
        log(0, QStringLiteral("Not a folder to show: %1").arg(path));
        return false;
    }
    const QUrl u = QUrl::fromLocalFile(info.absoluteFilePath());
    // The opener gets the folder as a file address, which open_url() itself would refuse.
    if (opener())
        return opener()(u.toString());
    return QDesktopServices::openUrl(u);
}

// Shows the dialog and waits for its answer without a nested event loop.
static QCoro::Task<QString> run_dialog(QFileDialog* dlg)
{
    // As a child of the dialog, the relay goes away with it.
    auto* relay = new sub_host(dlg);
    QObject::connect(dlg, &QFileDialog::finished, relay, [relay, dlg](int result) {
        const QStringList files = dlg->selectedFiles();
        // A dismissed dialog answers with an empty string, which callers read as a cancel.
        raise_event(relay, QStringLiteral("dialog"), QStringLiteral("done"),
                    {result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString()});
    });
    dlg->open();
    // The dialog can be destroyed with its parent window during the wait, so it is checked before
    // use. deleteLater() puts off the deletion because this code may be resumed from within the
    // dialog's own signal.
    QPointer<QFileDialog> guard(dlg);
    const QVariantList args = co_await wait_for(relay, QStringLiteral("dialog_done"));
    if (guard)
        guard->deleteLater();
    co_return args.value(0).toString();
}

static QFileDialog* make_dialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter)
{
    if (!parent)
        parent = main_window::instance();
    auto* dlg = new QFileDialog(parent);
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setAcceptMode(mode);
    // Saving may name a file that does not exist yet; opening requires one that does.
    dlg->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dlg->setNameFilter(filter);
    dlg->setDirectory(QDir::homePath());
    return dlg;
}

// The source path is taken by value, since the caller's string may be gone by the time the dialog
// is answered.
static QCoro::Task<QString> share(QString source, QFileDialog* dlg)
{
    const QString target = co_await run_dialog(dlg);
    if (target.isEmpty())
        co_return QString();
    // Choosing the source file itself counts as success without copying, which avoids writing a
    // file over itself.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        co_return target;
    // The dialog has asked before replacing it; a copy that fails leaves it as it was and fails
    // the handle with its error: it is no cancel. One whose new bytes stand is made.
    try {
        files::copy_checked(QString(), source, QString(), target, 0666);
    } catch (const error& e) {
        // A write error whose new bytes are in place still counts as saved and yields the target
        // path. Any other error is logged and rethrown with its original type.
        const auto* refused = dynamic_cast<const files::write_error*>(&e);
        if (!refused || !refused->new_bytes_stand()) {
            log(0, QStringLiteral("Could not save a copy as %1: %2").arg(target, e.message()));
            throw;
        }
    }
    co_return target;
}

// The handle yields the path of the copy, or an empty string when the user cancels. The dialog is
// created here, before the coroutine starts, so the suggested name and parent are used at once.
handle<QString> share_file(const QString& source_path, const QString& suggested_name, const QString& filter,
                           QWidget* parent)
{
    QFileDialog* dlg = make_dialog(parent, QFileDialog::AcceptSave, filter);
    dlg->selectFile(suggested_name);
    return start(share(source_path, dlg));
}

// Yields only the chosen path; writing the file is left to the caller.
handle<QString> ask_save_path(const QString& suggested_name, const QString& filter, QWidget* parent)
{
    QFileDialog* dlg = make_dialog(parent, QFileDialog::AcceptSave, filter);
    dlg->selectFile(suggested_name);
    return start(run_dialog(dlg));
}

handle<QString> pick_file(const QString& filter, QWidget* parent)
{
    return start(run_dialog(make_dialog(parent, QFileDialog::AcceptOpen, filter)));
}

}  // namespace qv::rt::desktop
