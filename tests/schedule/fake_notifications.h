#pragma once
// A private D-Bus bus (dbus-daemon started for the test) with a stand-in for the desktop's
// notification service on it, answering from a thread of its own so that blocking calls work.
#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

namespace qv::test {

struct notify_call {
    QString app_name;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    uint id = 0;
};

class fake_notification_object : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<notify_call> calls() const;
    QString connection;

public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    mutable QMutex mutex_;
    QList<notify_call> calls_;
};

class fake_notification_service {
public:
    fake_notification_service();
    ~fake_notification_service();
    // The bus's address ("" when it could not be started).
    QString address() const { return address_; }
    QList<notify_call> calls() const { return object_ ? object_->calls() : QList<notify_call>(); }
    // Runs events until the service has taken n notifications (at most 30 s).
    bool wait_for_calls(int n) const;
    // The user clicks the notification: the service's ActionInvoked signal.
    void click(uint id, const QString& action = QStringLiteral("default"));

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QThread thread_;
    fake_notification_object* object_ = nullptr;
};

}  // namespace qv::test
