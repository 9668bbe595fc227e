// The score download at sign-in: a reply carrying 10,000 stored scores turned into SCORES rows
// and the players rebuilt from them; and the whole sign-in against the loopback server.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "accounts/dbuseraccount.h"
#include "accounts/server_config.h"
#include "app/starter.h"
#include "app/wiring.h"
#include "data/dbclass.h"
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

    signin_setup()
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
        server.add_scores(account, scores,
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
    // The sign-in reply as the server sends it, parsed.
    QVariantMap reply() const
    {
        const QJsonObject head{{"status", "success"},        {"id", account},       {"nickname", "Zoe"},
                               {"email", "zoe@example.com"}, {"photourl", ""},      {"age", 1980},
                               {"scorestatus", "success"},   {"scorecount", scores}};
        QByteArray text = QJsonDocument(head).toJson(QJsonDocument::Compact);
        text.chop(1);
        const QList<QJsonObject> rows = server.account_scores(account);
        for (int i = 0; i < rows.size(); ++i)
            text += ",\"data" + QByteArray::number(i) + "\":" + QJsonDocument(rows[i]).toJson(QJsonDocument::Compact);
        text += '}';
        return dbuseraccount::jsonstringtomap(QString::fromUtf8(text));
    }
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
        dbuseraccount::instance().processdownloadeddata(reply);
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
