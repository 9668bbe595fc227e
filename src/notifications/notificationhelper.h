#pragma once
// Local notifications: keeps the schedule it is given (nothing is delivered yet).
#include <QString>

#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class notificationhelper : public rt::code_module {
    Q_OBJECT
public:
    static notificationhelper& get();
    void globals() override;

    // Removes every scheduled notification of the application.
    void disableallnotifications_ios();
    // One notification per entry (ticks), first at that moment, then daily at that time.
    void scheduledailynotificationsfromlist_ios(const rt::list& fire_times, const QString& message, bool sound);

    // The schedule as it stands.
    rt::list scheduled;
    QString message;
    bool sound = false;

private:
    notificationhelper();
};

}  // namespace qv
