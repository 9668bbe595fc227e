#pragma once
// The stand-ins of the game pages not built yet (standin_page): every game page of the title
// map has one, with the game's name, colour and picture, until a game's own page module is
// registered under its page key.
#include <QStringList>

#include "ui/page_frame.h"

namespace qv {

class game_standin {
public:
    // The game page keys with a stand-in (upper case).
    static const QStringList& keys();
    // What the stand-in of the game shows: its catalogue name, colour and picture.
    static standin_page::look look_of(const QString& key);
};

}  // namespace qv
