/*
 * Sets two of misc's link callbacks, so that code holding only misc can open the results page for
 * a record or show the rating prompt on a page.
 */
#include "games_list/games_list_wiring.h"

#include "games_list/gameresults.h"
#include "games_list/reviewbugger2.h"
#include "misc/misc.h"

namespace qv {

void connect_games_list_layer()
{
    misc::get().links.open_results = [](const resultsdata& record) { gameresults::get().open(record); };
    misc::get().links.rating_prompt = [](rt::sub_host* page, const QString& game, int value, int threshold) {
        auto prompt = reviewbugger2::create();
        prompt->initialize(page, game, value, threshold);
        prompt->checkshow();
    };
}

}  // namespace qv
