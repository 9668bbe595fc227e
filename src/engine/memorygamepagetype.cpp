// The list-memory games: study pages with a countdown, then grid or single-picture recall.
#include "engine/memorygamepagetype.h"

#include <QPointer>
#include <cstdlib>

#include "data/appstate.h"
#include "engine/griditem.h"
#include "engine/unusedstimuli.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 6140;
constexpr int pictures_per_page = 9;
constexpr int read_ahead_step_ms = 50;
constexpr int study_padding = 3;
constexpr int recall_padding = 7;
// Three study pages of nine pictures. The draw takes twice as many, so a full recall list has 54
// pictures and fills six grids.
constexpr int studied_count = 27;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb missed_red = 0xFFFF0000;
constexpr QRgb transparent = 0x00000000;
}  // namespace

memorygamepagetype::memorygamepagetype(QObject* parent) : rt::sub_host(parent)
{
    // The grid reports a tapped tile to its owner by this name, so the string has to match the one
    // gridresponse uses.
    def(QStringLiteral("Grid_Response_Click"),
        [this](griditem* item, const QString& tag) { grid_response_click(item, tag); });
}

memorygamepagetype::~memorygamepagetype() = default;

void memorygamepagetype::initialize(std::shared_ptr<gamedatainfo> options, const QString& subfolder, int count,
                                    const QString& studyprompt, const QString& answerprompt, int timelimit,
                                    bool singleitem)
{
    gameoptions = std::move(options);
    stimulisubfolder = subfolder;
    stimcount = count;
    memoryprompt = studyprompt;
    recallprompt = answerprompt;
    memtimelimit = timelimit;
    singleitemrecall = singleitem;

    dbclass& db = appstate::get().db;
    gamedatainfo& o = *gameoptions;
    o.BaseColor = 0xFF75005F;
    o.CallingObject = this;
    o.WithTime = false;
    o.TopWhite = true;
    o.TextSize = 20;
    o.DarkButtonText = true;
    o.WithTextShadow = true;
    o.NumConditions = 2;
    o.ISIMs = 0;
    o.FeedbackMs = 150;
    o.IncorrectDecrement = 0;
    o.HowToText = db.getvalhowto(QStringLiteral("6"));
    o = db.get_game_colors(o);
    gameoptionmap = db.get_game_settings(o.TopScoresString).value_or(rt::hashmap());

    const bool first_time = gameoptions->FirstTime;  // the engine's restore clears it
    game = std::make_unique<stepgame>();
    game->initialize(gameoptions);
    if (!singleitemrecall)
        game->set1buttontext(db.translate(QStringLiteral("Finished")));
    // Runs after the engine exists, since the drawn lists are stored in its extralistinfo. A game
    // that is not new skips the draw and goes on with the lists the engine holds.
    if (first_time)
        setup_stimuli();
    game->extragameinfo.ExtraNum1 = 0;
}

void memorygamepagetype::message(const QString& text)
{
    if (game)
        game->setmessage(text, 0xFFCCCCCC, 0xFF000000);
}

QString memorygamepagetype::picturefile(const QVariant& number) const
{
    // No separator is put in, so stimulisubfolder has to bring its own: number 7 gives the
    // subfolder text followed by "7.jpg".
    return stimulisubfolder + number.toString() + QStringLiteral(".jpg");
}

QRgb memorygamepagetype::catalogue_colour(const char* column) const
{
    return dbclass_colour(gameoptionmap.value(QString::fromLatin1(column)).toString());
}

QRgb memorygamepagetype::topbgcolor() const { return catalogue_colour("topbgcolor"); }

QRgb memorygamepagetype::nextbuttoncolor() const { return catalogue_colour("nextbuttoncolor"); }

// ---- the lists ----

void memorygamepagetype::setup_stimuli()
{
    worddat.clear();
    create_word_list();
}

