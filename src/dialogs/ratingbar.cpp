/*
 * Draws a rating as a row of image views and changes it by tap or key. designercreateview() makes
 * the stars and base_resize() places them; both taps and handle_key() go through set_rating(),
 * which clamps the value and redraws. The stars stay without pictures until set_pictures()
 * supplies the two images. A change raises no event here, so the current value is read with
 * rating().
 */
#include "dialogs/ratingbar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "platform_ui/bitmap.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
const bool registered = [] {
    rt::layout::register_custom_view<ratingbar>(QStringLiteral("ratingbar"));
    return true;
}();

// Keys and focus of the base view: the bar takes its keys and shows a dashed outline while it has
// the focus from the keyboard.
class bar_keys : public QObject {
public:
    // The bar is also the QObject parent, so the filter is deleted with it and bar_ does not
    // outlive its target.
    explicit bar_keys(ratingbar* bar) : QObject(bar), bar_(bar) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* v = qobject_cast<rt::view*>(o);
        // Returning true consumes a key the bar has used; other keys and the focus events continue
        // to the view.
        if (e->type() == QEvent::KeyPress)
            return bar_->handle_key(static_cast<QKeyEvent*>(e)->key());
        if (v && e->type() == QEvent::FocusIn) {
            // Focus gained by a click draws no outline; losing the focus removes it whatever the
            // reason.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                v->set_dashed_border(0xFFFFFFFF);
        } else if (v && e->type() == QEvent::FocusOut)
            v->set_dashed_border(0);
        return false;
    }

private:
    ratingbar* bar_;
};
}  // namespace

QImage ratingbar::glyph_picture(QChar glyph, const QString& family, double size, QRgb color)
{
    // The icon fonts have to be loaded before a font is made from the family name, or another font
    // could stand in and measure differently.
    rt::fonts::ensure_icon_fonts();
    const QFont font = rt::fonts::make(family, size);
    const QSizeF s = rt::fonts::measure(QString(glyph), font);
    QImage img = rt::bitmap::canvas(s);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    p.drawText(QRectF(QPointF(0, 0), s), Qt::AlignCenter, QString(glyph));
    return img;
}

void ratingbar::designercreateview(rt::view* base, rt::label*, const QVariantMap& props)
{
    base_ = base;
    base->set_color(0x00000000);
    base->setFocusPolicy(Qt::StrongFocus);
    base->installEventFilter(new bar_keys(this));
    // A missing property gives 5 stars. A value that is not a number converts to 0 and is raised
    // to 1, so base_resize() has at least one star to divide by.
    const int n = std::clamp(props.value(QStringLiteral("Stars"), 5).toInt(), 1, 20);
    for (int i = 0; i < n; ++i) {
        auto* star = new rt::image_view;
        star->set_name(QStringLiteral("star%1").arg(i + 1));
        star->set_content_mode(rt::image_view::mode::fit);
        star->set_clickable(true);
        connect(star, &rt::view::clicked, this, [this, i] { set_rating(i + 1); });
        // The 1 x 1 frame is a placeholder; base_resize() below sets the real one.
        base->add_view(star, 0, 0, 1, 1);
        star_views_ << star;
    }
    rating_ = std::clamp(props.value(QStringLiteral("Rating"), 0).toInt(), 0, n);
    base_resize(base->width(), base->height());
}

void ratingbar::base_resize(double width, double height)
{
    const int n = stars();
    if (n == 0)
        return;
    // Stars are square and limited by the tighter direction. Five stars in 300 x 40 get min(40,
    // 60) = 40 points, and the row starts at (300 - 200) / 2 = 50.
    const double size = std::max(1.0, std::min(height, width / n));
    const double left = (width - size * n) / 2;
    for (int i = 0; i < n; ++i)
        if (star_views_[i])
            star_views_[i]->set_frame(left + i * size, (height - size) / 2, size, size);
}

void ratingbar::set_rating(int stars_chosen)
{
    // Clamping here lets the keys pass rating_ - 1 or rating_ + 1 without checking the ends.
    rating_ = std::clamp(stars_chosen, 0, stars());
    show_rating();
}

void ratingbar::set_pictures(const QImage& chosen, const QImage& unchosen)
{
    chosen_ = chosen;
    unchosen_ = unchosen;
    show_rating();
}

void ratingbar::show_rating()
{
    for (int i = 0; i < stars(); ++i)
        if (star_views_[i])
            star_views_[i]->set_bitmap(i < rating_ ? chosen_ : unchosen_);
}

bool ratingbar::handle_key(int key)
{
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Minus:
            set_rating(rating_ - 1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            set_rating(rating_ + 1);
            return true;
        case Qt::Key_Home:
            set_rating(0);
            return true;
        case Qt::Key_End:
            set_rating(stars());
            return true;
        default:
            break;
    }
    // The digit key codes are consecutive, so the difference is the digit itself. 0 clears the
    // rating, and 7 on a bar of five stars is clamped to 5.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        set_rating(key - Qt::Key_0);
        return true;
    }
    return false;
}

}  // namespace qv
