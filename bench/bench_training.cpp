// The Training Center as a player meets it (qv_bench_training; offscreen, 375 x 667, the built
// catalogue): the page built with its proposal, card and last game's chart over 10,000 stored
// scores of the 41 games, opened afresh in a new run (a new proposal dealt from the deck) and
// rebuilt on a return (the proposal kept).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateTime>
#include <memory>

#include "bench_app.h"
#include "bench_events.h"
#include "data/appstate.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform_ui/application.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/label.h"
#include "training/trainingcenter.h"

using namespace qv;

namespace {

using bench::run_until;
constexpr int stored_scores = 10000;

class app : public bench::started_app {
public:
    app()
    {
        dbclass& db = appstate::get().db;
        const int games = int(db.gameslist2.size());
        const QDateTime start = QDateTime::currentDateTime().addDays(-400);
        db.sql1.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < stored_scores; ++i)
            add_score(rt::to_text(db.gameslist2[i % games].value(QStringLiteral("topscore"))), 10 + i % 17,
                      start.addSecs(i * 60L).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        db.sql1.exec(QStringLiteral("COMMIT"));
        db.get_score_data();
    }
    // The first screen: the card with its proposal.
    static bool built()
    {
        trainingcenter& t = trainingcenter::get();
        return t.lblgametitle && !t.lblgametitle->text().isEmpty();
    }
    // The last game's panel with its chart, below the first screen.
    static bool chart_built() { return built() && trainingcenter::get().areachart1; }
    static void close() { close_page(QStringLiteral("TrainingCenter")); }
};

std::unique_ptr<app> started;

app& the_app()
{
    if (!started)
        started = std::make_unique<app>();
    return *started;
}

// Opening the page in a new run: a proposal dealt and its card built (chart: also the last
// game's panel and chart below the first screen).
void open(benchmark::State& state, bool (*done)())
{
    the_app();
    for (auto _ : state) {
        state.PauseTiming();
        trainingcenter::get().globals();
        state.ResumeTiming();
        pagestack::get().startactivity(QStringLiteral("TrainingCenter"));
        if (!run_until(done, 10000))
            state.SkipWithError("the page was not built");
        state.PauseTiming();
        app::close();
        state.ResumeTiming();
    }
}
void BM_training_center_open(benchmark::State& state) { open(state, app::built); }
void BM_training_center_open_with_chart(benchmark::State& state) { open(state, app::chart_built); }

// The rebuild of every resume (back from a game or the how-to page): the proposal is kept.
void BM_training_center_rebuild(benchmark::State& state)
{
    the_app();
    pagestack::get().startactivity(QStringLiteral("TrainingCenter"));
    run_until(app::chart_built, 10000);
    for (auto _ : state) {
        trainingcenter::get().ar();
        if (!run_until(app::chart_built, 10000))
            state.SkipWithError("the chart was not built");
    }
    app::close();
}

}  // namespace

BENCHMARK(BM_training_center_open)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_training_center_open_with_chart)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_training_center_rebuild)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    return bench::run_app_benchmarks(argc, argv, [] { started.reset(); });
}
