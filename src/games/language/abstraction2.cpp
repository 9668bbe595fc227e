/*
 * Shows one concrete or abstract word per trial and tells the engine which button is right. The
 * word lists are drawn when the page is first created, or on a resume if globals has reset the
 * flag since. The trial's condition picks both the list and the correct button.
 */
#include "games/language/abstraction2.h"

#include "data/appstate.h"
#include "games/language/language_words.h"
#include "pages/pagestack.h"
#include "platform/values.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("ABSTRACTION2"),
                                .score_key = QStringLiteral("ABSTRACTION"),
                                .record = {.GameName = QStringLiteral("Abstraction"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF35436A,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 13,
                                .game_time_setting = true,
                                .text_shadow = false};

const game_registrar<abstraction2> registered(declared.page_key);

}  // namespace

abstraction2::abstraction2() : quote_game(declared) {}

abstraction2& abstraction2::get()
{
    static abstraction2 m;
    return m;
}

void abstraction2::globals()
{
    quote_game::globals();
    showwordlist = false;
}

void abstraction2::activity_create(bool first_time)
{
    if (first_time)
        setup_word_lists();
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    game->set2buttontext(QStringLiteral("Concrete"), QStringLiteral("Abstract"));
}

void abstraction2::activity_resume()
{
    quote_game::activity_resume();
    if (!showwordlist)
        setup_word_lists();
}

void abstraction2::setup_word_lists()
{
    // The flag is set even if a file yields nothing; word_for then returns an empty string.
    showwordlist = true;
    abstractlist = language::sample_lines(QStringLiteral("abstractlist.txt"), list_size);
    concretelist = language::sample_lines(QStringLiteral("concretelist.txt"), list_size);
}

// Trial 205 with a list of 200 gives entry 5. Conditions other than 2 use the concrete list.
QString abstraction2::word_for(int condition, int trial) const
{
    const QStringList& l = condition == 2 ? abstractlist : concretelist;
    return l.isEmpty() ? QString() : l.at(language::wrapped(trial, int(l.size())));
}

void abstraction2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    show_prompt(appstate::get().db.getvalstronly(43));
    const int condition = rt::read_int(g.trialdata.get(trial));
    // The word is stored with the game's state, so a resumed trial shows the same one even after
    // the lists have been drawn anew.
    if (!resume)
        g.ongoinggameinfo.CurrentAnswer = word_for(condition, trial);
    show_text(g.ongoinggameinfo.CurrentAnswer);
    g.setadjustfeedback();
    g.setcorrect2button(condition);
}

}  // namespace qv
