// The program killed (SIGKILL) while it saves a score at the end of a game, during a restore or
// during a sign-in's download, then started again on the same data folder: the database is whole
// and holds the change whole or not at all. The program
// reaches that moment through its test triggers (a game ended at once over the first main menu,
// the process stopped at a named point), so the kill lands there every time. Asked to quit there
// instead (SIGTERM, SIGINT, SIGHUP), it ends as closing its window ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "accounts/dbuseraccount.h"
#include "data/dbclass.h"
#include "platform/files.h"
#include "platform/kvstore.h"
#include "platform/sql.h"
#include "process_fixture.h"
#include "support/build_paths.h"
#include "support/fixtures.h"
#include "support/loopback_server.h"

using namespace qv;

namespace {

using test::process_state;

class kill_restart_test : public test::temp_home {
protected:
    static void prepare(const QString& folder) { test::prepare_started_folder(folder); }
    // A database of `scores` rows of Ann's, made by this build's set-up.
    static void make_database(const QString& folder, const QString& name, int scores)
    {
        rt::sql db;
        db.initialize(folder, name, true);
        dbclass::upgrade_gamedb_schema(db);
        db.exec(
            QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, YOB) "
                           "VALUES ('Ann', 'ID-1', '25-30', 0, 0, 0, 1, 1999)"));
        for (int i = 0; i < scores; ++i)
            db.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                   "VALUES ('MATHFLOW', '', ?, 'ID-1', 'Ann', ?, 'YES')"),
                    {i, 1700000000000LL + i});
        db.close();
    }
    // The program's folder with Ann's three scores and a signed-in account of that id: its USERS row
    // and the settings' keys.
    static void make_signed_in_folder(const QString& folder, const QString& email, const QString& id)
    {
        prepare(folder);
        make_database(folder, QStringLiteral("gamedb.db"), 3);
        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        db.exec(dbclass::create_statement(dbuseraccount::users_table()));
        db.exec(QStringLiteral("INSERT INTO USERS (NAME, EMAIL, UNIQUEID, ACCOUNTID, YOB) VALUES "
                               "('Zoe', ?, 'ID-1', ?, 1980)"),
                {email, id});
        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
        kvs.put(QStringLiteral("ServerAccountID"), id);
        kvs.put(QStringLiteral("ServerAccountLoggedIn"), true);
    }
    // The program on the folder, offscreen, with the extra environment (a null value removes the
    // variable). The tests' switch QUORVEL_TESTING=1 lets the test triggers act.
    static void start(QProcess& p, const QString& folder, const QList<std::pair<QString, QString>>& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_HOME"), folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVEL_TESTING"), QStringLiteral("1"));
        for (const auto& [name, value] : extra) {
            if (value.isNull())
                env.remove(name);
            else
                env.insert(name, value);
        }
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(test::binary_path(QStringLiteral("quorvel")), {});
    }
    // The program started again on the folder reaches its main menu (then it is killed).
    static void start_to_the_main_menu(const QString& folder, const QList<std::pair<QString, QString>>& extra = {},
                                       const QByteArray& page = "Main2")
    {
        start_until(folder, extra, "first page shown (" + page + ")");
    }
    // The program started again on the folder writes that line to its log (then it is killed).
    static void start_until(const QString& folder, const QList<std::pair<QString, QString>>& extra,
                            const QByteArray& shown_line)
    {
        QProcess again;
        start(again, folder, extra);
        ASSERT_TRUE(again.waitForStarted(10000));
        QByteArray out;
        const bool shown = test::wait_until(
            [&] {
                again.waitForReadyRead(20);
                out += again.readAll();
                return out.contains(shown_line) || again.state() != QProcess::Running;
            },
            30000);
        EXPECT_TRUE(shown && out.contains(shown_line)) << out.toStdString();
        kill_now(again);
    }
    // The started program reaches its stop point (QUORVEL_TEST_STOP) and waits there.
    static void wait_for_the_stop(QProcess& p, const std::string& point)
    {
        ASSERT_TRUE(p.waitForStarted(10000));
        const bool stopped = test::wait_until(
            [&] { return p.state() != QProcess::Running || process_state(p.processId()) == 'T'; }, 60000);
        ASSERT_TRUE(stopped && p.state() == QProcess::Running) << "the program did not stop at " << point << ":\n"
                                                               << p.readAll().toStdString();
    }
    // The built assets, copied under the home with that address as the account server ("" on failure).
    QString assets_with_server(const QString& address) const
    {
        const QString assets = QDir(home()).filePath(QStringLiteral("assets"));
        const QDir built(test::built_assets_dir());
        QDirIterator files(built.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = QDir(assets).filePath(built.relativeFilePath(from));
            QFile::remove(to);
            if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to)) {
                ADD_FAILURE() << "not copied: " << to.toStdString();
                return {};
            }
        }
        QFile config(QDir(assets).filePath(QStringLiteral("config/server.json")));
        if (!config.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no server.json";
            return {};
        }
        QJsonObject values = QJsonDocument::fromJson(config.readAll()).object();
        config.close();
        values.insert(QStringLiteral("weburl"), address);
        if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ADD_FAILURE() << "server.json not written";
            return {};
        }
        config.write(QJsonDocument(values).toJson());
        return assets;
    }
    static void kill_now(QProcess& p)
    {
        // A process that has ended has no id: kill(0) would end the test's own process group.
        ASSERT_GT(p.processId(), 0) << "the program ended by itself:\n" << p.readAll().toStdString();
        ::kill(pid_t(p.processId()), SIGKILL);
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    }
    // The account deletion's mark the data file holds; empty for none.
    static QVariantMap deletion_mark_in(rt::sql& db)
    {
        const std::optional<QVariant> kept =
            dbclass::read_mark(db, QString::fromLatin1(dbuseraccount::deletion_mark_key));
        return kept ? QJsonDocument::fromJson(kept->toString().toUtf8()).object().toVariantMap() : QVariantMap();
    }
};

}  // namespace

