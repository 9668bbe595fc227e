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
    // Cuts the rounded corners (radius in points) into a copy of a picture, as an image view of
    // the picture's own size draws it, before any view shows it: a reader ahead calls it so
    // that showing the picture later finds the copy made.
    static void cut_ahead(const QImage& picture, double corner_radius);
    // How many cut copies have been made so far (each one the work cut_ahead saves a view).
    static qint64 cuts_made();

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    // Rounded corners are cut into a copy of the picture (see rounded_for) instead of a clip path.
    bool clips_content_to_corners() const override { return false; }
    bool paints_content() const override;

private:
    // The bitmap smoothly scaled to the size it is drawn at, made once per size.
    const QImage& scaled_for(const QRectF& target, qreal dpr);
    QImage bitmap_;   // as given
    QImage painted_;  // the same in a format painted without conversion
    mode mode_ = mode::fill;
    // The picture drawn at whole pixels pos (device pixels from the view's corner) with the view's
    // rounded corners cut out, made once per picture, place and radius.
    const QImage& rounded_for(const QImage& img, QPoint pos, qreal dpr);
    // The same for any view of view_px pixels, shared between views (the last 48 are kept).
    static QImage cut_corners(const QImage& img, QPoint pos, QSize view_px, double radius_px);
    QImage scaled_;
    QSize scaled_size_;
    QImage rounded_;
    qint64 rounded_key_ = 0;
    QPoint rounded_pos_;
    QSize rounded_view_;
    double rounded_radius_ = 0;
};

}  // namespace qv::rt
