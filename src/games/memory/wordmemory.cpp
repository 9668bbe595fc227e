/*
 * Runs two word recognition games on one shared base: a sample of the language's word list is
 * split into studied and new words, the studied ones appear on timed grids, and the mixture is
 * then tested. game_trial chooses between study page and test by ExtraNum1, the countdown leads
 * from page to page and then into get_response, and each level supplies its own get_response and
 * response_click. The lists and picks sit in the engine's records, from which a resumed trial is
 * redrawn. trial_shown_ lets a test trial be answered once, and serial_ tells a waiting coroutine
 * that its grid has been replaced.
 */
#include "games/memory/wordmemory.h"

#include "data/appstate.h"
#include "engine/gamefiles.h"
#include "engine/griditem.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/autotextsizelabel.h"
#include "ui/colorsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 8301;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;

// Holds what both levels share and takes the rest as arguments. Level 2 can reach 36 points in 6
// trials because each of its 36 studied words is worth one point when picked; it marks its tiles
// itself, hence marks_on_tiles.
gamedatainfo word_record(const char* name, int buttons, int isi, int feedback, int trials, int maxscore,
                         bool marks_on_tiles)
{
    return {.GameName = QString::fromLatin1(name),
            .Buttons = buttons,
            .BaseColor = 0xFF75005F,
            .TopWhite = true,
            .DarkButtonText = true,
            .WithTime = false,
            .FeedbackMs = feedback,
            .ExcludeVisualFeedback = marks_on_tiles,
            .ISIMs = isi,
            .NumConditions = 2,
            .WithSequence = true,
            .IncorrectDecrement = 0,
            .TrialCount = trials,
            .MaxScore = maxscore};
}

const game_declaration level1{.page_key = QStringLiteral("WORDMEMORY"),
                              .score_key = QStringLiteral("WORDMEMORY"),
                              .record = word_record("Word Memory Level 1", 2, 10, 100, 60, 60, false)};
const game_declaration level2{.page_key = QStringLiteral("WORDMEMORY2"),
                              .score_key = QStringLiteral("WORDMEMORY2"),
                              .record = word_record("Word Memory Level 2", 1, 200, 300, 6, 36, true)};

const game_registrar<wordmemory> registered1(level1.page_key);
const game_registrar<wordmemory2> registered2(level2.page_key);

const rt::layout_bindings<wordmemory> quote_views("quotescreen_nomsg", {{"lblstimuli", &wordmemory::lblstimuli}});

rt::list to_list(const QStringList& words)
{
    rt::list l = rt::list::make();
    for (const QString& w : words)
        l.add(w);
    return l;
}

}  // namespace

// ---- both levels ----

wordmemory_base::wordmemory_base(const game_declaration& d, wordmemory_level l) : stepgame_page(d), level(l) {}

// Dropping the countdown makes show_word_list build a new one, and trial number -1 keeps a tap
// from counting until a test trial is on screen.
void wordmemory_base::globals()
{
    stepgame_page::globals();
    gr = std::make_unique<gridresponse>();
    memtimer.reset();
    trial_shown_ = -1;
}

void wordmemory_base::page_log(const QString& text) const
{
    // Only the first level writes its page's lines.
    if (level.per_page == 10)
        rt::log(log_id, text, colorsextra::get().deeppink);
}

void wordmemory_base::activity_create(bool first_time)
{
    page_log(QStringLiteral("WordMemory Activity_Create(FirstTime=%1").arg(first_time ? "true" : "false"));
    // A page that closes at this point goes no further, so later code has to allow for an engine
    // that was not initialized.
    if (closed_before_start(activity))
        return;
    if (!gr)
        gr = std::make_unique<gridresponse>();
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    // A game without a settings row gets an empty map instead of a failure, so the colour lookups
    // still run.
    gameoptionmap = appstate::get().db.get_game_settings(declaration_->score_key).value_or(rt::hashmap());
}

