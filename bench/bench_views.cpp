// The games list's grid: 41 tiles, each with a name and a percentile bar, laid out in a
// flexible grid at three window sizes; and the same page mirrored (qv_bench_views; offscreen).
#include <benchmark/benchmark.h>
#include <QApplication>

#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/flexgrid.h"
#include "ui/panelhelper.h"
#include "ui/percentilebar.h"

using namespace qv;

namespace {

class tiles : public rt::sub_host {
public:
    QList<std::shared_ptr<percentilebar>> bars;
    tiles()
    {
        def(QStringLiteral("CreateGridItem"), [this](int i, rt::view* cell) {
            cell->set_color_and_border(0xFF1E88E5, 0, 0, 10);
            auto* name = new rt::label;
            name->set_font(QString(), 20, true);
            name->set_text(QStringLiteral("Game %1").arg(i + 1));
            name->set_shrink_to_fit(true);
            cell->add_view(name, 12, 10, cell->width() - 24, 30);
            auto bar = std::make_shared<percentilebar>();
            bar->initialize((i * 37) % 101, QStringLiteral("%1%").arg((i * 37) % 101), cell, 0xFFFFFFFF,
                            qRgb(2, 85, 143), 0xFF888888, 12, int(cell->height()) - 34, int(cell->width()) - 24, 20,
                            true);
            bars << bar;
        });
    }
};

// Builds the grid in a holder of the window's size (below a 60-point title), drawing it as the
// page would show it, then throws it away.
void layout_grid(benchmark::State& state, int w, int h, bool mirrored)
{
    rt::view root;
    root.resize(w, h);
    root.show();
    auto* holder = new rt::view;
    root.add_view(holder, 0, 60, w, h - 60);
    tiles page;
    for (auto _ : state) {
        flexgrid grid;
        grid.initialize(41, &page, holder, QString(), QStringLiteral("CreateGridItem"), 125, 240, 200, 5);
        if (mirrored)
            panelhelper::fliplayout(&root, false);
        benchmark::DoNotOptimize(root.grab());
        state.PauseTiming();
        grid.sv->remove_view();
        page.bars.clear();
        QCoreApplication::processEvents();  // as the event loop does between two builds
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

}  // namespace

static void BM_FlexGrid41(benchmark::State& state)
{
    layout_grid(state, int(state.range(0)), int(state.range(1)), false);
}
BENCHMARK(BM_FlexGrid41)->Args({375, 667})->Args({768, 1024})->Args({1024, 768})->Unit(benchmark::kMillisecond);

static void BM_FlexGrid41Mirrored(benchmark::State& state)
{
    layout_grid(state, int(state.range(0)), int(state.range(1)), true);
}
BENCHMARK(BM_FlexGrid41Mirrored)->Args({375, 667})->Args({1024, 768})->Unit(benchmark::kMillisecond);

// A wrapped label of 10,000 letters drawn again and again at one width: its shown text and
// balanced width are kept between paints (qv_bench_views; offscreen).
static void BM_WrappedLabelRepaint(benchmark::State& state)
{
    rt::view root;
    root.resize(360, 2000);
    auto* l = new rt::label;
    l->set_font(QString(), 14);
    l->set_lines(0);
    l->set_alignment(Qt::AlignHCenter | Qt::AlignTop);
    QString text;
    while (text.size() < 10000)
        text += QStringLiteral("同じ絵を2枚タップしてペアを見つけてください。Centre d’en\u00ADtraî\u00ADne\u00ADment ");
    l->set_text(text);
    root.add_view(l, 0, 0, 360, 2000);
    root.show();
    for (auto _ : state)
        benchmark::DoNotOptimize(l->grab());
}
BENCHMARK(BM_WrappedLabelRepaint)->Unit(benchmark::kMillisecond);
