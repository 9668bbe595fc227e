/*
 * Creates the one module instance on first use; globals(), which the constructor also runs, sets
 * empty containers and clears the player-change flag.
 */
#include "training/scoringhelper.h"

namespace qv {

scoringhelper::scoringhelper() : rt::code_module(QStringLiteral("scoringhelper")) { globals(); }

scoringhelper& scoringhelper::get()
{
    static scoringhelper instance;
    return instance;
}

void scoringhelper::globals()
{
    areascoresmap = orderedmap::make();
    areahistorymap = orderedmap::make();
    areascores = rt::list::make();
    playerchanged = false;
}

}  // namespace qv
