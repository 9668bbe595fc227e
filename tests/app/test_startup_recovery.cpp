// Start-up with data it cannot use as it stands: an unreadable file is moved aside (never
// deleted) and a fresh one takes its place; a file held by another program (also while its
// tables are brought up to date), a folder that cannot be written, a full or failing disk or a
// check that fails without damage leave the file alone and keep this run in memory. Every case
// reaches a page and tells the person what happened and where the file is. What a restore
// killed halfway left beside the database is removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <optional>

#include "app_fixture.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "notifications/desktop_notifications.h"
#include "platform/file_place.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/sql.h"
#include "platform_ui/label.h"
#include "platform_ui/switch_view.h"
#include "process_fixture.h"
#include "support/failing_disk.h"

using namespace qv;
using qv::test::startup_test;

namespace {

const QByteArray junk = QByteArray("this is not a database, only text that took its place\n").repeated(100);

// A database an earlier run left: players and enough scores for many pages.
void write_earlier_data(const QString& dir)
{
    rt::sql db;
    db.initialize(dir, QStringLiteral("gamedb.db"), true);
    db.exec(
        QStringLiteral("CREATE TABLE GAMERS (NAME TEXT, UNIQUEID INT, EDUC TEXT, AGE TEXT, TIMESPLAYED INT, "
                       "SCORE1 INT, SCORE2 INT, langno INT, YOB INT)"));
    db.exec(QStringLiteral("CREATE TABLE SCORES (GAME TEXT, NAME TEXT, GAMEDATE DATETIME, SCORE1 TEXT)"));
    db.begin_transaction();
    for (int i = 0; i < 3000; ++i)
        db.exec(QStringLiteral("INSERT INTO SCORES VALUES ('MENTALROT', 'Ann', ?, ?)"),
                {QStringLiteral("2024-01-01 10:%1").arg(i), QString(200, QLatin1Char('7'))});
    db.commit();
}

// Earlier data with a generated column whose json() refuses the stored text (as after a change of
// SQLite's rules): the check stops with an error, though nothing is damaged.
void write_data_whose_check_fails(const QString& dir)
{
    write_earlier_data(dir);
    rt::sql db;
    db.initialize(dir, QStringLiteral("gamedb.db"), false);
    db.exec(QStringLiteral("CREATE TABLE NOTES (A TEXT, B TEXT GENERATED ALWAYS AS (json(A)) VIRTUAL NOT NULL)"));
    db.exec(QStringLiteral("INSERT INTO NOTES (A) VALUES ('[1]')"));
    db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    db.exec(
        QStringLiteral("UPDATE sqlite_schema SET sql = 'CREATE TABLE NOTES (A TEXT, B TEXT GENERATED "
                       "ALWAYS AS (json(A || ''x'')) VIRTUAL NOT NULL)' WHERE name = 'NOTES'"));
}

QStringList aside_files(const QString& dir) { return QDir(dir).entryList({QStringLiteral("*.corrupt-*")}); }

// The title of a start whose data was read and only this run's changes are not kept.
constexpr const char* kept = "Your changes cannot be saved";

}  // namespace

struct recovery_case {
    const char* name;
    const char* file;     // the file the message names (under the data folder)
    bool moved_aside;     // the message names the kept file, name + ".corrupt-..."
    const char* message;  // a piece of the English message ("" when no message is due)
    // The message's title: a file that was read and only refuses writes loses no data.
    const char* title = "Your data could not be opened";
    // The earlier scores this run shows: none from a file that was unreadable or missing, all from
    // one that was read into memory.
    const char* scores = "0";
};
void PrintTo(const recovery_case& c, std::ostream* os) { *os << c.name; }

