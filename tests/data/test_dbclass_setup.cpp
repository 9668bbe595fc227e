/*
 * Checks how the two SQLite files are opened, created and upgraded. gamedb.db, reached through
 * sql1, holds the players' own rows and must keep them across upgrades; norms.db, reached through
 * sqlnorms, is a shipped catalogue copied from the assets to the documents folder and replaced
 * whenever it differs. Most tests call local_db_init themselves, so a test that needs an older or
 * foreign file plants it before that call. The rest cover name clean-up, the play count view and
 * the small query helpers.
 */
#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "db_fixture.h"

using namespace qv;

// There is no SetUp of its own: each test decides what lies in the documents folder before the
// databases are opened.
class db_setup_test : public test::db_test {
protected:
    // Column name to declared type of a gamedb.db table.
    QHash<QString, QString> columns(const QString& table)
    {
        QHash<QString, QString> out;
        rt::resultset rs = db().sql1.exec_query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
        while (rs.next())
            out.insert(rs.value(0).toString(), rs.value(1).toString());
        return out;
    }
};

TEST_F(db_setup_test, first_start_copies_norms_creates_the_schema_and_fills_the_age_lists)
{
    // Guards the test itself: if a copy were already there, its presence after set-up would prove
    // nothing.
    ASSERT_FALSE(rt::files::exists(docs(), QStringLiteral("norms.db")));
    db().local_db_init();
    EXPECT_TRUE(rt::files::exists(docs(), QStringLiteral("norms.db")));
    EXPECT_TRUE(db().dbready);
    EXPECT_TRUE(db().check_table(QStringLiteral("gamers")));
    EXPECT_TRUE(db().check_table(QStringLiteral("SCORES")));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='SCORES_PLAYCOUNT_VIEW'")).toString(),
        "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND tbl_name='SCORES'"))
                  .toString(),
              "1");
    // The flag is 1 because gamedb.db did not exist before; the upgrade test below expects 0 for a
    // file that did.
    EXPECT_EQ(kvs().get(QStringLiteral("freshinstall")).toInt(), 1);
    // The first of the 15 entries is the "Skip" choice and not an age range, so index 0 must not
    // be read as an age.
    ASSERT_EQ(db().agelist.size(), 15);
    EXPECT_EQ(db().agelist.get(0).toString(), "Skip");
    EXPECT_EQ(db().agelist.get(14).toString(), "71+");
    ASSERT_EQ(db().agelist2.size(), 8);
    EXPECT_EQ(db().agelist2.get(3).toString(), "21-30");
    EXPECT_EQ(columns(QStringLiteral("SCORES")).size(), 18);
}

