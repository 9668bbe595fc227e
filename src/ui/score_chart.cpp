/*
 * Builds a panel around one line chart. Loading the layout fills the caller's chart pointer, then
 * titles, points and colours go in, the chart is drawn, and last the value axis is thinned to suit
 * the height. The panel is returned without a parent, for the caller to place.
 */
#include "ui/score_chart.h"

#include <QAbstractAxis>
#include <QChart>
#include <QValueAxis>
#include <algorithm>

#include "globals/globalvars.h"
#include "helpers/listhelper.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/layout.h"

namespace qv {

namespace {
const rt::layout_script_registrar chart_area_script("chart_area", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});
}  // namespace

rt::view* score_chart::create(rt::sub_host* owner, QPointer<rt::chart_view>& chart, const QString& title,
                              const QString& subtitle, const QString& yaxis, const QString& xaxis,
                              const QString& linename, const rt::list& values, int width, int height, QRgb linecolor)
{
    auto* panel = new rt::view;
    panel->set_frame(0, 0, width, height);
    rt::layout::load(panel, QStringLiteral("chart_area"), owner, {rt::bind(QStringLiteral("areachart1"), chart)});
    rt::chart_view* c = chart;
    c->clear_data();
    c->add_line(linename, linecolor);
    c->set_title(title);
    c->set_subtitle(subtitle);
    c->set_y_axis_name(yaxis);
    c->set_x_axis_name(xaxis);
    const int n = values.size();
    const rt::list labels = listhelper::get().getsequentialnumberlist(1, n);
    // With 23 values the labels 1, 6, 11, 16 and 21 are drawn, since label_shown counts from 0
    // while the labels start at 1.
    for (int i = 0; i < n; ++i)
        c->add_line_point(rt::to_text(labels.get(i)), {rt::read_double(values.get(i))}, label_shown(i, n));
    c->set_dark(globalvars::get().darkmode);
    c->set_automatic_scale(true);
    c->draw_chart();
    // Qt Charts elides value labels that stand closer than about 30 points; low charts get
    // fewer of them.
    const int ticks = std::clamp(height / 40, 2, 5);
    // A height of 100 allows 2 ticks, 160 allows 4 and 300 is held at 5. An axis that has no more
    // than that keeps its count.
    for (QAbstractAxis* axis : c->chart()->axes(Qt::Vertical))
        if (auto* v = qobject_cast<QValueAxis*>(axis); v && v->tickCount() > ticks)
            v->setTickCount(ticks);
    return panel;
}

}  // namespace qv
