#pragma once
// The area games list ("GamesListFiltered"): the games of one cognitive area under a header
// with the player's score history in the area, two line charts of the area's composite score
// per play (percentiles and standard scores). The scores-by-area page opens it with an
// arealistdata record (the area and its games).
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>

#include "games_list/games_list_page.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class chart_view;
}

class easytabber;

class gameslistfiltered : public games_list_page {
    Q_OBJECT
public:
    static gameslistfiltered& get();
    // An arealistdata record: the area and its games.
    bool take_input(const page_input& input) override;
    void clear_input() override;

    // The grid's header: the charts, or nullptr when the player has no play of the area.
    rt::view* flexgrid_createheader();
    void easytabber1_tabchanged(int index) { lasttab = index; }
    // The area's composite per play: a list of two lists (percentiles, standard scores), one
    // item each per play, oldest first (newest first in the right-to-left language); an
    // uninitialised list when no pass covers at least half of the area's games.
    rt::list calc_score_list();
    // A panel of the size holding one line chart of the values.
    rt::view* createchart(const QString& title, const QString& subtitle, const QString& yaxis, const QString& xaxis,
                          const QString& linename, const rt::list& values, int width, int height, QRgb linecolor);

    // ---- module globals ----
    QString currentareaname;
    rt::list gamestoshowlist;  // score keys of the area's games
    QString lastareaname;
    int activitywidth = 0;
    int activityheight = 0;
    int lasttab = 0;
    QPointer<easytabber> easytabber1;
    QPointer<rt::chart_view> areachart1;

protected:
    // The scores-by-area page that opened it stays below it, so that Back returns there.
    QStringList allowed_pages() const override
    {
        return {QStringLiteral("Main2"), QStringLiteral("ScoresByArea2"), QStringLiteral("GamesListFiltered")};
    }
    QString scroll_key() const override { return QStringLiteral("menu") + currentareaname; }
    bool needs_build() const override;
    int item_count() const override { return gamestoshowlist.size(); }
    std::optional<rowmap> item_row(int index) const override;
    QString title_text() const override { return currentareaname; }
    int max_item_height() const override { return 150; }
    bool for_filtered_list() const override { return true; }
    void holder_added() override;
    void built() override { lastareaname = currentareaname; }

private:
    gameslistfiltered();
};

}  // namespace qv
