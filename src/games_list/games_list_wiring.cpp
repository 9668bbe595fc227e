#include "games_list/games_list_wiring.h"

#include "games_list/gameresults.h"
#include "misc/misc.h"

namespace qv {

void connect_games_list_layer()
{
    misc::get().links.open_results = [](const resultsdata& record) { gameresults::get().open(record); };
}

}  // namespace qv
