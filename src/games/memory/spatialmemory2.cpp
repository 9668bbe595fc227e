/*
 * Runs a pattern memory game: coloured cells are shown on a grid, cleared, and rebuilt by the
 * player, and the pattern grows by one cell after a right answer and shrinks by one after a wrong
 * one. trial_task draws the pattern, show_pattern displays it, grid_response_click collects the
 * picks, and judge_task compares them before dofeedback reports to the engine. ExtraNum1 holds the
 * number of cells, ExtraNum2 the grid side and ExtraNum3 the phase, while List1 holds the pattern
 * and List2 the picks as "colour,number". Each wait is followed by a check of generation_, so that
 * a task from an ended trial stops without touching the new one.
 */
#include "games/memory/spatialmemory2.h"

#include <algorithm>
#include <cstdlib>

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;
constexpr QRgb dark_tile = 0xFF444444;
constexpr QRgb light_tile = 0xFFCCCCCC;
// Milliseconds the empty grid stays before the pattern, the pattern stays on view, and the marks
// stay before the engine gets the answer.
constexpr int building_ms = 700;
constexpr int display_ms = 3000;
constexpr int judging_ms = 1000;

const game_declaration declared{.page_key = QStringLiteral("SPATIALMEMORY2"),
                                .score_key = QStringLiteral("SPATIALMEMORY2"),
                                .record = {.GameName = QStringLiteral("Spatial Memory 2"),
                                           .Buttons = 1,
                                           .BaseColor = 0xFF0379C3,
                                           .TextColor = white,
                                           .WithTime = false,
                                           .FeedbackMs = 100,
                                           .ExcludeVisualFeedback = true,
                                           .ISIMs = 10,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .WithSequence = true,
                                           .IncorrectDecrement = 0,
                                           .TrialCount = 20}};

const game_registrar<spatialmemory2> registered(declared.page_key);

// Tells the two kinds of tile tag apart: "12" is an unpicked cell, "green,12" a picked one and not
// a number.
bool is_number(const QString& s)
{
    bool ok = false;
    s.toInt(&ok);
    return ok;
}

// "blue,12" -> ("blue", 12); a malformed entry gives cell 0.
std::pair<QString, int> split_entry(const QString& entry)
{
    return {entry.section(QLatin1Char(','), 0, 0), entry.section(QLatin1Char(','), 1, 1).toInt()};
}

// An uninitialised list gives an empty result, so callers need no check of their own.
QStringList texts(const rt::list& l)
{
    QStringList out;
    if (l.is_initialized())
        for (const QVariant& v : l.items())
            out << rt::to_text(v);
    return out;
}

}  // namespace

spatialmemory2::spatialmemory2() : grid_game_page(declared) {}

spatialmemory2& spatialmemory2::get()
{
    static spatialmemory2 m;
    return m;
}

void spatialmemory2::globals()
{
    grid_game_page::globals();
    lastfailed = false;
    waits_.renew();
    // Renewing the waits ends the sleeps; the new number makes a task that still wakes up
    // recognise that its trial is over.
    ++generation_;
}

void spatialmemory2::activity_create(bool first_time)
{
    if (globalvars::get().runcount == 0) {
        if (activity)
            activity->finish();
        return;
    }
    if (!gr)
        gr = std::make_unique<gridresponse>();
    if (configured_already(first_time))
        return;
    // A restart comes here from inside the engine: the waits of the game before end.
    waits_.renew();
    ++generation_;
    game->initialize(new_config(first_time));
    // The first pattern has three cells, for which side_for gives a 3 x 3 grid.
    game->extragameinfo.ExtraNum1 = 3;
    lastfailed = false;
}

void spatialmemory2::activity_pause(bool user_closed)
{
    // The trial's waits end here; its phase goes with the engine's snapshot.
    waits_.renew();
    ++generation_;
    stepgame_page::activity_pause(user_closed);
}

// ---- pure rules ----

int spatialmemory2::side_for(int n, int current)
{
    // Maps the number of pattern cells to the grid side: 4 cells get 4 x 4, 8 get 5 x 5 and 13 get
    // 6 x 6. Outside 2 to 20 the side stays as it was, so a pattern of 21 cells remains on the 6 x
    // 6 grid.
    if (n >= 2 && n <= 4)
        return n;
    if (n >= 5 && n <= 7)
        return 4;
    if (n >= 8 && n <= 12)
        return 5;
    if (n >= 13 && n <= 20)
        return 6;
    return current;
}

