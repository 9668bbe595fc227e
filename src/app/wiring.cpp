#include "app/wiring.h"

#include "accounts/scoresync.h"
#include "accounts/server_config.h"
#include "app/main.h"
#include "app/starter.h"
#include "data/appstate.h"
#include "dataimport/dataimport.h"
#include "games_list/gameresults.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/page.h"
#include "training/tc_funcs.h"
#include "ui/autotextsizelabel.h"

namespace qv {

void connect_layers()
{
    // View kinds of the ui layer that layout files name.
    autotextsizelabel::register_kind();
    // Dialogs read right to left in the right-to-left language and take the dark look with
    // the dark mode.
    rt::dialog_host::set_look_source([] {
        const globalvars& g = globalvars::get();
        return rt::dialog_host::look{g.righttoleft, g.darkmode};
    });

    data_links& d = appstate::get().links;
    d.upload_scores = [] { scoresync::get().service_create(); };
    d.games_to_exclude = [] { return tc_funcs::get().getdeprecatedgamestoexclude(); };
    d.remote_update_yob = [](int yob, QString age, QString nick) -> QCoro::Task<bool> {
        return starter::get().dbuseraccountclass.remote_update_yob(yob, std::move(age), std::move(nick));
    };
    d.calc_all_scores = [](const QString& game, const QString& level, double raw) {
        return misc::get().calc_all_scores(game, level, raw);
    };
    misc_links& m = misc::get().links;
    m.open_results = [](const resultsdata& record) { gameresults::get().open(record); };
    m.startactivity = [](QObject* module, const QString& key) {
        pagestack::get().startactivity(qobject_cast<rt::sub_host*>(module), key);
    };
    m.signout = [] {
        dbuseraccount& account = dbuseraccount::instance();
        account.auth.sign_out();
        account.appuser = auth_user{};
        account.currentuser = userrecord{};
    };
    m.privacyurl = server_config::get().privacyurl;
    m.reset_importchecked = [] { dataimport::get().importchecked = false; };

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
    appstate::get().links = data_links{};
    misc::get().links = misc_links{};
    rt::dialog_host::set_look_source(nullptr);
    main::get().import = import_hooks{};
    dataimport::get().hooks = dataimport_hooks{};
}

}  // namespace qv
