/*
 * Ties a game page to its answer grid and passes the grid's taps on to the page's own handler.
 */
#include "engine/grid_game_page.h"

#include "engine/griditem.h"
#include "pages/activityclass.h"

namespace qv {

grid_game_page::grid_game_page(const game_declaration& d) : stepgame_page(d)
{
    def(QStringLiteral("Grid_Response_Click"),
        [this](griditem* item, const QString& tag) { grid_response_click(item, tag); });
}

void grid_game_page::globals()
{
    stepgame_page::globals();
    gr = std::make_unique<gridresponse>();
}

void grid_game_page::create_grid_game(bool first_time)
{
    if (activity)
        activity->setcolor(0xFFFFFFFF);
    if (!gr)
        gr = std::make_unique<gridresponse>();
    // The grid is made before this check, so a page that returns here still has one.
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

}  // namespace qv