QString spatialmemory2::nextcolor(const QString& colour, bool four_colours)
{
    // The cycle of repeated taps on one cell: green, then lightgray (unpicked); with four colours
    // green, blue, yellow, then lightgray.
    if (colour == QLatin1String("green"))
        return four_colours ? QStringLiteral("blue") : QStringLiteral("lightgray");
    if (four_colours && colour == QLatin1String("blue"))
        return QStringLiteral("yellow");
    if (four_colours && colour == QLatin1String("yellow"))
        return QStringLiteral("lightgray");
    return {};
}

QRgb spatialmemory2::stringtocolor(const QString& name)
{
    const bool dark = globalvars::get().darkmode;
    // A pattern cell stands out 3:1 from the empty cells: a shade or tint of its colour where the
    // colour itself would not (the green and yellow on light grey, the blue on dark grey).
    auto shown = [dark](QRgb colour) { return panelhelper::readable_on(colour, dark ? dark_tile : light_tile); };
    if (name == QLatin1String("green"))
        return shown(qRgb(67, 181, 122));
    if (name == QLatin1String("blue"))
        return shown(qRgb(10, 90, 150));
    if (name == QLatin1String("yellow"))
        return shown(qRgb(240, 210, 50));
    // Any other name, lightgray included, gives the look of an empty cell.
    return dark ? panelhelper::getcolorbackground() : light_tile;
}

QStringList spatialmemory2::numlist(int count, int start)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QString::number(start + i);
    return l;
}

QStringList& spatialmemory2::cliplist(QStringList& list, int count)
{
    // Keeps at most count - 1 entries, not count: a count of 4 leaves three. Callers pass one more
    // than they want.
    while (list.size() > count - 1 && !list.isEmpty())
        list.removeLast();
    return list;
}

QStringList& spatialmemory2::addlistcolors(QStringList& list, int currenttrial)
{
    static const QString colours[] = {QStringLiteral("green"), QStringLiteral("blue"), QStringLiteral("yellow")};
    for (int i = 0; i < list.size(); ++i) {
        // The first eleven cells are always green, and all cells are up to trial 12. Other colours
        // therefore need at least twelve cells, the same condition that four_colour_phase tests,
        // so the player can reach every colour a pattern contains.
        const QString colour = i <= 10 || currenttrial <= 12 ? colours[0] : colours[rt::rnd(0, 3)];
        list[i] = colour + QLatin1Char(',') + list[i];
    }
    return list;
}

// Entries are compared whole, colour and cell together. For the pattern green 1, 2, 3 and the
// picks green 1, 2, 5 the result is two correct, one incorrect and a score of 1. The missed cell 3
// costs no point but makes the answer wrong; a right cell in the wrong colour counts as both a
// miss and an incorrect pick.
spatialmemory2::judgement spatialmemory2::judge(const QStringList& pattern, const QStringList& picks)
{
    judgement j;
    for (const QString& entry : pattern) {
        if (picks.contains(entry)) {
            ++j.correct;
            ++j.score;
        } else {
            j.wrong = true;
        }
    }
    for (const QString& pick : picks) {
        if (!pattern.contains(pick)) {
            ++j.incorrect;
            --j.score;
            j.wrong = true;
        }
    }
    return j;
}

// ---- the trial ----

bool spatialmemory2::four_colour_phase() const
{
    // Must stay in step with addlistcolors: over 11 cells and past trial 12.
    return game->extragameinfo.ExtraNum1 > 11 && game->ongoinggameinfo.CurrentTrial > 12;
}

void spatialmemory2::set_phase(phase p) { game->extragameinfo.ExtraNum3 = p; }

spatialmemory2::phase spatialmemory2::current_phase() const
{
    const qint64 p = game->extragameinfo.ExtraNum3;
    // A stored value outside the known phases is read as building, which makes a resumed trial
    // start with a new pattern.
    return p >= building && p <= judged_wrong ? phase(p) : building;
}

