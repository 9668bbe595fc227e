// The attention games' reaction times on real time (qv_bench_attention, offscreen, the built
// assets): Reaction Sequence and Stop and Go played through their pages on the Qt timers. Each
// trial's target is pressed at a known delay after its first drawing (a mouse press posted from a
// precise Qt timer) and the recorded reaction time is compared with that delay; a trial's own work
// (the game's trial sub) is timed as well.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_events.h"
#include "bench_game.h"
#include "bench_stats.h"
#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/stepgame.h"
#include "games/attention/reactionsequence.h"
#include "games/attention/stopandgo1.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

constexpr int wanted = 200;

struct env : bench::window_env {
    env() : window_env(375, 667)
    {
        dbclass& db = appstate::get().db;
        db.playername = QStringLiteral("Bench");
        db.uniqueid = QStringLiteral("ID-BENCH");
        db.age = QStringLiteral("25-30");
        db.age2 = QStringLiteral("21-30");
        db.yob = 1999;
        db.saveusertodb();
    }
    // Opens the game's page on real time and waits until its Start button is up and laid out.
    static void open(const QString& key, stepgame_page& m)
    {
        pagestack::get().startactivity(key);
        bench::run_until([&] { return m.game && m.game->startbuttonlabel; });
        bench::run_until([] { return false; }, 300);
    }
};

using bench::stats;
using bench::stats_of;

// Notes the first drawing of each trial's target (application-wide, so that no drawing is missed
// between the trial's set-up and the bench's next look): the time at the end of its paint event.
class paint_stamp : public QObject {
public:
    std::function<QWidget*()> target;  // the current trial's target
    std::function<int()> trial;        // the current trial's number (-1: none shown)
    std::function<void(QWidget*)> on_paint;
    qint64 painted_us = 0;
    int stamped = -1;

    paint_stamp() { qApp->installEventFilter(this); }
    ~paint_stamp() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || !target || !trial)
            return false;
        QWidget* w = target();
        const int t = trial();
        if (o != w || t < 0 || t == stamped)
            return false;
        // Paint first, then stamp: the target's own drawing is part of the frame.
        stamped = t;
        o->event(e);
        painted_us = rt::monotonic_us();
        on_paint(w);
        return true;
    }
};

using sample = bench::reaction_sample;

// A press (then a release 40 ms later) posted to the view's centre.
void press(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QPointer<QWidget> guard(w);
    QTimer::singleShot(40, Qt::PreciseTimer, [guard, at, global] {
        if (guard)
            QCoreApplication::postEvent(guard, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                               Qt::NoButton, Qt::NoModifier));
    });
}

// Presses the widget 50 to 300 ms from now (unless it is gone by then), noting when in pressed_us.
void press_later(QWidget* w, qint64& pressed_us)
{
    QPointer<QWidget> target(w);
    QTimer::singleShot(50 + rt::rnd(0, 251), Qt::PreciseTimer, [&pressed_us, target] {
        if (!target)
            return;
        pressed_us = rt::monotonic_us();
        press(target);
    });
}

void report(benchmark::State& state, const std::vector<sample>& samples, const std::vector<double>& trial_ms)
{
    bench::count_reaction_errors(state, samples);
    const stats t = stats_of(trial_ms);
    state.counters["trial_sub_mean_ms"] = t.mean;
    state.counters["trial_sub_max_ms"] = t.max_abs;
}

// The trial sub's own work, timed over trials drawn one after another.
std::vector<double> time_trials(const std::function<void(int)>& trial, int n)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        trial(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// Reaction Sequence: the red tile pressed 50 to 300 ms after its first drawing; the reaction time
// it stores (List1, whole ms) and the engine's µs.
void BM_ReactionSequenceReactionTime(benchmark::State& state)
{
    env e;
    reactionsequence& m = reactionsequence::get();
    e.open(QStringLiteral("REACTIONSEQUENCE"), m);
    std::vector<sample> samples;
    std::vector<double> trial_ms;
    for (auto _ : state) {
        stepgame& g = *m.game;
        g.start_click();
        // Enough trials for the measure: the sequences are played again past the 75th.
        g.configdata->TrialCount = wanted + 1;
        while (m.trialdata.size() <= wanted) {
            m.trialdata << m.trialdata.value(m.trialdata.size() - 21);
            m.sequencedata << 7;
        }
        paint_stamp stamp;
        qint64 pressed_us = 0;
        int counted = 0;
        stamp.target = [&]() -> QWidget* {
            return m.target ? static_cast<QWidget*>(m.target->itemlabel.data()) : nullptr;
        };
        // A trial is on from its set-up to its tap (the red tile stays red through the feedback).
        stamp.trial = [&] {
            const bool on = int(g.extralistinfo.List1.size()) == counted && g.ongoinggameinfo.CurrentTrial == counted &&
                            m.gr && m.gr->responseenabled;
            return on ? counted : -1;
        };
        stamp.on_paint = [&](QWidget*) { press_later(m.target ? m.target->clickpanel.data() : nullptr, pressed_us); };
        bench::run_until(
            [&] {
                if (g.extralistinfo.List1.size() > counted) {
                    counted = int(g.extralistinfo.List1.size());
                    samples.push_back({pressed_us - stamp.painted_us, g.lastreactiontime_us,
                                       rt::read_int(g.extralistinfo.List1.get(counted - 1)),
                                       g.stimulusonset - stamp.painted_us});
                }
                return counted >= wanted;
            },
            wanted * 2000);
        state.PauseTiming();
        g.statusdata.Playing = false;
        state.ResumeTiming();
        trial_ms = time_trials([&](int i) { m.game_trial(i % 75, false); }, 200);
    }
    report(state, samples, trial_ms);
}
BENCHMARK(BM_ReactionSequenceReactionTime)->Iterations(1)->Unit(benchmark::kMillisecond);

// Stop and Go: every target pressed 50 to 300 ms after its first drawing (inside the 1200 ms
// deadline); the engine's recorded reaction time of the answer.
void BM_StopAndGoReactionTime(benchmark::State& state)
{
    env e;
    stopandgo1& m = stopandgo1::get();
    e.open(QStringLiteral("STOPANDGO1"), m);
    std::vector<sample> samples;
    std::vector<double> trial_ms;
    for (auto _ : state) {
        stepgame& g = *m.game;
        g.start_click();
        paint_stamp stamp;
        qint64 pressed_us = 0;
        int counted = 0;
        auto answers = [&] { return g.ongoinggameinfo.CurrentCorrect + g.ongoinggameinfo.CurrentIncorrect; };
        stamp.target = [&]() -> QWidget* { return m.stim.data(); };
        stamp.trial = [&] { return m.clickenabled && answers() == counted ? g.ongoinggameinfo.CurrentTrial : -1; };
        stamp.on_paint = [&](QWidget* w) { press_later(w, pressed_us); };
        bench::run_until(
            [&] {
                // Keep the clock from ending the game before the samples are in.
                g.ongoinggameinfo.TimeLeft = std::max(g.ongoinggameinfo.TimeLeft, 100);
                if (answers() > counted) {
                    counted = answers();
                    samples.push_back({pressed_us - stamp.painted_us, g.lastreactiontime_us, g.lastreactiontime,
                                       g.stimulusonset - stamp.painted_us});
                }
                return counted >= wanted;
            },
            wanted * 2000);
        state.PauseTiming();
        g.statusdata.Playing = false;
        state.ResumeTiming();
        trial_ms = time_trials([&](int i) { m.game_trial(i, false); }, 200);
    }
    report(state, samples, trial_ms);
}
BENCHMARK(BM_StopAndGoReactionTime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
