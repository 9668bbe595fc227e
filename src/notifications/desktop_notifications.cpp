#include "notifications/desktop_notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextBoundaryFinder>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/datetime.h"
#include "platform/failure_cause.h"
#include "platform/files.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 14002;
constexpr int reply_wait_ms = 10000;
std::atomic<int> connection_count{0};

// The errno of the last read of the units in place that failed (0: none).
int& refused_read_errno()
{
    static int code = 0;
    return code;
}

// A file's bytes, none when it is missing; nullopt (logged) when it is there and cannot be read.
std::optional<QByteArray> read_file(const QString& file)
{
    try {
        return rt::files::read_if_present(QString(), file).value_or(QByteArray());
    } catch (const rt::files::read_error& e) {
        rt::log(log_id, e.message(), 0xFFFF0000);
        refused_read_errno() = e.code();
        return std::nullopt;
    }
}

// The errno of the last step of a units' rewrite that failed (0: none known, as with a test's seam).
int& failed_errno()
{
    static int code = 0;
    return code;
}

bool write_file(const QString& file, const QByteArray& bytes)
{
    try {
        rt::files::write_bytes(QString(), file, bytes);
        return true;
    } catch (const rt::files::write_error& e) {
        rt::log(log_id, e.message());
        // Only the folder's sync failed: the bytes are in place (they are read back).
        if (e.new_bytes_stand())
            return true;
        failed_errno() = e.code();
        return false;
    } catch (const rt::error& e) {
        rt::log(log_id, e.message());
        return false;
    }
}
}  // namespace

const QString desktop_notifications::timer_name = QStringLiteral("quorvel-reminder.timer");
const QString desktop_notifications::service_name = QStringLiteral("quorvel-reminder.service");
const QString desktop_notifications::service = QStringLiteral("org.freedesktop.Notifications");
const QString desktop_notifications::path = QStringLiteral("/org/freedesktop/Notifications");
const QString desktop_notifications::interface = QStringLiteral("org.freedesktop.Notifications");

desktop_notifications::desktop_notifications(settings s, QObject* parent) : QObject(parent), s_(std::move(s)) {}

desktop_notifications::~desktop_notifications()
{
    alive_.end();
    stop_all();
    if (!connection_name_.isEmpty())
        QDBusConnection::disconnectFromBus(connection_name_);
}

// Connects at the first use, so an application without reminders never reaches the bus.
QDBusConnection desktop_notifications::bus()
{
    if (!bus_tried_) {
        bus_tried_ = true;
        if (!s_.bus_address.isEmpty()) {
            connection_name_ = QStringLiteral("quorvel-notifications-%1").arg(++connection_count);
            QDBusConnection::connectToBus(s_.bus_address, connection_name_);
        }
        QDBusConnection b =
            connection_name_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connection_name_);
        if (!b.isConnected()) {
            rt::log(log_id, QStringLiteral("No notification bus: ") + b.lastError().message(), 0xFFFF0000);
        } else {
            b.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                      SLOT(action_invoked(uint, QString)));
            b.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this, SLOT(closed(uint, uint)));
        }
    }
    return connection_name_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connection_name_);
}

// ---- while the application runs ----

qint64 desktop_notifications::next_occurrence(qint64 first, qint64 after)
{
    if (first >= after)
        return first;
    const QTime at = rt::datetime::to_local(first).time();
    QDate day = rt::datetime::to_local(after).date();
    qint64 t = QDateTime(day, at, Qt::LocalTime).toMSecsSinceEpoch();
    while (t < after) {
        day = day.addDays(1);
        t = QDateTime(day, at, Qt::LocalTime).toMSecsSinceEpoch();
    }
    return t;
}

