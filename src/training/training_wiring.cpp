/*
 * Hooks the Training Center's exclusion query into appstate as a callback.
 */
#include "training/training_wiring.h"

#include "data/appstate.h"
#include "training/tc_funcs.h"

namespace qv {

void connect_training_layer()
{
    // tc_funcs::get() runs when the link is called, not during wiring.
    appstate::get().links.games_to_exclude = [] { return tc_funcs::get().getdeprecatedgamestoexclude(); };
}

}  // namespace qv
