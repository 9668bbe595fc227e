// The line chart: lines, points with X labels that show or not, the automatic value scale,
// loading from a layout, and light and dark pictures.
#include <QChart>
#include <QLineSeries>
#include <cmath>

#include "platform_ui/chart_view.h"
#include "platform_ui/layout.h"
#include "support/build_paths.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Draws score histories through chart_view and checks the result on the Qt chart inside it. Each
// test starts with its own page, and history_chart loads a chart into a box on that page, fills it
// and draws it. The tests then read the series, labels and axis range, or change the chart and
// draw again.
class chart_test : public ui_test {
protected:
    // The layout folder is added before any test loads, because the tests ask for "test_chart" by
    // its name alone.
    void SetUp() override
    {
        ui_test::SetUp();
        rt::layout_file::add_folder(test::source_path(QStringLiteral("tests/platform_ui/layouts")));
        root = push_page()->root();
    }
    // The chart of a score history as the pages build it: one line, labels 1..n, every
    // label up to 20 points, else every fifth.
    rt::chart_view* history_chart(const QList<double>& values, QRgb colour = qRgb(0, 255, 255))
    {
        // Every call adds another box at the same place, so a test that wants one chart on the
        // picture must first remove the box of the last one.
        auto* holder = new rt::view;
        root->add_view(holder, 0, 40, 375, 260);
        QPointer<rt::chart_view> chart;
        // The loader fills the pointer through the name "areachart1". The caller gets a plain
        // pointer to a view that lives in the page.
        rt::layout::load(holder, "test_chart", nullptr, {rt::bind("areachart1", chart)});
        chart->clear_data();
        chart->add_line("", colour);
        chart->set_title("Memory");
        chart->set_subtitle("Score History");
        chart->set_y_axis_name("Percentile");
        chart->set_x_axis_name("");
        const int n = int(values.size());
        // The label flag is decided from the total, so one more point changes the earlier labels
        // too: 20 points show all of them, while 21 show those at i = 0, 5, 10, 15 and 20, which
        // read 1, 6, 11, 16 and 21.
        for (int i = 0; i < n; ++i)
            chart->add_line_point(QString::number(i + 1), {values[i]}, n <= 20 || i % 5 == 0);
        chart->set_automatic_scale(true);
        chart->draw_chart();
        return chart;
    }
    rt::view* root = nullptr;
};

// A fixed wave on a rising line, so each run draws the same picture: i = 0 gives 90, i = 2 gives
// about 116.6. Zero gives an empty list.
QList<double> plays(int n)
{
    QList<double> out;
    for (int i = 0; i < n; ++i)
        out << 90 + 25 * std::sin(i * 0.7) + i;
    return out;
}

}  // namespace

TEST_F(chart_test, points_carry_their_x_labels_up_to_twenty_then_every_fifth)
{
    // The cases stand on both sides of the limit of 20. With no points the line must still be
    // there as one empty series.
    const struct {
        int n;
        QStringList shown;
    } cases[] = {{0, {}},
                 {1, {"1"}},
                 {20, {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                       "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"}},
                 {21, {"1", "6", "11", "16", "21"}}};
    for (const auto& c : cases) {
        rt::chart_view* chart = history_chart(plays(c.n));
        EXPECT_EQ(chart->point_count(), c.n);
        EXPECT_EQ(chart->shown_labels(), c.shown) << c.n;
        ASSERT_EQ(chart->chart()->series().size(), 1);
        // The cast is unchecked and relies on the chart drawing its lines as QLineSeries.
        EXPECT_EQ(static_cast<QLineSeries*>(chart->chart()->series()[0])->count(), c.n);
    }
}