griditem* spatialmemory2::cell(int number) const
{
    // Numbers start at 1 while itemslist starts at 0. The 0 of a malformed entry gives null, which
    // paint ignores.
    return gr && number >= 1 && number <= gr->itemslist.size() ? gr->itemslist.at(number - 1) : nullptr;
}

void spatialmemory2::paint(griditem* item, QRgb colour)
{
    if (!item)
        return;
    item->setbackcolor(colour);
    if (item->imagebackgroundcolorview)
        item->imagebackgroundcolorview->set_color(colour);
}

void spatialmemory2::newgrid(int side)
{
    stepgame& e = *game;
    const bool dark = globalvars::get().darkmode;
    const QRgb tile = dark ? dark_tile : light_tile;
    e.panels.StimuliPanel->set_color(dark ? black : white);
    // The grid stays on the stimulus panel between trials (PersistViews); a rebuilt page has a new one.
    const bool on_screen = std::all_of(gr->itemslist.begin(), gr->itemslist.end(), [](const griditem* item) {
        return item->holderpanel && !item->holderpanel->removed() && item->clickpanel && !item->clickpanel->removed();
    });
    if (gr->is_initialized() && gr->parentpanel == e.panels.StimuliPanel && gr->numcols == side &&
        gr->itemslist.size() == side * side && on_screen) {
        // The same grid again: its tiles are emptied rather than built anew (a 6 x 6 grid takes
        // several milliseconds to build).
        gr->responseenabled = false;
        for (int n = 1; n <= side * side; ++n) {
            griditem* item = gr->itemslist.at(n - 1);
            for (int mark = 0; mark < 2; ++mark)  // a cell holds at most two marks
                e.clearpanelfeedback({item->clickpanel.data()});
            item->highlightend();
            // Back to the plain number, which grid_response_click reads as unpicked; a tag left
            // from the last trial would not be found in the new List2 and the tap would be
            // ignored.
            item->set_tag(QString::number(n));
            paint(item, tile);
        }
        gr->setgridcolor(dark ? black : white);
        return;
    }
    if (gr->is_initialized())
        gr->removegrid();
    gr->initialize(activitypanel, this, e.panels.StimuliPanel, side, side, 5, true);
    gr->setgridcolor(dark ? black : white);
    const QImage pixel = rt::bitmap::load(rt::folders::assets(), QStringLiteral("1px.png"));
    for (int n = 1; n <= side * side; ++n)
        gr->addimgitem3(pixel, tile, QString::number(n));
}

// The trial runs as a coroutine, so this returns to the engine while the waits go on.
void spatialmemory2::game_trial(int, bool resume) { rt::start(trial_task(resume)); }

