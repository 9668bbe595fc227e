/*
 * Runs a spelling round in which the player rebuilds a word from shuffled pieces under its
 * definition. game_trial takes the trial's line from triallist, with ensure_word drawing more
 * lines when it runs short, and keeps the pieces in spelling order in origlist while the buttons
 * get them shuffled. A button's tag is its piece's position in origlist, which response_click
 * compares with responsecount, the number of pieces placed so far. Words with wrong taps collect
 * in errorlist for the results page. Pieces, placed text and counters are members, so a resumed
 * trial can redraw them on new labels.
 */
#include "games/attention/speedtrivia2.h"

#include "engine/gamefiles.h"
#include "engine/missed_words.h"
#include "engine/unusedstimuli.h"
#include "helpers/stringhelper.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9101;
constexpr int pieces = 4;
constexpr int definition_margin = 10;

const game_declaration declared{.page_key = QStringLiteral("SPEEDTRIVIA2"),
                                .score_key = QStringLiteral("SPEEDTRIVIA"),
                                .record = {.GameName = QStringLiteral("Speed Trivia"),
                                           .Buttons = 4,
                                           .SquareButtons = false,
                                           .WithTime = true,
                                           .FeedbackMs = 200,
                                           .ISIMs = 100,
                                           .NumConditions = 1,
                                           .IncorrectDecrement = 0,
                                           .GameTime = 180},
                                .text_shadow = false};

// Objects at namespace scope in one source file are initialized from top to bottom, so the record
// above has to stay ahead of this registrar, which reads its page_key.
const game_registrar<speedtrivia2> registered(declared.page_key);

const QString word_file = QStringLiteral("list.csv");

}  // namespace

speedtrivia2& speedtrivia2::get()
{
    static speedtrivia2 m;
    return m;
}

speedtrivia2::speedtrivia2() : stepgame_page(declared) {}

void speedtrivia2::globals()
{
    stepgame_page::globals();
    // The page object is a static that outlives its screens, so the views of an earlier screen are
    // forgotten here.
    lblword = nullptr;
    lbldefinition = nullptr;
    blankmarks.clear();
}

void speedtrivia2::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    game->set4buttontext(QString(), QString(), QString(), QString());
}

void speedtrivia2::on_game_start() { setup_word_lists(); }

void speedtrivia2::setup_word_lists()
{
    triallist.clear();
    errorlist.clear();
    ensure_word(0);
}

void speedtrivia2::ensure_word(int trial)
{
    // A loop and not a single draw, because a draw may return fewer lines than the trial needs.
    // With 100 lines held, trial 99 draws nothing and trial 100 asks for another words_per_draw.
    while (trial >= triallist.size()) {
        rt::list drawn;
        try {
            drawn = gamefiles::get().rand_sample_file(rt::folders::assets(), word_file, words_per_draw);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("speedtrivia2: ") + e.message());
        }
        // A failed or empty draw ends the attempt; without this exit the loop would not end on a
        // file that yields nothing. game_trial reads the line through value(), which tolerates an
        // index past the end.
        if (drawn.empty())
            return;
        for (const QVariant& v : drawn.items())
            triallist << rt::to_text(v);
    }
}

QString speedtrivia2::answer_of(const QString& line) { return line.section(QLatin1Char(','), 0, 0); }

QString speedtrivia2::definition_of(const QString& line)
{
    // Only the first comma divides the line, so later ones stay in the definition: cat,"a small,
    // furry pet" gives a small, furry pet.
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    QString d = comma < 0 ? line : line.mid(comma + 1);
    return d.remove(QLatin1Char('"'));
}

int speedtrivia2::indexofexclude(const rt::list& l, int index)
{
    if (index < 0 || index >= l.size())
        return -1;
    // The entry is blanked in a copy, so the search for its text lands on a twin and the caller's
    // list stays as it is. For ba, na, na, s and index 1 the copy's first na is at 2; index 0 has
    // no twin and gives -1.
    rt::list c = l.copy();
    c.set(index, QString());
    return c.index_of(l.get(index));
}