void desktop_notifications::replace(const QList<notificationdata>& pending)
{
    stop_all();
    reminders_.clear();
    const qint64 now = rt::clock::now();
    for (const notificationdata& n : pending)
        reminders_ << reminder{n, next_occurrence(n.Ticks, now), 0};
    epoch_ = rt::scheduler::epoch();
    if (!reminders_.isEmpty())
        bus();  // a click on a reminder is heard from now on
    for (int i = 0; i < reminders_.size(); ++i)
        arm(i);
    // A rescheduling cancels everything and schedules again in one event: the user timer is
    // written once, after it, from the set as it then stands.
    if (units_due_)
        return;
    units_due_ = true;
    rt::life_guard guard(alive_);
    rt::post([this, guard] {
        if (!guard.alive())
            return;
        units_due_ = false;
        QList<notificationdata> now;
        for (const reminder& r : reminders_)
            now << r.data;
        write_units(now);
    });
}

QList<qint64> desktop_notifications::next_times() const
{
    QList<qint64> out;
    for (const reminder& r : reminders_)
        out << r.next;
    return out;
}

void desktop_notifications::stop_all()
{
    if (epoch_ == rt::scheduler::epoch())
        for (reminder& r : reminders_)
            if (r.task)
                rt::scheduler::get().cancel(r.task);
    for (reminder& r : reminders_)
        r.task = 0;
}

void desktop_notifications::arm(int index)
{
    const qint64 wait = std::clamp<qint64>(reminders_[index].next - rt::clock::now(), 0, longest_wait_ms);
    rt::life_guard guard(alive_);
    reminders_[index].task = rt::scheduler::get().schedule(wait, [this, guard, index] {
        if (guard.alive() && index < reminders_.size())
            due(index);
    });
}

void desktop_notifications::due(int index)
{
    reminder& r = reminders_[index];
    r.task = 0;
    const qint64 now = rt::clock::now();
    if (now >= r.next) {
        show(r.data.Message, r.data.WithSound);
        r.next = next_occurrence(r.data.Ticks, now + 1);
    }
    arm(index);
}

bool desktop_notifications::show(const QString& text, bool sound, bool wait)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quorvel"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    if (sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    m << QStringLiteral("Quorvel") << uint(0) << s_.icon << QStringLiteral("Quorvel") << text
      << QStringList{QStringLiteral("default"), QStringLiteral("Quorvel")} << hints << int(-1);
    QDBusConnection b = bus();
    rt::log(log_id, QStringLiteral("Reminder shown: ") + text);
    if (wait) {
        const QDBusMessage reply = b.call(m, QDBus::Block, reply_wait_ms);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            rt::log(log_id,
                    QStringLiteral("The notification service did not take the reminder: ") + reply.errorMessage(),
                    0xFFFF0000);
            return false;
        }
        return true;
    }
    QDBusPendingCall call = b.asyncCall(m, reply_wait_ms);
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            rt::log(log_id,
                    QStringLiteral("The notification service did not take the reminder: ") + reply.error().message(),
                    0xFFFF0000);
        else
            shown_ids_.insert(reply.value());
        w->deleteLater();
    });
    return b.isConnected();
}

void desktop_notifications::action_invoked(uint id, const QString& action)
{
    if (!shown_ids_.contains(id) || action != QLatin1String("default"))
        return;
    rt::log(log_id, QStringLiteral("Reminder clicked"));
    if (s_.activate)
        s_.activate();
}

void desktop_notifications::closed(uint id, uint) { shown_ids_.remove(id); }

// ---- while the application is closed ----

// Written, then read back: only a file that holds the text whole counts as written.
bool desktop_notifications::write_unit(const QString& file, const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    const bool written = s_.write ? s_.write(file, bytes) : write_file(file, bytes);
    return written && read_file(file) == bytes;
}

QString desktop_notifications::default_unit_folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user");
}

int desktop_notifications::run_systemctl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("systemctl"), args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

int desktop_notifications::systemctl(const QStringList& args) const
{
    QStringList all{QStringLiteral("--user")};
    all << args;
    return s_.systemctl ? s_.systemctl(all) : run_systemctl(all);
}

