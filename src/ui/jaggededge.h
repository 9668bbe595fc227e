#pragma once
// jaggededge: a row of small downward teeth drawn once on a clear panel of its own, where a
// page's scrolled content meets a fixed bottom area; shown or hidden as the player scrolls.
#include <QPointer>
#include <QRgb>

#include "platform_ui/canvas.h"

namespace qv {

namespace rt {
class view;
}

class jaggededge {
public:
    // Adds the panel at (left, top), width x (top + edgeheight), to the parent and draws the
    // teeth: width / toothwidth segments of the page's width / that count, one tooth per two
    // segments. A tooth width that gives no segment (0 or less, or wider than the panel)
    // draws nothing.
    void initialize(QRgb linecolor, int linewidth, QRgb fillcolor, rt::view* parent, int toothwidth, int left, int top,
                    int width, int edgeheight);
    void show();
    void hide();
    QPointer<rt::view> p;
    rt::canvas cvs;
};

}  // namespace qv