TEST_F(db_setup_test, an_older_gamedb_gains_its_missing_columns_once_and_keeps_its_rows)
{
    {
        // The inner scope ends this connection before local_db_init opens the same file.
        rt::sql old;
        old.initialize(docs(), QStringLiteral("gamedb.db"), true);
        old.exec(
            QStringLiteral("CREATE TABLE GAMERS (NAME TEXT, UNIQUEID INT, TIMESPLAYED INT, SCORE1 INT, SCORE2 INT)"));
        old.exec(QStringLiteral("INSERT INTO GAMERS VALUES ('Old', 'U1', 3, 0, 0)"));
        // The table has 11 columns. The upgrade must add the other seven, ACCURACY, YOB and the
        // five in the loop below, to reach the 18 of a fresh one.
        old.exec(
            QStringLiteral("CREATE TABLE SCORES (GAME TEXT, LEVEL TEXT, SCORE1 TEXT, SCORE2 TEXT, SCORE3 TEXT, "
                           "UNIQUEID TEXT, NAME TEXT, GAMEDATE DATETIME, VERSION TEXT, REMOTEKEY INT, SYNCED TEXT)"));
        old.exec(
            QStringLiteral("INSERT INTO SCORES VALUES ('WORDMEMORY2','1','12','0','0','U1','Old',"
                           "'2025-05-01 10:00:00','2.0',0,'YES')"));
    }
    db().local_db_init();
    EXPECT_EQ(kvs().get(QStringLiteral("freshinstall")).toInt(), 0);
    const auto gamers = columns(QStringLiteral("GAMERS"));
    EXPECT_EQ(gamers.value(QStringLiteral("EDUC")), "INT");
    EXPECT_EQ(gamers.value(QStringLiteral("AGE")), "INT");
    EXPECT_EQ(gamers.value(QStringLiteral("langno")), "INT");
    EXPECT_EQ(gamers.value(QStringLiteral("YOB")), "INT");
    const auto scores = columns(QStringLiteral("SCORES"));
    EXPECT_EQ(scores.value(QStringLiteral("ACCURACY")), "TEXT");
    EXPECT_EQ(scores.value(QStringLiteral("YOB")), "INT");
    for (const char* c : {"GAMENAME", "OS", "REACTIONTIME", "TOTALANSWERED", "TOTALRIGHT"})
        EXPECT_EQ(scores.value(QString::fromLatin1(c)), "TEXT") << c;
    // Rows from before the upgrade hold NULL in an added column, so readers of old scores must
    // expect it.
    EXPECT_TRUE(rt::is_null(scalar(QStringLiteral("SELECT ACCURACY FROM SCORES"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SCORE1 FROM SCORES")).toString(), "12");

    // A second set-up changes nothing.
    db().local_db_init();
    // SQLite rejects adding a column whose name already exists, so the upgrade has to look at what
    // is there before it alters a table. Equal counts show that the second run added nothing.
    EXPECT_EQ(columns(QStringLiteral("SCORES")).size(), scores.size());
    EXPECT_EQ(columns(QStringLiteral("GAMERS")).size(), gamers.size());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM SCORES")).toString(), "1");
    EXPECT_EQ(kvs().get(QStringLiteral("freshinstall")).toInt(), 0);
}

// A copy is current only while it is the shipped file: a newer program ships new texts under
// the same version number.
TEST_F(db_setup_test, a_norms_copy_other_than_the_shipped_file_is_replaced_and_the_shipped_one_is_kept)
{
    // Older and newer numbers, a null, an empty text and a word: no recorded version may save a
    // copy whose content differs from the shipped file. With and without the general table this
    // makes 12 rounds.
    const QVariant versions[] = {188, 189, 190, QVariant(), QString(), QStringLiteral("abc")};
    for (const auto& v : versions) {
        for (const bool general_table : {true, false}) {
            // The previous round left the catalogue open through db(), so the object is started
            // afresh before the file is written over.
            db().initialize();
            test::catalogue_options o;
            o.dbversion = v;
            o.general_table = general_table;
            // The marker names a table that only the planted file has. Finding it through sqlnorms
            // would mean that the old copy is still the one in use.
            o.marker = QStringLiteral("documents_copy");
            test::write_catalogue(docs(), QStringLiteral("norms.db"), o);
            db().local_db_init();
            EXPECT_EQ(rt::to_text(db().sqlnorms.exec_query_single_result(
                          QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='documents_copy'"))),
                      QStringLiteral("0"))
                << rt::to_text(v).toStdString() << " general " << general_table;
            // The query above tests the open connection, this line the file on disk, byte for
            // byte.
            EXPECT_EQ(rt::files::read_bytes(docs(), QStringLiteral("norms.db")),
                      rt::files::read_bytes(rt::folders::assets(), QStringLiteral("norms.db")));
        }
    }
    db().initialize();
    const QString copy = rt::files::combine(docs(), QStringLiteral("norms.db"));
    // This is a moment in September 2001, far enough back that writing the file again would
    // visibly change its time. The last round left an exact copy of the shipped file, which is the
    // case that must be left alone.
    const QDateTime before = QDateTime::fromMSecsSinceEpoch(1000000000000);
    QFile f(copy);
    // setFileTime works only on an open file. It is closed again before set-up so that no handle
    // is held meanwhile.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(before, QFileDevice::FileModificationTime));
    f.close();
    db().local_db_init();
    EXPECT_EQ(QFileInfo(copy).lastModified(), before) << "the shipped copy was written again";
}

TEST_F(db_setup_test, play_count_view_counts_earlier_rows_per_game_and_overall)
{
    db().local_db_init();
    const char* const rows[][2] = {{"A", "2025-01-01 10:00:00"},
                                   {"A", "2025-01-02 10:00:00"},
                                   {"B", "2025-01-02 10:00:00"},
                                   {"A", "2025-01-03 10:00:00"}};
    for (const auto& r : rows)
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, GAMEDATE, SCORE1) VALUES (?, ?, '1')"),
                       {QString::fromLatin1(r[0]), QString::fromLatin1(r[1])});
    // game is the second sort key because two rows share a play_sequence, and their order would
    // otherwise be undefined.
    const rowlist v = dbutils2::get().executelistofmaps(
        db().sql1, QStringLiteral("SELECT game, play_count, play_sequence FROM SCORES_PLAYCOUNT_VIEW ORDER BY "
                                  "play_sequence, game"));
    ASSERT_EQ(v.size(), 4);
    // play_count numbers the plays of one game, while play_sequence is one more than the number of
    // rows with an earlier date in any game. The two rows of 2 January each have one earlier row
    // and share 2; the last row has three and gets 4, so 3 is skipped.
    const char* const expected[][3] = {{"A", "1", "1"}, {"A", "2", "2"}, {"B", "1", "2"}, {"A", "3", "4"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].value(QStringLiteral("game")).toString(), expected[i][0]) << i;
        EXPECT_EQ(v[i].value(QStringLiteral("play_count")).toString(), expected[i][1]) << i;
        EXPECT_EQ(v[i].value(QStringLiteral("play_sequence")).toString(), expected[i][2]) << i;
    }
}

TEST_F(db_setup_test, blank_nicknames_take_the_account_name_or_default_user)
{
    db().local_db_init();
    db().local_db_init();  // without USERS nothing changes
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID) VALUES ('', 'U1')"));
    // Set-up does not create USERS, so the test does. While the table is empty there is no account
    // name to take, and the blank nickname becomes "Default user".
    db().sql1.exec(QStringLiteral("CREATE TABLE USERS (NAME TEXT, EMAIL TEXT, YOB INT, UNIQUEID TEXT)"));
    db().local_db_init();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM GAMERS")).toString(), "Default user");

    // Now an account name exists. The blank rows in USERS and SCORES both take it, so two USERS
    // rows read Ann: the original and the filled one.
    db().sql1.exec(QStringLiteral("INSERT INTO USERS (NAME) VALUES ('Ann')"));
    db().sql1.exec(QStringLiteral("INSERT INTO USERS (NAME) VALUES ('')"));
    db().sql1.exec(QStringLiteral("INSERT INTO SCORES (NAME, GAME) VALUES ('', 'A')"));
    db().checkupdateblanknicknames();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM USERS WHERE NAME='Ann'")).toString(), "2");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM SCORES")).toString(), "Ann");
}