QString desktop_notifications::exec_line(const QStringList& words)
{
    QStringList quoted;
    for (const QString& w : words) {
        QString q = QStringLiteral("\"");
        for (const QChar c : w) {
            // systemd refuses the whole unit for a NUL, and a line break would end the line:
            // control characters never reach the file (breaks and tabs become blanks).
            if (c.category() == QChar::Other_Control) {
                if (c.isSpace())
                    q += QLatin1Char(' ');
                continue;
            }
            if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
                q += QLatin1Char('\\');
            else if (c == QLatin1Char('%') || c == QLatin1Char('$'))
                q += c;  // "%%" and "$$" stand for the character itself
            q += c;
        }
        quoted << q + QLatin1Char('"');
    }
    return quoted.join(QLatin1Char(' '));
}

QString desktop_notifications::unit_text(const QString& text)
{
    if (text.size() <= unit_text_limit)
        return text;
    // The cut falls between characters as a person sees them (never inside a pair or a cluster).
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(unit_text_limit - 1);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, graphemes.position())) + QChar(0x2026);
}

namespace {
const QString timer_head = QStringLiteral("[Unit]\nDescription=Quorvel daily training reminders\n\n[Timer]\n");
const QString service_head = QStringLiteral(
    "[Unit]\nDescription=Quorvel training reminder\n\n[Service]\nType=oneshot\n"
    "Environment=QT_QPA_PLATFORM=offscreen\nExecStart=");

QString timer_text(const QStringList& times)
{
    QString timer = timer_head;
    for (const QString& t : times)
        timer += QStringLiteral("OnCalendar=*-*-* %1\n").arg(t);
    return timer + QStringLiteral("Persistent=false\nUnit=%1\n\n[Install]\nWantedBy=timers.target\n")
                       .arg(desktop_notifications::service_name);
}

// The times of a timer as this program writes it; none when the text is not such a timer whole.
QStringList timer_times(const QString& text)
{
    static const QRegularExpression line(QStringLiteral("^OnCalendar=\\*-\\*-\\* (\\d\\d:\\d\\d:\\d\\d)$"),
                                         QRegularExpression::MultilineOption);
    QStringList times;
    for (auto it = line.globalMatch(text); it.hasNext();)
        times << it.next().captured(1);
    return !times.isEmpty() && timer_text(times) == text ? times : QStringList();
}

// A service as this program writes it: its head and one ExecStart line with "--remind".
bool service_whole(const QString& text)
{
    if (!text.startsWith(service_head) || !text.endsWith(QLatin1Char('\n')))
        return false;
    const QString exec = text.mid(service_head.size()).chopped(1);
    return !exec.contains(QLatin1Char('\n')) && exec.contains(QStringLiteral("\"--remind\""));
}

// Beside the unit, hidden and with a suffix systemd reads as no unit.
QString beside(const QString& file, const char* suffix)
{
    const QFileInfo info(file);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(suffix));
}

// A step of the pair's replacement through rt::files; false (its errno kept) when it failed.
bool file_step(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const rt::files::io_error& e) {
        rt::log(log_id, e.message(), 0xFFFF0000);
        failed_errno() = e.code();
        return false;
    }
}

bool move_file(const QString& from, const QString& to)
{
    return file_step([&] { rt::files::rename_checked(QString(), from, QString(), to); });
}

// Removes the staged files a replacement cut short left (a removal that failed then); false when
// one stays.
bool remove_staged(const QString& timer_file, const QString& service_file)
{
    bool gone = true;
    for (const QString& f : {beside(timer_file, ".new"), beside(service_file, ".new"), beside(service_file, ".old")})
        gone = file_step([&] { rt::files::remove_checked(QString(), f); }) && gone;
    return gone;
}

// The folder's new entries made durable; a failed sync is logged (the renamed units stand).
void sync_units_folder(const QString& file)
{
    try {
        rt::files::sync_folder(QFileInfo(file).absolutePath());
    } catch (const rt::files::write_error& e) {
        rt::log(log_id, e.message(), 0xFFFF0000);
    }
}
}  // namespace

bool desktop_notifications::make_folder(const QString& folder)
{
    if (QDir().mkpath(folder))
        return true;
    failed_errno() = errno;
    return false;
}