TEST_F(kill_restart_test, a_kill_while_a_score_is_saved_leaves_the_database_whole_and_the_score_at_most_once)
{
    const QString program = test::binary_path(QStringLiteral("quorvel"));
    ASSERT_TRUE(QFileInfo::exists(program));
    const struct {
        const char* stop;
        int scores;  // rows after the restart
    } cases[] = {{"score-saving", 0}, {"score-saved", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        const QString folder = QDir(home()).filePath(QString::fromLatin1(c.stop));
        prepare(folder);

        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_TEST_END_GAME"), QStringLiteral("MATHSTAR2")},
               {QStringLiteral("QUORVEL_TEST_STOP"), QString::fromLatin1(c.stop)}});
        ASSERT_NO_FATAL_FAILURE(wait_for_the_stop(first, c.stop));
        kill_now(first);
        EXPECT_TRUE(first.readAll().contains(QByteArray("Stopped at ") + c.stop));

        // The next start on the same data reaches its main menu.
        start_to_the_main_menu(folder);

        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), c.scores);
        db.close();
    }
}

// A restore killed at each of its steps: the next start removes what it left, and the database is
// whole, holding either every score it had or every score of the backup. The restore runs as the
// settings page runs it: a worker prepares and tells its progress, the UI thread replaces.
TEST_F(kill_restart_test, a_kill_at_each_step_of_a_restore_leaves_the_old_or_the_new_data_whole)
{
    const struct {
        const char* step;
        int scores;      // rows after the restart: 5 the old data, 3 the backup's
        bool replacing;  // a step of the UI thread, after the worker told its progress
    } cases[] = {{"copied", 5, false}, {"checked", 5, false}, {"built", 5, false},  {"safety-copy", 5, false},
                 {"closed", 5, true},  {"replaced", 3, true}, {"reopened", 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const QString folder = QDir(home()).filePath(QStringLiteral("restore-") + QString::fromLatin1(c.step));
        prepare(folder);
        make_database(folder, QStringLiteral("gamedb.db"), 5);
        QFile::remove(QDir(home()).filePath(QStringLiteral("backup.db")));
        make_database(home(), QStringLiteral("backup.db"), 3);
        const QString point = QStringLiteral("restore-") + QString::fromLatin1(c.step);

        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_TEST_RESTORE"), QDir(home()).filePath(QStringLiteral("backup.db"))},
               {QStringLiteral("QUORVEL_TEST_STOP"), point}});
        ASSERT_NO_FATAL_FAILURE(wait_for_the_stop(first, point.toStdString()));
        kill_now(first);
        if (c.replacing) {
            const QByteArray out = first.readAll();
            EXPECT_TRUE(out.contains("Test trigger: restore at 95%")) << out.toStdString();
        }

        start_to_the_main_menu(folder);

        const QStringList left = QDir(folder).entryList({QStringLiteral("gamedb.db.*")}, QDir::Files);
        EXPECT_EQ(left, QStringList()) << left.join(QLatin1Char(' ')).toStdString();
        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), c.scores);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM GAMERS")).toInt(), 1);
        db.close();
    }
}

