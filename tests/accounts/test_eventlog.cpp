#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/vxappeventlog.h"

using namespace qv;

namespace {
class owner_module : public rt::sub_host {
public:
    owner_module()
    {
        def(QStringLiteral("EvLog_Sent"), [this](bool ok) { sent << ok; });
    }
    QList<bool> sent;
};
}  // namespace

class eventlog_test : public test::account_test {
protected:
    test::server_request last() { return server->requests().last(); }
    owner_module owner;
    vxappeventlog log;
};

TEST_F(eventlog_test, a_record_goes_as_nine_query_fields_and_the_owner_hears_of_it)
{
    log.initialize(&owner, QStringLiteral("EvLog"));
    logdata plain;
    plain.Initialize();
    struct event_case {
        std::function<void()> send;
        QStringList values;
    };
    const event_case cases[] = {
        {[&] { rt::start(log.logfullevent(plain, true)); }, {"", "", "", "", "0", "0", "0", "0", "0"}},
        {[&] { log.logsimplestringevent(QStringLiteral("Start"), QStringLiteral("a b&c"), 7, false); },
         {"Start", "", "a b&c", "", "0", "0", "0", "0", "7"}},
        {[&] { log.logsimplestringandintevent(QStringLiteral("Level"), QStringLiteral("x"), -3, 7, false); },
         {"Level", "", "x", "", "-3", "0", "0", "0", "7"}},
        {[&] { log.logsimplestringandfloatevent(QStringLiteral("Time"), QStringLiteral("x"), 2.5f, 7, false); },
         {"Time", "", "x", "", "0", "0", "2.5", "0", "7"}},
        {[&] { log.logsimplestringandfloatevent(QStringLiteral("Time"), QStringLiteral("x"), 3.0f, 7, false); },
         {"Time", "", "x", "", "0", "0", "3", "0", "7"}},
    };
    int n = 0;
    for (const event_case& c : cases) {
        c.send();
        ++n;
        ASSERT_TRUE(wait([&] { return owner.sent.size() == n; }));
        const test::server_request r = last();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.script, "_event_log.php");
        EXPECT_EQ(r.field_names(),
                  (QStringList{"Event_Name", "Event_Data", "Event_String1", "Event_String2", "Event_Integer1",
                               "Event_Integer2", "Event_Float1", "Event_Float2", "AuthenticatedUserId"}));
        QStringList values;
        for (const auto& f : r.fields)
            values << f.second;
        EXPECT_EQ(values, c.values);
    }
    EXPECT_EQ(owner.sent, QList<bool>(5, true));
}

TEST_F(eventlog_test, a_failed_request_is_logged_and_reported_false_and_nobody_to_tell_is_fine)
{
    log.initialize(&owner, QStringLiteral("EvLog"));
    server->inject(test::loopback_server::fault::status_500);
    log.logsimplestringevent(QStringLiteral("E"), QString(), 0, false);
    ASSERT_TRUE(wait([&] { return owner.sent.size() == 1; }));
    EXPECT_EQ(owner.sent, QList<bool>{false});
    EXPECT_TRUE(logged(QStringLiteral("job.ErrorMessage=status 500")));

    vxappeventlog silent;
    silent.initialize(&owner, QStringLiteral("Other"));
    silent.logsimplestringevent(QStringLiteral("E"), QString(), 0, false);
    ASSERT_TRUE(wait([&] { return server->handled_count() == 2; }));
    wait([] { return false; }, 50);
    EXPECT_EQ(owner.sent.size(), 1);
}

TEST_F(eventlog_test, a_map_becomes_the_fields_of_a_get)
{
    orderedmap m;
    m.initialize();
    EXPECT_TRUE(httphelper::maptostringforhttp(m).isEmpty());
    http_job bare(QStringLiteral("Map"));
    const rt::handle<bool> plain = httphelper::sendmap(bare, server->base_url() + QStringLiteral("_x.php"), m);
    ASSERT_TRUE(wait([&] { return plain.done(); }));
    EXPECT_TRUE(plain.result());
    EXPECT_EQ(last().target, "/qv_scripts/quorvel_x.php");
    m.put(QStringLiteral("a"), 1);
    m.put(QStringLiteral("b"), QStringLiteral("x"));
    EXPECT_EQ(httphelper::maptostringforhttp(m), (QStringList{"a", "1", "b", "x"}));
    http_job job(QStringLiteral("Map"));
    rt::handle<bool> h = httphelper::sendmap(job, server->base_url() + QStringLiteral("_x.php"), m);
    ASSERT_TRUE(wait([&] { return h.done(); }));
    EXPECT_EQ(last().target, "/qv_scripts/quorvel_x.php?a=1&b=x");
}
