#pragma once
// percentilebar: a bar with fully rounded ends, filled from the left in proportion to a whole
// percentile, with a centred bold text on top. Built once by initialize; no events.
#include <QPointer>
#include <QRgb>
#include <QString>

namespace qv {

namespace rt {
class view;
class label;
}  // namespace rt

class percentilebar {
public:
    // The bar at (left, top, width, height) of the holder. With themebackground the two parts
    // get misc's round background (radius half their height) in their colours.
    void initialize(int percentile, const QString& text, rt::view* holder, QRgb textcolor, QRgb fillcolor,
                    QRgb backgroundcolor, int left, int top, int width, int height, bool themebackground);
    // The filled width: width x percentile / 100, to the nearest whole point (halves to even).
    static int fill_width(int width, int percentile);

    QPointer<rt::view> holderpanel;
    QPointer<rt::view> fullpanel;
    QPointer<rt::view> percentilepanel;
    QPointer<rt::label> lblpercentile;
};

}  // namespace qv
