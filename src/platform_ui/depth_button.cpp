/*
 * Draws a raised button as two rounded shapes of equal size, the side at the bottom and the face
 * over it. face_rect() decides where the face is, and both the painting and the caption label
 * follow it. Whatever moves or reshapes the face, such as a press, a resize or a new depth, must
 * therefore call place_caption() as well as repaint.
 */
#include "platform_ui/depth_button.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace qv::rt {

namespace {

// Draws the button again when it takes or loses the keyboard focus (its ring).
class focus_repaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            static_cast<QWidget*>(o)->update();
        // Returning false lets the focus event go on to the button.
        return false;
    }
};

}  // namespace

depth_button::depth_button(QWidget* parent) : view(parent), xlbl_(new label(this))
{
    installEventFilter(new focus_repaint(this));
    set_clickable(true);
    set_tag(QVariant::fromValue(static_cast<QObject*>(this)));
    xlbl_->set_name(QStringLiteral("xlbl"));
    xlbl_->set_alignment(Qt::AlignCenter);
    xlbl_->set_text_color(0xFFFFFFFF);
    xlbl_->set_shrink_to_fit(true);
    xlbl_->set_user_interaction(false);
    xlbl_->show();
}

void depth_button::set_colors(QRgb primary, QRgb secondary)
{
    primary_ = primary;
    secondary_ = secondary;
    place_caption();
    update();
}

void depth_button::set_pressed_depth(double d)
{
    depth_ = std::max(0.0, d);
    place_caption();
    update();
}

void depth_button::set_radius(double r)
{
    radius_ = std::max(0.0, r);
    place_caption();
    update();
}

QRectF depth_button::face_rect() const
{
    const double w = QWidget::width(), h = QWidget::height();
    // The depth is capped at the height so the face cannot get a negative one. With height 40 and
    // depth 4 the face spans 0 to 36 at rest and 4 to 40 when pressed.
    const double d = std::min(depth_, h);
    return QRectF(0, pressed() ? d : 0, w, h - d);
}

void depth_button::place_caption()
{
    const QRectF f = face_rect();
    xlbl_->set_frame_exact(f);
    // The caption keeps room from the rounded face it is drawn on (a clear face shows no outline).
    xlbl_->set_outline_radius(qAlpha(primary_) != 0 ? radius_ : 0);
}

void depth_button::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    place_caption();
}

void depth_button::on_pressed_changed(bool)
{
    place_caption();
    update();
}

void depth_button::paint_content(QPainter& p, const QRectF& r)
{
    const QRectF face = face_rect();
    // At rest the side shows as a strip as high as the depth below the face; when pressed, both
    // cover the same area.
    paint_background(p, QRectF(0, r.height() - face.height(), r.width(), face.height()), secondary_, 0, 0, radius_);
    // A disabled button's face has half its alpha, 127 instead of 255, so the side colour shows
    // through it.
    paint_background(
        p, face,
        isEnabled() ? primary_ : qRgba(qRed(primary_), qGreen(primary_), qBlue(primary_), qAlpha(primary_) / 2), 0, 0,
        radius_);
    if (keyboard_focus()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor::fromRgba(xlbl_->text_color()), 2));
        p.setBrush(Qt::NoBrush);
        // The ring follows the face's corners slightly tighter: radius 6 gives 4.5. It is at least
        // 4, unless half the face's shorter side is less.
        const double radius = std::min(std::max(4.0, radius_ - 1.5), std::min(face.width(), face.height()) / 2);
        p.drawRoundedRect(face.adjusted(2, 2, -2, -2), radius, radius);
        p.restore();
    }
}

}  // namespace qv::rt