class startup_recovery_test : public startup_test, public ::testing::WithParamInterface<recovery_case> {
protected:
    void SetUp() override
    {
        startup_test::SetUp();
        dbclass::open_busy_timeout_ms = 50;
        appstate::get().globalkvs.set_busy_timeout(50);
    }
    void TearDown() override
    {
        let_writes_in();
        holder.reset();
        test::failing_disk::uninstall();
        if (!restore_home.isEmpty()) {
            QFile::setPermissions(restore_home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("QUORVEL_HOME", restore_home.toUtf8());
            rt::folders::reset();
        }
        startup_test::TearDown();
        dbclass::open_busy_timeout_ms = 2000;
        appstate::get().globalkvs.set_busy_timeout(rt::kvstore::default_busy_timeout_ms);
    }
    // Another program holding dir/name for itself until the test ends.
    void hold(const QString& dir, const QString& name)
    {
        holder = std::make_unique<rt::sql>();
        holder->initialize(dir, name, true);
        holder->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        holder->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        holder->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS held (x)"));
    }
    // Another program reading dir/name (a backup tool, an indexer) until the test ends.
    void hold_a_read(const QString& dir, const QString& name)
    {
        holder = std::make_unique<rt::sql>();
        holder->initialize(dir, name, false);
        holder->exec(QStringLiteral("BEGIN"));
        holder->exec_query_single_result(QStringLiteral("SELECT count(*) FROM SCORES"));
    }
    // Earlier data whose bytes must stay as they are.
    void keep_whole(const QString& dir, const QString& name) { kept_bytes = rt::files::read_bytes(dir, name); }
    // Writes to the data (and, with journals, to its journal) fail as on a full or failing disk.
    void fail_writes(int code, bool journals)
    {
        test::failing_disk::install();
        test::failing_disk::arm(QStringLiteral("/gamedb.db"), code, journals);
    }
    // A data folder nothing may be written in. Permissions do not stop the superuser, so it
    // gets a folder that cannot be made (its parent is a file).
    QString unwritable_home()
    {
        restore_home = home();
        if (geteuid() != 0) {
            QFile::setPermissions(home(), QFile::ReadOwner | QFile::ExeOwner);
            return home();
        }
        rt::files::write_string(home(), QStringLiteral("afile"), QStringLiteral("x"));
        const QString dir = home() + QStringLiteral("/afile/data");
        qputenv("QUORVEL_HOME", dir.toUtf8());
        rt::folders::reset();
        return dir;
    }
    // Prepares the case and returns the data folder of the start.
    QString prepare(const recovery_case& c)
    {
        const QString name = QString::fromLatin1(c.name);
        if (name == "corrupt data") {
            rt::files::write_bytes(home(), "gamedb.db", junk);
        } else if (name == "truncated data") {
            write_earlier_data(home());
            QFile f(home() + "/gamedb.db");
            EXPECT_TRUE(f.resize(f.size() / 2));
        } else if (name == "locked data") {
            write_earlier_data(home());
            hold(home(), "gamedb.db");
        } else if (name == "data read during the upgrade") {
            // An older file: bringing it up to date writes, and the commit waits for the reader.
            write_earlier_data(home());
            keep_whole(home(), "gamedb.db");
            hold_a_read(home(), "gamedb.db");
        } else if (name.startsWith("full disk") || name.startsWith("failing disk")) {
            write_earlier_data(home());
            keep_whole(home(), "gamedb.db");
            fail_writes(name.startsWith("full") ? SQLITE_FULL : SQLITE_IOERR_WRITE, name.endsWith("open"));
        } else if (name == "check failing without damage") {
            write_data_whose_check_fails(home());
            keep_whole(home(), "gamedb.db");
        } else if (name == "unwritable folder") {
            return unwritable_home();
        } else if (name == "unwritable settings") {
            // A store that opens but refuses writes (a file restored from a read-only medium).
            store("DarkMode", false);
            keep_whole(home(), "qvsettings.txt");
            const QString file = home() + "/qvsettings.txt";
            if (!test::make_unwritable(file))
                return QString();  // no `chattr +i` here
            let_writes_in = [file] { test::make_writable(file); };
        } else if (name == "corrupt settings") {
            rt::files::write_bytes(home(), "qvsettings.txt", junk);
        } else if (name == "locked settings") {
            store("DarkMode", false);
            hold(home(), "qvsettings.txt");
        } else if (name == "corrupt catalogue copy") {
            rt::files::write_bytes(home(), "norms.db", junk);
        }
        return home();
    }
    QString message() const
    {
        rt::view* v = find(QStringLiteral("msgboxtext"));
        return v ? v->text().remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069)) : QString();
    }

    std::unique_ptr<rt::sql> holder;
    std::function<void()> let_writes_in = [] {};
    QString restore_home;
    QByteArray kept_bytes;  // the file as the case left it, when it must stay so
};

