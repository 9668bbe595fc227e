// The recall games (qv_bench_recall, offscreen, the built assets): a drag frame of the dots view
// (hit test and repaint of a 6 x 6 grid) and each game's own trial work, drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include "bench_game.h"
#include "bench_run.h"
#include "engine/stepgame.h"
#include "games/memory/dotsview.h"
#include "games/memory/pathmemory.h"
#include "games/memory/spatialmemory2.h"
#include "games/memory/wordmemory.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "ui/autotextsizelabel.h"

using namespace qv;

namespace {

struct env : bench::game_env {
    env() : game_env(375, 667) { rt::seed_random(5); }
};

// One frame of a drag over a 6 x 6 grid with 16 dots: the move's hit test and front rebuild,
// then the view repainted.
void BM_DotsDragFrame(benchmark::State& state)
{
    env e;
    auto* view = new dotsview;
    view->setParent(e.window.get());
    view->setGeometry(0, 60, 375, 500);
    view->show();
    e.settle();
    view->initialize(0xFFA62805, 0xFFA62805, 0xFFA62805, 0);
    view->setup_grid(6, 6, 16);
    view->setup_dots(16);
    view->show_all_dots();
    view->userresponseenabled = true;
    const dotsview::pointtype a = view->pointlist.at(0);
    view->touch(rt::view::touch_down, a.x, a.y);
    int step = 0;
    for (auto _ : state) {
        step = (step + 7) % 360;
        view->touch(rt::view::touch_move, step, 40 + step);
        view->repaint();
    }
    view->touch(rt::view::touch_up, a.x, a.y);
    delete view;
}
BENCHMARK(BM_DotsDragFrame)->Unit(benchmark::kMicrosecond);

// A right connection on Path Memory's last segment to the next path's first frame: the judging,
// the new grid and dots, the animation's first segment, drawn.
void BM_PathMemoryNextPath(benchmark::State& state)
{
    env e;
    pathmemory& m = pathmemory::get();
    e.start(QStringLiteral("PATHMEMORY"), m);
    for (auto _ : state) {
        state.PauseTiming();
        m.statusinfo.currenttotalsdots = 6;
        m.statusinfo.currenttrial = 1;  // never the game's end
        m.statusinfo.location = QStringLiteral("response");
        m.dots1->currentdotnum = int(m.dots1->pointlist.size()) - 2;
        m.statusinfo.currentdot = int(m.dots1->pointlist.size());
        state.ResumeTiming();
        m.dots_dotsconnected(m.statusinfo.currentdot - 1, m.statusinfo.currentdot);
        e.window->repaint();
    }
}
BENCHMARK(BM_PathMemoryNextPath)->Unit(benchmark::kMicrosecond);

// Spatial Memory 2: the next trial's grid after an answer, on a 6 x 6 grid, drawn (the waits
// of the trial are the game's own and not counted).
void BM_SpatialMemoryNextTrial(benchmark::State& state)
{
    env e;
    spatialmemory2& m = spatialmemory2::get();
    stepgame& g = e.start(QStringLiteral("SPATIALMEMORY2"), m);
    e.advance(700 + 3000 + 50);
    g.extragameinfo.ExtraNum1 = 15;
    m.game_trial(0, false);
    for (auto _ : state) {
        m.game_trial(0, false);
        e.settle();
        e.window->repaint();
    }
}
BENCHMARK(BM_SpatialMemoryNextTrial)->Unit(benchmark::kMicrosecond);

// The words marked with the round: labels keep the sizes of texts fitted lately, and a game
// shows new words, so each round's words must not have been fitted before.
rt::list marked(const rt::list& words, int round)
{
    rt::list out = rt::list::make();
    for (const QVariant& w : words.items())
        out.add(rt::to_text(w) + QString::number(round));
    return out;
}

// Word Memory: an answer to the next word shown (level 1), and a test grid of twelve words
// built and drawn (level 2). Every word measured is a word not fitted before.
void BM_WordMemoryAnswer(benchmark::State& state)
{
    env e;
    wordmemory& m = wordmemory::get();
    globalvars::get().beta = true;
    stepgame& g = e.start(QStringLiteral("WORDMEMORY"), m);
    int round = 0;
    // A new game past its study time, on words marked with the round.
    auto fresh_game = [&] {
        if (round > 0) {
            g.restart_click();
            e.settle();
            g.start_click();
            e.settle();
        }
        e.advance(3 * 5000 + 100);
        g.configdata->FeedbackMs = 0;
        g.configdata->ISIMs = 0;
        ++round;
        g.extralistinfo.List1 = marked(g.extralistinfo.List1, round);
        g.extralistinfo.List2 = marked(g.extralistinfo.List2, round);
    };
    fresh_game();
    bool answered = true;
    for (auto _ : state) {
        if (!answered || g.ongoinggameinfo.CurrentTrial >= 50 || !g.statusdata.Playing) {
            state.PauseTiming();
            fresh_game();
            state.ResumeTiming();
        }
        const int trial = g.ongoinggameinfo.CurrentTrial;
        m.response_click(g.response1);
        e.advance(0);
        e.window->repaint();
        answered = g.ongoinggameinfo.CurrentTrial != trial;
    }
    state.counters["new_games"] = round;
    globalvars::get().beta = false;
}
BENCHMARK(BM_WordMemoryAnswer)->Unit(benchmark::kMicrosecond);

void BM_WordMemoryGrid(benchmark::State& state)
{
    env e;
    wordmemory2& m = wordmemory2::get();
    globalvars::get().beta = true;
    stepgame& g = e.start(QStringLiteral("WORDMEMORY2"), m);
    e.advance(3 * 5000 + 100);
    const rt::list shown = g.extralistinfo.List2.copy();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.extralistinfo.List2 = marked(shown, ++round);
        state.ResumeTiming();
        m.game_trial(0, true);
        e.settle();  // draws the changed grid
    }
    globalvars::get().beta = false;
}
BENCHMARK(BM_WordMemoryGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The word label's layout names its kind.
    return bench::run_benchmarks(argc, argv, [] { autotextsizelabel::register_kind(); });
}