void memorygamepagetype::create_word_list()
{
    if (appstate::get().db.langno == -1)
        if (activityclass* a = gameoptions->CallingActivity)
            a->finish();
    worddat.clear();
    // Asks for 54 pictures: one half is studied, the other half only turns up in the recall test.
    const rt::list drawn = unusedstimuli::get().get_uu_list(gameoptions->TopScoresString + QStringLiteral("STIM"),
                                                            2 * studied_count, stimcount, false);
    for (const QVariant& v : drawn.items())
        worddat << v.toString();
    memlist.clear();
    rlist.clear();
    // Each studied picture is paired with the one that followed it in the drawn order.
    for (int n = 0; n < studied_count && worddat.size() >= 2; ++n) {
        // Taking the picture at i moves its successor into place i, so the second take gets the
        // neighbour. From a, b, c, d with i = 1, b is studied, c becomes its unstudied partner,
        // and a, d remain. When i was the last place there is no successor, and a random picture
        // is taken instead. The loop needs two pictures left, so a short draw gives fewer pairs.
        int i = rt::rnd(0, int(worddat.size()));
        memlist << worddat.takeAt(i);
        if (i >= worddat.size())
            i = rt::rnd(0, int(worddat.size()));
        rlist << worddat.takeAt(i);
    }
    QStringList mixed;
    for (int i = 0; i < memlist.size(); ++i)
        mixed << memlist[i] << rlist[i];
    recoglist.clear();
    // Moves pictures out at random places until none is left, so the recall order holds each entry
    // of mixed exactly once.
    while (!mixed.isEmpty())
        recoglist << mixed.takeAt(rt::rnd(0, int(mixed.size())));
    rt::list l1 = rt::list::make(), l2 = rt::list::make();
    for (const QString& s : memlist)
        l1.add(s);
    for (const QString& s : recoglist)
        l2.add(s);
    // List1 is the study order and later decides whether a picture was seen; List2 is the recall
    // order. The pages and the scoring read these engine lists, not the string lists above.
    game->extralistinfo.List1 = l1;
    game->extralistinfo.List2 = l2;
    rt::log(log_id, QStringLiteral("memorygamepagetype: %1 pictures drawn").arg(drawn.size()));
}

// ---- trials ----

void memorygamepagetype::game_trial(int trial, bool resume)
{
    game->panels.StimuliPanel->set_color(panelhelper::getcolorbackgroundwithblack());
    // List3 holds the picked tags. A resumed trial keeps them, so that restore_highlighted can
    // mark the same tiles again.
    if (!resume)
        game->extralistinfo.List3 = rt::list::make();
    // During study ExtraNum1 is the page number, 0 to 2; once the countdown has finished it is 4.
    // A trial 0 resumed in the test therefore does not fall back to studying.
    if (trial == 0 && game->extragameinfo.ExtraNum1 < study_countdown::test_phase) {
        show_word_list(int(game->extragameinfo.ExtraNum1), resume);
        return;
    }
    if (singleitemrecall)
        get_single_responses(resume);
    else
        get_response(resume);
}

void memorygamepagetype::activity_create(bool first_time)
{
    // The page builds itself (and a new object like this one).
    if (activityclass* a = gameoptions ? gameoptions->CallingActivity.data() : nullptr)
        rt::call_sub(a->parentmodule, QStringLiteral("Activity_Create"), {first_time});
}

// Leaves an empty grid of the current shape in the stimuli panel. One gridresponse serves study
// and recall, and its old views must go before initialize, which drops the tiles but not their
// views. The caller adds the tiles and sets responseenabled.
void memorygamepagetype::newgrid(int itempadding)
{
    stepgame& e = *game;
    if (!gr)
        gr = std::make_unique<gridresponse>();
    else if (gr->is_initialized())
        gr->removegrid();
    gr->set_reuse_tiles(true);  // tiles change only through griditem and the engine's marks
    const QSize shape = gridshape();
    activityclass* a = gameoptions->CallingActivity;
    gr->initialize(a ? a->root() : nullptr, this, e.panels.StimuliPanel, shape.width(), shape.height(), itempadding,
                   true);
    gr->setgridcolor(panelhelper::getcolorbackgroundwithblack());
}

// Columns by rows: 3 x 3 is filled exactly by nine pictures, while 5 x 2 leaves one cell of the
// bottom row empty. A square holder counts as landscape.
QSize memorygamepagetype::gridshape() const
{
    const rt::view* holder = game->panels.HolderPanel;
    const bool portrait = holder->height() > holder->width();
    return portrait ? QSize(3, 3) : QSize(5, 2);
}

// Page 1 covers list positions 9 to 17; a page beyond the list yields no files and starts nothing.
// The padding has to be that of the grid that will show the pictures, because the size read
// depends on it.
void memorygamepagetype::read_ahead(const rt::list& from, int page, int itempadding)
{
    QStringList files;
    for (int at = pictures_per_page * page; at < pictures_per_page * (page + 1) && at < from.size(); ++at)
        files << picturefile(from.get(at));
    const QSize shape = gridshape();
    const QSize size =
        gridresponse::picturesize(game->panels.StimuliPanel, shape.width(), shape.height(), itempadding, true);
    if (!files.isEmpty() && size.isValid())
        rt::start(read_ahead_task(files, size));
}

