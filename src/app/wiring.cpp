#include "app/wiring.h"

#include "accounts/scoresync.h"
#include "app/dataimport.h"
#include "app/starter.h"
#include "data/appstate.h"
#include "games_list/gameresults.h"
#include "training/tc_funcs.h"
#include "util/misc.h"

namespace qv {

void connect_layers()
{
    data_links& d = appstate::get().links;
    d.upload_scores = [] { scoresync::get().service_create(); };
    d.games_to_exclude = [] { return tc_funcs::get().getdeprecatedgamestoexclude(); };
    d.remote_update_yob = [](int yob, QString age, QString nick) -> QCoro::Task<bool> {
        return starter::get().dbuseraccountclass.remote_update_yob(yob, std::move(age), std::move(nick));
    };
    d.calc_all_scores = [](const QString& game, const QString& level, double raw) {
        return misc::get().calc_all_scores(game, level, raw);
    };
    misc::get().links.open_results = [](const resultsdata& record) { gameresults::get().open(record); };
    misc::get().links.reset_importchecked = [] { dataimport::get().importchecked = false; };
}

void disconnect_layers()
{
    appstate::get().links = data_links{};
    misc::get().links = misc_links{};
}

}  // namespace qv
