#pragma once
// The games list ("GamesList"): every game of the catalogue available here, one tile each,
// in the catalogue's display order. Opened by the main menu.
#include "games_list/games_list_page.h"

namespace qv {

class gameslist : public games_list_page {
    Q_OBJECT
public:
    static gameslist& get();

private:
    gameslist();
};

}  // namespace qv
