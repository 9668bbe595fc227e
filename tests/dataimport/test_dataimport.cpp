// The import of the older edition's players and scores through its page's web storage.
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "data/held_text.h"
#include "import_fixture.h"
#include "misc/misc.h"
#include "platform/datetime.h"
#include "platform_ui/web_view.h"
#include "support/failing_reads.h"

using namespace qv;
using qv::test::import_test;
using qv::test::old_score;
using qv::test::player_json;
using qv::test::score_json;

namespace {

const QString placeholder = QStringLiteral("noaccount@quorvel.invalid");

// 1,200 scores of three players, in the order the older edition stored them, with two bad
// records in the middle: one that is not JSON and one whose date does not parse.
QList<QPair<QString, QString>> many_scores()
{
    const QStringList names = {QStringLiteral("Ann"), QStringLiteral("Bob O'Neil"), QStringLiteral("Cy")};
    const QStringList games = {QStringLiteral("MentalRot"), QStringLiteral("Word Memory"),
                               QStringLiteral("Unknown Game")};
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < 1200; ++i) {
        old_score s;
        s.name = names[i % 3];
        s.game = games[i % 3];
        s.score = i;
        s.date = QStringLiteral("%1/%2/2019 %3:%4")
                     .arg(1 + i % 12)
                     .arg(1 + i % 28)
                     .arg(i % 24)
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
        if (i == 250)
            s.date = QStringLiteral("3/7/2019 14:05");
        if (i == 700)
            s.date = QStringLiteral("7/2019");
        QString text = test::score_json(s);
        if (i == 600)
            text = QStringLiteral("{\"gameName\": \"MentalRot\", \"totalScore\": ");
        out.append({QStringLiteral("S%1").arg(i), text});
    }
    return out;
}

}  // namespace

TEST_F(import_test, players_and_1200_scores_are_imported_in_batches_of_500_500_and_200)
{
    write_page({{"U1", player_json("ann@example.org", true, "Ann", 1980)},
                {"U2", player_json(placeholder, false, "Bob O'Neil", 1990)},
                {"U3", "{\"email\": \"broken"}},
               many_scores());
    ASSERT_TRUE(importer().import_due());

    rt::handle<bool> h = run_import();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result()) << log_lines.join(QLatin1Char(10)).toStdString();

    // Read in three batches; the two bad records are skipped and logged, the rest imported.
    EXPECT_TRUE(logged("Batch of 500 scores from score 1"));
    EXPECT_TRUE(logged("Batch of 500 scores from score 501"));
    EXPECT_TRUE(logged("Batch of 200 scores from score 1001"));
    EXPECT_TRUE(logged("901 Score 601 skipped"));
    EXPECT_TRUE(logged("901 Score 701 skipped"));
    EXPECT_TRUE(logged("902 Player record skipped"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 1198);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE SCORE1 IN ('600', '700')"), 0);

    // Rows as the local database keeps them.
    EXPECT_EQ(scalar("SELECT GAMEDATE FROM SCORES WHERE SCORE1='250'").toString(), "2019-03-07 14:05");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE SYNCED='YES' AND LEVEL='0'"), 1198);
    EXPECT_EQ(scalar("SELECT GAME FROM SCORES WHERE SCORE1='0'").toString(), "MENTALROTATION");
    EXPECT_EQ(scalar("SELECT GAME FROM SCORES WHERE SCORE1='1'").toString(), "WORDMEMORY2");
    EXPECT_EQ(scalar("SELECT GAME FROM SCORES WHERE SCORE1='2'").toString(), "null");
    EXPECT_EQ(scalar("SELECT NAME FROM SCORES WHERE SCORE1='4'").toString(), "Bob O'Neil");
    EXPECT_EQ(scalar("SELECT YOB FROM SCORES WHERE SCORE1='4'").toInt(), 1980);

    // One id per player across the batches, and one player row each carrying it.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT UNIQUEID) FROM SCORES"), 3);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT NAME || UNIQUEID) FROM SCORES"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GAMERS WHERE NAME IN ('Ann', 'Bob O''Neil', 'Cy')"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES s JOIN GAMERS g ON g.NAME = s.NAME AND g.UNIQUEID = s.UNIQUEID"),
              1198);

    // The signed-in player became the account; the placeholder address skips the sign-in page.
    EXPECT_EQ(rt::to_text(kvs().get("ServerAccountID")), "4242");
    EXPECT_EQ(kvs().get("AccountSkip").toInt(), 1);
    EXPECT_EQ(dbuseraccount::instance().currentuser.UserEmail, "ann@example.org");
    EXPECT_EQ(login_succeeded, 1);

    // The end: marked done, the menu opened once, the page's views and the progress display gone.
    EXPECT_EQ(kvs().get("ImportComplete").toInt(), 1);
    EXPECT_FALSE(importer().import_due());
    EXPECT_EQ(menu_opened, 1);
    EXPECT_EQ(signin_started, 0);
    EXPECT_TRUE(start_root->child_views().isEmpty());
    EXPECT_FALSE(rt::hud::showing());
}

