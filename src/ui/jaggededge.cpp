/*
 * Draws a zigzag edge once on a clear panel added to the parent, each tooth being two lines and a
 * filled triangle. The panel is kept in a guarded pointer, so show and hide do nothing before
 * initialize or after the panel is deleted.
 */
#include "ui/jaggededge.h"

#include <QPainterPath>
#include <cmath>

#include "platform_ui/main_window.h"
#include "platform_ui/page.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
// The width of the page that holds the view (else the current page, else the screen).
double page_width(const rt::view* v)
{
    // Starts at the parent and climbs, so the nearest enclosing page wins.
    for (QWidget* w = v ? v->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* pg = qobject_cast<rt::page*>(w))
            return pg->width();
    if (rt::main_window* mw = rt::main_window::instance())
        if (rt::page* pg = mw->current_page())
            return pg->width();
    return rt::main_window::screen_size().width();
}
}  // namespace

void jaggededge::initialize(QRgb linecolor, int linewidth, QRgb fillcolor, rt::view* parent, int toothwidth, int left,
                            int top, int width, int edgeheight)
{
    if (!parent)
        return;
    try {
        auto* panel = new rt::view;
        p = panel;
        parent->add_view(panel, left, top, width, top + edgeheight);
        panel->set_color(0);
        cvs.initialize(panel);
        if (toothwidth <= 0)
            return;
        const int n = int(std::trunc(double(width) / double(toothwidth)));
        if (n < 1)
            return;
        // The count comes from the panel's width but the segment from the page's: 320 / 10 gives
        // 32 segments, each 10 wide on a page of 320.
        const int w = int(std::trunc(page_width(panel) / double(n)));
        const int h = edgeheight, s = linewidth;
        // Steps by two because a tooth takes a falling and a rising segment: with w 10 the first
        // runs from (0, 0) down to (10, h) and up to (20, 0).
        for (int i = 0; i <= n; i += 2) {
            cvs.draw_line(i * w, 0, i * w + w, h, linecolor, s);
            cvs.draw_line((i + 1) * w, h, (i + 1) * w + w, 0, linecolor, s);
            QPainterPath path;
            // The fill is drawn after the lines, so it is set in by the line width to leave them
            // visible.
            path.moveTo(i * w + s, 0);
            path.lineTo(i * w + w, h - s);
            path.lineTo((i + 1) * w + w - s, 0);
            path.closeSubpath();
            cvs.draw_path(path, fillcolor, true, s);
            cvs.refresh();
        }
    } catch (const std::exception&) {
        // drawn so far stays
    }
}

void jaggededge::show()
{
    if (p)
        p->set_visible(true);
}

void jaggededge::hide()
{
    if (p)
        p->set_visible(false);
}

}  // namespace qv