rt::failure_cause desktop_notifications::why_not_written(const QString& folder, qint64 bytes) const
{
    // A folder whose units could not even be read for want of permission (EACCES) may not be opened:
    // it is no folder that "can only be read".
    if (failed_errno() != 0)
        return refused_read_errno() == EACCES ? rt::cause_of_refused_read(failed_errno())
                                              : rt::cause_of_errno(failed_errno());
    // A step that told no errno (a test's seam): a folder without room for the units is a full disk.
    const qint64 free = s_.free_space ? s_.free_space(folder) : QStorageInfo(folder).bytesAvailable();
    return free >= 0 && free < bytes + 64 * 1024 ? rt::failure_cause::full : rt::failure_cause::other;
}

bool desktop_notifications::reminds_while_closed(const QTime& at) const
{
    return !units_failed_ || in_place_.contains(at.toString(QStringLiteral("HH:mm:ss")));
}

// The new units go beside the earlier ones and are checked whole before they replace them, so a
// rewrite that fails (a full disk) leaves the earlier pair as it was, enabled as it was.
bool desktop_notifications::replace_units(const QString& timer_file, const QString& timer, const QString& service_file,
                                          const QString& unit) const
{
    const QString timer_new = beside(timer_file, ".new"), service_new = beside(service_file, ".new");
    const QString service_old = beside(service_file, ".old");
    const auto move = [this](const QString& from, const QString& to) {
        return s_.move ? s_.move(from, to) : move_file(from, to);
    };
    // A staged .old that stays would keep the earlier service from being put back: nothing is replaced.
    if (!remove_staged(timer_file, service_file))
        return false;
    bool replaced = false;
    if (write_unit(service_new, unit) && write_unit(timer_new, timer)) {
        // The earlier service stays reachable until the timer is in place too.
        const bool kept_aside = QFile::exists(service_file) && file_step([&] {
                                    rt::files::link_checked(QString(), service_file, QString(), service_old);
                                });
        if (move(service_new, service_file)) {
            replaced = move(timer_new, timer_file);
            if (!replaced && kept_aside && !move(service_old, service_file))
                rt::log(log_id, QStringLiteral("The earlier service could not be put back: ") + service_file,
                        0xFFFF0000);
        }
        sync_units_folder(timer_file);
    }
    // What stays here is removed at the next write.
    const int failed = failed_errno();
    remove_staged(timer_file, service_file);
    failed_errno() = failed;
    return replaced;
}

desktop_notifications::units desktop_notifications::planned_units(const QList<notificationdata>& pending) const
{
    units planned;
    if (pending.isEmpty())
        return planned;
    for (const notificationdata& n : pending)
        planned.times << rt::datetime::to_local(n.Ticks).time().toString(QStringLiteral("HH:mm:ss"));
    planned.times.removeDuplicates();
    std::sort(planned.times.begin(), planned.times.end());
    planned.timer = timer_text(planned.times);
    QStringList words{s_.program.isEmpty() ? QCoreApplication::applicationFilePath() : s_.program,
                      QStringLiteral("--remind"), unit_text(pending.first().Message)};
    if (!pending.first().WithSound)
        words << QStringLiteral("--silent");
    // The reminder needs no window, so it asks for no display.
    planned.service = service_head + exec_line(words) + QLatin1Char('\n');
    return planned;
}

desktop_notifications::units_in_place desktop_notifications::read_in_place(const QString& timer_file,
                                                                           const QString& service_file)
{
    // Units in place that cannot be read are neither taken as the new ones nor judged half written.
    refused_read_errno() = 0;
    return {QFile::exists(timer_file) || QFile::exists(service_file), read_file(timer_file), read_file(service_file)};
}

bool desktop_notifications::units_in_place::hold(const units& planned) const
{
    if (planned.timer.isEmpty())
        return !present;
    return readable() && *timer == planned.timer.toUtf8() && *service == planned.service.toUtf8();
}