void wordmemory_base::activity_pause(bool user_closed)
{
    page_log(QStringLiteral("WordMemory AP(UserClosed=%1").arg(user_closed ? "true" : "false"));
    // Only a close by the user stops the countdown here; on other pauses this method leaves it
    // alone.
    if (user_closed && memtimer)
        memtimer->set_enabled(false);
    stepgame_page::activity_pause(user_closed);
}

void wordmemory_base::activity_resume()
{
    page_log(QStringLiteral("WordMemory AR"));
    stepgame_page::activity_resume();
}

QRgb wordmemory_base::catalogue_colour(const char* column) const
{
    return dbclass_colour(gameoptionmap.value(QString::fromLatin1(column)).toString());
}

void wordmemory_base::on_game_start()
{
    // The new number makes a mark_task still waiting from the previous game drop its tally.
    ++serial_;
    worddat.clear();
    create_word_list();
    game->extragameinfo.ExtraNum1 = 0;
}

// Taking line r closes the gap, so index r then holds the line that followed it, and that one
// becomes the new word. With 74 lines and r = 73, 73 lines remain and r + 1 = 74 lies past them,
// so a random index from 0 to 72 is used instead. A pool with fewer than two lines ends the loop
// early, which keeps both lists equally long.
void wordmemory_base::draw_pairs(QStringList& pool, int pairs, QStringList& studied, QStringList& fresh)
{
    studied.clear();
    fresh.clear();
    for (int n = 0; n < pairs && pool.size() >= 2; ++n) {
        int r = rt::rnd(0, int(pool.size()));
        studied << pool.takeAt(r);
        if (r + 1 > pool.size())
            r = rt::rnd(0, int(pool.size()));
        fresh << pool.takeAt(r);
    }
}

QStringList wordmemory_base::test_order(const QStringList& studied, const QStringList& fresh)
{
    QStringList mixed;
    // Words without a partner are left out, so the test holds as many studied words as new ones.
    for (int i = 0; i < studied.size() && i < fresh.size(); ++i)
        mixed << studied[i] << fresh[i];
    QStringList order;
    // Moving a random remaining word each time uses every entry exactly once: 60 words in level 1
    // and 72 in level 2 when the sample is complete.
    while (!mixed.isEmpty())
        order << mixed.takeAt(rt::rnd(0, int(mixed.size())));
    return order;
}

void wordmemory_base::create_word_list()
{
    dbclass& db = appstate::get().db;
    // Language number -1 finishes the page before any file is read, and the engine's lists keep
    // what they held.
    if (db.langno == -1) {
        if (activity)
            activity->finish();
        return;
    }
    worddat.clear();
    const QString file = QStringLiteral("list%1.txt").arg(db.langno);
    // A list that cannot be read is logged and leaves worddat empty; draw_pairs then returns two
    // empty lists, and the grid loops stop at their first index.
    try {
        for (const QVariant& v : gamefiles::get().rand_sample_file(rt::folders::assets(), file, sample_size).items())
            worddat << v.toString();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("wordmemory: ") + e.message());
    }
    // The draw eats into worddat: of 74 lines, 14 are left after level 1's 30 pairs and 2 after
    // level 2's 36.
    draw_pairs(worddat, level.studied, memlist, rlist);
    recoglist = test_order(memlist, rlist);
    // The pages and the scoring read List1 and List2, not memlist and recoglist, so both have to
    // be filled whenever the words are drawn.
    game->extralistinfo.List1 = to_list(memlist);
    game->extralistinfo.List2 = to_list(recoglist);
}

QSize wordmemory_base::study_grid() const
{
    // Columns times rows must equal per_page, 10 here and 12 below. A stimulus panel 700 high on a
    // page 720 wide gives 750 > 720, so the ten words stand in 2 columns of 5.
    if (level.per_page == 10) {
        const rt::view* stimuli = game->panels.StimuliPanel;
        const bool tall = stimuli && activity && stimuli->height() + 50 > activity->getwidth();
        return tall ? QSize(2, 5) : QSize(5, 2);
    }
    const bool portrait = activity && activity->getheight() > activity->getwidth();
    return portrait ? QSize(2, 6) : QSize(4, 3);
}

