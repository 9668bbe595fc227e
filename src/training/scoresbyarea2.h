#pragma once
// The Scores by Area page ("ScoresByArea2"): under the title bar a grid with one row per
// cognitive area, the area's name over a bar filled to the percentile of the area's composite
// standard score, "Total Score" over every area first. A tap on an area row opens the area games
// list. The composite of a set of games is 100 + 15 x (sum of the latest scores - sum of the
// norm means) / sum of the norm standard deviations; a lower-is-better game (negative norm sd)
// enters with its standard score against 100 and 15. The rows are computed at every resume.
// The settings page sets the Qt property "playerchanged" when another player is chosen.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "pages/page_module.h"
#include "platform/coro.h"
#include "platform/values.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class view;
}  // namespace rt

class easydialogs;
class flexgrid;

class scoresbyarea2 : public page_module {
    Q_OBJECT
    Q_PROPERTY(bool playerchanged MEMBER playerchanged)
public:
    static scoresbyarea2& get();
    void globals() override;
    void activity_resume() override;
    void activity_pause(bool user_closed) override;

    // Rebuilds the title bar, the grid holder and areascores; false when the scores could not be
    // read (the page then says so).
    bool getscoresandcreateviews();
    // The grid's item event: row `index` of areascores in the cell.
    void creategriditem(int index, rt::view* panel);
    // A tap on the row of the area (the overlay's tag).
    void clickoverlaypanel_click(const QString& area);
    void btnback_click();

    // ---- the composite ----
    struct norms {
        float mean = 0, sd = 0;
    };
    using norms_fn = std::function<std::optional<norms>(const QString& game)>;
    using standard_score_fn = std::function<float(const QString& game, float score)>;
    // Single-precision sums, each amount added in double precision.
    struct sums {
        float scores = 0, means = 0, sds = 0;
        int count = 0;
        void add(double score, double mean, double sd);
    };
    // The composite standard score of the sums; none when their sds add up to 0 or less.
    static std::optional<float> composite(const sums& s);
    // The rows "area,composite" of the areas (in their order) for the entries "GAME,area,score",
    // the row of total_name first. An entry counts when its game has norms (norms_of) and its
    // area text is one of the areas; a game with a negative norm sd enters with its standard
    // score, and not at all without one (-1000). An area without a counted game has no row and
    // no Total without area rows; a composite that cannot be computed is written as "".
    static QStringList area_rows(const rt::list& areas, const rt::list& entries, const QString& total_name,
                                 const norms_fn& norms_of, const standard_score_fn& standard_score);
    // "area,composite" split at its last comma.
    static std::pair<QString, QString> split_row(const QString& row);

    // ---- kept for the run ----
    bool playerchanged = false;
    rt::list areascores;  // "area,composite" texts, Total first
    QString lastplayer;   // the player the score summaries were built for

    // ---- page views ----
    title_bar title;
    QPointer<rt::view> fgholder;
    QPointer<flexgrid> fg;
    QPointer<easydialogs> dialogs;

private:
    scoresbyarea2();
    QCoro::Task<void> resume();
    static bool scores_shown();
};

}  // namespace qv
