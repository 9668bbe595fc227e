#pragma once
// Drawing on a view's drawing layer: rectangles, lines, circles, paths, bitmaps (also turned
// about their centre) and text, in points. Filling with the transparent colour 0 clears.
// What is drawn shows after refresh(); the layer follows the view's size (see view::layer).
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRgb>

#include "platform_ui/view.h"

namespace qv::rt {

class canvas {
public:
    canvas() = default;
    explicit canvas(view* target) { initialize(target); }
    void initialize(view* target);
    bool is_initialized() const { return !target_.isNull(); }
    view* target() const { return target_; }

    void draw_rect(const QRectF& r, QRgb color, bool filled, double stroke_width = 1);
    void draw_line(double x1, double y1, double x2, double y2, QRgb color, double stroke_width = 1);
    void draw_circle(double cx, double cy, double radius, QRgb color, bool filled, double stroke_width = 1);
    void draw_path(const QPainterPath& path, QRgb color, bool filled, double stroke_width = 1);
    void draw_bitmap(const QImage& bmp, const QRectF& dest);
    void draw_bitmap_rotated(const QImage& bmp, const QRectF& dest, double degrees);
    void draw_text(const QString& text, double x, double y, const QFont& font, QRgb color,
                   Qt::Alignment align = Qt::AlignLeft);
    void clear_rect(const QRectF& r);
    void clear();
    // Shows what was drawn.
    void refresh();
    // The drawing as a bitmap.
    QImage bitmap() const;

private:
    template <class F>
    void paint(F&& f, bool clearing = false);
    QPointer<view> target_;
};

}  // namespace qv::rt
