// The games list as a player meets it (qv_bench_games_list; offscreen, 375 x 667, the built
// catalogue): building the page with a tile for every listed game, with the icons decoded anew
// ("cold", the first build of a run) or taken from the page's cache ("warm"), and the return
// from a game, which refreshes the tile of the game played last.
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
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/application.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/view.h"

using namespace qv;

namespace {

using bench::run_until;

// One start of the application, with a player who has played half the games.
class app : public bench::started_app {
public:
    app()
    {
        dbclass& db = appstate::get().db;
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < db.gameslist2.size(); i += 2)
            for (int play = 0; play < 3; ++play)
                add_score(rt::to_text(db.gameslist2[i].value(QStringLiteral("topscore"))), 10 + play,
                          now.addDays(-play).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    static bool list_built()
    {
        gameslist& g = gameslist::get();
        return g.fgholder && g.gamepnls.size() == int(appstate::get().db.gameslist2.size());
    }
    static void close_list() { close_page(QStringLiteral("GamesList")); }
};

std::unique_ptr<app> started;

app& the_app()
{
    if (!started)
        started = std::make_unique<app>();
    return *started;
}

// Opening the list until every tile stands in its grid.
void build(benchmark::State& state, bool cold_icons)
{
    the_app();
    for (auto _ : state) {
        state.PauseTiming();
        if (cold_icons)
            gameslist::get().iconmap_initialized = false;
        const int builds = gameslist::get().runcount;
        state.ResumeTiming();
        pagestack::get().startactivity(QStringLiteral("GamesList"));
        if (!run_until([builds] { return gameslist::get().runcount > builds && app::list_built(); }, 10000))
            state.SkipWithError("the list was not built");
        state.PauseTiming();
        state.counters["tiles"] = double(gameslist::get().gamepnls.size());
        app::close_list();
        state.ResumeTiming();
    }
}

void BM_games_list_build_cold_icons(benchmark::State& state) { build(state, true); }
void BM_games_list_build_warm_icons(benchmark::State& state) { build(state, false); }

// Back from a game: the page's resume refreshes the last-played tile (the grid stays).
void BM_games_list_return_from_a_game(benchmark::State& state)
{
    the_app();
    const int builds = gameslist::get().runcount;
    pagestack::get().startactivity(QStringLiteral("GamesList"));
    run_until([builds] { return gameslist::get().runcount > builds && app::list_built(); }, 10000);
    dbclass& db = appstate::get().db;
    const QString game = rt::to_text(db.gameslist2[1].value(QStringLiteral("acttxt")));
    const QString key = rt::to_text(db.gameslist2[1].value(QStringLiteral("topscore")));
    appstate::get().globalkvs.put(QStringLiteral("lastplayed") + db.uniqueid, game);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The game saved a score and the summaries, as the engine does at its end.
        app::add_score(key, 20 + n++ % 5, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        db.get_score_data();
        state.ResumeTiming();
        gameslist::get().activity_resume();
    }
    state.counters["tiles"] = double(gameslist::get().gamepnls.size());
    app::close_list();
}

}  // namespace

BENCHMARK(BM_games_list_build_cold_icons)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_games_list_build_warm_icons)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_games_list_return_from_a_game)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    return bench::run_app_benchmarks(argc, argv, [] { started.reset(); });
}