TEST_P(startup_recovery_test, start_up_reaches_a_page_and_says_what_happened_to_the_file)
{
    const recovery_case& c = GetParam();
    const QString dir = prepare(c);
    if (dir.isEmpty())
        GTEST_SKIP() << "the file system or the process's rights allow no immutable file here";
    const QByteArray before = rt::files::exists(dir, c.file) && !holder ? rt::files::read_bytes(dir, c.file) : "";
    test::log_capture log;
    start();
    advance(10);

    EXPECT_FALSE(stack_keys().isEmpty()) << log.lines.join('\n').toStdString();  // a page, not the splash
    EXPECT_TRUE(st().db.dbready);
    EXPECT_EQ(st().db.sql1.exec_query_single_result("SELECT count(*) FROM SCORES").toString(),
              QString::fromLatin1(c.scores))
        << log.lines.join('\n').toStdString();
    const QString shown = message();
    if (QString(c.message).isEmpty()) {
        EXPECT_EQ(shown, "");
    } else {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.message))) << shown.toStdString();
        EXPECT_EQ(find("dialogtitle")->text(), QString::fromLatin1(c.title));
    }
    const QStringList aside =
        aside_files(dir).filter(QRegularExpression("^" + QRegularExpression::escape(c.file) + "\\.corrupt-\\d+$"));
    if (c.moved_aside) {
        // Kept whole, named in the message; a fresh file in its place.
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(rt::files::read_bytes(dir, aside.first()), before);
        if (!QString(c.message).isEmpty()) {
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(dir + "/" + aside.first()))) << shown.toStdString();
        }
        EXPECT_TRUE(rt::files::exists(dir, c.file));
    } else {
        EXPECT_TRUE(aside.isEmpty());
        // The file in use, or the folder that cannot be written.
        const QString named = QString(c.name) == "unwritable folder" || QString(c.name) == "unwritable settings"
                                  ? dir
                                  : dir + "/" + c.file;
        if (!QString(c.message).isEmpty()) {
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(named))) << shown.toStdString();
            EXPECT_EQ(shown.count(QString::fromLatin1(c.message)), 1);  // told once for all its files
        }
    }
    // The run goes on: a setting can be stored and the players' table answers.
    EXPECT_NO_THROW(st().globalkvs.put("probe", 1));
    EXPECT_NO_THROW(st().db.sql1.exec("INSERT INTO GAMERS (NAME) VALUES ('probe')"));

    if (QString(c.file) == "qvsettings.txt" && !kept_bytes.isEmpty()) {
        // Read as it stood: its values are this run's.
        EXPECT_TRUE(st().globalkvs.containskey("DarkMode"));
        EXPECT_TRUE(st().globalkvs.in_memory());
    }
    if (holder || !kept_bytes.isEmpty()) {
        // The held file was never touched: its earlier rows are all there once it is free.
        let_writes_in();
        holder.reset();
        test::failing_disk::disarm();
        if (!kept_bytes.isEmpty()) {
            EXPECT_TRUE(rt::files::read_bytes(dir, c.file) == kept_bytes);
        }
        rt::sql::keep_in_memory(dir, c.file, false);  // the file itself, not this run's copy in memory
        rt::sql again;
        again.initialize(dir, c.file, false);
        const QString query = QString(c.file) == "gamedb.db" ? "SELECT count(*) FROM SCORES"
                                                             : "SELECT count(*) FROM kv WHERE key = 'DarkMode'";
        EXPECT_EQ(again.exec_query_single_result(query).toString(), QString(c.file) == "gamedb.db" ? "3000" : "1");
    }
    if (!shown.isEmpty()) {
        click(QStringLiteral("btnpositive"));
        advance(10);
        EXPECT_EQ(message(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    startup, startup_recovery_test,
    ::testing::Values(
        recovery_case{"corrupt data", "gamedb.db", true, "could not read its saved players and scores"},
        recovery_case{"truncated data", "gamedb.db", true, "could not read its saved players and scores"},
        recovery_case{"locked data", "gamedb.db", false, "Another program is using", kept, "3000"},
        recovery_case{"data read during the upgrade", "gamedb.db", false, "Another program is using", kept, "3000"},
        recovery_case{"unwritable folder", "gamedb.db", false, "can only be read, not written"},
        recovery_case{"full disk during the upgrade", "gamedb.db", false, "The disk that holds", kept, "3000"},
        recovery_case{"full disk at the open", "gamedb.db", false, "The disk that holds", kept, "3000"},
        recovery_case{"failing disk during the upgrade", "gamedb.db", false, "The disk failed to read or write", kept,
                      "3000"},
        recovery_case{"check failing without damage", "gamedb.db", false, "malformed JSON", kept, "3000"},
        recovery_case{"corrupt settings", "qvsettings.txt", true, "could not read its settings"},
        recovery_case{"locked settings", "qvsettings.txt", false, "Another program is using"},
        recovery_case{"unwritable settings", "qvsettings.txt", false, "can only be read, not written",
                      "Your changes cannot be saved"},
        recovery_case{"corrupt catalogue copy", "norms.db", true, ""}),
    [](const ::testing::TestParamInfo<recovery_case>& i) {
        return QString::fromLatin1(i.param.name).replace(' ', '_').toStdString();
    });

// A start that cannot write gamedb.db (a full or failing disk, another program holding it) shows the
// scores the file holds, and says they are safe there and that what is done now is kept until the end.
TEST_F(startup_recovery_test, a_start_that_cannot_write_its_data_shows_the_scores_the_file_holds)
{
    const struct {
        const char* name;
        int code;  // the write's failure; 0: the file is held by another program
        const char* told;
    } cases[] = {
        {"full_disk", SQLITE_FULL, "The disk that holds %1 is full."},
        {"failing_disk", SQLITE_IOERR_WRITE, "The disk failed to read or write %1."},
        {"held", 0, "Another program is using %1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier run played a game.
        store("AccountSkip", 1);
        start();
        advance(10);
        ASSERT_EQ(message(), "");
        st().db.playername = "Ann";
        st().db.saveusertodb();
        st().db.sql1.exec(
            "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
            "VALUES ('MATHFLOW', '', 100, ?, ?, '2026-01-02 09:00:00', 'NO')",
            {st().db.uniqueid, st().db.playername});
        end_run();

        if (c.code)
            fail_writes(c.code, true);
        else
            hold(home(), "gamedb.db");
        start();
        advance(10);
        const QString shown = message();
        const QString path = QDir::toNativeSeparators(home() + "/gamedb.db");
        EXPECT_TRUE(
            shown.startsWith("Your players and scores are safe in their file and shown as they are, but "
                             "Quorvel cannot save in it now: what you do now is kept only until Quorvel "
                             "closes. " +
                             QString::fromLatin1(c.told).arg(path)))
            << shown.toStdString();
        ASSERT_NE(find("dialogtitle"), nullptr);
        EXPECT_EQ(find("dialogtitle")->text(), "Your changes cannot be saved");
        save_png(QStringLiteral("start_data_kept_%1.png").arg(c.name));
        click(QStringLiteral("btnpositive"));
        advance(10);
        pagestack::get().startactivity("GamesList");
        settle();
        advance(200);
        gamepanel2* tile = gameslist::get().gamepnls.value("MATHFLOW");
        ASSERT_NE(tile, nullptr);
        EXPECT_NE(tile->lblpercentile->text(), "Not yet played");
        EXPECT_FALSE(tile->lblpercentile->text().isEmpty());

        end_run();
        holder.reset();
        test::failing_disk::disarm();
        test::failing_disk::uninstall();
        rt::sql::keep_in_memory(home(), QStringLiteral("gamedb.db"), false);
    }
}

// The settings file refuses a write later in the run (the disk fills, another program holds it
// past the store's wait): the write is kept for the run and the page goes on; the person is told
// once, with the words of the start.
TEST_F(startup_recovery_test, a_settings_file_that_refuses_a_write_later_is_told_once_and_the_run_goes_on)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "full disk");
        test::failing_disk::install();  // the stores open through it
        start();
        advance(10);
        ASSERT_FALSE(stack_keys().isEmpty());
        EXPECT_EQ(message(), "");
        std::unique_ptr<rt::sql> holder;
        if (locked) {
            st().globalkvs.set_busy_timeout(20);
            holder = std::make_unique<rt::sql>();
            holder->initialize(home(), QStringLiteral("qvsettings.txt"), false);
            holder->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else {
            test::failing_disk::arm(QStringLiteral("/qvsettings.txt"), SQLITE_FULL, true);
        }
        EXPECT_NO_THROW(st().globalkvs.put("probe", 1));
        EXPECT_EQ(st().globalkvs.get("probe").toInt(), 1);
        EXPECT_TRUE(st().globalkvs.in_memory());
        advance(10);
        const QString shown = message();
        EXPECT_TRUE(shown.contains(locked ? "Another program is using" : "The disk that holds")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(home() + "/qvsettings.txt"))) << shown.toStdString();
        ASSERT_NE(find("dialogtitle"), nullptr);
        EXPECT_EQ(find("dialogtitle")->text(), "Your changes cannot be saved");
        save_png(locked ? QStringLiteral("settings_locked_later_message.png")
                        : QStringLiteral("settings_refused_later_message.png"));
        click(QStringLiteral("btnpositive"));
        advance(10);
        EXPECT_EQ(message(), "");
        // Told once: later writes go to memory without a word.
        EXPECT_NO_THROW(st().globalkvs.put("probe", 2));
        advance(10);
        EXPECT_EQ(message(), "");
        test::failing_disk::disarm();
        if (holder)
            holder->exec(QStringLiteral("ROLLBACK"));
        holder.reset();
        end_run();
    }
}

