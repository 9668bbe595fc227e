#include "notifications/desktop_notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTextBoundaryFinder>
#include <QVariantMap>
#include <algorithm>
#include <atomic>

#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 14002;
constexpr int reply_wait_ms = 10000;
std::atomic<int> connection_count{0};

QString read_file(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool write_file(const QString& file, const QByteArray& bytes)
{
    try {
        rt::files::write_bytes(QString(), file, bytes);
        return true;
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
    QFile f(file);
    return written && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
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

void desktop_notifications::write_units(const QList<notificationdata>& pending)
{
    const QString folder = s_.unit_folder.isEmpty() ? default_unit_folder() : s_.unit_folder;
    const QString timer_file = QDir(folder).filePath(timer_name);
    const QString service_file = QDir(folder).filePath(service_name);
    QString timer, unit;
    if (!pending.isEmpty()) {
        QStringList times;
        for (const notificationdata& n : pending)
            times << rt::datetime::to_local(n.Ticks).time().toString(QStringLiteral("HH:mm:ss"));
        times.removeDuplicates();
        std::sort(times.begin(), times.end());
        timer = QStringLiteral("[Unit]\nDescription=Quorvel daily training reminders\n\n[Timer]\n");
        for (const QString& t : times)
            timer += QStringLiteral("OnCalendar=*-*-* %1\n").arg(t);
        timer += QStringLiteral("Persistent=false\nUnit=%1\n\n[Install]\nWantedBy=timers.target\n").arg(service_name);
        QStringList words{s_.program.isEmpty() ? QCoreApplication::applicationFilePath() : s_.program,
                          QStringLiteral("--remind"), unit_text(pending.first().Message)};
        if (!pending.first().WithSound)
            words << QStringLiteral("--silent");
        // The reminder needs no window, so it asks for no display.
        unit = QStringLiteral(
                   "[Unit]\nDescription=Quorvel training reminder\n\n[Service]\nType=oneshot\n"
                   "Environment=QT_QPA_PLATFORM=offscreen\nExecStart=%1\n")
                   .arg(exec_line(words));
    }
    const bool present = QFile::exists(timer_file) || QFile::exists(service_file);
    if (timer.isEmpty() ? !present : read_file(timer_file) == timer && read_file(service_file) == unit)
        return;  // the user timer is as it should be
    if (systemctl({QStringLiteral("show-environment")}) != 0) {
        rt::log(log_id, QStringLiteral("No user service manager: reminders while Quorvel is closed are skipped"));
        return;
    }
    if (timer.isEmpty()) {
        systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timer_name});
        QFile::remove(timer_file);
        QFile::remove(service_file);
        systemctl({QStringLiteral("daemon-reload")});
        rt::log(log_id, QStringLiteral("User timer removed: ") + timer_file);
        return;
    }
    if (!QDir().mkpath(folder) || !write_unit(service_file, unit) || !write_unit(timer_file, timer)) {
        // Nothing half written is left for systemd: without the units no reminder comes while
        // Quorvel is closed, and the page that asked says so.
        const qint64 free = s_.free_space ? s_.free_space(folder) : QStorageInfo(folder).bytesAvailable();
        const bool full = free >= 0 && free < (timer.toUtf8().size() + unit.toUtf8().size()) + 64 * 1024;
        systemctl({QStringLiteral("disable"), QStringLiteral("--now"), timer_name});
        QFile::remove(timer_file);
        QFile::remove(service_file);
        systemctl({QStringLiteral("daemon-reload")});
        rt::log(log_id,
                QStringLiteral("The user timer could not be written in %1%2: reminders while Quorvel is closed are off")
                    .arg(folder, full ? QStringLiteral(" (disk full)") : QString()),
                0xFFFF0000);
        notificationhelper::report_not_kept(
            full ? notificationhelper::not_kept::disk_full : notificationhelper::not_kept::not_written, folder);
        return;
    }
    systemctl({QStringLiteral("daemon-reload")});
    const int enabled = systemctl({QStringLiteral("enable"), timer_name});
    const int started = systemctl({QStringLiteral("restart"), timer_name});
    rt::log(log_id,
            QStringLiteral("User timer written: %1 (enable %2, restart %3)").arg(timer_file).arg(enabled).arg(started));
}

}  // namespace qv
