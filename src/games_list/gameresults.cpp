#include "games_list/gameresults.h"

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

}  // namespace qv
