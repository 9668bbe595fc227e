#pragma once
// What the walk asks of a window beyond the texts' size and place (readable_walk.h):
//
//   unshown_text_faults(window)    a label or button that holds a text draws it: shown, it is not
//                                  drawn at zero width or height, cut away whole by its holders,
//                                  or off its page (out of the window, not scrolled to);
//   cut_picture_faults(window)     a picture is not cut by a filled sibling drawn over it;
//   caption_faults(window)         a caption on a coloured face (a depth button's face, a button or
//                                  a pressable label filled with its own colour) reads 4.5:1 on the
//                                  face as it is drawn (a clear or half-clear face over what is
//                                  under it).
//
// Each gives its faults as sentences naming the view and its text.
#include <QColor>
#include <QStringList>
#include <QWidget>

#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "readable_walk.h"
#include "ui/panelhelper.h"

namespace qv::test::readable {

inline QString who_of(const rt::view* v)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(v->kind(), v->name(), QString(v->text()).replace('\n', ' '));
}

// The views that hold a text of their own: labels and plain buttons (a depth button's caption is
// its label).
inline bool holds_text(const rt::view* v)
{
    return (qobject_cast<const rt::label*>(v) || qobject_cast<const rt::button*>(v)) && !v->text().trimmed().isEmpty();
}

inline QStringList unshown_text_faults(const QWidget* window)
{
    QStringList out;
    const QRectF page(QPointF(0, 0), QSizeF(window->size()));
    for (const rt::view* v : window->findChildren<const rt::view*>()) {
        if (!v->isVisible() || !holds_text(v))
            continue;
        if (v->width() < 1 || v->height() < 1) {
            out << who_of(v) + QStringLiteral(": drawn at %1 x %2").arg(v->width()).arg(v->height());
            continue;
        }
        const QRectF box = box_in(v, window);
        if (!in_scrolled_content(v) && !box.intersects(page))
            out << who_of(v) + QStringLiteral(": at %1, off the page").arg(box_text(box));
        else if (shown_room(v, window).isEmpty())
            out << who_of(v) + QStringLiteral(": its box %1 is cut away by its holders").arg(box_text(box));
    }
    return out;
}

// A view's own fill as it shows (a clear view: none).
inline bool filled(const rt::view* v) { return v->isVisible() && qAlpha(v->color()) > 0 && v->alpha() > 0; }

inline QStringList cut_picture_faults(const QWidget* window)
{
    QStringList out;
    for (const rt::image_view* p : window->findChildren<const rt::image_view*>()) {
        if (!p->isVisible() || p->bitmap().isNull() || p->width() < 1 || p->height() < 1)
            continue;
        const QWidget* holder = p->parentWidget();
        if (!holder)
            continue;
        const QRectF picture = p->picture_rect().translated(box_in(p, holder).topLeft());
        const QObjectList& siblings = holder->children();
        for (qsizetype i = siblings.indexOf(const_cast<rt::image_view*>(p)) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const rt::view*>(siblings[i]);
            if (!s || !filled(s))
                continue;
            const QRectF over = picture.intersected(box_in(s, holder)).adjusted(slack, slack, -slack, -slack);
            if (over.isValid())
                out << QStringLiteral("%1 %2: its picture %3 cut by %4 %5 drawn over it at %6")
                           .arg(p->kind(), p->name(), box_text(picture), s->kind(), s->name(),
                                box_text(box_in(s, holder)));
        }
    }
    return out;
}

// The colour `top` shows over `ground` (an opaque colour).
inline QRgb over(QRgb top, QRgb ground)
{
    const double a = qAlpha(top) / 255.0;
    auto mix = [a](int t, int g) { return int(std::lround(t * a + g * (1 - a))); };
    return qRgb(mix(qRed(top), qRed(ground)), mix(qGreen(top), qGreen(ground)), mix(qBlue(top), qBlue(ground)));
}

// A caption and the face it is drawn on.
struct caption_on_face {
    const rt::view* caption;  // the view that draws the text
    const rt::view* button;   // the button it names
    QRgb ink, face;
};

// The captions on coloured faces the window shows.
inline QList<caption_on_face> captions_on_faces(const QWidget* window)
{
    QList<caption_on_face> out;
    for (const seen_text& t : texts_in_sight(window)) {
        const rt::view* v = t.view;
        const rt::view* under = v->parent_view();
        const QRgb ground = under ? panelhelper::ground_of(under) : panelhelper::getcolorbackground();
        if (const auto* b = qobject_cast<const rt::depth_button*>(under); b && b->xlbl() == v) {
            // A disabled button (a face drawn half clear) is not read.
            if (qAlpha(b->primary_color()) > 0 && b->isEnabled())
                out << caption_on_face{v, b, v->text_color(), over(b->primary_color(), ground)};
        } else if (qobject_cast<const rt::button*>(v) || (qobject_cast<const rt::label*>(v) && v->takes_touches())) {
            if (qAlpha(v->color()) > 0)
                out << caption_on_face{v, v, v->text_color(), over(v->color(), ground)};
        }
    }
    return out;
}

inline QStringList caption_faults(const QWidget* window, double least = panelhelper::text_ratio)
{
    QStringList out;
    for (const caption_on_face& c : captions_on_faces(window)) {
        const QRgb ink = over(c.ink, c.face);
        const double ratio = panelhelper::contrast_ratio(ink, c.face);
        if (ratio < least - 1e-9)
            out << who_of(c.button) + QStringLiteral(": caption %1 on its face %2 reads %3:1")
                                          .arg(QColor(ink).name(), QColor(c.face).name())
                                          .arg(ratio, 0, 'f', 2);
    }
    return out;
}

// The three together, for the walk.
inline QStringList face_faults(const QWidget* window)
{
    return unshown_text_faults(window) + cut_picture_faults(window) + caption_faults(window);
}

}  // namespace qv::test::readable
