#include "platform_ui/image_view.h"

#include <QPainter>

#include "platform/files.h"
#include "platform_ui/bitmap.h"

namespace qv::rt {

image_view::image_view(QWidget* parent) : view(parent) { pass_touches_by_default(); }

void image_view::set_bitmap(const QImage& img)
{
    bitmap_ = img;
    scaled_ = QImage();
    scaled_size_ = QSize();
    update();
}

bool image_view::load(const QString& dir, const QString& file)
{
    const QImage img = bitmap::load(dir, file);
    set_bitmap(img);
    return !img.isNull();
}

void image_view::set_content_mode(mode m)
{
    mode_ = m;
    update();
}

QRectF image_view::picture_rect() const
{
    const QRectF r(0, 0, QWidget::width(), QWidget::height());
    if (bitmap_.isNull())
        return {};
    const QSizeF img = bitmap_.deviceIndependentSize();
    switch (mode_) {
        case mode::fill:
            return r;
        case mode::center:
            return QRectF(r.center().x() - img.width() / 2, r.center().y() - img.height() / 2, img.width(),
                          img.height());
        case mode::fit:
        case mode::cover: {
            QSizeF s = img;
            s.scale(r.size(), mode_ == mode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
            return QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
        }
    }
    return r;
}

const QImage& image_view::scaled_for(const QRectF& target, qreal dpr)
{
    const QSize px(std::max(1, int(std::lround(target.width() * dpr))),
                   std::max(1, int(std::lround(target.height() * dpr))));
    // Pictures drawn at (about) their own size need no copy.
    if (std::abs(px.width() - bitmap_.width()) <= 1 && std::abs(px.height() - bitmap_.height()) <= 1)
        return bitmap_;
    if (scaled_size_ != px) {
        scaled_ = bitmap_.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(dpr);
        scaled_size_ = px;
    }
    return scaled_;
}

void image_view::paint_content(QPainter& p, const QRectF& r)
{
    if (bitmap_.isNull())
        return;
    const QRectF target = picture_rect();
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(target, scaled_for(target, p.device()->devicePixelRatioF()));
    p.restore();
}

}  // namespace qv::rt
