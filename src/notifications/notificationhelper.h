#pragma once
// Local notifications: the application's daily reminders. The module keeps the pending reminders
// as it was given them; a delivery installed below it (desktop_notifications in the application)
// shows them at their times and keeps them when the application is closed. Without one the
// schedule is only kept here.
#include <QList>
#include <QString>
#include <QTime>
#include <functional>

#include "platform/failure_cause.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

// One daily reminder: first at Ticks (ms since 1970), then every day at the same local time.
struct notificationdata {
    bool IsInitialized = false;
    QString Message;
    qint64 Ticks = 0;
    bool WithSound = false;
    void Initialize() { *this = {true}; }
};

// What shows the reminders: it is handed the whole pending set after every change.
class notification_delivery {
public:
    virtual ~notification_delivery() = default;
    virtual void replace(const QList<notificationdata>& pending) = 0;
    // False when a reminder at that local time comes only while the application runs (its files for
    // the time the application is closed could not be written).
    virtual bool reminds_while_closed(const QTime&) const { return true; }
};

class notificationhelper : public rt::code_module {
    Q_OBJECT
public:
    static notificationhelper& get();
    void globals() override;

    // Removes every scheduled notification of the application.
    void disableallnotifications_ios();
    // One notification per entry (ticks), first at that moment, then daily at that time.
    void scheduledailynotificationsfromlist_ios(const rt::list& fire_times, const QString& message, bool sound);
    void scheduledailynotification_ios(const notificationdata& n);
    // The pending reminders, earliest scheduled first.
    QList<notificationdata> getallnotifications() const { return pending_; }
    // The other platforms' single-reminder calls: nothing here.
    void disablenotification_ios(const QString& tag);
    void schedulenotification_android(const QString& text);
    // Asks for the permission to notify; a desktop needs none.
    void registerusernotifications(bool badge, bool sound, bool alert);

    // The delivery (nullptr: none; not owned). Set before scheduling.
    static void set_delivery(notification_delivery* d);
    static notification_delivery* delivery();

    // Why the reminders for the time the application is closed were not kept.
    using not_kept = rt::failure_cause;
    // The delivery could not keep the reminders for the time the application is closed (folder: where
    // their files go). Told to the observer (the page that changed the schedule: true when it asked),
    // else to the one that tells it otherwise (start-up).
    static void report_not_kept(not_kept why, const QString& folder);
    static void on_not_kept(std::function<bool(not_kept why, const QString& folder)> observer);
    static void on_not_kept_unasked(std::function<void(not_kept why, const QString& folder)> observer);
    // False when the delivery's reminder at that local time comes only while the application runs.
    static bool reminds_while_closed(const QTime& at);

    // The schedule as it stands.
    rt::list scheduled;
    QString message;
    bool sound = false;

private:
    notificationhelper();
    void deliver();
    QList<notificationdata> pending_;
    bool batching_ = false;
};

}  // namespace qv
