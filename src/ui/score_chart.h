#pragma once
// A panel holding one line chart of values, laid out by the layout "chart_area": points labelled
// 1..n (with more than 20 points only every fifth label is drawn), the value axis following the
// data, colours for the current appearance. The chart view is bound to `chart` of the caller.
#include <QPointer>
#include <QRgb>
#include <QString>

#include "platform/values.h"

namespace qv {

namespace rt {
class view;
class chart_view;
class sub_host;
}  // namespace rt

class score_chart {
public:
    static rt::view* create(rt::sub_host* owner, QPointer<rt::chart_view>& chart, const QString& title,
                            const QString& subtitle, const QString& yaxis, const QString& xaxis,
                            const QString& linename, const rt::list& values, int width, int height, QRgb linecolor);
    // Whether point i (from 0) of n shows its X label.
    static bool label_shown(int i, int n) { return n <= 20 || i % 5 == 0; }
};

}  // namespace qv
