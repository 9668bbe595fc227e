#include "notifications/notificationhelper.h"

#include "platform/datetime.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 14001;
}  // namespace

notificationhelper::notificationhelper() : rt::code_module(QStringLiteral("notificationhelper")) { globals(); }

notificationhelper& notificationhelper::get()
{
    static notificationhelper instance;
    return instance;
}

void notificationhelper::globals()
{
    scheduled = rt::list::make();
    message.clear();
    sound = false;
}

void notificationhelper::disableallnotifications_ios() { globals(); }

void notificationhelper::scheduledailynotificationsfromlist_ios(const rt::list& fire_times, const QString& text,
                                                                bool with_sound)
{
    for (const QVariant& t : fire_times.items()) {
        scheduled.add(t);
        rt::log(log_id, QStringLiteral("Scheduled daily reminder at ") +
                            rt::datetime::format(rt::read_long(t), QStringLiteral("HH:mm")));
    }
    message = text;
    sound = with_sound;
}

}  // namespace qv
