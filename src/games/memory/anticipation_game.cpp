/*
 * Holds the engine record, the start-up and the random draw common to both levels, while each
 * level supplies its own row and its own answered_task.
 */
#include "games/memory/anticipation_game.h"

#include "data/appstate.h"
#include "engine/unusedstimuli.h"
#include "platform/values.h"

namespace qv {

game_declaration anticipation_game::declaration(const QString& page_key, const QString& score_key, const QString& name)
{
    return {.page_key = page_key,
            .score_key = score_key,
            .record = {.GameName = name,
                       .Buttons = 2,
                       .BaseColor = 0xFF0379C3,
                       .WithTime = true,
                       .FeedbackMs = 0,
                       .FeedbackAfter = true,
                       .ISIMs = 0,
                       .PersistViews = true,
                       .NumConditions = 2,
                       .IncorrectDecrement = -1,
                       .GameTime = 120},
            .howto = 8};
}

// The mark needs a pause, which this plain method cannot await, so the level's coroutine does the
// work.
void anticipation_game::answered(bool correct) { rt::start(answered_task(correct)); }

// max itself is not drawn: exclude 3 with the range 1 to 5 gives 1, 2 or 4.
int anticipation_game::getnewrandnumber(int exclude, int min, int max)
{
    return rt::read_int_or(unusedstimuli::get().getnewrandnumber(exclude, min, max), -1);
}

// An existing engine is used again. The lists are emptied after initialize, and an empty List1
// makes game_trial build a new row.
void anticipation_game::start_engine(bool first_time, const QString& answer1, const QString& answer2)
{
    if (!game)
        game = std::make_unique<stepgame>();
    dbclass& db = appstate::get().db;
    game->initialize(new_config(first_time));
    game->set2buttontext(db.translate(answer1), db.translate(answer2));
    game->extralistinfo.List1 = rt::list::make();
    game->extralistinfo.List2 = rt::list::make();
}

void anticipation_game::message(const QString& text) { game->setmessageautocolor(text); }

}  // namespace qv
