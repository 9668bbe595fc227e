// Every control of the settings page, its dialogs, the rating prompt and the reminders page that
// writes, tried while the writes are refused (support/write_conditions.h): the settings file or
// gamedb.db held by another program past the wait, either on a full disk, an I/O error on every file. Each
// time nothing is left unhandled, the page takes its next input, what it shows is what the run
// keeps, and the person is told where something was not kept.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <tuple>

#include "games_list/reviewbugger2.h"
#include "notifications/desktop_notifications.h"
#include "notifications/notificationhelper.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/button.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/toast.h"
#include "settingspage_fixture.h"
#include "support/failing_disk.h"
#include "support/write_conditions.h"
#include "training/schedule.h"

namespace qv::test {
namespace {

using condition = write_condition_info;
const auto& conditions = write_conditions;

// A calling module for the rating prompt.
class caller : public rt::sub_host {
public:
    caller()
    {
        def(QStringLiteral("rb_finished"), [this](bool) { ++finished; });
    }
    int finished = 0;
};

class write_walk_test : public settings_page_test {
protected:
    void SetUp() override
    {
        failing_disk::install();  // every connection opened from here goes through it
        settings_page_test::SetUp();
        units = QDir(home()).filePath(QStringLiteral("units"));
        desktop_notifications::settings s;
        s.bus_address = QStringLiteral("unix:path=/nonexistent/quorvel-test-bus");
        s.unit_folder = units;
        s.program = QStringLiteral("/opt/quorvel/quorvel");
        s.systemctl = [this](const QStringList& args) {
            systemctl << args.join(QLatin1Char(' '));
            return 0;
        };
        s.write = [this](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            if (disk == unit_disk::failing || !f.open(QIODevice::WriteOnly))
                return false;
            return disk == unit_disk::full || f.write(bytes) == bytes.size();  // a full disk took none of it
        };
        s.free_space = [this](const QString&) -> qint64 { return disk == unit_disk::full ? 0 : 1LL << 30; };
        notificationhelper::get().globals();
        appstate::get().links.remote_update_yob = [](int, QString, QString) -> QCoro::Task<bool> { co_return true; };
        notes = std::make_unique<desktop_notifications>(s);
        notificationhelper::set_delivery(notes.get());
    }
    void TearDown() override
    {
        recover();
        notificationhelper::on_not_kept(nullptr);
        notificationhelper::set_delivery(nullptr);
        notes.reset();
        notificationhelper::get().globals();
        dbclass& db = appstate::get().db;
        if (db.langno != 1) {
            db.langno = 1;
            db.loadlanguagemaps();
        }
        globalvars::get().righttoleft = false;
        settings_page_test::TearDown();
        failing_disk::uninstall();
    }

