#include "app/wiring.h"

#include "accounts/accounts_wiring.h"
#include "app/main.h"
#include "app/starter.h"
#include "data/appstate.h"
#include "dataimport/dataimport.h"
#include "dataimport/dataimport_wiring.h"
#include "games_list/games_list_wiring.h"
#include "misc/misc_wiring.h"
#include "pages/pagestack.h"
#include "platform_ui/page.h"
#include "training/training_wiring.h"
#include "ui/ui_wiring.h"

namespace qv {

void connect_layers()
{
    connect_ui_layer();
    connect_misc_layer();
    connect_accounts_layer();
    connect_training_layer();
    connect_games_list_layer();
    connect_dataimport_layer();
    // A write "gamedb.db" refused later in the run is told in the start's words.
    appstate::get().links.tell_kept_in_memory = [](const dbclass::setup_problem& p) {
        starter::get().tell_data_kept_in_memory(p);
    };

    // The import of the older edition and start-up call each other only through these.
    import_hooks& start = main::get().import;
    start.due = [] { return dataimport::get().import_due(); };
    start.checktry_dataimportfromoldapp = [] {
        rt::page* splash = main::get().page1;
        dataimport::get().checktry_dataimportfromoldapp(splash ? splash->root() : nullptr);
    };
    dataimport_hooks& imp = dataimport::get().hooks;
    // The sign-in started with the start (the import runs behind the first page), so a hand-over
    // starts nothing more; a finished import opens the main menu unless it shows already.
    imp.usersignedin_startapp = [] {
        if (pagestack::get().current_key().compare(QLatin1String("Main2"), Qt::CaseInsensitive) != 0)
            main::get().usersignedin_startapp();
    };
    imp.dbuseraccount_loginsucceeded = [] { starter::get().dbuseraccount_loginsucceeded(); };
}

void disconnect_layers()
{
    clear_layer_links();
    main::get().import = import_hooks{};
    dataimport::get().hooks = dataimport_hooks{};
}

}  // namespace qv
