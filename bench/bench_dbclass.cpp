/*
 * Times the gathering of one player's score data from a database of 10,000 scores. A fixture
 * points the application at temporary folders, writes a small catalogue there, and fills the
 * database of the shared starter object, which the benchmark then reads. Since that object
 * outlives the fixture, the destructor has to undo the set-up.
 */
#include <benchmark/benchmark.h>
#include <QTemporaryDir>

#include "app/starter.h"
#include "data/dbclass.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/scheduler.h"
#include "support/catalogue_fixture.h"

using namespace qv;

namespace {

// A documents folder with 10,000 scores of the current player over 41 games.
struct score_data_setup {
    // Members are destroyed after the destructor's body has run, so the stores are closed before
    // these folders are removed.
    QTemporaryDir home, assets;
    QStringList games;

    score_data_setup()
    {
        // Both variables must be set before the folders are reset and the stores opened, or the
        // paths would not lead to the temporary folders.
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        qputenv("QUORVEL_ASSETS", assets.path().toUtf8());
        rt::folders::reset();
        test::catalogue_options o;
        o.extra_games = 30;
        test::write_catalogue(assets.path(), QStringLiteral("norms.db"), o);
        test::write_percentiles(assets.path());
        starter& s = starter::get();
        s.globalkvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        s.globalkvstemp.open(home.path(), QStringLiteral("qvsettingstemp.txt"));
        dbclass& db = s.db;
        db.initialize();
        db.local_db_init();
        db.playername = QStringLiteral("Ann");
        db.uniqueid = QStringLiteral("ID-1");
        db.age = QStringLiteral("25-30");
        db.age2 = QStringLiteral("21-30");
        db.saveusertodb();
        db.loadgames();
        // The scores are filed under these catalogue keys. The list must not be empty, as its size
        // is the divisor that picks each row's game.
        for (const rowmap& r : db.fullgameslist)
            games << r.value(QStringLiteral("topscore")).toString();
        const qint64 now = rt::clock::now();
        // A single transaction spares a commit for each of the 10,000 inserts.
        db.sql1.begin_transaction();
        for (int i = 0; i < 10000; ++i) {
            // The cast makes the product 64-bit: the last row lies 9,999 x 2,700,000 =
            // 26,997,300,000 ms back, about 312 days, far beyond a 32-bit int.
            const qint64 when = now - qint64(i) * 45 * 60 * 1000;  // every 45 minutes back over 10 months
            // Games, levels and scores cycle at different lengths. With 41 games, rows 0, 41 and
            // 82 belong to the same game at levels 1, 3 and 2. The literal ID and name must match
            // the player saved above.
            db.sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                        "VALUES (?, ?, ?, 'ID-1', 'Ann', ?, 'YES')"),
                         {games.at(i % games.size()), QString::number(1 + i % 3), QString::number(i % 97),
                          rt::datetime::format(when, QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        }
        db.sql1.commit();
    }
    ~score_data_setup()
    {
        starter::get().db.initialize();
        starter::get().globalkvs.close();
        starter::get().globalkvstemp.close();
        qunsetenv("QUORVEL_HOME");
        qunsetenv("QUORVEL_ASSETS");
        rt::folders::reset();
    }
};

}  // namespace

// The fixture is built once, outside the timed loop, so each pass gathers the same stored scores
// again. The counters report how many games and best-score keys the run really had.
static void BM_GetScoreData10000Scores41Games(benchmark::State& state)
{
    score_data_setup setup;
    dbclass& db = starter::get().db;
    for (auto _ : state) {
        db.get_score_data();
        benchmark::DoNotOptimize(db.bestscores.count());
    }
    state.counters["games"] = double(setup.games.size());
    state.counters["best_keys"] = double(db.bestscores.count());
}
BENCHMARK(BM_GetScoreData10000Scores41Games)->Unit(benchmark::kMillisecond);
