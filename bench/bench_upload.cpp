// The score upload: building the body of 1,000 unsynced rows, posting it to the loopback
// server and marking the rows synced when it answers.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "accounts/scoresync.h"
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

// Gives a benchmark its own data folders, a loopback server and a database of 1,000 unsynced
// scores. The members are destroyed after the destructor's body, so the stores are closed before
// the temporary folders are deleted and the server goes.
struct upload_setup {
    QTemporaryDir home, assets;
    test::loopback_server server;

    upload_setup()
    {
        // Both variables are set before the folders are reset and before any store or database is
        // opened.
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
        // One transaction holds all the inserts; without it each row would be a commit of its own
        // and the setup far slower.
        db.sql1.begin_transaction();
        // Scores run from 0 to 96 and start over, while the zero-padded counter keeps every
        // GAMEDATE different: row 98 gets score 1 and a date ending in 0098.
        for (int i = 0; i < 1000; ++i)
            db.sql1.exec(
                QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, SCORE2, SCORE3, ACCURACY, GAMENAME, "
                               "OS, REACTIONTIME, TOTALANSWERED, TOTALRIGHT, UNIQUEID, NAME, GAMEDATE, YOB, "
                               "VERSION, SYNCED) VALUES ('MENTALROTATION', '1', ?, '0', '0', '0.8', "
                               "'MentalRot', 'ios', '1.5', '25.0', '20', 'ID-1', 'O''Neil', ?, 1990, "
                               "'3.1.0ip', 'NO')"),
                {QString::number(i % 97), QStringLiteral("2025-01-01 00:00:%1").arg(i, 4, 10, QLatin1Char('0'))});
        db.sql1.commit();
    }
    ~upload_setup()
    {
        starter::get().db.initialize();
        starter::get().globalkvs.close();
        starter::get().globalkvstemp.close();
        disconnect_layers();
        qunsetenv("QUORVEL_HOME");
        qunsetenv("QUORVEL_ASSETS");
        rt::folders::reset();
    }
};

}  // namespace

// One pass over 1,000 rows, from reading them to marking them synced.
static void BM_Upload1000Rows(benchmark::State& state)
{
    upload_setup setup;
    dbclass& db = starter::get().db;
    for (auto _ : state) {
        // The pass before left its rows synced, so they are set back to NO, off the clock, to give
        // each iteration the same work.
        state.PauseTiming();
        db.sql1.exec(QStringLiteral("UPDATE SCORES SET SYNCED='NO'"));
        state.ResumeTiming();
        scoresync::get().service_create();
        // Sleeps until an event arrives, then looks at the count again, so the wait does not spin.
        while (scoresync::get().passes_waiting() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Read after the timed loop, so it describes the last pass only: 0 means every row was marked.
    state.counters["unsynced_after"] = double(db.unsync_count());
    state.counters["server_rows"] = double(setup.server.score_count());
}
BENCHMARK(BM_Upload1000Rows)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Building the body only.
static void BM_UploadBody1000Rows(benchmark::State& state)
{
    upload_setup setup;
    dbclass& db = starter::get().db;
    // Read once, outside the loop, so the query is not timed. ROWID is named because SQLite leaves
    // the implicit row id out of `*`.
    const rowlist rows =
        dbutils2::get().executelistofmaps(db.sql1, QStringLiteral("SELECT ROWID AS rowid, * FROM SCORES"));
    for (auto _ : state)
        benchmark::DoNotOptimize(scoresync::get().build_body(rows).size());
}
BENCHMARK(BM_UploadBody1000Rows)->Unit(benchmark::kMillisecond);
