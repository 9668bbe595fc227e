#pragma once
// The one way src/ui reaches the persistent settings store ("qvsettings.txt").
#include "platform/kvstore.h"

namespace qv {

rt::kvstore& theme_settings();

}  // namespace qv
