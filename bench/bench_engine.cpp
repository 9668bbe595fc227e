// The trial engine (qv_bench_engine, offscreen, the built assets): one trial's engine work from
// the tap to the next trial's stimulus, and the game clock's tick intervals under virtual and
// real time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "bench_game.h"
#include "bench_stats.h"
#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "pages/activityclass.h"
#include "pages/page_module.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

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
    static void settle() { bench::settle(); }
};

using bench::virtual_clock;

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

// ---- reaction times on real time ----

// The stimulus of the reaction-time game: it notes the end of its first drawing.
class stamped_label : public rt::label {
public:
    std::function<void(qint64 us)> on_first_paint;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        rt::label::paintEvent(e);
        if (auto f = std::move(on_first_paint)) {
            on_first_paint = nullptr;
            f(rt::monotonic_us());
        }
    }
};

// Presses the left button at a known delay after each stimulus's first drawing (a mouse press
// posted to the button from a precise Qt timer, released 40 ms later) and compares the reaction
// time the engine records with that delay.
class rt_game : public bench_game {
public:
    using sample = bench::reaction_sample;
    std::vector<sample> samples;
    std::vector<qint64> lateness_us;  // a trial's set-up after its intended time
    int wanted = 200;
    int busy_ms = 0;  // > 0: each press is sent while the UI thread is busy for that long
    qint64 painted_us = 0, pressed_us = 0, answered_us = 0;
    QEventLoop* loop = nullptr;

    void game_trial(int trial, bool) override
    {
        const qint64 now = rt::monotonic_us();
        if (answered_us > 0)
            lateness_us.push_back(now -
                                  (answered_us + 1000 * (engine->configdata->FeedbackMs + engine->configdata->ISIMs)));
        auto* l = new stamped_label;
        l->set_text(QString::number(trial));
        rt::view* p = engine->panels.StimuliPanel;
        p->add_view(l, 0, 0, p->width(), p->height() / 2);
        engine->set2buttontext(QStringLiteral("Left"), QStringLiteral("Right"));
        engine->setcorrect2button(1);
        const int delay = 50 + int(rt::rnd(0, 251));
        l->on_first_paint = [this, delay](qint64 us) {
            painted_us = us;
            QTimer::singleShot(delay, Qt::PreciseTimer, engine.get(), [this] { press(); });
        };
    }
    void press()
    {
        rt::label* b = engine->response1;
        const QPointF at = QRectF(b->rect()).center();
        const QPointF global = b->mapToGlobal(at);
        pressed_us = rt::monotonic_us();
        auto* e = new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);  // stamped as X11 stamps it: the monotonic clock in ms
        e->setTimestamp(quint64(ts.tv_sec) * 1000 + quint64(ts.tv_nsec) / 1000000);
        QCoreApplication::postEvent(b, e);
        if (busy_ms > 0) {  // the thread is busy while the press waits in the queue
            const qint64 until = pressed_us + 1000 * (busy_ms / 2 + int(rt::rnd(0, busy_ms + 1)));
            while (rt::monotonic_us() < until) {
            }
        }
        QPointer<rt::label> guard(b);
        QTimer::singleShot(40, Qt::PreciseTimer, [guard, at, global] {
            if (guard)
                QCoreApplication::postEvent(guard, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        });
    }
    void answered(bool) override
    {
        answered_us = rt::monotonic_us();
        samples.push_back({pressed_us - painted_us, engine->lastreactiontime_us, engine->lastreactiontime,
                           engine->stimulusonset - painted_us});
        if (int(samples.size()) >= wanted && loop)
            loop->quit();
    }
};

using bench::stats;
using bench::stats_of;

// The recorded reaction time's error against the known delay, in ms: "err" for the engine's
// microseconds, "err_stored" for the whole milliseconds it stores and shows; the onset's offset
// from the stimulus's own first drawing; how late trials were set up against their intended time.
void BM_ReactionTimeRealTime(benchmark::State& state)
{
    env e;
    rt_game game;
    game.configure = [](gamedatainfo& c) {
        c.FeedbackMs = 100;
        c.ISIMs = 100;
    };
    pagestack::get().startactivity(&game, QStringLiteral("BenchGame"));
    for (int i = 0; i < 5 && !game.engine; ++i)
        env::settle();
    env::settle();
    for (auto _ : state) {
        QEventLoop loop;
        game.loop = &loop;
        QTimer::singleShot(200, &loop, [&] { game.engine->start_click(); });
        QTimer::singleShot(game.wanted * 1500, &loop, &QEventLoop::quit);  // a stuck run ends
        loop.exec();
        game.loop = nullptr;
    }
    std::vector<double> late;
    for (qint64 l : game.lateness_us)
        late.push_back(double(l) / 1000.0);
    const stats l = stats_of(late);
    bench::count_reaction_errors(state, game.samples);
    state.counters["trial_late_mean_ms"] = l.mean;
    state.counters["trial_late_max_ms"] = l.max_abs;
    e.window->nav()->set_pages({});
    env::settle();
    game.engine.reset();
}
BENCHMARK(BM_ReactionTimeRealTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// Presses that reach the application late: each is stamped when sent and delivered after the UI
// thread has been busy for 15 to 45 ms. Argument 0: the press is timed at its delivery (before
// input times were used); 1: at the event's own time.
void BM_ReactionTimeLatePresses(benchmark::State& state)
{
    env e;
    rt::set_input_clock(state.range(0) ? rt::input_clock::monotonic : rt::input_clock::unrelated);
    rt_game game;
    game.wanted = 100;
    game.busy_ms = 30;
    game.configure = [](gamedatainfo& c) {
        c.FeedbackMs = 100;
        c.ISIMs = 100;
    };
    pagestack::get().startactivity(&game, QStringLiteral("BenchGame"));
    for (int i = 0; i < 5 && !game.engine; ++i)
        env::settle();
    env::settle();
    for (auto _ : state) {
        QEventLoop loop;
        game.loop = &loop;
        QTimer::singleShot(200, &loop, [&] { game.engine->start_click(); });
        QTimer::singleShot(game.wanted * 1500, &loop, &QEventLoop::quit);
        loop.exec();
        game.loop = nullptr;
    }
    bench::count_reaction_errors(state, game.samples);
    e.window->nav()->set_pages({});
    env::settle();
    game.engine.reset();
    rt::set_input_clock(rt::input_clock::detect);
}
BENCHMARK(BM_ReactionTimeLatePresses)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
