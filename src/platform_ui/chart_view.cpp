/*
 * Keeps chart data as plain lists and turns them into Qt Charts series and axes when draw_chart()
 * runs. Labels, their shown flags and each line's values share one index, the point's position,
 * which is also its x value on the axis. The title and subtitle are painted by the view itself,
 * and the plot widget is placed below the height they take. Changes to data, axis names or range
 * wait for the next draw_chart(), while a change of theme or text size redraws at once.
 */
#include "platform_ui/chart_view.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::rt {

namespace {
struct chart_colours {
    QRgb background, text, secondary, axis, grid;
};
chart_colours colours(bool dark)
{
    if (dark)
        return {qRgb(0x1C, 0x1C, 0x1E), qRgb(0xF2, 0xF2, 0xF7), qRgb(0xAE, 0xAE, 0xB2), qRgb(0x8E, 0x8E, 0x93),
                qRgb(0x3A, 0x3A, 0x3C)};
    return {qRgb(0xFF, 0xFF, 0xFF), qRgb(0x1C, 0x1C, 0x1E), qRgb(0x63, 0x63, 0x66), qRgb(0x8E, 0x8E, 0x93),
            qRgb(0xE5, 0xE5, 0xEA)};
}
}  // namespace

chart_view::chart_view(QWidget* parent) : view(parent), plot_(new QChartView(this))
{
    plot_->setRenderHint(QPainter::Antialiasing);
    plot_->setFrameShape(QFrame::NoFrame);
    plot_->setStyleSheet(QStringLiteral("background: transparent"));
    plot_->setAttribute(Qt::WA_TransparentForMouseEvents);  // touches belong to the view
    QChart* c = plot_->chart();
    c->setBackgroundVisible(false);
    c->setPlotAreaBackgroundVisible(false);
    c->legend()->setVisible(false);
    c->setMargins(QMargins(4, 4, 8, 4));
    c->setBackgroundRoundness(0);
    apply_theme();
}

chart_view::~chart_view() = default;

QChart* chart_view::chart() const { return plot_->chart(); }

// Axis names, titles and the fixed range stay, and so does the chart on screen until the next
// draw_chart().
void chart_view::clear_data()
{
    lines_.clear();
    labels_.clear();
    label_shown_.clear();
}

void chart_view::add_line(const QString& name, QRgb color)
{
    line l{name, color, {}};
    // A line added after some points gets NaN for each of them, so its values stay in step with
    // labels_. With three points present, its first real value lands at index 3.
    l.values.fill(std::numeric_limits<double>::quiet_NaN(), labels_.size());
    lines_ << l;
}

void chart_view::add_line_point(const QString& x_label, const QList<double>& values, bool show_label)
{
    labels_ << x_label;
    label_shown_ << show_label;
    // Every line grows by one entry even when no value was given for it, which keeps the indexes
    // equal; values beyond the number of lines are ignored.
    for (int i = 0; i < lines_.size(); ++i)
        lines_[i].values << (i < values.size() ? values[i] : std::numeric_limits<double>::quiet_NaN());
}

void chart_view::set_title(const QString& t)
{
    title_ = t;
    place_plot();
}

void chart_view::set_subtitle(const QString& t)
{
    subtitle_ = t;
    place_plot();
}

// The bounds may come in either order. They take effect at the next draw_chart() and only while
// automatic scale is off.
void chart_view::set_y_range(double min, double max)
{
    fixed_min_ = std::min(min, max);
    fixed_max_ = std::max(min, max);
}

void chart_view::set_dark(bool on)
{
    dark_ = on;
    apply_theme();
    // Axis colours are set when the axes are built, so a new theme needs a full rebuild and not
    // just a repaint.
    draw_chart();
}

void chart_view::set_text_size(double size)
{
    if (size <= 0)
        return;
    text_size_ = size;
    place_plot();
    draw_chart();
}

// At text size 14 a title takes 19.6 and a subtitle 16.66; with the gap of 4 that is 40.26, which
// place_plot() rounds up to 41. With neither text the plot gets the whole view.
double chart_view::header_height() const
{
    double h = 0;
    if (!title_.isEmpty())
        h += text_size_ * 1.4;
    if (!subtitle_.isEmpty())
        h += text_size_ * 0.85 * 1.4;
    return h > 0 ? h + 4 : 0;
}

void chart_view::place_plot()
{
    const int top = int(std::ceil(header_height()));
    // A view shorter than its header gives the plot height 0 rather than a negative one.
    plot_->setGeometry(0, top, QWidget::width(), std::max(0, QWidget::height() - top));
    update();
}

void chart_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    place_plot();
}

void chart_view::apply_theme()
{
    const chart_colours p = colours(dark_);
    set_color(p.background);
    update();
}

void chart_view::paint_content(QPainter& p, const QRectF& r)
{
    const chart_colours c = colours(dark_);
    // The line heights here must match header_height(), or the texts would run under the plot. The
    // 2 points above the title come out of its gap of 4.
    double y = r.top() + 2;
    QFont f = font();
    if (!title_.isEmpty()) {
        f.setPointSizeF(text_size_);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor::fromRgba(c.text));
        const double h = text_size_ * 1.4;
        p.drawText(QRectF(r.left(), y, r.width(), h), Qt::AlignHCenter | Qt::AlignVCenter, title_);
        y += h;
    }
    if (!subtitle_.isEmpty()) {
        f.setPointSizeF(text_size_ * 0.85);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor::fromRgba(c.secondary));
        p.drawText(QRectF(r.left(), y, r.width(), text_size_ * 0.85 * 1.4), Qt::AlignHCenter | Qt::AlignVCenter,
                   subtitle_);
    }
}

