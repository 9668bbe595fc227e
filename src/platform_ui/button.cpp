#include "platform_ui/button.h"

#include <QPainter>
#include <algorithm>

#include "platform_ui/fonts.h"
#include "platform_ui/label.h"

namespace qv::rt {

button::button(QWidget* parent) : view(parent) { set_clickable(true); }

void button::set_text(const QString& text)
{
    text_ = text;
    update();
}

void button::set_text_color(QRgb argb)
{
    text_color_ = argb;
    update();
}

void button::set_text_size(double size)
{
    text_size_ = std::max(0.0, size);
    update();
}

void button::set_font(const QString& family, double size, bool bold)
{
    family_ = family;
    bold_ = bold;
    set_text_size(size);
}

void button::focusInEvent(QFocusEvent* e)
{
    view::focusInEvent(e);
    update();
}

void button::focusOutEvent(QFocusEvent* e)
{
    view::focusOutEvent(e);
    update();
}

void button::paint_content(QPainter& p, const QRectF& r)
{
    if (hasFocus()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor::fromRgba(text_color_), 2));
        p.setBrush(Qt::NoBrush);
        // The ring follows a rounder background (a pill keeps its ends).
        const double radius = std::min(std::max(6.0, corner_radius() - 1.5), std::min(r.width(), r.height()) / 2);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
        p.restore();
    }
    if (text_.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (pressed() || !isEnabled())
        p.setOpacity(p.opacity() * 0.4);
    draw_text_in_box(p, r, text_, fonts::make(family_, text_size_, bold_), text_color_, Qt::AlignCenter, false);
    p.restore();
}

}  // namespace qv::rt
