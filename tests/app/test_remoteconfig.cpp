// Remote configuration: the copy into globalvars.remotecfgdata behind the gate key, the
// registered defaults, the list texts, and the service's document over HTTP with its time-out,
// cache and refusal of addresses that are not https.
#include <gtest/gtest.h>

#include <QFile>

#include "app/analytics.h"
#include "app/remoteconfig.h"
#include "app/starter.h"
#include "app_fixture.h"
#include "globals/globalvars.h"
#include "platform/files.h"
#include "support/failing_reads.h"
#include "support/fixtures.h"
#include "support/loopback_server.h"

using namespace qv;

// One row of the splitting test: a list text and the exact pieces expected, with blanks and inner
// empty pieces kept as they are.
struct split_case {
    const char* text;
    QStringList pieces;
};
// GoogleTest finds this by the argument's type and prints the list text when a case fails, where
// it would otherwise dump the struct's bytes.
void PrintTo(const split_case& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class remote_list_test : public ::testing::TestWithParam<split_case> {};

TEST_P(remote_list_test, a_list_text_splits_at_every_comma_without_the_empty_pieces_at_the_end)
{
    EXPECT_EQ(starter::split_remote_list(QString::fromLatin1(GetParam().text)), GetParam().pieces);
}
// Only the end is trimmed: "A,B,," gives A and B, while ",A" keeps its leading empty piece. The
// empty text yields one empty piece, not an empty list.
INSTANTIATE_TEST_SUITE_P(remote_lists, remote_list_test,
                         ::testing::Values(split_case{"A,,B", {"A", "", "B"}}, split_case{"A,B,,", {"A", "B"}},
                                           split_case{",A", {"", "A"}}, split_case{"", {""}},
                                           split_case{"Google", {"Google"}}, split_case{" a , b", {" a ", " b"}}));

class remoteconfig_test : public test::app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        // Taken before a test changes the address or the time-out, so that TearDown can put the
        // shared settings back for the next test.
        saved_ = remoteconfig::deployment();
        globalvars::get().globals();
        st().globals();
        st().firebaseanalytics.initialize();
        // The reply for tests that set none holds just the gate key, so a copy made from it would
        // show the registered defaults.
        server.set_reply("_remoteconfig.json", R"({"Always_True_ios": true})");
    }
    void TearDown() override
    {
        remoteconfig::deployment() = saved_;
        st().globals();
        globalvars::get().globals();
        app_test::TearDown();
    }
    static starter& st() { return starter::get(); }
    QString address() const { return server.base_url() + "_remoteconfig.json"; }

    // Starts the service as start-up does and waits for its answer to be handled.
    void fetch(const QString& url, qint64 advance_ms = 0)
    {
        remoteconfig::deployment().url = url;
        // A test may fetch twice; a completion line left from the first fetch would end the wait
        // below at once.
        log.lines.clear();
        st().getremoteconfig();
        // The clock moves only once the request is at the server, so the time-out strikes a fetch
        // that is under way and not one still waiting to be posted.
        if (advance_ms > 0) {
            ASSERT_TRUE(request_sent());
            clock_->advance(advance_ms);
        }
        // Each round runs the posted work, without which the fetch would not progress. Either log
        // line ends the wait: 41048577 reports a completed fetch, good or failed, and 4983041 a
        // refused address.
        ASSERT_TRUE(test::wait_until(
            [&] {
                clock_->run_pending();
                return log.has("41048577 ") || log.has("4983041 ");
            },
            10000));
        // Runs what the handling of the answer may have posted, so that the caller's checks see
        // the final state.
        clock_->run_pending();
        // The mark for the next request_sent(): after one request it is 1, and only a count of 2
        // then means a new one.
        requests_before_ = server.request_count();
    }
    // Runs the service's posted work until its request reached the server.
    bool request_sent()
    {
        return test::wait_until(
            [&] {
                clock_->run_pending();
                return server.request_count() > requests_before_;
            },
            30000);
    }
    // A log that cannot be opened reads as empty text, that is, as no events.
    QString analytics_events() const
    {
        QFile f(analytics::log_path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // These are the values before any copy, not the registered defaults: a copy from a document
    // lacking the keys would give ForceDarkMode true and Review_Bugger_Location "After_Game". The
    // checks therefore tell whether a copy took place.
    static void expect_initial_values(const remoteconfigdata& r)
    {
        EXPECT_TRUE(r.IsInitialized);
        EXPECT_FALSE(r.AllGamesinTC);
        EXPECT_FALSE(r.ForceDarkMode);
        EXPECT_EQ(r.RateThreshhold, 0);
        EXPECT_EQ(r.Review_Bugger_Location, "");
        EXPECT_TRUE(r.smallads.isEmpty());
    }

    test::loopback_server server;
    test::log_capture log;
    int requests_before_ = 0;

private:
    remoteconfig::deployment_settings saved_;
};

TEST_F(remoteconfig_test, a_document_without_the_gate_key_copies_nothing)
{
    server.set_reply("_remoteconfig.json", R"({"AllGamesInTC_ios": true, "TCViewType_ios": 7})");
    fetch(address());
    expect_initial_values(globalvars::get().remotecfgdata);
    EXPECT_EQ(globalvars::get().remotecfgdata.TCViewType, 0);
    EXPECT_FALSE(st().remoteconfigloaded);
    EXPECT_TRUE(analytics_events().contains("remote_config_not_valid_ios"));
    EXPECT_FALSE(analytics_events().contains("remote_config_valid_ios\""));
}

TEST_F(remoteconfig_test, keys_the_document_lacks_take_their_registered_defaults)
{
    // The values come in mixed forms on purpose: the gate key and the number 3 as texts, and 1 for
    // a boolean. All must still convert.
    server.set_reply("_remoteconfig.json",
                     R"({"Always_True_ios": "true", "SmallAds_ios": "A,,B", "QV_StartupAdEnabled_ios": false,
                         "TCViewType_ios": "3", "learning_between": 1, "QV_Review_Bugger_Type_ios": "Stars"})");
    fetch(address());
    const remoteconfigdata& r = globalvars::get().remotecfgdata;
    EXPECT_TRUE(st().remoteconfigloaded);
    EXPECT_TRUE(r.ForceDarkMode);  // absent: its default 1
    EXPECT_TRUE(r.AllGamesinTC);
    EXPECT_EQ(r.CriticalMemory, 0);  // absent and without a default
    EXPECT_FALSE(r.BrainNewsEnabled);
    EXPECT_TRUE(r.StartupAdEnabled);  // whatever the service says
    // The list goes through the same kind of splitting as above, so the empty piece between the
    // two commas stays.
    EXPECT_EQ(r.smallads, QStringList({"A", "", "B"}));
    // The document has no such list, so the three pieces come from the registered default.
    EXPECT_EQ(r.intads, QStringList({"3", "3", "3"}));
    EXPECT_EQ(r.TCViewType, 3);
    EXPECT_TRUE(r.learningbetween);
    EXPECT_EQ(r.Review_Bugger_Type, "Stars");
    EXPECT_EQ(r.Review_Bugger_Location, "After_Game");
    EXPECT_EQ(r.HouseAdMinimumMs, 15000);
    EXPECT_EQ(r.OpenAd_InterAdInterval_Mins, 120);
    EXPECT_EQ(r.MenuType, 0);  // never from the service
    EXPECT_FALSE(r.NativeAdHighContrast);
    EXPECT_FALSE(r.SortGamesByPopularity);
    EXPECT_TRUE(log.has("41048583 <<->> Retrieving remote config values to local variables"));
    EXPECT_TRUE(log.has("41048619 GlobalVars.RemoteCfgData.StartupAdEnabled = true"));
    EXPECT_TRUE(log.has("41048637 Menu Type from RemoteConfig=0"));
    EXPECT_TRUE(analytics_events().contains("remote_config_valid_ios"));
}