TEST_F(import_test, the_page_is_loaded_confined_without_a_bridge_and_shows_loading)
{
    write_page({}, {{"S1", score_json({})}});
    rt::handle<bool> h = importer().checktry_dataimportfromoldapp(start_root);
    ASSERT_NE(importer().wkwebview1, nullptr);
    rt::web_view* w = importer().wkwebview1;
    EXPECT_TRUE(w->confined());
    EXPECT_TRUE(w->persistent());
    EXPECT_EQ(w->width(), 1);
    EXPECT_EQ(w->engine()->page()->webChannel(), nullptr);
    const QWebEngineSettings* s = w->engine()->page()->settings();
    EXPECT_FALSE(s->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    EXPECT_FALSE(s->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_EQ(rt::hud::text(), "Loading");
    save_png("import_loading.png");
    ASSERT_TRUE(pump([&] { return h.done(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 1);
}

TEST_F(import_test, ids_and_values_stay_data_and_a_known_player_keeps_its_id)
{
    // An id that would end a quoted script text, and a name that already has a player row.
    db().sql1.exec("INSERT INTO GAMERS (NAME, UNIQUEID, AGE, YOB) VALUES ('Cy', 'CY-1', '25-30', 1999)");
    old_score a;
    a.name = "Cy";
    old_score b;
    b.name = "Dee";
    b.score = 11;
    b.date = "12/31/2020 23:59:58";
    old_score c;  // the same player in other letter case
    c.name = "cy";
    c.date = "6/1/2019 10:00";
    write_page({{"p'1", player_json("dee@example.org", false, QVariant(), "x")}},
               {{"x');localStorage.clear();('", score_json(a)}, {"S2", score_json(b)}, {"S3", score_json(c)}});
    rt::handle<bool> h = run_import();
    EXPECT_TRUE(h.result());
    EXPECT_EQ(scalar("SELECT UNIQUEID FROM SCORES WHERE NAME='Cy'").toString(), "CY-1");
    EXPECT_EQ(scalar("SELECT UNIQUEID FROM SCORES WHERE NAME='cy'").toString(), "CY-1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GAMERS WHERE UPPER(NAME)='CY'"), 1);
    EXPECT_EQ(scalar("SELECT GAMEDATE FROM SCORES WHERE NAME='Dee'").toString(), "2020-12-31 23:59:58");
    EXPECT_EQ(scalar("SELECT AGE FROM GAMERS WHERE NAME='Dee'").toString(), db().calcagerangefromyob(1980));
    // A player that is not signed in (whatever its other fields) takes nothing over.
    EXPECT_FALSE(kvs().containskey("ServerAccountID"));
    EXPECT_FALSE(kvs().containskey("AccountSkip"));
    EXPECT_EQ(menu_opened, 1);
}

TEST_F(import_test, a_score_dated_in_the_future_never_decides_who_the_player_is)
{
    old_score past;
    past.name = "Eve";
    past.date = "1/2/2020 10:00";
    old_score future = past;
    future.score = 11;
    future.date = "12/31/9999 23:59";
    future.age = 1950;
    write_page({}, {{"S1", score_json(past)}, {"S2", score_json(future)}});
    rt::handle<bool> h = run_import();
    EXPECT_TRUE(h.result());
    EXPECT_EQ(scalar("SELECT YOB FROM GAMERS WHERE NAME='Eve'").toInt(), 1980);
    EXPECT_EQ(scalar("SELECT AGE FROM GAMERS WHERE NAME='Eve'").toString(), db().calcagerangefromyob(1980));
}

// The older edition's records go through the checks of a restore's and a download's: a play dated
// later than a play can be is skipped, a name longer than a person types is cut and every other
// text is held to what the application writes.
TEST_F(import_test, imported_records_are_dated_cut_and_held_like_downloaded_ones)
{
    old_score long_texts;
    long_texts.name = QString(1000, QLatin1Char('n'));
    long_texts.game = QString(100'000, QLatin1Char('G'));
    old_score past;
    past.name = "Eve";
    past.date = "1/2/2020 10:00";
    old_score ahead = past;
    ahead.score = 11;
    ahead.date = QDateTime::fromMSecsSinceEpoch(rt::clock::now() + 27 * rt::datetime::ticks_per_hour)
                     .toString(QStringLiteral("M/d/yyyy H:mm"));
    write_page({}, {{"S1", score_json(long_texts)}, {"S2", score_json(past)}, {"S3", score_json(ahead)}});
    rt::handle<bool> h = run_import();
    EXPECT_TRUE(h.result());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE NAME='Eve'"), 1);
    EXPECT_EQ(scalar("SELECT NAME FROM SCORES WHERE NAME LIKE 'n%'").toString(), QString(60, QLatin1Char('n')));
    EXPECT_EQ(scalar("SELECT NAME FROM GAMERS WHERE NAME LIKE 'n%'").toString(), QString(60, QLatin1Char('n')));
    EXPECT_EQ(count("SELECT max(length(GAMENAME)) FROM SCORES"), held_text::most_units("GAMENAME"));
    EXPECT_TRUE(logged("Imported player names cut to 60 characters: 1")) << log_lines.join('\n').toStdString();
    EXPECT_TRUE(logged("Imported records with texts cut to the longest this application writes: 1"));
    EXPECT_TRUE(logged("its date in the future"));
}

// The signed-in player's record as the older edition may hold it: an account id of 400,000
// characters and a nickname ending in a surrogate without its pair (a JSON escape), on its scores
// too. The settings store and the database hold the same valid text, the id held as USERS holds it.
TEST_F(import_test, a_huge_account_id_and_a_broken_nickname_are_held_alike_in_the_store_and_the_database)
{
    const QString huge_id(400'000, QLatin1Char('a'));
    const QString player = QStringLiteral(R"({"email":"ann@example.org","currentuser":true,"id":"%1",)"
                                          R"("nickname":"Ann\ud800","age":1980})")
                               .arg(huge_id);
    const QString score = QStringLiteral(R"({"gameName":"MentalRot","totalScore":7,"nickname":"Ann\ud800",)"
                                         R"("playdate":"5/20/2019 9:30","age":1980,"os":"ios","version":"2.0"})");
    write_page({{"U1", player}}, {{"S1", score}});
    rt::handle<bool> h = run_import();
    ASSERT_TRUE(h.result()) << log_lines.join('\n').toStdString();
    ASSERT_EQ(login_succeeded, 1) << log_lines.join('\n').toStdString();

    const QString name = QStringLiteral("Ann\uFFFD");
    const userrecord& user = dbuseraccount::instance().currentuser;
    EXPECT_EQ(user.UserName, name);
    EXPECT_EQ(scalar("SELECT NAME FROM USERS").toString(), name);
    EXPECT_EQ(scalar("SELECT NAME FROM SCORES").toString(), name);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GAMERS WHERE NAME=?", {user.UserName}), 1);

    const QString stored_id = rt::to_text(kvs().get("ServerAccountID"));
    EXPECT_EQ(stored_id.size(), held_text::most_units("ACCOUNTID"));
    EXPECT_EQ(stored_id, user.AccountId);
    EXPECT_EQ(rt::to_text(scalar("SELECT ACCOUNTID FROM USERS")), stored_id);
    // The account names no player of its own: its id is the empty text, never a null.
    const QString uniqueid = kvs().get("uniqueid").toString();
    EXPECT_TRUE(uniqueid.isEmpty() && !uniqueid.isNull());
}

TEST_F(import_test, a_signed_in_player_without_nickname_becomes_default_user)
{
    write_page({{"U1", player_json("zed@example.org", true, QVariant(), 1975)}}, {});
    rt::handle<bool> h = run_import();
    EXPECT_TRUE(h.result());
    EXPECT_EQ(dbuseraccount::instance().currentuser.UserName, "Default user");
    EXPECT_EQ(dbuseraccount::instance().currentuser.YOB, 1975);
    EXPECT_EQ(scalar("SELECT NAME FROM USERS WHERE EMAIL='zed@example.org'").toString(), "Default user");
    EXPECT_EQ(login_succeeded, 1);
    EXPECT_EQ(menu_opened, 1);
}

// The signed-in account's row is written with the imported rows and their mark, in one
// transaction: a takeover that does not follow (the process killed after the rows, the account's
// own connection failing) still leaves the account in the data file, where a later start finds it.
TEST_F(import_test, the_signed_in_account_is_taken_over_with_the_imported_rows)
{
    old_score zed;
    zed.name = "Zed";
    write_page({{"U1", player_json("zed@example.org", true, "Zed", 1975)}}, {{"S1", score_json(zed)}});
    dbuseraccount::instance().localuserdatabase.close();  // what follows the rows' commit fails
    rt::handle<bool> h = run_import();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE NAME='Zed'"), 1);
    EXPECT_TRUE(dbclass::has_mark(db().sql1, "ImportComplete"));
    EXPECT_EQ(rt::to_text(scalar("SELECT ACCOUNTID FROM USERS WHERE EMAIL='zed@example.org'")), "4242");
    EXPECT_EQ(scalar("SELECT NAME FROM USERS WHERE EMAIL='zed@example.org'").toString(), "Zed");
}

TEST_F(import_test, nothing_stored_hands_over_to_the_sign_in_and_ends_the_import)
{
    rt::files::write_string(rt::folders::temporary(), "index.html", "<html><body>older edition</body></html>");
    rt::handle<bool> h = run_import();
    EXPECT_FALSE(h.result());
    EXPECT_EQ(signin_started, 1) << log_lines.join('\n').toStdString();
    EXPECT_EQ(menu_opened, 0);
    EXPECT_EQ(kvs().get("ImportComplete").toInt(), 1);
    EXPECT_TRUE(start_root->child_views().isEmpty());
    EXPECT_FALSE(rt::hud::showing());
}

TEST_F(import_test, a_page_that_is_there_and_cannot_be_read_fails_the_attempt_and_is_never_nothing_stored)
{
    rt::files::write_string(rt::folders::temporary(), "index.html", "<html><body>older edition</body></html>");
    rt::handle<bool> h;
    {
        test::failing_reads failing_disk("index.html");
        h = run_import();
        EXPECT_GT(failing_disk.seen(), 0);
    }
    EXPECT_FALSE(h.result());
    EXPECT_FALSE(kvs().containskey("ImportComplete"));
    EXPECT_TRUE(kvs().get("ImportFailure").toString().startsWith("not started: Cannot read "))
        << kvs().get("ImportFailure").toString().toStdString();
    EXPECT_EQ(signin_started, 1);
    EXPECT_TRUE(importer().import_due());  // a later start tries again
    // Told, with the disk's failure.
    advance(300);
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_TRUE(text && text->isVisible());
    const QString told = text->text().remove(QChar(0x200B));
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("The scores of the earlier edition could not be read, so they were not "
                                       "imported. Quorvel will try again the next time it starts. The disk "
                                       "failed")))
        << told.toStdString();
}

TEST_F(import_test, the_import_is_due_only_with_the_page_and_without_either_mark)
{
    struct due_case {
        bool page;
        QVariant mark;     // the settings' mark
        bool data_marked;  // the data file's mark
        bool due;
    };
    for (const due_case& c :
         {due_case{false, {}, false, false}, due_case{true, {}, false, true}, due_case{true, 0, false, true},
          due_case{true, 1, false, false}, due_case{false, 0, false, false}, due_case{true, {}, true, false},
          due_case{true, 0, true, false}}) {
        QFile::remove(rt::folders::temporary() + "/index.html");
        if (c.page)
            rt::files::write_string(rt::folders::temporary(), "index.html", "<html></html>");
        if (c.mark.isValid())
            kvs().put("ImportComplete", c.mark);
        else
            kvs().remove("ImportComplete");
        db().sql1.exec("DELETE FROM MARKS");
        if (c.data_marked)
            dbclass::put_mark(db().sql1, "ImportComplete");
        EXPECT_EQ(importer().import_due(), c.due)
            << c.page << " " << rt::to_text(c.mark).toStdString() << " " << c.data_marked;
    }
}

// The import's mark goes into the data file with its rows: settings that lost theirs (deleted,
// damaged, kept in memory, put back from an older copy) never bring the rows in again, and clearing
// all data takes the mark with the rows.
TEST_F(import_test, the_mark_is_kept_with_the_rows_and_settings_without_it_never_import_them_twice)
{
    old_score other;
    other.score = 11;
    write_page({}, {{"S1", score_json({})}, {"S2", score_json(other)}});
    ASSERT_TRUE(run_import().result());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MARKS WHERE MARK='ImportComplete'"), 1);
    kvs().remove("ImportComplete");
    EXPECT_FALSE(importer().import_due());
    EXPECT_TRUE(logged("Import not due: the data file holds its rows"));

    misc::get().clearthedatanow();
    rt::files::write_string(rt::folders::temporary(), "index.html", "<html></html>");
    EXPECT_FALSE(dbclass::has_mark(db().sql1, "ImportComplete"));
    EXPECT_TRUE(importer().import_due());
}

// An import run again over rows it wrote before (a data file from before its mark, and settings that
// lost theirs) adds none of them again; the earlier edition's own repeated records stay as many as it
// stored, and a score it did not write before is added.
TEST_F(import_test, scores_already_stored_are_not_added_again_and_the_earlier_editions_repeats_stay)
{
    old_score other;
    other.score = 11;
    write_page({}, {{"S1", score_json({})}, {"S2", score_json({})}, {"S3", score_json(other)}});
    ASSERT_TRUE(run_import().result());
    ASSERT_EQ(count("SELECT COUNT(*) FROM SCORES"), 3);
    db().sql1.exec("DELETE FROM SCORES WHERE SCORE1='11'");
    db().sql1.exec("DELETE FROM MARKS");
    kvs().remove("ImportComplete");
    ASSERT_TRUE(importer().import_due());

    importer().globals();
    start_root = push_page()->root();
    ASSERT_TRUE(run_import().result());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE SCORE1='10'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES WHERE SCORE1='11'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GAMERS WHERE NAME='Ann'"), 1);
    EXPECT_TRUE(logged("Scores already stored, not added again: 2 of 3")) << log_lines.join('\n').toStdString();
    EXPECT_FALSE(importer().import_due());
}

TEST_F(import_test, the_watchdog_cancels_a_running_import_and_a_later_start_imports_everything_once)
{
    write_page({{"U1", player_json(placeholder, false, "Ann", 1980)}}, many_scores());
    rt::handle<bool> h = importer().checktry_dataimportfromoldapp(start_root);
    ASSERT_TRUE(pump([&] { return logged("Batch of 500 scores from score 1"); }));
    // No progress for seven seconds while the next batch is on its way.
    clock_->advance(7000);
    ASSERT_TRUE(h.done());
    EXPECT_FALSE(h.result());
    EXPECT_TRUE(logged("no progress for"));
    EXPECT_EQ(signin_started, 1);
    EXPECT_TRUE(start_root->child_views().isEmpty());
    EXPECT_FALSE(rt::hud::showing());
    // The cancelled import goes no further: no rows, no menu, and not marked done.
    test::wait_until([] { return false; }, 1500);
    clock_->run_pending();
    EXPECT_EQ(menu_opened, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 0);
    EXPECT_FALSE(kvs().containskey("ImportComplete"));
    EXPECT_TRUE(importer().import_due());

    importer().globals();
    start_root = push_page()->root();
    rt::handle<bool> again = run_import();
    EXPECT_TRUE(again.result());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 1198);
    EXPECT_EQ(menu_opened, 1);
    EXPECT_EQ(kvs().get("ImportComplete").toInt(), 1);
}

// The scores, their players and the mark are one write: any of them refused leaves none of them.
TEST_F(import_test, when_the_rows_cannot_be_written_nothing_stays_and_the_import_stays_due)
{
    for (const char* table : {"SCORES", "GAMERS", "MARKS"}) {
        SCOPED_TRACE(table);
        db().sql1.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                      "'disk full'); END")
                           .arg(QLatin1String(table)));
        write_page({{"U1", player_json("ann@example.org", true, "Ann", 1980)}}, {{"S1", score_json({})}});
        importer().globals();
        start_root = push_page()->root();
        signin_started = 0;
        rt::handle<bool> h = run_import();
        db().sql1.exec("DROP TRIGGER temp.refuse");
        EXPECT_FALSE(h.result());
        EXPECT_TRUE(logged("Import not written"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GAMERS WHERE NAME='Ann'"), 0);
        EXPECT_FALSE(dbclass::has_mark(db().sql1, "ImportComplete"));
        EXPECT_EQ(login_succeeded, 0);  // players are taken over only after their scores are in
        EXPECT_EQ(signin_started, 1);
        EXPECT_EQ(menu_opened, 0);
        EXPECT_TRUE(importer().import_due());
        kvs().remove("ImportAttempts");
    }
}

// The settings store gone from under the import (closed) when its end is marked: the person is
// told once what was not kept, and the menu opens with what was imported.
TEST_F(import_test, an_end_mark_the_settings_do_not_take_is_told_once_and_the_menu_opens)
{
    QStringList told;
    appstate::get().links.tell_kept_in_memory = [&](const dbclass::setup_problem& p) { told << p.file + ": " + p.why; };
    struct unset_link {
        ~unset_link() { appstate::get().links.tell_kept_in_memory = nullptr; }
    } unset;
    importer().hooks.dbuseraccount_loginsucceeded = [this] {
        ++login_succeeded;
        kvs().close();
    };
    write_page({{"U1", player_json("ann@example.org", true, "Ann", 1980)}}, {{"S1", score_json({})}});
    rt::handle<bool> h = run_import();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result());
    EXPECT_TRUE(logged("ImportComplete not stored"));
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(told.first().startsWith(kvs().path())) << told.first().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 1);
    EXPECT_EQ(menu_opened, 1);
    EXPECT_EQ(signin_started, 0);
    ASSERT_TRUE(kvs().open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
}

// The data file takes none of the rows (as a full disk would): nothing of it is written, the
// person is told, and a later start imports again.
TEST_F(import_test, rows_the_data_file_refuses_are_told_and_imported_again_later)
{
    appstate::get().db.sql1.exec(QStringLiteral(
        "CREATE TEMP TRIGGER refuse_scores BEFORE INSERT ON SCORES BEGIN SELECT RAISE(ABORT, 'database or disk is "
        "full'); END"));
    write_page({{"U1", player_json("ann@example.org", true, "Ann", 1980)}}, {{"S1", score_json({})}});
    rt::handle<bool> h = run_import();
    ASSERT_TRUE(h.done());
    EXPECT_FALSE(h.result());
    advance(300);
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_TRUE(text && text->isVisible());
    EXPECT_EQ(text->text().remove(QChar(0x200B)),
              QStringLiteral("The scores of the earlier edition could not be written to this computer’s data file, so "
                             "they were not imported. Quorvel will try again the next time it starts."));
    save_png(QStringLiteral("import_rows_not_written.png"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 0);
    EXPECT_FALSE(kvs().containskey("ImportComplete"));
    EXPECT_TRUE(importer().import_due());
}

// A run that keeps its data in memory (the data file cannot take a write since the start): the
// imported scores are shown for the run, the import is neither marked done nor counted, the person
// is told, and a later start that can write the file imports them into it.
TEST_F(import_test, an_import_into_a_run_kept_in_memory_is_left_for_a_start_that_can_keep_it)
{
    const QString docs = rt::folders::documents();
    const auto open_account = [] {
        dbuseraccount::instance().initialize(QStringLiteral("gamedb.db"), nullptr, {}, true);
    };
    db().keep_in_memory_this_run(dbclass::setup_problem::full, QStringLiteral("database or disk is full"));
    dbclass::upgrade_gamedb_schema(db().sql1);
    open_account();
    write_page({{"U1", player_json("ann@example.org", true, "Ann", 1980)}}, {{"S1", score_json({})}});
    rt::handle<bool> h = run_import();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 1);  // shown this run
    EXPECT_FALSE(logged("Import complete"));
    // Its account is taken over with the rows, later: the settings file names none the data file lacks.
    EXPECT_FALSE(kvs().containskey("ServerAccountID"));
    EXPECT_EQ(login_succeeded, 0);
    EXPECT_FALSE(kvs().containskey("ImportComplete"));
    EXPECT_EQ(kvs().getdefault("ImportAttempts", 0).toInt(), 0);
    EXPECT_FALSE(importer().import_due());  // this run's data in memory holds the rows and their mark
    advance(300);
    rt::view* text = find(QStringLiteral("msgboxtext"));
    ASSERT_TRUE(text && text->isVisible());
    EXPECT_EQ(text->text().remove(QChar(0x200B)),
              QStringLiteral("The scores of the earlier edition are shown, but Quorvel cannot save them now, so it "
                             "keeps them only until it closes. It will import them again the next time it starts "
                             "and can save them."));
    save_png(QStringLiteral("import_kept_in_memory.png"));
    click(QStringLiteral("btnpositive"));
    advance(10);

    // The next start can write the file: the import runs again and its rows reach the file.
    rt::sql::keep_in_memory(docs, QStringLiteral("gamedb.db"), false);
    db().sql1.close();
    db().local_db_init();
    ASSERT_FALSE(db().kept_in_memory());
    EXPECT_TRUE(importer().import_due());
    open_account();
    importer().globals();
    start_root = push_page()->root();
    rt::handle<bool> again = run_import();
    EXPECT_TRUE(again.result());
    EXPECT_TRUE(logged("Import complete"));
    EXPECT_EQ(kvs().get("ImportComplete").toInt(), 1);
    EXPECT_EQ(rt::to_text(kvs().get("ServerAccountID")), "4242");
    EXPECT_EQ(login_succeeded, 1);
    rt::sql file;
    file.initialize(docs, QStringLiteral("gamedb.db"), false);
    EXPECT_EQ(file.exec_query_single_result("SELECT COUNT(*) FROM SCORES").toInt(), 1);
    EXPECT_EQ(file.exec_query_single_result("SELECT COUNT(*) FROM USERS WHERE EMAIL='ann@example.org'").toInt(), 1);
}

TEST_F(import_test, clearing_all_data_lets_the_stored_items_be_read_again)
{
    importer().importchecked = true;
    misc::get().clearthedatanow();
    EXPECT_FALSE(importer().importchecked);
}

TEST_F(import_test, a_page_that_cannot_be_read_hands_over_at_once_and_is_tried_at_most_three_times)
{
    // The page's storage throws, so the stored ids cannot be read.
    rt::files::write_string(rt::folders::temporary(), "index.html",
                            "<html><body><script>Storage.prototype.getItem = function () { throw new "
                            "Error('storage gone'); };</script></body></html>");
    for (int attempt = 1; attempt <= dataimport::max_attempts; ++attempt) {
        ASSERT_TRUE(importer().import_due()) << attempt;
        importer().globals();
        const qint64 started = rt::clock::now();
        rt::handle<bool> h = run_import();
        EXPECT_FALSE(h.result());
        EXPECT_LT(rt::clock::now() - started, dataimport::watchdog_limit);  // no wait for the watchdog
        EXPECT_FALSE(logged("no progress for"));
        EXPECT_EQ(kvs().get("ImportAttempts").toInt(), attempt);
        EXPECT_TRUE(kvs().get("ImportFailure").toString().startsWith("stored ids not read: Error: storage gone"))
            << kvs().get("ImportFailure").toString().toStdString();
        EXPECT_FALSE(kvs().containskey("ImportComplete"));
    }
    EXPECT_FALSE(importer().import_due());
    EXPECT_TRUE(logged("Import not tried again after 3 attempts; the last failed: stored ids not read"));
}

TEST_F(import_test, a_page_reporting_billions_of_scores_is_read_within_the_bounds)
{
    struct bound_guard {
        int previous = importer().max_scores;
        ~bound_guard() { importer().max_scores = previous; }
    } guard;
    importer().max_scores = 1500;
    // The page answers every read with the largest count there is and more scores than asked.
    const QString score = QString::fromUtf8(QJsonDocument(QJsonArray{score_json({})}).toJson(QJsonDocument::Compact));
    rt::files::write_string(
        rt::folders::temporary(), "index.html",
        QStringLiteral("<html><body><script>\n"
                       "var original = JSON.stringify, one = %1[0];\n"
                       "JSON.stringify = function (o) {\n"
                       "  if (!o || o.scoreCount === undefined) return original(o);\n"
                       "  var scores = [];\n"
                       "  for (var i = 0; i < 600; i++) scores.push(one);\n"
                       "  return original({userData: true, scoreData: true, scoreCount: 2147483647, users: [], "
                       "scores: scores});\n"
                       "};\n"
                       "</script></body></html>\n")
            .arg(score));
    rt::handle<bool> h = run_import();
    EXPECT_TRUE(h.result()) << log_lines.join('\n').toStdString();
    EXPECT_TRUE(logged("Result: 0 players, 2147483647 scores"));
    EXPECT_TRUE(logged("Only the first 1500 scores are read"));
    EXPECT_TRUE(logged("The batch held 600 scores for 500 asked"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SCORES"), 1500);
    EXPECT_EQ(menu_opened, 1);
}
