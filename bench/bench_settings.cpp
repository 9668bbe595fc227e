// The table viewer (qv_bench_settings, offscreen, the built assets): the page built over 10,000
// stored scores of 41 games and its first page drawn (target: under 50 ms). The settings page's
// backup (a consistent copy written to a file) and restore (checked, safety copy, replaced and
// opened again) of a database holding 10,000 scores. The restore of 1,000,000 scores as the
// settings page runs it (in the background, replaced on the UI thread): its whole time and the
// longest time the UI thread ran no event.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "app/wiring.h"
#include "bench_home.h"
#include "data/appstate.h"
#include "event_gaps.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/coro.h"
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

// Runs a restore as the settings page does, to its end.
gamedb_backup::outcome restore(const QString& source, QObject& owner, std::function<void(int)> progress = {})
{
    const auto h = rt::start(gamedb_backup::restore_in_background(source, &owner, std::move(progress)));
    while (!h.done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return h.result();
}

void BM_RestoreTenThousandScores(benchmark::State& state)
{
    bench::bench_home home;
    add_scores(appstate::get().db.sql1);
    const QString source = home.dir.filePath(QStringLiteral("backup.db"));
    gamedb_backup::write_copy(source);
    QObject owner;
    for (auto _ : state) {
        if (restore(source, owner) != gamedb_backup::outcome::restored)
            state.SkipWithError("the restore failed");
    }
    appstate::get().db.initialize();
}
BENCHMARK(BM_RestoreTenThousandScores)->Unit(benchmark::kMillisecond);

// A backup of 1,000,000 scores of 41 games in the home's folder.
QString million_scores_backup(bench::bench_home& home)
{
    rt::sql& db = appstate::get().db.sql1;
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
        "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED, REACTIONTIME, GAMENAME) "
        "SELECT 'GAME' || (i % 41), '', i % 120, 'ID-1', 'Ann', 1700000000000 + i * 60000, 'YES', 400 + i % 300, "
        "'Game ' || (i % 41) FROM n"));
    const QString source = home.dir.filePath(QStringLiteral("million.db"));
    gamedb_backup::write_copy(source);
    return source;
}

void BM_RestoreMillionScoresInTheBackground(benchmark::State& state)
{
    bench::bench_home home;
    const QString source = million_scores_backup(home);
    QObject owner;
    double longest_ms = 0;
    int shown = 0;
    for (auto _ : state) {
        bench::event_gaps gaps;
        const gamedb_backup::outcome o = restore(source, owner, [&shown](int) { ++shown; });
        longest_ms = gaps.longest_ms();
        if (o != gamedb_backup::outcome::restored)
            state.SkipWithError("the restore failed");
    }
    state.counters["longest_block_ms"] = longest_ms;
    state.counters["progress_shown"] = shown;
    state.counters["rows"] =
        appstate::get().db.sql1.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toDouble();
    appstate::get().db.initialize();
}
BENCHMARK(BM_RestoreMillionScoresInTheBackground)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