void speedtrivia2::game_trial(int trial, bool resume)
{
    rt::view* panel = game->panels.StimuliPanel;
    if (!panel)
        return;
    if (lbldefinition)
        lbldefinition->remove_view();
    if (lblword)
        lblword->remove_view();
    lblword = new rt::label;
    lbldefinition = new rt::label;
    const int width = activity ? activity->getwidth() : panel->width();
    const int half = panel->height() / 2;
    // The definition keeps a margin from the page's sides, so a long line never touches them.
    panel->add_view(lbldefinition, definition_margin, 0, width - 2 * definition_margin, half);
    panel->add_view(lblword, 0, half, width, half);
    lbldefinition->set_alignment(Qt::AlignCenter);
    lbldefinition->set_multiline(true);
    lbldefinition->set_shrink_to_fit(true);
    lbldefinition->set_text_color(panelhelper::getcolortext());
    lblword->set_color(panelhelper::getcolorbackground());
    lblword->set_alignment(Qt::AlignCenter);
    lblword->set_text_size(25);
    lblword->set_text_color(panelhelper::getcolortext());
    // A resumed word whose pieces are gone (a new process) is shown anew.
    if (resume && origlist.size() != pieces)
        resume = false;
    // A resume skips this block, so the count, the bonus, the placed text and the order of the
    // buttons stay as the player left them.
    if (!resume) {
        responsecount = 0;
        itembonus = 0;
        curranswer.clear();
        ensure_word(trial);
        const QString line = triallist.value(trial);
        currentdefinition = definition_of(line);
        game->ongoinggameinfo.CurrentAnswer = answer_of(line);
        origlist = stringhelper::get().splitstring(game->ongoinggameinfo.CurrentAnswer, pieces);
        // A copy is shuffled because origlist has to keep the spelling order: the tags and the
        // check in response_click are positions in it.
        const rt::list shuffled = unusedstimuli::get().shuffle_list(origlist.copy());
        ans1 = rt::to_text(shuffled.get(0));
        ans2 = rt::to_text(shuffled.get(1));
        ans3 = rt::to_text(shuffled.get(2));
        ans4 = rt::to_text(shuffled.get(3));
    }
    labelsextra& lx = labelsextra::get();
    lx.autosizetextwithmax(lbldefinition, currentdefinition, 45);
    lx.autosizetextwithmax(lblword, curranswer, 45);
    lbldefinition->set_shrink_to_fit(true);
    lblword->set_shrink_to_fit(true);
    game->set4buttontext(ans1, ans2, ans3, ans4);
    // index_of returns the first match, so two buttons with equal pieces share a tag: with na at 1
    // and 2 both carry 1. response_click accepts the second na through indexofexclude.
    game->set4buttontags(QString::number(origlist.index_of(ans1)), QString::number(origlist.index_of(ans2)),
                         QString::number(origlist.index_of(ans3)), QString::number(origlist.index_of(ans4)));
    // Has to follow the button texts, since it picks out the buttons whose text is empty.
    mark_blank_pieces();
}

void speedtrivia2::mark_blank_pieces()
{
    for (const QPointer<rt::label>& mark : std::as_const(blankmarks))
        if (mark)
            mark->remove_view();
    blankmarks.clear();
    // An empty piece (the fourth of a three-letter word) shows the blank sign over its button, so
    // the button reads as a piece to choose, not as a button without a text. The sign lets taps
    // through to the button; the button's own text stays empty.
    for (rt::label* b :
         {game->response1.data(), game->response2.data(), game->response3.data(), game->response4.data()}) {
        if (!b || !b->text().isEmpty() || !b->parent_view())
            continue;
        auto* mark = new rt::label;
        mark->set_name(QStringLiteral("blankpiece"));
        b->parent_view()->add_view(mark, b->left(), b->top(), b->width(), b->height());
        mark->set_alignment(Qt::AlignCenter);
        mark->set_text_color(b->text_color());
        mark->set_text_size(b->text_size());
        mark->set_shrink_to_fit(true);
        mark->set_text(blank_sign);
        blankmarks << mark;
    }
}

void speedtrivia2::add_error()
{
    const QString entry = missed_words::entry(game->ongoinggameinfo.CurrentAnswer, currentdefinition);
    // One word can draw several wrong taps; the check keeps them to one entry.
    if (!errorlist.contains(entry))
        errorlist << entry;
}

void speedtrivia2::response_click(rt::label* button)
{
    // Once the fourth piece is placed, taps are dropped until game_trial sets responsecount back
    // to 0, so a finished word is not answered twice.
    if (!button || !lblword || responsecount == pieces)
        return;
    // A tap after the game ended (or while it is paused) changes nothing of the saved game.
    if (!game->statusdata.Playing || game->statusdata.Paused)
        return;
    // An unreadable tag becomes -1. That matches neither test below, as responsecount is 0 to 3
    // here, so it counts as a wrong tap.
    const int tag = rt::read_int_or(button->tag(), -1);
    // Set at each tap until the first piece is placed, so a wrong tap before it does not cost the
    // bonus: the wrong branch sets 0 and the next tap sets 1 again. From the second piece on, a
    // miss is final.
    if (responsecount == 0)
        itembonus = 1;
    const bool right = tag == responsecount || indexofexclude(origlist, tag) == responsecount;
    if (right) {
        labelsextra::get().autosizetextwithmax(lblword, lblword->text() + button->text(), 45);
        ++responsecount;
        game->feedbackonly(true, responsecount == pieces && itembonus == 1);
    } else {
        itembonus = 0;
        game->feedbackonly(false, true);
        add_error();
    }
    // What the answer label shows: the pieces placed so far.
    curranswer = lblword->text();
    if (responsecount == pieces) {
        game->ongoinggameinfo.currentscore += itembonus;
        game->answercorrect();
    }
}

void speedtrivia2::answered(bool correct)
{
    if (lblword) {
        lblword->set_alignment(Qt::AlignCenter);
        lblword->set_text_size(40);
        lblword->set_text(game->ongoinggameinfo.CurrentAnswer);
    }
    if (!correct)
        errorlist << missed_words::entry(game->ongoinggameinfo.CurrentAnswer, currentdefinition);
}

QString speedtrivia2::build_result_html()
{
    return missed_words::page(errorlist, QStringLiteral("<br>"), QStringLiteral("<br>"));
}

}  // namespace qv
