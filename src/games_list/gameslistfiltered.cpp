/*
 * Turns a player's plays in one area into a composite score history and shows it as two charts
 * above the area's game tiles. take_input() stores the area and its games, and needs_build()
 * compares them with what the grid last showed. flexgrid_createheader() gets both value lists from
 * calc_score_list() and lays the charts in tabs or side by side. A failure to read the norms
 * passes from the calculation to the header as an exception, and the header then drops the charts.
 */
#include "games_list/gameslistfiltered.h"

#include <QHash>
#include <cmath>

#include "data/appstate.h"
#include "dialogs/easytabber.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "ui/flexgrid.h"
#include "ui/score_chart.h"

namespace qv {

namespace {
constexpr int log_id = 7025;
constexpr QRgb cyan = 0xFF00FFFF;
constexpr QRgb blue = 0xFF0000FF;
constexpr int header_height = 200;
constexpr int tab_chart_height = 170;
// What calc_score_list() takes from calc_standard_score() as "no result"; such a game stays out of
// the composite.
constexpr float no_score = -1000.0f;

const page_registrar<gameslistfiltered> registered(QStringLiteral("GamesListFiltered"));

const rt::layout_bindings<gameslistfiltered> tab_views("chart2tabs",
                                                       {{"easytabber1", &gameslistfiltered::easytabber1}});

void chart2tabs_script(rt::layout_script& s)
{
    s.set_scale_rate(0.3);
    s.scale_all();
}
const rt::layout_script_registrar chart2tabs_registrar("chart2tabs", "", chart2tabs_script);

// One game's part of a pass: mean, standard deviation and score.
struct composite_entry {
    double mean, sd, score;
};
}  // namespace

gameslistfiltered::gameslistfiltered()
    : games_list_page(QStringLiteral("gameslistfiltered"), QStringLiteral("GamesListFiltered"))
{
    def(QStringLiteral("FlexGrid_CreateHeader"), [this] { return static_cast<QObject*>(flexgrid_createheader()); });
    def(QStringLiteral("easytabber1_TabChanged"), [this](int index) { easytabber1_tabchanged(index); });
    globals();
}

gameslistfiltered& gameslistfiltered::get()
{
    static gameslistfiltered instance;
    return instance;
}

bool gameslistfiltered::take_input(const page_input& input)
{
    const auto* r = input.get<arealistdata>();
    // A record of another type leaves the earlier area and games as they were.
    if (!r)
        return false;
    currentareaname = r->currentareaname;
    gamestoshowlist = r->gamestoshowlist;
    return true;
}

// An empty record goes the normal way in, so that the area and its games are reset together.
void gameslistfiltered::clear_input() { take_input(page_input(arealistdata{})); }

bool gameslistfiltered::needs_build() const
{
    // The number of games and the area's name stand for the whole list: the same area with as many
    // games as before counts as unchanged. lastareaname changes only in built(), so a new area
    // asks for a build until one is done.
    return fgholder.isNull() || !fg || fg->itemcount != gamestoshowlist.size() || lastareaname != currentareaname;
}

std::optional<rowmap> gameslistfiltered::item_row(int index) const
{
    if (index < 0 || index >= gamestoshowlist.size())
        return std::nullopt;
    return appstate::get().db.getgamedatabytopscorestring(rt::to_text(gamestoshowlist.get(index)));
}

void gameslistfiltered::holder_added()
{
    // The tabbed charts take their width from here, so this has to run before the grid asks for
    // its header.
    activitywidth = activity->getwidth();
    activityheight = activity->getheight();
}

// ---- the header ----

rt::view* gameslistfiltered::flexgrid_createheader()
{
    rt::list lists;
    try {
        lists = calc_score_list();
    } catch (const norms_read_error& e) {
        // No chart: each game's tile says that its norms could not be read, and why.
        rt::log(log_id, QStringLiteral("area composite: ") + e.message(), 0xFFFF0000);
        return nullptr;
    }
    if (!lists.is_initialized())
        return nullptr;
    const rt::list pct = lists.get(0).value<rt::list>(), ss = lists.get(1).value<rt::list>();
    // The lists exist but are empty when passes ran and none of them gave a deviation sum above 0.
    if (pct.empty())
        return nullptr;
    dbclass& db = appstate::get().db;
    const int W = activity->getwidth(), H = activity->getheight();
    auto* header = new rt::view;
    header->set_name(QStringLiteral("chartheader"));
    header->set_frame(0, 0, W, header_height);
    const QString subtitle = db.translate(QStringLiteral("Score History"));
    const QString percentile = db.translate(QStringLiteral("Percentile"));
    const QString standard = db.translate(QStringLiteral("Standard"));
    // Taller than wide: one chart per tab at the full width. Otherwise each chart gets half the
    // width, 400 each at 801, with the odd point left free.
    if (W < H) {
        rt::layout::load(header, QStringLiteral("Chart2Tabs"), this, tab_views.of(*this));
        rt::view* tab0 = easytabber1->gettabpanel(0);
        rt::view* tab1 = easytabber1->gettabpanel(1);
        tab0->add_view(createchart(currentareaname, subtitle, percentile, QString(), QString(), pct, int(tab0->width()),
                                   int(tab0->height()), cyan),
                       0, 0, activitywidth, tab_chart_height);
        tab1->add_view(createchart(currentareaname, subtitle, standard, QString(), QString(), ss, int(tab1->width()),
                                   int(tab1->height()), blue),
                       0, 0, activitywidth, tab_chart_height);
        // The captions come from the layout file, so they are translated only after it is loaded.
        for (int i = 0; i < 2; ++i)
            if (rt::label* title = easytabber1->gettabtitlelabel(i))
                title->set_text(db.translate(title->text()));
    } else {
        const int half = W / 2;
        header->add_view(
            createchart(currentareaname, subtitle, percentile, QString(), QString(), pct, half, header_height, cyan), 0,
            0, half, header_height);
        header->add_view(
            createchart(currentareaname, subtitle, standard, QString(), QString(), ss, half, header_height, blue), half,
            0, half, header_height);
    }
    return header;
}

rt::view* gameslistfiltered::createchart(const QString& title, const QString& subtitle, const QString& yaxis,
                                         const QString& xaxis, const QString& linename, const rt::list& values,
                                         int width, int height, QRgb linecolor)
{
    return score_chart::create(this, areachart1, title, subtitle, yaxis, xaxis, linename, values, width, height,
                               linecolor);
}

// ---- the area composite ----

rt::list gameslistfiltered::calc_score_list()
{
    dbclass& db = appstate::get().db;
    misc& m = misc::get();
    rt::list exclude = rt::list::make();
    QList<rt::list> rows = db.getareaandgamescoredataexcludinggamerowids(currentareaname, exclude);
    // Without the table of areas the list stays uninitialised and the loop below is not entered,
    // so the player gets no charts.
    const rt::list games = db.areasandgameslistmxp.is_initialized()
                               ? db.areasandgameslistmxp.get(currentareaname).value<rt::list>()
                               : rt::list();
    rt::list percentiles, standard;
    // The norms of each game, read once for all passes.
    QHash<QString, std::optional<rowmap>> norms_of;
    // Each pass takes every game's latest score not used yet; an empty pass would repeat forever.
    while (games.is_initialized() && !rows.isEmpty() && double(rows.size()) >= games.size() * 0.5) {
        // Made in the first pass that covers enough games: with 5 games 3 rows are enough (3 >=
        // 2.5) and 2 are not. The caller can so tell "no such pass" from "no usable value".
        if (!percentiles.is_initialized()) {
            percentiles = rt::list::make();
            standard = rt::list::make();
        }
        QList<composite_entry> entries;
        for (const rt::list& row : rows) {
            const QString game = rt::to_text(row.get(1));
            // A game without norms for the player's age, or a score that reads as no number,
            // has nothing to add to the composite.
            auto found = norms_of.find(game);
            if (found == norms_of.end())
                found = norms_of.insert(game, db.get_game_norms(game, QStringLiteral("%")));
            const auto& norms = *found;
            if (!norms || norms->isEmpty())
                continue;
            try {
                const double mean = rt::read_double(norms->value(QStringLiteral("mean")));
                const double sd = rt::read_double(norms->value(QStringLiteral("sd")));
                const double score = rt::read_double(row.get(2));
                // The score is bounded by the game's own mean and deviation first, so that one
                // freak result does not carry the whole sum.
                if (sd >= 0) {
                    entries.append({mean, sd, misc::bound_raw_score(score, mean, sd)});
                    continue;
                }
                // Lower is better: the game enters on the standard-score scale, when it has one.
                const float ss = m.calc_standard_score(game, QStringLiteral("%"), float(score));
                // 100 and 15 are the mean and deviation of the scale that the composite below is
                // computed on, so the game weighs in like one with those norms.
                if (ss != no_score)
                    entries.append({100, 15, double(ss)});
            } catch (const norms_read_error&) {
                throw;  // no composite without them, not one without this game
            } catch (const rt::error& e) {
                rt::log(log_id, QStringLiteral("area composite: ") + game + QStringLiteral(": ") + e.message());
            }
        }
        double M = 0, D = 0, S = 0;
        for (const composite_entry& e : entries) {
            M += e.mean;
            D += e.sd;
            S += e.score;
        }
        // The sums are compared, not the games one by one: means 50 and 100, deviations 10 and 15,
        // scores 60 and 115 give M = 150, D = 25, S = 175, so z = 1 and a composite of 115. D is 0
        // when no game had an entry; the pass then adds no point.
        if (D > 0) {
            const float z = float((S - M) / D);
            const float composite = misc::bound_standard_score(z * 15.0f + 100.0f);
            const float percentile = m.calc_percentile(composite);
            // Passes go from the latest play backwards. Inserting at the front turns them round:
            // 115 and then 100 are stored as 100, 115, while language 6 keeps 115, 100.
            if (db.langno == 6) {
                percentiles.add(double(percentile));
                standard.add(double(composite));
            } else {
                percentiles.insert_at(0, double(percentile));
                standard.insert_at(0, double(composite));
            }
        }
        // All rows of the pass are excluded, also those that gave no entry; otherwise the next
        // query would return them again and the loop would not end.
        for (const rt::list& row : rows)
            exclude.add(row.get(0));
        rows = db.getareaandgamescoredataexcludinggamerowids(currentareaname, exclude);
    }
    if (!percentiles.is_initialized())
        return rt::list();
    return rt::list::of({QVariant::fromValue(percentiles), QVariant::fromValue(standard)});
}

}  // namespace qv