// The same gridresponse serves page after page, so an initialized one gives up its old grid before
// it is set up with the new size.
void wordmemory_base::newgrid(QSize grid)
{
    if (!gr)
        gr = std::make_unique<gridresponse>();
    else if (gr->is_initialized())
        gr->removegrid();
    gr->initialize(activitypanel, this, game->panels.StimuliPanel, grid.width(), grid.height(), 3, false);
}

// Call this after the last tile is added, since it walks the grid's items. The right-to-left
// reduction comes before the common size is worked out, so that size already allows for it.
void wordmemory_base::fit_words()
{
    gr->adjusttextsizestatistical(1.2f, true);
    QList<rt::label*> labels;
    for (griditem* item : gr->itemslist)
        if (item->itemlabel) {
            // The grid's typewriter face breaks up joined scripts: right-to-left words keep the text
            // face, whose marks reach further above and below the line than the sizes were fitted for.
            if (globalvars::get().righttoleft)
                item->itemlabel->set_font(QString(), item->itemlabel->text_size() * 0.8);
            // A word is shown whole: the estimate allows three letters more than fit, so four
            // Japanese letters still overflowed their tile at half the fitted size.
            item->itemlabel->set_minimum_scale(0);
            labels << item->itemlabel;
        }
    // Each word shrinking on its own drew a page's words at up to two to one.
    rt::label::draw_at_one_size(labels);
}

void wordmemory_base::game_trial(int trial, bool resume)
{
    stepgame& e = *game;
    ++serial_;
    // Level 2 starts each new trial without picks; a resumed one keeps List3, from which
    // restore_highlighted marks the tiles again.
    if (!resume && level.per_page == 12)
        e.extralistinfo.List3 = rt::list::make();
    // Trial 0 covers the study pages as well as the first test trial, and ExtraNum1 tells which of
    // them a resume has to bring back. Later trials go straight to the test.
    if (trial == 0 && e.extragameinfo.ExtraNum1 < study_phase_end)
        show_word_list(int(e.extragameinfo.ExtraNum1), resume);
    else
        get_response(resume);
}

void wordmemory_base::show_word_list(int page, bool resume)
{
    stepgame& e = *game;
    trial_shown_ = -1;
    // Storing the page lets a resumed trial 0 return to this page and not to the first one.
    e.extragameinfo.ExtraNum1 = page;
    if (e.panels.ButtonPanel && e.panels.ButtonPanel->is_visible()) {
        e.setmessage(QStringLiteral("Remember these words"), catalogue_colour("topbgcolor"), white);
        e.buttons_visible(false);
    }
    // A resumed page leaves the sequence value as it stands instead of setting it back to the
    // start.
    if (!resume)
        e.set_sequence(globalvars::get().beta ? 5 : 15);
    // Opening page 0 afresh draws new words; a resume must not, or the player would face words
    // other than those already studied.
    if (page == 0 && !resume)
        create_word_list();
    e.panels.StimuliPanel->remove_all_views();
    newgrid(study_grid());
    const rt::list& studied = e.extralistinfo.List1;
    const bool second = level.per_page == 12;
    // Level 2's words take the catalogue's dark shade, level 1's black; either is darkened or
    // lightened where it does not read as text on the tile.
    const QRgb tile = catalogue_colour("nextbuttoncolor");
    const QRgb text =
        panelhelper::readable_on(second ? catalogue_colour("bottomlabelcolor") : black, tile, panelhelper::text_ratio);
    for (int i = 0; i < level.per_page; ++i) {
        // Page 2 covers entries 20 to 29 in level 1 and 24 to 35 in level 2. A short list ends the
        // loop with a partly filled grid.
        const int at = level.per_page * page + i;
        if (at >= studied.size())
            break;
        gr->addtextitem(rt::to_text(studied.get(at)), tile, text, QString::number(i), false, second);
    }
    fit_words();
    // The studied words are only for reading, so taps on the tiles stay off until level 2's
    // get_response turns them on.
    gr->responseenabled = false;
    // One countdown serves all study pages. Its two callbacks carry the game on without going
    // through game_trial: the first opens the next page, the second the first test trial.
    if (!memtimer)
        memtimer = std::make_unique<study_countdown>(
            this, game, [this](int next) { show_word_list(next, false); }, [this] { get_response(false); });
    memtimer->start(page);
}

