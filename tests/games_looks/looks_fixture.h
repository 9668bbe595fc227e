#pragma once
// The games' looks measured on the drawn page: colours are read from a picture of the window, so a
// test sees what a person sees (a label's colour, a picture's ink, a tile as it is drawn).
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <algorithm>

#include "data/appstate.h"
#include "engine/stepgame.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "support/game_fixture.h"

namespace qv::test {

class looks_test : public game_test {
protected:
    // The engine of the shown game page (also of the pages that play through a game object).
    static stepgame* shown_engine()
    {
        activityclass* a = pagestack::get().current();
        return a ? qobject_cast<stepgame*>(a->property("qv_stepgame").value<QObject*>()) : nullptr;
    }
    // A picture of the window as it is drawn now.
    QImage shot() const { return window().overlay_layer()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Where a view is drawn in the picture.
    QRect rect_of(const QWidget* v) const
    {
        return QRect(v->mapTo(window().overlay_layer(), QPoint(0, 0)), v->size()).intersected(shot_rect());
    }
    QRect shot_rect() const { return QRect(QPoint(0, 0), window().overlay_layer()->size()); }

    // The colours of a part of the picture, the most frequent first.
    static QList<QRgb> colours_in(const QImage& img, QRect r)
    {
        QHash<QRgb, int> n;
        r = r.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++n[img.pixel(x, y) | 0xFF000000u];
        QList<QRgb> out = n.keys();
        std::sort(out.begin(), out.end(), [&](QRgb a, QRgb b) { return n[a] != n[b] ? n[a] > n[b] : a < b; });
        return out;
    }
    // The colour most of a part of the picture shows.
    static QRgb main_colour(const QImage& img, const QRect& r)
    {
        const QList<QRgb> c = colours_in(img, r);
        return c.isEmpty() ? 0xFF000000u : c.first();
    }
    // The most frequent colour of a part that is not `other` (the ink of a shape on its ground).
    static QRgb main_colour_besides(const QImage& img, const QRect& r, QRgb other)
    {
        for (QRgb c : colours_in(img, r))
            if (c != (other | 0xFF000000u))
                return c;
        return other;
    }
    // Leaves the game's page as Back does (the page's pause first), then closes every page.
    void leave()
    {
        if (auto* m = current_module<page_module>())
            m->activity_pause(true);
        close_pages();
    }
    // The page names of the games this build offers, in game order.
    static QStringList game_pages()
    {
        return appstate::get()
            .db.sqlnorms
            .exec_query_single_result(
                QStringLiteral("SELECT group_concat(acttxt) FROM gameseq WHERE AndroidOnly = 0 ORDER BY gameid"))
            .toString()
            .split(QLatin1Char(','));
    }
    static QString hex(QRgb c) { return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0')); }
};

}  // namespace qv::test