void desktop_notifications::remove_units(const QString& timer_file, const QString& service_file) const
{
    systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timer_name});
    remove_staged(timer_file, service_file);
    for (const QString& f : {timer_file, service_file})
        file_step([&] { rt::files::remove_checked(QString(), f); });
    sync_units_folder(timer_file);
    systemctl({QStringLiteral("daemon-reload")});
}

void desktop_notifications::start_units(const QString& timer_file) const
{
    systemctl({QStringLiteral("daemon-reload")});
    const int enabled = systemctl({QStringLiteral("enable"), timer_name});
    const int started = systemctl({QStringLiteral("restart"), timer_name});
    rt::log(log_id,
            QStringLiteral("User timer written: %1 (enable %2, restart %3)").arg(timer_file).arg(enabled).arg(started));
}

void desktop_notifications::keep_after_failure(const QString& folder, const units& planned,
                                               const units_in_place& earlier)
{
    const QString timer_file = QDir(folder).filePath(timer_name);
    const rt::failure_cause cause =
        why_not_written(folder, planned.timer.toUtf8().size() + planned.service.toUtf8().size());
    const QString why =
        QStringLiteral(" (%1)").arg(failed_errno() ? QString::fromLocal8Bit(std::strerror(failed_errno()))
                                    : cause == rt::failure_cause::full ? QStringLiteral("disk full")
                                                                       : QStringLiteral("no reason known"));
    units_failed_ = true;
    in_place_ = earlier.readable() && service_whole(QString::fromUtf8(*earlier.service))
                    ? timer_times(QString::fromUtf8(*earlier.timer))
                    : QStringList();
    if (!in_place_.isEmpty()) {
        // The earlier units still remind at their times (with their words) while Quorvel is closed.
        rt::log(log_id,
                QStringLiteral("The user timer could not be written in %1%2: the earlier one is kept (%3)")
                    .arg(folder, why, in_place_.join(QStringLiteral(", "))),
                0xFFFF0000);
    } else if (!earlier.readable()) {
        // What is in place could not be read: it is left as it is, and not counted on.
        rt::log(log_id,
                QStringLiteral("The user timer could not be written in %1%2, and the one in place could not be read: "
                               "it is left as it is")
                    .arg(folder, why),
                0xFFFF0000);
    } else {
        // Nothing half written is left for systemd.
        if (earlier.present)
            remove_units(timer_file, QDir(folder).filePath(service_name));
        rt::log(log_id,
                QStringLiteral("The user timer could not be written in %1%2: reminders while Quorvel is closed are off")
                    .arg(folder, why),
                0xFFFF0000);
    }
    // Reported when the units in place do not remind at the times asked (both are sorted).
    if (in_place_ != planned.times)
        notificationhelper::report_not_kept(cause, folder);
}

void desktop_notifications::write_units(const QList<notificationdata>& pending)
{
    const QString folder = s_.unit_folder.isEmpty() ? default_unit_folder() : s_.unit_folder;
    const QString timer_file = QDir(folder).filePath(timer_name);
    const QString service_file = QDir(folder).filePath(service_name);
    const units planned = planned_units(pending);
    const units_in_place earlier = read_in_place(timer_file, service_file);
    if (earlier.hold(planned)) {
        remove_staged(timer_file, service_file);  // left by an earlier run whose removal failed
        units_failed_ = false;
        in_place_ = planned.times;
        return;
    }
    if (systemctl({QStringLiteral("show-environment")}) != 0) {
        rt::log(log_id, QStringLiteral("No user service manager: reminders while Quorvel is closed are skipped"));
        units_failed_ = false;
        return;
    }
    if (planned.timer.isEmpty()) {
        remove_units(timer_file, service_file);
        rt::log(log_id, QStringLiteral("User timer removed: ") + timer_file);
        units_failed_ = false;
        in_place_.clear();
        return;
    }
    failed_errno() = 0;
    if (make_folder(folder) && replace_units(timer_file, planned.timer, service_file, planned.service)) {
        start_units(timer_file);
        units_failed_ = false;
        in_place_ = planned.times;
        return;
    }
    keep_after_failure(folder, planned, earlier);
}

}  // namespace qv