// A person's run with test variables left in its environment: without the tests' switch they act
// on nothing (no restore over the data, no game ended, no stop).
TEST_F(kill_restart_test, test_triggers_act_only_in_a_test_run)
{
    const QString folder = QDir(home()).filePath(QStringLiteral("person"));
    prepare(folder);
    make_database(folder, QStringLiteral("gamedb.db"), 5);
    make_database(home(), QStringLiteral("backup.db"), 3);

    QProcess run;
    start(run, folder,
          {{QStringLiteral("QUORVEL_TESTING"), QString()},
           {QStringLiteral("QUORVEL_TEST_RESTORE"), QDir(home()).filePath(QStringLiteral("backup.db"))},
           {QStringLiteral("QUORVEL_TEST_END_GAME"), QStringLiteral("MATHSTAR2")},
           {QStringLiteral("QUORVEL_TEST_STOP"), QStringLiteral("restore-copied")}});
    ASSERT_TRUE(run.waitForStarted(10000));
    QByteArray out;
    const auto read = [&] {
        run.waitForReadyRead(20);
        out += run.readAll();
    };
    const auto gone_or_stopped = [&] {
        return run.state() != QProcess::Running || process_state(run.processId()) == 'T';
    };
    const bool shown = test::wait_until(
        [&] {
            read();
            return out.contains("first page shown (Main2)") || gone_or_stopped();
        },
        30000);
    ASSERT_TRUE(shown && run.state() == QProcess::Running) << out.toStdString();
    // A trigger would act at once over the main menu; the run is given ample time to show one.
    test::wait_until(
        [&] {
            read();
            return gone_or_stopped();
        },
        3000);
    EXPECT_NE(process_state(run.processId()), 'T') << out.toStdString();
    kill_now(run);
    out += run.readAll();
    EXPECT_TRUE(out.contains("Test trigger QUORVEL_TEST_RESTORE ignored")) << out.toStdString();
    EXPECT_FALSE(out.contains("Stopped at")) << out.toStdString();

    rt::sql db;
    db.initialize(folder, QStringLiteral("gamedb.db"), false);
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 5);
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM GAMERS")).toInt(), 1);
    db.close();
}