QCoro::Task<void> spatialmemory2::trial_task(bool refreshonly)
{
    waits_.renew();
    const quint64 generation = ++generation_;
    stepgame& e = *game;
    extradata& x = e.extragameinfo;
    e.buttons_enabled(false);
    // The engine turns its buttons on after a trial is drawn; "Finished" waits for the answering
    // phase.
    e.ongoinggameinfo.OverrideButtonStatusChange = true;
    // Posted to run after the engine's own switch. A resumed trial may be in the answering phase
    // by then and keeps its button, and a newer trial is left alone.
    rt::post([this, generation] {
        if (generation == generation_ && game && current_phase() != answering)
            game->buttons_enabled(false);
    });
    e.set1buttontext(appstate::get().db.translate(QStringLiteral("Finished")));
    e.setmessage(QStringLiteral("Pay attention!"), e.configdata->ButtonColor, white);
    // dofeedback lowers the count without a limit; two cells is the smallest pattern side_for has
    // a grid for.
    if (x.ExtraNum1 < 2)
        x.ExtraNum1 = 2;
    x.ExtraNum2 = side_for(int(x.ExtraNum1), int(x.ExtraNum2));
    const int side = int(x.ExtraNum2);
    newgrid(side);

    // Read before reloadpattern, which sets the phase to answering and would lose the fact that
    // the trial was already judged.
    const phase was = current_phase();
    if (refreshonly && was != building) {
        if (was == display && !texts(e.extralistinfo.List1).isEmpty()) {
            // Cut while the pattern was on view: it is shown again, in full.
            co_await show_pattern(generation);
            co_return;
        }
        reloadpattern();
        if (was == judged_right || was == judged_wrong) {
            // Judged and counted before the pause: only the engine's answer is left.
            e.buttons_enabled(false);
            // reloadpattern has just turned the grid and the button on for an answer; a judged
            // trial takes none.
            gr->responseenabled = false;
            wronganswer = was == judged_wrong;
            dofeedback();
        }
        co_return;
    }
    // A trial interrupted while building lands here too: its pattern was never shown, so a new one
    // is drawn.
    set_phase(building);
    e.extralistinfo.List1 = rt::list::make();
    e.extralistinfo.List2 = rt::list::make();
    co_await rt::sleep(waits_, building_ms);
    if (generation != generation_)
        co_return;
    // The pattern: N distinct cells of the grid, drawn uniformly.
    rt::list cells = rt::list::make();
    for (const QString& n : numlist(side * side, 1))
        cells.add(n);
    QStringList pattern = texts(unusedstimuli::get().shuffle_list(cells));
    // One more than the number of cells, because cliplist keeps one less than its count. The cells
    // are already shuffled, so cutting the end leaves a random choice without duplicates.
    cliplist(pattern, int(x.ExtraNum1) + 1);
    addlistcolors(pattern, e.ongoinggameinfo.CurrentTrial);
    // List1 is filled after this call, so the new pattern is not among the data cleared.
    e.clear_extra_saved_list_data();
    rt::list l1 = rt::list::make();
    for (const QString& p : pattern)
        l1.add(p);
    e.extralistinfo.List1 = l1;
    co_await show_pattern(generation);
}

QCoro::Task<void> spatialmemory2::show_pattern(quint64 generation)
{
    stepgame& e = *game;
    e.extralistinfo.List2 = rt::list::make();
    // Set before the wait, so that a pause during the display resumes by showing the same pattern
    // again instead of asking for an answer.
    set_phase(display);
    e.setmessage(QStringLiteral("Remember this pattern"), e.configdata->ButtonColor, white);
    gr->responseenabled = false;
    paint_pattern();
    co_await rt::sleep(waits_, display_ms);
    if (generation != generation_)
        co_return;
    showpatternclear();
}

void spatialmemory2::paint_pattern()
{
    for (const QString& entry : texts(game->extralistinfo.List1)) {
        const auto [colour, number] = split_entry(entry);
        paint(cell(number), stringtocolor(colour));
    }
}

void spatialmemory2::showpatternclear()
{
    stepgame& e = *game;
    e.setmessage(QStringLiteral("Make the pattern and tap Finished"), e.configdata->ButtonColor, white);
    // Covers the whole grid, not just the pattern's cells, so that nothing of the pattern remains
    // when taps are accepted.
    for (griditem* item : gr->itemslist)
        paint(item, stringtocolor(QStringLiteral("lightgray")));
    gr->responseenabled = true;
    set_phase(answering);
    e.buttons_enabled(true);
}

void spatialmemory2::reloadpattern()
{
    stepgame& e = *game;
    e.setmessage(QStringLiteral("Make the pattern and tap Finished"), e.configdata->ButtonColor, white);
    for (griditem* item : gr->itemslist)
        paint(item, stringtocolor(QStringLiteral("lightgray")));
    gr->responseenabled = true;
    for (const QString& pick : texts(e.extralistinfo.List2)) {
        const auto [colour, number] = split_entry(pick);
        if (griditem* item = cell(number)) {
            paint(item, stringtocolor(colour));
            item->highlight(stringtocolor(colour));
            // The tag must equal the entry in List2, or the next tap on this cell would not find
            // its pick.
            item->set_tag(pick);
        }
    }
    set_phase(answering);
    e.buttons_enabled(true);
}

