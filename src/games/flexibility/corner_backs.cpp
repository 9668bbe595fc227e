/*
 * Works out the places of the four corner squares around the centre square for the layout scripts
 * of several games.
 */
#include "games/flexibility/corner_backs.h"

#include "platform_ui/layout.h"

namespace qv {

void place_corner_backs(rt::layout_script& s, double side)
{
    // "stimback" must already have its final place and size. With left 80, top 280, width and
    // height 240 and side 70, the squares start at x 10 or 320 and y 210 or 520.
    auto back = s["stimback"];
    const double right = back.left() + back.width(), below = back.top() + back.height();
    const double lefts[] = {back.left() - side, right, back.left() - side, right};
    const double tops[] = {back.top() - side, back.top() - side, below, below};
    for (int k = 0; k < 4; ++k) {
        auto f = s[QStringLiteral("ssb%1").arg(k + 1)];
        f.set_width(side);
        f.set_height(side);
        f.set_left(lefts[k]);
        f.set_top(tops[k]);
        auto pic = s[QStringLiteral("ss%1").arg(k + 1)];
        pic.set_width(f.width());
        pic.set_height(f.width());
    }
}

}  // namespace qv