// The value range of the data with a margin, or a small range around a single value.
static std::pair<double, double> data_range(const QList<QList<double>>& lines)
{
    // Starting from the reversed infinite range lets the first finite value set both ends; NaN
    // entries are skipped.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& values : lines)
        for (double v : values)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    // No finite value at all, as with an empty chart, gives the range 0 to 1.
    if (!std::isfinite(lo))
        return {0.0, 1.0};
    // Values from 40 to 60 get a margin of 2, so 38 to 62. A lone 57 gets 5.7 on both sides, and a
    // lone 0 gets 1, so the range never has zero width.
    const double pad = hi > lo ? (hi - lo) * 0.1 : std::max(1.0, std::fabs(lo) * 0.1);
    return {lo - pad, hi + pad};
}

void chart_view::draw_chart()
{
    QChart* c = plot_->chart();
    c->removeAllSeries();
    // axes() returns its own list, so removing axes inside the loop does not disturb it.
    // removeAxis() hands ownership back to the caller, hence the delete; removeAllSeries() deletes
    // the series itself.
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    QCategoryAxis* x = make_x_axis();
    QValueAxis* y = make_y_axis();
    style_axes({x, y});
    // The axes must belong to the chart before add_series() attaches lines to them.
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    add_series(x, y);
    update();
}

QCategoryAxis* chart_view::make_x_axis()
{
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Each category runs from the end of the previous one to its own value. Starting at -1 leaves
    // the first one an interval even when it ends at point 0.
    x->setStartValue(-1);
    shown_labels_.clear();
    for (int i = 0; i < labels_.size(); ++i) {
        if (!label_shown_[i])
            continue;
        QString text = labels_[i];
        // Each repeat gets one more invisible zero-width space: a second "1" carries one, a third
        // carries two. shown_labels_ keeps the text without them.
        while (x->categoriesLabels().contains(text))  // the axis needs distinct labels
            text += QChar(0x200B);
        x->append(text, i);
        shown_labels_ << labels_[i];
    }
    const int n = int(labels_.size());
    // Five points give -0.5 to 4.5; one point or none gives -0.5 to 0.5.
    x->setRange(-0.5, std::max(0, n - 1) + 0.5);  // half a step beside the first and last points
    x->setTitleText(x_name_);
    x->setGridLineVisible(false);
    return x;
}

QValueAxis* chart_view::make_y_axis()
{
    auto* y = new QValueAxis;
    QList<QList<double>> all;
    for (const line& l : lines_)
        all << l.values;
    const auto [lo, hi] = automatic_ ? data_range(all) : std::pair{fixed_min_, fixed_max_};
    y->setRange(lo, hi);
    // This may move both ends to round numbers, so the span, the label format and the shown range
    // below are read back from the axis rather than taken from lo and hi.
    if (automatic_)
        y->applyNiceNumbers();
    const double span = y->max() - y->min();
    // A span of 50 shows whole numbers, 5 shows one decimal and 0.5 shows two, so that
    // neighbouring ticks do not read the same.
    y->setLabelFormat(span >= 10  ? QStringLiteral("%.0f")
                      : span >= 1 ? QStringLiteral("%.1f")
                                  : QStringLiteral("%.2f"));
    y->setTitleText(y_name_);
    shown_min_ = y->min();
    shown_max_ = y->max();
    return y;
}

void chart_view::style_axes(std::initializer_list<QAbstractAxis*> axes) const
{
    const chart_colours pal = colours(dark_);
    QFont axis_font = font();
    // At text size 14 the axis font is 9.8; the floor of 6 takes over below a text size of about
    // 8.6.
    axis_font.setPointSizeF(std::max(6.0, text_size_ * 0.7));
    QFont name_font = axis_font;
    name_font.setBold(true);
    for (QAbstractAxis* a : axes) {
        a->setLabelsColor(QColor::fromRgba(pal.secondary));
        a->setLabelsFont(axis_font);
        a->setTitleBrush(QColor::fromRgba(pal.text));
        a->setTitleFont(name_font);
        a->setLinePenColor(QColor::fromRgba(pal.axis));
        a->setGridLineColor(QColor::fromRgba(pal.grid));
    }
}

void chart_view::add_series(QAbstractAxis* x, QAbstractAxis* y)
{
    QChart* c = plot_->chart();
    for (const line& l : lines_) {
        auto* s = new QLineSeries;
        s->setName(l.name);
        QPen pen(QColor::fromRgba(l.color));
        pen.setWidthF(2.5);
        s->setPen(pen);
        s->setPointsVisible(true);
        // A missing value is left out and i still counts on, so later points keep their place and
        // the line runs straight across the gap.
        for (int i = 0; i < l.values.size(); ++i)
            if (std::isfinite(l.values[i]))
                s->append(i, l.values[i]);
        // The chart takes ownership of the series here, and a series has to be in the chart before
        // axes can be attached to it.
        c->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

}  // namespace qv::rt
