/*
 * These tests drive the account object's e-mail sign-in, provider sign-in and account creation
 * against a loopback HTTP server, then read the outcome back from the SQLite tables, the key-value
 * store, the log and the events a page received. Replies come from the server's own accounts, from
 * canned JSON, or straight through the processing methods when the network has no part in the
 * question. Failure tests take a text snapshot of the stored state first and compare it
 * afterwards, so a partial write shows up as a difference. Work runs as coroutines on the event
 * loop, so a test waits for a handle or an event before checking, and gives the loop a turn before
 * asserting that nothing arrived.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "account_fixture.h"
#include "data/appstate.h"
#include "data/held_text.h"
#include "helpers/player_name.h"
#include "platform/datetime.h"
#include "platform/scheduler.h"
#include "support/fixtures.h"

using namespace qv;

namespace {
// A page that receives the account object's events by name and keeps them in order.
class event_module : public rt::sub_host {
public:
    // Registers one handler per event name, so the account code reaches the page by name and needs
    // no knowledge of this class. Events with a message are recorded as name, colon, message; a
    // refused password gives "DbUserAccount_LoginFailed:Wrong e-mail address or password.". The
    // loop variable is captured by value, because the handlers run long after the loop has ended.
    event_module()
    {
        for (const char* e : {"DbUserAccount_LoginSucceeded", "SignedIn"})
            def(QString::fromLatin1(e), [this, e] { events << QString::fromLatin1(e); });
        for (const char* e : {"DbUserAccount_LoginFailed", "DbUserAccount_AccountCreationSucceeded",
                              "DbUserAccount_AccountCreationFailed"})
            def(QString::fromLatin1(e),
                [this, e](const QString& m) { events << QString::fromLatin1(e) + QLatin1Char(':') + m; });
        // This handler returns a handle where the others return nothing: the sign-in waits on it
        // before it goes on, which lets a test hold the sign-in at this point.
        def(QStringLiteral("DbUserAccount_OauthAccountCreated"), [this] {
            events << QStringLiteral("OauthAccountCreated");
            return created_done;
        });
    }
    QStringList events;
    // Set before a reply with status "created" is processed; the sign-in resumes when this handle
    // completes.
    rt::handle<bool> created_done;
};

// Builds one score as the server sends it, with numbers mostly as text. The spaces round the game
// name are deliberate: the stored name must come out trimmed. An invalid QVariant becomes a JSON
// null, which lets callers tell a null id from the text "null" and from an empty text. The "age"
// field carries a year of birth, and ends up in the YOB column.
QJsonObject score_record(const QVariant& nickname, const QVariant& id,
                         const QString& game = QStringLiteral("MentalRot"))
{
    return QJsonObject{{"gameName", " " + game + " "},
                       {"totalScore", "120"},
                       {"accuracy", "80"},
                       {"reactionTime", "512"},
                       {"totalRight", "12"},
                       {"totalAnswered", "15"},
                       {"os", "ios"},
                       {"remote_uniqueid", QJsonValue::fromVariant(id)},
                       {"nickname", QJsonValue::fromVariant(nickname)},
                       {"playdate", "3/4/2023 10:05"},
                       {"version", "2.1"},
                       {"Id", 77},
                       {"age", "1980"}};
}

// Builds a reply whose count and records agree: two records give scorecount 2 with data0 and
// data1, and an empty list gives scorestatus "notexists" with scorecount 0. Tests that need a
// disagreement build their own object. The conversion at the end turns nested JSON objects into
// variant maps, one of the two forms in which the download accepts records.
QVariantMap reply_with(const QList<QJsonObject>& records, const QString& status = QStringLiteral("success"))
{
    QJsonObject o{{"status", status},
                  {"id", 42},
                  {"nickname", "Zoe"},
                  {"email", "z@x.io"},
                  {"photourl", "pic"},
                  {"age", 1980},
                  {"scorestatus", records.isEmpty() ? "notexists" : "success"},
                  {"scorecount", int(records.size())}};
    for (int i = 0; i < records.size(); ++i)
        o.insert(QStringLiteral("data%1").arg(i), records[i]);
    return o.toVariantMap();
}
}  // namespace

class signin_test : public test::account_test {
protected:
    // The base class has to run first, because the server whose address is passed to initialize
    // must exist by then.
    void SetUp() override
    {
        test::account_test::SetUp();
        account().initialize(QStringLiteral("gamedb.db"), nullptr, server->base_url(), true);
    }
    int count(const QString& query) { return scalar(query).toInt(); }
    // Everything a failed sign-in must leave as it was.
    QString state()
    {
        // The snapshot is one text joined with bars: three row counts, the SYNCED marks, the
        // stored account id, whether a user is current, and the age range. A row added, a mark
        // flipped from YES to NO or a leftover current user each change it, so a single comparison
        // covers them all.
        QStringList parts;
        for (const char* t : {"SCORES", "GAMERS", "USERS"})
            parts << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
        // group_concat leaves out NULLs, so a row with a NULL mark, as downloaded rows have, would
        // vanish from the list without the ifnull.
        parts << rt::to_text(scalar(QStringLiteral("SELECT group_concat(ifnull(SYNCED,'-')) FROM SCORES")));
        parts << rt::to_text(kvs().getdefault(QStringLiteral("ServerAccountID"), QStringLiteral("none")));
        parts << (account().currentuser.IsInitialized ? QStringLiteral("user") : QStringLiteral("nobody"));
        parts << db().age;
        return parts.join(QLatin1Char('|'));
    }
    // Adds a score as if played on this computer. LEVEL is not given, so queries with LEVEL='0'
    // pick out the downloaded rows and pass over these. The default mark is YES so that a sign-in
    // that queues the row for upload again is visible as a change to NO.
    void add_local_score(const QString& name, const QString& id, const QString& synced = QStringLiteral("YES"))
    {
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, NAME, UNIQUEID, GAMEDATE, SYNCED) VALUES "
                                      "('MENTALROTATION', ?, ?, '2023-01-01 10:00:00', ?)"),
                       {name, id, synced});
    }
    event_module page;
};

// The complete path of a successful e-mail sign-in: request, reply, event, current user, stored
// keys, then the rows of USERS, SCORES and GAMERS. The local score of Ann is there to show what
// happens to plays made before the account was known.
TEST_F(signin_test, an_email_sign_in_stores_the_account_and_downloads_its_scores)
{
    server->add_account(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), QStringLiteral("Zoe"), 1980);
    const int id = server->account_id(QStringLiteral("zoe@example.com"));
    server->add_scores(id, 2, {QStringLiteral("MentalRot"), QStringLiteral("Word Memory")}, {QStringLiteral("Zoe")});
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));

    // The result says that the exchange with the server was completed, not that the person is
    // signed in; a refused password gives true as well. The verdict reaches the page as an event,
    // which is why the next step waits for one.
    EXPECT_TRUE(
        run(account().remote_attemptlogin(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), &page)));
    ASSERT_TRUE(wait([this] { return !page.events.isEmpty(); }));
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_LoginSucceeded"});

    // The password travels in the body only.
    const test::server_request login = server->requests_to(QStringLiteral("_login.php")).value(0);
    EXPECT_EQ(login.method, "POST");
    // The list is compared as a whole, so an added, missing or reordered field fails here.
    EXPECT_EQ(login.field_names(), (QStringList{"platform", "email", "password"}));
    EXPECT_FALSE(login.target.contains(QStringLiteral("pw-123456")));
    EXPECT_EQ(login.accept_encoding, "identity");  // the scores come uncompressed: gzip reading is slow
    // The password must not reach the log either, so all lines collected during the sign-in are
    // searched.
    for (const QString& line : log_lines)
        EXPECT_FALSE(line.contains(QStringLiteral("pw-123456"))) << line.toStdString();

    const userrecord& u = account().currentuser;
    EXPECT_EQ(u.UserName, "Zoe");
    EXPECT_EQ(u.AccountId, QString::number(id));
    EXPECT_EQ(u.YOB, 1980);
    EXPECT_EQ(rt::to_text(kvs().getdefault(QStringLiteral("ServerAccountID"), 0)), QString::number(id));
    // A reply with scores names no player of the account: the store keeps the empty id, not a null.
    const QString stored_id = kvs().get(QStringLiteral("uniqueid")).toString();
    EXPECT_TRUE(stored_id.isEmpty() && !stored_id.isNull());
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || EMAIL FROM USERS"))), "Zoe/zoe@example.com");
    // Two rows of level 0, not to be uploaded again; the local row goes up again under the account.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE NAME='Zoe' AND LEVEL='0' AND SYNCED IS NULL")),
              2);
    // The server's game names are translated to the application's own keys: "MentalRot" is stored
    // as MENTALROTATION and "Word Memory" as WORDMEMORY2.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(GAME) FROM SCORES WHERE NAME='Zoe'"))),
              "MENTALROTATION,WORDMEMORY2");
    // Ann's row began as YES. After the sign-in it reads NO, which queues it for upload to the
    // account that is now current.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT SYNCED FROM SCORES WHERE NAME='Ann'"))), "NO");
    // The id that came with the records must be the one in GAMERS and the single one in SCORES;
    // the two tables are joined on it, so a fresh id in either would cut the player off from the
    // scores.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT UNIQUEID FROM GAMERS WHERE NAME='Zoe'"))), "P-Zoe");
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(DISTINCT UNIQUEID) FROM SCORES WHERE "
                                                "NAME='Zoe'"))),
              "P-Zoe");
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT GAMEDATE FROM SCORES WHERE NAME='Zoe' ORDER BY GAMEDATE"))),
              "2024-01-01 09:00:00");
}

// Each case replaces the server, signs in and compares with one snapshot taken before the first
// case, so a change made by an early case would also show in the later ones.
TEST_F(signin_test, failed_sign_ins_show_why_and_change_nothing)
{
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    using fault = test::loopback_server::fault;
    // The field exchanged is the expected result of the call. When it is false the page gets no
    // event at all; when it is true the page gets exactly the event given here.
    struct failure {
        const char* name;
        std::function<void()> arrange;
        const char* password;
        bool exchanged;
        const char* event;
    };
    // The status word decides whether there was an exchange. A reply with an unfamiliar status
    // still counts as an answer, and its absent message is shown as "null"; a reply without any
    // status, or an HTTP 500, counts as no answer.
    const failure cases[] = {
        {"wrong password", [] {}, "wrong-pw", true, "DbUserAccount_LoginFailed:Wrong e-mail address or password."},
        {"failed", [this] { server->set_reply("_login.php", R"({"status":"failed","message":"Locked."})"); },
         "pw-123456", true, "DbUserAccount_LoginFailed:Locked."},
        {"no message", [this] { server->set_reply("_login.php", R"({"status":"nope"})"); }, "pw-123456", true,
         "DbUserAccount_LoginFailed:null"},
        {"no status", [this] { server->set_reply("_login.php", R"({"id":5})"); }, "pw-123456", false, ""},
        {"server error", [this] { server->inject(fault::status_500); }, "pw-123456", false, ""},
    };
    const QString before = state();
    for (const failure& c : cases) {
        // A new server per case drops the canned reply or injected fault of the case before.
        server = std::make_unique<test::loopback_server>();
        server->add_account(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), QStringLiteral("Zoe"),
                            1980);
        // The account object still holds the address of the previous server, so it has to be
        // pointed at the new one before the attempt.
        account().urlstart = server->base_url();
        c.arrange();
        page.events.clear();
        EXPECT_EQ(run(account().remote_attemptlogin(QStringLiteral("zoe@example.com"), QString::fromLatin1(c.password),
                                                    &page)),
                  c.exchanged)
            << c.name;
        // The predicate never holds and the time is zero, so this only lets the event loop deliver
        // what is already queued. Without it, an event that came late would be missed by the check
        // below.
        wait([] { return false; }, 0);
        EXPECT_EQ(page.events, c.exchanged ? QStringList{QString::fromLatin1(c.event)} : QStringList{}) << c.name;
        EXPECT_EQ(state(), before) << c.name;
    }
    // No server at all.
    const int port = server->port();
    server.reset();
    account().urlstart = QStringLiteral("http://127.0.0.1:%1/qv_scripts/quorvel").arg(port);
    EXPECT_FALSE(
        run(account().remote_attemptlogin(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), &page)));
    EXPECT_EQ(state(), before);
}

// A reply can claim success and still lack what identifies the account. The three ways in (e-mail,
// provider, creation) are run through the same checks: one request made, no event, no stored
// change, and a log line naming the missing field.
TEST_F(signin_test, a_success_reply_without_its_fields_signs_nobody_in)
{
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    userrecord u;
    u.Initialize();
    u.UserName = QStringLiteral("Zoe");
    u.UserEmail = QStringLiteral("zoe@example.com");
    u.YOB = 1980;
    // One canned reply, the script it answers for, the field the log must name, and the way of
    // signing in that calls that script.
    struct reply_case {
        const char* script;
        const char* body;
        const char* missing;
        std::function<bool()> attempt;  // whether the page is told of an exchange
    };
    const auto login = [this] {
        return run(
            account().remote_attemptlogin(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), &page));
    };
    const auto provider = [this] {
        // The provider sign-in takes only the page as an argument, so the provider's user has to
        // be in place on the account object beforehand.
        account().appuser = auth_user{true, QStringLiteral("Zoe"), QStringLiteral("zoe@example.com"), {}, {}};
        auto h = rt::start(account().remote_attemptoauthlogin(&page));
        EXPECT_TRUE(wait([&] { return h.done(); }));
        // This constant merely satisfies the shared EXPECT_FALSE. What the provider path really
        // did is judged by the events, the snapshot and the log.
        return false;  // no result: a failure shows its notice
    };
    const auto create = [&] {
        return run(account().remote_attemptaccountcreation(u, QStringLiteral("pw-1234"), &page));
    };
    // The id is checked before the e-mail address: the first reply lacks both and the log must
    // name "id", while {"status":"success","id":7} gets past the id and must name "email". A JSON
    // null, an empty text and the text "null" all count as no id. Account creation needs an id but
    // is not asked for an address.
    const reply_case cases[] = {
        {"_login.php", R"({"status":"success"})", "id", login},
        {"_login.php", R"({"status":"success","id":null,"email":"zoe@example.com"})", "id", login},
        {"_login.php", R"({"status":"success","id":"null","email":"zoe@example.com","scorestatus":"notexists"})", "id",
         login},
        {"_login.php", R"({"status":"success","id":7})", "email", login},
        {"_oath_login.php", R"({"status":"exists"})", "id", provider},
        {"_oath_login.php", R"({"status":"created","id":"","email":"zoe@example.com"})", "id", provider},
        {"_createaccount.php", R"({"result":"inserted"})", "id", create},
        {"_createaccount.php", R"({"result":"inserted","id":"null"})", "id", create},
        // An id or e-mail address is a text or a number.
        {"_login.php", R"({"status":"success","id":{"a":1},"email":[1,2]})", "id", login},
        {"_login.php", R"({"status":"success","id":7,"email":[1,2]})", "email", login},
        {"_login.php", R"({"status":"success","id":true,"email":"zoe@example.com"})", "id", login},
        {"_oath_login.php", R"({"status":"exists","id":[5],"email":"zoe@example.com"})", "id", provider},
        {"_oath_login.php", R"({"status":"created","id":9,"email":{"e":"zoe@example.com"}})", "email", provider},
        {"_createaccount.php", R"({"result":"inserted","id":[]})", "id", create},
        {"_createaccount.php", R"({"result":"inserted","id":{"a":1}})", "id", create},
    };
    const QString before = state();
    for (const reply_case& c : cases) {
        server = std::make_unique<test::loopback_server>();
        account().urlstart = server->base_url();
        server->set_reply(QString::fromLatin1(c.script), c.body);
        // Set to true so that the provider path has something to turn off; the check further down
        // expects it to be false after a failed provider sign-in.
        kvs().put(QStringLiteral("ServerAccountLoggedIn"), true);
        page.events.clear();
        log_lines.clear();
        EXPECT_FALSE(c.attempt()) << c.body;
        wait([] { return false; }, 0);
        // Exactly one request shows that the attempt did reach the server and was not repeated
        // after the unusable reply.
        EXPECT_EQ(server->requests_to(QString::fromLatin1(c.script)).size(), 1) << c.body;
        EXPECT_EQ(page.events, QStringList{}) << c.body;
        EXPECT_EQ(state(), before) << c.body;
        // An id that was turned to text too early would leave a USERS row with a NULL or 'null'
        // account id; this looks for such rows directly.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE ACCOUNTID IS NULL OR ACCOUNTID='null'")), 0)
            << c.body;
        EXPECT_TRUE(logged(QStringLiteral("the reply lacks \"") + QString::fromLatin1(c.missing) + "\""))
            << c.body << log_lines.join('\n').toStdString();
        if (QLatin1String(c.script) == QLatin1String("_oath_login.php")) {
            // The default is true, so a key that was removed would fail this check just as one
            // left at true would. The value has to be stored as false.
            EXPECT_FALSE(kvs().get_bool(QStringLiteral("ServerAccountLoggedIn"), true)) << c.body;
        }
        // The users in memory outlast a case, so they are cleared here to give the next case the
        // same start.
        account().currentuser = userrecord{};
        account().appuser = auth_user{};
    }
}

// The scores of a reply are taken whole or not at all. Each mismatch is tried by e-mail sign-in,
// by provider sign-in and by handing the reply to the download itself, and none of the three may
// store a row.
TEST_F(signin_test, scores_that_disagree_with_their_count_fail_the_sign_in_and_store_nothing)
{
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    const QJsonObject record = score_record(QStringLiteral("Zoe"), QStringLiteral("Z-1"));
    // Records are given with their keys, not just as a list, so that a case can leave a gap such
    // as data0 followed by data2.
    struct count_case {
        const char* name;
        QJsonValue count;
        QList<std::pair<const char*, QJsonValue>> records;
    };
    // The count promises the keys data0 up to data(count-1), each holding an object. With a count
    // of 3 and two records, data2 is absent; with a count of 2 and the keys data0 and data2, data1
    // is absent although the number of records is right. A count that is negative, fractional, a
    // word, absent or one above max_downloaded_scores is refused as well.
    const count_case cases[] = {
        {"more records than counted", 1, {{"data0", record}, {"data1", record}}},
        {"fewer records than counted", 3, {{"data0", record}, {"data1", record}}},
        {"a gap in the records", 2, {{"data0", record}, {"data2", record}}},
        {"a record that is not an object", 2, {{"data0", record}, {"data1", QJsonArray{1, 2}}}},
        {"a negative count", -1, {{"data0", record}}},
        {"a count beyond the limit", dbuseraccount::max_downloaded_scores + 1, {{"data0", record}}},
        {"a fractional count", 1.5, {{"data0", record}}},
        {"a count that is not a number", "two", {{"data0", record}, {"data1", record}}},
        {"no count", QJsonValue::Undefined, {{"data0", record}}},
        {"a count far beyond its one record", 2147483647, {{"data0", record}}},
    };
    // Everything except the scores is in order here, including id and e-mail address, so a failed
    // sign-in can only come from the count or the records. An undefined count leaves the
    // scorecount key out of the reply.
    const auto reply = [](const QString& status, const count_case& c) {
        QJsonObject o{{"status", status},  {"id", 42},    {"nickname", "Zoe"},       {"email", "zoe@example.com"},
                      {"photourl", "pic"}, {"age", 1980}, {"scorestatus", "success"}};
        if (!c.count.isUndefined())
            o.insert(QStringLiteral("scorecount"), c.count);
        for (const auto& [key, value] : c.records)
            o.insert(QLatin1String(key), value);
        return o;
    };
    const QString before = state();
    for (const count_case& c : cases) {
        // The e-mail sign-in: no exchange, so the page says it could not reach the server.
        server->set_reply(QStringLiteral("_login.php"), QJsonDocument(reply(QStringLiteral("success"), c)).toJson());
        page.events.clear();
        log_lines.clear();
        EXPECT_FALSE(
            run(account().remote_attemptlogin(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), &page)))
            << c.name;
        wait([] { return false; }, 0);
        EXPECT_EQ(page.events, QStringList{}) << c.name;
        EXPECT_EQ(state(), before) << c.name;
        EXPECT_TRUE(logged(QStringLiteral("Login: the reply's scores are not taken"))) << c.name;

        // The provider sign-in: the failure notice, out of the provider.
        server->set_reply(QStringLiteral("_oath_login.php"),
                          QJsonDocument(reply(QStringLiteral("exists"), c)).toJson());
        // The provider's user is made current first, otherwise the later check that the failure
        // signed that user out would hold from the beginning.
        account().auth.set_current_user({true, QStringLiteral("Zoe"), QStringLiteral("zoe@example.com"), {}, {}});
        account().appuser = account().auth.current_user();
        kvs().put(QStringLiteral("ServerAccountLoggedIn"), true);
        auto h = rt::start(account().remote_attemptoauthlogin(&page));
        ASSERT_TRUE(wait([&] { return h.done(); })) << c.name;
        wait([] { return false; }, 0);
        EXPECT_EQ(page.events, QStringList{}) << c.name;
        EXPECT_EQ(state(), before) << c.name;
        EXPECT_FALSE(kvs().get_bool(QStringLiteral("ServerAccountLoggedIn"), true)) << c.name;
        EXPECT_FALSE(account().auth.has_current_user()) << c.name;

        // Handed the reply directly, the download writes nothing either.
        run(account().processdownloadeddata(reply(QStringLiteral("success"), c).toVariantMap()));
        EXPECT_EQ(state(), before) << c.name;
    }
}

// Follows five records into SCORES and GAMERS: how ids are made up or shared, how an absent
// nickname is filled, and how each field is converted on the way.
TEST_F(signin_test, downloaded_records_become_rows_and_players)
{
    // A first USERS name stands in for records without a nickname.
    account().localuserdatabase.exec(QStringLiteral("INSERT INTO USERS (NAME, EMAIL) VALUES ('Zoe', 'z@x.io')"));
    kvs().put(QStringLiteral("ServerAccountID"), QStringLiteral("42"));
    // Players from the fixture are removed, so the list of names checked below consists of the
    // players this download made.
    db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    // The three spellings of Max have a null id, the text "null" and an empty id. All three count
    // as no id, and they must end up sharing one new id because names are matched without regard
    // to case. The fourth record has no nickname and becomes Zoe's; the fifth has a game name the
    // application has no key for.
    run(account().processdownloadeddata(reply_with({
        score_record(QStringLiteral("Max"), QVariant()),
        score_record(QStringLiteral("Max"), QStringLiteral("null")),
        score_record(QStringLiteral("max"), QString()),  // one player whatever the case
        score_record(QString(), QStringLiteral("Z-1")),
        score_record(QStringLiteral("Guest"), QStringLiteral("G-1"), QStringLiteral("Nothing Known")),
    })));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE UNIQUEID IS NULL OR UNIQUEID=''")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT UNIQUEID) FROM SCORES WHERE UPPER(NAME)='MAX'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE NAME='Zoe' AND UNIQUEID='Z-1'")), 1);
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT GAME FROM SCORES WHERE NAME='Guest'"))), "null");
    // The unknown game keeps its trimmed name in GAMENAME, so the row can still be told apart
    // although GAME has no key.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT GAMENAME FROM SCORES WHERE NAME='Guest'"))), "Nothing Known");
    // The server's date is month/day/year: "3/4/2023 10:05" is the fourth of March and is stored
    // as "2023-03-04 10:05", with no seconds added.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT GAMEDATE FROM SCORES LIMIT 1"))), "2023-03-04 10:05");
    // Traces three fields of the record: Id 77 to REMOTEKEY, age "1980" to YOB and totalScore
    // "120" to SCORE1.
    EXPECT_EQ(
        rt::to_text(scalar(QStringLiteral("SELECT REMOTEKEY || '/' || YOB || '/' || SCORE1 FROM SCORES LIMIT 1"))),
        "77/1980/120");
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM GAMERS ORDER "
                                                "BY NAME)"))),
              "Guest,Max,Zoe");
    // The join gives 5 only if each score finds exactly one player: a missing player would lower
    // the number and a doubled id would raise it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES S JOIN GAMERS G ON G.UNIQUEID=S.UNIQUEID")), 5);
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT AGE || '/' || YOB FROM GAMERS WHERE NAME='Max'"))),
              db().calcagerangefromyob(1980) + QStringLiteral("/1980"));
    // One nickname update for the records without a name.
    ASSERT_TRUE(wait([this] { return server->requests_to(QStringLiteral("_update_name.php")).size() == 1; }));
    const test::server_request update = server->requests_to(QStringLiteral("_update_name.php"))[0];
    EXPECT_EQ(update.field(QStringLiteral("oldnickname")), "");
    EXPECT_EQ(update.field(QStringLiteral("newnickname")), "Zoe");
    // The first wait ends as soon as one update has arrived. This extra time gives a second,
    // unwanted one the chance to show itself.
    wait([] { return false; }, 50);
    EXPECT_EQ(server->requests_to(QStringLiteral("_update_name.php")).size(), 1);
}

// Runs a download long enough to be processed in several pieces and checks that the seams do not
// show: same order, no lost record, and one new id per name even when the name turns up again in a
// later slice.
TEST_F(signin_test, a_download_in_slices_stores_every_record_in_order_and_one_new_id_per_name)
{
    // Two full slices and one record more, so the last slice is a partial one.
    const int n = 2 * dbuseraccount::download_slice + 1;
    QList<QJsonObject> records;
    for (int i = 0; i < n; ++i) {
        // Odd positions are Zoe with a given id and even ones Max without any, so both kinds of
        // record occur on either side of each slice boundary.
        QJsonObject r = i % 2 ? score_record(QStringLiteral("Zoe"), QStringLiteral("Z-1"))
                              : score_record(QStringLiteral("Max"), QVariant());
        // The position is stored as the record's key, which is what makes the order checkable
        // afterwards.
        r.insert(QStringLiteral("Id"), i);
        records << r;
    }
    // Records as maps (a parsed text) and as the JSON objects the request frame hands on.
    const QVariantMap as_maps = reply_with(records);
    const QJsonObject as_json = QJsonObject::fromVariantMap(as_maps);
    const std::pair<const char*, QVariantMap> cases[] = {{"maps", as_maps},
                                                         {"JSON objects", dbuseraccount::reply_fields(as_json)}};
    // Makes sure the second case really hands over QJsonObject values; if reply_fields turned them
    // into maps, both cases would test the same form.
    EXPECT_EQ(cases[1].second.value(QStringLiteral("data7")).typeId(), QMetaType::QJsonObject);
    for (const auto& [name, reply] : cases) {
        db().sql1.exec(QStringLiteral("DELETE FROM SCORES"));
        db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
        run(account().processdownloadeddata(reply));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES")), n) << name;
        // SCORES was emptied, so the new rows have consecutive row numbers. The first row must
        // carry key 0, the next 1 and so on; the count is of rows that are out of step.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE CAST(REMOTEKEY AS INT) != rowid - (SELECT "
                                       "min(rowid) FROM SCORES)")),
                  0)
            << name;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT UNIQUEID) FROM SCORES WHERE NAME='Max'")), 1) << name;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES S JOIN GAMERS G ON G.UNIQUEID=S.UNIQUEID AND "
                                       "G.NAME=S.NAME")),
                  n)
            << name;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")), 0) << name;  // staging gone
    }
}

// A reset can come while a download is waiting for the event loop. Both the download by itself and
// the complete sign-in must then end without having written a row or told the page anything.
TEST_F(signin_test, a_reset_during_a_download_stores_none_of_its_scores)
{
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    QList<QJsonObject> records;
    // Two slices' worth of records guarantees that work remains after the first slice, so the
    // reset below falls in the middle.
    for (int i = 0; i < 2 * dbuseraccount::download_slice; ++i)
        records << score_record(QStringLiteral("Zoe"), QStringLiteral("Z-1"));
    const QString before = state();
    // The download alone, and the sign-in whose account goes with it.
    const rt::handle<bool> h = rt::start(account().processdownloadeddata(reply_with(records)));
    EXPECT_FALSE(h.done());  // a slice staged, the event loop's turn
    account().globals();
    ASSERT_TRUE(wait([&] { return h.done(); }));
    // The handle must end as cancelled: a caller can tell this from a download that finished.
    EXPECT_TRUE(h.cancelled());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")), 0);

    // The reset took the account object's setup with it, so it is initialized again before the
    // second half.
    account().initialize(QStringLiteral("gamedb.db"), nullptr, server->base_url(), true);
    account().signinmodule = &page;
    // Here the download runs inside the processing of a login reply, so the account's own row and
    // the current user must stay out along with the scores.
    const rt::handle<void> login = rt::start(account().processloginresults(reply_with(records)));
    EXPECT_FALSE(login.done());
    account().globals();
    ASSERT_TRUE(wait([&] { return login.done(); }));
    wait([] { return false; }, 0);
    EXPECT_EQ(page.events, QStringList{});
    EXPECT_EQ(state(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")), 0);
}

// Storing fails at each table the sign-in writes (a trigger stands in for a full disk): nothing is
// stored, the person is told that the sign-in did not complete, and nobody is signed in; with the
// fault gone the next sign-in stores everything.
TEST_F(signin_test, a_sign_in_whose_data_cannot_be_stored_stores_nothing_and_says_it_did_not_complete)
{
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    server->add_account(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), QStringLiteral("Zoe"), 1980);
    const int id = server->account_id(QStringLiteral("zoe@example.com"));
    server->add_scores(id, 3, {QStringLiteral("MentalRot")}, {QStringLiteral("Zoe"), QStringLiteral("Kid")});
    // The provider path is answered with a canned reply, so it is filled with the records the
    // server holds for the account. Both ways in therefore try to store the same three scores.
    QJsonObject provider_reply{
        {"status", "exists"},       {"id", id},       {"nickname", "Zoe"}, {"email", "zoe@example.com"}, {"age", 1980},
        {"scorestatus", "success"}, {"scorecount", 3}};
    const QList<QJsonObject> records = server->account_scores(id);
    for (int i = 0; i < records.size(); ++i)
        provider_reply.insert(QStringLiteral("data%1").arg(i), records[i]);
    server->set_reply(QStringLiteral("_oath_login.php"), QJsonDocument(provider_reply).toJson());
    // Extends the snapshot with the stored keys a sign-in may write. The leading empty part puts a
    // bar between this text and state(), and "missing" keeps an absent key distinct from an empty
    // value.
    const auto keys = [this] {
        QStringList parts{QString()};
        for (const char* key : {"SignedIn", "ServerAccountLoggedIn", "uniqueid", "playername"})
            parts << rt::to_text(kvs().getdefault(QString::fromLatin1(key), QStringLiteral("missing")));
        return parts.join(QLatin1Char('|'));
    };
    kvs().put(QStringLiteral("ServerAccountLoggedIn"), false);  // every provider exchange writes it
    const QString before = state() + keys();
    const auto email = [this] {
        account().currentuser = userrecord{};
        // True even when storing fails, since the server did answer. The failure reaches the page
        // as an event.
        EXPECT_TRUE(
            run(account().remote_attemptlogin(QStringLiteral("zoe@example.com"), QStringLiteral("pw-123456"), &page)));
    };
    const auto provider = [this] {
        account().currentuser = userrecord{};
        account().lastsigninmodule = &page;
        account().auth_signedin(
            auth_user{true, QStringLiteral("Zoe"), QStringLiteral("zoe@example.com"), {}, QStringLiteral("u")});
        // The account object clears appuser when it has undone a failed provider sign-in, so this
        // marks the end of the attempt, which has no result to wait for.
        EXPECT_TRUE(wait([this] { return !account().appuser.IsInitialized; }));
    };
    // The e-mail path reports the failure as an event, while the provider path sends the page
    // none.
    const struct {
        const char* path;
        std::function<void()> sign_in;
        QStringList events;
    } paths[] = {
        {"e-mail",
         email,
         {"DbUserAccount_LoginFailed:The sign-in did not complete: the account’s scores could not be stored on this "
          "computer. Please try again."}},
        {"provider", provider, {}},
    };
    for (const auto& p : paths)
        for (const char* table : {"SCORES", "GAMERS", "USERS"}) {
            SCOPED_TRACE(std::string(p.path) + " " + table);
            // RAISE(ABORT) makes the insert fail with the given text, so that text can be looked
            // for in the message to the person. The three tables are refused in turn because an
            // earlier insert may already have succeeded when a later one fails, and it must then
            // be undone.
            db().sql1.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                          "'disk I/O error'); END")
                               .arg(QLatin1String(table)));
            page.events.clear();
            log_lines.clear();
            p.sign_in();
            wait([] { return false; }, 0);
            // Dropped straight away, since the next round creates a trigger of the same name.
            db().sql1.exec(QStringLiteral("DROP TRIGGER refuse"));
            // The sentence, then why (the data file's refusal in its own words).
            ASSERT_EQ(page.events.size(), p.events.size());
            for (qsizetype i = 0; i < p.events.size(); ++i) {
                EXPECT_TRUE(page.events[i].startsWith(p.events[i])) << page.events[i].toStdString();
                EXPECT_TRUE(page.events[i].contains(QStringLiteral("disk I/O error"))) << page.events[i].toStdString();
            }
            EXPECT_EQ((state() + keys()).toStdString(), before.toStdString());
            EXPECT_TRUE(logged(QStringLiteral("Sign-in not stored: ")));
            // Nothing may be left in the temporary schema either, or the next download would meet
            // the staging of the failed one.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")), 0);
        }
    // Without the fault the sign-in is whole: the account, its scores and their players.
    page.events.clear();
    email();
    wait([] { return false; }, 0);
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_LoginSucceeded"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE NAME IN ('Zoe', 'Kid')")), 3);
    // Three downloaded scores and Ann's local one: all four must have a player.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES S JOIN GAMERS G ON G.UNIQUEID=S.UNIQUEID")), 4);
    EXPECT_EQ(rt::to_text(kvs().getdefault(QStringLiteral("ServerAccountID"), 0)), QString::number(id));
}

// Records the server cannot have sent (a date that is none, a year of birth outside the age ranges,
// an id that is no text or number) among good ones are skipped and counted: they never change a
// player's year of birth or id, nor the ids of the player's scores. A name longer than a person
// types is cut on whole characters.
TEST_F(signin_test, a_hostile_record_among_good_ones_is_skipped_and_changes_no_player)
{
    db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, YOB) VALUES ('Zoe', 'ID-ZOE', '', "
                                  "?, 1980)"),
                   {db().calcagerangefromyob(1980)});
    // One transaction round the 404 inserts spares a commit for each of them.
    db().sql1.begin_transaction();
    for (int i = 0; i < 404; ++i)
        add_local_score(QStringLiteral("Zoe"), QStringLiteral("ID-ZOE"));
    db().sql1.commit();
    // Describes the player together with the distinct ids of that player's scores. If a single row
    // got another id, the list after the bar would grow by one.
    const auto zoe = [this] {
        return rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || UNIQUEID || '/' || YOB || '/' || AGE FROM "
                                                 "GAMERS WHERE UPPER(NAME)='ZOE'"))) +
               QLatin1Char('|') +
               rt::to_text(scalar(QStringLiteral("SELECT group_concat(DISTINCT UNIQUEID) FROM SCORES WHERE "
                                                 "UPPER(NAME)='ZOE'")));
    };
    const QString before = zoe();
    const auto with = [](QJsonObject r, const char* key, const QJsonValue& v) {
        r.insert(QLatin1String(key), v);
        return r;
    };
    const QJsonObject good = with(score_record(QStringLiteral("Zoe"), QStringLiteral("ID-ZOE")), "age", 1980);
    // A date later than the other records' and a null id: with one more field spoiled, this is the
    // record that could overwrite the year of birth or bring in a new id.
    const QJsonObject newest = with(with(good, "playdate", "12/30/2025 10:00"), "remote_uniqueid", QJsonValue());
    const struct {
        const char* name;
        QJsonObject record;
    } cases[] = {
        {"not a date, age -1", with(with(newest, "playdate", "not a date"), "age", -1)},
        {"a date of another form", with(newest, "playdate", "2025-13-45 10:00:00")},
        {"no date", with(newest, "playdate", QJsonValue())},
        {"a date that is a number", with(newest, "playdate", 20251230)},
        {"a year of birth in the future", with(newest, "age", 3000)},
        {"a year of birth below the ranges", with(newest, "age", -7)},
        {"a year of birth in parts", with(newest, "age", 1980.5)},
        {"a year of birth that is a word", with(newest, "age", "old")},
        {"a year of birth that is an object", with(newest, "age", QJsonObject{{"y", 1}})},
        {"an id that is an object", with(newest, "remote_uniqueid", QJsonObject{{"a", 1}})},
        {"an id that is a list", with(newest, "remote_uniqueid", QJsonArray{1})},
        {"an id that is a truth value", with(newest, "remote_uniqueid", true)},
        {"an id in parts", with(newest, "remote_uniqueid", 1.5)},
        {"an id far too long", with(newest, "remote_uniqueid", QString(200, QLatin1Char('x')))},
        {"a key that is an object", with(newest, "Id", QJsonObject{{"a", 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().sql1.exec(QStringLiteral("DELETE FROM SCORES WHERE LEVEL='0'"));  // the downloaded rows
        log_lines.clear();
        // The bad record is third of six and records are counted from 0, hence "record 2" in the
        // expected log line. The call still returns true, because skipping a record does not fail
        // the download.
        EXPECT_TRUE(run(account().processdownloadeddata(reply_with({good, good, c.record, good, good, good}))));
        EXPECT_EQ(zoe(), before);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE LEVEL='0'")), 5);
        // The 404 local rows plus the 5 good records.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES")), 409);
        EXPECT_TRUE(
            logged(QStringLiteral("Downloaded records skipped, not ones the server keeps: 1 (the first: "
                                  "record 2")))
            << log_lines.join('\n').toStdString();
    }
    // Good records of every form the server keeps are taken.
    EXPECT_TRUE(run(account().processdownloadeddata(
        reply_with({with(good, "age", -1), with(good, "age", 0), with(good, "age", QJsonValue()),
                    with(good, "age", "1980"), with(good, "remote_uniqueid", 7), with(newest, "age", 1980)}))));
    // Five rows remain from the last round of the loop, which deletes at its start and not at its
    // end, and six are new.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE LEVEL='0'")), 11);

    // A name no person types is cut to the longest one on whole characters, and the cut is logged.
    log_lines.clear();
    // The first character is an e followed by a combining accent, two code units for one visible
    // character. That tells a cut by characters from a cut by units, and the check below sees that
    // the pair stayed together.
    const QString long_name = QString(10000, QChar(0x00E9)).replace(0, 1, QStringLiteral("e\u0301"));
    EXPECT_TRUE(run(account().processdownloadeddata(reply_with({score_record(long_name, QStringLiteral("L-1"))}))));
    const QString stored = rt::to_text(scalar(QStringLiteral("SELECT NAME FROM SCORES WHERE UNIQUEID='L-1'")));
    EXPECT_EQ(stored, cut_player_name(long_name));
    EXPECT_FALSE(player_name_too_long(stored));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("e\u0301")));
    EXPECT_TRUE(logged(QStringLiteral("Downloaded player names cut to 60 characters: 1")));
    // The player must have the same shortened name as the score, as the two are matched by name.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME FROM GAMERS WHERE UNIQUEID='L-1'"))), stored);
}

// In Berlin the clocks went from 02:00 to 03:00 on 30 March 2025, so 02:30 did not exist there. A
// device in another zone can still have recorded a play at that time, and the text must be stored
// as it came and not be refused or shifted.
TEST_F(signin_test, a_play_in_the_hour_the_local_clocks_skip_is_stored)
{
    const test::time_zone berlin("Europe/Berlin");
    // Confirms that the zone took effect: the offset before and after the change must differ. In a
    // zone without the change, 02:30 would be an ordinary time and the test would prove nothing.
    ASSERT_NE(QDateTime(QDate(2025, 3, 29), QTime(12, 0)).offsetFromUtc(),
              QDateTime(QDate(2025, 3, 31), QTime(12, 0)).offsetFromUtc())
        << "the time zone could not be set";
    QJsonObject record = score_record(QStringLiteral("Zoe"), QStringLiteral("ID-ZOE"));
    record.insert(QStringLiteral("playdate"), QStringLiteral("2025-03-30 02:30:00"));
    QJsonObject slashed = record;
    slashed.insert(QStringLiteral("playdate"), QStringLiteral("3/30/2025 2:30"));
    EXPECT_TRUE(run(account().processdownloadeddata(reply_with({record, record, slashed}))));
    // Both date forms keep the hour that was skipped. The slashed form has no seconds and gets
    // none.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(GAMEDATE, ',') FROM (SELECT GAMEDATE FROM "
                                                "SCORES WHERE LEVEL='0' ORDER BY rowid)"))),
              "2025-03-30 02:30:00,2025-03-30 02:30:00,2025-03-30 02:30");
    EXPECT_FALSE(logged(QStringLiteral("skipped"))) << log_lines.join('\n').toStdString();
}

// The latest play decides a player's id and year of birth, so a date of the year 9999 would win
// for good. Such a record is skipped, and a row of that date already in the table is passed over
// too.
TEST_F(signin_test, a_record_dated_in_the_future_never_decides_who_the_player_is)
{
    test::time_zone here("UTC");  // "soon" below is local time: within the bound in this zone
    db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, YOB) VALUES ('Zoe', 'ID-ZOE', '', "
                                  "?, 1980)"),
                   {db().calcagerangefromyob(1980)});
    db().sql1.begin_transaction();
    for (int i = 0; i < 402; ++i)
        add_local_score(QStringLiteral("Zoe"), QStringLiteral("ID-ZOE"));
    db().sql1.commit();
    const QString zoe = QStringLiteral("Zoe/ID-ZOE/1980/") + db().calcagerangefromyob(1980) + QStringLiteral("|ID-ZOE");
    const auto player = [this] {
        return rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || UNIQUEID || '/' || YOB || '/' || AGE FROM "
                                                 "GAMERS WHERE UPPER(NAME)='ZOE'"))) +
               QLatin1Char('|') +
               rt::to_text(scalar(QStringLiteral("SELECT group_concat(DISTINCT UNIQUEID) FROM SCORES WHERE "
                                                 "UPPER(NAME)='ZOE'")));
    };
    // Records that differ just in date, year of birth and id, the three things that matter to who
    // the player is.
    const auto dated = [](const QString& date, const QJsonValue& age, const QString& id) {
        QJsonObject r = score_record(QStringLiteral("Zoe"), id);
        r.insert(QStringLiteral("playdate"), date);
        r.insert(QStringLiteral("age"), age);
        return r;
    };
    // Half a day ahead is a clock or a zone apart: that play is taken and decides.
    const QString soon = rt::datetime::format(rt::clock::now() + 12 * rt::datetime::ticks_per_hour,
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The middle record has another id and the year 1950, so either would show in the player's
    // text if it were used. It stands at position 1, which the log line names.
    const QList<QJsonObject> records{dated(QStringLiteral("2025-12-30 10:00:00"), 1980, QStringLiteral("ID-ZOE")),
                                     dated(QStringLiteral("9999-12-31 23:59:59"), 1950, QStringLiteral("ID-FUTURE")),
                                     dated(soon, 1980, QStringLiteral("ID-ZOE"))};
    account().signinmodule = &page;
    // The second sign-in works on a table that already holds the rows of the first, and must come
    // to the same player.
    for (int signin = 0; signin < 2; ++signin) {
        SCOPED_TRACE(signin);
        log_lines.clear();
        run(account().processloginresults(reply_with(records)));
        ASSERT_TRUE(wait([&] { return page.events.size() > signin; }));
        EXPECT_EQ(page.events.value(signin), "DbUserAccount_LoginSucceeded");
        EXPECT_EQ(player(), zoe);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAMEDATE LIKE '9999%'")), 0);
        EXPECT_TRUE(
            logged(QStringLiteral("Downloaded records skipped, not ones the server keeps: 1 (the first: "
                                  "record 1, its date in the future)")))
            << log_lines.join('\n').toStdString();
    }
    // The 402 local rows, plus two accepted records from each of the two sign-ins.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE NAME='Zoe'")), 402 + 2 * 2);
    // A row of that date kept before (an older build's, a backup's) decides nothing either.
    db().sql1.exec(
        QStringLiteral("INSERT INTO SCORES (GAME, NAME, UNIQUEID, YOB, GAMEDATE) VALUES "
                       "('MENTALROTATION', 'Zoe', 'ID-FUTURE', 1950, '9999-12-31 23:59:59')"));
    run(account().processloginresults(reply_with(records)));
    EXPECT_EQ(player(), zoe);
}

// A play date is the wall time of the device that played: a play made a minute ago in the zone
// furthest ahead (UTC+14) is kept on a computer in UTC-11, 25 hours behind it; a date 27 hours
// ahead of this computer's clock was never played.
TEST_F(signin_test, a_play_is_dated_in_its_device_s_zone_and_a_zone_ahead_is_no_future)
{
    test::time_zone here("Pacific/Pago_Pago");
    const qint64 now = rt::clock::now();
    // Gives the wall-clock text that a device in the named zone would show at that instant.
    const auto wall = [](qint64 at, const char* zone) {
        return QDateTime::fromMSecsSinceEpoch(at, QTimeZone(zone)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const struct {
        const char* what;
        QString date;
        bool kept;
    } cases[] = {
        {"a minute ago in Kiritimati", wall(now - rt::datetime::ticks_per_minute, "Pacific/Kiritimati"), true},
        {"now here", wall(now, "Pacific/Pago_Pago"), true},
        {"27 hours ahead of here", wall(now + 27 * rt::datetime::ticks_per_hour, "Pacific/Pago_Pago"), false},
    };
    QList<QJsonObject> records;
    for (const auto& c : cases) {
        QJsonObject r = score_record(QStringLiteral("Zoe"), QStringLiteral("ID-ZOE"));
        r.insert(QStringLiteral("playdate"), c.date);
        records << r;
    }
    account().signinmodule = &page;
    run(account().processloginresults(reply_with(records)));
    ASSERT_TRUE(wait([&] { return !page.events.isEmpty(); }));
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_LoginSucceeded"});
    for (const auto& c : cases)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAMEDATE = '%1'").arg(c.date)),
                  c.kept ? 1 : 0)
            << c.what << " " << c.date.toStdString();
}

// A name an older build stored with bytes that are not UTF-8 reads as other text; the rebuild of
// the players matches it as stored, so its player is found and not made a second time.
TEST_F(signin_test, the_players_are_rebuilt_on_the_names_as_stored_whatever_their_bytes)
{
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow, and
    // the A of Ann is one. The length 4 counts the bytes: FF and three letters.
    const QByteArray stored(
        "\xFF"
        "Ann",
        4);
    // A byte array is bound as a blob; the cast makes it TEXT without altering the bytes, which a
    // bound QString could not represent.
    db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, AGE, YOB) VALUES (CAST(? AS TEXT), 'ID-A', "
                                  "'25-30', 1999)"),
                   {stored});
    db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, NAME, UNIQUEID, GAMEDATE, SYNCED) VALUES "
                                  "('MENTALROTATION', CAST(? AS TEXT), 'ID-A', '2023-01-01 10:00:00', 'YES')"),
                   {stored});
    account().signinmodule = &page;
    run(account().processloginresults(reply_with({score_record(QStringLiteral("Zoe"), QStringLiteral("ID-ZOE"))})));
    ASSERT_TRUE(wait([&] { return !page.events.isEmpty(); }));
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_LoginSucceeded"});
    // Compares by bytes, not by decoded text. The one expected entry is FF416E6E/ID-A; a second
    // player made from the misread name would add another entry to the list.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(hex(NAME) || '/' || UNIQUEID) FROM GAMERS WHERE "
                                                "UPPER(NAME) NOT IN ('ZOE', 'ANN')"))),
              QString::fromLatin1(stored.toHex().toUpper()) + QStringLiteral("/ID-A"));
}

// A nickname of one character (a letter under a million accents) is cut like any long name, and
// every other text of the download is held to what this application writes in its column.
TEST_F(signin_test, downloaded_texts_are_held_to_what_the_application_writes)
{
    // A limit counted in characters sees a single one here, so the cut has to come from the limit
    // in code units. What remains is the M and player_name_max_char_units - 1 accents.
    const QString one_character = QStringLiteral("M") + QString(1'000'000, QChar(0x0301));
    const QString cut = QStringLiteral("M") + QString(player_name_max_char_units - 1, QChar(0x0301));
    QJsonObject record = score_record(one_character, QStringLiteral("L-1"));
    record.insert(QStringLiteral("version"), QString(1'000'000, QLatin1Char('9')));
    record.insert(QStringLiteral("os"), QString(100'000, QLatin1Char('o')));
    record.insert(QStringLiteral("gameName"), QString(1'000'000, QLatin1Char('G')));
    QVariantMap reply = reply_with({record, score_record(QStringLiteral("Zoe"), QStringLiteral("Z-1"))});
    // The account's own nickname is cut by the same rule, and so the current user, USERS, SCORES
    // and GAMERS agree on the name.
    reply.insert(QStringLiteral("nickname"), one_character);
    reply.insert(QStringLiteral("photourl"), QString(1'000'000, QLatin1Char('p')));
    account().signinmodule = &page;
    run(account().processloginresults(reply));
    ASSERT_TRUE(wait([&] { return !page.events.isEmpty(); }));
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_LoginSucceeded"});
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME FROM SCORES WHERE UNIQUEID='L-1'"))), cut);
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME FROM GAMERS WHERE UNIQUEID='L-1'"))), cut);
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME FROM USERS"))), cut);
    EXPECT_EQ(account().currentuser.UserName, cut);
    const struct {
        const char* column;
        const char* query;
    } held[] = {{"VERSION", "SELECT length(VERSION) FROM SCORES WHERE UNIQUEID='L-1'"},
                {"OS", "SELECT length(OS) FROM SCORES WHERE UNIQUEID='L-1'"},
                {"GAMENAME", "SELECT length(GAMENAME) FROM SCORES WHERE UNIQUEID='L-1'"},
                {"PHOTOURL", "SELECT length(PHOTOURL) FROM USERS"}};
    // Equality, not just an upper bound: the text must be cut exactly at the column's limit,
    // neither shorter nor dropped.
    for (const auto& h : held)
        EXPECT_EQ(count(QString::fromLatin1(h.query)), held_text::most_units(QString::fromLatin1(h.column)))
            << h.column;
    EXPECT_TRUE(logged(QStringLiteral("Downloaded player names cut to 60 characters: 1")));
    // Counted by record: version, os and gameName of the one record were all cut, and the number
    // is still 1.
    EXPECT_TRUE(logged(QStringLiteral("Downloaded records with texts cut to the longest this application writes: 1")));
    // The megabyte texts must not find their way into the log, so even the longest line has to
    // stay short.
    qsizetype longest = 0;
    for (const QString& line : log_lines)
        longest = std::max(longest, line.size());
    EXPECT_LT(longest, 1000);
}

// The first half repairs ids in the tables, the second half in rows still in memory. In both,
// names are matched without regard to case and an id that cannot be improved on is left alone.
TEST_F(signin_test, players_of_one_name_in_any_case_become_one_and_no_score_loses_its_id)
{
    db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    // The first player of a name wins. ANN is merged into Ann, so the score with A-2 moves to A-1,
    // and Bob's moves from B-2 to B-1. Cy's player has no id to give, so the score keeps C-9, and
    // the score of Nobody, who has no player, keeps N-1.
    db().sql1.exec(
        QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID) VALUES ('Ann', 'A-1'), ('ANN', 'A-2'), "
                       "('Bob', 'B-1'), ('Bob', 'B-2'), ('Cy', NULL), ('Dee', '7')"));
    add_local_score(QStringLiteral("ann"), QStringLiteral("A-2"));
    add_local_score(QStringLiteral("Bob"), QStringLiteral("B-2"));
    add_local_score(QStringLiteral("Cy"), QStringLiteral("C-9"));
    add_local_score(QStringLiteral("Nobody"), QStringLiteral("N-1"));
    add_local_score(QStringLiteral("Dee"), QStringLiteral("07"));  // the player's number, as SCORES writes it
    account().fixdbuniqueids();
    EXPECT_EQ(
        rt::to_text(scalar(QStringLiteral("SELECT group_concat(ifnull(UNIQUEID, '-')) FROM GAMERS ORDER BY rowid"))),
        "A-1,B-1,-,7");
    EXPECT_EQ(rt::to_text(scalar(
                  QStringLiteral("SELECT group_concat(UNIQUEID) FROM (SELECT UNIQUEID FROM SCORES ORDER BY rowid)"))),
              "A-1,B-1,C-9,N-1,7");

    // The ids of one name's records are shared whatever the case; given ids stay.
    rowlist rows{{{QStringLiteral("name"), QStringLiteral("Ann")}},
                 {{QStringLiteral("name"), QStringLiteral("ANN")}, {QStringLiteral("uniqueid"), QVariant()}},
                 {{QStringLiteral("name"), QStringLiteral("Bob")}, {QStringLiteral("uniqueid"), QStringLiteral("B")}}};
    // Ann has no id at all and ANN a null one, so the two get one new id between them, while Bob's
    // B is left as given.
    dbuseraccount::checkfixlocaluniqueid(rows);
    EXPECT_FALSE(rows[0].value(QStringLiteral("uniqueid")).toString().isEmpty());
    EXPECT_EQ(rows[0].value(QStringLiteral("uniqueid")), rows[1].value(QStringLiteral("uniqueid")));
    EXPECT_EQ(rows[2].value(QStringLiteral("uniqueid")).toString(), "B");
    rowlist upper{{{QStringLiteral("NAME"), QStringLiteral("X")}, {QStringLiteral("UNIQUEID"), QString()}}};
    // The same repair for rows whose keys are in capitals, as the table's columns are.
    dbuseraccount::checkfixlocaluniqueid2(upper);
    EXPECT_EQ(upper[0].value(QStringLiteral("UNIQUEID")).toString().size(), 18);  // 8-4-4 hex digits
}

// An account without scores must still leave a player to play as, made from the account's name and
// year of birth. The same new id has to appear in GAMERS, in USERS and on the current user.
TEST_F(signin_test, without_stored_scores_the_account_becomes_the_player)
{
    // Empty GAMERS: nothing is marked for upload; the account's USERS row makes the player.
    db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    account().signinmodule = &page;
    run(account().processloginresults(reply_with({})));
    wait([] { return false; }, 0);
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_LoginSucceeded"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES")), 0);
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || YOB FROM GAMERS"))), "Zoe/1980");
    const QString id = rt::to_text(scalar(QStringLiteral("SELECT UNIQUEID FROM GAMERS")));
    EXPECT_FALSE(id.isEmpty() || id == QLatin1String("null"));
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT UNIQUEID FROM USERS"))), id);
    EXPECT_EQ(account().currentuser.LocalUniqueId, id);

    // With GAMERS empty again, a local score marked YES must stay YES: the step that queues rows
    // for upload is skipped even though SCORES has a row.
    db().sql1.exec(QStringLiteral("DELETE FROM GAMERS"));
    add_local_score(QStringLiteral("Zoe"), id);
    run(account().processloginresults(reply_with({})));
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT SYNCED FROM SCORES"))), "YES");
}

// Only "exists" gets through here. The words "failed" and "weird" must sign the provider's user
// out and store nothing, and they differ in that the former shows the server's message to the
// page.
TEST_F(signin_test, only_provider_replies_that_exist_or_create_sign_in)
{
    struct oauth_case {
        QString status;
        QStringList events;
        bool signed_in;
    };
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    // The successful case comes last, because it leaves a USERS row and a changed mark behind that
    // would spoil the counts of a case after it.
    const oauth_case cases[] = {
        {QStringLiteral("failed"), {"DbUserAccount_LoginFailed:Token refused."}, false},
        {QStringLiteral("weird"), {}, false},
        {QStringLiteral("exists"), {"DbUserAccount_LoginSucceeded", "SignedIn"}, true},
    };
    for (const oauth_case& c : cases) {
        account().auth.set_current_user(
            {true, QStringLiteral("Zoe"), QStringLiteral("z@x.io"), {}, QStringLiteral("u")});
        account().appuser = account().auth.current_user();
        account().currentuser.Initialize();
        account().signinmodule = &page;
        account().lastsigninmodule = &page;
        page.events.clear();
        QVariantMap reply = reply_with({}, c.status);
        reply.insert(QStringLiteral("message"), QStringLiteral("Token refused."));
        EXPECT_EQ(run(account().processloginoauthresults(reply)), c.signed_in) << c.status.toStdString();
        wait([] { return false; }, 0);
        EXPECT_EQ(page.events, c.events) << c.status.toStdString();
        // Again the default is true, so a failure has to store false and not merely leave the key
        // out.
        EXPECT_EQ(kvs().get_bool(QStringLiteral("ServerAccountLoggedIn"), true), c.signed_in);
        EXPECT_EQ(account().currentuser.IsInitialized, c.signed_in);
        EXPECT_EQ(account().auth.has_current_user(), c.signed_in);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), c.signed_in ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE SYNCED='NO'")), c.signed_in ? 1 : 0);
    }
    EXPECT_EQ(account().currentuser.AccountId, "42");
    EXPECT_FALSE(account().currentuser.LocalUniqueId.isEmpty());  // no stored scores: a new id
}

// The provider's report changes the player's name before the server has been asked, so a failed
// server login must put back the tables, the keys and the objects in memory. The test then plays a
// score to see that it lands under the earlier player.
TEST_F(signin_test, a_provider_sign_in_whose_server_login_fails_puts_back_what_it_changed)
{
    const QString script = QStringLiteral("_oath_login.php");
    appstate::get().links.upload_scores = [] {};  // scores saved here stay unsynced
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    db().persistcurrentplayer();
    // The player, the account and the stored keys a provider's report may change.
    const auto player = [this] {
        QStringList parts{state(), db().playername, db().uniqueid, account().currentuser.UserName,
                          account().currentuser.UserEmail};
        for (const char* key : {"SignedIn", "playername", "uniqueid", "ServerAccountLoggedIn"})
            parts << rt::to_text(kvs().getdefault(QString::fromLatin1(key), QStringLiteral("missing")));
        for (const char* q :
             {"SELECT group_concat(NAME || '/' || UNIQUEID) FROM GAMERS",
              "SELECT group_concat(NAME || '/' || UNIQUEID) FROM SCORES", "SELECT group_concat(NAME) FROM USERS"})
            parts << rt::to_text(scalar(QString::fromLatin1(q)));
        return parts.join(QLatin1Char('|'));
    };
    struct failure {
        const char* name;
        std::function<void()> arrange;
        QStringList events;
    };
    const failure cases[] = {
        {"status 500", [&] { server->inject(test::loopback_server::fault::status_500, 1, script); }, {}},
        {"refused",
         [&] { server->set_reply(script, R"({"status":"failed","message":"Token refused."})"); },
         {"DbUserAccount_LoginFailed:Token refused."}},
        {"another word", [&] { server->set_reply(script, R"({"status":"odd"})"); }, {}},
        {"exists without an id",
         [&] { server->set_reply(script, R"({"status":"exists","email":"zoe@x.io","scorestatus":"notexists"})"); },
         {}},
    };
    // First with nothing stored about the provider, then after an earlier run's sign-in and with
    // an account of this device already current.
    for (const bool earlier : {false, true}) {
        if (earlier) {
            kvs().put(QStringLiteral("SignedIn"), false);
            account().currentuser.Initialize();
            account().currentuser.UserName = QStringLiteral("Ann");
            account().currentuser.UserEmail = QStringLiteral("ann@x.io");
        }
        for (const failure& c : cases) {
            kvs().put(QStringLiteral("ServerAccountLoggedIn"), false);
            // Taken anew for each case, because the score saved at the end of a case changes the
            // snapshot.
            const QString before = player();
            c.arrange();
            account().lastsigninmodule = &page;
            page.events.clear();
            account().auth_signedin(
                auth_user{true, QStringLiteral("Zoe Provider"), QStringLiteral("zoe@x.io"), {}, QStringLiteral("u")});
            EXPECT_EQ(db().playername, "Zoe Provider") << c.name;  // while the server is asked
            ASSERT_TRUE(wait([&] { return !account().appuser.IsInitialized; })) << c.name;
            wait([] { return false; }, 0);
            EXPECT_EQ(page.events, c.events) << c.name;  // no SignedIn
            EXPECT_EQ(player(), before) << c.name << " after an earlier sign-in: " << earlier;
            EXPECT_FALSE(account().auth.has_current_user()) << c.name;
            server->clear_reply(script);

            // The next score goes under the player's own name and id.
            clock_->advance(60000);
            // Checks the undone state by use: the name and id the database object holds in memory,
            // not just what was stored, decide where this score goes.
            db().save_top_score(QStringLiteral("MENTALROTATION"), QStringLiteral("9"), QStringLiteral("0"),
                                QStringLiteral("1"), QStringLiteral("v"), QStringLiteral("0.8"), QStringLiteral("8"),
                                QStringLiteral("2"), QStringLiteral("500"));
            EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || UNIQUEID FROM SCORES ORDER BY "
                                                        "rowid DESC LIMIT 1"))),
                      "Ann/ID-1")
                << c.name;
            // Recording the last game must find the restored name as well, and not bring the
            // provider's name back into the store.
            db().set_last_played(db().lastgame);
            EXPECT_EQ(rt::to_text(kvs().get(QStringLiteral("playername"))), "Ann") << c.name;
        }
    }
    // A server login that succeeds keeps what the report changed.
    server->set_reply(script, R"({"status":"exists","id":9,"email":"zoe@x.io","scorestatus":"notexists"})");
    page.events.clear();
    account().auth_signedin(
        auth_user{true, QStringLiteral("Zoe Provider"), QStringLiteral("zoe@x.io"), {}, QStringLiteral("u")});
    // The failures left this key false, so its turning true marks the end of the successful login.
    ASSERT_TRUE(wait([&] { return kvs().get_bool(QStringLiteral("ServerAccountLoggedIn"), false); }));
    wait([] { return false; }, 0);
    EXPECT_EQ(page.events, (QStringList{"DbUserAccount_LoginSucceeded", "SignedIn"}));
    EXPECT_EQ(db().playername, "Zoe Provider");
    EXPECT_TRUE(kvs().get_bool(QStringLiteral("SignedIn"), false));
    EXPECT_EQ(account().currentuser.AccountId, "9");
}

// For a new provider account the page has to finish its own step before the sign-in is announced.
// The test holds that step open for a second of the test clock and looks at the state on both
// sides of it.
TEST_F(signin_test, a_created_provider_account_waits_for_the_page_before_signing_in)
{
    account().signinmodule = &page;
    account().lastsigninmodule = &page;
    // The owner is passed as a parameter and not captured: the lambda is a temporary that is gone
    // once the coroutine is suspended, whereas parameters are kept in the coroutine's frame.
    rt::handle<bool> gate = rt::start([](rt::sub_host* owner) -> QCoro::Task<bool> {
        co_await rt::sleep(owner, 1000);
        co_return true;
    }(&page));
    page.created_done = gate;
    QVariantMap reply = reply_with({}, QStringLiteral("created"));
    reply.insert(QStringLiteral("nickname"), db().translate(QStringLiteral("Guest")));
    auto h = rt::start(account().processloginoauthresults(reply));
    EXPECT_EQ(page.events, QStringList{"OauthAccountCreated"});
    EXPECT_FALSE(h.done());
    // The reply says 1980, yet for an account named Guest in a "created" reply the year of birth
    // is left at -1 while the page is still at work.
    EXPECT_EQ(account().currentuser.YOB, -1);
    EXPECT_EQ(account().currentuser.UserName, "Guest");
    EXPECT_EQ(db().playername, "Guest");
    clock_->advance(1000);
    // No wait is needed: moving the clock completes the gate, and the sign-in waiting on it runs
    // to its end within that call.
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result());
    wait([] { return false; }, 0);
    // A created account gets no DbUserAccount_LoginSucceeded; the page was told by the creation
    // event, and SignedIn follows once its step is done.
    EXPECT_EQ(page.events, (QStringList{"OauthAccountCreated", "SignedIn"}));
    EXPECT_TRUE(kvs().get_bool(QStringLiteral("ServerAccountLoggedIn"), false));
}

// Runs account creation through a taken address, a refusal, an unknown result word, a failed
// exchange and finally a success. The snapshot from the beginning holds for all the failures,
// which is why the local score is added only after them.
TEST_F(signin_test, account_creation_keeps_the_new_account_or_says_why_not)
{
    userrecord u;
    u.Initialize();
    u.UserName = QStringLiteral("Zoe");
    u.UserEmail = QStringLiteral("zoe@example.com");
    u.LocalUniqueId = QStringLiteral("L-1");
    u.YOB = 1980;
    server->add_account(QStringLiteral("taken@example.com"), QStringLiteral("x"), QStringLiteral("T"), 1970);
    const QString before = state();

    // The address has an account already.
    userrecord taken = u;
    // The address is registered in small letters, so this also shows that a difference in case
    // does not make a second account.
    taken.UserEmail = QStringLiteral("TAKEN@example.com");
    EXPECT_TRUE(run(account().remote_attemptaccountcreation(taken, QStringLiteral("pw-123456"), &page)));
    wait([] { return false; }, 0);
    ASSERT_EQ(page.events.size(), 1);
    EXPECT_TRUE(page.events[0].startsWith(
        QStringLiteral("DbUserAccount_AccountCreationFailed:There is already an account associated")));
    EXPECT_EQ(state(), before);

    // A refusal and an unknown word end the wait with the server's message.
    for (const char* body : {R"({"result":"failed","message":"Bad address."})", R"({"result":"odd"})"}) {
        server->set_reply(QStringLiteral("_createaccount.php"), body);
        page.events.clear();
        EXPECT_TRUE(run(account().remote_attemptaccountcreation(u, QStringLiteral("pw-123456"), &page)));
        wait([] { return false; }, 0);
        ASSERT_EQ(page.events.size(), 1) << body;
        EXPECT_TRUE(page.events[0].startsWith(QStringLiteral("DbUserAccount_AccountCreationFailed:"))) << body;
        EXPECT_EQ(state(), before) << body;
        // The canned reply goes with the old server, so the next round, and the steps after the
        // loop, meet one that answers normally.
        server = std::make_unique<test::loopback_server>();
        account().urlstart = server->base_url();
    }
    // The events still hold the last round, whose reply had no message; that absence is shown as
    // "null", just as in a failed sign-in.
    EXPECT_EQ(page.events[0], "DbUserAccount_AccountCreationFailed:null");

    // No exchange: a notice, no event, nothing stored.
    server->inject(test::loopback_server::fault::status_500);
    page.events.clear();
    EXPECT_FALSE(run(account().remote_attemptaccountcreation(u, QStringLiteral("pw-123456"), &page)));
    wait([] { return false; }, 0);
    EXPECT_TRUE(page.events.isEmpty());
    EXPECT_EQ(state(), before);

    // Created.
    add_local_score(QStringLiteral("Ann"), QStringLiteral("ID-1"));
    page.events.clear();
    EXPECT_TRUE(run(account().remote_attemptaccountcreation(u, QStringLiteral("pw-123456"), &page)));
    wait([] { return false; }, 0);
    EXPECT_EQ(page.events, QStringList{"DbUserAccount_AccountCreationSucceeded:"});
    const int id = server->account_id(QStringLiteral("zoe@example.com"));
    ASSERT_GT(id, 0);
    const test::server_request sent = server->requests_to(QStringLiteral("_createaccount.php")).value(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_FALSE(sent.target.contains(QStringLiteral("pw-123456")));
    // The server's id is added to the record that was passed in, while the local id L-1 is kept,
    // so scores already stored under that id stay with the person.
    EXPECT_EQ(account().currentuser.AccountId, QString::number(id));
    EXPECT_EQ(account().currentuser.LocalUniqueId, "L-1");
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || UNIQUEID || '/' || YOB FROM USERS"))),
              "Zoe/L-1/1980");
    EXPECT_EQ(rt::to_text(kvs().getdefault(QStringLiteral("ServerAccountID"), 0)), QString::number(id));
    // The year of birth also sets the age range of the current player, calculated from 1980.
    EXPECT_EQ(db().age, db().calcagerangefromyob(1980));
    // As after a sign-in, the local score goes from YES to NO and is queued for upload to the new
    // account.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT SYNCED FROM SCORES"))), "NO");
}
