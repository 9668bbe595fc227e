/*
 * Fills the callbacks through which the data object reaches misc and misc reaches the page stack,
 * and empties them again.
 */
#include "misc/misc_wiring.h"

#include "data/appstate.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/interface_direction.h"
#include "platform_ui/page.h"

namespace qv {

void connect_misc_layer()
{
    appstate::get().links.calc_all_scores = [](const QString& game, const QString& level, double raw) {
        return misc::get().calc_all_scores(game, level, raw);
    };
    // A module that is no rt::sub_host arrives as null, from qobject_cast.
    misc::get().links.startactivity = [](QObject* module, const QString& key) {
        pagestack::get().startactivity(qobject_cast<rt::sub_host*>(module), key);
    };
}

void clear_layer_links()
{
    // A fresh struct resets every member, including links connect_misc_layer never set.
    appstate::get().links = data_links{};
    misc::get().links = misc_links{};
    rt::dialog_host::set_look_source(nullptr);
    rt::set_interface_direction_source(nullptr);
}

}  // namespace qv
