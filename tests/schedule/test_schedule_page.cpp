// The reminder schedule page through its widgets: the stored times and switches, the time dialog,
// the "reminders" switch, the scroll content, right to left and the pictures.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <functional>

#include "dialogs/easydialogs.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "reminders_fixture.h"
#include "support/unwritable_file.h"
#include "training/schedule.h"

namespace qv::test {
namespace {

// Drives the schedule page the way a user does, by clicks and keys, then checks the change in
// three places: the widgets, the settings store, and the reminders that are pending or written to
// unit files. Each test sets stored values or delivery first, then calls open(), acts, and settles
// before it reads. Tests that loop over cases finish the page and advance the clock before the
// next open(), so each case meets a newly started page. Language, text direction and dark mode are
// shared by the whole process, so open() and TearDown() set them again.
class schedule_page_test : public reminders_test {
protected:
    // The reminders' unit files go to a disk that is full while `full` says so.
    void deliver_through_a_disk_that_fills(const bool& full)
    {
        // The two lambdas hold a reference to the caller's flag, not its value, so a test can fill
        // or empty the disk after delivery is in place. The flag has to be declared before this
        // call and outlive every write made through it.
        desktop_notifications::settings s = settings();
        // While full, the open succeeds and cuts the file to nothing, no byte is written, and the
        // result is still true. The shortage therefore shows only in the empty file and in
        // free_space, not in the return value. With room, success means that the whole byte count
        // went in.
        s.write = [&full](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && (full || f.write(bytes) == bytes.size());
        };
        // Zero bytes free while full, otherwise 1 << 30, which is 1,073,741,824 bytes.
        s.free_space = [&full](const QString&) -> qint64 { return full ? 0 : 1LL << 30; };
        // Detach first: the assignment to notes destroys the earlier object, and the helper would
        // otherwise still hold a raw pointer to it. The new object is attached only once notes
        // owns it.
        notificationhelper::set_delivery(nullptr);
        notes = std::make_unique<desktop_notifications>(s);
        notificationhelper::set_delivery(notes.get());
    }
    void SetUp() override
    {
        reminders_test::SetUp();
        // The page closes itself when it is resumed with a run count of 0, so without this line
        // open() would leave nothing to test.
        globalvars::get().runcount = 1;
    }
    void TearDown() override
    {
        // The language maps are reloaded only when a test changed the language. This comes before
        // the base class tears down, while the application state is still in use.
        dbclass& db = appstate::get().db;
        if (db.langno != 1) {
            db.langno = 1;
            db.loadlanguagemaps();
        }
        globalvars::get().righttoleft = false;
        reminders_test::TearDown();
    }
    schedule& page() const { return schedule::get(); }
    // Colours and window size are set before the activity starts, so the page is first laid out
    // with them. The 500 ms on the test clock let the start finish before a test reads a widget.
    void open(int w = 375, int h = 667, bool dark = false)
    {
        globalvars::get().darkmode = dark;
        resize_window(w, h);
        pagestack::get().startactivity(QStringLiteral("Schedule"));
        advance(500);
    }
    bool showing() const { return pagestack::get().current_key() == QLatin1String("Schedule"); }
    // The default "-" tells a key that was never written from one stored as false, which several
    // tests depend on.
    QVariant stored(const QString& key) const { return appstate::get().globalkvs.getdefault(key, QStringLiteral("-")); }
    QStringList times() const { return {page().btntime1->text(), page().btntime2->text(), page().btntime3->text()}; }
    // Answers the time dialog of reminder n.
    void choose_time(int n, int hour, const QString& minute, const QString& half, bool ok = true)
    {
        click(QStringLiteral("btntime%1").arg(n));
        settle();
        easydialogs* d = page().dialogs;
        // A failed ASSERT returns from this helper only. The calling test runs on, and its own
        // expectations then fail as well.
        ASSERT_TRUE(d && d->showing);
        // The hour list starts at 1, so the index is one less than the hour: 5 is index 4 and 12
        // is index 11.
        d->cbhour->set_selected_index(hour - 1);
        d->ftfminute->settext(minute);
        // AM or PM is looked up by its text rather than by a fixed index. A text that is not in
        // the list would give -1.
        d->cbampm->set_selected_index(d->cbampm->items().indexOf(half));
        click(ok ? QStringLiteral("btnpositive") : QStringLiteral("btncancel"));
        settle();
    }
};

// The defaults exist only on the page: looking at it must not write them. The overall reminders
// switch shows on although its key is absent, so an absent key counts as on there and as off for
// the three single reminders.
TEST_F(schedule_page_test, a_first_visit_shows_the_defaults_and_stores_nothing)
{
    open();
    ASSERT_TRUE(showing());
    EXPECT_EQ(times(), (QStringList{"07:30 AM", "12:30 PM", "05:15 PM"}));
    EXPECT_FALSE(page().xpswitch_time1->value());
    EXPECT_FALSE(page().xpswitch_time2->value());
    EXPECT_FALSE(page().xpswitch_time3->value());
    EXPECT_TRUE(page().xpswitch_reminders->value());
    EXPECT_EQ(page().title.titlelbl->text(), "Schedule");
    for (const char* key : {"remindert1", "remindert1enabled", "remindert2", "remindert3", "reminders", "vibrate"})
        EXPECT_EQ(stored(QString::fromLatin1(key)), "-") << key;
    EXPECT_TRUE(pending().isEmpty());
    // Opening the page with no reminder on must not run a single systemd command either.
    EXPECT_TRUE(systemctl.isEmpty());
    click(QStringLiteral("btnback"));
    advance(300);
    EXPECT_FALSE(showing());
}

TEST_F(schedule_page_test, stored_times_show_on_the_twelve_hour_clock_and_chosen_ones_are_stored_on_the_24_hour_clock)
{
    // The cases cover both sides of twelve. "0:15" shows as 12:15 AM and "12:30" as 12:30 PM,
    // while "17:05" loses twelve hours to become 05:05 PM. The shown hour is padded to two digits
    // and the stored one is not, so 09:00 AM goes back as "9:00".
    const struct {
        const char* stored;
        const char* shown;
        int hour;
        const char* minute;
        const char* half;
    } cases[] = {
        {"17:05", "05:05 PM", 5, "05", "PM"},
        {"0:15", "12:15 AM", 12, "15", "AM"},
        {"12:30", "12:30 PM", 12, "30", "PM"},
        {"9:00", "09:00 AM", 9, "00", "AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        reminder(1, false, QString::fromLatin1(c.stored));
        open();
        EXPECT_EQ(page().btntime1->text(), c.shown);
        // The store is changed behind the open page. Without this, the value read after the dialog
        // could simply be the one the case began with, and a dialog that stored nothing would
        // pass.
        reminder(1, false, QStringLiteral("8:00"));
        choose_time(1, c.hour, QString::fromLatin1(c.minute), QString::fromLatin1(c.half));
        EXPECT_EQ(page().btntime1->text(), c.shown);
        EXPECT_EQ(stored(QStringLiteral("remindert1")), c.stored);
        page().activity->finish();
        advance(300);
    }
}

// The time is written together with the switch although nobody chose it. The default 07:30 AM,
// which was only shown until now, becomes the stored "7:30".
TEST_F(schedule_page_test, switching_reminder_1_on_stores_its_time_and_schedules_it)
{
    open();
    // The capture has to exist before the click, since the permission line is logged while the
    // switch is handled.
    log_capture log;
    click(QStringLiteral("xpswitch_time1"));
    EXPECT_EQ(stored(QStringLiteral("remindert1enabled")), true);
    EXPECT_EQ(stored(QStringLiteral("remindert1")), "7:30");
    EXPECT_TRUE(log.has(QStringLiteral("Notification permission")));
    // On the fixture's day 7:30 has already passed, so the first reminder is tomorrow's. 12:30 and
    // 17:05 are still ahead, which is why other tests expect those on the same day.
    EXPECT_EQ(pending(), QList<qint64>{local(day.addDays(1), 7, 30)});
    EXPECT_TRUE(unit(desktop_notifications::timer_name).contains(QStringLiteral("OnCalendar=*-*-* 07:30:00")));
}

// Choosing a time and switching a reminder on are separate changes. The time is stored at once,
// but nothing is scheduled until the switch is on, and then it uses the chosen 17:05 and not the
// default 05:15 PM.
TEST_F(schedule_page_test, a_time_chosen_while_off_waits_for_its_switch_and_a_cancel_changes_nothing)
{
    open();
    choose_time(3, 5, QStringLiteral("05"), QStringLiteral("PM"));
    EXPECT_EQ(page().btntime3->text(), "05:05 PM");
    EXPECT_EQ(stored(QStringLiteral("remindert3")), "17:05");
    EXPECT_TRUE(pending().isEmpty());
    click(QStringLiteral("xpswitch_time3"));
    EXPECT_EQ(pending(), QList<qint64>{local(day, 17, 5)});

    // The cancelled dialog holds a time that differs in hour, minute and half, so any part that
    // leaked through would show in the text, the store or the schedule.
    choose_time(3, 9, QStringLiteral("45"), QStringLiteral("AM"), false);
    EXPECT_EQ(page().btntime3->text(), "05:05 PM");
    EXPECT_EQ(stored(QStringLiteral("remindert3")), "17:05");
    EXPECT_EQ(pending(), QList<qint64>{local(day, 17, 5)});
}

TEST_F(schedule_page_test, the_reminders_switch_off_cancels_every_reminder_and_on_brings_them_back)
{
    reminder(1, true, QStringLiteral("12:30"));
    reminder(2, true, QStringLiteral("9:00"));
    reminder(3, false, QStringLiteral("18:00"));
    reschedule();
    open();
    // Only reminders 1 and 2 are on, so two times are pending. The third is stored with a time but
    // stays out until its own switch is on.
    ASSERT_EQ(pending().size(), 2);
    click(QStringLiteral("xpswitch_reminders"));
    EXPECT_EQ(stored(QStringLiteral("reminders")), false);
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(notes->next_times().isEmpty());
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
    // A reminder switched on while reminders are off stays off.
    click(QStringLiteral("xpswitch_time3"));
    // The single switch is remembered even while the overall one is off. That is what brings
    // reminder 3 into the schedule when reminders are turned on again below.
    EXPECT_EQ(stored(QStringLiteral("remindert3enabled")), true);
    EXPECT_TRUE(pending().isEmpty());
    // A whole day in milliseconds, so the time of each of the three reminders goes by once. No
    // call on the bus means that none of them was shown.
    advance(24 * 60 * 60'000);
    settle();
    EXPECT_TRUE(bus.calls().isEmpty());

    // The rebuilt page shows the stored switch; on again schedules the enabled times, sorted.
    resize_window(667, 375);
    EXPECT_FALSE(page().xpswitch_reminders->value());
    click(QStringLiteral("xpswitch_reminders"));
    const QDate now = rt::datetime::to_local(rt::clock::now()).date();  // Sunday, 11:00 in summer time
    // A day has passed and it is 11:00. 12:30 and 18:00 are still to come today, but 9:00 is over
    // and moves to tomorrow. The list is therefore in the order of reminders 1, 3, 2: sorted by
    // moment, not by number.
    EXPECT_EQ(pending(), (QList<qint64>{local(now, 12, 30), local(now, 18, 0), local(now.addDays(1), 9, 0)}));
    EXPECT_TRUE(unit_exists(desktop_notifications::timer_name));
}

// Takes the reminders away one at a time. The first switch-off must leave the other's 12:30 alone,
// and the last one must also remove the timer file, or systemd would go on reminding.
TEST_F(schedule_page_test, switching_every_reminder_off_leaves_nothing_pending)
{
    open();
    click(QStringLiteral("xpswitch_time1"));
    click(QStringLiteral("xpswitch_time2"));
    EXPECT_EQ(pending().size(), 2);
    click(QStringLiteral("xpswitch_time1"));
    EXPECT_EQ(pending(), QList<qint64>{local(day, 12, 30)});
    click(QStringLiteral("xpswitch_time2"));
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
}

// Another program holds the settings file past the store's wait: the changes are kept for the run
// (the store goes into memory and reports it once, for start-up to tell), the file keeps its values.
TEST_F(schedule_page_test, a_change_a_lock_keeps_from_the_file_is_kept_for_the_run_and_reported_once)
{
    rt::kvstore& kvs = appstate::get().globalkvs;
    // The store waits 50 ms for a lock before it gives up, which keeps the test short while the
    // other connection holds the file.
    kvs.set_busy_timeout(50);
    int reported = 0;
    // The callback refers to a local counter, so it is removed again below before the test ends.
    kvs.on_refused_writes([&] { ++reported; });
    // Stored before the lock is taken, so the file itself holds "9:00" for reminder 2. The end of
    // the test looks for exactly that value.
    reminder(2, true, QStringLiteral("9:00"));
    reschedule();
    open();
    {
        SQLite::Database other(
            rt::files::combine(rt::folders::documents(), QStringLiteral("qvsettings.txt")).toStdString(),
            SQLite::OPEN_READWRITE);
        // An exclusive transaction keeps every other connection from writing until it ends. The
        // rollback further down releases it without having changed the file.
        other.exec("BEGIN EXCLUSIVE");
        click(QStringLiteral("xpswitch_time1"));
        EXPECT_TRUE(page().xpswitch_time1->value());
        EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
        choose_time(2, 5, QStringLiteral("05"), QStringLiteral("PM"));
        EXPECT_EQ(page().btntime2->text(), "05:05 PM");
        EXPECT_EQ(stored(QStringLiteral("remindert1enabled")), true);
        EXPECT_EQ(stored(QStringLiteral("remindert2")), "17:05");
        // The schedule follows the values kept in memory: reminder 2 at its new 17:05 today, then
        // reminder 1 at 7:30 tomorrow.
        EXPECT_EQ(pending(), (QList<qint64>{local(day, 17, 5), local(day.addDays(1), 7, 30)}));
        // The switch and the chosen time were both refused by the file, yet the report came once,
        // not once for each change.
        EXPECT_EQ(reported, 1);
        other.exec("ROLLBACK");
    }
    kvs.on_refused_writes(nullptr);
    // Closing drops what was kept in memory, and opening again reads the file. Reminder 1 was
    // never written there, so its key is absent, and reminder 2 is back at "9:00".
    kvs.close();
    ASSERT_TRUE(kvs.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
    EXPECT_EQ(stored(QStringLiteral("remindert1enabled")), "-");
    EXPECT_EQ(stored(QStringLiteral("remindert2")), "9:00");
}

// The folder of the user units takes no file: the reminder that asked goes off, stored and
// scheduled so, the page says where, and systemd is never asked to run a unit.
TEST_F(schedule_page_test, a_unit_folder_that_takes_no_file_switches_the_reminder_back_off_and_says_where)
{
    // The folder has to exist before it can be made to refuse files.
    ASSERT_TRUE(QDir().mkpath(units));
    // Where permissions cannot stop a write, the failure under test does not occur, so the test is
    // skipped rather than failed.
    if (!make_unwritable(units))
        GTEST_SKIP() << "this file system cannot make a folder refuse files";
    open();
    click(QStringLiteral("xpswitch_time1"));
    settle();
    // Made writable again before the first check, so an assertion that ends the test early does
    // not leave a locked folder behind. It comes after settle(), because the failed write and the
    // switching back must happen while the folder still refuses files. The second click further
    // down also needs it.
    make_writable(units);
    EXPECT_FALSE(page().xpswitch_time1->value());
    // False, not "-": the key does exist afterwards, and it says off.
    EXPECT_EQ(stored(QStringLiteral("remindert1enabled")), false);
    EXPECT_TRUE(pending().isEmpty());
    rt::view* message = find(QStringLiteral("msgboxtext"));
    ASSERT_TRUE(message && message->isVisible());
    EXPECT_TRUE(message->text().startsWith(
        "The reminder was switched off: Quorvel could not write the files that remind you while it is closed. "))
        << message->text().toStdString();
    // The text carries zero-width spaces (U+200B), which would split the searched words, so they
    // are taken out before the comparison.
    EXPECT_TRUE(message->text().remove(QChar(0x200B)).contains(" can only be read, not written."))
        << message->text().toStdString();
    EXPECT_FALSE(systemctl.contains("--user enable quorvel-reminder.timer")) << systemctl.join('\n').toStdString();
    EXPECT_FALSE(unit_exists(desktop_notifications::timer_name));
    click(QStringLiteral("btnpositive"));
    settle();
    // Told once; the page goes on and the next change is kept.
    EXPECT_EQ(find(QStringLiteral("msgboxtext")) && find(QStringLiteral("msgboxtext"))->isVisible(), false);
    // The same click now succeeds, which shows that the earlier failure did not leave the switch
    // or the delivery stuck.
    click(QStringLiteral("xpswitch_time1"));
    settle();
    EXPECT_TRUE(page().xpswitch_time1->value());
    EXPECT_TRUE(unit(desktop_notifications::timer_name).contains(QStringLiteral("OnCalendar=*-*-* 07:30:00")));
}

// Reminder 1 is on; the next start speaks another language, so the service's words differ, and the
// disk is full. The earlier units stay whole and enabled (their words are old, their time is right):
// nothing is told and the page shows Reminder 1 on.
TEST_F(schedule_page_test, a_start_on_a_full_disk_keeps_the_earlier_units_and_the_page_shows_reminder_1_on)
{
    open();
    click(QStringLiteral("xpswitch_time1"));
    settle();
    // Both files are kept byte for byte, so that the comparison after the second start catches an
    // emptied or partly written file as well as a changed one.
    const QByteArray timer = unit(desktop_notifications::timer_name).toUtf8();
    const QByteArray service = unit(desktop_notifications::service_name).toUtf8();
    ASSERT_TRUE(timer.contains("OnCalendar=*-*-* 07:30:00"));
    page().activity->finish();
    advance(300);

    // A second delivery object plays the next start of the program. Its disk is full from the
    // beginning, unlike the shared helper's, which can change during a test.
    desktop_notifications::settings s = settings();
    s.write = [](const QString& file, const QByteArray&) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly);  // a full disk took none of it
    };
    s.free_space = [](const QString&) -> qint64 { return 0; };
    notificationhelper::set_delivery(nullptr);
    notes = std::make_unique<desktop_notifications>(s);
    dbclass& db = appstate::get().db;
    db.langno = 4;
    db.loadlanguagemaps();
    int told = 0;
    // Counts only what is reported without a user's change having asked for it. The lambda refers
    // to the local counter, so it is cleared at the end of the test.
    notificationhelper::on_not_kept_unasked([&](notificationhelper::not_kept, const QString&) { ++told; });
    // Emptied just before delivery is attached, so the list holds only the commands of this start.
    systemctl.clear();
    log_capture log;
    notificationhelper::set_delivery(notes.get());
    reschedule();  // as the start schedules

    EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
    EXPECT_EQ(unit(desktop_notifications::service_name).toUtf8(), service);
    // The one command is the look at the environment. Nothing is enabled, disabled or reloaded,
    // because the units on disk did not change.
    EXPECT_EQ(systemctl, QStringList{"--user show-environment"});
    EXPECT_TRUE(log.has(QStringLiteral("(disk full): the earlier one is kept"))) << log.lines.join('\n').toStdString();
    EXPECT_EQ(told, 0);
    open();
    EXPECT_TRUE(page().xpswitch_time1->value());
    // The note about reminders that come only while the program runs is not even created, since
    // the kept timer still covers reminder 1.
    EXPECT_EQ(page().lblwhileclosed, nullptr);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    notificationhelper::on_not_kept_unasked(nullptr);
}

// The earlier units are kept on a full disk and a change would take one of their times away (a
// reminder switched off, a time moved): the change is taken back, so the page shows what still
// reminds while Quorvel is closed, and it says why. A reminder switched on then goes off.
TEST_F(schedule_page_test, a_change_the_kept_units_cannot_follow_is_taken_back_and_told)
{
    // Two openings for the same failure. The first belongs to a change that would drop a time the
    // kept units still hold, the second to a reminder that has just been switched on and is in no
    // unit.
    const QString left = QStringLiteral(
        "The reminder was left as it was: Quorvel could not write the files that remind you while it is closed.");
    const QString off = QStringLiteral(
        "The reminder was switched off: Quorvel could not write the files that remind you while it is closed.");
    // Each case has its own action but ends in the same state: reminder 1 on at 07:30 AM and
    // reminder 3 off. Moving reminder 1 to 09:45 must therefore bring back both the shown and the
    // stored 7:30.
    const struct {
        const char* name;
        std::function<void()> act;
        bool on1, on3;  // the switches of reminders 1 and 3 afterwards
        const char* time1;
        QString told;
    } cases[] = {
        {"reminder 1 switched off", [this] { click(QStringLiteral("xpswitch_time1")); }, true, false, "07:30 AM", left},
        {"reminder 1 moved to 09:45 AM", [this] { choose_time(1, 9, QStringLiteral("45"), QStringLiteral("AM")); },
         true, false, "07:30 AM", left},
        {"reminder 3 switched on", [this] { click(QStringLiteral("xpswitch_time3")); }, true, false, "07:30 AM", off},
    };
    bool full = false;
    deliver_through_a_disk_that_fills(full);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room at the start of each case, so that reschedule() writes a good timer with 07:30 and
        // 12:30. It is this timer that the full disk must leave alone.
        full = false;
        reminder(1, true, QStringLiteral("7:30"));
        reminder(2, true, QStringLiteral("12:30"));
        reminder(3, false, QStringLiteral("17:15"));
        reschedule();
        const QByteArray timer = unit(desktop_notifications::timer_name).toUtf8();
        ASSERT_TRUE(timer.contains("07:30:00") && timer.contains("12:30:00"));
        open();
        // Filled only after the page is open, so the failure can come from the user's change and
        // from nothing before it.
        full = true;
        c.act();
        settle();
        rt::view* message = find(QStringLiteral("msgboxtext"));
        ASSERT_TRUE(message && message->isVisible());
        // The full disk, with what to do the first time this run tells it.
        const QString text = message->text().remove(QChar(0x200B));
        EXPECT_TRUE(text.startsWith(c.told + QStringLiteral(" The disk that holds "))) << text.toStdString();
        // Comparing addresses picks out the first case, which works because the loop takes its
        // elements by reference. One delivery object serves all three cases, so the advice to make
        // room appears in the first message and not in the next two.
        EXPECT_EQ(text.contains(QStringLiteral("Make room on the disk")), &c == &cases[0]) << text.toStdString();
        click(QStringLiteral("btnpositive"));
        settle();
        EXPECT_EQ(page().xpswitch_time1->value(), c.on1);
        EXPECT_EQ(page().xpswitch_time3->value(), c.on3);
        EXPECT_EQ(page().btntime1->text(), c.time1);
        EXPECT_EQ(stored(QStringLiteral("remindert1enabled")), c.on1);
        EXPECT_EQ(stored(QStringLiteral("remindert1")), "7:30");
        EXPECT_EQ(stored(QStringLiteral("remindert3enabled")), c.on3);
        EXPECT_EQ(unit(desktop_notifications::timer_name).toUtf8(), timer);
        // Reminders 1 and 2 are still scheduled inside the program too, so it agrees with the kept
        // timer.
        EXPECT_EQ(pending().size(), 2);
        // What the page shows is what reminds while Quorvel is closed: no note.
        EXPECT_FALSE(page().lblwhileclosed && page().lblwhileclosed->isVisible());
        page().activity->finish();
        advance(300);
    }
}

// No earlier units and a full disk: the reminders that are on come only while Quorvel runs, and the
// page says which, in every language; once the units are written the note goes.
TEST_F(schedule_page_test, the_page_names_the_reminders_that_come_only_while_quorvel_runs)
{
    reminder(1, true, QStringLiteral("7:30"));
    reminder(3, true, QStringLiteral("17:15"));
    // Full from the first schedule on, so there are no earlier units to keep. This is what
    // separates these reminders from those of the two tests above.
    bool full = true;
    deliver_through_a_disk_that_fills(full);
    reschedule();
    ASSERT_FALSE(unit_exists(desktop_notifications::timer_name));
    dbclass& db = appstate::get().db;
    for (int lang = 1; lang <= 13; ++lang) {
        SCOPED_TRACE(lang);
        db.langno = lang;
        db.loadlanguagemaps();
        // Language 6 is laid out right to left. The direction is set before open(), because the
        // page is built with it.
        globalvars::get().righttoleft = lang == 6;
        open();
        ASSERT_NE(page().lblwhileclosed, nullptr);
        const QString note = page().lblwhileclosed->text();
        EXPECT_TRUE(page().lblwhileclosed->isVisible());
        EXPECT_FALSE(note.contains(QStringLiteral("%1")));
        for (const char* name : {"lblreminder1", "lblreminder3"})
            EXPECT_TRUE(note.contains(qobject_cast<rt::label*>(find(QString::fromLatin1(name)))->unmarked_text()))
                << note.toStdString();
        // Reminder 2 is off, so naming it would be wrong: the note lists reminders that are on but
        // not covered by a unit.
        EXPECT_FALSE(note.contains(qobject_cast<rt::label*>(find(QStringLiteral("lblreminder2")))->unmarked_text()));
        EXPECT_NE(note, db.translate(QStringLiteral("%1: only while Quorvel runs. Quorvel could not write the files "
                                                    "that remind you while it is closed.")
                                         .arg(QString())));
        // The note stands under the form, whole, inside the scroll content.
        const QRect form = page().scheduleholderpanel->geometry();
        // The note's position is measured inside the form's panel, so it is compared with that
        // panel's height. The panel's own bottom is then compared with the scroll content, which
        // together proves that the note can be scrolled into view.
        EXPECT_GE(page().lblwhileclosed->y(), find(QStringLiteral("lblvibrate"))->geometry().bottom());
        EXPECT_LE(page().lblwhileclosed->geometry().bottom(), form.height());
        EXPECT_LE(form.bottom(), page().schedule_scrollview->content_height());
        // The label must be at least as high as its text needs at this width and text size, so
        // that a long translation is not cut off.
        EXPECT_GE(page().lblwhileclosed->height(),
                  page()
                      .lblwhileclosed->reading_need(page().lblwhileclosed->text_size(), page().lblwhileclosed->width())
                      .height());
        if (lang == 1 || lang == 6 || lang == 7)
            save_png(QStringLiteral("schedule_while_closed_lang%1.png").arg(lang));
        page().activity->finish();
        advance(300);
    }
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
    open();
    EXPECT_EQ(page().lblwhileclosed->text(),
              "Reminder 1, Reminder 3: only while Quorvel runs. Quorvel could not write the files that remind you "
              "while it is closed.");
    // Room again: switching Reminder 3 off writes the units, and the note goes.
    full = false;
    // Any change rewrites the units. Here reminder 3 leaves, and reminder 1, until now dependent
    // on the running program, gets its 07:30 into the timer. The label still exists afterwards but
    // is hidden.
    click(QStringLiteral("xpswitch_time3"));
    settle();
    EXPECT_TRUE(unit(desktop_notifications::timer_name).contains(QStringLiteral("OnCalendar=*-*-* 07:30:00")));
    EXPECT_FALSE(page().lblwhileclosed->isVisible());
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
}

TEST_F(schedule_page_test, the_keyboard_goes_down_the_rows_presses_and_goes_back)
{
    open();
    ASSERT_TRUE(page().btntime1->hasFocus());
    // The focused widget is looked up anew at every press, so each key goes wherever the one
    // before it moved the focus.
    const auto press = [this](int key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        settle();
    };
    press(Qt::Key_Tab);
    EXPECT_TRUE(page().xpswitch_time1->hasFocus());
    press(Qt::Key_Space);
    EXPECT_TRUE(page().xpswitch_time1->value());
    EXPECT_EQ(pending(), QList<qint64>{local(day.addDays(1), 7, 30)});
    press(Qt::Key_Tab);
    EXPECT_TRUE(page().btntime2->hasFocus());
    press(Qt::Key_Return);
    ASSERT_TRUE(page().dialogs && page().dialogs->showing);
    press(Qt::Key_Escape);  // the dialog's: it cancels
    EXPECT_FALSE(page().dialogs->showing);
    EXPECT_TRUE(showing());
    // The focus is put back on the page by hand, so that the second Escape reaches the page and
    // not the closed dialog. The same key thus cancels the dialog first and leaves the page next.
    page().btntime2->setFocus();
    press(Qt::Key_Escape);
    advance(300);
    EXPECT_FALSE(showing());
}

TEST_F(schedule_page_test, the_settings_scroll_on_a_low_page)
{
    // On the 736 px page the content is 676 px and fits. On the low pages the form needs 400 or
    // 408 px, more than the whole window's 380 or 375, so it must scroll instead of being
    // squeezed.
    const struct {
        int w, h, content;
        bool scrolls;
    } cases[] = {{414, 736, 676, false}, {375, 380, 400, true}, {667, 375, 408, true}};  // 408: the whole form
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        open(c.w, c.h);
        rt::scroll_view* sv = page().schedule_scrollview;
        ASSERT_TRUE(sv);
        EXPECT_EQ(sv->content_height(), c.content);
        EXPECT_EQ(sv->content_width(), c.w);
        EXPECT_EQ(sv->can_scroll_y(), c.scrolls);
        // The reminder rows are centred in the content.
        const QRect holder = page().scheduleholderpanel->geometry();
        // One pixel of tolerance, because halving an odd width such as 375 rounds down.
        EXPECT_LE(std::abs(holder.center().x() - c.w / 2), 1);
        EXPECT_LE(std::abs(holder.center().y() - c.content / 2), 1);
        page().activity->finish();
        advance(300);
    }
}

TEST_F(schedule_page_test, the_page_closes_when_resumed_before_the_main_menu_was_made)
{
    // Undoes the 1 from SetUp(). With 0 the page finishes itself during open(), so no click is
    // needed to leave it.
    globalvars::get().runcount = 0;
    open();
    EXPECT_FALSE(showing());
}

// A long reminder name (Russian) takes a second line at a joint before it shrinks: the names read
// at a capital height of 10 px or more in portrait and landscape, the number with its word.
TEST_F(schedule_page_test, a_long_reminder_name_takes_a_second_line_before_it_shrinks)
{
    dbclass& db = appstate::get().db;
    db.langno = 7;
    db.loadlanguagemaps();
    for (const QSize size : {QSize(360, 640), QSize(667, 375)}) {
        SCOPED_TRACE(size.width());
        open(size.width(), size.height());
        for (const char* name : {"lblreminder1", "lblreminder2", "lblreminder3"}) {
            const auto* l = qobject_cast<rt::label*>(find(QString::fromLatin1(name)));
            ASSERT_NE(l, nullptr) << name;
            // Makes sure the Russian text is really loaded. A short English name would pass the
            // size checks below without testing anything.
            EXPECT_TRUE(l->text().startsWith(QStringLiteral("Напоми")));
            // Measured at the size the label is drawn with after any shrinking, not at the size it
            // was given, since only the former tells whether the name can be read.
            const double cap =
                QFontMetricsF(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold())).capHeight();
            EXPECT_GE(cap, 10.0) << l->text().toStdString();
            // A line break straight before the 1 would leave the number alone on the second line.
            EXPECT_FALSE(l->shown_text().contains(QStringLiteral("\n1")));
        }
        save_png(QStringLiteral("schedule_ru_%1x%2.png").arg(size.width()).arg(size.height()));
        page().activity->finish();
        advance(300);
    }
}

