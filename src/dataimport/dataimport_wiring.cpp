/*
 * Installs the link through which misc sets the import's importchecked back to false.
 */
#include "dataimport/dataimport_wiring.h"

#include "dataimport/dataimport.h"
#include "misc/misc.h"

namespace qv {

void connect_dataimport_layer()
{
    misc::get().links.reset_importchecked = [] { dataimport::get().importchecked = false; };
}

}  // namespace qv
