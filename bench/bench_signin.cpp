// The score download at sign-in: a reply carrying 10,000 stored scores turned into SCORES rows
// and the players rebuilt from them; the whole sign-in against the loopback server; and a sign-in
// bringing 100,000 scores, with the longest time the UI thread was blocked and the peak memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>

#include "accounts/dbuseraccount.h"
#include "accounts/server_config.h"
#include "app/starter.h"
#include "app/wiring.h"
#include "bench_memory.h"
#include "data/dbclass.h"
#include "event_gaps.h"
#include "platform/coro.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "support/catalogue_fixture.h"
#include "support/loopback_server.h"

using namespace qv;

namespace {

constexpr int scores = 10000;

struct signin_setup {
    QTemporaryDir home, assets;
    test::loopback_server server;
    int account = 0;
    int count;

    explicit signin_setup(int n = scores) : count(n)
    {
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        qputenv("QUORVEL_ASSETS", assets.path().toUtf8());
        rt::folders::reset();
        test::write_catalogue(assets.path());
        test::write_percentiles(assets.path());
        starter& s = starter::get();
        s.globalkvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        s.globalkvstemp.open(home.path(), QStringLiteral("qvsettingstemp.txt"));
        connect_layers();
        server_config::get().weburl = server.base_url();
        dbclass& db = s.db;
        db.initialize();
        db.local_db_init();
        db.loadgames();
        dbuseraccount::instance().initialize(QStringLiteral("gamedb.db"), nullptr, server.base_url(), true);
        server.add_account(QStringLiteral("zoe@example.com"), QStringLiteral("secret1"), QStringLiteral("Zoe"), 1980);
        account = server.account_id(QStringLiteral("zoe@example.com"));
        server.add_scores(account, count,
                          {QStringLiteral("MentalRot"), QStringLiteral("Word Memory"), QStringLiteral("ReactSeq")},
                          {QStringLiteral("Zoe"), QStringLiteral("Kid"), QStringLiteral("Max")});
    }
    ~signin_setup()
    {
        dbuseraccount::instance().globals();
        starter::get().db.initialize();
        starter::get().globalkvs.close();
        starter::get().globalkvstemp.close();
        disconnect_layers();
        qunsetenv("QUORVEL_HOME");
        qunsetenv("QUORVEL_ASSETS");
        rt::folders::reset();
    }
    void clear()
    {
        rt::sql& sql = starter::get().db.sql1;
        sql.exec(QStringLiteral("DELETE FROM SCORES"));
        sql.exec(QStringLiteral("DELETE FROM GAMERS"));
        sql.exec(QStringLiteral("DELETE FROM USERS"));
    }
    // The sign-in reply as the server sends it; with `keep`, its records hold only those fields.
    QByteArray reply_text(const QStringList& keep = {}) const
    {
        const QJsonObject head{{"status", "success"},        {"id", account},      {"nickname", "Zoe"},
                               {"email", "zoe@example.com"}, {"photourl", ""},     {"age", 1980},
                               {"scorestatus", "success"},   {"scorecount", count}};
        QByteArray text = QJsonDocument(head).toJson(QJsonDocument::Compact);
        text.chop(1);
        const QList<QJsonObject> rows = server.account_scores(account);
        for (int i = 0; i < rows.size(); ++i) {
            QJsonObject record = rows[i];
            for (const QString& key : record.keys())
                if (!keep.isEmpty() && !keep.contains(key))
                    record.remove(key);
            text += ",\"data" + QByteArray::number(i) + "\":" + QJsonDocument(record).toJson(QJsonDocument::Compact);
        }
        text += '}';
        return text;
    }
    // The same, parsed.
    QVariantMap reply() const { return dbuseraccount::jsonstringtomap(QString::fromUtf8(reply_text())); }
};

}  // namespace

// The parsed reply of 10,000 scores into the local database, players rebuilt.
static void BM_Download10000Scores(benchmark::State& state)
{
    signin_setup setup;
    const QVariantMap reply = setup.reply();
    dbclass& db = starter::get().db;
    for (auto _ : state) {
        state.PauseTiming();
        setup.clear();
        state.ResumeTiming();
        const rt::handle<bool> h = rt::start(dbuseraccount::instance().processdownloadeddata(reply));
        while (!h.done())
            QCoreApplication::processEvents();
    }
    state.counters["rows"] = db.sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toDouble();
    state.counters["players"] =
        db.sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM GAMERS")).toDouble();
}
BENCHMARK(BM_Download10000Scores)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The e-mail sign-in from the request to the stored rows: the exchange, the reply's parse and
// the processing.
static void BM_SignIn10000Scores(benchmark::State& state)
{
    signin_setup setup;
    rt::sub_host page;
    bool done = false;
    page.def(QStringLiteral("DbUserAccount_LoginSucceeded"), [&done] { done = true; });
    for (auto _ : state) {
        state.PauseTiming();
        setup.clear();
        done = false;
        state.ResumeTiming();
        rt::start(dbuseraccount::instance().remote_attemptlogin(QStringLiteral("zoe@example.com"),
                                                                QStringLiteral("secret1"), &page));
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] =
        starter::get().db.sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toDouble();
}
BENCHMARK(BM_SignIn10000Scores)->Unit(benchmark::kMillisecond)->MinTime(2.0);

namespace {

}  // namespace

// The e-mail sign-in of an account with 100,000 stored scores, from the request to
// DbUserAccount_LoginSucceeded: the longest time the UI thread ran no event (a timer that fires
// whenever the event loop turns measures the gaps), and the peak resident memory (VmHWM, reset
// before the request; target: under 200 MB). The server sends a fixed reply made beforehand, so
// only its copy of the reply's bytes counts. The records carry six of their fields: 100,000 of
// them make 13 MB, within the 16 MB cap.
static void BM_SignIn100000ScoresResponsive(benchmark::State& state)
{
    signin_setup setup(100000);
    const QByteArray text =
        setup.reply_text({"Id", "gameName", "totalScore", "nickname", "playdate", "remote_uniqueid"});
    setup.server.set_reply(QStringLiteral("_login.php"), text);
    rt::sub_host page;
    bool done = false;
    page.def(QStringLiteral("DbUserAccount_LoginSucceeded"), [&done] { done = true; });
    double longest_ms = 0, peak_mb = 0, base_mb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup.clear();
        done = false;
        malloc_trim(0);  // what the setup freed goes back first
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            state.SkipWithError("/proc/self/clear_refs could not reset the peak");
        clear.close();
        base_mb = double(bench::status_kb("VmRSS:")) / 1024.0;
        state.ResumeTiming();
        bench::event_gaps gaps;
        const auto h = rt::start(dbuseraccount::instance().remote_attemptlogin(QStringLiteral("zoe@example.com"),
                                                                               QStringLiteral("secret1"), &page));
        while (!done && !(h.done() && !h.result()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest_ms = gaps.longest_ms();
        if (!done)
            state.SkipWithError("the sign-in failed");
        peak_mb = double(bench::status_kb("VmHWM:")) / 1024.0;
    }
    state.counters["longest_block_ms"] = longest_ms;
    state.counters["peak_rss_MB"] = peak_mb;
    state.counters["rss_before_MB"] = base_mb;
    state.counters["reply_MB"] = double(text.size()) / (1024.0 * 1024.0);
    state.counters["rows"] =
        starter::get().db.sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toDouble();
}
BENCHMARK(BM_SignIn100000ScoresResponsive)->Iterations(1)->Unit(benchmark::kMillisecond);
