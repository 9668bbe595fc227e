// The trial engine (qv_bench_engine, offscreen, the built assets): one trial's engine work from
// the tap to the next trial's stimulus, and the game clock's tick intervals under virtual and
// real time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/activityclass.h"
#include "app/page_module.h"
#include "app/pagestack.h"
#include "bench_home.h"
#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform/ui/main_window.h"
#include "platform/ui/nav_controller.h"

using namespace qv;

namespace {

// A game that draws one label per trial and marks the left button right.
class bench_game : public page_module, public game_callbacks {
public:
    bench_game() : page_module(QStringLiteral("BenchGame")) {}
    std::function<void(gamedatainfo&)> configure;
    std::unique_ptr<stepgame> engine;
    std::vector<qint64> ticks;  // monotonic ms of the clock's ticks

    void activity_create(bool first_time) override
    {
        auto c = gamedatainfo::make();
        c->CallingActivity = activity;
        c->CallingObject = this;
        c->GameName = QStringLiteral("Bench Game");
        c->TopScoresString = QStringLiteral("ATTENTION");
        c->Buttons = 2;
        c->ButtonColor = 0xFF1565C0;
        c->BackColor = 0xFF2E7D32;
        c->TrialCount = 1'000'000;
        c->FirstTime = first_time;
        if (configure)
            configure(*c);
        engine = std::make_unique<stepgame>();
        engine->initialize(c);
    }
    void activity_pause(bool user_closed) override
    {
        page_module::activity_pause(user_closed);
        if (engine)
            engine->activitypause(user_closed);
    }
    void game_trial(int trial, bool) override
    {
        auto* l = new rt::label;
        l->set_text(QString::number(trial));
        rt::view* p = engine->panels.StimuliPanel;
        p->add_view(l, 0, 0, p->width(), p->height() / 2);
        engine->set2buttontext(QStringLiteral("Left"), QStringLiteral("Right"));
        engine->setcorrect2button(1);
    }
    void gametimer_tick() override { ticks.push_back(rt::clock::monotonic_ms()); }
};

struct env {
    bench::bench_home home;
    std::unique_ptr<rt::main_window> window;
    bench_game game;

    env()
    {
        appstate& a = appstate::get();
        a.globalkvs.put(QStringLiteral("soundon"), false);  // no audio device work in the measure
        window = std::make_unique<rt::main_window>();
        window->show();
        pagestack::get().navcontrol = window->nav();
    }
    ~env()
    {
        window->nav()->set_pages({});
        QCoreApplication::processEvents();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
    }
    stepgame& open(std::function<void(gamedatainfo&)> configure)
    {
        game.configure = std::move(configure);
        pagestack::get().startactivity(&game, QStringLiteral("BenchGame"));
        for (int i = 0; i < 5 && !game.engine; ++i)
            settle();
        settle();
        return *game.engine;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (auto* v = dynamic_cast<rt::virtual_scheduler*>(&rt::scheduler::get()))
                v->run_pending();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

struct virtual_clock {
    rt::virtual_scheduler* s;
    std::unique_ptr<rt::scheduler> previous;
    virtual_clock()
    {
        auto v = std::make_unique<rt::virtual_scheduler>();
        s = v.get();
        previous = rt::scheduler::install(std::move(v));
    }
    ~virtual_clock() { rt::scheduler::install(std::move(previous)); }
};

// Taps on the right button, each to the next trial shown (and drawn, when asked).
void run_trials(benchmark::State& state, bool drawn)
{
    virtual_clock vc;
    env e;
    stepgame& g = e.open([](gamedatainfo& c) {
        c.FeedbackMs = 0;
        c.ISIMs = 0;
    });
    g.start_click();
    e.settle();
    for (auto _ : state) {
        g.response_click(g.response1);
        vc.s->run_pending();
        if (drawn)
            e.window->repaint();
    }
    state.counters["trials"] = g.ongoinggameinfo.CurrentTrial;
}

// A tap on the right button to the next trial shown: judgement, score, sound, the feedback and
// interval steps (0 ms each), the panel emptied and "stimuli" loaded again, the game's trial.
void BM_EngineTrial(benchmark::State& state) { run_trials(state, false); }
BENCHMARK(BM_EngineTrial)->Unit(benchmark::kMicrosecond);

// The same trial with the views drawn, as the window shows them after the tap.
void BM_EngineTrialDrawn(benchmark::State& state) { run_trials(state, true); }
BENCHMARK(BM_EngineTrialDrawn)->Unit(benchmark::kMicrosecond);

// Tick intervals of the game clock: the deviation of each interval from 1000 ms and the drift
// of the last tick from its nominal time.
void report_ticks(benchmark::State& state, const std::vector<qint64>& ticks)
{
    double worst = 0, sum = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        const double d = std::fabs(double(ticks[i] - ticks[i - 1]) - 1000.0);
        worst = std::max(worst, d);
        sum += d;
    }
    const size_t n = ticks.size() > 1 ? ticks.size() - 1 : 1;
    state.counters["ticks"] = double(ticks.size());
    state.counters["mean_jitter_ms"] = sum / double(n);
    state.counters["max_jitter_ms"] = worst;
    state.counters["drift_ms"] =
        ticks.size() > 1 ? double(ticks.back() - ticks.front()) - 1000.0 * double(ticks.size() - 1) : 0;
}

void BM_ClockVirtualTime(benchmark::State& state)
{
    virtual_clock vc;
    env e;
    stepgame& g = e.open([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 100;
    });
    for (auto _ : state) {
        e.game.ticks.clear();
        g.start_click();
        vc.s->advance(60'000);
        state.PauseTiming();
        g.pause();
        g.statusdata.Playing = false;
        g.statusdata.Paused = false;
        state.ResumeTiming();
    }
    report_ticks(state, e.game.ticks);
}
BENCHMARK(BM_ClockVirtualTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// Real time on the Qt timers, with a trial answered every 700 ms as load.
void BM_ClockRealTime(benchmark::State& state)
{
    env e;
    stepgame& g = e.open([](gamedatainfo& c) {
        c.WithTime = true;
        c.GameTime = 100;
        c.FeedbackMs = 150;
        c.ISIMs = 100;
    });
    for (auto _ : state) {
        e.game.ticks.clear();
        g.start_click();
        QElapsedTimer t;
        t.start();
        qint64 next_answer = 700;
        while (t.elapsed() < 8200) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (t.elapsed() >= next_answer) {
                g.response_click(g.response1);
                next_answer += 700;
            }
        }
    }
    report_ticks(state, e.game.ticks);
}
BENCHMARK(BM_ClockRealTime)->Iterations(1)->Unit(benchmark::kMillisecond);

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