// Wider than tall, the names take the room beside the form before a word breaks at its hyphen:
// "Напоминание 1" whole at its size, the times and switches moved over, the form in the middle.
TEST_F(schedule_page_test, a_long_reminder_name_takes_the_room_beside_the_form_before_its_hyphen)
{
    dbclass& db = appstate::get().db;
    db.langno = 7;
    db.loadlanguagemaps();
    for (const QSize size : {QSize(667, 375), QSize(640, 360), QSize(1024, 600)}) {
        SCOPED_TRACE(size.width());
        open(size.width(), size.height());
        const rt::button* times[] = {page().btntime1, page().btntime2, page().btntime3};
        const rt::switch_view* switches[] = {page().xpswitch_time1, page().xpswitch_time2, page().xpswitch_time3};
        for (int n = 1; n <= 3; ++n) {
            const auto* l = qobject_cast<rt::label*>(find(QStringLiteral("lblreminder%1").arg(n)));
            ASSERT_NE(l, nullptr);
            // A soft hyphen (U+00AD) in the shown text would mean that the word was broken there.
            EXPECT_FALSE(l->shown_text().contains(QChar(0x00AD))) << l->shown_text().toStdString();
            // Equal sizes mean that the name fitted without shrinking.
            EXPECT_EQ(l->drawn_text_size(), l->text_size());
            // From left to right come name, time and switch. The wider name has to push the other
            // two aside rather than run under them.
            EXPECT_LE(l->geometry().right(), times[n - 1]->geometry().left());
            EXPECT_LE(times[n - 1]->geometry().right(), switches[n - 1]->geometry().left());
        }
        const QRect holder = page().scheduleholderpanel->geometry();
        EXPECT_LE(std::abs(holder.center().x() - size.width() / 2), 1);
        // The widened form must still lie within the page on both sides. Being centred alone would
        // not show that.
        EXPECT_GE(holder.left(), 0);
        EXPECT_LE(holder.right(), size.width());
        save_png(QStringLiteral("schedule_ru_room_%1x%2.png").arg(size.width()).arg(size.height()));
        page().activity->finish();
        advance(300);
    }
}

