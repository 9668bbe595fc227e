// The reasoning games' own trial work (qv_bench_reasoning, offscreen, the built assets): each game
// opened by its page key and started, then one new trial built after another (the game's
// callback as the engine calls it, with the engine's emptied stimulus panel), and drawn.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_home.h"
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

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (auto* v = dynamic_cast<rt::virtual_scheduler*>(&rt::scheduler::get()))
            v->run_pending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void run_trials(benchmark::State& state, const char* page, bool drawn)
{
    auto vs = std::make_unique<rt::virtual_scheduler>();
    rt::virtual_scheduler* clock = vs.get();
    auto previous = rt::scheduler::install(std::move(vs));
    {
        bench::bench_home home;
        appstate::get().globalkvs.put(QStringLiteral("soundon"), false);
        globalvars::get().runcount = 1;
        rt::seed_random(7);
        rt::main_window window;
        window.resize(375, 667);
        window.show();
        pagestack::get().navcontrol = window.nav();
        pagestack::get().startactivity(QString::fromLatin1(page));
        clock->advance(300);
        settle();
        auto* game = dynamic_cast<stepgame_page*>(pagestack::get().current()->parentmodule.data());
        stepgame& g = *game->game;
        g.start_click();
        settle();
        for (auto _ : state) {
            g.panels.StimuliPanel->remove_all_views();
            game->game_trial(g.ongoinggameinfo.CurrentTrial, false);
            clock->run_pending();
            if (drawn)
                window.repaint();
        }
        window.nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
    }
    rt::scheduler::install(std::move(previous));
}

const char* const pages[] = {"MATHFLOW",   "MATHSTAR2",      "MATHOPERATIONS", "ALTEREDSTATES",
                             "MENTALCAT2", "MENTALROTATION", "MIRRORIMAGES"};

void BM_ReasoningTrial(benchmark::State& state) { run_trials(state, pages[state.range(0)], false); }
BENCHMARK(BM_ReasoningTrial)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_ReasoningTrialDrawn(benchmark::State& state) { run_trials(state, pages[state.range(0)], true); }
BENCHMARK(BM_ReasoningTrialDrawn)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::set_log_quiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