TEST_F(remoteconfig_test, a_failed_fetch_without_earlier_values_leaves_the_initial_values)
{
    server.inject(test::loopback_server::fault::status_500);
    fetch(address());
    expect_initial_values(globalvars::get().remotecfgdata);
    EXPECT_TRUE(log.has("41048644 "));
    // The text is common to the valid and the not-valid event, so this rules out both: without any
    // values the gate is not even judged.
    EXPECT_FALSE(analytics_events().contains("remote_config"));
}

TEST_F(remoteconfig_test, a_failed_fetch_keeps_the_last_good_values)
{
    server.set_reply("_remoteconfig.json", R"({"Always_True_ios": true, "TCViewType_ios": 4})");
    fetch(address());
    ASSERT_EQ(globalvars::get().remotecfgdata.TCViewType, 4);
    EXPECT_TRUE(QFile::exists(remoteconfig::cache_path()));

    // The next start: the server fails, the values of the earlier fetch are used.
    st().globals();
    st().firebaseanalytics.initialize();
    // This time an answer does arrive but cannot be parsed, which has to count as a failed fetch
    // just as an error status does.
    server.inject(test::loopback_server::fault::not_json);
    fetch(address());
    // Status 1 is reported although the server failed, because cached values were found; 2 means
    // that neither source gave any.
    EXPECT_TRUE(log.has("41048577 RemoteConfig_FetchedAndActivatedWithCompletion(1 As Int,"));
    EXPECT_EQ(globalvars::get().remotecfgdata.TCViewType, 4);
    EXPECT_TRUE(st().remoteconfigloaded);
}

