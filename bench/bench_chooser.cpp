// The player chooser over 100,000 stored players (qv_bench_chooser, offscreen, the built assets):
// the time the window is blocked from the request to the list drawn (target: at most 0.5 s), one
// letter typed into its search drawn, and the resident memory the open chooser adds (target: at
// most 100 MB).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include "accounts/dbuiclass.h"
#include "app/wiring.h"
#include "bench_home.h"
#include "bench_memory.h"
#include "data/appstate.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"

using namespace qv;

namespace {

constexpr int players = 100000;

// One recursive statement makes all the rows inside the database, sparing 100,000 separate bound
// inserts. The recursion goes on while i is below the bound count, so the step from 99,999 yields
// the last row, 100,000.
void add_players(rt::sql& db)
{
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, YOB) "
                           "SELECT 'Player ' || i, 'ID-' || i, '', '31-40', 0, 0, 0, 1, 1990 FROM n"),
            {players});
}

// Brings the window to a finished state within the call. Objects given to deleteLater are flushed
// explicitly, because processEvents alone does not delete them outside an event loop, and repaint
// draws at once, so the drawing falls inside a running timer.
void drain(QWidget& window)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.repaint();
}

void BM_ChooserOfManyPlayers(benchmark::State& state)
{
    bench::bench_home home;
    connect_layers();
    add_players(appstate::get().db.sql1);
    auto window = std::make_unique<rt::main_window>();
    window->resize(375, 667);
    window->show();
    drain(*window);
    // Taken after the empty window has been drawn, so its own memory is not counted as the
    // chooser's.
    const qint64 rss_before = bench::status_kb("VmRSS:");
    qint64 rss_open = 0;
    double open_ms = 0, search_ms = 0;
    for (auto _ : state) {
        auto* page = new rt::page;
        window->nav()->push(page);
        drain(*window);
        // Started only once the empty page is drawn. open_ms is therefore narrower than the
        // library's own time for the iteration, which also includes pushing the page.
        QElapsedTimer blocked;
        blocked.start();
        auto* dialogs = new dbuiclass(page->root());
        dialogs->initialize(page->root(), nullptr);
        const rt::handle<QString> chosen = dialogs->set_name2(false);
        drain(*window);
        open_ms += double(blocked.nsecsElapsed()) / 1e6;
        auto* list = window->findChild<QListView*>(QStringLiteral("sheetlist"));
        auto* search = window->findChild<QLineEdit*>();
        // The list's model holds two rows besides the players, so 100,002 are expected. A shorter
        // list would make the timings meaningless, hence the error and the exit from the loop.
        if (!list || list->model()->rowCount() != players + 2 || !search) {
            state.SkipWithError("the chooser did not show every player");
            break;
        }
        rss_open = std::max(rss_open, bench::status_kb("VmRSS:"));
        blocked.restart();
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
        // The key goes to the list, not to the search field, which is only checked to exist.
        // sendEvent returns after the key has been handled, so that work and the redraw both
        // count.
        QCoreApplication::sendEvent(list, &letter);
        drain(*window);
        search_ms += double(blocked.nsecsElapsed()) / 1e6;
        // Closing the chooser is left out of the measure, and the drain deletes what was put off,
        // so the next pass starts from an empty window.
        state.PauseTiming();
        window->nav()->set_pages({});
        drain(*window);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = open_ms / n;
    state.counters["search_ms"] = search_ms / n;
    // The highest reading of the passes less the baseline, turned from KB into MB.
    state.counters["rss_added_mb"] = double(rss_open - rss_before) / 1024.0;
    window.reset();
    disconnect_layers();
}
BENCHMARK(BM_ChooserOfManyPlayers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
#include "bench_run.h"

int main(int argc, char** argv) { return qv::bench::run_benchmarks(argc, argv); }
