/*
 * Starts a dbus-daemon of its own, takes the desktop's notification name on it and records what
 * Notify is given, for a test to read. The constructor goes through process, address, connection,
 * name, thread and object in that order, and address() stays empty if a step fails. Calls arrive
 * on the object's thread and are read from the test's, so a mutex guards the record.
 */
#include "fake_notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QMetaObject>

namespace qv::test {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

QList<notify_call> fake_notification_object::calls() const
{
    QMutexLocker lock(&mutex_);
    return calls_;
}

uint fake_notification_object::Notify(const QString& app_name, uint, const QString& app_icon, const QString& summary,
                                      const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    QMutexLocker lock(&mutex_);
    // The id is worked out before the append: the first call finds an empty list and gets 1, which
    // is also the size returned below.
    calls_ << notify_call{app_name, app_icon, summary, body, actions, hints, uint(calls_.size() + 1)};
    return uint(calls_.size());
}

QStringList fake_notification_object::GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

void fake_notification_object::CloseNotification(uint) {}

fake_notification_service::fake_notification_service()
{
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                          QStringLiteral("--address=unix:dir=") + dir_.path()});
    daemon_.start();
    if (!daemon_.waitForStarted(30000))
        return;
    QDeadlineTimer deadline(30000);
    QByteArray out;
    // The address can arrive in pieces, so reading goes on to the newline; the reads share one 30
    // s deadline.
    while (!out.contains('\n') && !deadline.hasExpired() && daemon_.waitForReadyRead(int(deadline.remainingTime())))
        out += daemon_.readAllStandardOutput();
    const QString address = QString::fromUtf8(out).trimmed();
    if (address.isEmpty())
        return;
    object_ = new fake_notification_object;
    object_->connection = QStringLiteral("fake-notification-service");
    QDBusConnection c = QDBusConnection::connectToBus(address, object_->connection);
    if (!c.isConnected() || !c.registerService(service))
        return;
    object_->moveToThread(&thread_);
    thread_.start();
    if (!c.registerObject(path, object_, QDBusConnection::ExportAllSlots))
        return;
    address_ = address;
}

fake_notification_service::~fake_notification_service()
{
    if (object_) {
        // Calls are cut off before the thread stops, and the object is deleted after the thread
        // has ended, so no call can run on a deleted object.
        QDBusConnection(object_->connection).unregisterObject(path);
        QDBusConnection::disconnectFromBus(object_->connection);
    }
    thread_.quit();
    thread_.wait();
    delete object_;
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000))
            daemon_.kill();
        daemon_.waitForFinished(10000);
    }
}

bool fake_notification_service::wait_for_calls(int n) const
{
    QDeadlineTimer deadline(30000);
    while (calls().size() < n && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return calls().size() >= n;
}

void fake_notification_service::click(uint id, const QString& action)
{
    // Sent on the connection that owns the service name, so a listener that matches on the sender
    // accepts it.
    QDBusMessage m = QDBusMessage::createSignal(path, service, QStringLiteral("ActionInvoked"));
    m << id << action;
    QDBusConnection(object_->connection).send(m);
}

}  // namespace qv::test
