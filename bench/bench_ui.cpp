// Loading and laying out a designed layout of 50 views; a page of 200 views with 20 running
// animations, frame by frame; painting HTML labels and large pictures; drawing a score-history
// chart (qv_bench_ui).
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/animator.h"
#include "platform_ui/button.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_file.h"
#include "platform_ui/view.h"

using namespace qv;

namespace {

// 10 rows of a panel holding a label, a button, an image view and a depth button.
QByteArray fifty_views()
{
    // Ten rows of five entries, the panel and its four children, make the 50 views that
    // BM_LoadLayout50 counts as items; a change here must be carried over there.
    QJsonArray views;
    auto frame = [](double l, double t, double w, double h) { return QJsonArray{l, t, w, h}; };
    for (int r = 0; r < 10; ++r) {
        const QString row = QStringLiteral("row%1").arg(r);
        // Rows are stacked 56 apart, so the last one starts at 9 * 56 = 504 and ends at 560,
        // inside the 568 height of the first variant. The children below use the same frames in
        // each row, as offsets within the panel they name as parent.
        views.append(QJsonObject{{"name", row},
                                 {"kind", "panel"},
                                 {"color", "#FF203040"},
                                 {"frame", frame(0, r * 56, 320, 56)},
                                 {"anchor", QJsonObject{{"h", "both"}}}});
        views.append(QJsonObject{{"name", row + "lbl"},
                                 {"kind", "label"},
                                 {"parent", row},
                                 {"text", "Caption " + row},
                                 {"text_size", 17},
                                 {"shrink", true},
                                 {"frame", frame(8, 8, 150, 40)}});
        views.append(QJsonObject{{"name", row + "btn"},
                                 {"kind", "button"},
                                 {"parent", row},
                                 {"text", "Go"},
                                 {"event", row + "btn"},
                                 {"frame", frame(160, 8, 50, 40)}});
        views.append(QJsonObject{{"name", row + "img"},
                                 {"kind", "image_view"},
                                 {"parent", row},
                                 {"mode", "fit"},
                                 {"frame", frame(215, 8, 40, 40)}});
        // Ends at 260 + 52 = 312 of the row's 320, the same 8 of space that the label leaves on
        // the left.
        views.append(QJsonObject{{"name", row + "dbtn"},
                                 {"kind", "depth_button"},
                                 {"parent", row},
                                 {"text", "Play"},
                                 {"frame", frame(260, 8, 52, 40)},
                                 {"anchor", QJsonObject{{"h", "right"}}}});
    }
    QJsonObject root{{"variants", QJsonArray{"320x568", "568x320"}}, {"views", views}};
    return QJsonDocument(root).toJson();
}

// What the layout and chart benchmarks share: the folder with the layout's JSON and the shown
// window in which they put their panels and charts. The folder has to live as long as layouts are
// loaded, since a load after clear_cache needs the file again.
struct fixture {
    QTemporaryDir dir;
    rt::view window;
    fixture()
    {
        // The file's base name is the name that add_script and load use below.
        QFile f(dir.filePath("bench50.json"));
        f.open(QIODevice::WriteOnly);
        f.write(fifty_views());
        // Closing writes the buffered JSON out before the folder is registered and a load can look
        // for it.
        f.close();
        rt::layout_file::add_folder(dir.path());
        rt::layout::add_script("bench50", "", [](rt::layout_script& s) {
            s.set_scale_rate(0.3);
            s.scale_all();
        });
        rt::layout::add_script("bench50", "320x568", [](rt::layout_script& s) {
            // The names are those that fifty_views builds, such as row3lbl for the label of the
            // fourth row; renaming them there breaks this script.
            for (int r = 0; r < 10; ++r)
                s[QStringLiteral("row%1lbl").arg(r)].set_width(0.4 * s.W());
        });
        window.resize(375, 667);
        window.show();
    }
};

fixture& fx()
{
    // Built at the first call and not at program start, so the window is not created before main
    // has set Qt up. It also keeps the file and the two scripts from being registered more than
    // once.
    static fixture f;
    return f;
}

// One round of the layout benchmarks: a fresh panel in the shared window, the layout loaded into
// it, a snapshot if painting is to count, and the panel deleted so that views don't pile up from
// round to round. Creating and deleting the panel are part of the measured time.
void load_once(bool paint)
{
    auto* panel = new rt::view(&fx().window);
    panel->set_frame(0, 0, 375, 667);
    panel->show();
    rt::layout l = rt::layout::load(panel, "bench50");
    benchmark::DoNotOptimize(l.views().size());
    if (paint)
        benchmark::DoNotOptimize(panel->snapshot());
    // The layout object is still in scope here, but its views must not be used after this.
    delete panel;
}

}  // namespace