// ---- level 1: one word at a time ----

wordmemory::wordmemory() : wordmemory_base(level1, {.studied = 30, .per_page = 10}) {}

wordmemory& wordmemory::get()
{
    static wordmemory m;
    return m;
}

void wordmemory::globals()
{
    wordmemory_base::globals();
    lblstimuli = nullptr;
}

// The resume flag makes no difference here, because the word comes from List2 by trial number and
// a rebuilt trial shows the same one.
void wordmemory::get_response(bool)
{
    stepgame& e = *game;
    dbclass& db = appstate::get().db;
    const int t = e.ongoinggameinfo.CurrentTrial;
    if (gr && gr->is_initialized())
        gr->removegrid();
    // The whole panel goes: loading the layout again must not stack a second pair of quotation marks.
    e.panels.StimuliPanel->remove_all_views();
    lblstimuli = nullptr;
    e.setmessage(QStringLiteral("Was this word in the list?"), catalogue_colour("topbgcolor"), white);
    rt::layout::load(e.panels.StimuliPanel, QStringLiteral("quotescreen_nomsg"), this, quote_views.of(*this));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(e.panels.StimuliPanel, false);
    e.set_sequence(t + 1);
    // A trial past the end of the list shows an empty word instead of reading outside it.
    const QString word = t < e.extralistinfo.List2.size() ? rt::to_text(e.extralistinfo.List2.get(t)) : QString();
    if (lblstimuli) {
        lblstimuli->set_text_color(panelhelper::getcolortext());
        lblstimuli->settext(word);
    }
    e.setadjustfeedback();
    e.set2buttontext(db.translate(QStringLiteral("Yes")), db.translate(QStringLiteral("No")));
    // The numbers follow the button order set just above: 1 is Yes, right for a studied word, and
    // 2 is No. Swapping the texts means swapping these too.
    e.setcorrect2button(e.extralistinfo.List1.contains(word) ? 1 : 2);
    trial_shown_ = t;
}

void wordmemory::response_click(rt::label* sender)
{
    stepgame& e = *game;
    // One answer per word: a second tap during the feedback and the interval counts nothing.
    if (trial_shown_ < 0 || trial_shown_ != e.ongoinggameinfo.CurrentTrial)
        return;
    trial_shown_ = -1;
    e.buttons_enabled(false);
    // The tag decides and not the text, so translated buttons need no special care. A null sender
    // counts as a wrong answer.
    if (sender && rt::values_equal(sender->tag(), QStringLiteral("correct")))
        e.answercorrect();
    else
        e.answerincorrect();
}

void wordmemory::before_interstimulus_interval()
{
    // Only the text goes; the label and its quotation marks stay on the panel during the interval.
    if (lblstimuli)
        lblstimuli->settext(QString());
}

// ---- level 2: grids of twelve words ----

wordmemory2::wordmemory2() : wordmemory_base(level2, {.studied = 36, .per_page = 12})
{
    // The lambda captures this, which stays valid because the page is a static object.
    def(QStringLiteral("Grid_Response_Click"),
        [this](griditem* item, const QString& tag) { grid_response_click(item, tag); });
}

wordmemory2& wordmemory2::get()
{
    static wordmemory2 m;
    return m;
}

void wordmemory2::activity_create(bool first_time)
{
    wordmemory_base::activity_create(first_time);
    // A page that closed itself before start-up built no button.
    if (game && game->response1)
        game->set1buttontext(appstate::get().db.translate(QStringLiteral("Finished")));
}

