// The daily reminder schedule and clearing all data.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "notifications/notificationhelper.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace qv {

namespace {
constexpr int log_id = 3005;

// "H:mm" (seconds allowed) as a time of day; invalid for any other text.
QTime reminder_time(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Removes a folder with all it holds, each file through remove_checked; what can go goes, then the
// first refusal is thrown.
void remove_folder(const QString& folder)
{
    std::optional<rt::files::io_error> refused;
    for (const QString& name : rt::files::list(folder)) {
        const QString path = rt::files::combine(folder, name);
        const QFileInfo info(path);
        try {
            if (info.isDir() && !info.isSymLink())
                remove_folder(path);
            else
                rt::files::remove_checked(folder, name);
        } catch (const rt::files::io_error& e) {
            if (!refused)
                refused = e;
        }
    }
    if (refused)
        throw *refused;
    if (!QDir().rmdir(folder) && QFileInfo::exists(folder)) {
        const int e = errno;
        throw rt::files::io_error(
            QStringLiteral("Cannot remove %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(e))), folder, e);
    }
}
}  // namespace

void misc::set_schedule()
{
    notificationhelper& notes = notificationhelper::get();
    notes.disableallnotifications_ios();
    const rt::kvstore& kvs = appstate::get().globalkvs;
    // The "reminders" switch off keeps every reminder off (its times stay stored).
    if (!rt::read_bool(kvs.getdefault(QStringLiteral("reminders"), true), true)) {
        rt::log(log_id, QStringLiteral("Reminders are switched off: none scheduled"));
        return;
    }
    const QDateTime now = rt::datetime::to_local(rt::clock::now());
    QList<qint64> fire_times;
    for (int i = 1; i <= 3; ++i) {
        const QString key = QStringLiteral("remindert%1").arg(i);
        const bool on = rt::read_bool(kvs.getdefault(key + QStringLiteral("enabled"), 0), false);
        const QString time_text = rt::to_text(kvs.getdefault(key, QStringLiteral("FALSE")));
        if (!on || time_text == QLatin1String("FALSE"))
            continue;
        const QTime t = reminder_time(time_text);
        if (!t.isValid()) {
            rt::log(log_id, QStringLiteral("Reminder %1 skipped: no time in \"%2\"").arg(i).arg(time_text), 0xFFFF0000);
            continue;
        }
        // The next occurrence: today while it is still ahead, else the next calendar day. Moments
        // are compared: a time the clocks skip today (a daylight-saving gap) is no valid QDateTime,
        // but its moment is the same time after the gap, still today.
        qint64 at = QDateTime(now.date(), t, Qt::LocalTime).toMSecsSinceEpoch();
        if (now.toMSecsSinceEpoch() > at)
            at = QDateTime(now.date().addDays(1), t, Qt::LocalTime).toMSecsSinceEpoch();
        fire_times << at;
    }
    std::sort(fire_times.begin(), fire_times.end());
    if (fire_times.isEmpty())
        return;
    rt::list ticks = rt::list::make();
    for (qint64 t : fire_times)
        ticks.add(t);
    notes.scheduledailynotificationsfromlist_ios(
        ticks, appstate::get().db.translate(QStringLiteral("Reminder for brain training.")), true);
}

bool misc::clearthedatanow()
{
    const QString docs = rt::folders::documents();
    not_cleared_.clear();
    forget_what_the_data_started();
    close_databases();
    // gamedb.db goes after the settings: the marks it holds (an account's deletion) stay until the
    // settings are gone, so a clearing that stops halfway is done again by the next start.
    const QStringList names = clear_stores(docs);
    remove_database_files(docs);
    remove_the_rest(docs, names);
    rt::folders::reset();  // the temporary folder is made again on its next use
    reopen_stores();
    return not_cleared_.isEmpty();
}

void misc::clear_step(const QString& what, const QString& file, const std::function<void()>& f)
{
    const auto named = [&file](const not_cleared& n) { return !file.isEmpty() && n.name == file; };
    try {
        f();
        not_cleared_.removeIf(named);
    } catch (const std::exception& e) {
        logm(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        rt::log(log_id, QStringLiteral("Clearing data, %1 failed: %2").arg(what, QString::fromUtf8(e.what())),
                0xFFFF0000);
        if (std::none_of(not_cleared_.cbegin(), not_cleared_.cend(), named))
            not_cleared_ << not_cleared{file, rt::cause_of(e), QString::fromUtf8(e.what())};
    }
}

void misc::forget_what_the_data_started()
{
    if (links.reset_importchecked)
        links.reset_importchecked();
    // The reminders go with the settings that made them: none shows after clearing, in this run or
    // while the application is closed.
    notificationhelper::get().disableallnotifications_ios();
    clear_step(QStringLiteral("sign-out"), QString(), [this] {
        if (links.signout)
            links.signout();
    });
}

void misc::close_databases()
{
    // The databases are closed before their files go, the account object's connection with them.
    appstate& s = appstate::get();
    s.db.sql1.close();
    s.db.sqlnorms.close();
    if (links.close_account_database)
        links.close_account_database();
}

void misc::remove_database_files(const QString& docs)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString name = QStringLiteral("gamedb.db") + QLatin1String(suffix);
        clear_step(name, name, [&] { rt::files::remove_checked(docs, name); });
    }
}

QStringList misc::clear_stores(const QString& docs)
{
    appstate& s = appstate::get();
    clear_step(QStringLiteral("settings"), QStringLiteral("qvsettings.txt"), [&] { s.globalkvs.remove_all(); });
    clear_step(QStringLiteral("temporary settings"), QStringLiteral("qvsettingstemp.txt"),
               [&] { s.globalkvstemp.remove_all(); });
    // The run's lock, its note and its socket stay: the folder is this run's to its process's end.
    QStringList names = rt::files::list(docs);
    names.removeIf([](const QString& name) { return rt::folders::is_run_file(name); });
    clear_step(QStringLiteral("closing settings"), QString(), [&] { s.globalkvs.close(); });
    clear_step(QStringLiteral("closing temporary settings"), QString(), [&] { s.globalkvstemp.close(); });
    return names;
}

void misc::remove_the_rest(const QString& docs, const QStringList& names)
{
    // Only the application's own folder: never a home or root folder.
    const QString canonical = QFileInfo(docs).canonicalFilePath();
    const bool own_folder = !canonical.isEmpty() && canonical != QDir::rootPath() &&
                            canonical != QFileInfo(QDir::homePath()).canonicalFilePath();
    if (!own_folder) {
        rt::log(log_id, QStringLiteral("Clearing data: %1 is not the application's own folder").arg(docs), 0xFFFF0000);
        not_cleared_ << not_cleared{QString(), rt::failure_cause::other, QString()};
        return;
    }
    for (const QString& name : names) {
        logm(QStringLiteral("deleting file ") + name);
        clear_step(name, name, [&] {
            const QString path = rt::files::combine(docs, name);
            const QFileInfo info(path);
            if (!info.isDir() || info.isSymLink())
                rt::files::remove_checked(docs, name);
            else
                remove_folder(path);
        });
    }
}

void misc::reopen_stores()
{
    // A store that cannot be made again (a disk that stays full) keeps the run's values in memory; the
    // start that follows every clearing opens it again and tells why what is set now is not kept.
    appstate& s = appstate::get();
    const QString docs = rt::folders::documents();
    if (!s.globalkvs.open(docs, QStringLiteral("qvsettings.txt"))) {
        rt::log(log_id, QStringLiteral("Clearing data: the settings kept in memory from now on: ") + s.globalkvs.path(),
                0xFFFF0000);
        s.globalkvs.open_in_memory();
    }
    rt::kvstore::delete_files(docs, QStringLiteral("qvsettingstemp.txt"));
    if (!s.globalkvstemp.open(docs, QStringLiteral("qvsettingstemp.txt"), false))
        s.globalkvstemp.open_in_memory();
    s.db.initialize();
    s.db.copyandinitdb();
    s.db.local_db_init();
}

QString misc::not_cleared_text() const
{
    if (not_cleared_.isEmpty())
        return QString();
    const auto t = [](const char* english) { return appstate::get().db.translate(QString::fromUtf8(english)); };
    cause_words::story story;
    bool general = false;
    for (const not_cleared& n : not_cleared_) {
        if (n.name.isEmpty())
            general = true;
        else
            story.add(t("%1 was not cleared: it is still on this computer.").arg(n.name), n.cause,
                      shown_path(rt::files::combine(rt::folders::documents(), n.name)), n.reason);
    }
    if (general || story.empty())
        story.add_plain(t("Some of the data could not be cleared."));
    story.mark_told();
    return story.text();
}

}  // namespace qv
