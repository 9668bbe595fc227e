// Changing Directions (qv_bench_changingdirections, offscreen, the built assets): one answer's own
// work from the tap to the next arrow shown, with its words laid out for the level.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <memory>

#include "bench_home.h"
#include "data/appstate.h"
#include "games/flexibility/changingdirections.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

void settle(rt::virtual_scheduler* s)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        s->run_pending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Taps on the right word at a level, each followed by the answer's 500 ms to the next arrow.
void run_answers(benchmark::State& state, const QString& level, bool drawn)
{
    auto owned = std::make_unique<rt::virtual_scheduler>();
    rt::virtual_scheduler* vs = owned.get();
    auto previous = rt::scheduler::install(std::move(owned));
    {
        bench::bench_home home;
        appstate& a = appstate::get();
        a.globalkvs.put(QStringLiteral("soundon"), false);  // no audio device work in the measure
        a.db.uniqueid = QStringLiteral("BENCH");
        globalvars::get().runcount = 1;
        auto window = std::make_unique<rt::main_window>();
        window->show();
        pagestack::get().navcontrol = window->nav();
        pagestack::get().startactivity(QStringLiteral("CHANGINGDIRECTIONS"));
        vs->advance(300);
        settle(vs);
        changingdirections& g = changingdirections::get();
        g.start_click();
        settle(vs);
        for (auto _ : state) {
            g.gamedata.level = level;
            for (rt::label* l : g.words())
                if (rt::values_equal(l->tag(), g.stimuli->tag())) {
                    g.lblanswer_click(l);
                    break;
                }
            vs->advance(500);
            if (drawn)
                window->repaint();
            g.timelbl->set_text(QStringLiteral("100"));  // the clock never ends the game here
        }
        state.counters["answers"] = g.gamedata.trialposition;
        window->nav()->set_pages({});
        QCoreApplication::processEvents();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
    }
    rt::scheduler::install(std::move(previous));
}

// The tap's judgement, score, feedback picture and the clock's start, the two waits of the answer
// (300 and 200 ms, virtual), the next arrow and its words in the fixed order of level 1.
void BM_DirectionsAnswer(benchmark::State& state) { run_answers(state, QStringLiteral("1"), false); }
BENCHMARK(BM_DirectionsAnswer)->Unit(benchmark::kMicrosecond);

// The same with the words shuffled (level 3).
void BM_DirectionsAnswerShuffled(benchmark::State& state) { run_answers(state, QStringLiteral("3"), false); }
BENCHMARK(BM_DirectionsAnswerShuffled)->Unit(benchmark::kMicrosecond);

// The same with the window drawn after each answer, as it shows the next arrow.
void BM_DirectionsAnswerDrawn(benchmark::State& state) { run_answers(state, QStringLiteral("3"), true); }
BENCHMARK(BM_DirectionsAnswerDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