// A sign-in whose 5,000 scores are being downloaded, killed (SIGKILL) while they are staged: the
// next start is not signed in and holds none of the account's rows; asked to quit there (SIGTERM),
// it holds all of them or none. Killed right after the store, everything is there: the account,
// every score and the players made from them.
TEST_F(kill_restart_test, a_kill_during_a_sign_in_download_leaves_the_whole_sign_in_or_none_of_it)
{
    test::loopback_server server;
    server.add_account(QStringLiteral("zoe@example.com"), QStringLiteral("secret1"), QStringLiteral("Zoe"), 1980);
    const int account = server.account_id(QStringLiteral("zoe@example.com"));
    constexpr int scores = 5000;
    server.add_scores(account, scores, {QStringLiteral("MentalRot"), QStringLiteral("Word Memory")},
                      {QStringLiteral("Zoe"), QStringLiteral("Kid")});
    const QString assets = assets_with_server(server.base_url());
    if (assets.isEmpty())
        return;

    const struct {
        const char* stop;
        int signal;
        int stored;  // 1 all of it, 0 none of it, -1 either (a quit ends the run at the loop's next turn)
    } cases[] = {{"signin-loading", SIGKILL, 0}, {"signin-loading", SIGTERM, -1}, {"signin-stored", SIGKILL, 1}};
    for (const auto& c : cases) {
        const QString name = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.stop)).arg(c.signal);
        SCOPED_TRACE(name.toStdString());
        const QString folder = QDir(home()).filePath(name);
        prepare(folder);

        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_ASSETS"), assets},
               {QStringLiteral("QUORVEL_TEST_SIGNIN"), QStringLiteral("zoe@example.com")},
               {QStringLiteral("QUORVEL_TEST_PASSWORD"), QStringLiteral("secret1")},
               {QStringLiteral("QUORVEL_TEST_STOP"), QString::fromLatin1(c.stop)}});
        ASSERT_NO_FATAL_FAILURE(wait_for_the_stop(first, c.stop));
        ::kill(pid_t(first.processId()), c.signal);
        ::kill(pid_t(first.processId()), SIGCONT);  // a stopped process takes SIGTERM when it goes on
        EXPECT_TRUE(first.waitForFinished(30000));
        if (c.signal == SIGKILL) {
            EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
        } else {  // a quit, as closing the window
            EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(first.exitCode(), 0);
        }

        start_to_the_main_menu(folder);

        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        const auto count = [&db](const char* query) {
            return db.exec_query_single_result(QString::fromLatin1(query)).toInt();
        };
        const bool stored = c.stored < 0 ? count("SELECT COUNT(*) FROM USERS") > 0 : c.stored == 1;
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        EXPECT_EQ(count("SELECT COUNT(*) FROM USERS"), stored ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE NAME IN ('Zoe', 'Kid')"), stored ? scores : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GAMERS WHERE NAME IN ('Zoe', 'Kid')"), stored ? 2 : 0);
        // Every score has its player.
        EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES S WHERE NOT EXISTS (SELECT 1 FROM GAMERS G WHERE "
                        "G.UNIQUEID=S.UNIQUEID AND UPPER(G.NAME)=UPPER(S.NAME))"),
                  0);
        db.close();
        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
        EXPECT_EQ(kvs.containskey(QStringLiteral("SignedIn")), false);
        if (!stored) {
            EXPECT_FALSE(kvs.containskey(QStringLiteral("ServerAccountID")));
        }
        kvs.close();
    }
}

// A quit asked by the system (SIGTERM, SIGINT, SIGHUP) is the window's close: the program ends as
// a close ends it (exit code 0) and leaves what a close leaves.
namespace {

// The signals, sent while the program waits at its stop point, reach it when it goes on.
void ask_to_quit(QProcess& p, const std::vector<int>& sent)
{
    for (int sig : sent)
        ::kill(pid_t(p.processId()), sig);
    ::kill(pid_t(p.processId()), SIGCONT);
}

void expect_a_quit(QProcess& p)
{
    EXPECT_TRUE(p.waitForFinished(60000));
    const QByteArray out = p.readAll();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Quit asked by ")) << out.toStdString();
}

}  // namespace

// A quit at each step of a restore: no restore file stays in the data folder (nothing for the next
// start to remove), and the database is whole with every score it had or every score of the backup.
// At "ended" the worker's end, decided before the quit, is reported after the quit began: only the
// quit itself can remove the database the worker prepared.
TEST_F(kill_restart_test, a_quit_signal_at_each_step_of_a_restore_leaves_whole_data_and_no_restore_files)
{
    for (const char* step : {"copied", "checked", "built", "safety-copy", "ended", "closed", "replaced", "reopened"}) {
        SCOPED_TRACE(step);
        const QString folder = QDir(home()).filePath(QStringLiteral("quit-restore-") + QString::fromLatin1(step));
        prepare(folder);
        make_database(folder, QStringLiteral("gamedb.db"), 5);
        QFile::remove(QDir(home()).filePath(QStringLiteral("backup.db")));
        make_database(home(), QStringLiteral("backup.db"), 3);
        const QString point = QStringLiteral("restore-") + QString::fromLatin1(step);

        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_TEST_RESTORE"), QDir(home()).filePath(QStringLiteral("backup.db"))},
               {QStringLiteral("QUORVEL_TEST_STOP"), point}});
        ASSERT_NO_FATAL_FAILURE(wait_for_the_stop(first, point.toStdString()));
        ask_to_quit(first, {SIGTERM});
        expect_a_quit(first);

        const QStringList left =
            QDir(folder).entryList({QStringLiteral("gamedb.db.*")}, QDir::Files) +
            QDir(folder + QStringLiteral("/tmp")).entryList({QStringLiteral("*.part*")}, QDir::Files);
        EXPECT_EQ(left, QStringList()) << left.join(QLatin1Char(' ')).toStdString();
        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        const int scores = db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt();
        EXPECT_TRUE(scores == 5 || scores == 3) << scores;
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM GAMERS")).toInt(), 1);
        db.close();
    }
}

