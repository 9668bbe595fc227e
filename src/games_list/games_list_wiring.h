#pragma once
// What the games lists give misc: the results page that a finished game opens.
namespace qv {

void connect_games_list_layer();

}  // namespace qv
