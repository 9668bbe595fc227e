/*
 * Draws the disc off screen and runs its animation on an image view. The caller adds the view from
 * make_view to a parent before handing it to grow_and_remove.
 */
#include "ui/halo.h"

#include <QPointer>

#include "platform/scheduler.h"
#include "platform_ui/canvas.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"

namespace qv::halo {

QImage draw_disc(QRgb color, int radius)
{
    rt::view panel;  // only a drawing surface, never shown
    panel.set_frame(0, 0, 2.0 * radius, 2.0 * radius);
    rt::canvas c(&panel);
    const QRectF target(0, 0, panel.width(), panel.height());
    c.draw_circle(target.center().x(), target.center().y(), target.width() / 2, color, true, 0);
    return c.bitmap();
}

rt::image_view* make_view(const QImage& disc)
{
    auto* v = new rt::image_view;
    v->set_bitmap(disc);
    return v;
}

QCoro::Task<void> grow_and_remove(rt::image_view* v, int x, int y, int radius, int ms)
{
    // The page may delete the view during the wait; the guarded pointer is then null and the
    // removal is skipped.
    QPointer<rt::image_view> keep(v);
    // With radius 40 around (100, 60) the view ends at (60, 20), 80 x 80.
    v->set_layout_animated(ms, x - radius, y - radius, 2.0 * radius, 2.0 * radius);
    v->set_visible_animated(ms, false);
    co_await rt::sleep(v, ms);
    if (keep)
        keep->remove_view();
}

bool can_hold_views(const rt::view* v)
{
    const QString k = v->kind();
    return k == QLatin1String("panel") || k == QLatin1String("canvas");
}

}  // namespace qv::halo
