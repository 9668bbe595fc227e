// The results page (qv_bench_results, offscreen, the built assets): the whole build of the page
// from the hand-off to its end, in norms mode and raw-only, drawn once. The web view of the
// history tab is started once before the measure, so its own start is not counted.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "app/wiring.h"
#include "bench_home.h"
#include "data/appstate.h"
#include "games_list/gameresults.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

struct env {
    bench::bench_home home;
    std::unique_ptr<rt::main_window> window;
    rt::virtual_scheduler* clock = nullptr;
    std::unique_ptr<rt::scheduler> previous;
    env()
    {
        auto v = std::make_unique<rt::virtual_scheduler>();
        clock = v.get();
        previous = rt::scheduler::install(std::move(v));
        appstate& a = appstate::get();
        connect_layers();
        a.db.playername = QStringLiteral("Ann");
        a.db.uniqueid = QStringLiteral("ID-1");
        a.db.age = QStringLiteral("25-30");
        a.db.age2 = QStringLiteral("21-30");
        a.db.saveusertodb();
        window = std::make_unique<rt::main_window>();
        window->resize(375, 667);
        window->show();
        pagestack::get().navcontrol = window->nav();
    }
    ~env()
    {
        window->nav()->set_pages({});
        QCoreApplication::processEvents();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
        disconnect_layers();
        rt::scheduler::install(std::move(previous));
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            clock->run_pending();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static resultsdata record(int raw)
    {
        resultsdata r;
        r.Initialize();
        r.Scores->initialize();
        r.GameName = QStringLiteral("Bench Game");
        r.topscore = QStringLiteral("ATTENTION");
        r.Level = QStringLiteral("%");
        r.Scores->put(QStringLiteral("Raw Score"), raw);
        r.Scores->put(QStringLiteral("Percent Accuracy"), 85);
        r.Scores->put(QStringLiteral("Longest Streak"), 7);
        r.ExtraHtmlResults = QStringLiteral("<p>Answers in a row are worth more.</p>");
        return r;
    }
    // Opens the page, lets the build end (10 ms of virtual time) and draws the window.
    void build(int raw)
    {
        gameresults::get().open(record(raw));
        settle();
        clock->advance(10);
        window->repaint();
    }
    void close()
    {
        if (auto* a = gameresults::get().activity.data())
            a->finish();
        settle();
    }
};

void results_build(benchmark::State& state, bool rawonly)
{
    env e;
    if (rawonly)
        appstate::get().db.age = appstate::get().db.age2 = QStringLiteral("Skip");
    e.build(62);  // the first build starts the web engine
    e.close();
    for (auto _ : state) {
        e.build(62);
        state.PauseTiming();
        if (!gameresults::get().built)
            state.SkipWithError("the page was not built");
        e.close();
        state.ResumeTiming();
    }
}

void BM_ResultsPageNorms(benchmark::State& state) { results_build(state, false); }
void BM_ResultsPageRawOnly(benchmark::State& state) { results_build(state, true); }
BENCHMARK(BM_ResultsPageNorms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsPageRawOnly)->Unit(benchmark::kMillisecond);

}  // namespace
