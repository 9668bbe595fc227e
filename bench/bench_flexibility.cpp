// The flexibility games' own trial work (qv_bench_flexibility, offscreen, the built assets): one
// trial drawn by each game on its page, at 375 x 667, as the engine asks for it after an answer.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_game.h"
#include "engine/stepgame.h"
#include "games/flexibility/changingfocus.h"
#include "games/flexibility/changingfocus2.h"
#include "games/flexibility/mentalflex1.h"
#include "games/flexibility/mentalflex2.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

void settle(rt::virtual_scheduler* s, qint64 ms)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        s->advance(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opens the page, starts the game and waits out its opening; then each iteration draws the next
// trial (the game's trial call and the events it posts).
void run_trials(benchmark::State& state, const QString& key, stepgame_page& page)
{
    bench::game_env e(375, 667);
    pagestack::get().startactivity(key);
    settle(e.clock, 300);
    page.game->start_click();
    settle(e.clock, 2000);
    int trial = page.game->ongoinggameinfo.CurrentTrial;
    for (auto _ : state) {
        page.game->ongoinggameinfo.CurrentTrial = ++trial % 100;
        page.game_trial(page.game->ongoinggameinfo.CurrentTrial, false);
        e.clock->run_pending();
    }
    page.activity_pause(true);
}

void BM_ChangingFocusTrial(benchmark::State& state)
{
    run_trials(state, QStringLiteral("CHANGINGFOCUS"), changingfocus::get());
}
BENCHMARK(BM_ChangingFocusTrial)->Unit(benchmark::kMicrosecond);

void BM_ChangingFocus2Trial(benchmark::State& state)
{
    run_trials(state, QStringLiteral("CHANGINGFOCUS2"), changingfocus2::get());
}
BENCHMARK(BM_ChangingFocus2Trial)->Unit(benchmark::kMicrosecond);

void BM_MentalFlex1Trial(benchmark::State& state)
{
    run_trials(state, QStringLiteral("MENTALFLEX1"), mentalflex1::get());
}
BENCHMARK(BM_MentalFlex1Trial)->Unit(benchmark::kMicrosecond);

void BM_MentalFlexTrial(benchmark::State& state)
{
    run_trials(state, QStringLiteral("MENTALFLEX2"), mentalflex2::get());
}
BENCHMARK(BM_MentalFlexTrial)->Unit(benchmark::kMicrosecond);

}  // namespace
