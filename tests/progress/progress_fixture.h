#pragma once
// The progress pages on the whole start (see games_list_fixture.h): scores written at chosen
// standard scores, the pages' rows read back, and the pictures in every look.
#include <ostream>

#include "games_list/games_list_fixture.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "training/scoresbyarea2.h"
#include "ui/flexgrid.h"

namespace qv::test {

class progress_test : public games_list_test {
protected:
    static scoresbyarea2& areas_page() { return scoresbyarea2::get(); }
    // One score of each game at the standard score, played yesterday, summarised as a saved
    // score would be.
    void play_at(const QStringList& games, double ss)
    {
        for (const QString& g : games)
            add_score(g, raw_for(g, ss), days_ago(1));
        db().get_score_data();
    }
    // The grid's rows as "area|percentile text", in order.
    QStringList shown_rows() const
    {
        QStringList out;
        const flexgrid* fg = areas_page().fg;
        if (!fg || !fg->sv)
            return out;
        for (rt::view* v : fg->sv->panel()->views_below()) {
            if (v->name() != QLatin1String("lblp"))
                continue;
            const rt::view* row = v->parent_view();
            const rt::view* value = row ? row->find(QStringLiteral("lblpval")) : nullptr;
            out << v->text() + QLatin1Char('|') + (value ? value->text() : QString());
        }
        return out;
    }
    // The row panel (its tap overlay) of the area.
    rt::view* overlay_of(const QString& area) const
    {
        const flexgrid* fg = areas_page().fg;
        if (!fg || !fg->sv)
            return nullptr;
        for (rt::view* v : fg->sv->panel()->views_below())
            if (v->name() == QLatin1String("ClickOverlayPanel") && v->tag().toString() == area)
                return v;
        return nullptr;
    }
};

// A look the progress pages are drawn in for their pictures: its name, window size, language and
// darkness.
struct look_case {
    const char* name;
    int w, h;
    int lang;
    bool dark;
};
inline void PrintTo(const look_case& c, std::ostream* os) { *os << c.name; }

}  // namespace qv::test
