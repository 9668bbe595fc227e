/*
 * Builds a page of scores by area, one bar row per area under a total row. Resuming the page
 * starts a coroutine that rebuilds the title bar and turns the stored game scores into
 * "name,score" texts in areascores. A grid then calls back, by the registered name CreateGridItem,
 * to draw a row from the text at its index, so areascores must be filled before the grid is made
 * and must stay in step with it. A click on an area's row opens the list of that area's games.
 * Errors while scores are gathered end in a page-wide message, while a single bad entry is logged
 * and left out.
 */
#include "training/scoresbyarea2.h"

#include <QFontMetricsF>
#include <cmath>

#include "data/appstate.h"
#include "dialogs/dialog_results.h"
#include "dialogs/easydialogs.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/view.h"
#include "training/scoringhelper.h"
#include "ui/flexgrid.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 2301;
constexpr QRgb title_colour = 0xFF02558F;  // RGB(2, 85, 143)
// The standard score lookup's mark for "none". It is compared with ==, which works because -1000
// is exact in a float; it must stay equal to what misc's calc_standard_score returns for that
// case.
constexpr float no_score = -1000.0f;
const QString scroll_key = QStringLiteral("AreaScores");
// Must be defined above row_script, whose initialiser reads it: namespace objects in one file are
// initialised in the order they are written.
const QString row_layout = QStringLiteral("arealisting2");

const page_registrar<scoresbyarea2> registered(QStringLiteral("ScoresByArea2"));

// The row: the bar background 10 points inside the row, the fill from its left, the area's name
// over the bar's left part and the percentile in an 80-point box at its right end.
const rt::layout_script_registrar row_script(row_layout, "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    auto back = s["pnlback"], bg = s["pnlpercentilebg"], fg = s["pnlpercentilefg"];
    auto name = s["lblp"], value = s["lblpval"];
    bg.set_top(10);
    bg.set_left(10);
    // With a row 300 wide the bar is 280 wide, from 10 to 290, and the percentile box below runs
    // from 200 to 280, 10 short of the bar's end.
    bg.set_width(back.width() - 20);
    bg.set_height(back.height() - 20);
    fg.set_top(10);
    fg.set_left(10);
    // The fill gets no width here, since it depends on the score; creategriditem sets it once this
    // layout has given the bar its width.
    fg.set_height(bg.height());
    name.set_left(15);
    name.set_top(10);
    name.set_height(bg.height());
    name.set_width(bg.width() - 90);
    value.set_width(80);
    value.set_left(bg.left() + bg.width() - 10 - value.width());
    value.set_top(10);
    value.set_height(name.height());
});
}  // namespace

scoresbyarea2::scoresbyarea2() : page_module(QStringLiteral("scoresbyarea2"))
{
    // resume hands this name to the grid as text, so the two spellings must change together.
    def(QStringLiteral("CreateGridItem"), [this](int index, rt::view* cell) { creategriditem(index, cell); });
    def(QStringLiteral("getscoresandcreateviews"), [this] {
        getscoresandcreateviews();
        return QString();
    });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    scoringhelper::get();
    areascores = rt::list::make();
    // During construction the virtual call reaches this class's own version, not one of a further
    // derived class.
    globals();
}

scoresbyarea2& scoresbyarea2::get()
{
    static scoresbyarea2 instance;
    return instance;
}

// Drops the references to the last page's views without removing the views themselves. The rows in
// areascores and the last player's id are kept.
void scoresbyarea2::globals()
{
    page_module::globals();
    title = {};
    fgholder = nullptr;
    fg = nullptr;
    dialogs = nullptr;
}

// ---- page life ----

void scoresbyarea2::activity_resume() { rt::start(resume()); }

void scoresbyarea2::activity_pause(bool user_closed)
{
    // An error while saving the position is logged and goes no further, so the base class's pause
    // still runs.
    try {
        if (fg)
            fg->savescrollposition(scroll_key);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("scoresbyarea2: scroll position not saved: ") + e.message());
    }
    page_module::activity_pause(user_closed);
}

bool scoresbyarea2::scores_shown() { return misc::get().scores_on(); }

