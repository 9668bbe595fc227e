/*
 * Puts a desktop_notifications on top of the player stack, wired through settings() to the private
 * bus, the units folder and the recorders. A test stores reminders with reminder(), applies them
 * with reschedule() and moves the clock; then it reads pending(), unit(), systemctl and the bus's
 * calls. The helper is given a raw pointer to notes, so a test that replaces notes first calls
 * set_delivery(nullptr).
 */
#pragma once
// Reminders on the whole data stack with the desktop delivery on a private bus: the notification
// service is a stand-in (fake_notifications.h), the user units go to a temporary folder and
// systemctl is a recorder. The local time zone is Europe/Berlin for the test.
#include <time.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <memory>

#include "fake_notifications.h"
#include "misc/misc.h"
#include "notifications/desktop_notifications.h"
#include "notifications/notificationhelper.h"
#include "pages/activityclass.h"
#include "platform/datetime.h"
#include "support/log_capture.h"
#include "support/player_fixture.h"

namespace qv::test {

class reminders_test : public player_stack_test {
protected:
    void SetUp() override
    {
        player_stack_test::SetUp();
        tz_ = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // Berlin is at UTC+1 on the 28th and UTC+2 on the 30th; equal offsets mean that TZ was not
        // taken up.
        ASSERT_NE(QDateTime(QDate(2026, 3, 28), QTime(12, 0)).offsetFromUtc(),
                  QDateTime(QDate(2026, 3, 30), QTime(12, 0)).offsetFromUtc())
            << "the time zone could not be set";
        ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
        units = QDir(home()).filePath(QStringLiteral("units"));
        notificationhelper::get().globals();
        notes = std::make_unique<desktop_notifications>(settings());
        notificationhelper::set_delivery(notes.get());
        at(day, 10, 0);
    }
    void TearDown() override
    {
        // The helper lets go of the delivery before it is destroyed, or it would keep a dangling
        // pointer.
        notificationhelper::set_delivery(nullptr);
        notes.reset();
        notificationhelper::get().globals();
        // A null value means TZ was not set at all, which is not the same as set but empty.
        if (tz_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", tz_);
        tzset();
        player_stack_test::TearDown();
    }
    // The paths hold a blank on purpose, so the quoting of the service line is put to use.
    desktop_notifications::settings settings()
    {
        desktop_notifications::settings s;
        s.bus_address = bus.address();
        s.unit_folder = units;
        s.program = QStringLiteral("/opt/quorvel app/quorvel");
        s.icon = QStringLiteral("/opt/quorvel app/iconpro100.png");
        // Notes the command as one line, then answers 0, or 1 for any command while manager is
        // false.
        s.systemctl = [this](const QStringList& args) {
            systemctl << args.join(QLatin1Char(' '));
            return manager ? 0 : 1;
        };
        s.activate = [this] { ++activated; };
        return s;
    }
    static qint64 local(const QDate& d, int h, int m)
    {
        // Uses the offset of that date: 12:30 is 11:30 UTC on 28 March and 10:30 UTC on the 29th.
        return QDateTime(d, QTime(h, m), Qt::LocalTime).toMSecsSinceEpoch();
    }
    void at(const QDate& d, int h, int m) { clock_->set_wall_ticks(local(d, h, m)); }
    void reminder(int i, bool on, const QString& time)
    {
        appstate::get().globalkvs.put(QStringLiteral("remindert%1enabled").arg(i), on);
        appstate::get().globalkvs.put(QStringLiteral("remindert%1").arg(i), time);
    }
    // misc.set_schedule, and the user timer written after it.
    void reschedule()
    {
        misc::get().set_schedule();
        settle();
    }
    QList<qint64> pending() const
    {
        QList<qint64> out;
        for (const notificationdata& n : notificationhelper::get().getallnotifications())
            out << n.Ticks;
        return out;
    }
    QString unit(const QString& name) const
    {
        // A missing file and an empty one both give an empty string; unit_exists() tells them
        // apart.
        QFile f(QDir(units).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Runs events until done() holds (at most 30 s).
    template <class F>
    static bool wait_until(F done)
    {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // Asked once more after the loop, so done() must bear being called again.
        return done();
    }
    bool unit_exists(const QString& name) const { return QFile::exists(QDir(units).filePath(name)); }

    // Saturday before the clocks go forward in Berlin (Sunday 29 March 2026, 02:00 -> 03:00).
    const QDate day{2026, 3, 28};
    // Declared before notes, so it is also destroyed after it.
    fake_notification_service bus;
    QString units;
    bool manager = true;
    QStringList systemctl;
    int activated = 0;
    std::unique_ptr<desktop_notifications> notes;

private:
    QByteArray tz_;
};

}  // namespace qv::test
