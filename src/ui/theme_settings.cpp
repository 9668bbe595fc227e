#include "ui/theme_settings.h"

#include "app/starter.h"

namespace qv {

// Until the stores move below the pages, the start-up module holds them.
rt::kvstore& theme_settings() { return starter::get().globalkvs; }

}  // namespace qv
