/*
 * Draws an on/off switch and flips it on a tap. Changes of value, colour and focus request a
 * repaint, and paint_content() derives the whole picture from the current state, so nothing is
 * cached between paints. set_value() changes the state silently, while on_tap() flips it first and
 * then tells the signal's listeners and the owner's event handler.
 */
#include "platform_ui/switch_view.h"

#include <QPainter>

namespace qv::rt {

switch_view::switch_view(QWidget* parent) : view(parent)
{
    set_clickable(true);
    set_tag(QVariant::fromValue(static_cast<QObject*>(this)));
}

void switch_view::set_value(bool on)
{
    value_ = on;
    update();
}

void switch_view::set_on_color(QRgb argb)
{
    on_color_ = argb;
    update();
}

void switch_view::on_tap()
{
    value_ = !value_;
    update();
    // A listener may delete the switch, so the guard is checked before fire() touches its members.
    QPointer<switch_view> self(this);
    emit value_changed(value_);
    if (self)
        fire(QStringLiteral("ValueChanged"), {value_});
}

void switch_view::focusInEvent(QFocusEvent* e)
{
    view::focusInEvent(e);
    update();
}

void switch_view::focusOutEvent(QFocusEvent* e)
{
    view::focusOutEvent(e);
    update();
}

void switch_view::paint_content(QPainter& p, const QRectF& r)
{
    // A track of 51 x 31 points (scaled down to fit), the knob at the end of the value.
    const double scale = std::min({1.0, r.width() / 51.0, r.height() / 31.0});
    // Centred in r. In a rectangle of 102 x 15.5 the scale is 0.5, so the track is 25.5 x 15.5 and
    // fills the height.
    const QRectF track(r.center().x() - 25.5 * scale, r.center().y() - 15.5 * scale, 51 * scale, 31 * scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(value_ ? on_color_ : off_color_));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (keyboard_focus()) {  // the keyboard's place
        p.setPen(QPen(QColor::fromRgba(on_color_).darker(160), 2));
        p.setBrush(Qt::NoBrush);
        const QRectF ring = track.adjusted(-2, -2, 2, 2);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        p.setPen(Qt::NoPen);
    }
    // The knob keeps a margin of 2 scaled points: at full scale it is 27 across and its left edge
    // lies 2 or 22 points from the track's left.
    const double d = track.height() - 4 * scale;
    const double x = value_ ? track.right() - 2 * scale - d : track.left() + 2 * scale;
    p.setBrush(isEnabled() ? Qt::white : QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.drawEllipse(QRectF(x, track.top() + 2 * scale, d, d));
    if (keyboard_focus()) {  // a keyboard focus ring around the track
        p.setPen(QPen(QColor::fromRgba(on_color_).darker(130), 2));
        p.setBrush(Qt::NoBrush);
        const QRectF ring = track.adjusted(-2, -2, 2, 2);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

}  // namespace qv::rt
