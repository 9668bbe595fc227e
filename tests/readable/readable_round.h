#pragma once
// Captions of round buttons (a Start or Resume circle): the room of a circle is its inscribed
// rectangle, not its frame.
//
//   round_captions(window)         the captions the window shows on round labels and buttons (a
//                                  corner radius at least half the longer side), measured;
//   round_caption_faults(window)   each caption drawn whole inside its circle (every corner of each
//                                  line's glyph box on or inside it), not elided, its capital height
//                                  at or above the small-print floor.
#include <QStringList>
#include <QWidget>
#include <cmath>

#include "platform_ui/button.h"
#include "platform_ui/label.h"
#include "readable_small_print.h"
#include "readable_walk.h"

namespace qv::test::readable {

// A caption on a round face and its circle, in the window's coordinates.
struct round_caption {
    const rt::view* view = nullptr;
    drawn_text drawn;
    QPointF centre;
    double radius = 0;
};

inline QList<round_caption> round_captions(const QWidget* window)
{
    QList<round_caption> out;
    for (const seen_text& t : texts_in_sight(window)) {
        const auto* l = qobject_cast<const rt::label*>(t.view);
        const double radius = l ? l->room_radius() : t.view->corner_radius();
        const QSizeF size(t.view->width(), t.view->height());
        if (!rt::is_round(size, radius))
            continue;
        const QRectF box = box_in(t.view, window);
        out << round_caption{t.view, t.drawn, box.center(), std::min(box.width(), box.height()) / 2};
    }
    return out;
}

inline QStringList round_caption_faults(const QWidget* window, double floor = small_print_cap)
{
    QStringList out;
    for (const round_caption& c : round_captions(window)) {
        QStringList f;
        for (const drawn_line& line : c.drawn.lines) {
            if (!line.drawn) {
                f << QStringLiteral("line \"%1\" left out").arg(line.text.trimmed());
                continue;
            }
            const QRectF ink = line.box.adjusted(slack, slack, -slack, -slack);
            double reach = 0;
            for (const QPointF& corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()})
                reach = std::max(reach, std::hypot(corner.x() - c.centre.x(), corner.y() - c.centre.y()));
            if (reach > c.radius + 0.01)
                f << QStringLiteral("line \"%1\" at %2 reaches %3 px from the centre of its circle of radius %4")
                         .arg(line.text.trimmed(), box_text(line.box))
                         .arg(reach, 0, 'f', 1)
                         .arg(c.radius, 0, 'f', 1);
        }
        f << cut_or_small(c.drawn, floor);
        if (!f.isEmpty())
            out << QStringLiteral("%1 %2 \"%3\": ")
                           .arg(c.view->kind(), c.view->name(), QString(c.view->text()).replace('\n', ' ')) +
                       f.join(QStringLiteral("; "));
    }
    return out;
}

}  // namespace qv::test::readable
