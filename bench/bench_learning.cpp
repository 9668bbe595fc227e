// The learning list page (qv_bench_learning, offscreen, the built assets): the whole build of the
// page from its opening to its end and one drawing, with the catalogue's items and with ten times
// as many.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "app/wiring.h"
#include "bench_home.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/scheduler.h"
#include "platform_ui/list_view.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "training/learninglist.h"

using namespace qv;

namespace {

struct list_env {
    bench::bench_home home;
    std::unique_ptr<rt::main_window> window;
    rt::virtual_scheduler* clock = nullptr;
    std::unique_ptr<rt::scheduler> previous;
    list_env()
    {
        auto v = std::make_unique<rt::virtual_scheduler>();
        clock = v.get();
        previous = rt::scheduler::install(std::move(v));
        connect_layers();
        globalvars::get().runcount = 1;  // the main menu was shown in this run
        window = std::make_unique<rt::main_window>();
        window->resize(375, 667);
        window->show();
        pagestack::get().navcontrol = window->nav();
    }
    ~list_env()
    {
        window->nav()->set_pages({});
        pump();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
        disconnect_layers();
        rt::scheduler::install(std::move(previous));
    }
    void pump()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            clock->run_pending();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Opens the page, lets its first layout build it and draws the window.
    void build()
    {
        pagestack::get().startactivity(QStringLiteral("LearningList"));
        pump();
        clock->advance(rt::page::settle_ms);
        pump();
        window->repaint();
    }
    void close()
    {
        if (auto* a = learninglist::get().activity.data())
            a->finish();
        pump();
        clock->advance(300);
        pump();
    }
};

void BM_LearningListPage(benchmark::State& state)
{
    list_env e;
    // Each copy of the catalogue's items under new ids.
    for (int copy = 1; copy < state.range(0); ++copy)
        appstate::get().db.sqlnorms.exec(
            QStringLiteral(
                "INSERT INTO learning SELECT id + ? * 1000, concept, concept1, concept2, concept3, concept4, "
                "concept5, concept6, concept7, concept8, concept9, concept10, concept11, concept12, "
                "concept13, description1, description2, description3, description4, description5, "
                "description6, description7, description8, description9, description10, description11, "
                "description12, description13, alsoinclude FROM learning WHERE id < 1000"),
            {copy});
    const int expected =
        appstate::get().db.sqlnorms.exec_query_single_result(QStringLiteral("SELECT count(*) FROM learning")).toInt();
    for (auto _ : state) {
        e.build();
        state.PauseTiming();
        const rt::list_view* list = learninglist::get().customlistview1;
        if (!list || list->size() != expected)
            state.SkipWithError("the list was not built");
        e.close();
        state.ResumeTiming();
    }
    state.counters["items"] = expected;
}
BENCHMARK(BM_LearningListPage)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