TEST_F(remoteconfig_test, earlier_values_that_cannot_be_read_are_not_taken_for_none_and_stay)
{
    server.set_reply("_remoteconfig.json", R"({"Always_True_ios": true, "TCViewType_ios": 4})");
    fetch(address());
    const QByteArray cached = rt::files::read_bytes(QString(), remoteconfig::cache_path());

    st().globals();
    st().firebaseanalytics.initialize();
    server.inject(test::loopback_server::fault::status_500);
    {
        // Reads of the cache fail only inside this block, so the later comparison of the file's
        // bytes can read it again.
        test::failing_reads failing_disk(remoteconfig::cache_path());
        fetch(address());
        // Shows that the service did try the cache; otherwise the test could pass without meeting
        // the failing read.
        EXPECT_GT(failing_disk.seen(), 0);
    }
    // The failure says why the earlier values are not used.
    EXPECT_TRUE(log.has("41048577 RemoteConfig_FetchedAndActivatedWithCompletion(2 As Int,"))
        << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.has("The values of an earlier fetch could not be read: Cannot read "))
        << log.lines.join('\n').toStdString();
    // The first fetch had switched ForceDarkMode on through its default, so finding it off shows
    // that the old values were cleared and none were copied back.
    expect_initial_values(globalvars::get().remotecfgdata);
    // An unreadable cache must be neither deleted nor overwritten, since a later start may read
    // it.
    EXPECT_EQ(rt::files::read_bytes(QString(), remoteconfig::cache_path()), cached);

    // Read again, they are the earlier fetch's values.
    st().globals();
    st().firebaseanalytics.initialize();
    // With the server failing again, the 4 expected below can come only from the cache.
    server.inject(test::loopback_server::fault::status_500);
    fetch(address());
    EXPECT_TRUE(log.has("41048577 RemoteConfig_FetchedAndActivatedWithCompletion(1 As Int,"));
    EXPECT_EQ(globalvars::get().remotecfgdata.TCViewType, 4);
}

TEST_F(remoteconfig_test, a_fetch_that_outlasts_its_time_out_fails)
{
    remoteconfig::deployment().timeout_ms = 500;
    server.inject(test::loopback_server::fault::hold);
    // Advancing the test clock by the full 500 ms triggers the time-out while the server still
    // holds the reply.
    fetch(address(), 500);
    EXPECT_TRUE(log.has("41048577 RemoteConfig_FetchedAndActivatedWithCompletion(2 As Int,"));
    expect_initial_values(globalvars::get().remotecfgdata);
    // The held request is let go and waited for, so that the test does not end while the server is
    // still busy with it.
    server.release();
    ASSERT_TRUE(test::wait_until([&] { return server.handled_count() > 0; }, 30000));
}

TEST_F(remoteconfig_test, an_address_that_is_not_https_is_refused_before_any_connection)
{
    // Names under .invalid are reserved and never resolve, so no real host could be reached even
    // if the refusal did not happen.
    fetch("http://config.quorvel.invalid/remote.json");
    EXPECT_TRUE(log.has("4983041 The remote configuration needs an https address."));
    EXPECT_EQ(server.request_count(), 0);
    expect_initial_values(globalvars::get().remotecfgdata);
}

TEST_F(remoteconfig_test, without_an_address_the_bundled_document_stands_for_the_service)
{
    fetch(QString());
    EXPECT_EQ(server.request_count(), 0);
    EXPECT_TRUE(st().remoteconfigloaded);
    EXPECT_TRUE(globalvars::get().remotecfgdata.AllGamesinTC);
    EXPECT_EQ(globalvars::get().remotecfgdata.RateThreshhold, 100);
}

TEST_F(remoteconfig_test, an_answer_for_an_earlier_start_is_dropped)
{
    // The steps of fetch() are written out here because it waits for the completion line, which
    // must never come in this test, and the restart has to fall between request and reply.
    remoteconfig::deployment().url = address();
    server.inject(test::loopback_server::fault::hold);
    st().getremoteconfig();
    ASSERT_TRUE(request_sent());
    st().globals();  // a restart while the fetch is on its way
    server.release();
    // The wait is for the end of the download itself, so the missing completion line means a
    // dropped answer and not a slow one.
    ASSERT_TRUE(test::wait_until(
        [&] {
            clock_->run_pending();
            return log.has("JobDone Success");
        },
        30000));
    // Gives a wrongly kept answer its chance to be handled before its absence is checked.
    clock_->run_pending();
    EXPECT_FALSE(log.has("41048577 "));
    // The reply carries the gate key, so had it been used, the registered default would have made
    // this true.
    EXPECT_FALSE(globalvars::get().remotecfgdata.AllGamesinTC);
}