// A write refused later in the run is told as its own cause: an I/O error on the settings file or
// on gamedb.db is a failing disk (not a folder that cannot be written, nor a file that could not be
// opened), and gamedb.db replaced under the run is a file moved away (not one that can only be read),
// as is the settings file replaced by a folder (the run would go on writing into the removed file).
TEST_F(startup_recovery_test, a_write_refused_later_in_the_run_is_told_as_its_own_cause)
{
    const struct {
        const char* name;
        const char* file;
        std::function<void(const QString& home)> refuse;
        const char* told;   // after the file's path
        const char* wrong;  // what it was told as before
    } cases[] = {
        {"settings on a failing disk", "qvsettings.txt",
         [](const QString&) { test::failing_disk::arm(QStringLiteral("/qvsettings.txt"), SQLITE_IOERR_WRITE, true); },
         "The disk failed to read or write %1.", "can be written"},
        {"gamedb.db on a failing disk", "gamedb.db",
         [](const QString&) { test::failing_disk::arm(QStringLiteral("/gamedb.db"), SQLITE_IOERR_WRITE, true); },
         "The disk failed to read or write %1.", "could not open"},
        {"gamedb.db replaced", "gamedb.db",
         [](const QString& home) {
             // Another copy of the data put in its place, as a restore by hand would.
             ASSERT_TRUE(QFile::copy(home + "/gamedb.db", home + "/other.db"));
             ASSERT_EQ(std::rename(QFile::encodeName(home + "/other.db").constData(),
                                   QFile::encodeName(home + "/gamedb.db").constData()),
                       0);
         },
         "%1 was moved, replaced or deleted.", "can only be read"},
        // Last: the folder stays in the file's place.
        {"settings replaced by a folder", "qvsettings.txt",
         [](const QString& home) {
             ASSERT_TRUE(QFile::remove(home + "/qvsettings.txt"));
             ASSERT_TRUE(QDir(home).mkdir("qvsettings.txt"));
         },
         "%1 was moved, replaced or deleted.", "can only be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::failing_disk::install();
        start();
        advance(10);
        ASSERT_FALSE(stack_keys().isEmpty());
        ASSERT_EQ(message(), "");
        // A player whose row the language's update rewrites: a name of its own (a name an earlier
        // case stored keeps that row's id) and another language stored (SQLite writes nothing for
        // an update that leaves a row's bytes as they are).
        st().db.playername = QStringLiteral("Ann %1").arg(&c - cases);
        st().db.saveusertodb();
        st().db.sql1.exec(QStringLiteral("UPDATE GAMERS SET langno=? WHERE UNIQUEID=?"),
                          {st().db.langno + 1, st().db.uniqueid});
        c.refuse(home());
        if (QString(c.file) == "qvsettings.txt")
            EXPECT_NO_THROW(st().globalkvs.put("probe", 1));
        else
            EXPECT_NO_THROW(st().db.update_language());
        advance(10);
        const QString shown = message();
        const QString path = QDir::toNativeSeparators(home() + "/" + c.file);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.told).arg(path))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QString::fromUtf8(c.wrong))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith("From now on Quorvel keeps your changes only until it closes."))
            << shown.toStdString();
        click(QStringLiteral("btnpositive"));
        advance(10);
        EXPECT_EQ(message(), "");
        test::failing_disk::disarm();
        end_run();
        test::failing_disk::uninstall();
        rt::sql::keep_in_memory(home(), QStringLiteral("gamedb.db"), false);
    }
}