    void refuse(const condition& c)
    {
        disk = c.units;
        appstate::get().globalkvs.set_busy_timeout(held_wait_ms);
        refuse_writes(c.condition, rt::folders::documents(), holder);
    }
    // Writes taken again; the settings store read from its file as a new start would.
    void recover()
    {
        failing_disk::disarm();
        disk = unit_disk::whole;
        let_go(holder);
        pagestack::get().cleanupactivities({});
        settle();
        rt::kvstore& kvs = appstate::get().globalkvs;
        kvs.on_refused_writes(nullptr);
        kvs.close();
        kvs.set_busy_timeout(rt::kvstore::default_busy_timeout_ms);
        ASSERT_TRUE(kvs.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
        // The unit files as a start would write them from the stored schedule.
        QDir(units).removeRecursively();
    }
    // Answers the message boxes showing (OK, or No to the restart question), collecting their texts.
    void answer_messages()
    {
        const QString restart = appstate::get().db.translate(QStringLiteral("Restart app now to change appearance?"));
        for (int i = 0; i < 5 && !message().isEmpty(); ++i) {
            if (message() != restart)
                told << message();
            click(find(QStringLiteral("btnnegative")) && find(QStringLiteral("btnnegative"))->isVisible()
                      ? QStringLiteral("btnnegative")
                      : QStringLiteral("btnpositive"));
            advance(50);
        }
    }
    // The sentences as a box puts them together, each translated on its own (what was not kept, then its cause).
    bool was_told(std::initializer_list<const char*> english) const
    {
        QStringList sentences;
        for (const char* sentence : english)
            sentences << appstate::get().db.translate(QString::fromUtf8(sentence));
        // A text with a place in it is known by what stands before the place.
        const QString text = sentences.join(QLatin1Char(' ')).section(QStringLiteral("%1"), 0, 0);
        for (const QString& t : told)
            if (t.contains(text))
                return true;
        return false;
    }
    static rt::kvstore& kvs() { return appstate::get().globalkvs; }

    QString units;
    unit_disk disk = unit_disk::whole;
    QStringList systemctl;
    std::unique_ptr<desktop_notifications> notes;
    std::unique_ptr<SQLite::Database> holder;
    QStringList told;
};

struct control {
    const char* name;
    const char* page;  // "SettingsPage", "Schedule" or "" (the rating prompt over the settings page)
    bool writes_data;  // writes gamedb.db
    bool writes_units;
    // Does what a person does; then checks that what the page shows is what the run keeps.
    std::function<void()> act;
    std::function<void()> shows_what_is_kept;
    // The next input the page takes.
    std::function<void()> next;
};

}  // namespace

TEST_F(write_walk_test, every_write_a_person_makes_is_kept_or_told_and_the_page_goes_on)
{
    caller rating_caller;
    const auto sw = [this](const char* name) {
        return [this, name] {
            click(QString::fromLatin1(name));
            advance(50);
        };
    };
    const control controls[] = {
        {"sound", "SettingsPage", false, false, sw("xpswitch_sound"),
         [this] {
             EXPECT_FALSE(page().xpswitch_sound->value());
             EXPECT_FALSE(kvs().get_bool(QStringLiteral("ID-1soundon"), true));
         },
         [this] {
             click(QStringLiteral("xpswitch_sound"));
             EXPECT_TRUE(kvs().get_bool(QStringLiteral("ID-1soundon"), false));
         }},
        {"comparisons", "SettingsPage", false, false, sw("xpswitch_comparisons"),
         [this] {
             EXPECT_FALSE(page().xpswitch_comparisons->value());
             EXPECT_FALSE(kvs().get_bool(QStringLiteral("ID-1scoreson"), true));
         },
         [this] {
             click(QStringLiteral("xpswitch_comparisons"));
             EXPECT_TRUE(kvs().get_bool(QStringLiteral("ID-1scoreson"), false));
         }},
        {"dark look, no restart", "SettingsPage", false, false, sw("xpswitch_darkmode"),
         [this] {
             EXPECT_TRUE(page().xpswitch_darkmode->value());
             EXPECT_TRUE(globalvars::get().darkmode);
             EXPECT_TRUE(kvs().get_bool(QStringLiteral("DarkMode"), false));
         },
         [this] {
             click(QStringLiteral("xpswitch_sound"));
             EXPECT_FALSE(kvs().get_bool(QStringLiteral("ID-1soundon"), true));
         }},
        {"language", "SettingsPage", true, false, [this] { choose_language(1); },
         [this] {
             EXPECT_EQ(appstate::get().db.langno, 2);
             EXPECT_EQ(page().xpcombobox_language->selected_index(), 1);
             EXPECT_EQ(kvs().get(QStringLiteral("lang")).toInt(), 2);
             EXPECT_EQ(appstate::get().db.translate(QStringLiteral("OK")), QStringLiteral("Aceptar"));
         },
         [this] {
             choose_language(0);
             EXPECT_EQ(appstate::get().db.langno, 1);
         }},
        {"year of birth", "SettingsPage", true, false,
         [this] {
             click(QStringLiteral("buttonage"));
             advance(50);
             QWidget* field = QApplication::focusWidget();
             ASSERT_NE(field, nullptr);
             QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(field, QStringLiteral("1980"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             advance(50);
         },
         [this] {
             EXPECT_EQ(page().buttonage->text(), "41-50");
             EXPECT_EQ(appstate::get().db.yob, 1980);
             EXPECT_EQ(kvs().get(QStringLiteral("yob")).toInt(), 1980);
             EXPECT_EQ(kvs().get(QStringLiteral("age")).toString(), "41-50");
         },
         [this] {
             click(QStringLiteral("buttonage"));
             advance(50);
             ASSERT_NE(QApplication::focusWidget(), nullptr);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             advance(50);
         }},
        {"rating prompt: Rate", "SettingsPage", false, false,
         [this, &rating_caller] {
             globalvars::get().remotecfgdata.Review_Bugger_Type = QStringLiteral("Like_Screen");
             auto rb = reviewbugger2::create();
             rb->initialize(&rating_caller, QStringLiteral("Quorvel"), 100, 100);
             rb->checkshow();
             advance(50);
             // The screener's Yes, then Rate (each the positive button).
             for (int i = 0; i < 2 && opened.isEmpty(); ++i) {
                 rt::view* yes = find(QStringLiteral("btnpositive"));
                 ASSERT_NE(yes, nullptr);
                 click(yes);
                 advance(50);
             }
         },
         [this, &rating_caller] {
             EXPECT_EQ(opened.size(), 1);  // the store page opened
             EXPECT_EQ(kvs().get(QStringLiteral("rated")).toString(), "yes");
             EXPECT_EQ(rating_caller.finished, 1);
             rating_caller.finished = 0;
             opened.clear();
         },
         [this] {
             click(QStringLiteral("xpswitch_sound"));
             EXPECT_FALSE(kvs().get_bool(QStringLiteral("ID-1soundon"), true));
         }},
        {"reminder 1", "Schedule", false, true, sw("xpswitch_time1"),
         [this] {
             const bool kept = disk == unit_disk::whole;
             // Kept: on, stored and due; not kept: off, stored off and nothing due.
             EXPECT_EQ(schedule::get().xpswitch_time1->value(), kept);
             EXPECT_EQ(kvs().get_bool(QStringLiteral("remindert1enabled"), false), kept);
             EXPECT_EQ(notificationhelper::get().getallnotifications().size(), kept ? 1 : 0);
             // No unit file is left that does not hold what was meant, and systemd never ran an empty one.
             const QString timer = QDir(units).filePath(desktop_notifications::timer_name);
             EXPECT_EQ(QFile::exists(timer), kept);
             if (!kept) {
                 EXPECT_FALSE(systemctl.contains("--user enable quorvel-reminder.timer"))
                     << systemctl.join('\n').toStdString();
             }
         },
         [this] {
             click(QStringLiteral("xpswitch_vibrate"));
             EXPECT_EQ(kvs().get_bool(QStringLiteral("vibrate"), false), schedule::get().xpswitch_vibrate->value());
         }},
    };

    // A refused write of gamedb.db moves the run's data into memory, told once for the run.
    int moved = 0;
    appstate::get().links.tell_kept_in_memory = [&moved](const dbclass::setup_problem&) { ++moved; };
    struct unset_link {
        ~unset_link() { appstate::get().links.tell_kept_in_memory = nullptr; }
    } unset;
    for (const condition& c : conditions)
        for (const control& k : controls) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            log_capture log;
            int reported = 0;
            kvs().on_refused_writes([&] { ++reported; });
            moved = 0;
            const bool data_in_memory = gamedb_backup::data_in_memory();
            told.clear();
            systemctl.clear();
            open(QString::fromLatin1(k.page));
            ASSERT_TRUE(showing(QString::fromLatin1(k.page)));
            refuse(c);
            k.act();
            // How a person meets what was not kept on the page.
            if ((k.writes_units && c.units != unit_disk::whole) || (k.writes_data && c.data_refused)) {
                if (!message().isEmpty())
                    save_png(QStringLiteral("write_walk_%1_%2.png")
                                 .arg(QString::fromLatin1(k.name).section(QLatin1Char(' '), 0, 0),
                                      c.settings_refused ? QStringLiteral("io") : QStringLiteral("full")));
            }
            answer_messages();
            k.shows_what_is_kept();
            EXPECT_TRUE(showing(QString::fromLatin1(k.page)));
            // Told where something was not kept: the settings file's refusal once (start-up tells
            // it over the page), the data file's and the reminder files' on the page.
            EXPECT_EQ(reported, c.settings_refused ? 1 : 0);
            // A held file stays the run's: the page tells the change it refused.
            EXPECT_EQ(moved, k.writes_data && c.data_refused && !c.data_held && !data_in_memory ? 1 : 0);
            if (k.writes_data && c.data_held && !data_in_memory) {
                EXPECT_TRUE(was_told({"This change could not be saved.", "Another program is using %1."}))
                    << told.join('\n').toStdString();
            }
            if (k.writes_units && c.units != unit_disk::whole) {
                EXPECT_TRUE(was_told(
                    {"The reminder was switched off: Quorvel could not write the files that remind "
                     "you while it is closed.",
                     c.units == unit_disk::full ? "The disk that holds %1 is full." : "Quorvel could not use %1."}))
                    << told.join('\n').toStdString();
            }
            if ((!k.writes_data || !c.data_refused) && (!k.writes_units || c.units == unit_disk::whole)) {
                EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
            }
            // The page takes its next input.
            k.next();
            answer_messages();
            EXPECT_TRUE(showing(QString::fromLatin1(k.page)));
            EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
            recover();
            // What the file kept for the next start is what was stored before the refusal.
            if (c.settings_refused) {
                EXPECT_FALSE(kvs().containskey(QStringLiteral("rated")));
            }
            for (const char* key : {"ID-1soundon", "ID-1scoreson", "DarkMode", "rated", "remindert1enabled", "vibrate",
                                    "rateshown", "love", "yob", "age"})
                kvs().remove(QString::fromLatin1(key));
            globalvars::get().darkmode = false;
            dbclass& db = appstate::get().db;
            db.langno = 1;
            db.loadlanguagemaps();
            notificationhelper::get().disableallnotifications_ios();
            settle();
        }
}

// A restore under each condition, of a backup that holds another player (the settings take it) or
// none (the current player is added again to the restored data), the refusal there from the start
// or only once the restored file is open: the run keeps a player of the restored data, the player
// chooser follows, what the page shows is what the run keeps, and each refused file is told once.
enum class backup_kind { another_player, no_player, no_player_refused_once_open };

class restore_walk_test : public write_walk_test, public ::testing::WithParamInterface<std::tuple<backup_kind, int>> {};

TEST_P(restore_walk_test, a_restore_keeps_a_player_of_the_restored_data_and_tells_a_refusal_once)
{
    const backup_kind kind = std::get<0>(GetParam());
    const condition& c = conditions[std::get<1>(GetParam())];
    const bool once_open = kind == backup_kind::no_player_refused_once_open;
    const QString player = kind == backup_kind::another_player ? QStringLiteral("Bob") : QStringLiteral("Ann");
    dbclass& db = appstate::get().db;
    db.sql1.exec("DELETE FROM GAMERS");
    if (kind == backup_kind::another_player)
        add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-2"), 1980);
    gamedb_backup::write_copy(outside("backup.db"));
    db.saveusertodb();
    QStringList kept_in_memory;
    appstate::get().links.tell_kept_in_memory = [&](const dbclass::setup_problem& p) {
        kept_in_memory << QStringLiteral("%1 %2").arg(p.kind).arg(p.file);
    };
    struct unset_link {
        ~unset_link() { appstate::get().links.tell_kept_in_memory = nullptr; }
    } unset;
    int reported = 0;
    kvs().on_refused_writes([&] { ++reported; });
    log_capture log;
    open_settings();
    if (once_open)
        backup_seam.on_step([&](const QString& step) {
            if (step == QLatin1String("reopened"))
                refuse(c);
        });
    else
        refuse(c);
    restore_from(outside("backup.db"));
    // An I/O error stops it, and so does a held file (no safety copy of it can be made).
    const bool restored = once_open || (!c.data_held && (!c.settings_refused || !c.data_refused));
    if (restored && c.data_held) {
        // Held once the restored file is open: its players cannot be read, which is told, with the
        // current player that it did not take; the player stays until the other program lets go.
        EXPECT_TRUE(choices().isEmpty());
        answer_messages();
        EXPECT_TRUE(
            was_told({"Quorvel could not read the players in %1, so the player was not changed. The reason given: %2"}))
            << told.join('\n').toStdString();
        EXPECT_EQ(kept_in_memory,
                  QStringList{QStringLiteral("%1 %2").arg(dbclass::setup_problem::held).arg(db.sql1.path())});
        let_go(holder);
        EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
        EXPECT_EQ(db.playername, "Ann");
        EXPECT_EQ(page().lblplayer->text(), QStringLiteral("\u2068Ann\u2069"));
        click(QStringLiteral("xpswitch_sound"));
        advance(50);
        EXPECT_EQ(kvs().get_bool(QStringLiteral("%1soundon").arg(db.uniqueid), true), page().xpswitch_sound->value());
        EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
        return;
    }
    // The restored file refused from its reopen: the page says it was restored, and what is not saved.
    const bool restored_in_memory = restored && c.data_refused && !once_open;
    if (restored_in_memory) {
        answer_messages();
        EXPECT_TRUE(
            was_told({"The backup was restored, but from now on Quorvel keeps your changes only until it closes.",
                      "The disk that holds %1 is full."}))
            << told.join('\n').toStdString();
    }
    if (restored) {
        // The restored data's players are offered.
        ASSERT_TRUE(choices().contains(player)) << message().toStdString() << log.lines.join('\n').toStdString();
        choose(player);
        advance(300);
        EXPECT_EQ(rt::toast::text() == "Data restored.", !restored_in_memory);
    }
    answer_messages();
    let_go(holder);  // a held file's data reads again
    const QString shown = restored ? player : QStringLiteral("Ann");
    EXPECT_TRUE(showing(QStringLiteral("SettingsPage")));
    EXPECT_EQ(page().lblplayer->text(), QStringLiteral("\u2068%1\u2069").arg(shown));
    EXPECT_EQ(db.playername, shown);
    EXPECT_TRUE(db.check_id(db.uniqueid)) << "the player has a row in this run's data";
    EXPECT_EQ(kvs().get(QStringLiteral("playername")).toString(), shown);
    EXPECT_EQ(kvs().get(QStringLiteral("uniqueid")).toString(), db.uniqueid);
    // Told once: the settings file's refusal by the store (only a changed player writes it),
    // gamedb.db's where the run's data moves into memory.
    const bool settings_written = kind == backup_kind::another_player;
    EXPECT_EQ(reported, restored && c.settings_refused && settings_written ? 1 : 0);
    EXPECT_EQ(kept_in_memory.size(), restored && c.data_refused && !restored_in_memory ? 1 : 0)
        << kept_in_memory.join('\n').toStdString();
    if (!restored) {
        EXPECT_FALSE(told.isEmpty()) << "the refused restore is told";
    }
    // The page takes its next input.
    click(QStringLiteral("xpswitch_sound"));
    advance(50);
    EXPECT_EQ(kvs().get_bool(QStringLiteral("%1soundon").arg(db.uniqueid), true), page().xpswitch_sound->value());
    EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
}

// A restore whose reopen meets a full disk (the data file and the settings file alike): the person
// hears that the backup was restored and that nothing more is saved, not that the file was left as
// it is; the settings file still names the player of the data before, and the next start takes a
// player of the restored data as the current one instead of adding an empty one of that name.
TEST_F(write_walk_test, a_restore_whose_reopen_meets_a_full_disk_is_told_and_the_next_start_follows_its_data)
{
    dbclass& db = appstate::get().db;
    db.sql1.exec("DELETE FROM GAMERS");
    add_gamer(QStringLiteral("Bob"), QStringLiteral("ID-2"), 1980);
    gamedb_backup::write_copy(outside("backup.db"));
    db.sql1.exec("DELETE FROM GAMERS");
    db.saveusertodb();
    const QString before = db.playername;
    ASSERT_NE(before, QStringLiteral("Bob"));
    log_capture log;
    open_settings();
    backup_seam.on_step([&](const QString& step) {
        if (step == QLatin1String("replaced"))
            failing_disk::arm_every_file(SQLITE_FULL);
    });
    restore_from(outside("backup.db"));
    answer_messages();
    EXPECT_TRUE(was_told({"The backup was restored, but from now on Quorvel keeps your changes only until it closes.",
                          "The disk that holds %1 is full."}))
        << told.join('\n').toStdString() << log.lines.join('\n').toStdString();
    for (const QString& t : std::as_const(told))
        EXPECT_FALSE(t.contains(QStringLiteral("gamedb.db")) && t.contains(QStringLiteral("left as it is")))
            << t.toStdString();
    choose(QStringLiteral("Bob"));
    advance(300);
    answer_messages();
    EXPECT_EQ(db.playername, QStringLiteral("Bob"));

    // The next start, with room on the disk: the files as they were left.
    recover();
    EXPECT_EQ(kvs().get(QStringLiteral("playername")).toString(), before) << "the settings file took nothing";
    rt::sql::keep_in_memory(rt::folders::documents(), QStringLiteral("gamedb.db"), false);
    db.sql1.close();
    db.local_db_init();
    ASSERT_TRUE(db.setup_problems.isEmpty());
    db.follow_restored_data();
    EXPECT_EQ(kvs().get(QStringLiteral("playername")).toString(), QStringLiteral("Bob"));
    EXPECT_EQ(kvs().get(QStringLiteral("uniqueid")).toString(), QStringLiteral("ID-2"));
    EXPECT_EQ(db.sql1.exec_query_single_result(QStringLiteral("SELECT group_concat(NAME) FROM GAMERS")).toString(),
              QStringLiteral("Bob"));
    EXPECT_FALSE(db.check_table(QLatin1String(dbclass::choose_player_table))) << "chosen once for all";
    EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
}

std::string restore_row_name(const ::testing::TestParamInfo<std::tuple<backup_kind, int>>& info)
{
    static const char* const kinds[] = {"another_player", "no_player", "no_player_refused_once_open"};
    std::string name =
        std::string(kinds[int(std::get<0>(info.param))]) + "_" + conditions[std::get<1>(info.param)].name;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(every_backup_under_every_condition, restore_walk_test,
                         ::testing::Combine(::testing::Values(backup_kind::another_player, backup_kind::no_player,
                                                              backup_kind::no_player_refused_once_open),
                                            ::testing::Range(0, int(std::size(conditions)))),
                         restore_row_name);

}  // namespace qv::test
