#pragma once
// What the walk asks of a window beyond the texts' size and place (readable_walk.h):
//
//   unshown_text_faults(window)    a label or button that holds a text draws it: shown, it is not
//                                  drawn at zero width or height, cut away whole by its holders,
//                                  or off its page (out of the window, not scrolled to);
//   cut_picture_faults(window)     a picture is not cut by a filled sibling drawn over it;
//   caption_faults(window)         a caption on a coloured face (a depth button's face, a button or
//                                  a pressable label filled with its own colour) reads 4.5:1, large
//                                  text 3:1 (panelhelper::least_text_ratio, the colour step's
//                                  own), on the face as it is drawn (a clear or half-clear face over
//                                  what is under it);
//   ground_faults(window)          every other text in sight (labels, buttons, fields, drop-downs)
//                                  reads 4.5:1, large text (24 px, or 18.7 px bold) 3:1, on the
//                                  ground drawn under its glyphs: the window rendered without the
//                                  texts and their shadows, read where the texts' pixels lie.
//
// Each gives its faults as sentences naming the view and its text.
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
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

// The least contrast a text needs as drawn: large text (24 px, or 18.7 px bold) 3:1, other text
// 4.5:1, by the rule the colour step takes.
inline double least_ratio(double size, bool bold) { return panelhelper::least_text_ratio(size, bold); }

// A caption and the face it is drawn on.
struct caption_on_face {
    const rt::view* caption;  // the view that draws the text
    const rt::view* button;   // the button it names
    QRgb ink, face;
    double least;  // the ratio it needs at its drawn size
};

// The captions on coloured faces the window shows.
inline QList<caption_on_face> captions_on_faces(const QWidget* window)
{
    QList<caption_on_face> out;
    for (const seen_text& t : texts_in_sight(window)) {
        const rt::view* v = t.view;
        const rt::view* under = v->parent_view();
        const QRgb ground = under ? panelhelper::ground_of(under) : panelhelper::getcolorbackground();
        const double least = least_ratio(rt::fonts::size_of(t.drawn.font), t.drawn.font.bold());
        if (const auto* b = qobject_cast<const rt::depth_button*>(under); b && b->xlbl() == v) {
            // A disabled button (a face drawn half clear) is not read.
            if (qAlpha(b->primary_color()) > 0 && b->isEnabled())
                out << caption_on_face{v, b, v->text_color(), over(b->primary_color(), ground), least};
        } else if (qobject_cast<const rt::button*>(v) || (qobject_cast<const rt::label*>(v) && v->takes_touches())) {
            if (qAlpha(v->color()) > 0)
                out << caption_on_face{v, v, v->text_color(), over(v->color(), ground), least};
        }
    }
    return out;
}

inline QStringList caption_faults(const QWidget* window)
{
    QStringList out;
    for (const caption_on_face& c : captions_on_faces(window)) {
        const QRgb ink = over(c.ink, c.face);
        const double ratio = panelhelper::contrast_ratio(ink, c.face);
        if (ratio < c.least - 1e-9)
            out << who_of(c.button) + QStringLiteral(": caption %1 on its face %2 reads %3:1 (%4:1 needed)")
                                          .arg(QColor(ink).name(), QColor(c.face).name())
                                          .arg(ratio, 0, 'f', 2)
                                          .arg(c.least, 0, 'f', 1);
    }
    return out;
}

// ---- every text on the ground drawn under it ----

// A text measured on its ground.
struct text_on_ground {
    const rt::view* view = nullptr;
    QRect region;     // where its text is drawn, in the window's pixels
    QRgb ink = 0;     // its colour as drawn (its own alpha and its holders')
    QRgb ground = 0;  // the ground under its glyphs it reads least on (leaving out the 5 % least)
    double ratio = 0, least = 0;
};

// The texts the ground measure reads: labels and buttons in sight (readable_walk.h), except the
// captions on coloured faces (caption_faults reads them), and the shown fields and drop-downs.
struct text_to_read {
    rt::view* view;
    QRectF region;  // in the window's coordinates
    double size;
    bool bold;
};

inline QList<text_to_read> texts_to_read(const QWidget* window)
{
    QList<text_to_read> out;
    QList<const rt::view*> faced;
    for (const caption_on_face& c : captions_on_faces(window))
        faced << c.caption;
    QList<const rt::view*> seen;
    const QRectF page(QPointF(0, 0), QSizeF(window->size()));
    for (const seen_text& t : texts_in_sight(window)) {
        seen << t.view;
        // Read where the window shows it: not under a filled view over all of that (a bar over
        // scrolled content, a dialog's shade).
        const QRectF shown = t.room.intersected(page);
        if (faced.contains(t.view) || shown.isEmpty() || covered(t.view, shown, window))
            continue;
        QRectF region;
        for (const drawn_line& line : t.drawn.lines)
            if (line.drawn)
                region = region.united(line.box);
        region = region.intersected(shown).intersected(t.drawn.label);
        out << text_to_read{const_cast<rt::view*>(t.view), region, rt::fonts::size_of(t.drawn.font),
                            t.drawn.font.bold()};
    }
    for (rt::view* v : window->findChildren<rt::view*>()) {
        // A depth button's caption is its label's.
        if (seen.contains(v) || qobject_cast<rt::label*>(v) || qobject_cast<rt::button*>(v) ||
            qobject_cast<rt::depth_button*>(v) || !v->has_text() || !v->isVisible() || v->width() < 1 ||
            v->height() < 1 || v->text().trimmed().isEmpty() || icon_glyphs(v->text()))
            continue;
        const QRectF room = shown_room(v, window).intersected(page);
        if (room.isEmpty() || covered(v, room, window))
            continue;
        // The text's line: the box less its padding, its middle third in height.
        const QRectF box = box_in(v, window);
        const QRectF line = box.adjusted(4, box.height() / 3, -4, -box.height() / 3);
        out << text_to_read{v, line.intersected(room), v->text_size(), false};
    }
    return out;
}

