/*
 * Runs a two-button word game in which each trial picks a list by its condition, shows one entry
 * of it and marks the matching button as right. activity_create configures the game and reads the
 * lists; game_trial then works from them and from the drawn position in ExtraNum1, which lets a
 * resumed trial show the same pair.
 */
#include "games/language/similaritiesscramble.h"

#include "games/language/language_words.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform/values.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("SIMILARITIESSCRAMBLE"),
                                .score_key = QStringLiteral("SIMILARITIESSCRAMBLE"),
                                .record = {.GameName = QStringLiteral("Similarities Scramble"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF90C226,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 120},
                                .howto = 28};

// Stands after declared because objects of one file are initialised in order and this one reads
// its page_key.
const game_registrar<similaritiesscramble> registered(declared.page_key);

}  // namespace

similaritiesscramble::similaritiesscramble() : quote_game(declared) {}

similaritiesscramble& similaritiesscramble::get()
{
    static similaritiesscramble m;
    return m;
}

void similaritiesscramble::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    game->set2buttontext(QStringLiteral("Opposite"), QStringLiteral("Similar"));
    setup_stimuli();
}

void similaritiesscramble::setup_stimuli()
{
    synlist = language::read_pieces(QStringLiteral("synonyms.txt"));
    antlist = language::read_pieces(QStringLiteral("antonyms.txt"));
}

void similaritiesscramble::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    show_prompt(QStringLiteral("Is the meaning similar or opposite?"));
    const int condition = rt::read_int(g.trialdata.get(trial));
    const QStringList& l = list_for(condition);
    // Leaves out the last piece, and rnd excludes its upper bound: a file of 5 pieces gives 4 here
    // and draws 0 to 3. A list with nothing to draw shows empty text.
    const int drawable = int(l.size()) - 1;
    if (!resume)
        g.extragameinfo.ExtraNum1 = rt::rnd(0, drawable);
    show_text(drawable > 0 ? l.at(language::wrapped(g.extragameinfo.ExtraNum1, drawable)) : QString());
    g.setadjustfeedback();
    // Condition 1 reads the antonyms, so "Opposite" has to stay the first button text.
    g.setcorrect2button(condition);
}

}  // namespace qv
