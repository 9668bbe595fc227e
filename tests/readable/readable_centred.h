#pragma once
// A title stands in the middle of what it heads, measured on the drawn pixels: where the window
// drawn with the title's text differs from it drawn without, the title's ink lies.
//
//   ink_box(window, label)          the box of the label's ink in the window (its shadow left out);
//   title_centring_faults(window)   each title in sight whose ink is not centred over what it heads
//                                   (a title bar's title over its bar, the Training Center's title
//                                   over its band), more than `centring_slack_for` its width off.
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform_ui/label.h"
#include "readable_walk.h"

namespace qv::test::readable {

// A title's ink may stand this far off the middle: 3 px, or 1.5 % of its width where its glyphs'
// side bearings differ more (a Japanese title ending in a prolonged-sound mark at 40 points).
inline constexpr double centring_slack = 3;
inline double centring_slack_for(double ink_width) { return std::max(centring_slack, ink_width * 0.015); }

// The box of the label's ink in the window's coordinates: the pixels that differ between the window
// drawn with the label's text and without it, its shadow off in both. Empty when none shows.
inline QRectF ink_box(QWidget* window, rt::label* l)
{
    const QRgb ink = l->text_color();
    const bool shadow = l->has_shadow();
    const QRgb shadow_color = l->shadow_color();
    const QPointF offset = l->shadow_offset();
    const double opacity = l->shadow_opacity();
    if (shadow)
        l->clear_shadow();
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    l->set_text_color(ink & 0x00FFFFFFu);
    const QImage bare = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    l->set_text_color(ink);
    if (shadow)
        l->set_shadow(shadow_color, offset.x(), offset.y(), opacity);
    const double scale = drawn.width() / std::max(1.0, double(window->width()));
    int left = drawn.width(), right = -1, top = drawn.height(), bottom = -1;
    for (int y = 0; y < drawn.height() && y < bare.height(); ++y)
        for (int x = 0; x < drawn.width() && x < bare.width(); ++x)
            if (drawn.pixel(x, y) != bare.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return QRectF(left / scale, top / scale, (right + 1 - left) / scale, (bottom + 1 - top) / scale);
}

// A title and the box of what it heads, in the window's coordinates.
struct headed_title {
    rt::label* title;
    QRectF heads;
};

// The titles in sight (not under a dialog's shade): a title bar's (over its bar) and the Training
// Center's (over its band).
inline QList<headed_title> titles_in_sight(QWidget* window)
{
    QList<headed_title> out;
    for (rt::label* l : window->findChildren<rt::label*>()) {
        if (!l->isVisible() || l->text().trimmed().isEmpty() || !(l->alignment() & Qt::AlignHCenter))
            continue;
        // Under a dialog's shade a title is out of sight (readable_walk.h).
        const rt::view* holder = l->parent_view();
        const QRectF room = shown_room(l, window);
        if (!holder || room.isEmpty() || covered(l, room, window))
            continue;
        if (l->name() == QLatin1String("titlelbl")) {
            out << headed_title{l, box_in(holder, window)};
        } else if (l->name() == QLatin1String("lbltctitle")) {
            for (const rt::view* v : holder->findChildren<const rt::view*>(Qt::FindDirectChildrenOnly))
                if (v->name() == QLatin1String("imgtopbg"))
                    out << headed_title{l, box_in(v, window)};
        }
    }
    return out;
}

// Each title in sight whose ink is not centred over what it heads.
inline QStringList title_centring_faults(QWidget* window)
{
    QStringList out;
    for (const headed_title& t : titles_in_sight(window)) {
        const QRectF ink = ink_box(window, t.title);
        if (ink.isEmpty())
            continue;
        const double off = ink.center().x() - t.heads.center().x();
        if (std::abs(off) > centring_slack_for(ink.width()))
            out << QStringLiteral(
                       "%1 \"%2\": its ink from x = %3 to %4 stands %5 px off the middle of what it heads "
                       "(%6 to %7)")
                       .arg(t.title->name(), QString(t.title->text()).replace('\n', ' '))
                       .arg(ink.left(), 0, 'f', 0)
                       .arg(ink.right(), 0, 'f', 0)
                       .arg(off, 0, 'f', 0)
                       .arg(t.heads.left(), 0, 'f', 0)
                       .arg(t.heads.right(), 0, 'f', 0);
    }
    return out;
}

}  // namespace qv::test::readable