// Under a file-size limit (ulimit -f) the restore's copy passes the limit: the write fails (no
// signal ends the process), the restore is refused as one without room, and the run goes on and
// quits as asked, with the data as it was and nothing left behind.
TEST_F(kill_restart_test, a_restore_past_the_file_size_limit_is_refused_and_the_run_goes_on)
{
    const QString folder = QDir(home()).filePath(QStringLiteral("file-size-limit"));
    prepare(folder);
    make_database(folder, QStringLiteral("gamedb.db"), 5);
    make_database(home(), QStringLiteral("backup.db"), 3);
    {
        rt::sql backup;
        backup.initialize(home(), QStringLiteral("backup.db"), false);
        backup.exec(QStringLiteral("CREATE TABLE FILLER (B BLOB)"));
        backup.exec(QStringLiteral("INSERT INTO FILLER VALUES (zeroblob(16000000))"));
        backup.close();
    }
    QProcess first;
    first.setChildProcessModifier([] {
        const struct rlimit limit {
            8 << 20, 8 << 20
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    start(first, folder,
          {{QStringLiteral("QUORVEL_TEST_RESTORE"), QDir(home()).filePath(QStringLiteral("backup.db"))}});
    ASSERT_TRUE(first.waitForStarted(10000));
    QByteArray out;
    const bool told = test::wait_until(
        [&] {
            first.waitForReadyRead(20);
            out += first.readAll();
            return out.contains("Test trigger: restore outcome") || first.state() != QProcess::Running;
        },
        60000);
    ASSERT_TRUE(told && first.state() == QProcess::Running)
        << "exit status " << int(first.exitStatus()) << ", code " << first.exitCode() << "\n"
        << out.toStdString();
    EXPECT_TRUE(out.contains("Test trigger: restore outcome 4")) << out.toStdString();  // no room
    ::kill(pid_t(first.processId()), SIGTERM);
    expect_a_quit(first);

    const QStringList left = QDir(folder).entryList({QStringLiteral("gamedb.db.*")}, QDir::Files);
    EXPECT_EQ(left, QStringList()) << left.join(QLatin1Char(' ')).toStdString();
    rt::sql db;
    db.initialize(folder, QStringLiteral("gamedb.db"), false);
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 5);
    db.close();
}

// A quit in the middle of a game: the play is paused and its state saved, as closing the window
// saves it; a second signal of a logout (SIGHUP after SIGTERM) does not cut the quit short.
TEST_F(kill_restart_test, a_quit_signal_during_a_game_saves_the_paused_play_as_a_close_does)
{
    const struct {
        const char* name;
        std::vector<int> sent;
    } cases[] = {{"term", {SIGTERM}}, {"int", {SIGINT}}, {"hup", {SIGHUP}}, {"term-hup", {SIGTERM, SIGHUP}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(home()).filePath(QStringLiteral("quit-game-") + QString::fromLatin1(c.name));
        prepare(folder);

        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_TEST_PLAY_GAME"), QStringLiteral("MATHSTAR2")},
               {QStringLiteral("QUORVEL_TEST_STOP"), QStringLiteral("game-playing")}});
        ASSERT_NO_FATAL_FAILURE(wait_for_the_stop(first, "game-playing"));
        ask_to_quit(first, c.sent);
        expect_a_quit(first);

        // The run's snapshot store (emptied by the next start) holds the game paused in play.
        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettingstemp.txt")));
        QString game;
        for (const QString& key : kvs.listkeys())
            if (key.startsWith(QLatin1String("ID-1")) && key.endsWith(QLatin1String("StatusData.Location")))
                game = key.chopped(int(qstrlen("StatusData.Location")));
        ASSERT_FALSE(game.isEmpty()) << kvs.listkeys().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(kvs.get(game + QStringLiteral("StatusData.Location")).toString(), "ingame");
        EXPECT_TRUE(kvs.get_bool(game + QStringLiteral("StatusData.Paused"), false));
        EXPECT_TRUE(kvs.get_bool(game + QStringLiteral("StatusData.Playing"), false));
        kvs.close();
    }
}

// Start-up always reaches a page: a settings store that opens but refuses writes (read-only, or
// immutable for the superuser), and each kind of step that fails, through the real program.
TEST_F(kill_restart_test, a_store_that_refuses_writes_or_a_failing_step_still_reaches_the_main_menu)
{
    const struct {
        const char* name;
        const char* fail;  // QUORVEL_TEST_FAIL, "" for none
        bool unwritable_store;
        const char* page;  // the first page: the settings' skip of the account page is not read without them
    } cases[] = {{"store-refuses-writes", "", true, "Main2"},
                 {"settings-step", "start-settings", false, "Login"},
                 {"account-step", "start-account", false, "Main2"},
                 {"first-page", "start-first-page", false, "Main2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(home()).filePath(QString::fromLatin1(c.name));
        prepare(folder);
        const QString store = folder + QStringLiteral("/qvsettings.txt");
        if (c.unwritable_store && !test::make_unwritable(store)) {
            ADD_FAILURE() << "no read-only or immutable file can be made here";
            continue;
        }
        const QByteArray before = c.unwritable_store ? rt::files::read_bytes(folder, "qvsettings.txt") : "";
        start_to_the_main_menu(folder, {{QStringLiteral("QUORVEL_TEST_FAIL"), QString::fromLatin1(c.fail)}}, c.page);
        if (c.unwritable_store) {
            test::make_writable(store);
            EXPECT_TRUE(rt::files::read_bytes(folder, "qvsettings.txt") == before);
        }
    }
}

// A deletion the server had confirmed, cut off before the device was cleared, is finished at the next
// start: from gamedb.db's mark beside the account's row when the settings file is gone, and from an
// earlier edition's mark in the settings.
TEST_F(kill_restart_test, a_confirmed_deletion_is_finished_at_the_next_start_wherever_its_mark_is)
{
    const QString id = QStringLiteral("4242");
    for (const bool earlier_edition : {false, true}) {
        SCOPED_TRACE(earlier_edition ? "the settings' mark" : "the data file's mark, the settings file gone");
        const QString folder =
            QDir(home()).filePath(earlier_edition ? QStringLiteral("confirmed-old") : QStringLiteral("confirmed"));
        ASSERT_NO_FATAL_FAILURE(make_signed_in_folder(folder, QStringLiteral("zoe@example.com"), id));
        {
            rt::sql db;
            db.initialize(folder, QStringLiteral("gamedb.db"), false);
            rt::kvstore kvs;
            ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
            if (earlier_edition) {
                kvs.put(QStringLiteral("AccountDeletion"),
                        QVariantMap{{QStringLiteral("account"), id}, {QStringLiteral("serverdeleted"), true}});
            } else {
                dbclass::put_mark(db, QString::fromLatin1(dbuseraccount::deletion_mark_key),
                                  QStringLiteral(R"({"account":"4242","serverdeleted":true})"));
                kvs.close();
                rt::kvstore::delete_files(folder, QStringLiteral("qvsettings.txt"));
            }
        }
        ASSERT_EQ(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qvsettings.txt"))), earlier_edition);

        start_to_the_main_menu(folder, {}, "Login");

        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 0);
        EXPECT_TRUE(deletion_mark_in(db).isEmpty());
        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
        EXPECT_FALSE(kvs.containskey(QStringLiteral("ServerAccountID")));
        EXPECT_FALSE(kvs.containskey(QStringLiteral("AccountDeletion")));
    }
}

// A quit while the deletion's request waits for the server leaves the mark: the next start shows its
// first page and asks over it, sending nothing until the person chooses; whatever the server did with
// the first request, the device keeps its data meanwhile.
TEST_F(kill_restart_test, an_account_deletion_ended_by_a_quit_is_asked_about_at_the_next_start)
{
    test::loopback_server server;
    const QString assets = assets_with_server(server.base_url());
    if (assets.isEmpty())
        return;
    const QString script = QStringLiteral("_delete_account.php");
    const struct {
        const char* name;
        bool server_deleted;  // the held request goes on after the quit
    } cases[] = {
        // First: the only released hold; the second case's request is held until the server ends.
        {"deleted-by-the-server", true},
        {"not-reached", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString email = QString::fromLatin1(c.name) + QStringLiteral("@example.com");
        server.add_account(email, QStringLiteral("secret1"), QStringLiteral("Zoe"), 1980);
        const QString id = QString::number(server.account_id(email));
        const QString folder = QDir(home()).filePath(QString::fromLatin1(c.name));
        ASSERT_NO_FATAL_FAILURE(make_signed_in_folder(folder, email, id));

        server.inject(test::loopback_server::fault::hold, 1, script);
        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_ASSETS"), assets}, {QStringLiteral("QUORVEL_TEST_DELETE_ACCOUNT"), "1"}});
        ASSERT_TRUE(first.waitForStarted(10000));
        ASSERT_TRUE(test::wait_until([&] { return server.held_count() == 1; }, 30000)) << first.readAll().toStdString();
        ::kill(pid_t(first.processId()), SIGTERM);
        expect_a_quit(first);
        if (c.server_deleted) {
            server.release();
            ASSERT_TRUE(test::wait_until([&] { return server.account_id(email) == 0; }, 30000));
        }
        {
            rt::sql db;
            db.initialize(folder, QStringLiteral("gamedb.db"), false);
            const QVariantMap mark = deletion_mark_in(db);
            EXPECT_EQ(mark.value(QStringLiteral("account")).toString(), id);
            EXPECT_FALSE(mark.value(QStringLiteral("serverdeleted")).toBool());
        }
        const qsizetype asked = server.requests_to(script).size();

        start_until(folder, {{QStringLiteral("QUORVEL_ASSETS"), assets}}, "the person is asked over the first page");
        start_to_the_main_menu(folder, {{QStringLiteral("QUORVEL_ASSETS"), assets}});
        EXPECT_EQ(server.requests_to(script).size(), asked);  // nothing sent before the person chooses

        rt::kvstore kvs;
        ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
        rt::sql db;
        db.initialize(folder, QStringLiteral("gamedb.db"), false);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM USERS")).toInt(), 1);
        EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 3);
        EXPECT_EQ(kvs.get(QStringLiteral("ServerAccountID")).toString(), id);
        EXPECT_FALSE(deletion_mark_in(db).isEmpty());
    }
}

// The test trigger's deletion answered "Success": a quit while "Account deleted." shows ends the
// program cleanly, not in the restart that the message's OK would start.
TEST_F(kill_restart_test, a_quit_while_the_test_trigger_tells_the_deletion_ends_cleanly)
{
    test::loopback_server server;
    const QString assets = assets_with_server(server.base_url());
    if (assets.isEmpty())
        return;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const QString email = QStringLiteral("told%1@example.com").arg(run);
        server.add_account(email, QStringLiteral("secret1"), QStringLiteral("Zoe"), 1980);
        const QString id = QString::number(server.account_id(email));
        const QString folder = QDir(home()).filePath(QStringLiteral("told-%1").arg(run));
        ASSERT_NO_FATAL_FAILURE(make_signed_in_folder(folder, email, id));
        QProcess first;
        start(first, folder,
              {{QStringLiteral("QUORVEL_ASSETS"), assets}, {QStringLiteral("QUORVEL_TEST_DELETE_ACCOUNT"), "1"}});
        ASSERT_TRUE(first.waitForStarted(10000));
        QByteArray out;
        ASSERT_TRUE(test::wait_until(
            [&] {
                first.waitForReadyRead(20);
                out += first.readAll();
                return out.contains("DeleteAccount: the data on this device cleared");
            },
            30000))
            << out.toStdString();
        test::wait_until([] { return false; }, 300);  // "Account deleted." on the screen
        ::kill(pid_t(first.processId()), SIGTERM);
        EXPECT_TRUE(first.waitForFinished(60000));
        out += first.readAll();
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << out.toStdString();
        EXPECT_EQ(first.exitCode(), 0) << out.toStdString();
        EXPECT_EQ(server.account_id(email), 0);
    }
}
