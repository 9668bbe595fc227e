/*
 * Checks account deletion, nickname and year-of-birth updates and password reset against a
 * loopback server that can be told to fail. A test usually signs in, injects a fault or sets a
 * reply, runs the request's coroutine to its end, and then compares the returned value with what
 * the server received and what is kept locally. Where a message box is expected, the test opens a
 * window and only starts the coroutine, because it ends after the box is closed. Time-outs run on
 * the fixture's virtual clock, while wait() lets real time pass.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "account_fixture.h"
#include "accounts/account_deletion.h"
#include "accounts/vxappeventlog.h"
#include "data/appstate.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "platform_ui/toast.h"
#include "support/ui_fixture.h"

using namespace qv;
using fault = test::loopback_server::fault;

// Adds a signed-in account to the fixture, whose server is new for each test, so request counts
// start at 0.
class maintenance_test : public test::account_test {
protected:
    // A signed-in account known to the server.
    int sign_in(const QString& email = QStringLiteral("ann@example.com"))
    {
        // The server comes first because it hands out the id that the local record must carry.
        server->add_account(email, QStringLiteral("pw1234"), QStringLiteral("Ann"), 1990);
        const int id = server->account_id(email);
        userrecord& u = account().currentuser;
        // Marks the record as in use; tests look at IsInitialized afterwards to see that a request
        // left the record in place.
        u.Initialize();
        u.UserEmail = email;
        u.UserName = QStringLiteral("Ann");
        u.AccountId = QString::number(id);
        return id;
    }
};

TEST_F(maintenance_test, delete_account_reports_the_servers_answer)
{
    const int id = sign_in();
    // "success" says that a usable reply came back, "status" what the server decided. The second
    // deletion below shows the difference: success stays true although the status is "Server
    // Error".
    EXPECT_EQ(run(account().remote_deleteaccount()),
              (QVariantMap{{QStringLiteral("success"), true},
                           {QStringLiteral("answered"), true},
                           {QStringLiteral("sent"), true},
                           {QStringLiteral("status"), QStringLiteral("Success")}}));
    EXPECT_TRUE(server->account(id).isEmpty());
    // The id travels as text, the way the record holds it.
    EXPECT_EQ(server->requests().last().field(QStringLiteral("id")), QString::number(id));
    // The account is gone now: the server answers "failed".
    EXPECT_EQ(run(account().remote_deleteaccount()),
              (QVariantMap{{QStringLiteral("success"), true},
                           {QStringLiteral("answered"), true},
                           {QStringLiteral("sent"), true},
                           {QStringLiteral("status"), QStringLiteral("Server Error")}}));
    EXPECT_TRUE(account().currentuser.IsInitialized);  // the page clears the data, not the request

    // The server answered, but not with a deletion's answer.
    const QVariantMap failed{
        {QStringLiteral("success"), false}, {QStringLiteral("answered"), true}, {QStringLiteral("sent"), true}};
    server->inject(fault::status_500);
    EXPECT_EQ(run(account().remote_deleteaccount()), failed);
    // The injected fault was used up by the run before, so this reply is the one read; the log
    // line checked below belongs to it.
    server->set_reply(QStringLiteral("_delete_account.php"), R"({"message":"no status"})");
    EXPECT_EQ(run(account().remote_deleteaccount()), failed);
    EXPECT_TRUE(logged(QStringLiteral("lacks \"status\"")));
}

// The deletion's mark stays only where the request went out and no whole answer came: the server may
// have deleted the account, and the next start asks. An answer of any kind, or a server never
// reached, leaves nothing to finish.
TEST_F(maintenance_test, the_deletion_mark_stays_only_where_the_server_may_have_acted)
{
    // The first flag says whether a reply came, the second whether the mark must outlive the call;
    // no case has both. "unreachable" has to stay last, because the stopped server is not started
    // again.
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool answered;
        bool marked;  // after the reply
    } cases[] = {
        {"status 500", [this] { server->inject(fault::status_500); }, true, false},
        {"not JSON", [this] { server->inject(fault::not_json); }, true, false},
        {"refused", [this] { server->set_reply(QStringLiteral("_delete_account.php"), R"({"status":"failed"})"); },
         true, false},
        {"connection lost after sending", [this] { server->inject(fault::drop); }, false, true},
        {"no answer", [this] { server->inject(fault::hold); }, false, true},
        {"unreachable", [this] { server->stop(); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index goes into the address, so each case has an account of its own: the
        // fifth, "no answer", uses number 4.
        sign_in(QStringLiteral("ann%1@example.com").arg(&c - cases));
        // The two cases expected to keep their mark leave it on file; without this the next case
        // would begin with it.
        dbuseraccount::remove_deletion_mark();
        c.arrange();
        // Started rather than run to its end, since the held request needs steps while it is still
        // open.
        rt::handle<QVariantMap> h = rt::start(account().delete_account());
        if (QLatin1String(c.name) == QLatin1String("no answer")) {  // accepted, never answered: the time-out
            // Waits until the server holds the request, so that the time-out strikes one that was
            // really sent.
            ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
            wait([] { return false; }, 300);  // the request's end of sending reaches the job
            // The mark is already on file while the answer is open, so a program that ends at this
            // point still leaves it for the next start.
            EXPECT_TRUE(dbuseraccount::deletion_mark_on_file());
            // wait() moves no virtual time, so the time-out comes only when the clock is pushed
            // one millisecond past it.
            clock_->advance(http_job::default_timeout_ms + 1);
        }
        ASSERT_TRUE(wait([&] { return h.done(); }));
        const QVariantMap result = h.result();
        // None of these replies is a confirmed deletion, not even the well-formed refusal.
        EXPECT_FALSE(dbuseraccount::deleted(result));
        EXPECT_EQ(dbuseraccount::answered(result), c.answered);
        EXPECT_EQ(dbuseraccount::may_have_deleted(result), c.marked);
        // What the result says and what is on file have to agree; a mark without doubt about the
        // outcome would make the next start ask for nothing.
        EXPECT_EQ(dbuseraccount::deletion_mark_on_file(), c.marked);
        if (c.marked) {
            // The mark names the account, so that a later start can tell whose deletion is open.
            EXPECT_EQ(dbuseraccount::read_deletion_mark()->account, account().currentuser.AccountId);
        }
        // Takes away the reply set by "refused", so that the cases after it meet their own fault.
        server->clear_reply(QStringLiteral("_delete_account.php"));
        EXPECT_TRUE(account().currentuser.IsInitialized);  // nothing cleared here
    }
}

// A start decides about a deletion's mark only by what it could read: the mark of an account whose
// row is not there and that the settings do not name goes; where the row could not be read, a
// mark the settings do not name stays for a later start.
TEST_F(maintenance_test, a_deletion_mark_is_dropped_only_when_its_account_is_known_to_be_another)
{
    rt::sql& data = appstate::get().db.sql1;
    // The table exists but has no row for the marked account, which makes "not there" an answer
    // that was really read.
    data.exec(dbclass::create_statement(dbuseraccount::users_table()));
    // The marked account is 77 throughout. The settings name 55 or nobody, so only the readability
    // of the row decides whether the mark stays.
    const struct {
        const char* name;
        bool row_readable;
        const char* settings_id;  // nullptr: none stored
        bool stays;
    } cases[] = {
        {"another account's, known", true, "55", false},
        {"no account stored, known", true, nullptr, false},
        {"the row unreadable, the settings name another", false, "55", true},
        {"the row unreadable, no account stored", false, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::kvstore& kvs = appstate::get().globalkvs;
        // Put or removed in each case, so no id is carried over from the case before.
        if (c.settings_id)
            kvs.put(QStringLiteral("ServerAccountID"), QString::fromLatin1(c.settings_id));
        else
            kvs.remove(QStringLiteral("ServerAccountID"));
        dbuseraccount::write_deletion_mark({QStringLiteral("77"), false});
        // With the table under another name the query for the row fails, which differs from
        // finding no row.
        if (!c.row_readable)
            data.exec(QStringLiteral("ALTER TABLE USERS RENAME TO USERS_AWAY"));
        // The result is false for dropped and kept marks alike; the file and the log below tell
        // them apart.
        EXPECT_FALSE(account_deletion::finish_pending());
        // Renamed back before the checks, so the next case finds the table again.
        if (!c.row_readable)
            data.exec(QStringLiteral("ALTER TABLE USERS_AWAY RENAME TO USERS"));
        EXPECT_EQ(dbuseraccount::deletion_mark_on_file(), c.stays);
        // The line is expected exactly where the mark stays, so a dropped mark must not announce a
        // later try.
        EXPECT_EQ(logged(QStringLiteral("the deletion's mark stays for a later start")), c.stays);
        dbuseraccount::remove_deletion_mark();
        // logged() searches the lines kept so far; without clearing, the fourth case would pass on
        // the third one's line.
        log_lines.clear();
    }
}

TEST_F(maintenance_test, only_the_status_success_itself_counts_as_a_deletion)
{
    // One sign-in is enough: the replies are set by the test and do not depend on the account.
    sign_in();
    // The match is exact in case, blanks and JSON type: "success", " Success" and a list holding
    // "Success" all count as "Server Error".
    const struct {
        const char* reply;
        const char* status;
    } cases[] = {
        {R"({"status":"Success"})", "Success"},        {R"({"status":null})", "Server Error"},
        {R"({"status":1})", "Server Error"},           {R"({"status":0})", "Server Error"},
        {R"({"status":["Success"]})", "Server Error"}, {R"({"status":{"a":"Success"}})", "Server Error"},
        {R"({"status":"FAILED"})", "Server Error"},    {R"({"status":"error"})", "Server Error"},
        {R"({"status":"failed"})", "Server Error"},    {R"({"status":"success"})", "Server Error"},
        {R"({"status":" Success"})", "Server Error"},  {R"({"status":""})", "Server Error"},
        {R"({"status":true})", "Server Error"},
    };
    for (const auto& c : cases) {
        server->set_reply(QStringLiteral("_delete_account.php"), c.reply);
        // success stays true for each reply, even for a null status: the key is there, so the
        // server has answered. Only a reply without the key is reported as a failed exchange, as
        // the first deletion test shows.
        EXPECT_EQ(run(account().remote_deleteaccount()), (QVariantMap{{QStringLiteral("success"), true},
                                                                      {QStringLiteral("answered"), true},
                                                                      {QStringLiteral("sent"), true},
                                                                      {QStringLiteral("status"), c.status}}))
            << c.reply;
    }
}

TEST_F(maintenance_test, nickname_update_needs_an_account_id)
{
    // An initialised record with neither an id of its own nor a stored one: the update gives false
    // before a request is made.
    account().currentuser.Initialize();
    EXPECT_FALSE(run(account().remote_update_nickname(QString(), QStringLiteral("Default user"))));
    EXPECT_EQ(server->request_count(), 0);

    const int id = sign_in();
    account().currentuser.AccountId.clear();
    kvs().put(QStringLiteral("ServerAccountID"), QString::number(id));  // the stored id is used
    EXPECT_TRUE(run(account().remote_update_nickname(QStringLiteral("Ann"), QStringLiteral("Anna B."))));
    // The server lists an account as e-mail, nickname, year of birth and age range, so 1 is the
    // nickname.
    EXPECT_EQ(server->account(id).value(1), "Anna B.");
    // The stored id is also written back into the record.
    EXPECT_EQ(account().currentuser.AccountId, QString::number(id));

    // The server does not carry out a request that meets this fault, so the name set before must
    // still be there.
    server->inject(fault::not_json);
    EXPECT_FALSE(run(account().remote_update_nickname(QStringLiteral("Anna B."), QStringLiteral("Bo"))));
    EXPECT_EQ(server->account(id).value(1), "Anna B.");
}

TEST_F(maintenance_test, year_of_birth_goes_to_the_account_or_the_guest_script)
{
    const int id = sign_in();
    EXPECT_TRUE(run(account().remote_update_yob(1985, QStringLiteral("31-40"), QStringLiteral("Ann"))));
    test::server_request r = server->requests().last();
    EXPECT_EQ(r.script, "_update_yob.php");
    // Compares the names and their order; the guest request below has no "id" and ends with
    // "remoteid" instead.
    EXPECT_EQ(r.field_names(), (QStringList{"platform", "id", "yob", "age_range", "nickname"}));
    EXPECT_EQ(server->account(id), (QStringList{"ann@example.com", "Ann", "1985", "31-40"}));

    // 0 is sent as -1.
    EXPECT_TRUE(run(account().remote_update_yob(0, QStringLiteral("Skip"), QStringLiteral("Ann"))));
    EXPECT_EQ(server->account(id).value(2), "-1");

    // No account: the guest script with the current player's id.
    account().currentuser = userrecord{};
    // The empty record makes this a guest's update, which the server files under the player's
    // unique id, with year, age range and nickname.
    EXPECT_TRUE(run(account().remote_update_yob(2001, QStringLiteral("25-30"), QStringLiteral("Ann"))));
    r = server->requests().last();
    EXPECT_EQ(r.script, "_update_yob_guest.php");
    EXPECT_EQ(r.field_names(), (QStringList{"platform", "yob", "age_range", "nickname", "remoteid"}));
    EXPECT_EQ(server->guest(db().uniqueid), (QStringList{"2001", "25-30", "Ann"}));

    // A lost connection counts as not delivered, whether or not the server had read the request.
    server->inject(fault::drop);
    EXPECT_FALSE(run(account().remote_update_yob(2002, QStringLiteral("19-24"), QStringLiteral("Ann"))));
}

TEST_F(maintenance_test, year_of_birth_uses_the_stored_account_id_when_the_record_has_none)
{
    const int id = sign_in();
    // Only the id is emptied; the record stays initialised, which sets this case apart from a
    // guest's.
    account().currentuser.AccountId.clear();
    kvs().put(QStringLiteral("ServerAccountID"), QString::number(id));
    EXPECT_TRUE(run(account().remote_update_yob(1970, QStringLiteral("51-60"), QStringLiteral("Ann"))));
    const test::server_request r = server->requests().last();
    EXPECT_EQ(r.script, "_update_yob.php");
    EXPECT_EQ(r.field(QStringLiteral("id")), QString::number(id));
    EXPECT_EQ(server->account(id).value(2), "1970");

    // Without a stored id it stays a guest request.
    kvs().remove(QStringLiteral("ServerAccountID"));
    // Emptied again in case the request above put the stored id back, as the nickname update does;
    // an id here would lead to the account script.
    account().currentuser.AccountId.clear();
    EXPECT_TRUE(run(account().remote_update_yob(1970, QStringLiteral("51-60"), QStringLiteral("Ann"))));
    EXPECT_EQ(server->requests().last().script, "_update_yob_guest.php");
}

TEST_F(maintenance_test, the_data_objects_age_update_reaches_the_server)
{
    // update_age takes its values from these fields, not from arguments.
    db().yob = 1980;
    db().age = QStringLiteral("41-50");
    auto h = rt::start(db().update_age());
    ASSERT_TRUE(wait([&] { return h.done(); }));
    EXPECT_TRUE(h.result());
    // Nobody is signed in, so the update goes out as a guest's, under the current player's id.
    EXPECT_EQ(server->guest(QStringLiteral("ID-1")), (QStringList{"1980", "41-50", "Ann"}));
    // Once delivered, the year is no longer due for sending.
    EXPECT_EQ(db().yob_update_needed(QStringLiteral("Ann")), false);
}

TEST_F(maintenance_test, password_reset_hands_back_the_reply_or_failed)
{
    sign_in();
    // An unknown address is a proper answer: its status and message come through unchanged instead
    // of turning into "failed".
    orderedmap m = run(account().remote_requestpasswordchange(QStringLiteral("nobody@example.com")));
    EXPECT_EQ(rt::to_text(m.get(QStringLiteral("status"))), "notexists");
    EXPECT_EQ(rt::to_text(m.get(QStringLiteral("message"))), "No account with this e-mail address.");

    // A server that answered is told apart from one whose reply never came whole, and from one never
    // reached.
    const auto failure = [](const orderedmap& reply) {
        // Status "failed" is the same for each kind of failure; these two flags carry the
        // difference. A flag the reply lacks counts as false.
        return failure_of(rt::read_bool(reply.getdefault(QStringLiteral("sent"), false)),
                          rt::read_bool(reply.getdefault(QStringLiteral("answered"), false)));
    };
    // A reply that came but cannot be used is the server's problem; a connection dropped after
    // sending leaves the outcome open.
    const std::pair<fault, request_failure> faults[] = {{fault::status_500, request_failure::server_problem},
                                                        {fault::not_json, request_failure::server_problem},
                                                        {fault::drop, request_failure::unanswered}};
    for (const auto& [f, said] : faults) {
        server->inject(f);
        m = run(account().remote_requestpasswordchange(QStringLiteral("ann@example.com")));
        EXPECT_EQ(rt::to_text(m.get(QStringLiteral("status"))), "failed");
        EXPECT_EQ(failure(m), said);
    }
    // Valid JSON without a status is treated like an unusable reply: "failed", though the server
    // did answer.
    server->set_reply(QStringLiteral("_forgotpassword.php"), R"({"message":"?"})");
    m = run(account().remote_requestpasswordchange(QStringLiteral("ann@example.com")));
    EXPECT_EQ(rt::to_text(m.get(QStringLiteral("status"))), "failed");
    EXPECT_EQ(failure(m), request_failure::server_problem);
    // Stopped last, because the requests above need it running.
    server->stop();
    m = run(account().remote_requestpasswordchange(QStringLiteral("ann@example.com")));
    EXPECT_EQ(failure(m), request_failure::unreached);
    EXPECT_EQ(rt::to_text(m.get(QStringLiteral("status"))), "failed");
}

TEST_F(maintenance_test, a_failed_update_shows_the_connection_error_and_waits_for_it)
{
    // The box needs a page to appear on. The tests above open no window, and their failed updates
    // end without anyone pressing a button.
    rt::main_window window;
    window.show();
    auto* page = new rt::page;
    window.nav()->push(page);
    wait([] { return false; }, 50);
    sign_in();
    server->inject(fault::status_500);
    // run() would wait in vain here: the coroutine ends only after the button is pressed further
    // down.
    auto h = rt::start(account().remote_update_nickname(QStringLiteral("Ann"), QStringLiteral("Bo")));
    // The box is part of the page's own view tree, so it is found by name from the page's root.
    ASSERT_TRUE(wait([&] { return page->root()->find(QStringLiteral("msgboxtext")) != nullptr; }));
    EXPECT_EQ(qobject_cast<rt::label*>(page->root()->find(QStringLiteral("msgboxtext")))->text(),
              "The server had a problem and could not complete the request. Your new name is kept on this computer, "
              "but the server may not have it.");
    EXPECT_EQ(qobject_cast<rt::label*>(page->root()->find(QStringLiteral("dialogtitle")))->text(), "Error");
    test::save_widget_png(QStringLiteral("accounts_connection_error.png"), &window);
    EXPECT_FALSE(h.done());  // waits for the box
    auto* ok = qobject_cast<QWidget*>(page->root()->find(QStringLiteral("btnpositive")));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(wait([&] { return h.done(); }));
    // Closing the box does not turn the failure into a success; the caller still gets false.
    EXPECT_FALSE(h.result());
}

// A year of birth the server did not take: the box says what was not sent, and whether a later
// start sends it (an account's start does; a guest's does not).
TEST_F(maintenance_test, a_year_of_birth_not_sent_says_so_in_its_box)
{
    rt::main_window window;
    window.show();
    auto* page = new rt::page;
    window.nav()->push(page);
    wait([] { return false; }, 50);
    // The fault is the same in both cases, so the texts part only in their ending: an account's
    // year is sent again, a guest's may never arrive.
    const struct {
        bool guest;
        const char* text;
    } cases[] = {
        {false,
         "The server had a problem and could not complete the request. Your year of birth is kept on this computer "
         "and will be sent again the next time Quorvel starts."},
        {true,
         "The server had a problem and could not complete the request. Your year of birth is kept on this computer, "
         "but the server may not have it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guest ? "guest" : "account");
        if (c.guest)
            account().currentuser = userrecord{};
        else
            sign_in();
        // Injected anew for each case, since a fault serves one request.
        server->inject(fault::status_500);
        auto h = rt::start(account().remote_update_yob(1985, QStringLiteral("31-40"), QStringLiteral("Ann")));
        ASSERT_TRUE(wait([&] { return page->root()->find(QStringLiteral("msgboxtext")) != nullptr; }));
        EXPECT_EQ(qobject_cast<rt::label*>(page->root()->find(QStringLiteral("msgboxtext")))->text(), c.text);
        if (!c.guest)
            test::save_widget_png(QStringLiteral("accounts_year_of_birth_not_sent.png"), &window);
        auto* ok = qobject_cast<QWidget*>(page->root()->find(QStringLiteral("btnpositive")));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_TRUE(wait([&] { return h.done(); }));
        EXPECT_FALSE(h.result());
        // The next case looks for a box by the same name; if this one were still there, its old
        // text would be compared.
        ASSERT_TRUE(wait([&] { return page->root()->find(QStringLiteral("msgboxtext")) == nullptr; }));
    }
}

TEST_F(maintenance_test, without_a_server_nothing_is_sent_and_only_the_log_tells)
{
    rt::main_window window;
    window.show();
    auto* page = new rt::page;
    window.nav()->push(page);
    wait([] { return false; }, 50);
    const int id = sign_in();
    // A score still waiting for upload, so the score step has something it could send.
    db().sql1.exec(
        QStringLiteral("INSERT INTO SCORES (GAME, NAME, UNIQUEID, GAMEDATE, SYNCED) VALUES "
                       "('MENTALROTATION', 'Ann', 'ID-1', '2023-01-01 10:00:00', 'NO')"));
    // What the shipped server.json gives: no address.
    server_config::get().weburl = QString();
    // The account object keeps its own copy of the address, so both are emptied.
    account().urlstart = QString();
    const auto guest = [] { account().currentuser = userrecord{}; };
    // Fills the record by hand: sign_in() would add the account to the server a second time.
    const auto signed_in = [id] {
        userrecord& u = account().currentuser;
        u.Initialize();
        u.UserEmail = QStringLiteral("ann@example.com");
        u.UserName = QStringLiteral("Ann");
        u.AccountId = QString::number(id);
    };
    // run_it turns each operation's own sign of an exchange into one bool, so the loop can expect
    // false throughout.
    struct step {
        const char* name;
        std::function<void()> arrange;
        std::function<bool()> run_it;  // true when the step reports an exchange
        const char* log;
    };
    // An empty arrange keeps the record of the step before, so the score upload and the event log
    // run with the nickname step's signed-in account.
    const step steps[] = {
        {"guest year of birth", guest,
         [this] { return run(account().remote_update_yob(1990, QStringLiteral("31-40"), QStringLiteral("Ann"))); },
         "YOBUpdate not sent: this installation has no account server"},
        {"the data object's year of birth", guest,
         [this] {
             db().yob = 1990;
             db().age = QStringLiteral("31-40");
             auto h = rt::start(db().update_age());
             EXPECT_TRUE(wait([&] { return h.done(); }));
             // The update's own result is not used; the year must still be marked as due, which
             // shows that it was not taken as delivered.
             return db().yob_update_needed(QStringLiteral("Ann")) == false;
         },
         "YOBUpdate not sent"},
        {"nickname", signed_in,
         [this] { return run(account().remote_update_nickname(QStringLiteral("Ann"), QStringLiteral("Bo"))); },
         "NicknameUpdate not sent"},
        {"score upload", [] {},
         [this] {
             sync().service_create();
             // Lets the work posted by the service run before its effects are read.
             wait([] { return false; }, 0);
             // Either a waiting pass or a changed SYNCED value would mean that the upload had been
             // taken up.
             return sync().passes_waiting() > 0 ||
                    rt::to_text(scalar(QStringLiteral("SELECT SYNCED FROM SCORES"))) != QLatin1String("NO");
         },
         "Score upload skipped: this installation has no account server"},
        {"event log", [] {},
         [] {
             vxappeventlog log;
             log.logsimplestringevent(QStringLiteral("Start"), QStringLiteral("x"), 0, false);
             // A job would exist only if the event were on its way.
             return log.hj != nullptr;
         },
         "Event not sent: this installation has no account server"},
        {"e-mail sign-in", guest,
         [this] {
             return run(
                 account().remote_attemptlogin(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"), nullptr));
         },
         "Login not sent"},
        {"account creation", guest,
         [this] {
             userrecord u;
             u.Initialize();
             u.UserEmail = QStringLiteral("new@example.com");
             return run(account().remote_attemptaccountcreation(u, QStringLiteral("pw1234"), nullptr));
         },
         "CreateAccount not sent"},
        {"password reset", guest,
         [this] {
             // A password reset reports the absent server by the same "failed" status as other
             // failures.
             return rt::to_text(run(account().remote_requestpasswordchange(QStringLiteral("ann@example.com")))
                                    .get(QStringLiteral("status"))) != "failed";
         },
         "ForgotPassword not sent"},
        {"account deletion", signed_in,
         [this] { return run(account().remote_deleteaccount()).value(QStringLiteral("success")).toBool(); },
         "DeleteAccount not sent"},
    };
    for (const step& s : steps) {
        s.arrange();
        // The first two steps look for the same opening words; without clearing, the second would
        // pass on the first one's line.
        log_lines.clear();
        EXPECT_FALSE(s.run_it()) << s.name;
        // Delivers what is still queued, so that a late box or toast would be seen by the checks
        // below.
        wait([] { return false; }, 0);
        EXPECT_EQ(page->root()->find(QStringLiteral("msgboxtext")), nullptr) << s.name;  // no dialog
        EXPECT_FALSE(rt::toast::showing()) << s.name;
        EXPECT_TRUE(logged(QString::fromLatin1(s.log))) << s.name << " " << log_lines.join('\n').toStdString();
    }
    // A provider sign-in the person started is told why it ends.
    guest();
    // Stands for a person whom the provider has already signed in, so only the account server's
    // part is left to do.
    account().appuser = auth_user{true, QStringLiteral("Ann"), QStringLiteral("ann@example.com"), {}, {}};
    auto h = rt::start(account().remote_attemptoauthlogin(nullptr));
    ASSERT_TRUE(wait([&] { return h.done(); }));
    // The default is true, so false proves that the value was written and is not just absent.
    EXPECT_FALSE(kvs().get_bool(QStringLiteral("ServerAccountLoggedIn"), true));
    EXPECT_EQ(rt::toast::text(), "This installation has no account server.");
    // Covers the whole test: adding the account at the top is a direct call and does not count as
    // a request.
    EXPECT_EQ(server->request_count(), 0);
    // The nickname step must not have reached the server's copy.
    EXPECT_EQ(server->account(id).value(1), "Ann");
}
