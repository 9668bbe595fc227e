#pragma once
// An image view: a bitmap drawn stretched to the view (fill), inside it keeping its aspect
// (fit), covering it keeping its aspect (cover) or centred at its own size (center).
// Mirroring is the view's transform (set_scale(-1, 1)).
#include <QImage>

#include "platform_ui/view.h"

namespace qv::rt {

class image_view : public view {
    Q_OBJECT
public:
    enum class mode { fill, fit, cover, center };

    explicit image_view(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("image_view"); }

    QImage bitmap() const { return bitmap_; }
    void set_bitmap(const QImage& img);
    // Loads a picture file; false (and an empty view) when it cannot be read.
    bool load(const QString& dir, const QString& file);
    mode content_mode() const { return mode_; }
    void set_content_mode(mode m);
    // The rectangle the bitmap is drawn into, in view points.
    QRectF picture_rect() const;

protected:
    void paint_content(QPainter& p, const QRectF& r) override;

private:
    // The bitmap smoothly scaled to the size it is drawn at, made once per size.
    const QImage& scaled_for(const QRectF& target, qreal dpr);
    QImage bitmap_;
    mode mode_ = mode::fill;
    QImage scaled_;
    QSize scaled_size_;
};

}  // namespace qv::rt
