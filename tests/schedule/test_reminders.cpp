// Reminders delivered on the desktop: the notification service while the application runs, the
// systemd user timer for the time it is closed.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "reminders_fixture.h"
#include "support/build_paths.h"

namespace qv::test {
namespace {

constexpr qint64 minute = 60'000;
constexpr qint64 hour = 60 * minute;

TEST_F(reminders_test, three_reminders_reach_the_service_and_the_user_timer)
{
    reminder(1, true, QStringLiteral("12:30"));
    reminder(2, true, QStringLiteral("0:15"));
    reminder(3, true, QStringLiteral("17:05"));
    log_capture log;
    reschedule();

    EXPECT_EQ(pending(), (QList<qint64>{local(day, 12, 30), local(day, 17, 5), local(day.addDays(1), 0, 15)}));
    EXPECT_EQ(notes->next_times(), pending());
    EXPECT_TRUE(log.has(QStringLiteral("scheduling notification at: 12 30")));
    EXPECT_TRUE(log.has(QStringLiteral("scheduling notification at: 0 15")));

    const QString timer = unit(desktop_notifications::timer_name);
    EXPECT_TRUE(
        timer.contains(QStringLiteral("OnCalendar=*-*-* 00:15:00\nOnCalendar=*-*-* 12:30:00\n"
                                      "OnCalendar=*-*-* 17:05:00\nPersistent=false\n")))
        << timer.toStdString();
    EXPECT_TRUE(timer.contains(QStringLiteral("Unit=quorvel-reminder.service")));
    EXPECT_TRUE(unit(desktop_notifications::service_name)
                    .contains(QStringLiteral(
                        "\nEnvironment=QT_QPA_PLATFORM=offscreen\nExecStart=\"/opt/quorvel app/quorvel\" \"--remind\" "
                        "\"Reminder for brain training.\"\n")));
    EXPECT_EQ(systemctl,
              (QStringList{"--user show-environment", "--user daemon-reload", "--user enable quorvel-reminder.timer",
                           "--user restart quorvel-reminder.timer"}));

    // The same schedule again leaves the user timer alone.
    systemctl.clear();
    reschedule();
    EXPECT_TRUE(systemctl.isEmpty());

    advance(2 * hour + 29 * minute);
    EXPECT_TRUE(bus.calls().isEmpty());
    advance(minute);
    ASSERT_TRUE(bus.wait_for_calls(1));
    const notify_call c = bus.calls().first();
    EXPECT_EQ(c.app_name, "Quorvel");
    EXPECT_EQ(c.body, "Reminder for brain training.");
    EXPECT_EQ(c.icon, "/opt/quorvel app/iconpro100.png");
    EXPECT_EQ(c.hints.value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(c.actions.value(0), "default");
    EXPECT_EQ(rt::datetime::to_local(notes->next_times()[0]), QDateTime(day.addDays(1), QTime(12, 30)));

    // A click on it brings the application to the front.
    bus.click(c.id);
    EXPECT_TRUE(wait_until([this] { return activated == 1; }));
    bus.click(c.id + 100);  // not one of ours
    bus.click(c.id, QStringLiteral("other"));
    bus.click(c.id);  // signals arrive in order: only this one counts
    EXPECT_TRUE(wait_until([this] { return activated >= 2; }));
    EXPECT_EQ(activated, 2);
}

TEST_F(reminders_test, a_daily_reminder_keeps_its_local_time_across_daylight_saving)
{
    reminder(1, true, QStringLiteral("12:30"));
    reschedule();
    advance(3 * hour);  // Saturday 13:00
    ASSERT_TRUE(bus.wait_for_calls(1));
    // Sunday 12:30 in summer time is 23 hours after Saturday's 12:30.
    ASSERT_EQ(notes->next_times().size(), 1);
    EXPECT_EQ(notes->next_times()[0] - local(day, 12, 30), 23 * hour);
    advance(22 * hour + 29 * minute);
    settle();
    EXPECT_EQ(bus.calls().size(), 1);
    advance(2 * minute);
    ASSERT_TRUE(bus.wait_for_calls(2));
    EXPECT_EQ(rt::datetime::to_local(notes->next_times()[0]), QDateTime(day.addDays(2), QTime(12, 30)));
}

TEST_F(reminders_test, without_a_user_service_manager_only_the_running_application_reminds)
{
    manager = false;
    reminder(1, true, QStringLiteral("12:30"));
    log_capture log;
    reschedule();
    EXPECT_EQ(systemctl, QStringList{"--user show-environment"});
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
    EXPECT_TRUE(log.has(QStringLiteral("No user service manager")));
    advance(3 * hour);
    EXPECT_TRUE(bus.wait_for_calls(1));
}

TEST_F(reminders_test, with_every_reminder_off_nothing_is_pending_and_the_user_timer_goes)
{
    reminder(1, true, QStringLiteral("12:30"));
    reminder(2, true, QStringLiteral("12:30"));  // two equal times: two reminders, one calendar line
    reschedule();
    EXPECT_EQ(pending().size(), 2);
    EXPECT_EQ(unit(desktop_notifications::timer_name).count(QStringLiteral("OnCalendar=")), 1);
    notificationhelper::get().disablenotification_ios(QStringLiteral("OccasionalReminders"));
    notificationhelper::get().schedulenotification_android(QStringLiteral("x"));
    EXPECT_EQ(pending().size(), 2);
    systemctl.clear();
    reminder(1, false, QStringLiteral("12:30"));
    reminder(2, false, QStringLiteral("12:30"));
    log_capture log;
    reschedule();
    EXPECT_FALSE(log.has(QStringLiteral("scheduling notification")));
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(notes->next_times().isEmpty());
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
    EXPECT_FALSE(unit_exists(desktop_notifications::service_name));
    EXPECT_EQ(systemctl, (QStringList{"--user show-environment", "--user disable --now quorvel-reminder.timer",
                                      "--user daemon-reload"}));
    advance(26 * hour);
    settle();
    EXPECT_TRUE(bus.calls().isEmpty());
}

// A damaged translation of the reminder text (a NUL, an escape) still gives units that systemd
// takes: the text's control characters are left out of the service line.
TEST_F(reminders_test, a_reminder_text_with_control_characters_gives_units_systemd_accepts)
{
    // A program that exists (systemd checks it) in a folder with a blank in its name.
    const QString folder = QDir(home()).filePath(QStringLiteral("quorvel app"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = QDir(folder).filePath(QStringLiteral("quorvel"));
    ASSERT_TRUE(QFile::link(binary_path(QStringLiteral("quorvel")), program));
    desktop_notifications::settings s = settings();
    s.program = program;
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(s);
    notificationhelper::set_delivery(notes.get());

    dbclass& db = appstate::get().db;
    db.sqlnorms.exec(QStringLiteral("UPDATE translationdata SET LANG2='Recordatorio' || char(0) || ' para ' || "
                                    "char(27) || 'entrenar' || char(9) || 'hoy.' WHERE LANG1=?"),
                     {QStringLiteral("Reminder for brain training.")});
    db.langno = 2;
    db.loadlanguagemaps();
    ASSERT_TRUE(db.translate(QStringLiteral("Reminder for brain training.")).contains(QChar(0)));
    reminder(1, true, QStringLiteral("12:30"));
    reschedule();

    const QString service = unit(desktop_notifications::service_name);
    EXPECT_TRUE(service.contains(QStringLiteral("\"--remind\" \"Recordatorio para entrenar hoy.\"\n")))
        << service.toStdString();
    for (const QChar c : service)
        EXPECT_TRUE(c == QLatin1Char('\n') || c.category() != QChar::Other_Control)
            << "control character " << int(c.unicode());

    const QString verify = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (verify.isEmpty())
        GTEST_SKIP() << "systemd-analyze is missing (Debian package systemd): the units are not verified";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(verify, {QStringLiteral("verify"), QDir(units).filePath(desktop_notifications::timer_name),
                     QDir(units).filePath(desktop_notifications::service_name)});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// Clearing all data cancels the reminders in the running application and the user timer.
TEST_F(reminders_test, clearing_all_data_cancels_every_reminder)
{
    // The units outside the documents folder, which clearing empties itself.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    units = elsewhere.path();
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(settings());
    notificationhelper::set_delivery(notes.get());
    reminder(1, true, QStringLiteral("12:30"));
    reminder(2, true, QStringLiteral("17:05"));
    reschedule();
    ASSERT_EQ(pending().size(), 2);
    ASSERT_TRUE(unit_exists(desktop_notifications::timer_name));
    systemctl.clear();

    EXPECT_TRUE(misc::get().clearthedatanow());
    settle();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(notes->next_times().isEmpty());
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
    EXPECT_FALSE(unit_exists(desktop_notifications::service_name));
    EXPECT_EQ(systemctl, (QStringList{"--user show-environment", "--user disable --now quorvel-reminder.timer",
                                      "--user daemon-reload"}));
    advance(26 * hour);
    settle();
    EXPECT_TRUE(bus.calls().isEmpty());
}

TEST_F(reminders_test, the_closed_application_shows_a_reminder_and_waits_for_the_service)
{
    // As "--remind" does it: one notification, its answer awaited.
    desktop_notifications once(settings());
    EXPECT_TRUE(once.show(QStringLiteral("Recordatorio"), false, true));
    ASSERT_EQ(bus.calls().size(), 1);
    EXPECT_EQ(bus.calls()[0].body, "Recordatorio");
    EXPECT_TRUE(bus.calls()[0].hints.value("suppress-sound").toBool());
    EXPECT_FALSE(bus.calls()[0].hints.contains("sound-name"));

    desktop_notifications::settings nowhere = settings();
    nowhere.bus_address = QStringLiteral("unix:path=") + QDir(home()).filePath(QStringLiteral("no-bus"));
    desktop_notifications lost(nowhere);
    EXPECT_FALSE(lost.show(QStringLiteral("Recordatorio"), true, true));
}

TEST_F(reminders_test, quorvel_remind_shows_the_reminder_unless_the_application_runs)
{
    const QString program = binary_path(QStringLiteral("quorvel"));
    ASSERT_TRUE(QFileInfo::exists(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_HOME"), home());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    EXPECT_EQ(run({QStringLiteral("--remind"), QStringLiteral("Time to train")}), 0);
    ASSERT_EQ(bus.calls().size(), 1);
    EXPECT_EQ(bus.calls()[0].body, "Time to train");
    EXPECT_EQ(bus.calls()[0].hints.value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(run({QStringLiteral("--remind"), QStringLiteral("Quiet"), QStringLiteral("--silent")}), 0);
    ASSERT_EQ(bus.calls().size(), 2);
    EXPECT_TRUE(bus.calls()[1].hints.value("suppress-sound").toBool());

    // A running application shows its own reminders.
    const QString socket = rt::files::combine(rt::folders::documents(), QStringLiteral("quorvel.socket"));
    QLocalServer::removeServer(socket);
    QLocalServer running;
    ASSERT_TRUE(running.listen(socket));
    EXPECT_EQ(run({QStringLiteral("--remind"), QStringLiteral("Twice")}), 0);
    EXPECT_EQ(bus.calls().size(), 2);
}

TEST(reminder_units, the_service_line_is_quoted_for_systemd)
{
    // Every control character: NUL, tab, escape, DEL and the C1 next-line.
    const QString controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\x1b[1md") + QChar(0x7F) +
                             QChar(0x85) + QStringLiteral("e\r\nf\x01");
    const struct {
        QStringList words;
        const char* line;
    } cases[] = {
        {{"/usr/bin/quorvel", "--remind", "Hi"}, R"("/usr/bin/quorvel" "--remind" "Hi")"},
        {{"/a b/q", "50% \"x\" $HOME \\ end"}, R"("/a b/q" "50%% \"x\" $$HOME \\ end")"},
        {{"two\nlines"}, R"("two lines")"},
        {{controls}, R"("ab c[1md e  f")"},
        {{QStringLiteral("تذكير بتدريب الدماغ.")}, "\"تذكير بتدريب الدماغ.\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop_notifications::exec_line(c.words), QString::fromUtf8(c.line));
}

}  // namespace
}  // namespace qv::test