// The list is taken by value, since the coroutine outlives the caller's local. The sleep before
// each picture spreads the reading out, so that the page stays responsive.
QCoro::Task<void> memorygamepagetype::read_ahead_task(QStringList files, QSize size)
{
    for (const QString& file : files) {
        co_await rt::sleep(this, read_ahead_step_ms);
        gridresponse::read_picture_ahead(file, size, true);  // the grids' tiles are round
    }
}

void memorygamepagetype::show_word_list(int page, bool resume)
{
    stepgame& e = *game;
    // A new serial makes a scoring task still waiting on an earlier page give up.
    ++serial_;
    if (gr && gr->is_initialized())
        gr->removegrid();
    e.extragameinfo.ExtraNum1 = page;
    // Visible buttons mean the study phase is only now being set up; on later pages they are
    // already hidden and the prompt stands.
    if (e.panels.ButtonPanel->is_visible()) {
        e.setmessage(memoryprompt, topbgcolor(), white);
        e.buttons_visible(false);
    }
    // A resumed page goes on with the seconds it had left. This has to come before
    // memtimer->start, which counts down from whatever the counter holds.
    if (!resume)
        e.set_sequence(globalvars::get().beta ? 5 : memtimelimit);
    // A fresh first page draws new lists, also replacing those drawn at initialisation; a resumed
    // one must keep its pictures.
    if (page == 0 && !resume)
        create_word_list();
    newgrid(study_padding);
    const rt::list& studied = e.extralistinfo.List1;
    for (int i = 0; i < pictures_per_page; ++i) {
        const int at = i + pictures_per_page * page;
        if (at >= studied.size())
            break;
        // The tag is only the place on the page, 0 to 8, as study tiles are never answered. Recall
        // tiles carry the picture number instead.
        gr->addimgitem2(picturefile(studied.get(at)), nextbuttoncolor(), true, QString::number(i));
        gr->itemslist.last()->setbackcolor(transparent);
    }
    gr->adjustbottomrow();
    gr->responseenabled = false;
    // Made once and kept: it holds a reference to the game pointer, so it reads whichever engine
    // is there at each tick.
    if (!memtimer)
        memtimer = std::make_unique<study_countdown>(
            this, game, [this](int next) { show_word_list(next, false); },
            [this] { singleitemrecall ? get_single_responses(false) : get_response(false); });
    memtimer->start(page);
    // Uses the study time to load what comes next: the following study page, or after the last one
    // the first recall grid. Single-picture recall has no grid to prepare.
    if (page < study_countdown::last_page)
        read_ahead(studied, page + 1, study_padding);
    else if (!singleitemrecall)
        read_ahead(e.extralistinfo.List2, 0, recall_padding);
}

void memorygamepagetype::get_response(bool resume)
{
    stepgame& e = *game;
    ++serial_;
    const int t = e.ongoinggameinfo.CurrentTrial;
    e.setmessage(recallprompt, topbgcolor(), white);
    e.set_sequence(t + 1);
    newgrid(recall_padding);
    const rt::list& order = e.extralistinfo.List2;
    // Trial 2 shows positions 18 to 26 of the recall order. The picture number becomes the tag,
    // which checkanswers looks up in List1.
    for (int i = 0; i < pictures_per_page; ++i) {
        const int at = i + pictures_per_page * t;
        if (at >= order.size())
            break;
        const QString n = order.get(at).toString();
        gr->addimgitem2(picturefile(n), nextbuttoncolor(), true, n);
    }
    rt::view* stimuli = e.panels.StimuliPanel;
    if (stimuli->width() > stimuli->height() + 50)
        gr->adjustbottomrow();
    // Has to be switched on again for every recall page, because the study pages and the scoring
    // switch it off on this same grid.
    gr->responseenabled = true;
    if (resume)
        restore_highlighted();
}

void memorygamepagetype::get_single_responses(bool /*resume*/)
{
    stepgame& e = *game;
    ++serial_;
    const int t = e.ongoinggameinfo.CurrentTrial;
    rt::view* stimuli = e.panels.StimuliPanel;
    // Clears the previous trial's picture, or the last study grid, before the layout is loaded
    // into the panel and imagestimulus is bound to its new view.
    stimuli->remove_all_views();
    rt::layout::load(stimuli, QStringLiteral("ImageStimulus"), this, {rt::bind("imagestimulus", imagestimulus)});
    e.setmessage(recallprompt, topbgcolor(), white);
    e.set_sequence(t + 1);
    const rt::list& order = e.extralistinfo.List2;
    const QVariant n = t < order.size() ? order.get(t) : QVariant();
    if (imagestimulus)
        imagestimulus->set_bitmap(rt::bitmap::load_sized(
            rt::folders::assets(), picturefile(n), int(imagestimulus->width()), int(imagestimulus->height()), true));
    dbclass& db = appstate::get().db;
    e.set2buttontext(db.translate(QStringLiteral("Yes")), db.translate(QStringLiteral("No")));
    // Button 1 is Yes and is right when the picture is among the studied ones; otherwise button 2,
    // No, is right.
    e.setcorrect2button(e.extralistinfo.List1.contains(n.toString()) ? 1 : 2);
}

