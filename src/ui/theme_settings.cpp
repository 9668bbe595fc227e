/*
 * Hands out appstate's globalkvs by reference, so callers share one store.
 */
#include "ui/theme_settings.h"

#include "data/appstate.h"

namespace qv {

rt::kvstore& theme_settings() { return appstate::get().globalkvs; }

}  // namespace qv
