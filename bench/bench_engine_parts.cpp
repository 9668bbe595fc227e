// The engine's stand-alone parts as a list-memory page uses them (qv_bench_engine_parts;
// offscreen): building and drawing a 3 x 3 grid of round picture tiles, drawing 54 and 150
// numbers from a player's stimulus pool (read and written back each time), and a sample of 74
// words from a numbered word list.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>

#include "data/appstate.h"
#include "engine/gamefiles.h"
#include "engine/gridresponse.h"
#include "engine/unusedstimuli.h"
#include "platform/folders.h"
#include "platform_ui/view.h"

using namespace qv;

namespace {

// A temporary home with a current player for the pool files.
struct player_home {
    QTemporaryDir dir;
    player_home()
    {
        qputenv("QUORVEL_HOME", dir.path().toUtf8());
        rt::folders::reset();
        appstate::get().db.uniqueid = QStringLiteral("BENCH-1");
    }
    ~player_home()
    {
        appstate::get().db.uniqueid.clear();
        qunsetenv("QUORVEL_HOME");
        rt::folders::reset();
    }
};

void grid_of_pictures(benchmark::State& state)
{
    rt::view root;
    root.resize(375, 667);
    root.show();
    auto* panel = new rt::view;
    root.add_view(panel, 0, 110, 375, 457);
    rt::sub_host owner;
    int first = 1;
    for (auto _ : state) {
        gridresponse gr;
        gr.initialize(&root, &owner, panel, 3, 3, 7, true);
        gr.setgridcolor(0xFFFFFFFF);
        for (int i = 0; i < 9; ++i)
            gr.addimgitem2(QStringLiteral("faces%1.jpg").arg(first + i), 0xFF8E44AD, true, QString::number(i));
        gr.responseenabled = true;
        benchmark::DoNotOptimize(root.grab());
        state.PauseTiming();
        gr.removegrid();
        first = first % 500 + 9;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(grid_of_pictures)->Unit(benchmark::kMillisecond);

void pool_draw(benchmark::State& state)
{
    player_home home;
    const int count = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(unusedstimuli::get().get_uu_list(QStringLiteral("SYMBOLSNEW"), count, 798, true));
}
BENCHMARK(pool_draw)->Arg(54)->Arg(150)->Unit(benchmark::kMicrosecond);

void word_sample(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            gamefiles::get().rand_sample_file(rt::folders::assets(), QStringLiteral("list1.txt"), 74));
}
BENCHMARK(word_sample)->Unit(benchmark::kMicrosecond);

}  // namespace