// The first time has the keyboard: its ring shows from the first paint, the window active or not.
TEST_F(schedule_page_test, the_first_time_shows_its_ring_before_the_window_is_active)
{
    open();
    QApplication::setActiveWindow(nullptr);
    settle();
    ASSERT_FALSE(window().isActiveWindow());
    // The window remembers its focused child even while inactive, whereas the application as a
    // whole has no focus widget then. That is why the window is asked.
    ASSERT_EQ(window().focusWidget(), page().btntime1.data());
    // The button is pictured with the focus and again after the focus has moved to the switch.
    // Only the focus changes in between, so a difference between the pictures is the ring.
    const QImage with = page().btntime1->grab().toImage();
    page().xpswitch_time1->setFocus();
    EXPECT_NE(with, page().btntime1->grab().toImage()) << "no ring on the focused first time";
}

TEST_F(schedule_page_test, pictures_light_dark_portrait_landscape_and_right_to_left)
{
    // Gives the pictures one switch that is on and one time that is not a default.
    reminder(2, true, QStringLiteral("17:05"));
    for (bool dark : {false, true}) {
        open(375, 667, dark);
        EXPECT_EQ(page().title.panel->color(), schedule::accent);
        // The time is opaque black in both the light and the dark round.
        EXPECT_EQ(page().btntime1->text_color(), 0xFF000000u);
        save_png(QStringLiteral("schedule_%1_portrait.png").arg(dark ? "dark" : "light"));
        click(QStringLiteral("btntime1"));
        settle();
        ASSERT_TRUE(page().dialogs && page().dialogs->showing);
        save_png(QStringLiteral("schedule_%1_time_dialog.png").arg(dark ? "dark" : "light"));
        click(QStringLiteral("btncancel"));
        settle();
        // Resized only after the dialog is closed, so the landscape picture shows the page alone.
        // The dialog is then opened afresh at 360 by 640 and laid out for that size.
        resize_window(667, 375);
        save_png(QStringLiteral("schedule_%1_landscape.png").arg(dark ? "dark" : "light"));
        resize_window(360, 640);
        click(QStringLiteral("btntime1"));
        settle();
        ASSERT_TRUE(page().dialogs && page().dialogs->showing);
        save_png(QStringLiteral("schedule_%1_time_dialog_360x640.png").arg(dark ? "dark" : "light"));
        click(QStringLiteral("btncancel"));
        settle();
        page().activity->finish();
        advance(300);
    }
    dbclass& db = appstate::get().db;
    db.langno = 6;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = true;
    open();
    EXPECT_EQ(page().title.titlelbl->text(), "الجدول");
    // Mirrored: the switches on the left of the times.
    EXPECT_LT(page().xpswitch_time1->x(), page().btntime1->x());
    save_png(QStringLiteral("schedule_rtl.png"));
    click(QStringLiteral("btntime1"));
    settle();
    ASSERT_TRUE(page().dialogs && page().dialogs->showing);
    save_png(QStringLiteral("schedule_rtl_time_dialog.png"));
    click(QStringLiteral("btncancel"));
    settle();
}

}  // namespace
}  // namespace qv::test
