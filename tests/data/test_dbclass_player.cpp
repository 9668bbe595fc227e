/*
 * Checks the player's side of the data object: age ranges, the stored player and the year of birth
 * sent to the server. A year or an age becomes a player range, which setage2() maps to the coarser
 * range used for norms. Saving and updating write to the database tables and to the settings
 * store, then update_age() passes the year on to a fake server in virtual time. A flag kept for
 * each name records whether that update is still due, and later tests follow it through failures,
 * renames and lost settings.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/coro.h"
#include "platform/datetime.h"

using namespace qv;

class player_test : public test::db_test {
protected:
    // Opens the databases but stores no player, so each test begins with an empty GAMERS table and
    // counts its rows from zero.
    void SetUp() override
    {
        db_test::SetUp();
        db().local_db_init();
    }
    int this_year() const { return rt::datetime::to_local(rt::clock::now()).date().year(); }
    // The server's answer to the year-of-birth request, after a delay in virtual time.
    void server_answers(bool ok, qint64 delay_ms = 0)
    {
        // Takes the place of the real server call. The function is a coroutine that still reads
        // its captures after the wait, so the stored closure has to live until the answer is
        // given.
        appstate::get().links.remote_update_yob = [this, ok, delay_ms](int yob, QString age,
                                                                       QString nick) -> QCoro::Task<bool> {
            requests << QStringLiteral("%1|%2|%3").arg(yob).arg(age, nick);
            // The request is recorded before this wait, so it can be seen while the answer is
            // pending. Without a delay nothing suspends, and the task is done when rt::start()
            // returns.
            if (delay_ms > 0)
                co_await rt::sleep(server, delay_ms);
            co_return ok;
        };
    }
    QStringList requests;
    rt::lifetime server;  // owns the fake server's waits
};

TEST_F(player_test, age_range_from_year_of_birth)
{
    // The age is the plain difference of years, as no month is known. The cases sit on the edges
    // of ranges: 18 gives 17-18 and 19 gives 19-24, 70 gives 61-70 and 71 gives 71+. Under 5 there
    // is no range, and the top one is open.
    const std::pair<int, const char*> by_age[] = {{70, "61-70"}, {71, "71+"},   {4, ""},       {6, "5-6"},
                                                  {7, "7-8"},    {18, "17-18"}, {19, "19-24"}, {24, "19-24"},
                                                  {25, "25-30"}, {5, "5-6"},    {200, "71+"}};
    for (const auto& [years, range] : by_age)
        EXPECT_EQ(db().calcagerangefromyob(this_year() - years), range) << years;
    EXPECT_EQ(db().calcagerangefromyob(0), "Skip");
    EXPECT_EQ(db().calcagerangefromyob(-1), "Skip");  // skipped, not a year
    // Next year's births give an age of -1, yet the result is empty and not "Skip": what counts as
    // skipped is the year given, not the computed age.
    EXPECT_EQ(db().calcagerangefromyob(this_year() + 1), "");
}

TEST_F(player_test, age_range_from_age)
{
    struct age_case {
        int years;
        const char* age;
        const char* age2;
    };
    // Age 71 sets two different texts, 71+ for the player and 70+ for the norms. Here -1 as an age
    // means skipped, while 3 has no range and leaves both fields as they were.
    const age_case cases[] = {{71, "71+", "70+"}, {-1, "Skip", "Skip"}, {12, "11-12", "11-12"}, {3, "was", "was2"}};
    for (const auto& c : cases) {
        db().age = QStringLiteral("was");
        db().age2 = QStringLiteral("was2");
        db().setagerangefromage(c.years);
        EXPECT_EQ(db().age, c.age) << c.years;
        EXPECT_EQ(db().age2, c.age2) << c.years;
    }
}

TEST_F(player_test, norms_range_from_player_range)
{
    // Several player ranges share one norms range, for example 11-12, 13-14 and 15-16 all give
    // 10-15. Empty or unknown text becomes "Skip".
    const std::pair<const char*, const char*> cases[] = {
        {"5-6", "5-9"},     {"7-8", "5-9"},      {"9-10", "5-9"},    {"11-12", "10-15"}, {"13-14", "10-15"},
        {"15-16", "10-15"}, {"17-18", "16-20"},  {"19-24", "21-30"}, {"25-30", "21-30"}, {"31-40", "31-40"},
        {"41-50", "41-50"}, {"51-60", "51-60"},  {"61-70", "61-70"}, {"71+", "70+"},     {"Skip", "Skip"},
        {"", "Skip"},       {"nonsense", "Skip"}};
    for (const auto& [age, age2] : cases) {
        db().age = QString::fromLatin1(age);
        // A fresh value each time shows that age2 is written even for unknown input and is not
        // left over from the case before.
        db().age2 = QStringLiteral("before");
        db().setage2();
        EXPECT_EQ(db().age2, age2) << age;
    }
    // 70+ is a norms range, not a player range, so as an age it is corrected to 71+.
    db().age = QStringLiteral("70+");
    db().setage2();
    EXPECT_EQ(db().age, "71+");
    EXPECT_EQ(db().age2, "70+");

    db().langno = 4;
    db().loadlanguagemaps();
    // A translated "Skip" is turned back into English, which works only with the maps of that
    // language loaded.
    db().age = QStringLiteral("Passer");
    db().setage2();
    EXPECT_EQ(db().age, "Skip");
    EXPECT_EQ(db().age2, "Skip");
}

TEST_F(player_test, save_user_names_its_columns_and_keeps_apostrophes)
{
    // An upgraded GAMERS table whose columns are in another order.
    db().sql1.exec(QStringLiteral("DROP TABLE GAMERS"));
    db().sql1.exec(
        QStringLiteral("CREATE TABLE GAMERS (YOB INT, langno INT, NAME TEXT, UNIQUEID INT, AGE TEXT, "
                       "TIMESPLAYED INT, SCORE1 INT, SCORE2 INT, EDUC TEXT)"));
    db().playername = QStringLiteral("O'Neil");
    // "0" stands for no id yet, so the save makes a new one of 18 characters.
    db().uniqueid = QStringLiteral("0");
    db().age = QStringLiteral("25-30");
    db().yob = 1999;
    db().langno = 4;
    db().saveusertodb();
    EXPECT_EQ(db().uniqueid.size(), 18);
    const rowlist rows = dbutils2::get().executelistofmaps(db().sql1, QStringLiteral("SELECT * FROM GAMERS"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("name")).toString(), "O'Neil");
    // The column is declared INT, where SQLite stores text made only of digits as a number; the id
    // must still read back unchanged.
    EXPECT_EQ(rows[0].value(QStringLiteral("uniqueid")).toString(), db().uniqueid);
    EXPECT_EQ(rows[0].value(QStringLiteral("age")).toString(), "25-30");
    EXPECT_EQ(rows[0].value(QStringLiteral("yob")).toString(), "1999");
    EXPECT_EQ(rows[0].value(QStringLiteral("langno")).toString(), "4");
    EXPECT_EQ(rows[0].value(QStringLiteral("educ")).toString(), "");
    EXPECT_EQ(kvs().get(QStringLiteral("playername")).toString(), "O'Neil");
    EXPECT_EQ(kvs().get(QStringLiteral("yob")).toInt(), 1999);
    EXPECT_EQ(kvs().get(QStringLiteral("lang")).toInt(), 4);

    // The same name in other letters adds no row but still persists the player.
    db().playername = QStringLiteral("o'neil");
    db().uniqueid = QString();
    db().saveusertodb();
    EXPECT_EQ(db().usercount(), 1);
    EXPECT_EQ(kvs().get(QStringLiteral("playername")).toString(), "o'neil");
    EXPECT_TRUE(db().userexists(QStringLiteral("O'NEIL")));
    EXPECT_TRUE(db().check_id(rows[0].value(QStringLiteral("uniqueid")).toString()));
    // Taken as a value this matches no id; pasted into the statement it would match every row.
    EXPECT_FALSE(db().check_id(QStringLiteral("x' OR '1'='1")));
    // A read that fails is never "no such player".
    db().sql1.exec(QStringLiteral("ALTER TABLE GAMERS RENAME TO GAMERS_AWAY"));
    EXPECT_THROW(db().check_id(rows[0].value(QStringLiteral("uniqueid")).toString()), rt::error);
    db().sql1.exec(QStringLiteral("ALTER TABLE GAMERS_AWAY RENAME TO GAMERS"));
}

TEST_F(player_test, guest_and_default_user_are_stored_in_english)
{
    db().langno = 4;
    db().loadlanguagemaps();
    db().playername = QString::fromUtf8("Invit\u00e9");
    db().saveusertodb();
    // The name is stored in English so that the row does not depend on the language in use when it
    // was saved.
    EXPECT_EQ(db().playername, "Guest");
    db().playername = QString::fromUtf8("Utilisateur par d\u00e9faut");
    db().saveusertodb();
    EXPECT_EQ(db().playername, "Default user");
    EXPECT_EQ(db().usercount(), 2);
}

TEST_F(player_test, update_age_writes_tables_store_and_server)
{
    // local_db_init() does not create USERS, so the test adds it to see the year written there
    // too.
    db().sql1.exec(QStringLiteral("CREATE TABLE USERS (NAME TEXT, EMAIL TEXT, YOB INT)"));
    db().sql1.exec(QStringLiteral("INSERT INTO USERS VALUES ('O''Neil', 'Oneil@Example.com', 0)"));
    db().playername = QStringLiteral("O'Neil");
    db().uniqueid = QStringLiteral("ID-7");
    db().saveusertodb();
    db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, UNIQUEID, NAME) VALUES ('A', 'ID-7', 'O''Neil')"));
    db().age = QStringLiteral("31-40");
    db().yob = 1990;
    server_answers(true);
    auto h = rt::start(db().update_age());
    // The fake server answers without delay, so the whole update has finished by now.
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result());
    EXPECT_EQ(db().playername, "O'Neil");
    EXPECT_EQ(scalar(QStringLiteral("SELECT AGE || '/' || YOB FROM GAMERS")).toString(), "31-40/1990");
    EXPECT_EQ(scalar(QStringLiteral("SELECT YOB FROM USERS")).toString(), "1990");
    EXPECT_EQ(scalar(QStringLiteral("SELECT YOB FROM SCORES")).toString(), "1990");
    EXPECT_EQ(kvs().get(QStringLiteral("age")).toString(), "31-40");
    EXPECT_EQ(requests, QStringList{"1990|31-40|O'Neil"});
    // The flag has three states: true for an update still due, false for one delivered, and
    // nothing when none was recorded for that name.
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("O'Neil")), false);
    EXPECT_TRUE(db().useraccoutexists(QStringLiteral("ONEIL@example.COM")));
    EXPECT_FALSE(db().useraccoutexists(QStringLiteral("' OR 1=1 --")));

    // Nothing more to send: no request, completes true.
    auto again = rt::start(db().update_remote_yob());
    EXPECT_TRUE(again.done() && again.result());
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(player_test, update_age_without_an_id_only_writes_the_store_and_a_failed_server_keeps_the_flag)
{
    db().playername = QStringLiteral("Bo");
    db().uniqueid = QStringLiteral("0");
    // The row has the same name and even the same "0" as the player, but "0" counts as no id, so
    // the update must leave this row at 5-6.
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, AGE) VALUES ('Bo', '0', '5-6')"));
    db().age = QStringLiteral("41-50");
    db().yob = 1980;
    server_answers(false);
    auto h = rt::start(db().update_age());
    ASSERT_TRUE(h.done());
    EXPECT_FALSE(h.result());
    EXPECT_EQ(scalar(QStringLiteral("SELECT AGE FROM GAMERS")).toString(), "5-6");
    EXPECT_EQ(kvs().get(QStringLiteral("age")).toString(), "41-50");
    // The refused update stays marked as due, so a later call can send it again.
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Bo")), true);
}

TEST_F(player_test, the_flag_belongs_to_the_player_whose_values_were_sent)
{
    db().playername = QStringLiteral("Ann");
    server_answers(true, 1000);
    // Ann has no flag yet and the request still goes out; it is a flag of false that holds a
    // request back.
    auto h = rt::start(db().update_remote_yob());
    EXPECT_FALSE(h.done());
    db().playername = QStringLiteral("Bo");  // another player is chosen while the server answers
    // Moving the virtual clock resumes the fake server. The name has to be taken before the wait,
    // because playername is Bo by now and the flag would go to the wrong player.
    clock_->advance(1000);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Ann")), false);
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Bo")), std::nullopt);
}

TEST_F(player_test, a_failing_server_request_completes_false_and_keeps_the_flag)
{
    db().playername = QStringLiteral("Cy");
    db().uniqueid = QStringLiteral("ID-9");
    appstate::get().links.remote_update_yob = [](int, QString, QString) -> QCoro::Task<bool> {
        throw rt::error(QStringLiteral("no connection"));
        // Never reached, but without it the lambda would not be a coroutine: the error would leave
        // the call at once instead of arriving when the task is awaited.
        co_return true;
    };
    auto h = rt::start(db().update_age());
    ASSERT_TRUE(h.done());
    EXPECT_FALSE(h.result());
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Cy")), true);
}

// A renamed player keeps its flag under the new name, whichever way the name changed (the server's
// nickname, a name whose quotes are taken out); a flag of an earlier player of the new name goes.
TEST_F(player_test, a_renamed_player_takes_its_year_of_birth_flag_along)
{
    ASSERT_TRUE(db().set_yob_update_needed(QStringLiteral("Ann"), true));
    ASSERT_TRUE(db().set_yob_update_needed(QStringLiteral("Annie"), false));
    // Ann's true replaces the false left under Annie, and nothing remains under the old name.
    db().updateusernickname(QStringLiteral("Ann"), QStringLiteral("Annie"));
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Annie")), true);
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Ann")), std::nullopt);

    ASSERT_TRUE(db().set_yob_update_needed(QStringLiteral("O'Neil"), true));
    db().playername = QStringLiteral("O'Neil");
    // Taking out the quote turns "O'Neil" into "ONeil", which is a rename like the one above and
    // has to move the flag as well.
    db().fixusername();
    EXPECT_EQ(db().playername, "ONeil");
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("ONeil")), true);
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("O'Neil")), std::nullopt);
}

// The flag is kept in gamedb.db with the player: a settings file lost, or one from before the
// change, does not decide it; an earlier edition's settings flag is read until the file has one.
// One the file refuses holds for this run, so the update is still sent.
TEST_F(player_test, the_year_of_birth_flag_is_kept_with_the_player_s_data)
{
    // The old settings key is the player's name followed by "YOBUpdateNeeded". It is dropped once
    // the database has a flag for that name, as the next lines show.
    kvs().put(QStringLiteral("DeeYOBUpdateNeeded"), 1);  // an earlier edition's
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Dee")), true);
    ASSERT_TRUE(db().set_yob_update_needed(QStringLiteral("Dee"), false));
    EXPECT_FALSE(kvs().containskey(QStringLiteral("DeeYOBUpdateNeeded")));
    ASSERT_TRUE(db().set_yob_update_needed(QStringLiteral("Ann"), true));
    kvs().remove_all();  // the settings file lost
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Dee")), false);
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Ann")), true);
    kvs().put(QStringLiteral("AnnYOBUpdateNeeded"), 0);  // an older settings file restored
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Ann")), true);

    // The flag is written to MARKS, so this trigger makes each attempt to store one fail.
    db().sql1.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MARKS BEGIN SELECT RAISE(ABORT, "
                       "'refused'); END"));
    EXPECT_FALSE(db().set_yob_update_needed(QStringLiteral("Dee"), true));
    // The file still says false from the earlier call. The value held in memory has to win, or
    // update_remote_yob() below would find nothing to send.
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Dee")), true);
    db().playername = QStringLiteral("Dee");
    server_answers(true);
    auto h = rt::start(db().update_remote_yob());
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result());
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(player_test, renaming_goes_on_when_a_table_is_missing)
{
    db().playername = QStringLiteral("O'Neil");
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME) VALUES ('O''Neil')"));
    db().sql1.exec(QStringLiteral("INSERT INTO SCORES (NAME) VALUES ('O''Neil'), ('Other')"));
    // The missing USERS table makes one of the updates fail, and the others must still run:
    // GAMERS, SCORES and playername all get the new name, while the row of "Other" is left alone.
    db().updateusernickname(QStringLiteral("O'Neil"), QStringLiteral("Neil"));  // no USERS table yet
    EXPECT_EQ(db().playername, "Neil");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM GAMERS")).toString(), "Neil");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM SCORES WHERE NAME='Neil'")).toString(), "1");
    // playername changes only if it equals the old name, so renaming somebody else does not touch
    // the current player.
    db().updateusernickname(QStringLiteral("Nobody"), QStringLiteral("X"));
    EXPECT_EQ(db().playername, "Neil");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM SCORES WHERE NAME='X'")).toString(), "0");
}
