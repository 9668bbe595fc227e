#include "platform_ui/image_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/files.h"
#include "platform/recent.h"
#include "platform_ui/bitmap.h"

namespace qv::rt {

image_view::image_view(QWidget* parent) : view(parent) { pass_touches_by_default(); }

void image_view::set_bitmap(const QImage& img)
{
    bitmap_ = img;
    painted_ = bitmap::for_painting(img);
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
    if (std::abs(px.width() - painted_.width()) <= 1 && std::abs(px.height() - painted_.height()) <= 1)
        return painted_;
    if (scaled_size_ != px) {
        scaled_ = bitmap::for_painting(painted_.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(dpr);
        scaled_size_ = px;
    }
    return scaled_;
}

namespace {

// Coverage (0..256) of the pixels of a top-left corner box of a rounded rectangle of radius
// radius_px: 256 outside the rounding, fading over one pixel at the arc.
const std::vector<quint16>& corner_coverage(double radius_px, int side)
{
    static double cached_radius = -1;
    static std::vector<quint16> cov;
    if (cached_radius != radius_px || int(cov.size()) != side * side) {
        cov.assign(size_t(side) * side, 256);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double dx = radius_px - (x + 0.5), dy = radius_px - (y + 0.5);
                if (dx <= 0 || dy <= 0)
                    continue;
                const double inside = radius_px - std::sqrt(dx * dx + dy * dy) + 0.5;
                cov[size_t(y) * side + x] = quint16(std::clamp(inside, 0.0, 1.0) * 256);
            }
        cached_radius = radius_px;
    }
    return cov;
}

}  // namespace

namespace {
qint64 cuts = 0;

// The corner radius in device pixels, at most half the view's shorter side.
double radius_in_pixels(double radius, qreal dpr, QSize view_px)
{
    return std::min(radius * dpr, std::min(view_px.width(), view_px.height()) / 2.0);
}
}  // namespace

qint64 image_view::cuts_made() { return cuts; }

QImage image_view::cut_corners(const QImage& img, QPoint pos, QSize view_px, double radius_px)
{
    // Pictures come back in the next grid (a new view each time), and pictures read ahead are
    // cut before they are shown: the cut copies are shared.
    struct key_t {
        qint64 image;
        QPoint pos;
        QSize view;
        double radius;
        bool operator==(const key_t&) const = default;
    };
    static recent<key_t, QImage> shared(48);
    const key_t key{img.cacheKey(), pos, view_px, radius_px};
    if (const QImage* cut = shared.find(key))
        return *cut;
    ++cuts;
    // RGB32 keeps an opaque alpha byte: its copy is already premultiplied ARGB32.
    QImage out;
    if (img.format() == QImage::Format_RGB32) {
        out = img.copy();
        out.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out.detach();
    }
    const int side = int(std::ceil(radius_px));
    const std::vector<quint16>& cov = corner_coverage(radius_px, side);
    // Per row of the corner box: the clear pixels before the arc, then the arc's pixels up to
    // its end (coverage rises along a row); only those change.
    std::vector<int> clear(size_t(side), 0), reach(size_t(side), 0);
    for (int y = 0; y < side; ++y) {
        const quint16* row = cov.data() + size_t(y) * side;
        int x = 0;
        while (x < side && row[x] == 0)
            ++x;
        clear[size_t(y)] = x;
        while (x < side && row[x] != 256)
            ++x;
        reach[size_t(y)] = x;
    }
    const int out_w = out.width(), out_h = out.height();
    uchar* const bits = out.bits();  // detached above: no copy per row
    const qsizetype stride = out.bytesPerLine();
    const int view_w = view_px.width(), view_h = view_px.height();
    // Each corner of the view, mirrored onto the top-left box, in the picture's pixels.
    for (int corner = 0; corner < 4; ++corner) {
        const bool right = corner & 1, bottom = corner & 2;
        // Picture column of corner box column x.
        auto column = [&](int x) { return (right ? view_w - 1 - x : x) - pos.x(); };
        for (int y = 0; y < side; ++y) {
            const int vy = bottom ? view_h - 1 - y : y;
            const int iy = vy - pos.y();
            if (iy < 0 || iy >= out_h)
                continue;
            auto* line = reinterpret_cast<QRgb*>(bits + iy * stride);
            const int z = clear[size_t(y)];
            if (z > 0) {
                const int a = std::max(0, std::min(column(0), column(z - 1)));
                const int b = std::min(out_w - 1, std::max(column(0), column(z - 1)));
                if (a <= b)
                    std::fill(line + a, line + b + 1, QRgb(0));
            }
            const quint16* row = cov.data() + size_t(y) * side;
            for (int x = z, end = reach[size_t(y)]; x < end; ++x) {
                const int ix = column(x);
                if (ix < 0 || ix >= out_w)
                    continue;
                const quint16 c = row[x];
                const QRgb px = line[ix];
                line[ix] = qRgba(qRed(px) * c >> 8, qGreen(px) * c >> 8, qBlue(px) * c >> 8, qAlpha(px) * c >> 8);
            }
        }
    }
    out.setDevicePixelRatio(img.devicePixelRatio());
    if (qint64(out.width()) * out.height() <= 512 * 512)
        shared.keep(key, out);
    return out;
}

void image_view::cut_ahead(const QImage& picture, double corner_radius)
{
    if (picture.isNull() || corner_radius <= 0)
        return;
    const QImage img = bitmap::for_painting(picture);
    const QSize px = img.size();
    cut_corners(img, QPoint(0, 0), px, radius_in_pixels(corner_radius, img.devicePixelRatio(), px));
}

const QImage& image_view::rounded_for(const QImage& img, QPoint pos, qreal dpr)
{
    const QSize view_px(int(std::lround(QWidget::width() * dpr)), int(std::lround(QWidget::height() * dpr)));
    const double radius_px = radius_in_pixels(corner_radius(), dpr, view_px);
    if (rounded_key_ == img.cacheKey() && rounded_pos_ == pos && rounded_view_ == view_px &&
        rounded_radius_ == radius_px && !rounded_.isNull())
        return rounded_;
    rounded_ = cut_corners(img, pos, view_px, radius_px);
    rounded_key_ = img.cacheKey();
    rounded_pos_ = pos;
    rounded_view_ = view_px;
    rounded_radius_ = radius_px;
    return rounded_;
}

// A clear single pixel (the blank picture of a text tile) shows nothing at any size.
bool image_view::paints_content() const
{
    return !painted_.isNull() &&
           !(painted_.width() == 1 && painted_.height() == 1 && qAlpha(painted_.pixel(0, 0)) == 0);
}

void image_view::paint_content(QPainter& p, const QRectF& r)
{
    if (!paints_content())
        return;
    const QRectF target = picture_rect();
    const qreal dpr = p.device()->devicePixelRatioF();
    const QImage& img = scaled_for(target, dpr);
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    if (p.transform().type() <= QTransform::TxTranslate) {
        // Drawn at whole pixels and its own size: a copy, never a scale or a clip path per paint.
        const QSizeF own = img.deviceIndependentSize();
        const QPoint pos(int(std::lround((target.center().x() - own.width() / 2) * dpr)),
                         int(std::lround((target.center().y() - own.height() / 2) * dpr)));
        p.drawImage(QPointF(pos.x() / dpr, pos.y() / dpr), corner_radius() > 0 ? rounded_for(img, pos, dpr) : img);
    } else {
        if (corner_radius() > 0) {
            QPainterPath clip;
            clip.addRoundedRect(r, corner_radius(), corner_radius());
            p.setClipPath(clip, Qt::IntersectClip);
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(target, img);
    }
    p.restore();
}

}  // namespace qv::rt
