#pragma once
// The halo shared by the touch-feedback copies: a disc drawn into a bitmap, then shown as an
// image view that grows from its centre to the full disc while it fades out, and is removed.
#include <QImage>
#include <QRgb>

#include "platform/coro.h"

namespace qv {

namespace rt {
class view;
class image_view;
}  // namespace rt

namespace halo {

// A square of 2 x radius points, clear outside a filled disc of the colour touching its sides.
QImage draw_disc(QRgb color, int radius);
// An image view showing the disc, not yet added anywhere.
rt::image_view* make_view(const QImage& disc);
// Grows the added view to the disc around (x, y) while fading it over ms, waits ms and
// removes it (nothing when it went away meanwhile).
QCoro::Task<void> grow_and_remove(rt::image_view* v, int x, int y, int radius, int ms);
// The kinds of view that can hold views (panels); a halo on another kind goes to its parent.
bool can_hold_views(const rt::view* v);

}  // namespace halo

}  // namespace qv