// Reminder 1 is on and no unit of the user timer was written before; the disk that takes them is
// full or refuses them. The start tells it over its first page with its other refused writes, no
// half unit is left for systemd, and the Schedule page names Reminder 1 as one that comes only
// while Quorvel runs.
TEST_F(startup_recovery_test, a_start_that_cannot_write_the_first_reminder_units_tells_it_over_the_first_page)
{
    const struct {
        const char* name;
        bool full;
        const char* told;
    } cases[] = {
        {"full disk", true, "The disk that holds %1 is full. Make room on the disk, then start Quorvel again."},
        {"refused", false, "Quorvel could not use %1. Start Quorvel again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString units = home() + "/units";
        store("remindert1enabled", true);
        store("remindert1", "7:30");
        QStringList systemctl;
        desktop_notifications::settings s;
        s.bus_address = QStringLiteral("unix:path=/nonexistent/quorvel-test-bus");
        s.unit_folder = units;
        s.program = QStringLiteral("/opt/quorvel/quorvel");
        s.systemctl = [&systemctl](const QStringList& args) {
            systemctl << args.join(QLatin1Char(' '));
            return 0;
        };
        s.write = [full = c.full](const QString& file, const QByteArray&) {
            QFile f(file);
            return full && f.open(QIODevice::WriteOnly);  // full: none of it taken, and no word of it
        };
        s.free_space = [full = c.full](const QString&) -> qint64 { return full ? 0 : 1LL << 30; };
        desktop_notifications notes(s);
        start();
        main::start_reminders(&notes);
        advance(10);
        ASSERT_FALSE(stack_keys().isEmpty());
        const QString shown = message();
        const QString expected = QString::fromLatin1(c.told).arg(QDir::toNativeSeparators(units));
        EXPECT_TRUE(shown.contains(expected)) << shown.toStdString();
        EXPECT_TRUE(
            shown.startsWith("Quorvel could not write the files that remind you while it is closed. The "
                             "Schedule page shows the reminders that come only while Quorvel runs."))
            << shown.toStdString();
        ASSERT_NE(find("dialogtitle"), nullptr);
        EXPECT_EQ(find("dialogtitle")->text(), "Your changes cannot be saved");
        save_png(QStringLiteral("reminders_not_kept_at_start_%1.png").arg(c.full ? "full" : "refused"));
        EXPECT_FALSE(QFile::exists(units + "/quorvel-reminder.timer"));
        EXPECT_FALSE(QFile::exists(units + "/quorvel-reminder.service"));
        EXPECT_FALSE(systemctl.contains("--user enable quorvel-reminder.timer")) << systemctl.join('\n').toStdString();
        click(QStringLiteral("btnpositive"));
        advance(10);
        EXPECT_EQ(message(), "");

        // The Schedule page shows Reminder 1 on, and that it comes only while Quorvel runs.
        globalvars::get().runcount = 1;  // as after the main menu
        pagestack::get().startactivity(QStringLiteral("Schedule"));
        advance(500);
        ASSERT_EQ(top_key(), "Schedule");
        auto* on = find_as<rt::switch_view>(QStringLiteral("xpswitch_time1"));
        ASSERT_NE(on, nullptr);
        EXPECT_TRUE(on->value());
        rt::view* note = find(QStringLiteral("lblwhileclosed"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_TRUE(note->text().startsWith("Reminder 1: only while Quorvel runs.")) << note->text().toStdString();
        EXPECT_EQ(message(), "");

        notificationhelper::set_delivery(nullptr);
        notificationhelper::on_not_kept_unasked(nullptr);
        end_run();
        QDir(units).removeRecursively();
    }
}

// Settings the start cannot read (kept in memory from empty) say nothing of the reminders: the
// reminders the settings file set stay scheduled, never replaced by none.
TEST_F(startup_recovery_test, settings_that_cannot_be_read_leave_the_reminders_as_they_were)
{
    struct recorded_delivery : notification_delivery {
        QList<QList<notificationdata>> replaced;
        void replace(const QList<notificationdata>& pending) override { replaced << pending; }
    } notes;
    store("remindert1enabled", true);
    store("remindert1", "7:30");
    start();
    main::start_reminders(&notes);
    ASSERT_FALSE(notes.replaced.isEmpty());
    EXPECT_EQ(notes.replaced.last().size(), 1);
    end_run();
    notes.replaced.clear();

    test::failing_disk::install();
    test::failing_disk::arm_reads(QStringLiteral("/qvsettings.txt"), SQLITE_IOERR_READ);
    start();
    ASSERT_TRUE(st().globalkvs.in_memory());
    main::start_reminders(&notes);
    EXPECT_TRUE(notes.replaced.isEmpty()) << notes.replaced.size();
    test::failing_disk::disarm();
    notificationhelper::set_delivery(nullptr);
    notificationhelper::on_not_kept_unasked(nullptr);
}

// What writes cut short by a kill left (".<name>.<pid>-<n>.part") goes at the next start, in the data
// folder, its own folders and the reminders' units folder: a process's that ended or runs another
// program; a running Quorvel's stays unless this run holds the data folder's lock. Nothing else goes.
TEST_F(startup_test, what_writes_cut_short_left_goes_at_the_next_start)
{
    const QByteArray config_before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + "/config"));
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    QProcess other;  // another program
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    const QString docs = home(), temp = rt::folders::temporary();
    const QString units = desktop_notifications::default_unit_folder();
    const auto part = [](const QString& name, qint64 pid) {
        return QStringLiteral(".%1.%2-3.part").arg(name).arg(pid);
    };
    const struct {
        QString dir, name;
        bool goes;         // without the lock held by this run
        bool goes_locked;  // with it
    } planted[] = {
        {docs, part("qvsettings.txt", ended), true, true},
        {docs, part("remoteconfig_cache.json", other.processId()), true, true},
        {temp, part("instructions.html", ended), true, true},
        {units, part("quorvel-reminder.timer", ended), true, true},
        // A running Quorvel's (this very program) while it may write there.
        {docs, part("trainingcenter.txt", ::getpid()), false, true},
        // Not the writer's, or not Quorvel's.
        {units, part("other-program.timer", ended), false, false},
        {docs, QStringLiteral(".gamedb.db.part"), false, false},
        {docs, QStringLiteral("notes.%1-3.part").arg(ended), false, false},
        {docs, part("notes", ended) + QStringLiteral("ial"), false, false},
    };
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "the data folder's lock held" : "no lock");
        for (const auto& p : planted) {
            ASSERT_TRUE(QDir().mkpath(p.dir));
            rt::files::write_string(p.dir, p.name, QStringLiteral("cut short"));
        }
        int lock = -1;
        if (locked) {
            lock = ::open(QFile::encodeName(rt::folders::lock_file()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        }
        start();
        advance(10);
        ASSERT_FALSE(stack_keys().isEmpty());
        for (const auto& p : planted)
            EXPECT_EQ(rt::files::exists(p.dir, p.name), !(locked ? p.goes_locked : p.goes)) << p.name.toStdString();
        end_run();
        if (lock >= 0)
            ::close(lock);
    }
    other.kill();
    other.waitForFinished();
    qputenv("XDG_CONFIG_HOME", config_before);
    if (config_before.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(startup_test, the_start_up_message_reads_in_light_dark_and_right_to_left)
{
    struct look {
        const char* png;
        bool dark;
        int lang;
        bool not_opened;  // the longest message: a file left as it is, with SQLite's reason
    };
    for (const look& l : {look{"startup_recovery_message_light.png", false, 1, false},
                          look{"startup_recovery_message_dark.png", true, 1, false},
                          look{"startup_recovery_message_rtl.png", false, 6, false},
                          look{"startup_not_opened_message_dark.png", true, 1, true},
                          look{"startup_not_opened_message_rtl.png", false, 6, true}}) {
        store("DarkMode", l.dark);
        store("languageoverride", 1);
        store("lang", l.lang);
        rt::sql::keep_in_memory(home(), "gamedb.db", false);  // the file, not the last run's copy in memory
        QFile::remove(home() + "/gamedb.db");
        if (l.not_opened)
            write_data_whose_check_fails(home());
        else
            rt::files::write_bytes(home(), "gamedb.db", junk);
        start();
        advance(10);
        ASSERT_NE(find("msgboxtext"), nullptr) << l.png;
        if (l.lang == 6 && !l.not_opened) {
            EXPECT_TRUE(find("msgboxtext")->text().contains(QStringLiteral("تعذّر على Quorvel")));
        }
        if (l.not_opened) {
            EXPECT_TRUE(find("msgboxtext")->text().contains(QStringLiteral("malformed JSON")));
        }
        save_png(QString::fromLatin1(l.png));
        click(QStringLiteral("btnpositive"));
        advance(10);
        end_run();
        for (const QString& f : aside_files(home()))
            QFile::remove(home() + "/" + f);
    }
}

TEST_F(startup_test, what_an_unfinished_restore_left_goes_and_the_data_and_a_whole_safety_copy_stay)
{
    write_earlier_data(home());
    const QString tmp = rt::folders::temporary();
    ASSERT_TRUE(QFile::copy(home() + "/gamedb.db", tmp + "/gamedb-backup.db"));
    const QByteArray data = rt::files::read_bytes(home(), "gamedb.db");
    const QStringList leftovers = {
        home() + "/gamedb.db.picked",   home() + "/gamedb.db.restoring", home() + "/gamedb.db.restoring-journal",
        home() + "/gamedb.db.rollback", tmp + "/gamedb-backup.db.part",  tmp + "/gamedb-backup.db.part-wal"};
    for (const QString& f : leftovers) {
        QFile half(f);
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(junk.left(700));
    }
    start();
    advance(10);

    for (const QString& f : leftovers)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(rt::files::read_bytes(tmp, "gamedb-backup.db"), data);
    EXPECT_EQ(st().db.sql1.exec_query_single_result("SELECT count(*) FROM SCORES").toString(), "3000");
}

class damaged_data_test : public startup_test {
protected:
    void SetUp() override
    {
        startup_test::SetUp();
        store("AccountSkip", 1);
        store("playername", QStringLiteral("Ann"));
        store("uniqueid", QStringLiteral("ID-1"));
    }
    QString message() const
    {
        rt::view* v = find(QStringLiteral("msgboxtext"));
        return v ? v->text() : QString();
    }
};

// A database another program changed: the upgrade adds every column this build knows is
// missing (the scores stay); a table that is something else is kept aside as an unreadable file.
TEST_F(damaged_data_test, a_database_with_columns_missing_is_brought_up_to_date_and_one_that_cannot_be_is_kept_aside)
{
    {
        rt::sql db;
        db.initialize(home(), QStringLiteral("gamedb.db"), true);
        db.exec(QStringLiteral("CREATE TABLE GAMERS (NAME TEXT, UNIQUEID INT)"));
        db.exec(
            QStringLiteral("CREATE TABLE SCORES (GAME TEXT, SCORE1 TEXT, UNIQUEID TEXT, NAME TEXT, GAMEDATE "
                           "DATETIME)"));
        db.exec(QStringLiteral("INSERT INTO SCORES VALUES ('MENTALROT', '12', 'ID-1', 'Ann', '2024-01-01 10:00')"));
    }
    start();
    advance(10);
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(find("unreadabletext"), nullptr);
    for (const dbclass::gamedb_table& t : dbclass::gamedb_tables())
        for (const auto& column : t.columns)
            EXPECT_NO_THROW(st().db.sql1.exec_query_single_result(
                QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(column.first, t.name)))
                << column.first.toStdString();
    EXPECT_EQ(st().db.sql1.exec_query_single_result("SELECT count(*) FROM SCORES").toString(), "1");
    EXPECT_TRUE(aside_files(home()).isEmpty());
}

TEST_F(damaged_data_test, a_database_whose_scores_are_a_view_is_kept_aside_and_a_fresh_one_used)
{
    {
        rt::sql db;
        db.initialize(home(), QStringLiteral("gamedb.db"), true);
        db.exec(QStringLiteral("CREATE TABLE KEPT (GAME TEXT)"));
        db.exec(QStringLiteral("CREATE VIEW SCORES AS SELECT GAME FROM KEPT"));
    }
    const QByteArray before = rt::files::read_bytes(home(), "gamedb.db");
    start();
    advance(10);
    EXPECT_FALSE(stack_keys().isEmpty());
    EXPECT_TRUE(message().contains("could not read its saved players and scores")) << message().toStdString();
    const QStringList aside = aside_files(home());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(rt::files::read_bytes(home(), aside.first()), before);
    EXPECT_EQ(st().db.sql1.exec_query_single_result("SELECT type FROM sqlite_master WHERE name = 'SCORES'").toString(),
              "table");
}

// Data that breaks while the application runs: the main menu rebuilt over it says that its data
// could not be read and offers Settings (Restore, Clear Data); back from there it is built again.
TEST_F(damaged_data_test, a_main_menu_that_cannot_read_its_data_says_so_and_settings_stay_reachable)
{
    store("age", QStringLiteral("25-30"));
    store("yob", 1999);
    {
        rt::sql db;
        db.initialize(home(), QStringLiteral("gamedb.db"), true);
        dbclass::upgrade_gamedb_schema(db);
        db.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, AGE, YOB) VALUES ('Ann', 'ID-1', '25-30', 1999)"));
    }
    start();
    advance(10);
    ASSERT_EQ(top_key(), "Main2");
    rt::sql& db = st().db.sql1;
    db.exec(
        "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE) VALUES ('MENTALROT', '', '12', "
        "'ID-1', 'Ann', '2024-01-01 10:00')");
    db.exec("ALTER TABLE SCORES RENAME TO KEPT");
    db.exec("CREATE VIEW SCORES AS SELECT GAME, SCORE1, UNIQUEID, NAME, GAMEDATE FROM KEPT");
    resize_window(667, 375);
    advance(500);
    ASSERT_EQ(top_key(), "Main2");
    rt::view* text = find("unreadabletext");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), "The data for this page could not be read.");
    rt::view* go = find("unreadablebutton");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), "Settings");
    EXPECT_TRUE(go->hasFocus());
    save_png("main_menu_unreadable.png");
    // Escape leaves the person where he is; Enter opens Settings.
    QTest::keyClick(go, Qt::Key_Escape);
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
    QTest::keyClick(go, Qt::Key_Return);
    advance(500);
    EXPECT_EQ(top_key(), "SettingsPage");
    EXPECT_NE(find("btnrestore"), nullptr);

    // Put right (as a restore would), Back builds the main menu again.
    db.exec("DROP VIEW SCORES");
    db.exec("ALTER TABLE KEPT RENAME TO SCORES");
    pagestack::get().current()->finish();
    advance(1000);
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_EQ(find("unreadabletext"), nullptr);
}

