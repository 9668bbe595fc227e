/*
 * Finds the largest size at which a caption fits its button, on one line or two, and paints it at
 * the smallest such size in its row, so that neighbours match. Changes of text, font or geometry
 * go through changed(), which drops the cached fit and repaints the row; the fit is worked out
 * again when next asked for. Measuring and painting use the same room and the same prepared text,
 * and must keep doing so for the result to hold.
 */
#include "platform_ui/button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/word_breaks.h"

namespace qv::rt {

QString caption_laid_out(QString text)
{
    // A Japanese name's words stay whole on a line.
    return caption_words(text.replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

bool caption_fits(const QString& text, const QString& family, double size, bool bold, const QSizeF& box,
                  bool* two_lines)
{
    const QFont font = fonts::make(family, size, bold);
    const QFontMetricsF fm(font);
    if (two_lines)
        *two_lines = false;
    // The 0.01 here and below absorbs rounding in the fractional metrics.
    if (fm.height() > box.height() + 0.01)
        return false;
    if (fm.horizontalAdvance(text) <= box.width() + 0.01)
        return true;
    // Two lines broken between words, each within the width, the pair within the height.
    const fonts::wrapped wrap = fonts::wrap(caption_laid_out(text), font, box.width());
    // The first line takes its height plus leading, rounded up, the last only its height: 14.5
    // with a leading of 0.5 gives 15 + 14.5 = 29.5.
    const double height = std::ceil(fm.height() + fm.leading()) + fm.height();
    if (wrap.lines != 2 || wrap.widest > box.width() + 0.01 || height > box.height() + 0.01)
        return false;
    if (two_lines)
        *two_lines = true;
    return true;
}

caption_fit fit_caption(const QString& text, const QString& family, double size, bool bold, const QSizeF& box)
{
    // Never above the requested size, so a caption set smaller than the floor is not enlarged.
    const double floor = std::min(size, fonts::floor_size(family, bold));
    caption_fit fit;
    // The first step drops to the next half point below, later ones by 0.5: 17.3 is followed by
    // 17, 16.5 and 16. The 1e-9 keeps a size equal to the floor in the loop.
    for (double s = size; s >= floor - 1e-9; s = s == size ? std::ceil(size * 2.0 - 1.0) / 2.0 : s - 0.5) {
        if (caption_fits(text, family, s, bold, box, &fit.two_lines)) {
            fit.size = s;
            return fit;
        }
    }
    return {floor, false, false};
}

button::button(QWidget* parent) : view(parent) { set_clickable(true); }

void button::changed()
{
    fit_known_ = false;
    update();
    // Neighbours only need a repaint: their own fits stand, but the minimum they share may have
    // moved.
    for (button* b : row())
        b->update();
}

QRectF button::caption_room() const
{
    const QRectF whole(0, 0, QWidget::width(), QWidget::height());
    if (!shows_box(color(), border_width(), border_color()))
        return whole;
    // Margins grow with the button up to a cap: 100 x 30 loses 6 and 2.4 on each side, 200 x 50
    // loses 8 and 3.
    const double dx = std::min(8.0, 0.06 * whole.width()), dy = std::min(3.0, 0.08 * whole.height());
    return whole.adjusted(dx, dy, -dx, -dy);
}

const caption_fit& button::own_fit() const
{
    const QSizeF box = caption_room().size();
    // The box is compared as well because the room also depends on the colour and border, not just
    // on what changed() covers.
    if (!fit_known_ || fit_box_ != box) {
        fit_ = text_.isEmpty() || text_size_ <= 0 ? caption_fit{text_size_, false, true}
                                                  : fit_caption(text_, family_, text_size_, bold_, box);
        fit_box_ = box;
        fit_known_ = true;
    }
    return fit_;
}

// The other captioned siblings with the same top, height and requested text size. A hidden button
// has no row and belongs to none.
QList<button*> button::row() const
{
    QList<button*> out;
    const QWidget* holder = parentWidget();
    if (!holder || isHidden())
        return out;
    for (QObject* o : holder->children()) {
        auto* b = qobject_cast<button*>(o);
        if (b && b != this && !b->isHidden() && !b->text_.isEmpty() && b->y() == y() && b->height() == height() &&
            b->text_size_ == text_size_)
            out << b;
    }
    return out;
}

double button::drawn_text_size() const
{
    double size = own_fit().size;
    if (text_.isEmpty())
        return size;
    // Takes each neighbour's own fit, not its drawn size, which would ask back here without end.
    // Fits of 17, 15.5 and 16 are all drawn at 15.5.
    for (const button* b : row())
        size = std::min(size, b->own_fit().size);
    return size;
}

bool button::caption_wraps() const
{
    bool two = false;
    // Asked again at the shared size: a caption that needed two lines at its own size may fit on
    // one at a smaller size.
    caption_fits(text_, family_, drawn_text_size(), bold_, caption_room().size(), &two);
    return two;
}

void button::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    changed();
}

void button::moveEvent(QMoveEvent* e)
{
    view::moveEvent(e);
    // A move can take the button into another row, as the row is found by its top edge.
    changed();
}

void button::set_text(const QString& text)
{
    text_ = text;
    changed();
}

void button::set_text_color(QRgb argb)
{
    text_color_ = argb;
    update();
}

void button::set_text_size(double size)
{
    text_size_ = std::max(0.0, size);
    changed();
}

void button::set_font(const QString& family, double size, bool bold)
{
    family_ = family;
    bold_ = bold;
    // Ends in changed(), which also covers the new family and weight.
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
    if (keyboard_focus()) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor::fromRgba(text_color_), 2));
        p.setBrush(Qt::NoBrush);
        // The ring follows a rounder background (a pill keeps its ends).
        const double radius = std::min(std::max(6.0, corner_radius() - 1.5), std::min(r.width(), r.height()) / 2);
        // The inset keeps the 2-wide stroke inside the button: centred 1.5 from the edge, it
        // covers 0.5 to 2.5.
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
        p.restore();
    }
    if (text_.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Multiplied, so an opacity already set on the painter still counts.
    if (pressed() || !isEnabled())
        p.setOpacity(p.opacity() * 0.4);
    const double size = drawn_text_size();
    const bool two_lines = caption_wraps();
    const QString shown = two_lines ? caption_laid_out(text_) : text_;
    draw_text_in_box(p, caption_room().translated(r.topLeft()), shown, fonts::make(family_, size, bold_), text_color_,
                     Qt::AlignCenter, two_lines);
    p.restore();
}

}  // namespace qv::rt