void wordmemory2::get_response(bool resume)
{
    stepgame& e = *game;
    // The countdown gets here without passing game_trial, so the grid needs a number of its own
    // for mark_task to compare.
    ++serial_;
    const int t = e.ongoinggameinfo.CurrentTrial;
    e.setmessage(QStringLiteral("Tap Finished after selecting the words you remember from the original lists"),
                 catalogue_colour("topbgcolor"), white);
    e.set_sequence(t + 1);
    e.panels.StimuliPanel->remove_all_views();
    newgrid(study_grid());
    const rt::list& order = e.extralistinfo.List2;
    for (int i = 0; i < level.per_page; ++i) {
        // Trial 5 covers entries 60 to 71, the last of the 72 test words.
        const int at = level.per_page * t + i;
        if (at >= order.size())
            break;
        // The tag is the tile's place in this grid, 0 to 11, and not its place in List2:
        // restore_highlighted uses it as an index into itemslist.
        gr->addtextitem(rt::to_text(order.get(at)), catalogue_colour("bottomlabelcolor"), white, QString::number(i),
                        false, false);
    }
    fit_words();
    gr->responseenabled = true;
    if (resume)
        restore_highlighted();
    trial_shown_ = t;
}

void wordmemory2::grid_response_click(griditem* item, const QString& tag)
{
    if (!item)
        return;
    // A tap toggles the tile. Its highlight and its tag in List3 have to change together, because
    // marking reads the highlight and a resume reads the list.
    if (!item->gethighlightedstatus()) {
        item->highlightlabel(picked_colour());
        add_pick(game->extralistinfo.List3, tag);
    } else {
        item->highlightlabelend(catalogue_colour("bottomlabelcolor"));
        remove_pick(game->extralistinfo.List3, tag);
    }
}

void wordmemory2::restore_highlighted()
{
    const rt::list& selected = game->extralistinfo.List3;
    if (!selected.is_initialized())
        return;
    for (const QVariant& tag : selected.items()) {
        // A tag that is unreadable or lies outside the grid is passed over.
        const int at = rt::read_int_or(tag, -1);
        if (at >= 0 && at < gr->itemslist.size())
            gr->itemslist[at]->highlightlabel(picked_colour());
    }
}

void wordmemory2::response_click(rt::label*)
{
    // One marking per grid: "Finished" tapped again during the marks counts nothing.
    if (trial_shown_ < 0 || trial_shown_ != game->ongoinggameinfo.CurrentTrial)
        return;
    trial_shown_ = -1;
    game->buttons_enabled(false);
    // The task gets the present number by value, so it can tell after its wait whether serial_ has
    // moved on.
    rt::start(mark_task(serial_));
}

QRgb wordmemory2::picked_colour() const
{
    return panelhelper::readable_on(catalogue_colour("topbgcolor"), catalogue_colour("bottomlabelcolor"));
}

// Right and wrong picks move the score by one each way. A missed word costs no point but still
// makes the grid wrong: 5 right picks, 2 wrong ones and 1 missed give correct 5, incorrect 2,
// score 3. Run it once per grid, since missed words get highlighted and would count as picked the
// next time.
wordmemory2::tally wordmemory2::checkanswers()
{
    tally t;
    const rt::list& studied = game->extralistinfo.List1;
    for (griditem* item : gr->itemslist) {
        const bool selected = item->gethighlightedstatus();
        const bool seen = studied.contains(item->gettext());
        if (selected && seen) {
            game->feedbackonpanelnosound(item->feedbackpanel, true);
            ++t.correct;
            ++t.score;
        } else if (selected) {
            game->feedbackonpanelnosound(item->feedbackpanel, false);
            ++t.incorrect;
            --t.score;
            t.wrong = true;
        } else if (seen) {
            item->highlightlabel(picked_colour());
            t.wrong = true;
        }
    }
    return t;
}

QCoro::Task<void> wordmemory2::mark_task(int serial)
{
    // Counting comes before the wait because it also draws the marks, which the player then sees
    // for a second.
    const tally t = checkanswers();
    co_await rt::sleep(page_life(), 1000);
    // A grid rebuilt by a pause or a rotation in the wait is answered again: it counts only then.
    if (serial != serial_ || !in_play(game.get()))
        co_return;
    // The points go in before the trial is answered. A single wrong pick or missed word makes the
    // whole grid an incorrect trial, though its points still count.
    add_grid_tally(*game, t);
    if (t.wrong)
        game->answerincorrect();
    else
        game->answercorrect();
}

}  // namespace qv