// Each step of the start made to fail in turn (as a broken file or disk would make it throw): the
// start still ends in a page, and the person is told in words what failed and what to do.
class startup_step_test : public startup_test, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        startup_test::SetUp();
        qputenv("QUORVEL_TESTING", "1");
    }
    void TearDown() override
    {
        qunsetenv("QUORVEL_TEST_FAIL");
        qunsetenv("QUORVEL_TESTING");
        startup_test::TearDown();
    }
};

TEST_P(startup_step_test, a_step_that_fails_ends_in_a_page_that_says_what_failed)
{
    const QString step = QString::fromLatin1(GetParam());
    qputenv("QUORVEL_TEST_FAIL", ("start-" + step).toUtf8());
    start();
    advance(10);
    ASSERT_FALSE(stack_keys().isEmpty());  // a page, not the splash
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_TRUE(text && text->isVisible());
    const QString shown = text->text();
    EXPECT_TRUE(shown.contains("Quorvel could not finish starting")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString(step).replace('-', ' ') + ": Test failure at start-" + step))
        << shown.toStdString();
    // Only a step that keeps something of the person's says that what they do may not be kept.
    const bool stores = !QStringList{"system", "appearance", "remote-configuration"}.contains(step);
    EXPECT_EQ(shown.contains("what you do now may not be saved"), stores) << shown.toStdString();
    // The title of the box that shows it (the account's steps may show their own dialog beside it).
    QString title;
    for (QWidget* w = text; w && title.isEmpty(); w = w->parentWidget())
        if (auto* t = w->findChild<rt::view*>(QStringLiteral("dialogtitle")))
            title = t->text();
    EXPECT_EQ(title, "Quorvel did not start completely");
    EXPECT_EQ(window().findChildren<rt::label*>(QStringLiteral("msgboxtext")).size(), 1);  // told once
    click(QStringLiteral("btnpositive"));
    advance(10);
    EXPECT_FALSE(find(QStringLiteral("msgboxtext")) && find(QStringLiteral("msgboxtext"))->isVisible());
}