// Builds the page, then takes one of three ways: a message that scores are off, which also closes
// the page, a hint that there are no area scores yet, or the grid. The page can go away during
// each wait, so members are checked again afterwards.
QCoro::Task<void> scoresbyarea2::resume()
{
    // False means the page already shows its error text. True does not promise that views were
    // built: with scores off or no activity the builder returns true at once, hence the checks
    // that follow.
    if (!getscoresandcreateviews())
        co_return;
    dbclass& db = appstate::get().db;
    if (!scores_shown()) {
        auto box = rt::msgbox::show(db.translate(QStringLiteral("Comparison scores are disabled in settings.")),
                                    db.translate(QStringLiteral("Message")), db.translate(QStringLiteral("OK")),
                                    QString(), QString(), {}, nullptr, activitypanel);
        co_await box.wait(page_life());
        if (activity)
            activity->finish();
        co_return;
    }
    if (!fgholder)
        co_return;
    if (areascores.empty()) {
        // Over the area below the title bar, so that Back stays at hand.
        dialogs = new easydialogs(fgholder);
        dialogs->initialize(fgholder);
        auto answer = dialogs->showdialog(
            db.translate(QStringLiteral("Information")),
            db.translate(QStringLiteral(
                "You have not played enough games to produce area scores. To get the full set of scores, you need "
                "to play each game once. You can do that through the Games List or Training Center.")),
            db.translate(QStringLiteral("Training Center")), db.translate(QStringLiteral("Games List")),
            db.translate(QStringLiteral("Cancel")));
        const dialogresult r = co_await answer.wait(page_life());
        rt::log(log_id, QStringLiteral("DialogResult.ButtonResponse = ") + QString::number(r.ButtonResponse));
        rt::log(log_id, QStringLiteral("DialogResult.ButtonValue = ") + rt::to_text(r.ButtonValue));
        co_return;
    }
    auto* grid = new flexgrid;
    // As the holder's Qt child the grid is deleted along with it.
    grid->setParent(fgholder);
    fg = grid;
    grid->initialize(areascores.size(), this, fgholder, row_layout, QStringLiteral("CreateGridItem"), 100, 200, 200, 5);
    // The scroll position is restored after a pause, through fg and not the local pointer, because
    // the grid may have been replaced or dropped meanwhile.
    co_await rt::sleep(page_life(), 200);
    if (fg)
        fg->restorescrollposition(scroll_key);
}

// ---- building ----

bool scoresbyarea2::getscoresandcreateviews()
{
    // Returns true when nothing failed, even if nothing was built; false is kept for an error that
    // the page itself now shows.
    if (!scores_shown() || !activity || !activitypanel)
        return true;
    activity->removeallviews();
    appstate& s = appstate::get();
    dbclass& db = s.db;
    const int W = activity->getwidth(), H = activity->getheight();
    try {
        if (title.panel)
            title.panel->remove_view();
        title = page_frame::add_title_bar(*this, W);
        page_frame::colour_title_bar(title, title_colour, 0xFFFFFFFF);
        activity->setcolor(title_colour);
        title.panel->set_tag(QStringLiteral("SkipTheme"));
        title.btninfo->set_visible(false);
        labelsextra::get().autosizetext(title.titlelbl, db.getvalstronly(70));
        // A title that one line would cut, even at its smallest size, takes two lines.
        rt::label* t = title.titlelbl;
        // Measured with the drawn size, so this must follow autosizetext. A title 340 wide in a
        // label 300 wide gets two lines.
        const QFontMetricsF fm(rt::fonts::make(t->font_family(), t->drawn_text_size(), t->bold(), t->italic()));
        t->set_multiline(fm.horizontalAdvance(t->text()) > t->width());

        // The page is rebuilt at every resume; without this the rows would be listed again below
        // the old ones.
        areascores.clear();
        // The summaries are built once per run and player (another player: built again).
        if (!db.areas.is_initialized() || playerchanged || lastplayer != db.uniqueid)
            db.get_score_data();
        // Set after get_score_data has returned: if that throws, a change of player is still seen
        // at the next resume and the summaries are tried again.
        playerchanged = false;
        lastplayer = db.uniqueid;
        misc& m = misc::get();
        // The database and misc lookups go in as functions, so area_rows itself touches neither. A
        // game without a norms row gives nullopt and is left out of the sums.
        const QStringList rows = area_rows(
            db.areas, db.lastscoresandareas, db.translate(QStringLiteral("Total Score")),
            [&db](const QString& game) -> std::optional<norms> {
                const auto row = db.get_game_norms(game, QStringLiteral("%"));
                if (!row || row->isEmpty())
                    return std::nullopt;
                return norms{rt::read_float(row->value(QStringLiteral("mean"))),
                             rt::read_float(row->value(QStringLiteral("sd")))};
            },
            [&m](const QString& game, float score) { return m.calc_standard_score(game, QStringLiteral("%"), score); });
        for (const QString& row : rows)
            areascores.add(row);

        if (fgholder)
            fgholder->remove_view();
        fgholder = new rt::view;
        fgholder->set_name(QStringLiteral("fgholder"));
        activitypanel->add_view(fgholder, 0, page_frame::title_height, W, H - page_frame::title_height);
    } catch (const rt::error& e) {
        // The page says so with the button that goes back.
        activity->show_unreadable(QStringLiteral("scoresbyarea2: ") + e.message());
        return false;
    }
    // Runs after the title bar and holder are in the panel. The grid's rows come later and pick
    // their own dark colours in creategriditem.
    if (globalvars::get().darkmode) {
        panelhelper::applydefaultdarktheme(activitypanel, true);
        if (title.panel)  // the bar keeps its own colours
            page_frame::colour_title_bar(title, title_colour, 0xFFFFFFFF);
    }
    // Flips the title bar alone; the rows are flipped one by one as they are drawn.
    if (globalvars::get().righttoleft && title.panel)
        panelhelper::fliplayout(title.panel, false);
    return true;
}

