/*
 * Joins the layers in one place by registering a view kind and handing functions to the dialog
 * host, the page stack and the failure notice. The two lambdas read globalvars each time they are
 * called, so they report the current direction and dark mode.
 */
#include "ui/ui_wiring.h"

#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/failure_notice.h"
#include "platform_ui/interface_direction.h"
#include "ui/autotextsizelabel.h"
#include "ui/failure_words.h"
#include "ui/unreadable_page.h"

namespace qv {

void connect_ui_layer()
{
    autotextsizelabel::register_kind();
    rt::dialog_host::set_look_source([] {
        const globalvars& g = globalvars::get();
        return rt::dialog_host::look{g.righttoleft, g.darkmode};
    });
    rt::set_interface_direction_source([] { return globalvars::get().righttoleft; });
    pagestack::get().unreadable_page = show_unreadable_page;
    rt::failure_notice::install(failure_words);
    pagestack::get().tell_damaged_installation = tell_damaged_installation;
}

}  // namespace qv
