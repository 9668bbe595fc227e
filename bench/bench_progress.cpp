// The progress pages over a long history (qv_bench_progress; offscreen, 375 x 667, the built
// catalogue): 10,000 stored scores spread over 41 games. Scores by Area built from its summaries
// (read again, as on the first visit of a run or after a change of player) until every row
// stands in its grid; Top Scores from its opening to the page handed to its web view (the
// opener's page text is prepared untimed and reported as opener_ms). Target: at most 50 ms each.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "app/main.h"
#include "app/wiring.h"
#include "bench_app.h"
#include "bench_events.h"
#include "data/appstate.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/application.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "training/scoresbyarea2.h"
#include "training/topscores.h"
#include "ui/flexgrid.h"

using namespace qv;

namespace {

using bench::run_until;
constexpr int stored_scores = 10000;
constexpr int games = 41;

class app : public bench::started_app {
public:
    app() : started_app(375, 667)
    {
        dbclass& db = appstate::get().db;
        QStringList keys;
        for (int i = 0; i < db.gameslist2.size() && keys.size() < games; ++i)
            keys << rt::to_text(db.gameslist2[i].value(QStringLiteral("topscore")));
        const QDateTime now = QDateTime::currentDateTime();
        db.sql1.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < stored_scores; ++i)
            db.sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                        "VALUES (?, '', ?, ?, ?, ?, 'NO')"),
                         {keys[i % keys.size()], 10 + i % 40, db.uniqueid, db.playername,
                          now.addSecs(-60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        db.sql1.exec(QStringLiteral("COMMIT"));
        game = keys.first();
        db.get_score_data();
    }
    static void close(const QString& key) { close_page(key); }

    QString game;
};

std::unique_ptr<app> started;

app& the_app()
{
    if (!started)
        started = std::make_unique<app>();
    return *started;
}

bool grid_built()
{
    const scoresbyarea2& p = scoresbyarea2::get();
    return p.fg && p.fg->itemcount == p.areascores.size() && p.areascores.size() > 1;
}

// The first visit of a run (or after a change of player) reads the summaries again; later
// visits reuse them.
void area_build(benchmark::State& state, bool reread)
{
    the_app();
    for (auto _ : state) {
        scoresbyarea2::get().playerchanged = reread;
        pagestack::get().startactivity(QStringLiteral("ScoresByArea2"));
        if (!run_until(grid_built, 10000))
            state.SkipWithError("the rows were not built");
        state.PauseTiming();
        state.counters["rows"] = double(scoresbyarea2::get().areascores.size());
        app::close(QStringLiteral("ScoresByArea2"));
        state.ResumeTiming();
    }
}
void BM_scores_by_area_first_visit(benchmark::State& state) { area_build(state, true); }
void BM_scores_by_area_later_visit(benchmark::State& state) { area_build(state, false); }

void BM_top_scores_build(benchmark::State& state)
{
    app& a = the_app();
    topscoresactivity& page = topscoresactivity::get();
    const auto open = [&page] {
        page.shownhtml.clear();
        pagestack::get().startactivity(QStringLiteral("TopScoresActivity"));
        return run_until([&page] { return !page.shownhtml.isEmpty(); }, 10000);
    };
    // The opener's part, timed apart: the score-history page text of the game's 244 scores.
    const auto prepare = [&a, &page] {
        page.htmlcodevar = misc::get().ts_html(a.game, 667, 375, false);
        page.gamepropertiesmap = QVariant::fromValue(*appstate::get().db.get_game_settings(a.game));
        page.callingmodule = nullptr;
    };
    prepare();
    open();  // the web engine's library is loaded once per run
    app::close(QStringLiteral("TopScoresActivity"));
    qint64 opener_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        prepare();
        opener_ms += t.elapsed();
        state.ResumeTiming();
        if (!open())
            state.SkipWithError("the page was not built");
        state.PauseTiming();
        app::close(QStringLiteral("TopScoresActivity"));
        state.ResumeTiming();
    }
    state.counters["opener_ms"] = double(opener_ms) / double(state.iterations());
    state.counters["page_chars"] = double(page.htmlcodevar.size());
}

}  // namespace

BENCHMARK(BM_scores_by_area_first_visit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_scores_by_area_later_visit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_top_scores_build)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    return bench::run_app_benchmarks(argc, argv, [] { started.reset(); });
}