void scoresbyarea2::sums::add(double score, double mean, double sd)
{
    // Adds in double but keeps a float after every step, so the order of the entries can change
    // the last digits of a sum.
    scores = float(double(scores) + score);
    means = float(double(means) + mean);
    sds = float(double(sds) + sd);
    ++count;
}

// Pools games by dividing the summed distance from the means by the summed sds, so games with a
// larger sd weigh more. Scores 110 and 120 with means 100 and sds 15 give (230 - 200) / 30 = 1, a
// composite of 115 before bounding.
std::optional<float> scoresbyarea2::composite(const sums& s)
{
    // Written as "not greater" so that a NaN sum is turned away as well as zero.
    if (!(s.sds > 0))
        return std::nullopt;
    const float z = float((double(s.scores) - double(s.means)) / double(s.sds));
    const float ss = 100.0f + 15.0f * z;
    if (!std::isfinite(ss))
        return std::nullopt;
    return misc::bound_standard_score(ss);
}

// Makes the row texts, total first, in the order of the areas. For each area it scans all entries,
// adding matching ones to the area's sums and to the total, so a game entered under two areas
// counts twice in the total.
QStringList scoresbyarea2::area_rows(const rt::list& areas, const rt::list& entries, const QString& total_name,
                                     const norms_fn& norms_of, const standard_score_fn& standard_score)
{
    const auto row = [](const QString& name, const sums& s) {
        const auto ss = composite(s);
        // Gives "Memory,115", or "Memory," when there is no composite; creategriditem shows the
        // empty score as a dash.
        return name + QLatin1Char(',') + (ss ? rt::number_text(*ss) : QString());
    };
    QStringList out;
    sums total;
    for (int a = 0; a < areas.size(); ++a) {
        const QString area = rt::to_text(areas.get(a));
        sums here;
        for (int i = 0; i < entries.size(); ++i) {
            // "GAME,area,score": the game before the first comma, the score after the last.
            const QString entry = rt::to_text(entries.get(i));
            const qsizetype first = entry.indexOf(QLatin1Char(',')), last = entry.lastIndexOf(QLatin1Char(','));
            // Needs two separate commas. Comparing everything between the first and the last lets
            // an area name contain commas itself.
            if (first < 0 || last <= first || entry.mid(first + 1, last - first - 1) != area)
                continue;
            const QString game = entry.left(first);
            try {
                const auto n = norms_of(game);
                if (!n)
                    continue;
                float score = rt::read_float(entry.mid(last + 1));
                double mean = n->mean, sd = n->sd;
                // A standard score of 115 is then added as 115 with mean 100 and sd 15, one sd
                // above the mean, so a better result raises the sums here too.
                if (sd < 0) {
                    // Lower is better: the standard score against the scale's own mean and sd.
                    score = standard_score(game, score);
                    if (score == no_score)
                        continue;
                    mean = 100;
                    sd = 15;
                }
                // Comes after the switch to 100 and 15, so converted scores are bounded on that
                // scale. Both sums change only after this call, so an entry that throws leaves no
                // trace in either.
                score = float(misc::bound_raw_score(score, mean, sd));  // its share within the bounds
                here.add(score, mean, sd);
                total.add(score, mean, sd);
            } catch (const rt::error& e) {
                rt::log(log_id, QStringLiteral("scoresbyarea2: ") + entry + QStringLiteral(": ") + e.message());
            }
        }
        if (here.count > 0)
            out << row(area, here);
    }
    // The total gets a row only when some area has one. An empty result makes resume show its hint
    // instead of a grid.
    if (!out.isEmpty())
        out.prepend(row(total_name, total));
    return out;
}

