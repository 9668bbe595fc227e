// Theme and text fitting over a page of 200 views (qv_bench_theme; offscreen).
#include <benchmark/benchmark.h>
#include <QApplication>

#include "platform/log.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

using namespace qv;

namespace {

// 40 rows of a panel (every fourth a form, every fifth a button bar) holding a label that is
// too wide for its box, a titled label and a depth button: 200 views.
struct page {
    rt::view root;
    QList<rt::label*> labels;
    page()
    {
        root.resize(375, 667);
        for (int r = 0; r < 40; ++r) {
            auto* row = new rt::view;
            row->set_tag(r % 4 == 0 ? QStringLiteral("Form") : r % 5 == 0 ? QStringLiteral("ButtonBar") : QString());
            root.add_view(row, 0, r * 16, 375, 16);
            auto* text = new rt::label;
            text->set_text(QStringLiteral("A caption long enough to need shrinking, row %1").arg(r));
            text->set_text_size(17.4);
            row->add_view(text, 4, 0, 150, 16);
            labels << text;
            auto* title = new rt::label;
            title->set_tag(QStringLiteral("Title"));
            title->set_text(QStringLiteral("Title %1").arg(r));
            row->add_view(title, 160, 0, 100, 16);
            labels << title;
            auto* button = new rt::depth_button;
            button->set_button_tag(r % 2 ? QStringLiteral("ConfirmButton") : QStringLiteral("CancelButton"));
            button->set_text(QStringLiteral("Go"));
            row->add_view(button, 270, 0, 100, 16);  // the button and its caption: two views
        }
        root.show();
    }
};

page& fx()
{
    static page p;
    return p;
}

}  // namespace

// Fitting the text of the 200 labels of the page (the labels' shrink-to-fit is worked out
// when the page is drawn, so the drawing is part of it).
static void BM_FitText200Labels(benchmark::State& state)
{
    page& p = fx();
    for (auto _ : state) {
        for (rt::label* l : p.labels)
            l->set_text_size(17.4);  // every round fits afresh
        labelsextra::get().fitalltext(&p.root);
        benchmark::DoNotOptimize(p.root.snapshot());
    }
    state.SetItemsProcessed(state.iterations() * p.labels.size());
}
BENCHMARK(BM_FitText200Labels)->Unit(benchmark::kMillisecond);

static void BM_ApplyTheme200Views(benchmark::State& state)
{
    page& p = fx();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        if (dark)
            panelhelper::applydefaultdarktheme(&p.root, true);
        else
            panelhelper::applydefaultlighttheme(&p.root, true);
    }
    state.SetItemsProcessed(state.iterations() * p.root.views_below().size());
}
BENCHMARK(BM_ApplyTheme200Views)->Unit(benchmark::kMillisecond);