// ---- selecting and answering ----

void memorygamepagetype::grid_response_click(griditem* item, const QString& tag)
{
    if (!item)
        return;
    // The highlight and List3 change together: checkanswers reads the highlight, while List3 is
    // what survives to rebuild it on resume.
    if (item->gethighlightedstatus()) {
        item->highlightend();
        remove_pick(game->extralistinfo.List3, tag);
    } else {
        item->highlight(topbgcolor());
        add_pick(game->extralistinfo.List3, tag);
    }
}

void memorygamepagetype::response_click(rt::label* sender)
{
    stepgame& e = *game;
    // Disabled first, so that a second tap cannot start another scoring during the wait.
    e.buttons_enabled(false);
    if (singleitemrecall) {
        if (sender && sender->tag() == QVariant(QStringLiteral("correct")))
            e.answercorrect();
        else
            e.answerincorrect();
        return;
    }
    // The serial is handed over as it is now, so that the task can tell after its wait whether the
    // page was rebuilt.
    rt::start(score_page_task(serial_));
}

QCoro::Task<void> memorygamepagetype::score_page_task(int serial)
{
    // Taps are off during the wait, so the marks shown stay those that were scored.
    if (gr)
        gr->responseenabled = false;
    // Reset here because checkanswers only ever sets it.
    wronganswer = false;
    // The tiles are marked at once, but the points stay in t until the wait is over, so an
    // abandoned page adds nothing to the engine.
    const tally t = checkanswers();
    read_ahead(game->extralistinfo.List2, game->ongoinggameinfo.CurrentTrial + 1, recall_padding);
    co_await rt::sleep(this, 3000);
    // A page rebuilt by a pause or a rotation in the wait is answered again from the start: it
    // is scored only then.
    if (serial != serial_ || !in_play(game.get()))
        co_return;
    add_grid_tally(*game, t);
    dofeedback();
}

// Judges each tile by whether it was picked and whether it was studied. With four studied tiles
// out of nine, picking three of them and one unstudied tile gives 3 + 4 right, one wrong and a
// score of 6; the missed tile costs no point but still sets wronganswer.
memorygamepagetype::tally memorygamepagetype::checkanswers()
{
    tally t;
    if (!gr)
        return t;
    const rt::list& studied = game->extralistinfo.List1;
    for (griditem* item : gr->itemslist) {
        const bool selected = item->gethighlightedstatus();
        const bool seen = studied.contains(item->get_tag());
        if (selected && seen) {
            markright(item, 1, true, t);
        } else if (!selected && !seen) {
            // Rightly left alone: it earns a point like a right pick, but without a mark on the
            // tile.
            markright(item, 1, false, t);
        } else if (selected) {
            markwrong(item, -1, false, true, t);
            wronganswer = true;
        } else {
            markwrong(item, 0, true, false, t);
            wronganswer = true;
        }
    }
    return t;
}

void memorygamepagetype::markright(griditem* item, int points, bool showfeedback, tally& t)
{
    if (showfeedback)
        game->feedbackonpanelnosound(item->feedbackpanel, true);
    t.correct += points;
    t.score += points;
}

void memorygamepagetype::markwrong(griditem* item, int points, bool highlightred, bool showfeedback, tally& t)
{
    if (showfeedback)
        game->feedbackonpanelnosound(item->feedbackpanel, false);
    if (highlightred)
        item->highlight(missed_red);
    // Points come in as zero or negative: -1 adds one to the wrong count and takes one from the
    // score, and 0 changes neither.
    t.incorrect += std::abs(points);
    t.score += points;
}

void memorygamepagetype::dofeedback()
{
    // One error makes the whole page incorrect, whatever its score; the flag also catches a missed
    // picture, which leaves no trace in the tally.
    if (wronganswer)
        game->answerincorrect();
    else
        game->answercorrect();
}

void memorygamepagetype::restore_highlighted()
{
    const rt::list& selected = game->extralistinfo.List3;
    // Highlights the tiles directly instead of going through grid_response_click, which would
    // change List3 while it is being read. A tag without a tile in this grid is passed over.
    for (const QVariant& tag : selected.items())
        if (griditem* item = gr ? gr->getitembytag(tag.toString()) : nullptr)
            item->highlight(topbgcolor());
}

}  // namespace qv
