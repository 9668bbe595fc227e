#pragma once
// ratingbar: a row of stars to tap (custom kind "ratingbar"; designer properties "Stars", the
// number of stars, default 5, and "Rating", the stars chosen at first, default 0). A tap on a
// star chooses it and the stars before it. With the keyboard focus (Tab), Left/Right and Minus/
// Plus take one star away or add one, Home chooses none, End all, and a digit that many.
#include <QImage>
#include <QList>
#include <QPointer>

#include "platform_ui/custom_view.h"
#include "platform_ui/image_view.h"

namespace qv {

class ratingbar : public rt::custom_view {
    Q_OBJECT
public:
    void designercreateview(rt::view* base, rt::label* designer_label, const QVariantMap& props) override;
    void base_resize(double width, double height) override;

    int rating() const { return rating_; }
    void set_rating(int stars);
    int stars() const { return int(star_views_.size()); }
    void set_pictures(const QImage& chosen, const QImage& unchosen);
    // A glyph of an icon font drawn as a picture of its own size (size in points).
    static QImage glyph_picture(QChar glyph, const QString& family, double size, QRgb color);
    rt::image_view* star(int index) const { return star_views_.value(index); }

    // A key for the bar (see above); false for keys it leaves to others.
    bool handle_key(int key);

private:
    void show_rating();

    QPointer<rt::view> base_;
    QList<QPointer<rt::image_view>> star_views_;
    QImage chosen_, unchosen_;
    int rating_ = 0;
};

}  // namespace qv