static void BM_LoadLayout50(benchmark::State& state)
{
    // Called ahead of the loop so that writing the file and showing the window stay out of the
    // timing.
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
        // Inside the timed loop, so each round pays for clearing the cache as well as for getting
        // the file's content anew.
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

namespace {

// A page of 200 views: 50 rows of a panel with a label, a button and a picture.
struct busy_page {
    rt::view window;
    QList<rt::view*> rows;
    busy_page()
    {
        QImage picture(256, 256, QImage::Format_ARGB32);
        picture.fill(0xFF4080C0);
        window.resize(375, 667);
        window.set_color(0xFFFFFFFF);
        for (int r = 0; r < 50; ++r) {
            auto* row = new rt::view;
            row->set_color_and_border(0xFFE8EEF4, 1, 0xFF8090A0, 6);
            // Two columns of 25: odd rows start at x = 190 and end at 370, within the width of
            // 375. Row 49 lies at y = 24 * 26 = 624 and ends at 648, within the height of 667, so
            // all rows are in view and get painted.
            window.add_view(row, 4 + (r % 2) * 186, (r / 2) * 26, 180, 24);
            auto* l = new rt::label;
            l->set_text(QStringLiteral("Row %1").arg(r));
            l->set_text_size(12);
            row->add_view(l, 4, 2, 80, 20);
            auto* b = new rt::button;
            b->set_text(QStringLiteral("Go"));
            b->set_text_size(12);
            row->add_view(b, 90, 2, 50, 20);
            auto* iv = new rt::image_view;
            iv->set_bitmap(picture);
            iv->set_content_mode(rt::image_view::mode::fit);
            row->add_view(iv, 150, 2, 20, 20);
            rows << row;
        }
        window.show();
    }
    // 20 animations: fades, moves and turns of 20 rows, long enough to run all along.
    void animate(qint64 ms)
    {
        for (int i = 0; i < 20; ++i) {
            // Takes rows 0, 2, ... 38, all in the left column. By i % 3 they split into 7 fades, 7
            // moves and 6 turns.
            rt::view* row = rows[i * 2];
            switch (i % 3) {
                case 0:
                    // The target is picked away from the present value, so there is a distance to
                    // animate even if the page is animated again; the turn below does the same.
                    row->set_alpha_animated(ms, row->alpha() > 0.5 ? 0.2 : 1.0);
                    break;
                case 1:
                    row->set_layout_animated(ms, row->left(), row->top() + 4, row->width(), row->height());
                    break;
                default:
                    row->set_rotation_animated(ms, row->rotation() > 90 ? 0 : 179);
                    break;
            }
        }
    }
};

}  // namespace

// One frame under virtual time: the driver's tick moves the 20 animations, then the page paints.
static void BM_Frame200Views20Animations(benchmark::State& state)
{
    auto vs = std::make_unique<rt::virtual_scheduler>();
    // Ownership moves to the scheduler's install below, so this plain pointer is kept to drive the
    // clock; it is good only while that scheduler is installed.
    rt::virtual_scheduler* clock = vs.get();
    clock->set_instant_animations(false);
    auto previous = rt::scheduler::install(std::move(vs));
    {
        // The page has a block of its own so that it is destroyed while the virtual scheduler is
        // still installed, before the previous one returns.
        busy_page page;
        // Handles the events left by showing the window, so they don't fall into the first timed
        // frame.
        QCoreApplication::processEvents();
        // A million virtual milliseconds, far more than the loop is expected to use up; the
        // "animations" counter, read after the loop, tells whether all 20 were still running.
        page.animate(1'000'000);
        for (auto _ : state) {
            // Time moves first, so the repaint shows the positions of this very frame.
            clock->advance(rt::animator::frame_ms);
            page.window.repaint();
        }
        state.counters["animations"] = rt::animator::running_count();
        // A rate counter is divided by the measured time: 500 frames in 2 seconds give 250.
        state.counters["fps_possible"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    // Later benchmarks need the scheduler that was there before.
    rt::scheduler::install(std::move(previous));
}
BENCHMARK(BM_Frame200Views20Animations)->Unit(benchmark::kMillisecond);

// One real second on the Qt-timer scheduler with the event loop painting: frames driven per second.
static void BM_RealSecond200Views20Animations(benchmark::State& state)
{
    for (auto _ : state) {
        busy_page page;
        QCoreApplication::processEvents();
        // Twice the measured second, so the animations don't end within it.
        page.animate(2000);
        // The count runs on across pages, so only the difference over the second is used.
        const quint64 frames = rt::animator::frames_driven();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Divided by the time really elapsed, as the last turn of the event loop can run past the
        // second: 60 frames in 1004 ms give 59.8.
        state.counters["frames_per_s"] = double(rt::animator::frames_driven() - frames) * 1000.0 / double(t.elapsed());
        state.counters["animations"] = rt::animator::running_count();
    }
}
// A round lasts a fixed second, so its time says little; the counters are the result, and a
// further round would overwrite them.
BENCHMARK(BM_RealSecond200Views20Animations)->Iterations(1)->Unit(benchmark::kMillisecond);

// Painting a label with HTML again (the laid-out document is kept).
static void BM_PaintHtmlLabel(benchmark::State& state)
{
    rt::label l;
    l.resize(300, 120);
    l.set_frame(0, 0, 300, 120);
    l.set_multiline(true);
    l.set_html(
        QStringLiteral("<b>Standard score</b> 112 <i>(above average)</i><br>Percentile <font color='#c00'>79</font>"
                       " in <u>Working Memory</u> for ages 25-30"));
    QImage target(300, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        l.render(&target);
}
BENCHMARK(BM_PaintHtmlLabel)->Unit(benchmark::kMicrosecond);

// For comparison: the same label laying its document out at every paint.
static void BM_PaintHtmlLabel_DocumentEachPaint(benchmark::State& state)
{
    // Text, width and target size match BM_PaintHtmlLabel; change both together or the comparison
    // no longer holds.
    const QString html = QStringLiteral(
        "<b>Standard score</b> 112 <i>(above average)</i><br>Percentile "
        "<font color='#c00'>79</font> in <u>Working Memory</u> for ages 25-30");
    QImage target(300, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        // Made inside the loop so that parsing and layout are paid for at each paint.
        QTextDocument doc;
        doc.setDefaultFont(QFont(QString(), 17));
        // QTextDocument has a margin by default, which would narrow the 300 wide text area.
        doc.setDocumentMargin(0);
        doc.setTextWidth(300);
        doc.setHtml(html);
        doc.drawContents(&p);
    }
}
BENCHMARK(BM_PaintHtmlLabel_DocumentEachPaint)->Unit(benchmark::kMicrosecond);

// For comparison: drawing the large picture smoothly scaled at every paint.
static void BM_PaintLargePicture_ScaledEachPaint(benchmark::State& state)
{
    QImage big(2048, 2048, QImage::Format_ARGB32);
    big.fill(0xFF336699);
    QImage target(120, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        // Without this hint the painter scales by a cheaper, coarser method, and the comparison
        // with the smooth copy would be unfair.
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, 120, 120), big);
    }
}
BENCHMARK(BM_PaintLargePicture_ScaledEachPaint)->Unit(benchmark::kMicrosecond);

// Painting a 2048 x 2048 picture in a 120 x 120 view again (the smooth scaled copy is kept).
static void BM_PaintLargePicture(benchmark::State& state)
{
    QImage big(2048, 2048, QImage::Format_ARGB32);
    big.fill(0xFF336699);
    rt::image_view iv;
    iv.set_frame(0, 0, 120, 120);
    // Set once before the loop, so the copy made for the first paint can serve the following ones.
    iv.set_bitmap(big);
    QImage target(120, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        iv.render(&target);
}
BENCHMARK(BM_PaintLargePicture)->Unit(benchmark::kMicrosecond);
// A score-history chart as the pages build it (one line, labels 1..n), drawn and painted.
static void BM_ChartDraw(benchmark::State& state)
{
    fx();
    // The number of points, 20 or 200, from the Arg calls at the registration.
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto* chart = new rt::chart_view(&fx().window);
        chart->set_frame(0, 0, 375, 200);
        chart->show();
        chart->set_title("Memory");
        chart->set_subtitle("Score History");
        chart->add_line("", qRgb(0, 255, 255));
        // Scores spread over 80 to 129 without random numbers, so runs are comparable: 80, 117,
        // 104, 91 and so on, repeating after 50 points. The last argument is true for each point
        // of the short chart, but only for every fifth of the long one, 40 of 200.
        for (int i = 0; i < n; ++i)
            chart->add_line_point(QString::number(i + 1), {80.0 + (i * 37) % 50}, n <= 20 || i % 5 == 0);
        chart->draw_chart();
        benchmark::DoNotOptimize(chart->snapshot());
        // The chart is a child of the shared window, so it is removed before the next round adds
        // its own.
        delete chart;
    }
}
BENCHMARK(BM_ChartDraw)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
