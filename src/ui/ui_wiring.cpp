#include "ui/ui_wiring.h"

#include "globals/globalvars.h"
#include "platform_ui/dialog_host.h"
#include "ui/autotextsizelabel.h"

namespace qv {

void connect_ui_layer()
{
    autotextsizelabel::register_kind();
    rt::dialog_host::set_look_source([] {
        const globalvars& g = globalvars::get();
        return rt::dialog_host::look{g.righttoleft, g.darkmode};
    });
}

}  // namespace qv
