#pragma once
// A line chart over Qt Charts: a title and a subtitle drawn above the plot, named axes, lines
// with names and colours, and points added one at a time with an X label that shows or not.
// The value axis follows the data when automatic scale is on (the default), else the range
// set. Nothing is drawn until draw_chart(); clear_data() removes the lines and their points.
//
//   c->clear_data();
//   c->add_line("", qRgb(0, 255, 255));
//   c->set_title("Memory"); c->set_subtitle("Score History"); c->set_y_axis_name("Percentile");
//   c->add_line_point("1", {57.0}, true);
//   c->set_automatic_scale(true);
//   c->draw_chart();
#include <QList>
#include <QRgb>
#include <QString>
#include <initializer_list>

#include "platform_ui/view.h"

class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QChartView;
class QValueAxis;

namespace qv::rt {

class chart_view : public view {
    Q_OBJECT
public:
    explicit chart_view(QWidget* parent = nullptr);
    ~chart_view() override;
    QString kind() const override { return QStringLiteral("chart_view"); }

    void clear_data();
    // A line; its points take the value of the same position in add_line_point's values.
    void add_line(const QString& name, QRgb color);
    // One point for every line (missing values leave a line without this point).
    void add_line_point(const QString& x_label, const QList<double>& values, bool show_label);

    void set_title(const QString& t);
    QString title() const { return title_; }
    void set_subtitle(const QString& t);
    QString subtitle() const { return subtitle_; }
    void set_x_axis_name(const QString& t) { x_name_ = t; }
    QString x_axis_name() const { return x_name_; }
    void set_y_axis_name(const QString& t) { y_name_ = t; }
    QString y_axis_name() const { return y_name_; }

    void set_automatic_scale(bool on) { automatic_ = on; }
    bool automatic_scale() const { return automatic_; }
    // The value range used when automatic scale is off.
    void set_y_range(double min, double max);
    // The value range of the last draw.
    double y_min() const { return shown_min_; }
    double y_max() const { return shown_max_; }

    // Dark or light colours for the text, the axes and the grid (drawn at once when set).
    void set_dark(bool on);
    bool dark() const { return dark_; }
    // The title's size; the subtitle and the axes follow it.
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;

    void draw_chart();

    int line_count() const { return int(lines_.size()); }
    int point_count() const { return int(labels_.size()); }
    // The X labels shown on the axis after the last draw.
    QStringList shown_labels() const { return shown_labels_; }
    QChart* chart() const;

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct line {
        QString name;
        QRgb color;
        QList<double> values;  // NaN: no point
    };
    double header_height() const;
    void place_plot();
    void apply_theme();
    // The steps of draw_chart(): the axes with their labels and range, their look, the lines.
    QCategoryAxis* make_x_axis();
    QValueAxis* make_y_axis();
    void style_axes(std::initializer_list<QAbstractAxis*> axes) const;
    void add_series(QAbstractAxis* x, QAbstractAxis* y);

    QChartView* plot_;
    QList<line> lines_;
    QStringList labels_;
    QList<bool> label_shown_;
    QString title_, subtitle_, x_name_, y_name_;
    bool automatic_ = true;
    double fixed_min_ = 0, fixed_max_ = 100;
    double shown_min_ = 0, shown_max_ = 1;
    QStringList shown_labels_;
    bool dark_ = false;
    double text_size_ = 14;
};

}  // namespace qv::rt
