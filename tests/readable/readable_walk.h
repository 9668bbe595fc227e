#pragma once
// Every text a window shows, measured by the rules of readable_text.h: each label's and each plain
// button's caption inside its own box and inside what its holders show of it (up to the content
// of a scroll view, which a person scrolls to), nothing elided, at or above the floor, and clear
// of every other text drawn beside it. A text out of sight (a holder hides it, or it lies outside
// the window) is not read and not measured; neither are HTML labels (the web engine's and the
// formatted texts lay themselves out).
#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <string>

#include "platform_ui/button.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "readable_text.h"

namespace qv::test::readable {

// One text in sight, measured in the window's coordinates.
struct seen_text {
    const rt::view* view = nullptr;
    drawn_text drawn;
    QRectF room;  // what its holders show of its box
};

// Whether the widget is the content panel of a scroll view.
inline bool is_scrolled_panel(const QWidget* w)
{
    for (const QWidget* s = w->parentWidget(); s; s = s->parentWidget())
        if (const auto* sv = qobject_cast<const rt::scroll_view*>(s))
            return sv->panel() == w;
    return false;
}

// What the holders of the view show of its box, in the window's coordinates: the view's box cut
// by each holder's, up to the content panel of a scroll view (scrolled to, not cut). Empty when a
// holder is hidden.
inline QRectF shown_room(const QWidget* v, const QWidget* window)
{
    QRectF room = box_in(v, window);
    for (const QWidget* w = v->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (!w->isVisible())
            return {};
        if (is_scrolled_panel(w))
            return room.intersected(box_in(w, window));
        room = room.intersected(box_in(w, window));
    }
    return room.intersected(QRectF(QPointF(0, 0), QSizeF(window->size())));
}

// Whether the view lies inside a scroll view's content (its room then ends at that content).
inline bool in_scrolled_content(const QWidget* v)
{
    for (const QWidget* w = v->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const rt::scroll_view*>(w))
            return true;
    return false;
}

// Whether a filled view stacked above one of the view's holders covers the whole room (a dialog's
// shade over the page): the text is then out of sight.
inline bool covered(const QWidget* v, const QRectF& room, const QWidget* window)
{
    for (const QWidget* w = v; w && w != window; w = w->parentWidget()) {
        const QWidget* holder = w->parentWidget();
        if (!holder)
            break;
        const QObjectList& siblings = holder->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const rt::view*>(siblings[i]);
            if (s && s->isVisible() && qAlpha(s->color()) > 0 && box_in(s, window).contains(room))
                return true;
        }
    }
    return false;
}

// Whether the text is made of icon glyphs (an icon font's private-use letters) and spaces.
inline bool icon_glyphs(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace() && c.category() != QChar::Other_PrivateUse && !c.isSurrogate())
            return false;
    return true;
}

// The scroll view whose content holds the view (nullptr: none).
inline const rt::scroll_view* scroller_of(const QWidget* v)
{
    for (const QWidget* w = v->parentWidget(); w; w = w->parentWidget())
        if (const auto* sv = qobject_cast<const rt::scroll_view*>(w))
            return sv;
    return nullptr;
}

// The texts the window shows: visible labels (not HTML) and plain buttons with a caption, whose
// box its holders show at least in part.
inline QList<seen_text> texts_in_sight(const QWidget* window)
{
    QList<seen_text> out;
    for (const rt::view* v : window->findChildren<const rt::view*>()) {
        if (!v->isVisible() || v->width() < 1 || v->height() < 1 || v->text().trimmed().isEmpty())
            continue;
        const auto* l = qobject_cast<const rt::label*>(v);
        const auto* b = qobject_cast<const rt::button*>(v);
        if ((!l && !b) || (l && l->is_html()) || icon_glyphs(v->text()))
            continue;
        const QRectF room = shown_room(v, window);
        if (room.isEmpty() || covered(v, room, window))
            continue;
        // A scroll view's content out of the window: shown when scrolled to, measured against its
        // content; other texts out of the window are not in sight.
        if (!in_scrolled_content(v) && !room.intersects(QRectF(QPointF(0, 0), QSizeF(window->size()))))
            continue;
        out << seen_text{v, l ? measure(l, window) : measure(b, window), room};
    }
    return out;
}

inline QString box_text(const QRectF& b)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(b.x(), 0, 'f', 1)
        .arg(b.y(), 0, 'f', 1)
        .arg(b.width(), 0, 'f', 1)
        .arg(b.height(), 0, 'f', 1);
}

// Whether a view is the other or holds it (a depth button and its caption).
inline bool related(const QWidget* a, const QWidget* b) { return a->isAncestorOf(b) || b->isAncestorOf(a); }

// Every break of the rules by the texts the window shows, one sentence each, naming the view
// and its text. excused: texts (whole) whose size is set by the page below the floor on purpose.
inline QStringList walk_faults(const QWidget* window, double floor = text_floor)
{
    QStringList out;
    const QList<seen_text> texts = texts_in_sight(window);
    for (const seen_text& t : texts) {
        const QString who = QStringLiteral("%1 %2 \"%3\"")
                                .arg(t.view->kind(), t.view->name(), QString(t.view->text()).replace('\n', ' '));
        QStringList f;
        const auto* l = qobject_cast<const rt::label*>(t.view);
        if (l) {
            room r{.rect = t.room, .floor = floor};
            f = faults(l, r, window);
        } else {
            const QRectF inside = t.room.adjusted(-slack, -slack, slack, slack);
            for (const drawn_line& line : t.drawn.lines) {
                if (!line.drawn)
                    f << QStringLiteral("line \"%1\" left out").arg(line.text.trimmed());
                else if (!inside.contains(line.box))
                    f << QStringLiteral("line \"%1\" at %2 outside its room %3")
                             .arg(line.text.trimmed(), box_text(line.box), box_text(t.room));
            }
            f << cut_or_small(t.drawn, floor);
        }
        // Over a neighbour: a drawn line's ink over another text's drawn line.
        for (const seen_text& o : texts) {
            // A scrolled text passes under the page's fixed bars: where it lies depends on the scroll.
            if (o.view == t.view || related(o.view, t.view) || o.view < t.view ||
                scroller_of(o.view) != scroller_of(t.view))
                continue;
            for (const drawn_line& a : t.drawn.lines)
                for (const drawn_line& b : o.drawn.lines) {
                    const QRectF ia = a.box.intersected(t.room).adjusted(slack, slack, -slack, -slack);
                    const QRectF ib = b.box.intersected(o.room).adjusted(slack, slack, -slack, -slack);
                    if (a.drawn && b.drawn && ia.isValid() && ib.isValid() && ia.intersects(ib))
                        f << QStringLiteral("line \"%1\" over %2 %3's line \"%4\"")
                                 .arg(a.text.trimmed(), o.view->kind(), o.view->name(), b.text.trimmed());
                }
        }
        if (!f.isEmpty())
            out << who + QStringLiteral(": ") + f.join(QStringLiteral("; "));
    }
    return out;
}

}  // namespace qv::test::readable
