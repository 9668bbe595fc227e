// The table viewer (qv_bench_settings, offscreen, the built assets): the page built over 10,000
// stored scores of 41 games and its first page drawn (target: under 50 ms). The settings page's
// backup (a consistent copy written to a file) and restore (checked, safety copy, replaced and
// opened again) of a database holding 10,000 scores.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "app/wiring.h"
#include "bench_home.h"
#include "data/appstate.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/table_view.h"
#include "settings/adminactivity.h"
#include "settings/gamedb_backup.h"

using namespace qv;

namespace {

void add_scores(rt::sql& db)
{
    db.begin_transaction();
    for (int i = 0; i < 10000; ++i)
        db.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED, "
                               "REACTIONTIME, GAMENAME) VALUES (?, '', ?, 'ID-1', 'Ann', ?, 'YES', ?, ?)"),
                {QStringLiteral("GAME%1").arg(i % 41), i % 120, 1700000000000LL + i * 60000LL, 400 + i % 300,
                 QStringLiteral("Game %1").arg(i % 41)});
    db.commit();
}

void BM_TableViewerScores(benchmark::State& state)
{
    bench::bench_home home;
    connect_layers();
    add_scores(appstate::get().db.sql1);
    auto window = std::make_unique<rt::main_window>();
    window->resize(375, 667);
    window->show();
    pagestack::get().navcontrol = window->nav();
    dbtableviewer& viewer = dbtableviewer::get();
    for (auto _ : state) {
        // The table to show is the page's record.
        pagestack::get().open(QStringLiteral("DbTableViewer"), tableviewdata{QStringLiteral("SCORES")});
        QCoreApplication::processEvents();
        window->repaint();
        state.PauseTiming();
        // The viewer shows a page of rows at a time.
        if (!viewer.xptable1 || viewer.xptable1->row_count() == 0) {
            state.SkipWithError("the table was not filled");
            break;
        }
        if (viewer.activity)
            viewer.activity->finish();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    window->nav()->set_pages({});
    QCoreApplication::processEvents();
    pagestack::get().globals();
    pagestack::get().navcontrol = nullptr;
    disconnect_layers();
}
BENCHMARK(BM_TableViewerScores)->Unit(benchmark::kMillisecond);

void BM_BackupTenThousandScores(benchmark::State& state)
{
    bench::bench_home home;
    add_scores(appstate::get().db.sql1);
    const QString target = home.dir.filePath(QStringLiteral("backup.db"));
    for (auto _ : state)
        gamedb_backup::write_copy(target);
    appstate::get().db.initialize();
}
BENCHMARK(BM_BackupTenThousandScores)->Unit(benchmark::kMillisecond);

void BM_RestoreTenThousandScores(benchmark::State& state)
{
    bench::bench_home home;
    add_scores(appstate::get().db.sql1);
    const QString source = home.dir.filePath(QStringLiteral("backup.db"));
    gamedb_backup::write_copy(source);
    for (auto _ : state) {
        if (gamedb_backup::restore(source) != gamedb_backup::outcome::restored)
            state.SkipWithError("the restore failed");
    }
    appstate::get().db.initialize();
}
BENCHMARK(BM_RestoreTenThousandScores)->Unit(benchmark::kMillisecond);

}  // namespace
