// Loading and laying out a designed layout of 50 views, and drawing a score-history chart
// (qv_bench_ui).
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/log.h"
#include "platform/ui/chart_view.h"
#include "platform/ui/layout.h"
#include "platform/ui/view.h"

using namespace qv;

namespace {

// 10 rows of a panel holding a label, a button, an image view and a depth button.
QByteArray fifty_views()
{
    QJsonArray views;
    auto frame = [](double l, double t, double w, double h) { return QJsonArray{l, t, w, h}; };
    for (int r = 0; r < 10; ++r) {
        const QString row = QStringLiteral("row%1").arg(r);
        views.append(QJsonObject{{"name", row}, {"kind", "panel"}, {"color", "#FF203040"},
                                 {"frame", frame(0, r * 56, 320, 56)}, {"anchor", QJsonObject{{"h", "both"}}}});
        views.append(QJsonObject{{"name", row + "lbl"}, {"kind", "label"}, {"parent", row}, {"text", "Caption " + row},
                                 {"text_size", 17}, {"shrink", true}, {"frame", frame(8, 8, 150, 40)}});
        views.append(QJsonObject{{"name", row + "btn"}, {"kind", "button"}, {"parent", row}, {"text", "Go"},
                                 {"event", row + "btn"}, {"frame", frame(160, 8, 50, 40)}});
        views.append(QJsonObject{{"name", row + "img"}, {"kind", "image_view"}, {"parent", row}, {"mode", "fit"},
                                 {"frame", frame(215, 8, 40, 40)}});
        views.append(QJsonObject{{"name", row + "dbtn"}, {"kind", "depth_button"}, {"parent", row}, {"text", "Play"},
                                 {"frame", frame(260, 8, 52, 40)}, {"anchor", QJsonObject{{"h", "right"}}}});
    }
    QJsonObject root{{"variants", QJsonArray{"320x568", "568x320"}}, {"views", views}};
    return QJsonDocument(root).toJson();
}

struct fixture {
    QTemporaryDir dir;
    rt::view window;
    fixture()
    {
        QFile f(dir.filePath("bench50.json"));
        f.open(QIODevice::WriteOnly);
        f.write(fifty_views());
        f.close();
        rt::layout_file::add_folder(dir.path());
        rt::layout::add_script("bench50", "", [](rt::layout_script& s) {
            s.set_scale_rate(0.3);
            s.scale_all();
        });
        rt::layout::add_script("bench50", "320x568", [](rt::layout_script& s) {
            for (int r = 0; r < 10; ++r)
                s[QStringLiteral("row%1lbl").arg(r)].set_width(0.4 * s.W());
        });
        window.resize(375, 667);
        window.show();
    }
};

fixture& fx()
{
    static fixture f;
    return f;
}

void load_once(bool paint)
{
    auto* panel = new rt::view(&fx().window);
    panel->set_frame(0, 0, 375, 667);
    panel->show();
    rt::layout l = rt::layout::load(panel, "bench50");
    benchmark::DoNotOptimize(l.views().size());
    if (paint)
        benchmark::DoNotOptimize(panel->snapshot());
    delete panel;
}

}  // namespace

static void BM_LoadLayout50(benchmark::State& state)
{
    fx();
    for (auto _ : state)
        load_once(false);
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_LoadLayout50)->Unit(benchmark::kMicrosecond);

static void BM_LoadLayout50_FileNotCached(benchmark::State& state)
{
    fx();
    for (auto _ : state) {
        rt::layout_file::clear_cache();
        load_once(false);
    }
}
BENCHMARK(BM_LoadLayout50_FileNotCached)->Unit(benchmark::kMicrosecond);

static void BM_LoadLayout50_AndPaint(benchmark::State& state)
{
    fx();
    for (auto _ : state)
        load_once(true);
}
BENCHMARK(BM_LoadLayout50_AndPaint)->Unit(benchmark::kMicrosecond);

// A score-history chart as the pages build it (one line, labels 1..n), drawn and painted.
static void BM_ChartDraw(benchmark::State& state)
{
    fx();
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto* chart = new rt::chart_view(&fx().window);
        chart->set_frame(0, 0, 375, 200);
        chart->show();
        chart->set_title("Memory");
        chart->set_subtitle("Score History");
        chart->add_line("", qRgb(0, 255, 255));
        for (int i = 0; i < n; ++i)
            chart->add_line_point(QString::number(i + 1), {80.0 + (i * 37) % 50}, n <= 20 || i % 5 == 0);
        chart->draw_chart();
        benchmark::DoNotOptimize(chart->snapshot());
        delete chart;
    }
}
BENCHMARK(BM_ChartDraw)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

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
