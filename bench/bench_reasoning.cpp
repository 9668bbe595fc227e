// The reasoning games' own trial work (qv_bench_reasoning, offscreen, the built assets): each game
// opened by its page key and started, then one new trial built after another (the game's
// callback as the engine calls it, with the engine's emptied stimulus panel), and drawn.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_game.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

void run_trials(benchmark::State& state, const char* page, bool drawn)
{
    bench::game_env e(375, 667);
    rt::seed_random(7);
    e.open(page);
    auto* game = dynamic_cast<stepgame_page*>(pagestack::get().current()->parentmodule.data());
    stepgame& g = *game->game;
    g.start_click();
    e.settle();
    for (auto _ : state) {
        g.panels.StimuliPanel->remove_all_views();
        game->game_trial(g.ongoinggameinfo.CurrentTrial, false);
        e.clock->run_pending();
        if (drawn)
            e.window->repaint();
    }
}

const char* const pages[] = {"MATHFLOW",   "MATHSTAR2",      "MATHOPERATIONS", "ALTEREDSTATES",
                             "MENTALCAT2", "MENTALROTATION", "MIRRORIMAGES"};

void BM_ReasoningTrial(benchmark::State& state) { run_trials(state, pages[state.range(0)], false); }
BENCHMARK(BM_ReasoningTrial)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_ReasoningTrialDrawn(benchmark::State& state) { run_trials(state, pages[state.range(0)], true); }
BENCHMARK(BM_ReasoningTrialDrawn)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
