#pragma once
// Geometry of rounded boxes for tests that check where a text is drawn.
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace qv::test {

// Whether p lies inside the rounded box, at least m from its outline.
inline bool inside_shape(const QRectF& box, double radius, QPointF p, double m)
{
    const double r = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
    if (!box.adjusted(m, m, -m, -m).contains(p))
        return false;
    if (r <= m)
        return true;
    // The nearest point of the box less its rounded corners: p's distance from it is its reach
    // into a corner.
    const double cx = std::clamp(p.x(), box.left() + r, box.right() - r);
    const double cy = std::clamp(p.y(), box.top() + r, box.bottom() - r);
    return std::hypot(p.x() - cx, p.y() - cy) <= r - m + 1e-6;
}

}  // namespace qv::test