INSTANTIATE_TEST_SUITE_P(startup, startup_step_test,
                         ::testing::Values("system", "settings", "data", "appearance", "texts", "account", "catalogue",
                                           "remote-configuration", "first-page"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return QString::fromLatin1(i.param).replace('-', '_').toStdString();
                         });

// Something that is no file in the place of a store's file (a folder, a named pipe, a link to a
// device): the start reaches a page whose message names the file and what stands there, not the
// data folder, which can be written; the thing is left as it is.
struct place_case {
    const char* name;
    const char* file;
    rt::files::place place;  // what the test puts there
    const char* words;       // a piece of the English message
};
void PrintTo(const place_case& c, std::ostream* os) { *os << c.name; }

class startup_place_test : public startup_test, public ::testing::WithParamInterface<place_case> {};

TEST_P(startup_place_test, a_store_whose_place_holds_no_file_is_told_what_stands_there)
{
    const place_case& c = GetParam();
    const QString path = home() + "/" + c.file;
    switch (c.place) {
        case rt::files::place::folder:
            ASSERT_TRUE(QDir().mkpath(path + "/inside"));
            break;
        case rt::files::place::pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        default:
            ASSERT_TRUE(QFile::link("/dev/null", path));
            break;
    }
    test::log_capture log;
    start();
    advance(10);
    ASSERT_FALSE(stack_keys().isEmpty()) << log.lines.join('\n').toStdString();
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_NE(text, nullptr) << log.lines.join('\n').toStdString();
    const QString shown = text->text().remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069));
    EXPECT_TRUE(shown.contains(QString::fromLatin1(c.words))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(path))) << shown.toStdString();
    EXPECT_FALSE(shown.contains("cannot write in its data folder")) << shown.toStdString();
    EXPECT_EQ(find("dialogtitle")->text(), "Your data could not be opened");
    // Left as it was; the run keeps its data in memory.
    EXPECT_EQ(rt::files::what_is_at(path), c.place == rt::files::place::device ? rt::files::place::link : c.place);
    EXPECT_NO_THROW(st().globalkvs.put("probe", 1));
    EXPECT_NO_THROW(st().db.sql1.exec("INSERT INTO GAMERS (NAME) VALUES ('probe')"));
    save_png(QStringLiteral("startup_place_%1.png").arg(QString::fromLatin1(c.name).replace(' ', '_')));
}

