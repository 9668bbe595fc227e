/*
 * Shows a word and four category buttons, and swaps the four categories for another four late in
 * the game. game_trial picks the half from the time left, takes a word from the list for that half
 * and condition, and stores position and half in ExtraNum1 and ExtraNum2 so that a resume shows
 * the same word. A short coroutine takes the notice of the change away again.
 */
#include "games/language/verbalconcepts.h"

#include "games/language/language_words.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("VERBALCONCEPTS"),
                                .score_key = QStringLiteral("VERBALCONCEPTS"),
                                .record = {.GameName = QStringLiteral("Verbal Concepts"),
                                           .Buttons = 4,
                                           .SquareButtons = true,
                                           .BaseColor = 0xFF71186E,
                                           .TopWhite = true,
                                           .WithTime = true,
                                           .FeedbackMs = 500,
                                           .ISIMs = 0,
                                           .PersistViews = true,
                                           .NumConditions = 4,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 120},
                                // The catalogue's how-to text of the game, in every language.
                                .howto = 129,
                                .text_shadow = false};

const game_registrar<verbalconcepts> registered(declared.page_key);

// Order matters: four files per half, each four in the order of that half's button texts, because
// one condition number picks both the list and the right button.
const char* const files[8] = {"sewing.txt", "cars.txt",  "people.txt",    "feelings.txt",
                              "beach.txt",  "house.txt", "astronomy.txt", "money.txt"};

}  // namespace

bool verbalconcepts::catswitchshown = false;

verbalconcepts::verbalconcepts() : quote_game(declared) {}

verbalconcepts& verbalconcepts::get()
{
    static verbalconcepts m;
    return m;
}

QStringList verbalconcepts::button_texts(int half)
{
    if (half == 2)
        return {QStringLiteral("Beach"), QStringLiteral("House"), QStringLiteral("Astronomy"), QStringLiteral("Money")};
    return {QStringLiteral("Sewing"), QStringLiteral("Cars"), QStringLiteral("People"), QStringLiteral("Feelings")};
}

const QStringList& verbalconcepts::list_for(int half, int condition) const
{
    // Half 2 with condition 3 gives 4 + 3 - 1 = 6, astronomy.txt, which is that half's third
    // button. Conditions outside 1 to 4 are clamped, so the index stays within 0 to 7.
    return lists.at(size_t((half == 2 ? 4 : 0) + qBound(1, condition, 4) - 1));
}

void verbalconcepts::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    loadcategorywords();
    game->initialize(new_config(first_time));
    const QStringList b = button_texts(1);
    game->set4buttontext(b.at(0), b.at(1), b.at(2), b.at(3));
}

void verbalconcepts::loadcategorywords()
{
    for (size_t i = 0; i < lists.size(); ++i) {
        QStringList l = language::read_pieces(QString::fromLatin1(files[i]));
        for (QString& s : l)
            s.remove(QLatin1Char('\r'));
        // A final line feed leaves no entry.
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        lists.at(i) = l;
    }
}

void verbalconcepts::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    g.setmessage(QStringLiteral("Choose the category for the word."), g.configdata->BackColor, 0xFFFFFFFF);
    const int condition = rt::read_int(g.trialdata.get(trial));
    extradata& x = g.extragameinfo;
    // A resumed word stays in the half it was drawn from.
    const int half =
        resume && (x.ExtraNum2 == 1 || x.ExtraNum2 == 2) ? int(x.ExtraNum2) : half_for(g.ongoinggameinfo.TimeLeft);
    // The buttons have the first half's texts from activity_create, so only the second half or a
    // resume sets them. A word drawn at 61 seconds and resumed at 58 keeps half 1 and its old
    // categories.
    if (half == 2 || resume) {
        const QStringList b = button_texts(half);
        g.set4buttontext(b.at(0), b.at(1), b.at(2), b.at(3));
    }
    const QStringList& l = list_for(half, condition);
    // Line 0 is never shown.
    const int lines = int(l.size()) - 1;
    if (!resume) {
        x.ExtraNum1 = lines > 0 ? rt::rnd(1, lines + 1) : 0;
        x.ExtraNum2 = half;
    }
    show_text(lines > 0 ? l.at(1 + language::wrapped(x.ExtraNum1 - 1, lines)) : QString());
    g.setadjustfeedback();
    g.setcorrect4button(condition);
    // Goes by the clock and not by half, so a resumed word of the first half can bring up the
    // notice too.
    if (!catswitchshown && half_for(g.ongoinggameinfo.TimeLeft) == 2)
        show_notice();
}

void verbalconcepts::show_notice()
{
    catswitchshown = true;
    rt::view* s = game->panels.StimuliPanel;
    if (!activity || !s)
        return;
    auto* panel = new rt::view;
    p = panel;
    // Added to the activity and laid over the stimulus panel's area, so the word's own views are
    // left as they are.
    activity->addview(panel, 0, int(s->top()), int(s->width()), int(s->height()));
    panel->set_color(panelhelper::getcolorbackground());
    auto* l = new rt::label;
    panel->add_view(l, 0, 0, s->width(), s->height());
    l->set_text_color(panelhelper::getcolortext());
    l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    l->set_font(l->font_family(), 50, true);
    l->set_multiline(true);
    l->set_shrink_to_fit(true);
    l->set_text(QStringLiteral("Get Ready\nfor New\nCategories!"));
    rt::start(notice_steps(panel));
}

// The QPointer is taken by value, so the coroutine holds its own copy across the sleeps, and that
// copy reads null if the panel is destroyed meanwhile. The notice goes 300 + 2700 = 3000 ms after
// the start.
QCoro::Task<void> verbalconcepts::notice_steps(QPointer<rt::view> notice)
{
    co_await rt::sleep(page_life(), 300);
    if (notice)
        notice->bring_to_front();
    co_await rt::sleep(page_life(), 2700);
    if (notice)
        notice->remove_view();
}

}  // namespace qv