std::pair<QString, QString> scoresbyarea2::split_row(const QString& row)
{
    // Splits at the last comma, the one area_rows added: "Speed, visual,104" gives "Speed, visual"
    // and "104".
    const qsizetype at = row.lastIndexOf(QLatin1Char(','));
    if (at < 0)
        return {row, QString()};
    return {row.left(at), row.mid(at + 1)};
}

void scoresbyarea2::creategriditem(int index, rt::view* panel)
{
    if (!panel || index < 0 || index >= areascores.size())
        return;
    rt::layout::load(panel, row_layout, this);
    rt::label* lblarea = misc_theme::getlabel_by_tag(panel, QStringLiteral("lblAreaTitle"));
    rt::label* lblpercentile = misc_theme::getlabel_by_tag(panel, QStringLiteral("lblPercentile"));
    rt::view* bg = misc_theme::getpanel_by_tag(panel, QStringLiteral("pnlPercentilebg"));
    rt::view* fill = misc_theme::getpanel_by_tag(panel, QStringLiteral("pnlPercentilefg"));
    rt::view* back = misc_theme::getpanel_by_tag(panel, QStringLiteral("pnlBack"));
    // The views are looked up by tag; if one is missing the cell stays as loaded and gets no click
    // overlay.
    if (!lblarea || !lblpercentile || !bg || !fill || !back)
        return;
    const bool dark = globalvars::get().darkmode;
    const QRgb background = panelhelper::getcolorbackground();
    back->set_color(background);
    panel->set_color(background);
    bg->set_color(dark ? 0xFF3C3C3C : 0xFFE4E4E4);
    lblarea->set_text_color(panelhelper::getcolortext());
    lblpercentile->set_text_color(panelhelper::getcolortext());

    const auto [area, ss] = split_row(rt::to_text(areascores.get(index)));
    lblarea->set_text(area);
    if (ss.isEmpty()) {
        // No composite: no bar and no number.
        lblpercentile->set_text(QStringLiteral("\u2013"));
        fill->set_width(0);
    } else {
        misc& m = misc::get();
        const float p = m.calc_percentile(rt::read_float(ss));
        // The text drops the fraction but the bar keeps it: 84.9 reads as 84, and on a bar 200
        // wide fills 169.8.
        lblpercentile->set_text(m.round2xp(std::trunc(double(p)), 1) + QLatin1Char('%'));
        fill->set_width(double(p) / 100.0 * bg->width());
    }
    // A failed colour lookup costs the row only its own fill colour; the rest is still built.
    try {
        fill->set_color(appstate::get().db.get_area_color(area));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("scoresbyarea2: area colour: ") + e.message());
    }

    // Added last and fully transparent, so it lies over the whole cell and takes clicks anywhere
    // on the row.
    auto* overlay = new rt::view;
    overlay->set_name(QStringLiteral("ClickOverlayPanel"));
    overlay->set_color(0);
    overlay->set_tag(area);
    overlay->set_clickable(true);
    panel->add_view(overlay, 0, 0, panel->width(), panel->height());
    // The handler keeps its own copy of the name, since the local one ends with this call.
    connect(overlay, &rt::view::clicked, this, [this, area = area] { clickoverlaypanel_click(area); });
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(panel, true);
}

void scoresbyarea2::clickoverlaypanel_click(const QString& area)
{
    dbclass& db = appstate::get().db;
    // The total is no area and has no games list. It is known by its translated name, which must
    // be the same text that getscoresandcreateviews gave area_rows.
    if (area == db.translate(QStringLiteral("Total Score")) || !db.areasandgameslistmxp.is_initialized())
        return;
    // An unknown area yields an empty QVariant and from it a default-made list, which the next
    // check turns away.
    const rt::list games = db.areasandgameslistmxp.getdefault(area, QVariant()).value<rt::list>();
    if (!games.is_initialized() || games.empty())
        return;
    pagestack::get().open(QStringLiteral("GamesListFiltered"), arealistdata{area, games});
}

void scoresbyarea2::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
