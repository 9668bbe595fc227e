/*
 * Keeps the list of daily reminders and hands the complete list to the installed delivery after
 * scheduling or clearing. The scheduling calls append and the clearing call empties the list; both
 * end in deliver(), which a call with many times holds back until its last entry is in. The
 * delivery and the two observers are statics apart from the module object, so globals() resets the
 * schedule and leaves them installed. Failures to keep reminders travel the other way, through
 * report_not_kept to the observers.
 */
#include "notifications/notificationhelper.h"

#include "platform/datetime.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 14001;

// A static inside a function is built at its first use, so the delivery can be set before the
// module object exists.
notification_delivery*& installed_delivery()
{
    static notification_delivery* d = nullptr;
    return d;
}

std::function<bool(notificationhelper::not_kept, const QString&)>& not_kept_observer()
{
    static std::function<bool(notificationhelper::not_kept, const QString&)> o;
    return o;
}

std::function<void(notificationhelper::not_kept, const QString&)>& unasked_observer()
{
    static std::function<void(notificationhelper::not_kept, const QString&)> o;
    return o;
}
}  // namespace

notificationhelper::notificationhelper() : rt::code_module(QStringLiteral("notificationhelper")) { globals(); }

notificationhelper& notificationhelper::get()
{
    static notificationhelper instance;
    return instance;
}

// The pending reminders are the delivery's; a restart only forgets this module's copy.
void notificationhelper::globals()
{
    scheduled = rt::list::make();
    message.clear();
    sound = false;
    pending_.clear();
    batching_ = false;
}

void notificationhelper::set_delivery(notification_delivery* d) { installed_delivery() = d; }

notification_delivery* notificationhelper::delivery() { return installed_delivery(); }

// True from the first observer ends the report. False, or no such observer, passes it on to the
// second; with neither installed it is dropped.
void notificationhelper::report_not_kept(not_kept why, const QString& folder)
{
    // Copies: an observer may replace itself.
    if (const auto observer = not_kept_observer(); observer && observer(why, folder))
        return;
    if (const auto otherwise = unasked_observer())
        otherwise(why, folder);
}

void notificationhelper::on_not_kept(std::function<bool(not_kept why, const QString& folder)> observer)
{
    not_kept_observer() = std::move(observer);
}

void notificationhelper::on_not_kept_unasked(std::function<void(not_kept why, const QString& folder)> observer)
{
    unasked_observer() = std::move(observer);
}

bool notificationhelper::reminds_while_closed(const QTime& at)
{
    return !delivery() || delivery()->reminds_while_closed(at);
}

void notificationhelper::deliver()
{
    // A delivery installed after scheduling gets the list at the next change, since set_delivery
    // itself hands nothing over.
    if (!batching_ && delivery())
        delivery()->replace(pending_);
}

void notificationhelper::disableallnotifications_ios()
{
    scheduled = rt::list::make();
    // Emptied before deliver(), so the delivery is handed an empty set in place of the old one.
    pending_.clear();
    deliver();
}

void notificationhelper::scheduledailynotificationsfromlist_ios(const rt::list& fire_times, const QString& text,
                                                                bool with_sound)
{
    // Holds back the deliver() in each single call: three times give one replace() with three
    // entries, not three with one, two and three.
    batching_ = true;
    for (const QVariant& t : fire_times.items()) {
        notificationdata n;
        // Overwrites the whole record, so it has to come before the fields are set.
        n.Initialize();
        n.Ticks = rt::read_long(t);
        n.Message = text;
        n.WithSound = with_sound;
        scheduledailynotification_ios(n);
    }
    batching_ = false;
    // An empty list of times added nothing, so the delivery is left alone.
    if (!fire_times.empty())
        deliver();
}

void notificationhelper::scheduledailynotification_ios(const notificationdata& n)
{
    const QDateTime at = rt::datetime::to_local(n.Ticks);
    rt::log(log_id, QStringLiteral("scheduling notification at: %1 %2").arg(at.time().hour()).arg(at.time().minute()));
    // Added without a look at what is pending: the same Ticks scheduled twice gives two entries.
    // message and sound below hold just the latest reminder's values.
    pending_ << n;
    scheduled.add(n.Ticks);
    message = n.Message;
    sound = n.WithSound;
    deliver();
}

void notificationhelper::disablenotification_ios(const QString&) {}

void notificationhelper::schedulenotification_android(const QString&) {}

void notificationhelper::registerusernotifications(bool badge, bool sound_on, bool alert)
{
    rt::log(log_id, QStringLiteral("Notification permission (badge %1, sound %2, alert %3): not needed on a desktop")
                        .arg(badge)
                        .arg(sound_on)
                        .arg(alert));
}

}  // namespace qv
