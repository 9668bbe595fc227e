// The picture games' trials (qv_bench_picturegames, offscreen, the built assets, virtual time):
// from the answer to the next stimulus shown, the games' own work with the engine's.
//   - the self-ordered object game: the new choice's tap to the next turn's shuffled grid of 16;
//   - Face Memory Level 2: a "Yes" / "No" tap to the next picture loaded and shown;
//   - Face Memory Level 1: "Finished" to the grid's marks, and the end of the marks' wait to the
//     next grid of nine pictures.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_game.h"
#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/stepgame.h"
#include "games/memory/picturememory.h"
#include "games/memory/selforderedlearningobjects.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

struct env : bench::game_env {
    env() : game_env(480, 800) {}
};

void BM_SelfOrderedTurn(benchmark::State& state)
{
    env e;
    e.open("SELFORDEREDLEARNINGOBJECTS");
    selforderedlearningobjects& m = selforderedlearningobjects::get();
    m.game->start_click();
    e.settle();
    auto tap = [&](const QString& n) { m.gr->griditem_click(m.gr->getitembytag(n), n); };
    auto unchosen = [&] {
        for (const QString& n : m.allbitmaps)
            if (!m.responselist.contains(n))
                return n;
        return QString();
    };
    tap(unchosen());  // the first choice
    e.settle();
    for (auto _ : state) {
        state.PauseTiming();
        if (m.responselist.size() >= 15) {
            m.game->restart_click();
            e.settle();
            m.game->start_click();
            e.settle();
            tap(unchosen());
            e.settle();
        }
        for (const QString& n : QStringList(m.responselist))
            tap(n);
        const QString next = unchosen();
        state.ResumeTiming();
        tap(next);
        e.advance(100 + 10);
    }
}
BENCHMARK(BM_SelfOrderedTurn)->Unit(benchmark::kMicrosecond);

void BM_FaceMemoryPicture(benchmark::State& state)
{
    env e;
    e.open("FACEMEMORY2");
    auto game = [] { return facememory2::get().memorygame->game.get(); };
    game()->start_click();
    e.settle();
    e.advance(3 * 15 * 1000 + 100);
    for (auto _ : state) {
        if (game()->ongoinggameinfo.CurrentTrial >= 50) {
            state.PauseTiming();
            game()->restart_click();
            e.settle();
            game()->start_click();
            e.advance(3 * 15 * 1000 + 100);
            state.ResumeTiming();
        }
        game()->response_click(game()->response1);
        e.advance(150);
    }
}
BENCHMARK(BM_FaceMemoryPicture)->Unit(benchmark::kMicrosecond);

void BM_FaceMemoryGrid(benchmark::State& state)
{
    env e;
    e.open("FACEMEMORY1");
    auto mg = [] { return facememory1::get().memorygame.data(); };
    mg()->game->start_click();
    e.settle();
    e.advance(3 * 15 * 1000 + 100);
    for (auto _ : state) {
        state.PauseTiming();
        if (mg()->game->ongoinggameinfo.CurrentTrial >= 5) {
            mg()->game->restart_click();
            e.settle();
            mg()->game->start_click();
            e.advance(3 * 15 * 1000 + 100);
        }
        griditem* first = mg()->gr->itemslist.first();
        mg()->gr->griditem_click(first, first->get_tag());
        state.ResumeTiming();
        mg()->game->response_click(mg()->game->response1);
        e.settle();
        // The marks' wait is the player's: only the work at its ends is measured.
        state.PauseTiming();
        e.advance(2990);
        state.ResumeTiming();
        e.advance(10 + 150);
    }
}
BENCHMARK(BM_FaceMemoryGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
