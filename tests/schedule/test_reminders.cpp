// Reminders delivered on the desktop: the notification service while the application runs, the
// systemd user timer for the time it is closed.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>

#include "misc/misc.h"
#include "platform/folders.h"
#include "reminders_fixture.h"
#include "support/build_paths.h"
#include "support/failing_reads.h"

namespace qv::test {
namespace {

// In milliseconds like the values of local(), so the two can be added and compared directly.
constexpr qint64 minute = 60'000;
constexpr qint64 hour = 60 * minute;

// Follows one schedule all the way: the pending list, the unit files, the systemctl commands, the
// delivery on the bus and the click that comes back.
TEST_F(reminders_test, three_reminders_reach_the_service_and_the_user_timer)
{
    reminder(1, true, QStringLiteral("12:30"));
    reminder(2, true, QStringLiteral("0:15"));
    reminder(3, true, QStringLiteral("17:05"));
    log_capture log;
    reschedule();

    // The clock stands at Saturday 10:00, so 12:30 and 17:05 are still to come today while 0:15
    // has passed and falls on Sunday. The list goes by time, not by reminder number.
    EXPECT_EQ(pending(), (QList<qint64>{local(day, 12, 30), local(day, 17, 5), local(day.addDays(1), 0, 15)}));
    EXPECT_EQ(notes->next_times(), pending());
    EXPECT_TRUE(log.has(QStringLiteral("scheduling notification at: 12 30")));
    EXPECT_TRUE(log.has(QStringLiteral("scheduling notification at: 0 15")));

    // The timer sorts by time of day, so 00:15 leads here although it is last in pending(). The
    // starred date repeats a line daily, and Persistent=false keeps systemd from making up for a
    // run missed while the timer was not active.
    const QString timer = unit(desktop_notifications::timer_name);
    EXPECT_TRUE(
        timer.contains(QStringLiteral("OnCalendar=*-*-* 00:15:00\nOnCalendar=*-*-* 12:30:00\n"
                                      "OnCalendar=*-*-* 17:05:00\nPersistent=false\n")))
        << timer.toStdString();
    EXPECT_TRUE(timer.contains(QStringLiteral("Unit=quorvel-reminder.service")));
    // The quotes keep the program's path, which has a blank in it, one word. The offscreen
    // platform lets the run start without a display.
    EXPECT_TRUE(unit(desktop_notifications::service_name)
                    .contains(QStringLiteral(
                        "\nEnvironment=QT_QPA_PLATFORM=offscreen\nExecStart=\"/opt/quorvel app/quorvel\" \"--remind\" "
                        "\"Reminder for brain training.\"\n")));
    // The order matters: show-environment asks whether a user manager answers, daemon-reload makes
    // systemd read the new files before enable and restart use them, and restart makes a timer
    // that already runs take the new times.
    EXPECT_EQ(systemctl,
              (QStringList{"--user show-environment", "--user daemon-reload", "--user enable quorvel-reminder.timer",
                           "--user restart quorvel-reminder.timer"}));

    // The same schedule again leaves the user timer alone.
    systemctl.clear();
    reschedule();
    // Not even the show-environment question is asked when nothing has changed.
    EXPECT_TRUE(systemctl.isEmpty());

    // 10:00 plus 2 h 29 min is 12:29, a minute early, so nothing may have been sent; the next
    // minute reaches 12:30.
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
    // The delivered reminder moves on by a day but keeps its place at the front, although 17:05
    // today is now nearer: the list is not in time order after a delivery.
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

// A fixed step of 24 hours would bring Sunday's reminder at 13:30 summer time, an hour late; the
// next time has to be worked out from the local date and time.
TEST_F(reminders_test, a_daily_reminder_keeps_its_local_time_across_daylight_saving)
{
    reminder(1, true, QStringLiteral("12:30"));
    reschedule();
    advance(3 * hour);  // Saturday 13:00
    ASSERT_TRUE(bus.wait_for_calls(1));
    // Sunday 12:30 in summer time is 23 hours after Saturday's 12:30.
    ASSERT_EQ(notes->next_times().size(), 1);
    EXPECT_EQ(notes->next_times()[0] - local(day, 12, 30), 23 * hour);
    // 22 h 29 min after Saturday 13:00 the local clock shows 12:29 on Sunday, since it skipped an
    // hour in the night. No second call may have come yet.
    advance(22 * hour + 29 * minute);
    settle();
    EXPECT_EQ(bus.calls().size(), 1);
    advance(2 * minute);
    ASSERT_TRUE(bus.wait_for_calls(2));
    // Past the change the step is a plain day again, to Monday 12:30.
    EXPECT_EQ(rt::datetime::to_local(notes->next_times()[0]), QDateTime(day.addDays(2), QTime(12, 30)));
}

TEST_F(reminders_test, without_a_user_service_manager_only_the_running_application_reminds)
{
    // From here any systemctl command answers 1, as where no user manager runs.
    manager = false;
    reminder(1, true, QStringLiteral("12:30"));
    log_capture log;
    reschedule();
    // The failed question ends the systemd part: no unit is written and no reload or enable
    // follows. The reminder in the running application does not depend on it.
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
    // A calendar line stands for a time of day, not for a reminder, so two reminders at 12:30
    // share one.
    EXPECT_EQ(unit(desktop_notifications::timer_name).count(QStringLiteral("OnCalendar=")), 1);
    // Neither of these two calls may touch the schedule: both reminders are still pending after
    // them.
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
    // disable --now also stops the timer that is running, and the reload makes systemd drop the
    // units whose files are gone.
    EXPECT_EQ(systemctl, (QStringList{"--user show-environment", "--user disable --now quorvel-reminder.timer",
                                      "--user daemon-reload"}));
    // 26 hours from Saturday 10:00 pass 12:30 on both days, so a reminder left behind would show
    // up on the bus.
    advance(26 * hour);
    settle();
    EXPECT_TRUE(bus.calls().isEmpty());
}

// A rewrite of the user timer that fails at any step leaves the earlier units as they were, byte for
// byte and enabled as they were (no disable, no daemon-reload); nothing is left beside them and no
// reminder is reported lost, since each still comes at its time.
TEST_F(reminders_test, a_rewrite_that_fails_at_any_step_keeps_the_earlier_units_byte_for_byte)
{
    // The ways a step can fail: refused opens the file and then reports failure, which leaves an
    // empty file behind; short_write puts down half of the bytes and reports success; not_moved
    // writes the file whole but fails the rename onto the unit's name.
    enum class fault { refused, short_write, not_moved };
    const struct {
        const char* name;
        const char* file;  // the unit whose step fails
        fault how;
    } steps[] = {
        {"service not written", "quorvel-reminder.service", fault::refused},
        {"service written short", "quorvel-reminder.service", fault::short_write},
        {"timer not written", "quorvel-reminder.timer", fault::refused},
        {"timer written short", "quorvel-reminder.timer", fault::short_write},
        {"service not moved into place", "quorvel-reminder.service", fault::not_moved},
        {"timer not moved into place", "quorvel-reminder.timer", fault::not_moved},
    };
    // Counts the reports of reminders that would not come while the application is closed. The
    // callback holds this local by reference, so it has to be cleared before the test returns.
    int reported = 0;
    notificationhelper::on_not_kept_unasked([&](notificationhelper::not_kept, const QString&) { ++reported; });
    dbclass& db = appstate::get().db;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A round ends with the Spanish text and two reminders in its units, so the next one goes
        // back to language 1 and to 12:30 alone before it takes its reference copies.
        db.langno = 1;
        db.loadlanguagemaps();
        reminder(1, true, QStringLiteral("12:30"));
        reminder(2, false, QStringLiteral("17:05"));
        reschedule();
        const QByteArray timer = unit(desktop_notifications::timer_name).toUtf8();
        const QByteArray service = unit(desktop_notifications::service_name).toUtf8();
        ASSERT_TRUE(timer.contains("OnCalendar=*-*-* 12:30:00"));

        // The next start in Spanish: the service's words differ; its write fails at this step.
        desktop_notifications::settings s = settings();
        const QString failing = QString::fromLatin1(step.file);
        // The hooks hold step and failing by reference, so a delivery that has them must be
        // replaced before the round ends, as happens further down.
        s.write = [&](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            // Matched by containment, so a staged file whose name is built around the unit's name
            // is caught too. The other unit is written normally.
            if (!QFileInfo(file).fileName().contains(failing))
                return f.write(bytes) == bytes.size();
            // Since true comes back for half a file, the loss can be found only by looking at what
            // reached the disk.
            if (step.how == fault::short_write)
                return f.write(bytes.left(bytes.size() / 2)) >= 0;  // the disk filled and the write said nothing
            return step.how != fault::refused && f.write(bytes) == bytes.size();
        };
        s.move = [&](const QString& from, const QString& to) {
            // Only a move onto the unit's final name fails. Setting a file aside under a name that
            // ends in .old still works, and when the timer is the one that fails, the service can
            // still be moved back.
            if (step.how == fault::not_moved && to.endsWith(failing))
                return false;
            // On Linux std::rename replaces an existing target in one step, where QFile::rename
            // refuses if the target is there.
            return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        s.free_space = [](const QString&) -> qint64 { return 0; };
        // The new object has written no units itself, so what it knows of the earlier pair must
        // come from the files. The helper is detached first because the assignment destroys the
        // old object.
        notificationhelper::set_delivery(nullptr);
        notes = std::make_unique<desktop_notifications>(s);
        notificationhelper::set_delivery(notes.get());
        // The language changes the service's text, while the timer would come out the same. The
        // steps that fail on the timer still have to keep the old service, so the two units are
        // replaced as a pair or not at all.
        db.langno = 2;
        db.loadlanguagemaps();
        systemctl.clear();
        log_capture log;
        reschedule();

        EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
        EXPECT_EQ(unit(desktop_notifications::service_name).toUtf8(), service);
        // Hidden files are listed as well, so a staged file left behind by a failed step would
        // show up.
        EXPECT_EQ(QDir(units).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"quorvel-reminder.service", "quorvel-reminder.timer"}));
        // No disable and no reload: systemd goes on with the units it has loaded.
        EXPECT_EQ(systemctl, QStringList{"--user show-environment"});
        EXPECT_TRUE(log.has(QStringLiteral("the earlier one is kept (12:30:00)")))
            << log.lines.join('\n').toStdString();
        // The kept timer still has its 12:30 line, so that reminder comes with the application
        // closed, if in the earlier language, and nothing is reported.
        EXPECT_TRUE(notes->reminds_while_closed(QTime(12, 30)));
        EXPECT_EQ(reported, 0);

        // A reminder added then is not in the kept units: it is reported, and the earlier ones stay.
        reminder(2, true, QStringLiteral("17:05"));
        // The same failing hooks are still in use, so this write fails as well. Now 17:05 is
        // wanted but missing from the kept timer, which makes one report.
        reschedule();
        EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
        EXPECT_FALSE(notes->reminds_while_closed(QTime(17, 5)));
        EXPECT_TRUE(notes->reminds_while_closed(QTime(12, 30)));
        EXPECT_EQ(reported, 1);
        // Back to zero, since the next round expects no report from its first failed write.
        reported = 0;

        // A later start that finds room writes the new units.
        notificationhelper::set_delivery(nullptr);
        // Plain settings() without the failing hooks, and again an object that must judge the
        // units by their files.
        notes = std::make_unique<desktop_notifications>(settings());
        notificationhelper::set_delivery(notes.get());
        systemctl.clear();
        reschedule();
        // The start of the language 2 text shows that the service was really replaced, and the
        // 17:05 line below shows the same for the timer.
        EXPECT_TRUE(unit(desktop_notifications::service_name).contains(QStringLiteral("\"Recordatorio ")));
        EXPECT_TRUE(unit(desktop_notifications::timer_name).contains(QStringLiteral("OnCalendar=*-*-* 17:05:00")));
        EXPECT_TRUE(systemctl.contains("--user enable quorvel-reminder.timer"));
        EXPECT_TRUE(notes->reminds_while_closed(QTime(17, 5)));
    }
    // The callback refers to a local and the language is shared through appstate, so both are put
    // back before the test ends.
    notificationhelper::on_not_kept_unasked(nullptr);
    db.langno = 1;
    db.loadlanguagemaps();
}

// Where no whole units can be kept (none before, or the earlier ones half written), a failed write
// leaves none for systemd and is reported: every reminder then comes only while Quorvel runs.
TEST_F(reminders_test, a_failed_write_without_whole_earlier_units_leaves_none_and_is_reported)
{
    // The two units are of use only as a pair: an empty timer beside a service, or a sound timer
    // without its service, counts as nothing to keep. A null array puts no file there, while an
    // empty one makes an empty file; the isNull() checks below keep these apart.
    const struct {
        const char* name;
        QByteArray timer, service;  // what stands there before ("" with no file)
    } earlier[] = {
        {"none", {}, {}},
        {"an empty timer", "", "[Unit]\n"},
        {"a timer without its service",
         "[Unit]\nDescription=Quorvel daily training reminders\n\n[Timer]\n"
         "OnCalendar=*-*-* 12:30:00\nPersistent=false\nUnit=quorvel-reminder.service\n"
         "\n[Install]\nWantedBy=timers.target\n",
         {}},
    };
    QList<notificationhelper::not_kept> reported;
    notificationhelper::on_not_kept_unasked([&](notificationhelper::not_kept why, const QString&) { reported << why; });
    desktop_notifications::settings s = settings();
    // Any write fails without touching the disk, so whatever is in the folder afterwards was there
    // before.
    s.write = [](const QString&, const QByteArray&) { return false; };
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(s);
    notificationhelper::set_delivery(notes.get());
    reminder(1, true, QStringLiteral("12:30"));
    for (const auto& e : earlier) {
        SCOPED_TRACE(e.name);
        // The folder may not exist yet, as no units have been written in this test.
        ASSERT_TRUE(QDir().mkpath(units));
        if (!e.timer.isNull()) {
            QFile t(QDir(units).filePath(desktop_notifications::timer_name));
            ASSERT_TRUE(t.open(QIODevice::WriteOnly) && t.write(e.timer) == e.timer.size());
        }
        if (!e.service.isNull()) {
            QFile f(QDir(units).filePath(desktop_notifications::service_name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(e.service) == e.service.size());
        }
        systemctl.clear();
        reported.clear();
        // The command record is cleared before this call, so a systemctl command caused by it
        // would also break the exact list below.
        notificationhelper::get().disableallnotifications_ios();
        reschedule();
        EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
        EXPECT_FALSE(unit_exists(desktop_notifications::service_name));
        EXPECT_TRUE(QDir(units).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // What stood there is taken away (nothing to take away: systemd is not asked).
        EXPECT_EQ(systemctl,
                  e.timer.isNull() && e.service.isNull()
                      ? QStringList{"--user show-environment"}
                      : (QStringList{"--user show-environment", "--user disable --now quorvel-reminder.timer",
                                     "--user daemon-reload"}));
        // Exactly one report per round, although two units could not be written.
        EXPECT_EQ(reported, QList<notificationhelper::not_kept>{rt::failure_cause::other});
        // Asked of the delivery and through the helper, which must agree.
        EXPECT_FALSE(notes->reminds_while_closed(QTime(12, 30)));
        EXPECT_FALSE(notificationhelper::reminds_while_closed(QTime(12, 30)));
        // The running application still reminds.
        EXPECT_EQ(pending().size(), 1);
    }
    notificationhelper::on_not_kept_unasked(nullptr);
}

// Units in place that cannot be read are not judged: a rewrite that fails leaves them as they are
// (systemd is not asked to take them away), and they are not counted on to remind.
TEST_F(reminders_test, units_in_place_that_cannot_be_read_stay_when_a_rewrite_fails_and_are_not_counted_on)
{
    // Keeps the causes rather than a count, so one comparison checks both how many reports came
    // and why.
    QList<notificationhelper::not_kept> reported;
    notificationhelper::on_not_kept_unasked([&](notificationhelper::not_kept why, const QString&) { reported << why; });
    reminder(1, true, QStringLiteral("12:30"));
    reschedule();
    // Reference copies from a write that worked, taken before reads of the timer begin to fail.
    const QByteArray timer = unit(desktop_notifications::timer_name).toUtf8();
    const QByteArray service = unit(desktop_notifications::service_name).toUtf8();
    ASSERT_TRUE(timer.contains("OnCalendar=*-*-* 12:30:00"));

    desktop_notifications::settings s = settings();
    // With the 17:05 reminder added, the units have to change, and this makes the change fail.
    s.write = [](const QString&, const QByteArray&) { return false; };
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(s);
    notificationhelper::set_delivery(notes.get());
    reminder(2, true, QStringLiteral("17:05"));
    systemctl.clear();
    {
        // Lives in a block of its own, so reads fail during reschedule() alone; unit() below must
        // be able to read the files again.
        failing_reads failing_disk(desktop_notifications::timer_name);
        reschedule();
        // Shows that the timer was really read and the read failed. Without this the checks below
        // could pass without the case ever arising.
        EXPECT_GT(failing_disk.seen(), 0);
    }
    EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
    EXPECT_EQ(unit(desktop_notifications::service_name).toUtf8(), service);
    // Compare the half-written units above, which are disabled and removed: a pair that cannot be
    // read may be whole, so it is left to systemd.
    EXPECT_EQ(systemctl, QStringList{"--user show-environment"});
    // The file does hold the 12:30 line, but the application could not see that, so it answers no
    // rather than promise a reminder it cannot vouch for.
    EXPECT_FALSE(notes->reminds_while_closed(QTime(12, 30)));
    EXPECT_EQ(reported, QList<notificationhelper::not_kept>{rt::failure_cause::other});
    EXPECT_EQ(pending().size(), 2);  // the running application still reminds
    notificationhelper::on_not_kept_unasked(nullptr);
}

// A damaged translation of the reminder text (a NUL, an escape) or one of over a megabyte still
// gives units that systemd takes: control characters are left out of the service line and the
// text is cut short.
TEST_F(reminders_test, a_damaged_or_huge_reminder_text_gives_units_systemd_accepts)
{
    // A program that exists (systemd checks it) in a folder with a blank in its name.
    const QString folder = QDir(home()).filePath(QStringLiteral("quorvel app"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = QDir(folder).filePath(QStringLiteral("quorvel"));
    // A link gives the real program a path with a blank in it; the fixture's own path under /opt
    // is just a name in the text.
    ASSERT_TRUE(QFile::link(binary_path(QStringLiteral("quorvel")), program));
    desktop_notifications::settings s = settings();
    s.program = program;
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(s);
    notificationhelper::set_delivery(notes.get());
    // Empty when systemd-analyze is not installed; the checks on the text itself come before it is
    // needed.
    const QString verify = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));

    const QString huge = QStringLiteral("Entrena hoy. ").repeated(90'000);  // 1.17 MB
    // In the first text the NUL and the escape vanish while the tab turns into a blank, so the
    // words stay apart. In the second, limit - 1 characters and the ellipsis make exactly the
    // limit.
    const struct {
        const char* name;
        QString text, shown;
    } cases[] = {
        {"control characters",
         QStringLiteral("Recordatorio") + QChar(0) + QStringLiteral(" para ") + QChar(27) +
             QStringLiteral("entrenar\thoy."),
         QStringLiteral("Recordatorio para entrenar hoy.")},
        {"over a megabyte", huge, huge.left(desktop_notifications::unit_text_limit - 1) + QChar(0x2026)},
    };
    dbclass& db = appstate::get().db;
    db.langno = 2;
    reminder(1, true, QStringLiteral("12:30"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is found by its LANG1 text, the same English words that translate() is asked
        // for, and the text to show is put into the language 2 column.
        db.sqlnorms.exec(QStringLiteral("UPDATE translationdata SET LANG2=? WHERE LANG1=?"),
                         {c.text, QStringLiteral("Reminder for brain training.")});
        db.loadlanguagemaps();
        // The text must come back from the database unchanged, NUL included, or the units would be
        // tried with a milder text than intended.
        ASSERT_EQ(db.translate(QStringLiteral("Reminder for brain training.")), c.text);
        reschedule();

        const QString service = unit(desktop_notifications::service_name);
        // The closing quote and the newline are part of the match, so nothing may follow the shown
        // text on its line.
        EXPECT_TRUE(service.contains(QStringLiteral("\"--remind\" \"") + c.shown + QStringLiteral("\"\n")))
            << service.left(300).toStdString();
        // Newlines are allowed because they separate the unit's lines; one inside the reminder
        // text would already have failed the match above.
        for (const QChar ch : service)
            EXPECT_TRUE(ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control)
                << "control character " << int(ch.unicode());

        if (verify.isEmpty())
            GTEST_SKIP() << "systemd-analyze is missing (Debian package systemd): the units are not verified";
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Both files are passed, since the timer names the service in its Unit= line.
        p.start(verify, {QStringLiteral("verify"), QDir(units).filePath(desktop_notifications::timer_name),
                         QDir(units).filePath(desktop_notifications::service_name)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
}

// Clearing all data cancels the reminders in the running application and the user timer.
TEST_F(reminders_test, clearing_all_data_cancels_every_reminder)
{
    // The units outside the documents folder, which clearing empties itself.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Set before settings() is called, which copies the folder's path into the new delivery.
    units = elsewhere.path();
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(settings());
    notificationhelper::set_delivery(notes.get());
    reminder(1, true, QStringLiteral("12:30"));
    reminder(2, true, QStringLiteral("17:05"));
    reschedule();
    ASSERT_EQ(pending().size(), 2);
    ASSERT_TRUE(unit_exists(desktop_notifications::timer_name));
    // Drops the commands from setting the reminders up, so the list below holds what clearing
    // caused.
    systemctl.clear();

    // The reminders go as part of the clearing itself: no reschedule() follows, and the checks
    // below hold without one.
    EXPECT_TRUE(misc::get().clearthedatanow());
    settle();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(notes->next_times().isEmpty());
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
    EXPECT_FALSE(unit_exists(desktop_notifications::service_name));
    EXPECT_EQ(systemctl, (QStringList{"--user show-environment", "--user disable --now quorvel-reminder.timer",
                                      "--user daemon-reload"}));
    // Long enough to pass 12:30 and 17:05 on Saturday and 12:30 on Sunday, had anything stayed
    // scheduled.
    advance(26 * hour);
    settle();
    EXPECT_TRUE(bus.calls().isEmpty());
}

TEST_F(reminders_test, the_closed_application_shows_a_reminder_and_waits_for_the_service)
{
    // As "--remind" does it: one notification, its answer awaited.
    desktop_notifications once(settings());
    // The true at the end waits for the service's answer, so the call is already recorded when
    // show() returns and no wait_for_calls() is needed. The false asks for silence, seen in the
    // suppress-sound hint below.
    EXPECT_TRUE(once.show(QStringLiteral("Recordatorio"), false, true));
    ASSERT_EQ(bus.calls().size(), 1);
    EXPECT_EQ(bus.calls()[0].body, "Recordatorio");
    EXPECT_TRUE(bus.calls()[0].hints.value("suppress-sound").toBool());
    EXPECT_FALSE(bus.calls()[0].hints.contains("sound-name"));

    desktop_notifications::settings nowhere = settings();
    // Nothing listens at this path, so the connection fails and show() has to say so by returning
    // false.
    nowhere.bus_address = QStringLiteral("unix:path=") + QDir(home()).filePath(QStringLiteral("no-bus"));
    desktop_notifications lost(nowhere);
    EXPECT_FALSE(lost.show(QStringLiteral("Recordatorio"), true, true));
}

// Runs the built program as a process of its own, as the service unit does, and reads from the
// private bus what it sent.
TEST_F(reminders_test, quorvel_remind_shows_the_reminder_unless_the_application_runs)
{
    const QString program = binary_path(QStringLiteral("quorvel"));
    ASSERT_TRUE(QFileInfo::exists(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child shares the test's data folder and bus; without these it would use the user's own
    // data and show notifications on the real desktop.
    env.insert(QStringLiteral("QUORVEL_HOME"), home());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        // A crash gives -1, so it cannot pass for the 0 of a good run.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    EXPECT_EQ(run({QStringLiteral("--remind"), QStringLiteral("Time to train")}), 0);
    // Checked with no wait: the program ends after the service has answered, and by then the call
    // is recorded.
    ASSERT_EQ(bus.calls().size(), 1);
    EXPECT_EQ(bus.calls()[0].body, "Time to train");
    EXPECT_EQ(bus.calls()[0].hints.value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(run({QStringLiteral("--remind"), QStringLiteral("Quiet"), QStringLiteral("--silent")}), 0);
    ASSERT_EQ(bus.calls().size(), 2);
    EXPECT_TRUE(bus.calls()[1].hints.value("suppress-sound").toBool());

    // A running application shows its own reminders.
    const QString socket = rt::folders::data_socket();
    // A socket file left by a process that died would make listen() fail, so it is removed first.
    QLocalServer::removeServer(socket);
    QLocalServer running;
    // Listening on the data folder's socket is all that marks an application as running here; no
    // window or second process is needed.
    ASSERT_TRUE(running.listen(socket));
    // Finding the application running is not an error: the exit code is still 0, but the bus count
    // below stays at 2.
    EXPECT_EQ(run({QStringLiteral("--remind"), QStringLiteral("Twice")}), 0);
    EXPECT_EQ(bus.calls().size(), 2);
}

// Words are put in double quotes with quotes and backslashes inside them escaped. A percent sign
// and a dollar sign are doubled, because systemd would otherwise expand them as a specifier or a
// variable. A line break becomes a blank, since it would end the ExecStart line.
TEST(reminder_units, the_service_line_is_quoted_for_systemd)
{
    // Every control character: NUL, tab, escape, DEL and the C1 next-line.
    const QString controls = QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc\x1b[1md") + QChar(0x7F) +
                             QChar(0x85) + QStringLiteral("e\r\nf\x01");
    // In the controls case white space turns into blanks and other control characters are dropped:
    // the tab and the next-line give one blank each, CR and LF give two, and NUL, escape, DEL and
    // \x01 leave nothing. The "[1m" after the escape is ordinary text and stays.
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

// Lengths here are counted in UTF-16 units, as QString does, so an emoji takes two and a letter
// with a combining accent takes two as well.
TEST(reminder_units, the_service_text_is_cut_between_whole_characters)
{
    constexpr int limit = desktop_notifications::unit_text_limit;
    // Two short of the limit: one more unit and the ellipsis would just fit, so a two-unit
    // character placed after it straddles the cut.
    const QString a = QStringLiteral("a"), before = a.repeated(limit - 2);
    const QString ellipsis(QChar(0x2026));
    const QString emoji = QString::fromUtf8("\xF0\x9F\xA7\xA0");  // a surrogate pair
    // Letter and accent are separate code points; a cut between them would leave a bare e, so the
    // letter goes too.
    const QString accented = QStringLiteral("e") + QChar(0x0301);
    const struct {
        const char* name;
        QString text, cut;
    } cases[] = {
        {"short", QStringLiteral("Reminder for brain training."), QStringLiteral("Reminder for brain training.")},
        {"at the limit", a.repeated(limit), a.repeated(limit)},
        {"one over", a.repeated(limit + 1), a.repeated(limit - 1) + ellipsis},
        {"a pair across the cut", before + emoji + a.repeated(10), before + ellipsis},
        {"an accent across the cut", before + accented + a.repeated(10), before + ellipsis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cut = desktop_notifications::unit_text(c.text);
        EXPECT_EQ(cut, c.cut);
        // At most, not exactly: when a whole character has to go, the result is limit - 2 letters
        // and the ellipsis, one short of the limit.
        EXPECT_LE(cut.size(), limit);
    }
}

// A staged earlier service a run could not remove goes at the next start; while it cannot go, the
// units are not replaced (the earlier service could not be put back) and the earlier pair stays whole.
TEST_F(reminders_test, a_staged_earlier_service_left_behind_goes_at_the_next_write)
{
    reminder(1, true, QStringLiteral("12:30"));
    reschedule();
    const QByteArray timer = unit(desktop_notifications::timer_name).toUtf8();
    // The name under which the earlier service is set aside while the new one takes its place,
    // hidden by its leading dot.
    const QString stale = QDir(units).filePath(QStringLiteral(".quorvel-reminder.service.old"));
    const QStringList pair{"quorvel-reminder.service", "quorvel-reminder.timer"};
    int reported = 0;
    notificationhelper::on_not_kept_unasked([&](notificationhelper::not_kept, const QString&) { ++reported; });
    // First the left-over can be removed and the wanted units equal those in place; then its
    // removal is refused and a new time asks for a rewrite.
    for (const bool removable : {true, false}) {
        SCOPED_TRACE(removable ? "removable" : "refused");
        rt::files::write_string(QString(), stale, QStringLiteral("[Unit]\n"));
        notificationhelper::set_delivery(nullptr);
        notes = std::make_unique<desktop_notifications>(settings());
        notificationhelper::set_delivery(notes.get());
        // Optional, so the refusal exists in the second round alone and can be ended by reset()
        // right after the run.
        std::optional<failing_removals> refused;
        if (!removable)
            refused.emplace(QStringLiteral(".service.old"), EIO);
        // Unchanged units when it can go, else a new time.
        if (!removable)
            reminder(2, true, QStringLiteral("17:05"));
        reschedule();
        refused.reset();
        // The same in both rounds for different reasons: at first nothing new was wanted, and then
        // the rewrite was given up before the pair was touched.
        EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
        EXPECT_EQ(QFile::exists(stale), !removable);
        // The pair alone, or the pair and the left-over; a further staged file would make the
        // count wrong.
        EXPECT_EQ(QDir(units).entryList(QDir::Files | QDir::Hidden).size(), removable ? 2 : 3);
        // In the first round this is yes although no reminder is set for 17:05, so a yes does not
        // by itself mean that the timer has a line for that time.
        EXPECT_EQ(notes->reminds_while_closed(QTime(17, 5)), removable);
        EXPECT_EQ(reported, removable ? 0 : 1);
        reported = 0;
    }
    // Once it can go, the next write takes it away.
    reminder(2, false, QStringLiteral("17:05"));
    // With 17:05 off again the wanted units match those in place, yet the run still clears the
    // left-over: the clean-up does not depend on the units having changed.
    reschedule();
    EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
    EXPECT_EQ(QDir(units).entryList(QDir::Files | QDir::Hidden), pair);
    notificationhelper::on_not_kept_unasked(nullptr);
}

}  // namespace
}  // namespace qv::test
