// The divided-attention games and Speed Trivia (qv_bench_attention_b, offscreen, the built assets,
// virtual time): one trial's work from the deciding tap to the next trial's stimulus, through the
// game pages, their grids and the engine (each run stays within the game clock). Target: at most
// 2 ms a trial.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_game.h"
#include "engine/griditem.h"
#include "engine/stepgame.h"
#include "games/attention/dividedattention1.h"
#include "games/attention/dividedattention2.h"
#include "games/attention/speedtrivia2.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/view.h"

using namespace qv;

namespace {

using env = bench::game_env;

// The eighth target of a grid: its judgement, the next grid drawn (16 pictures) and its prompt.
// The player's search of each grid takes 300 ms of (virtual) time, outside the measure.
void BM_DividedAttention1Grid(benchmark::State& state)
{
    env e;
    dividedattention1& m = dividedattention1::get();
    m.tiles.clear();
    stepgame& g = e.start(QStringLiteral("DIVIDEDATTENTION1"), m);
    int games = 1;
    for (auto _ : state) {
        state.PauseTiming();
        e.advance(300);
        if (!g.statusdata.Playing) {
            g.restart_click();
            e.settle();
            g.start_click();
            e.settle();
            ++games;
        }
        QList<griditem*> targets;
        const QString one = QString::number(g.extragameinfo.ExtraNum1),
                      two = QString::number(g.extragameinfo.ExtraNum2);
        for (griditem* t : m.gr->itemslist)
            if (t->get_tag() == one || t->get_tag() == two)
                targets << t;
        for (int i = 0; i < 7; ++i)
            m.grid_response_click(targets[i], targets[i]->get_tag());
        state.ResumeTiming();
        m.grid_response_click(targets[7], targets[7]->get_tag());
        e.settle();
    }
    state.counters["grids"] = g.ongoinggameinfo.CurrentTrial;
    state.counters["games"] = games;
}
BENCHMARK(BM_DividedAttention1Grid)->Unit(benchmark::kMicrosecond);

// The trial sub alone: a new grid of 16 pictures with its prompt (no tap, no engine step).
void BM_DividedAttention1GridBuild(benchmark::State& state)
{
    env e;
    dividedattention1& m = dividedattention1::get();
    stepgame& g = e.start(QStringLiteral("DIVIDEDATTENTION1"), m);
    int trial = 0;
    for (auto _ : state) {
        m.game_trial(++trial, false);
        state.PauseTiming();
        g.panels.StimuliPanel->remove_all_views();
        e.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DividedAttention1GridBuild)->Unit(benchmark::kMicrosecond);

// The third hit of a trial: its judgement, the 150 ms feedback (virtual) and the next six tiles.
void BM_DividedAttention2Trial(benchmark::State& state)
{
    env e;
    dividedattention2& m = dividedattention2::get();
    stepgame& g = e.start(QStringLiteral("DIVIDEDATTENTION2"), m);
    for (auto _ : state) {
        state.PauseTiming();
        QList<griditem*> targets;
        for (griditem* t : m.gr->itemslist)
            if (t->get_tag() == QString::number(g.extragameinfo.ExtraNum1))
                targets << t;
        m.grid_response_click(targets[0], targets[0]->get_tag());
        m.grid_response_click(targets[1], targets[1]->get_tag());
        state.ResumeTiming();
        m.grid_response_click(targets[2], targets[2]->get_tag());
        e.advance(150);
    }
    state.counters["trials"] = g.ongoinggameinfo.CurrentTrial;
}
BENCHMARK(BM_DividedAttention2Trial)->Iterations(400)->Unit(benchmark::kMicrosecond);  // 60 s of play

// The fourth piece of a word: its judgement, the 200 ms feedback and 100 ms pause (virtual), the
// next definition fitted and the four pieces on the buttons.
void BM_SpeedTriviaWord(benchmark::State& state)
{
    env e;
    speedtrivia2& m = speedtrivia2::get();
    stepgame& g = e.start(QStringLiteral("SPEEDTRIVIA2"), m);
    auto tap_piece = [&](int i) {
        for (rt::label* b : {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()}) {
            const int tag = rt::read_int_or(b->tag(), -1);
            if (tag == i || speedtrivia2::indexofexclude(m.origlist, tag) == i) {
                m.response_click(b);
                return;
            }
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 3; ++i)
            tap_piece(i);
        state.ResumeTiming();
        tap_piece(3);
        e.advance(300);
    }
    state.counters["words"] = g.ongoinggameinfo.CurrentTrial;
}
BENCHMARK(BM_SpeedTriviaWord)->Iterations(400)->Unit(benchmark::kMicrosecond);  // 120 s of play

}  // namespace
