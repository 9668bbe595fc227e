#pragma once
// A game page answered on a grid of tiles: the page's grid, made anew with the page's globals, and
// the grid's taps ("Grid_Response_Click") handed to grid_response_click.
#include <QString>
#include <memory>

#include "engine/gridresponse.h"
#include "engine/stepgame_page.h"

namespace qv {

class griditem;

class grid_game_page : public stepgame_page {
    Q_OBJECT
public:
    void globals() override;
    virtual void grid_response_click(griditem* item, const QString& tag) = 0;

    std::unique_ptr<gridresponse> gr;

protected:
    explicit grid_game_page(const game_declaration& d);
    // The page turns white, keeps its grid and starts its engine with the declared record, unless
    // this page configured it already.
    void create_grid_game(bool first_time);
};

}  // namespace qv