// The tile's tag carries the state of its cell. Tapping cell 12 turns "12" into "green,12" and
// adds that to List2; the next tap removes the entry and either restores "12" or, with four
// colours, adds "blue,12". List2 thus holds at most one entry for a cell.
void spatialmemory2::grid_response_click(griditem* item, const QString& tag)
{
    if (!item)
        return;
    rt::list& picks = game->extralistinfo.List2;
    if (!picks.is_initialized())
        picks = rt::list::make();
    if (is_number(tag)) {
        const QString entry = QStringLiteral("green,") + tag;
        picks.add(entry);
        paint(item, stringtocolor(QStringLiteral("green")));
        item->highlight(stringtocolor(QStringLiteral("green")));
        item->set_tag(entry);
        return;
    }
    const int at = picks.index_of(tag);
    if (at < 0)
        return;
    picks.remove_at(at);
    const auto [colour, number] = split_entry(tag);
    const QString next = nextcolor(colour, four_colour_phase());
    const QString newtag = next == QLatin1String("lightgray") ? QString::number(number)
                                                              : next + QLatin1Char(',') + QString::number(number);
    // A plain number means the cell went back to unpicked, so its old entry is removed and none
    // takes its place.
    if (!is_number(newtag))
        picks.add(newtag);
    item->set_tag(newtag);
    paint(item, stringtocolor(next));
    item->highlight(stringtocolor(next));
    if (next == QLatin1String("lightgray"))
        item->highlightend();
}

void spatialmemory2::response_click(rt::label*)
{
    // Only an answer to a pattern that was shown is judged, and only once.
    if (current_phase() != answering || texts(game->extralistinfo.List1).isEmpty())
        return;
    rt::start(judge_task(generation_));
}

void spatialmemory2::checkanswers()
{
    stepgame& e = *game;
    const QStringList pattern = texts(e.extralistinfo.List1);
    const QStringList picks = texts(e.extralistinfo.List2);
    for (const QString& entry : pattern) {
        const auto [colour, number] = split_entry(entry);
        griditem* item = cell(number);
        if (!picks.contains(entry))
            paint(item, stringtocolor(colour));  // the missed cell, in its colour
        else if (item)
            e.feedbackonpanelnosound(item->clickpanel, true);
    }
    for (const QString& pick : picks) {
        const auto [colour, number] = split_entry(pick);
        griditem* item = cell(number);
        if (!item)
            continue;
        if (!pattern.contains(pick)) {
            paint(item, stringtocolor(colour));
            e.feedbackonpanelnosound(item->clickpanel, false);
        } else {
            // A right pick was already marked by the loop over the pattern and gets its second
            // mark here, which is why newgrid clears two marks from each tile.
            e.feedbackonpanelnosound(item->clickpanel, true);
        }
    }
    const judgement j = judge(pattern, picks);
    ongoinggamedata& o = e.ongoinggameinfo;
    // These totals count cells, not trials, and the score can fall, since each incorrect pick
    // takes a point off.
    o.CurrentCorrect += j.correct;
    o.CurrentIncorrect += j.incorrect;
    o.currentscore += j.score;
    wronganswer = j.wrong;
}

QCoro::Task<void> spatialmemory2::judge_task(quint64 generation)
{
    stepgame& e = *game;
    e.buttons_enabled(false);
    wronganswer = false;
    checkanswers();
    // Set before the wait, once the cells are counted. A second tap on the button no longer finds
    // the answering phase, and a pause during the wait resumes with dofeedback alone, so nothing
    // is counted twice.
    set_phase(wronganswer ? judged_wrong : judged_right);
    e.set_score(e.ongoinggameinfo.currentscore);
    e.set_sequence(int(e.extragameinfo.ExtraNum1));
    co_await rt::sleep(waits_, judging_ms);
    if (generation != generation_)
        co_return;
    dofeedback();
}

void spatialmemory2::dofeedback()
{
    stepgame& e = *game;
    extradata& x = e.extragameinfo;
    if (wronganswer) {
        --x.ExtraNum1;
        e.answerincorrect();
        // Two wrong answers in a row end the game, but only once CurrentTrial is above 11; before
        // that a failure just shortens the pattern. A right answer in between clears lastfailed.
        if (lastfailed && e.ongoinggameinfo.CurrentTrial > 11)
            e.gamecompleted();
        lastfailed = true;
    } else {
        lastfailed = false;
        ++x.ExtraNum1;
        e.answercorrect();
    }
    e.extralistinfo.List1 = rt::list::make();
    e.extralistinfo.List2 = rt::list::make();
    // Answered: whatever comes next is a new trial, never this one judged again.
    set_phase(building);
}

}  // namespace qv
