/*
 * Registers the list of the whole catalogue under its page name and builds its single instance at
 * the first get().
 */
#include "games_list/gameslist.h"

#include "pages/pagestack.h"

namespace qv {

namespace {
const page_registrar<gameslist> registered(QStringLiteral("GamesList"));
}

gameslist::gameslist() : games_list_page(QStringLiteral("gameslist"), QStringLiteral("GamesList")) { globals(); }

gameslist& gameslist::get()
{
    static gameslist instance;
    return instance;
}

}  // namespace qv
