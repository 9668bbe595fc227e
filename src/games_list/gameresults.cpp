#include "games_list/gameresults.h"

#include "util/misc.h"

namespace qv {

gameresults::gameresults() : rt::code_module(QStringLiteral("gameresults")) { globals(); }

gameresults& gameresults::get()
{
    static gameresults instance;
    return instance;
}

void gameresults::globals()
{
    resultsinfo = resultsdata{};
    starting = false;
}

void gameresults::open(const resultsdata& record)
{
    resultsinfo = record;
    starting = true;
    if (const auto& start = misc::get().links.startactivity)
        start(this, QStringLiteral("GameResults"));
}

}  // namespace qv