// The window rendered without the texts (their colour made clear, their shadows off).
inline QImage ground_image(QWidget* window, const QList<text_to_read>& texts)
{
    struct kept {
        rt::view* v;
        QRgb ink;
        bool shadow;
        QRgb shadow_color;
        QPointF offset;
        double opacity;
    };
    QList<kept> keep;
    for (const text_to_read& t : texts) {
        rt::view* v = t.view;
        auto* l = qobject_cast<rt::label*>(v);
        keep << kept{v,
                     v->text_color(),
                     l && l->has_shadow(),
                     l ? l->shadow_color() : 0,
                     l ? l->shadow_offset() : QPointF(),
                     l ? l->shadow_opacity() : 1.0};
        v->set_text_color(v->text_color() & 0x00FFFFFFu);
        if (l)
            l->clear_shadow();
    }
    const QImage ground = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const kept& k : keep) {
        k.v->set_text_color(k.ink);
        if (k.shadow)
            qobject_cast<rt::label*>(k.v)->set_shadow(k.shadow_color, k.offset.x(), k.offset.y(), k.opacity);
    }
    return ground;
}

// The view's opacity with its holders'.
inline double shown_alpha(const rt::view* v)
{
    double a = 1;
    for (const rt::view* p = v; p; p = p->parent_view())
        a *= p->alpha();
    return a;
}

// Each text measured: the ground pixels under its glyphs (where the window drawn with the texts
// differs from it drawn without them), the ink over each, and the ratio 95 % of them reach. A text
// none of whose pixels show lies under a view drawn over it and is not read, unless its ink hardly
// differs from the ground (then its whole region is its ground).
inline QList<text_on_ground> texts_on_grounds(const QWidget* window)
{
    QWidget* w = const_cast<QWidget*>(window);
    const QList<text_to_read> texts = texts_to_read(window);
    if (texts.isEmpty())
        return {};
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage ground = ground_image(w, texts);
    const double scale = drawn.width() / std::max(1.0, double(window->width()));
    QList<text_on_ground> out;
    for (const text_to_read& t : texts) {
        const QRect region = QRectF(t.region.topLeft() * scale, t.region.size() * scale)
                                 .toAlignedRect()
                                 .intersected(drawn.rect())
                                 .intersected(ground.rect());
        if (region.isEmpty())
            continue;
        const QRgb own = t.view->text_color();
        const QRgb ink = qRgba(qRed(own), qGreen(own), qBlue(own), int(std::lround(qAlpha(own) * shown_alpha(t.view))));
        // A text drawn clear is not shown; a switched-off control is not read.
        if (qAlpha(ink) < 13 || !t.view->isEnabled())
            continue;
        QList<QRgb> under, all;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                const QRgb a = drawn.pixel(x, y), g = ground.pixel(x, y);
                all << g;
                if (std::abs(qRed(a) - qRed(g)) + std::abs(qGreen(a) - qGreen(g)) + std::abs(qBlue(a) - qBlue(g)) > 24)
                    under << g;
            }
        // No pixel of the text shows: it lies under a view drawn over it, unless its ink would
        // hardly differ from the ground there (a text drawn in the ground's colour).
        if (under.size() < 8) {
            const QRgb g = all.at(all.size() / 2);
            if (panelhelper::contrast_ratio(over(ink, g), g) >= 1.5)
                continue;
        }
        const QList<QRgb>& grounds = under.size() >= 8 ? under : all;
        QList<std::pair<double, QRgb>> ratios;
        ratios.reserve(grounds.size());
        for (const QRgb g : grounds)
            ratios << std::pair{panelhelper::contrast_ratio(over(ink, g), g), g};
        std::sort(ratios.begin(), ratios.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto& at = ratios.at(qsizetype(ratios.size() * 0.05));
        out << text_on_ground{t.view, region, over(ink, at.second), at.second, at.first, least_ratio(t.size, t.bold)};
    }
    return out;
}

inline QStringList ground_faults(const QWidget* window)
{
    QStringList out;
    for (const text_on_ground& t : texts_on_grounds(window))
        if (t.ratio < t.least - 1e-9)
            out << who_of(t.view) + QStringLiteral(": its text %1 on its ground %2 reads %3:1 (%4:1 needed)")
                                        .arg(QColor(t.ink).name(), QColor(t.ground).name())
                                        .arg(t.ratio, 0, 'f', 2)
                                        .arg(t.least, 0, 'f', 1);
    return out;
}

// The four together, for the walk.
inline QStringList face_faults(const QWidget* window)
{
    return unshown_text_faults(window) + cut_picture_faults(window) + caption_faults(window) + ground_faults(window);
}

}  // namespace qv::test::readable