TEST_F(db_setup_test, fix_username_removes_apostrophes_in_field_and_rows)
{
    db().local_db_init();
    db().sql1.exec(QStringLiteral("CREATE TABLE USERS (NAME TEXT)"));
    // A table name cannot be bound as a parameter, so it is put into the text from a fixed list.
    // The value is bound, which stores the apostrophe unchanged for fixusername to remove.
    for (const char* t : {"GAMERS", "USERS", "SCORES"})
        db().sql1.exec(QStringLiteral("INSERT INTO %1 (NAME) VALUES (?)").arg(QLatin1String(t)),
                       {QStringLiteral("O'Neil")});
    db().playername = QStringLiteral("O'Neil");
    db().fixusername();
    EXPECT_EQ(db().playername, "ONeil");
    for (const char* t : {"GAMERS", "USERS", "SCORES"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM %1").arg(QLatin1String(t))).toString(), "ONeil") << t;
}

TEST_F(db_setup_test, query_helpers)
{
    // An empty list still gives a valid operand for IN, one that matches only empty text; "()"
    // would not be standard SQL. Apostrophes inside values are doubled.
    EXPECT_EQ(dbclass::listtosql(rt::list::make()), "('')");
    EXPECT_EQ(dbclass::listtosql(rt::list::of({QStringLiteral("a"), QStringLiteral("b")})), "('a','b')");
    EXPECT_EQ(dbclass::listtosql(rt::list::of({QStringLiteral("O'Neil")})), "('O''Neil')");
    // The text "null", a null string and an invalid QVariant all count as missing and give the
    // default. The text "0" is a real value and is kept.
    EXPECT_EQ(dbclass::isnull2(QStringLiteral("null"), QStringLiteral("0")).toString(), "0");
    EXPECT_EQ(dbclass::isnull2(QString(), 7).toInt(), 7);
    EXPECT_EQ(dbclass::isnull2(QVariant(), 7).toInt(), 7);
    EXPECT_EQ(dbclass::isnull2(QStringLiteral("0"), QStringLiteral("x")).toString(), "0");
    EXPECT_EQ(dbclass::isnull2(5, QStringLiteral("x")).toInt(), 5);
    EXPECT_EQ(dbclass::isval(5, QStringLiteral("5"), 9).toInt(), 5);  // a number never equals a text
    // isval returns its third argument when the first two are equal, otherwise the first. 5 and
    // 5.0 are equal as numbers, so the result is 9.
    EXPECT_EQ(dbclass::isval(5, 5.0, 9).toInt(), 9);
    EXPECT_EQ(dbclass::isval2(QStringLiteral("a"), QStringLiteral("a"), 1, 2).toInt(), 1);
    EXPECT_EQ(dbclass::isval2(QStringLiteral("a"), QStringLiteral("b"), 1, 2).toInt(), 2);
    EXPECT_TRUE(dbclass::isnull(QVariant()));

    db().local_db_init();
    EXPECT_EQ(db().getvalue(QStringLiteral("select gameid from gameseq where topscore='WORDMEMORY2'")).toString(), "2");
    EXPECT_EQ(db().getvalue(QStringLiteral("select gameid from gameseq where topscore=?"), {QStringLiteral("O'X")})
                  .toString(),
              "");
    // A row whose column is NULL gives null, while no matching row and a failing statement both
    // give empty text. Callers can therefore tell the first case from the other two, but not those
    // two from each other.
    EXPECT_TRUE(rt::is_null(db().getvalue(QStringLiteral("select lang2 from gameseq"))));
    EXPECT_EQ(db().getvalue(QStringLiteral("select nope from nowhere")).toString(), "");
    EXPECT_EQ(db().getvaluegamedb(QStringLiteral("select count(*) from GAMERS")), "0");
    EXPECT_EQ(db().getvaluegamedb(QStringLiteral("select broken")), "");

    // qrystr finds the key of the row whose previous-language text lies inside the text.
    db().langnoprev = 1;
    // The sentence contains an apostrophe, which must not end the literal in the query that qrystr
    // builds.
    EXPECT_EQ(db().getvalue(db().qrystr(QStringLiteral("Play Mental Rotation's game"), QStringLiteral("gameid"),
                                        QStringLiteral("gameseq")))
                  .toString(),
              "1");

    const rt::list areas = db().get_column_to_list_normsdb(QStringLiteral("area1"), QStringLiteral("gameseq"),
                                                           QStringLiteral("pro<3"), true);
    EXPECT_EQ(areas.size(), 4);
    // A failing query returns an uninitialised list, not an empty one, so callers can tell an
    // error from no rows.
    EXPECT_FALSE(
        db().get_column_to_list_normsdb(QStringLiteral("nope"), QStringLiteral("gameseq"), {}, false).is_initialized());
    // GAMERS was empty until here. Of the three names the text 'null' is skipped, which leaves 2.
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME) VALUES ('x'), ('null'), ('y')"));
    EXPECT_EQ(db().get_column_to_list(QStringLiteral("NAME"), QStringLiteral("GAMERS")).size(), 2);
}

TEST_F(db_setup_test, sync_init_opens_both_without_copying)
{
    // local_db_init is not called in this test, so both connections and the gamedb.db file come
    // from sync_init alone.
    db().sync_init();
    EXPECT_TRUE(db().sql1.is_initialized());
    EXPECT_TRUE(db().sqlnorms.is_initialized());
    EXPECT_TRUE(rt::files::exists(docs(), QStringLiteral("gamedb.db")));
}

TEST_F(db_setup_test, missing_assets_reach_the_caller)
{
    // With the shipped catalogue gone there is nothing to copy. The error must leave local_db_init
    // instead of being swallowed, and dbready must stay false so that a half-finished set-up is
    // not taken for a usable one.
    QFile::remove(rt::files::combine(assets(), QStringLiteral("norms.db")));
    EXPECT_THROW(db().local_db_init(), rt::error);
    EXPECT_FALSE(db().dbready);
}
