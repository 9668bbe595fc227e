/*
 * Paints shapes, images and text onto the drawing layer of one view. Each drawing call except
 * clear() wraps its work in a small function for paint(), which opens a painter on the layer, sets
 * the shared hints and runs it. The target is held weakly, so with no view set, or once the view
 * is destroyed, the calls do nothing. Drawing changes only the layer; refresh() then asks the view
 * to repaint.
 */
#include "platform_ui/canvas.h"

#include <QFontMetricsF>
#include <QPainter>

namespace qv::rt {

void canvas::initialize(view* target)
{
    target_ = target;
    if (target_)
        target_->layer();
}

template <class F>
void canvas::paint(F&& f, bool clearing)
{
    if (!target_)
        return;
    // The painter lives for this one call, so a pen, clip or rotation set by one drawing never
    // carries over to the next.
    QPainter p(&target_->layer());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Source mode overwrites the pixels. Under the normal blending mode a transparent colour would
    // leave what is there unchanged, so nothing could be cleared.
    if (clearing)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    f(p);
}

// Only the exact value 0 clears: 0x00FFFFFF is just as transparent but is blended as usual and
// leaves the layer as it was.
void canvas::draw_rect(const QRectF& r, QRgb color, bool filled, double stroke_width)
{
    paint(
        [&](QPainter& p) {
            if (filled) {
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillRect(r, QColor::fromRgba(color));
            } else {
                p.setPen(QPen(QColor::fromRgba(color), stroke_width));
                p.drawRect(r);
            }
        },
        color == 0);
}

void canvas::draw_line(double x1, double y1, double x2, double y2, QRgb color, double stroke_width)
{
    paint(
        [&](QPainter& p) {
            p.setPen(QPen(QColor::fromRgba(color), stroke_width, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        },
        color == 0);
}

void canvas::draw_circle(double cx, double cy, double radius, QRgb color, bool filled, double stroke_width)
{
    paint(
        [&](QPainter& p) {
            if (filled) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(color));
            } else {
                p.setPen(QPen(QColor::fromRgba(color), stroke_width));
                p.setBrush(Qt::NoBrush);
            }
            p.drawEllipse(QPointF(cx, cy), radius, radius);
        },
        color == 0);
}

void canvas::draw_path(const QPainterPath& path, QRgb color, bool filled, double stroke_width)
{
    paint(
        [&](QPainter& p) {
            if (filled)
                p.fillPath(path, QColor::fromRgba(color));
            else
                p.strokePath(path, QPen(QColor::fromRgba(color), stroke_width));
        },
        color == 0);
}

void canvas::draw_bitmap(const QImage& bmp, const QRectF& dest)
{
    paint([&](QPainter& p) { p.drawImage(dest, bmp); });
}

void canvas::draw_bitmap_rotated(const QImage& bmp, const QRectF& dest, double degrees)
{
    paint([&](QPainter& p) {
        // The transform applies to the image in reverse order: its centre is moved to the origin,
        // turned there, then moved back. Without the two moves it would swing about the layer's
        // top left corner.
        p.translate(dest.center());
        p.rotate(degrees);
        p.translate(-dest.center());
        p.drawImage(dest, bmp);
    });
}

void canvas::draw_text(const QString& text, double x, double y, const QFont& font, QRgb color, Qt::Alignment align)
{
    paint([&](QPainter& p) {
        p.setFont(font);
        p.setPen(QColor::fromRgba(color));
        // (x, y) is the baseline point: left, centre or right of the text by the alignment.
        const double w = QFontMetricsF(font).horizontalAdvance(text);
        // For a text 40 wide at x = 100, drawing starts at 80 when centred, at 60 when right
        // aligned and at 100 otherwise.
        double left = x;
        if (align & Qt::AlignHCenter)
            left = x - w / 2;
        else if (align & Qt::AlignRight)
            left = x - w;
        p.drawText(QPointF(left, y), text);
    });
}

void canvas::clear_rect(const QRectF& r)
{
    paint([&](QPainter& p) { p.fillRect(r, Qt::transparent); }, true);
}

void canvas::clear()
{
    if (target_)
        target_->layer().fill(Qt::transparent);
}

void canvas::refresh()
{
    if (target_)
        target_->update();
}

// A copy, so later drawing does not alter a bitmap already handed out; without a target the image
// is null.
QImage canvas::bitmap() const { return target_ ? target_->layer().copy() : QImage(); }

}  // namespace qv::rt
