#include "accounts/accounts_wiring.h"

#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "accounts/server_config.h"
#include "data/appstate.h"
#include "misc/misc.h"

namespace qv {

void connect_accounts_layer()
{
    data_links& d = appstate::get().links;
    d.upload_scores = [] { scoresync::get().service_create(); };
    d.remote_update_yob = [](int yob, QString age, QString nick) -> QCoro::Task<bool> {
        return dbuseraccount::instance().remote_update_yob(yob, std::move(age), std::move(nick));
    };
    misc_links& m = misc::get().links;
    m.signout = [] {
        dbuseraccount& account = dbuseraccount::instance();
        account.auth.sign_out();
        account.appuser = auth_user{};
        account.currentuser = userrecord{};
    };
    m.close_account_database = [] { dbuseraccount::instance().localuserdatabase.close(); };
    m.privacyurl = server_config::get().privacyurl;
}

}  // namespace qv
