/*
 * Sends account requests and plain http jobs to a loopback server and checks both ends of the
 * exchange: the request as the server recorded it, and the reply, result map or log lines on the
 * client's side. A test arranges a reply or a fault, runs the request's coroutine to its end and
 * then reads what the server kept. Time-outs run on a virtual clock that the test moves by hand,
 * while the socket traffic needs real waiting, so a test that holds a reply uses both. Where a
 * loop checks the log, it clears the lines first, since a line from an earlier round would satisfy
 * the check.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "account_fixture.h"

using namespace qv;

class request_frame_test : public test::account_test {};

TEST_F(request_frame_test, fields_go_in_order_and_every_value_arrives_intact)
{
    userrecord u;
    u.Initialize();
    // In a form body a bare plus reads as a space, so this address arrives whole only if the plus
    // is sent as %2B.
    u.UserEmail = QStringLiteral("a+b@example.com");
    // Unescaped, the & would end the field and the % would start an escape, and the letters
    // outside ASCII take several bytes each. One wrong step in the encoding changes the text
    // compared below.
    u.UserName = QStringLiteral("Zoë & Ünal = 名前 ?#%");
    u.PhotoURL = QStringLiteral("https://pics.example.com/a b.png?x=1&y=2");
    u.YOB = 1990;
    const server_reply r = run(account().request_createaccount(u, QStringLiteral("p&ss=wörd+1")));
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.fields.value(QStringLiteral("result")).toString(), "inserted");
    const auto got = server->requests_to(QStringLiteral("_createaccount.php"));
    ASSERT_EQ(got.size(), 1);
    // A request with a password is a form in the body: the address holds none of it.
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_FALSE(got[0].target.contains(QLatin1Char('?')));
    EXPECT_EQ(got[0].content_type, "application/x-www-form-urlencoded");
    // Comparing whole lists checks the order as well as the names, and fails on an extra field
    // too.
    EXPECT_EQ(got[0].field_names(),
              (QStringList{"platform", "email", "nickname", "password", "yob", "photourl", "accounttype"}));
    EXPECT_EQ(got[0].field(QStringLiteral("platform")), "ios");
    EXPECT_EQ(got[0].field(QStringLiteral("email")), u.UserEmail);
    EXPECT_EQ(got[0].field(QStringLiteral("nickname")), u.UserName);
    EXPECT_EQ(got[0].field(QStringLiteral("password")), "p&ss=wörd+1");
    EXPECT_EQ(got[0].field(QStringLiteral("yob")), "1990");
    EXPECT_EQ(got[0].field(QStringLiteral("photourl")), u.PhotoURL);
    EXPECT_EQ(got[0].field(QStringLiteral("accounttype")), server_config::get().accounttype);
    // The id is looked up by the address, so this also shows that the account was stored under the
    // unaltered text.
    EXPECT_EQ(server->account_id(u.UserEmail), 1);
}

TEST_F(request_frame_test, passwords_stay_out_of_the_log_and_are_refused_over_plain_http)
{
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("s3cret-pw"), QStringLiteral("Ann"), 1990);
    const server_reply ok =
        run(account().request_login(QStringLiteral("ann@example.com"), QStringLiteral("s3cret-pw")));
    ASSERT_TRUE(ok.success);
    EXPECT_EQ(ok.fields.value(QStringLiteral("status")).toString(), "success");
    // The log must hold the request's line first, or the loop below would pass on an empty log.
    EXPECT_TRUE(logged(QStringLiteral("Login: POST ")));
    // Looks for a part of the password, so that a shortened or partly escaped copy of it is found
    // as well.
    for (const QString& line : log_lines)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();

    // A plain-http host that is not this machine never sees the password.
    for (const char* base : {"http://scores.example.invalid/qv_scripts/quorvel", "ftp://127.0.0.1/x"}) {
        // The first address has an encrypted scheme missing and a foreign host; the second names
        // this machine but has another scheme. Both the scheme and the host therefore decide.
        account().urlstart = QString::fromLatin1(base);
        log_lines.clear();
        const server_reply refused =
            run(account().request_login(QStringLiteral("ann@example.com"), QStringLiteral("s3cret-pw")));
        EXPECT_FALSE(refused.success) << base;
        EXPECT_TRUE(logged(QStringLiteral("refused"))) << base;
    }
    EXPECT_TRUE(http_job::may_carry_password(QUrl(QStringLiteral("https://scores.example.com/x"))));
    // Plain http is accepted for the loopback address, in its IPv6 form too.
    EXPECT_TRUE(http_job::may_carry_password(QUrl(QStringLiteral("http://[::1]:8080/x"))));
    // The host only begins with the loopback address and is in fact a name under example.com, so a
    // comparison by prefix would wrongly accept it.
    EXPECT_FALSE(http_job::may_carry_password(QUrl(QStringLiteral("http://127.0.0.1.example.com/x"))));
    // Still the one login from the top: the refused calls added no request here.
    EXPECT_EQ(server->request_count(), 1);
}

TEST_F(request_frame_test, oauth_nickname_is_cut_to_fifty_characters_or_defaulted)
{
    // 60 letters go out as the first 50; a null text and the literal word "null" both become the
    // default name.
    const std::pair<QString, QString> cases[] = {{QString(60, QLatin1Char('n')), QString(50, QLatin1Char('n'))},
                                                 {QStringLiteral("null"), QStringLiteral("Default user")},
                                                 {QString(), QStringLiteral("Default user")}};
    for (const auto& [display, sent] : cases) {
        account().appuser =
            auth_user{true, display, QStringLiteral("g@example.com"), QStringLiteral("pic"), QStringLiteral("uid")};
        ASSERT_TRUE(run(account().request_oauth_login()).success);
        // The server's list grows over the rounds, so the newest entry is the one of this case.
        const test::server_request last = server->requests().last();
        EXPECT_EQ(last.script, "_oath_login.php");
        EXPECT_EQ(last.field_names(), (QStringList{"platform", "email", "accounttype", "photourl", "nickname"}));
        EXPECT_EQ(last.field(QStringLiteral("nickname")), sent);
    }
}

TEST_F(request_frame_test, post_goes_to_the_script_with_the_platform_in_the_address)
{
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"), QStringLiteral("Ann"), 1990);
    const orderedmap result = run(account().remote_requestpasswordchange(QStringLiteral("ann@example.com")));
    EXPECT_EQ(rt::to_text(result.get(QStringLiteral("status"))), "success");
    EXPECT_EQ(rt::to_text(result.get(QStringLiteral("message"))), "An e-mail is on its way.");
    const auto got = server->requests_to(QStringLiteral("_forgotpassword.php"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].method, "POST");
    // Nothing follows the platform, so the person's e-mail address travels in the body alone.
    EXPECT_TRUE(got[0].target.endsWith(QStringLiteral("_forgotpassword.php?platform=ios")));
    const QJsonObject body = QJsonDocument::fromJson(got[0].body).object();
    // The loop below names 15 different keys; with the size also 15, the body can hold no other
    // key.
    EXPECT_EQ(body.size(), 15);
    // A missing key gives an undefined value, for which isString() is false, so this checks
    // presence and type at once.
    for (const char* key :
         {"platform", "email", "apptitle", "pwreset", "newpw", "confirmpw", "emailtext", "resetpw", "timeouttext",
          "afterresettext", "passwordlentext", "mismatchtext", "invalidkeytext", "failuretext", "emailtitle"})
        EXPECT_TRUE(body.value(QLatin1String(key)).isString()) << key;
    EXPECT_EQ(body.value(QStringLiteral("email")).toString(), "ann@example.com");
    EXPECT_EQ(body.value(QStringLiteral("pwreset")).toString(), "Password Reset");
    EXPECT_TRUE(body.value(QStringLiteral("failuretext")).toString().contains(server_config::get().helpdeskemail));
}

TEST_F(request_frame_test, failed_exchanges_and_unreadable_replies_fail_the_request)
{
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"), QStringLiteral("Ann"), 1990);
    using fault = test::loopback_server::fault;
    // One way for the exchange to go wrong: `arrange` prepares the server just before the request,
    // and `logged` is a text the log must hold afterwards.
    struct fault_case {
        const char* name;
        std::function<void()> arrange;
        const char* logged;
    };
    test::loopback_server elsewhere;  // a host a redirect points to
    // This reply would pass as a good login, so a redirect that was followed would show up as a
    // success.
    elsewhere.set_reply(QStringLiteral("_login.php"), R"({"status":"success","id":5,"email":"ann@example.com"})");
    // "[1,2]" is well-formed JSON and still fails, because a reply has to be an object.
    const fault_case cases[] = {
        {"status 500", [this] { server->inject(fault::status_500); }, "status 500"},
        {"not JSON", [this] { server->inject(fault::not_json); }, "not a JSON object"},
        {"JSON array", [this] { server->set_reply(QStringLiteral("_login.php"), "[1,2]"); }, "not a JSON object"},
        {"dropped", [this] { server->inject(fault::drop); }, "JobDone Success false"},
        {"redirect to another host",
         [&] {
             // 307 asks the client to repeat the same method and body, so following it would hand
             // the password form to the other host.
             server->set_redirect(QStringLiteral("_login.php"), 307,
                                  elsewhere.base_url() + QStringLiteral("_login.php"));
         },
         "redirect (307)"},
    };
    for (const auto& c : cases) {
        c.arrange();
        log_lines.clear();
        const server_reply r =
            run(account().request_login(QStringLiteral("ann@example.com"), QStringLiteral("pw1234")));
        EXPECT_FALSE(r.success) << c.name;
        // A failed request hands over no fields, so a caller can't act on a half-read reply.
        EXPECT_TRUE(r.fields.isEmpty()) << c.name;
        EXPECT_TRUE(logged(QString::fromLatin1(c.logged))) << c.name;
    }
    EXPECT_EQ(elsewhere.request_count(), 0);  // the password never left for the other host
    EXPECT_EQ(http_job::manager().redirectPolicy(), QNetworkRequest::ManualRedirectPolicy);  // every request
    // No server at all.
    const int port = server->port();
    // The port is read beforehand because the server is gone after this; the address then leads to
    // a port where it no longer listens.
    server.reset();
    account().urlstart = QStringLiteral("http://127.0.0.1:%1/qv_scripts/quorvel").arg(port);
    EXPECT_FALSE(run(account().request_login(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"))).success);
}

TEST_F(request_frame_test, a_request_times_out_on_the_scheduler_clock)
{
    server->inject(test::loopback_server::fault::hold);
    // Started without waiting for its end, since the test has to move the clock while the call is
    // pending.
    auto h = rt::start(account().remote_deleteaccount());
    ASSERT_TRUE(wait([this] { return server->held_count() == 1; }));
    // The condition stays false, so this runs events for the whole 300 ms. Without it the result
    // could still say that the request was not sent.
    wait([] { return false; }, 300);  // the request's end of sending reaches the job
    // One millisecond short of the limit the call must still be pending, and the next one must end
    // it; together the two steps pin the exact limit.
    clock_->advance(http_job::default_timeout_ms - 1);
    EXPECT_FALSE(h.done());
    clock_->advance(1);
    ASSERT_TRUE(h.done());
    // Sent and not answered: the server may have acted.
    const QVariantMap unanswered{
        {QStringLiteral("success"), false}, {QStringLiteral("answered"), false}, {QStringLiteral("sent"), true}};
    // The whole map is compared: "sent" without "answered" is what tells a caller that the
    // deletion may have happened.
    EXPECT_EQ(h.result(), unanswered);
    EXPECT_TRUE(logged(QStringLiteral("time-out")));
    // The late reply is dropped.
    server->release();
    EXPECT_TRUE(wait([this] { return server->handled_count() == 1; }));
    // The result was settled by the time-out and must not change when the real answer comes in.
    EXPECT_EQ(h.result(), unanswered);
}

TEST_F(request_frame_test, reply_texts_become_maps_and_versions_whole_numbers)
{
    const QVariantMap m = dbuseraccount::jsonstringtomap(QStringLiteral(R"({"a":1,"b":{"c":[1,"x"]},"d":null})"));
    EXPECT_EQ(m.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(m.value(QStringLiteral("b")).toMap().value(QStringLiteral("c")).toList().size(), 2);
    // A JSON null and a key that is absent give the same text, so this text can't tell the two
    // apart.
    EXPECT_EQ(rt::to_text(m.value(QStringLiteral("d"))), "null");
    EXPECT_EQ(rt::to_text(m.value(QStringLiteral("missing"))), "null");
    for (const char* bad : {"[1]", "oops", ""})
        EXPECT_THROW(dbuseraccount::jsonstringtomap(QString::fromLatin1(bad)), rt::error) << bad;
    // Everything from the first dot on is dropped, however many dots follow: 9.3.5 gives 9.
    EXPECT_EQ(dbuseraccount::versionfloor(QStringLiteral("13.0")), 13);
    EXPECT_EQ(dbuseraccount::versionfloor(QStringLiteral("9.3.5")), 9);
    orderedmap f;
    f.initialize();
    f.put(QStringLiteral("b"), 2);
    f.put(QStringLiteral("a"), QStringLiteral("x y"));
    // The order is that of the put() calls, not the alphabet, and the space stays as it is: this
    // function joins the pairs without escaping them.
    EXPECT_EQ(dbuseraccount::buildurlstring(f), "b=2&a=x y");
    f.clear();
    // An emptied map is an error here, not an empty text.
    EXPECT_THROW(dbuseraccount::buildurlstring(f), rt::error);
}

TEST_F(request_frame_test, a_reply_longer_than_the_cap_fails_without_being_read_whole)
{
    EXPECT_EQ(http_job(QStringLiteral("t")).max_reply_bytes, 16 * 1024 * 1024);  // the shipped setting
    // Valid JSON of 2,097,181 bytes (2 MiB of padding and 29 bytes around it), so its size alone
    // can make it fail.
    const QByteArray padded = R"({"status":"updated","pad":")" + QByteArray(2 * 1024 * 1024, 'x') + R"("})";
    server->set_reply(QStringLiteral("_big.php"), padded);
    struct cap_case {
        const char* name;
        std::function<void()> arrange;
        qint64 cap;
        bool success;
    };
    // A 1 MiB cap refuses the 2 MiB reply, while a cap equal to its exact size lets it through:
    // the limit itself is allowed. The last case has no announced length to judge by, so the bytes
    // must be counted.
    const cap_case cases[] = {
        {"length announced", [] {}, 1024 * 1024, false},
        {"just within the cap", [] {}, padded.size(), true},
        {"chunks without a length", [this] { server->inject(test::loopback_server::fault::oversized); },
         http_job(QStringLiteral("t")).max_reply_bytes, false},
    };
    for (const auto& c : cases) {
        c.arrange();
        log_lines.clear();
        http_job job(QStringLiteral("Big"));
        job.max_reply_bytes = c.cap;
        EXPECT_EQ(run(job.get(server->base_url() + QStringLiteral("_big.php"), {})), c.success) << c.name;
        EXPECT_EQ(job.result().object.isEmpty(), !c.success) << c.name;
        // Holds for the failures too: what is kept in memory stays within the cap.
        EXPECT_LE(job.result().body.size(), c.cap) << c.name;
        if (!c.success) {
            EXPECT_EQ(job.result().error, "reply too large") << c.name;
            EXPECT_TRUE(logged(QStringLiteral("the reply is longer than %1 bytes").arg(c.cap))) << c.name;
        }
    }
}

TEST_F(request_frame_test, the_reply_cap_is_a_setting)
{
    QTemporaryDir dir;
    // A positive whole number is taken. Zero, a text, a fraction or an absent key leaves the
    // setting as it was.
    const struct {
        const char* json;
        qint64 cap;
    } cases[] = {{R"({"maxreplybytes": 1000})", 1000},
                 {R"({"maxreplybytes": 0})", 16 * 1024 * 1024},
                 {R"({"maxreplybytes": "big"})", 16 * 1024 * 1024},
                 {R"({"maxreplybytes": 1.5})", 16 * 1024 * 1024},
                 {R"({})", 16 * 1024 * 1024}};
    // The configuration is shared by the whole process, so its value is put back at the end for
    // later tests.
    const qint64 saved = server_config::get().maxreplybytes;
    for (const auto& c : cases) {
        QFile f(dir.filePath(QStringLiteral("server.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.json);
        f.close();
        // Reset for each case, or the 1000 loaded by the first case would still stand where a
        // later file changes nothing.
        server_config::get().maxreplybytes = 16 * 1024 * 1024;
        // A value that can't be used does not make loading fail; the file counts as loaded and the
        // setting is kept.
        EXPECT_TRUE(server_config::get().load(f.fileName())) << c.json;
        EXPECT_EQ(server_config::get().maxreplybytes, c.cap) << c.json;
        // A new job starts with the cap from the configuration, so the setting reaches jobs built
        // after loading.
        EXPECT_EQ(http_job(QStringLiteral("t")).max_reply_bytes, c.cap) << c.json;
    }
    server_config::get().maxreplybytes = saved;
}

TEST_F(request_frame_test, a_reply_past_the_cap_is_cut_as_it_arrives_while_this_thread_is_busy)
{
    // The stream is 32 times the cap, which makes a connection cut early easy to tell from a reply
    // read to its end.
    constexpr qint64 cap = 2 * 1024 * 1024, streamed = 64 * 1024 * 1024;
    server->inject(test::loopback_server::fault::oversized);
    http_job job(QStringLiteral("Big"));
    job.max_reply_bytes = cap;
    const rt::handle<bool> h = rt::start(job.get(server->base_url() + QStringLiteral("_big.php"), {}));
    // Events must run until the first bytes flow; only then can this thread stop handling them.
    ASSERT_TRUE(wait([&] { return server->streamed_bytes() > 0; }));
    // This thread builds a page meanwhile and runs no event: the client closes the connection all
    // the same, as soon as the bytes pass the cap.
    QElapsedTimer busy;
    busy.start();
    // A plain sleep handles no events, so the cut has to come from work outside this thread. The
    // loop also ends when the whole stream is out or after 30 seconds, so a failure can't hang the
    // test.
    while (!server->stream_cut() && server->streamed_bytes() < streamed && busy.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(server->stream_cut());
    // Half the stream, 32 MiB, leaves room for bytes the server had already handed to the socket
    // buffers when the cut came.
    EXPECT_LT(server->streamed_bytes(), streamed / 2);  // the rest was never read
    // Events run again from here, which lets the waiting coroutine receive its result.
    ASSERT_TRUE(wait([&] { return h.done(); }));
    EXPECT_FALSE(h.result());
    EXPECT_EQ(job.result().error, "reply too large");
    EXPECT_TRUE(job.result().body.isEmpty());
    EXPECT_GT(job.result().received, cap);
    // The cap is checked per chunk, so the count may pass it by one chunk at the most.
    EXPECT_LE(job.result().received, cap + http_job::read_chunk_bytes);  // cut as it arrived
}