TEST_F(chart_test, the_value_axis_follows_the_data_when_the_scale_is_automatic)
{
    // A plain spread, values below zero, a single value whose lowest and highest are equal, and a
    // spread of less than one.
    const struct {
        QList<double> values;
    } cases[] = {{{55, 60, 72}}, {{-1000, 0, 250}}, {{100}}, {{0.5, 0.25}}};
    for (const auto& c : cases) {
        rt::chart_view* chart = history_chart(c.values);
        const double lo = *std::min_element(c.values.begin(), c.values.end());
        const double hi = *std::max_element(c.values.begin(), c.values.end());
        EXPECT_LT(chart->y_min(), lo);
        EXPECT_GT(chart->y_max(), hi);
        // The axis may not be too loose either. For 55 to 72 the spread of 17 beats 72 * 0.2 + 2 =
        // 16.4, so the range must stay under 51; for the single 100 the spread is 0 and the limit
        // is 3 * 22 = 66.
        EXPECT_LT(chart->y_max() - chart->y_min(), 3 * std::max(hi - lo, std::fabs(hi) * 0.2 + 2));
    }
    rt::chart_view* fixed = history_chart({55, 60});
    // history_chart left the automatic scale on, so it is switched off before the range is set.
    // The drawn axis must then match the range exactly, with no room added.
    fixed->set_automatic_scale(false);
    fixed->set_y_range(0, 100);
    fixed->draw_chart();
    EXPECT_EQ(fixed->y_min(), 0);
    EXPECT_EQ(fixed->y_max(), 100);
}

TEST_F(chart_test, lines_keep_their_colours_and_a_new_draw_replaces_the_old_one)
{
    rt::chart_view* chart = history_chart(plays(5), qRgb(255, 0, 0));
    chart->add_line("second", qRgb(0, 0, 255));  // no points yet
    // The values go to the lines by position, 1 to the first and 2 to the second. The second line
    // joins at the sixth point, so its series holds one point and not six.
    chart->add_line_point("6", {1, 2}, true);
    chart->draw_chart();
    const auto series = chart->chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(static_cast<QLineSeries*>(series[0])->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(static_cast<QLineSeries*>(series[1])->count(), 1);
    // This is the second draw of the same chart, so a draw that added its axes to the old ones
    // would give more than two.
    EXPECT_EQ(chart->chart()->axes().size(), 2);
    chart->clear_data();
    chart->draw_chart();
    EXPECT_TRUE(chart->chart()->series().isEmpty());
}

TEST_F(chart_test, loads_from_a_layout_and_scales_its_text_with_the_layout)
{
    rt::layout::add_script("test_chart", "", [](rt::layout_script& s) { s.scale_all(); });
    QPointer<rt::chart_view> chart;
    rt::layout l = rt::layout::load(root, "test_chart", nullptr, {rt::bind("areachart1", chart)});
    // The script is registered under the layout's name and not for this one load, so it is taken
    // out again before other tests load the same layout.
    rt::layout::remove_scripts("test_chart");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title(), "Memory");
    EXPECT_EQ(chart->y_axis_name(), "Percentile");
    EXPECT_DOUBLE_EQ(chart->text_size(), 14 * l.scale_factor());
}

TEST_F(chart_test, light_and_dark_pictures)
{
    root->set_color(qRgb(0xF2, 0xF2, 0xF7));
    for (bool dark : {false, true}) {
        rt::chart_view* chart = history_chart(plays(24));
        chart->set_dark(dark);
        root->set_color(dark ? qRgb(0, 0, 0) : qRgb(0xF2, 0xF2, 0xF7));
        settle();
        save_png(dark ? "chart_view_dark.png" : "chart_view_light.png");
        EXPECT_EQ(chart->dark(), dark);
        // Removes the box that history_chart added, so the dark picture does not show the light
        // chart as well.
        chart->parent_view()->remove_view();
        settle();
    }
    resize_window(667, 375);
    rt::view* r = current_page()->root();
    auto* holder = new rt::view;
    // Half of the 667 wide landscape page, to see the chart in a narrow and low box.
    r->add_view(holder, 0, 0, 333, 200);
    QPointer<rt::chart_view> chart;
    rt::layout::load(holder, "test_chart", nullptr, {rt::bind("areachart1", chart)});
    chart->add_line("", qRgb(0, 200, 200));
    for (int i = 0; i < 3; ++i)
        chart->add_line_point(QString::number(i + 1), {double(40 + 10 * i)}, true);
    chart->draw_chart();
    settle();
    save_png("chart_view_landscape_half.png");
}