INSTANTIATE_TEST_SUITE_P(
    startup, startup_place_test,
    ::testing::Values(
        place_case{"folder for the settings", "qvsettings.txt", rt::files::place::folder, "a folder stands where"},
        place_case{"pipe for the settings", "qvsettings.txt", rt::files::place::pipe, "a named pipe stands where"},
        place_case{"device for the settings", "qvsettings.txt", rt::files::place::device, "a device or a socket"},
        place_case{"folder for the data", "gamedb.db", rt::files::place::folder, "a folder stands where"},
        place_case{"pipe for the data", "gamedb.db", rt::files::place::pipe, "a named pipe stands where"}),
    [](const ::testing::TestParamInfo<place_case>& i) {
        return QString::fromLatin1(i.param.name).replace(' ', '_').toStdString();
    });

// The titles and the texts the start tells its problems with read in every language of the
// catalogue.
TEST_F(startup_test, the_start_up_titles_and_texts_are_translated)
{
    start();
    advance(10);
    using problem = starter::start_problem;
    problem read_only{problem::unwritable, home() + "/qvsettings.txt"};
    read_only.read = true;
    problem folder{problem::not_a_file, home() + "/gamedb.db"};
    folder.place = rt::files::place::folder;
    problem pipe = folder;
    pipe.place = rt::files::place::pipe;
    problem device = folder;
    device.place = rt::files::place::device;
    problem system{problem::step_failed, QString(), "system: broken"};
    system.stores = false;
    const problem no_lock{problem::no_lock, home()};
    problem reminders_full{problem::reminders_disk_full, home() + "/units"};
    reminders_full.read = true;
    problem reminders_unwritten = reminders_full;
    reminders_unwritten.kind = problem::reminders_not_written;
    const QList<QList<problem>> sets = {{read_only}, {system},  {folder},         {pipe},
                                        {device},    {no_lock}, {reminders_full}, {reminders_unwritten}};
    QList<QStringList> english;
    for (int lang = 1; lang <= 13; ++lang) {
        SCOPED_TRACE(lang);
        st().db.langno = lang;
        st().db.update_language();
        for (qsizetype i = 0; i < sets.size(); ++i) {
            st().start_problems = sets[i];
            const QStringList told{st().start_problems_title(), st().start_problems_text()};
            if (lang == 1)
                english << told;
            else
                for (int part : {0, 1})
                    EXPECT_NE(told[part], english[i][part]) << told[part].toStdString();
        }
    }
    st().start_problems.clear();
}
