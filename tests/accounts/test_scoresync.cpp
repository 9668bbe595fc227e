/*
 * Runs upload passes of locally stored scores against a loopback server and compares the two
 * stores afterwards: which SCORES rows are marked synced, and which rows the server holds. A test
 * inserts rows, starts a pass with service_create and waits until no pass is pending; a held reply
 * lets it add rows, start another pass or replace the data while a request is on its way. The rule
 * under test is that a row is marked only by a good reply to the request that carried it. A lost
 * reply therefore costs a second sending, which the server answers by keeping one copy, and not a
 * lost row.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "account_fixture.h"
#include "misc/misc.h"
#include "settings/gamedb_backup.h"

using namespace qv;
using fault = test::loopback_server::fault;

// Rows are inserted straight into the table, so no pass starts until a test asks for one. Saving
// through save_top_score would start one by itself and upset the request counts.
class score_upload_test : public test::account_test {
protected:
    // A SCORES row waiting for upload; values not given are those of an ordinary play.
    void add_score(QVariantMap v = {})
    {
        // Counts on over the calls so that default rows differ in GAMEDATE. The uploaded tuple
        // carries no row id, so rows equal in every column could not be told apart on the server.
        static int n = 0;
        const QVariantMap defaults{{"GAME", "MENTALROTATION"},
                                   {"LEVEL", "1"},
                                   {"SCORE1", "9"},
                                   {"SCORE2", "0"},
                                   {"SCORE3", "0"},
                                   {"ACCURACY", "0.8"},
                                   {"GAMENAME", "MentalRot"},
                                   {"OS", "ios"},
                                   {"REACTIONTIME", "1.5"},
                                   {"TOTALANSWERED", "25.0"},
                                   {"TOTALRIGHT", "20"},
                                   {"UNIQUEID", "ID-1"},
                                   {"NAME", "Ann"},
                                   {"GAMEDATE", QStringLiteral("2026-01-01 10:00:%1").arg(++n)},
                                   {"YOB", 1999},
                                   {"VERSION", "3.1.0ip"},
                                   {"REMOTEKEY", 0},
                                   {"SYNCED", "NO"}};
        // A key given with a null value counts as present, so {"SCORE2", QVariant()} stores NULL
        // and not the default "0".
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!v.contains(it.key()))
                v.insert(it.key(), it.value());
        QStringList marks;
        for (int i = 0; i < v.size(); ++i)
            marks << QStringLiteral("?");
        // keys() and values() of a QMap both follow the key order, so the nth column gets the nth
        // value. Values are bound, not pasted into the statement, which lets hostile texts reach
        // the table unchanged.
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (") + v.keys().join(QLatin1Char(',')) +
                           QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                       v.values());
    }
    void add_scores(int count)
    {
        // One transaction for the lot; otherwise SQLite would commit each insert separately, which
        // is slow for 1000 rows.
        db().sql1.begin_transaction();
        // The number is padded to four digits: row 7 gets "2025-02-03 04:05:0007". A second call
        // makes the same dates again, which the late-reply test uses to build lookalike rows.
        for (int i = 0; i < count; ++i)
            add_score({{"GAMEDATE", QStringLiteral("2025-02-03 04:05:%1").arg(i, 4, 10, QLatin1Char('0'))}});
        db().sql1.commit();
    }
    int unsynced() { return db().unsync_count(); }
    // One pass, waited for to its end.
    void pass()
    {
        sync().service_create();
        // The count reaches zero whether the rows were taken, refused or not sent at all, so the
        // callers check the outcome themselves.
        EXPECT_TRUE(wait([&] { return sync().passes_waiting() == 0; })) << "pass did not end";
    }
    // Sets the current user directly, without a login request, so that the server's request count
    // holds uploads alone.
    void sign_in(const QString& id, const QString& email)
    {
        userrecord& u = account().currentuser;
        u.Initialize();
        u.AccountId = id;
        u.UserEmail = email;
    }
};

TEST_F(score_upload_test, one_row_makes_one_tuple_in_the_servers_format)
{
    add_score({{"NAME", "O'Neil"},
               {"SCORE2", QVariant()},
               {"SCORE3", QVariant()},
               {"REACTIONTIME", QVariant()},
               {"YOB", 0},
               {"GAMENAME", QVariant()},
               {"GAMEDATE", "1/2/2026 9:5"}});
    const rowlist rows = dbutils2::get().executelistofmaps(db().sql1, QStringLiteral("SELECT * FROM SCORES"));
    // Numbers go bare, texts in quotes with an inner quote doubled, and missing numbers as null.
    // The date 1/2/2026 9:5 is read month first and padded to 2026-01-02 09:05, and the game's
    // name is filled in although the row has none.
    EXPECT_EQ(sync().build_body(rows),
              "('MentalRot', null, 20, 25.0, 9, 0.8, null, 'O''Neil', '-1', '2026-01-02 09:05', 'ios', null, null, "
              "'3.1.0ip', 'ID-1', 'MENTALROTATION', 'Skip', '-1', '1', '', '')");
    pass();
    const auto got = server->requests_to(QStringLiteral("_addscoressecure_guest.php"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].method, "POST");
    // The rows travel in the body without a field name, so the platform is the one named field.
    EXPECT_EQ(got[0].field_names(), QStringList{"platform"});
    // The doubled quote is a matter of the statement only; the stored name has a single one again.
    EXPECT_EQ(server->scores().value(0).value(7), "O'Neil");
    EXPECT_TRUE(server->scores().value(0).value(19).isEmpty());
    EXPECT_EQ(unsynced(), 0);
}

TEST_F(score_upload_test, no_stored_text_breaks_out_of_its_value)
{
    // Unescaped, this would close its value and row, open a second row and turn the rest into a
    // comment. The count of 1 below would then fail.
    const QString hostile = QStringLiteral("x'), ('evil', 1); DROP TABLE scores; --");
    add_score({{"NAME", hostile},
               {"VERSION", "a''b'"},
               {"LEVEL", "\\'"},
               {"SCORE1", "1); DROP TABLE x; --"},
               {"ACCURACY", "1e3"},
               {"TOTALRIGHT", " 7 "},
               {"REACTIONTIME", "0x10"}});
    pass();
    ASSERT_EQ(server->score_count(), 1);
    const QStringList row = server->scores()[0];
    EXPECT_EQ(row[7], hostile);
    // The pair of quotes has to come back as a pair, which shows that each quote is doubled on its
    // own.
    EXPECT_EQ(row[13], "a''b'");
    EXPECT_EQ(row[18], "\\'");
    EXPECT_TRUE(row[4].isNull());  // not a number: sent as null
    // An exponent is a valid number and is passed on as written, while the surrounding spaces of "
    // 7 " are trimmed and the hexadecimal "0x10" becomes null.
    EXPECT_EQ(row[5], "1e3");
    EXPECT_EQ(row[2], "7");
    EXPECT_TRUE(row[1].isNull());
    // Values replaced by null don't hold the row back: it is sent and marked like another.
    EXPECT_EQ(unsynced(), 0);
}

TEST_F(score_upload_test, no_rows_send_nothing_and_many_rows_go_in_one_request)
{
    pass();
    // With nothing to send, the pass ends without a request.
    EXPECT_EQ(server->request_count(), 0);
    add_scores(1000);
    pass();
    EXPECT_EQ(server->request_count(), 1);
    EXPECT_EQ(server->score_count(), 1000);
    EXPECT_EQ(unsynced(), 0);
    pass();  // all synced: nothing more
    EXPECT_EQ(server->request_count(), 1);
}

TEST_F(score_upload_test, the_account_endpoint_needs_an_id_and_a_real_address)
{
    // `column7` is the account id expected in the seventh column of the uploaded row; nullptr
    // stands for an SQL null there.
    struct endpoint_case {
        const char* id;
        const char* email;
        const char* script;
        const char* column7;
    };
    // The account script needs an id other than empty or "0" and an address other than empty or
    // the placeholder. The id also goes into a number column: "x1" is enough to choose the script
    // but is sent as null.
    const endpoint_case cases[] = {
        {"", "a@example.com", "_addscoressecure_guest.php", nullptr},
        {"0", "a@example.com", "_addscoressecure_guest.php", "0"},
        {"12", "", "_addscoressecure_guest.php", "12"},
        {"12", "NoAccount@Quorvel.invalid", "_addscoressecure_guest.php", "12"},
        {"12", "a@example.com", "_addscoressecure.php", "12"},
        {"x1", "a@example.com", "_addscoressecure.php", nullptr},  // not a number: null
    };
    int n = 0;
    for (const auto& c : cases) {
        sign_in(QString::fromLatin1(c.id), QString::fromLatin1(c.email));
        add_score();
        pass();
        // One upload per case; the rows of earlier cases are already marked and don't go again.
        ASSERT_EQ(server->request_count(), ++n) << c.id << c.email;
        EXPECT_EQ(server->requests().last().script, c.script) << c.id << c.email;
        const QString col7 = server->scores().last().value(6);
        EXPECT_EQ(col7, c.column7 ? QString::fromLatin1(c.column7) : QString()) << c.id << c.email;
        // Comparing QStrings treats null and empty as equal, so the null has to be checked
        // separately.
        EXPECT_EQ(col7.isNull(), c.column7 == nullptr);
    }
}

TEST_F(score_upload_test, failing_replies_mark_nothing_and_the_rows_go_again)
{
    add_score();
    add_score();
    struct reply_case {
        const char* name;
        std::function<void()> arrange;
    };
    // The last two replies are readable JSON from an exchange that worked; they fail for want of a
    // good status inside.
    const reply_case cases[] = {
        {"500", [this] { server->inject(fault::status_500); }},
        {"not JSON", [this] { server->inject(fault::not_json); }},
        {"no status", [this] { server->set_reply(QStringLiteral("_addscoressecure_guest.php"), R"({"x":1})"); }},
        {"failed",
         [this] {
             server->set_reply(QStringLiteral("_addscoressecure_guest.php"),
                               R"({"status":"failed","message":"Try later."})");
         }},
    };
    int sent = 0;
    for (const auto& c : cases) {
        c.arrange();
        pass();
        // One request per pass: these failures do not start the splitting into halves that a
        // refused query does, which would send more requests for two rows.
        EXPECT_EQ(server->request_count(), ++sent) << c.name;
        EXPECT_EQ(unsynced(), 2) << c.name;
    }
    EXPECT_EQ(server->score_count(), 0);  // every fixed reply above skipped the server's own work
}

TEST_F(score_upload_test, a_redirect_is_never_followed_and_the_rows_stay_unsynced)
{
    add_score();
    add_score();
    // Another host that would take any upload, and another script of the same host.
    test::loopback_server elsewhere;
    const QString script = QStringLiteral("_addscoressecure_guest.php");
    // The other host would accept the rows, so a redirect that was followed would mark them and
    // show up in the counts.
    elsewhere.set_reply(script, R"({"status":"updated"})");
    server->set_reply(QStringLiteral("_moved.php"), R"({"status":"updated"})");
    // 307 and 308 ask for the POST to be repeated, while clients commonly turn the others into a
    // GET. The last case stays on the same host, which must make no difference.
    const std::pair<int, QString> cases[] = {
        {302, elsewhere.base_url() + script + QStringLiteral("?platform=ios")},
        {307, elsewhere.base_url() + script + QStringLiteral("?platform=ios")},
        {301, elsewhere.base_url() + script},
        {308, elsewhere.base_url() + script},
        {303, server->base_url() + QStringLiteral("_moved.php")},
    };
    for (const auto& [status, location] : cases) {
        server->set_redirect(script, status, location);
        log_lines.clear();
        pass();
        EXPECT_EQ(unsynced(), 2) << status;
        EXPECT_TRUE(logged(QStringLiteral("redirect (%1)").arg(status))) << status;
    }
    // One request for each of the five statuses: a redirect is not retried within its pass.
    EXPECT_EQ(server->requests_to(script).size(), 5);
    EXPECT_EQ(elsewhere.request_count(), 0);
    EXPECT_TRUE(server->requests_to(QStringLiteral("_moved.php")).isEmpty());
    // The server answers again: the rows go.
    server->clear_reply(script);
    pass();
    EXPECT_EQ(unsynced(), 0);
    EXPECT_EQ(server->score_count(), 2);
}

TEST_F(score_upload_test, refused_rows_are_found_by_halves_and_never_hold_back_the_others)
{
    server->refuse_value(QStringLiteral("Bad1"));
    server->refuse_value(QStringLiteral("Bad2"));
    // The bad rows sit in different halves, at positions 3 and 6, so both halves have to be split
    // further.
    for (int i = 0; i < 8; ++i)
        add_score({{"NAME", i == 3 ? "Bad1" : i == 6 ? "Bad2" : "Ann"}});
    // Refusals are counted by ROWID; this works for the two bad names because each occurs once.
    const auto rowid_of = [this](const char* name) {
        return scalar(QStringLiteral("SELECT ROWID FROM SCORES WHERE NAME=?"), {QString::fromLatin1(name)})
            .toLongLong();
    };
    pass();
    // 8 refused; 0-3 refused: 0-1 taken, 2-3 refused: 2 taken, 3 refused; 4-7 likewise.
    EXPECT_EQ(server->request_count(), 11);
    EXPECT_EQ(server->score_count(), 6);
    EXPECT_EQ(unsynced(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(NAME) FROM SCORES WHERE SYNCED='NO'")).toString(),
              "Bad1,Bad2");
    // The row was part of four refused requests, but only the one that carried it alone counts
    // against it. Otherwise good neighbours would collect refusals too.
    EXPECT_EQ(sync().refusals(rowid_of("Bad1")), 1);
    EXPECT_TRUE(logged(QStringLiteral("Score row %1 (MENTALROTATION, ").arg(rowid_of("Bad1"))));
    EXPECT_TRUE(logged(QStringLiteral("refused by the server (refusal 1 of 5): Error: Bad query.")));

    // Later passes try them again alongside new rows, up to the limit; then they are left out.
    for (int n = 2; n <= scoresync::refusal_limit; ++n) {
        // A fresh good row each time shows that the bad ones don't block it.
        add_score();
        pass();
        EXPECT_EQ(unsynced(), 2) << n;
        EXPECT_EQ(sync().refusals(rowid_of("Bad2")), n);
    }
    // Six good rows from the first pass and one from each of the four rounds: 6 + 5 - 1 = 10.
    EXPECT_EQ(server->score_count(), 6 + scoresync::refusal_limit - 1);
    EXPECT_TRUE(logged(QStringLiteral("(refusal 5 of 5): Error: Bad query. Data too long for column; no longer sent")));
    // Only the two rows at their limit are left unsynced now, so the next pass has nothing to send
    // and this number must stand.
    const int requests = server->request_count();
    pass();
    EXPECT_EQ(server->request_count(), requests);
    add_score();
    pass();
    EXPECT_EQ(server->request_count(), requests + 1);  // only the new row
    EXPECT_EQ(unsynced(), 2);                          // kept, never marked
}

TEST_F(score_upload_test, backslashes_in_stored_texts_arrive_intact)
{
    // The first name ends in a backslash: where a backslash escapes the next character, it would
    // swallow the closing quote and run on into the next value.
    const QStringList names{QStringLiteral("C:\\"), QStringLiteral("a\\'b"), QStringLiteral("\\\\"),
                            QStringLiteral("x\\n\\0\\%"), QStringLiteral("Ann")};
    for (const QString& name : names)
        add_score({{"NAME", name}});
    rowlist rows = dbutils2::get().executelistofmaps(db().sql1, QStringLiteral("SELECT * FROM SCORES LIMIT 1"));
    EXPECT_TRUE(sync().build_body(rows).contains(QStringLiteral(", 'C:\\\\', ")));
    pass();
    // A single request also shows that no row was refused and sent again in halves.
    EXPECT_EQ(server->request_count(), 1);
    QStringList stored;
    for (const QStringList& row : server->scores())
        stored << row.value(7);
    EXPECT_EQ(stored, names);
    EXPECT_EQ(unsynced(), 0);
}

TEST_F(score_upload_test, rows_saved_while_a_request_is_on_its_way_stay_unsynced)
{
    add_score();
    server->inject(fault::hold);
    sync().service_create();
    ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
    add_score({{"GAME", "WORDMEMORY2"}});  // saved meanwhile; no pass of its own
    server->release();
    ASSERT_TRUE(wait([this] { return sync().passes_waiting() == 0; }));
    // The reply marks the rows its request carried, not whatever is unsynced when it arrives; the
    // second row would otherwise be lost to the server.
    EXPECT_EQ(unsynced(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GAME FROM SCORES WHERE SYNCED='NO'")).toString(), "WORDMEMORY2");
    pass();
    EXPECT_EQ(unsynced(), 0);
    EXPECT_EQ(server->score_count(), 2);
}

TEST_F(score_upload_test, overlapping_passes_send_each_row_once_and_each_reply_marks_its_own_rows)
{
    add_score();
    server->inject(fault::hold);  // the first request is answered last
    sync().service_create();
    ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
    add_score({{"GAME", "WORDMEMORY2"}});
    sync().service_create();  // sends only the new row
    // Waits until the second request is answered while the first is still held, so that the
    // replies come in the opposite order to the requests.
    ASSERT_TRUE(wait([this] { return server->handled_count() == 1 && sync().passes_waiting() == 1; }));
    // The second reply marked its own row and left the earlier one open, as that one's answer is
    // still due.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GAME FROM SCORES WHERE SYNCED='NO'")).toString(), "MENTALROTATION");
    server->release();
    ASSERT_TRUE(wait([this] { return sync().passes_waiting() == 0; }));
    EXPECT_EQ(unsynced(), 0);
    const auto got = server->requests();
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[1].body.contains("WORDMEMORY2"));
    EXPECT_FALSE(got[1].body.contains("MENTALROTATION"));
    EXPECT_EQ(server->score_count(), 2);
}

TEST_F(score_upload_test, the_pass_gives_up_after_two_minutes_of_virtual_time)
{
    add_score();
    server->inject(fault::hold);
    sync().service_create();
    ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
    // A millisecond before the limit the pass is still waiting; the next step of 1 ends it, which
    // pins the exact limit.
    clock_->advance(scoresync::timeout_ms - 1);
    EXPECT_EQ(sync().passes_waiting(), 1);
    clock_->advance(1);
    EXPECT_EQ(sync().passes_waiting(), 0);
    server->release();  // the request was dropped: its late reply reaches no one
    ASSERT_TRUE(wait([this] { return server->handled_count() == 1; }));
    // The server did store the row, but the client can't know that, so the row stays unsynced and
    // will go again.
    EXPECT_EQ(unsynced(), 1);
    EXPECT_EQ(server->score_count(), 1);
    pass();  // sent again; the server keeps one copy
    EXPECT_EQ(unsynced(), 0);
    EXPECT_EQ(server->request_count(), 2);
    EXPECT_EQ(server->score_count(), 1);
}

TEST_F(score_upload_test, an_interruption_between_sending_and_marking_loses_nothing)
{
    add_scores(3);
    server->inject(fault::drop);  // the server stores the rows, the reply never arrives
    pass();
    // This is the state a lost reply leaves behind: stored on the server, still open here.
    EXPECT_EQ(server->score_count(), 3);
    EXPECT_EQ(unsynced(), 3);

    // A restart while a request is on its way: its reply marks nothing.
    server->inject(fault::hold);
    sync().service_create();
    ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
    // Plays the restart by setting up the module's state again, with the request still in flight.
    sync().globals();
    log_lines.clear();
    server->release();
    // Waits for the http job's own success line, so the reply has really arrived before the rows
    // are counted. The log was cleared above because an older line would end the wait too early.
    ASSERT_TRUE(wait([this] { return logged(QStringLiteral("hj: JobDone Success true")); }));
    EXPECT_EQ(unsynced(), 3);

    pass();
    EXPECT_EQ(unsynced(), 0);
    // The dropped request, the held one and the last. The same three rows were carried each time,
    // and the server still holds three.
    EXPECT_EQ(server->request_count(), 3);
    EXPECT_EQ(server->score_count(), 3);
}

TEST_F(score_upload_test, saving_a_score_starts_a_pass)
{
    db().save_top_score(QStringLiteral("MENTALROTATION"), QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("1"),
                        QStringLiteral("v"), QStringLiteral("0.8"), QStringLiteral("20"), QStringLiteral("5"),
                        QStringLiteral("1.5"));
    // No service_create here: the row can only become synced if saving it started a pass.
    ASSERT_TRUE(wait([this] { return unsynced() == 0; }));
    ASSERT_EQ(server->scores().size(), 1);
    EXPECT_EQ(server->scores()[0].value(15), "MENTALROTATION");
}

// What happens to the data while an upload's reply is on its way.
enum class data_change { restore, clear_data, sign_out, sign_in };

// Indexed by the enum's value, so the names must keep the order of the enumerators.
const char* const data_change_names[] = {"restore", "clear_data", "sign_out", "sign_in"};
// GoogleTest finds this function through the argument's type and prints the name in place of a raw
// value.
void PrintTo(data_change c, std::ostream* out) { *out << data_change_names[int(c)]; }

// Joins the upload fixture with a parameter, so each kind of change runs as its own test with a
// fresh fixture.
class late_reply_test : public score_upload_test, public ::testing::WithParamInterface<data_change> {};

TEST_P(late_reply_test, a_late_reply_marks_no_row_of_data_that_changed_under_it)
{
    const data_change change = GetParam();
    account().initialize(QStringLiteral("gamedb.db"), nullptr, server->base_url(), true);
    // Signing out needs someone signed in, or the check for an empty account id below would hold
    // from the start.
    if (change == data_change::sign_out)
        sign_in(QStringLiteral("7"), QStringLiteral("ann@example.com"));
    add_scores(3);
    QTemporaryDir outside;
    QObject owner;  // of the restore's wait
    const QString backup = outside.filePath(QStringLiteral("backup.db"));
    gamedb_backup::write_copy(backup);  // the same three rows, unsynced

    server->inject(fault::hold);
    sync().service_create();
    ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
    switch (change) {
        case data_change::restore:
            // The copy brings back rows equal to those in the request, so a reply matched by row
            // alone would mark them although they belong to restored data.
            ASSERT_EQ(run(gamedb_backup::restore_in_background(backup, &owner, {})), gamedb_backup::outcome::restored);
            break;
        case data_change::clear_data:
        case data_change::sign_out:  // the account page's Sign Out clears the data
            ASSERT_TRUE(misc::get().clearthedatanow());
            EXPECT_TRUE(account().currentuser.AccountId.isEmpty());
            add_scores(3);  // new rows under the ids the request carried
            break;
        case data_change::sign_in:  // the rows go up again under the account
            server->add_account(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), QStringLiteral("Zoe"),
                                1980);
            ASSERT_TRUE(run(account().remote_attemptlogin(QStringLiteral("zoe@example.com"),
                                                          QStringLiteral("pw-123456"), nullptr)));
            break;
    }
    // Each change must leave exactly three open rows; otherwise the same count after the reply
    // would prove nothing.
    ASSERT_EQ(unsynced(), 3);
    log_lines.clear();
    server->release();
    // Makes sure the late reply has come in before the rows are counted; an earlier look would
    // pass without testing anything.
    ASSERT_TRUE(wait([this] { return logged(QStringLiteral("hj: JobDone Success true")); }));
    EXPECT_EQ(unsynced(), 3) << "the reply to rows of other data marked these";
    EXPECT_EQ(sync().passes_waiting(), 0);

    pass();  // nothing holds them back
    EXPECT_EQ(unsynced(), 0);
}

std::string change_name(const ::testing::TestParamInfo<data_change>& info)
{
    // GoogleTest appends this to the test's name, which allows letters, digits and underscores
    // only; the names in the table keep to that.
    return data_change_names[int(info.param)];
}

// A new kind of change has to be added here as well as to the enum, the name table and the switch,
// or it will not be run.
INSTANTIATE_TEST_SUITE_P(data_changes, late_reply_test,
                         ::testing::Values(data_change::restore, data_change::clear_data, data_change::sign_out,
                                           data_change::sign_in),
                         change_name);
