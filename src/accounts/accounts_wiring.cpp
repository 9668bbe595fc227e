/*
 * Fills the callback slots of the data object and of misc with calls into the account objects, so
 * those layers can use them without including them. Each callback looks up its singleton when it
 * runs, not when it is connected.
 */
#include "accounts/accounts_wiring.h"

#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "accounts/server_config.h"
#include "data/appstate.h"
#include "misc/misc.h"
#include "platform/log.h"

namespace qv {

void connect_accounts_layer()
{
    data_links& d = appstate::get().links;
    d.upload_scores = [] { scoresync::get().service_create(); };
    d.remote_update_yob = [](int yob, QString age, QString nick) -> QCoro::Task<bool> {
        return dbuseraccount::instance().remote_update_yob(yob, std::move(age), std::move(nick));
    };
    d.reopen_account_data = [] {
        // A failed reopening is logged and stops here; the data layer's caller sees no rt::error.
        try {
            dbuseraccount::instance().reopen_database();
        } catch (const rt::error& e) {
            rt::log(15020, QStringLiteral("The account's table not opened again: ") + e.message(), 0xFFFF0000);
        }
    };
    misc_links& m = misc::get().links;
    m.signout = [] {
        dbuseraccount& account = dbuseraccount::instance();
        account.auth.sign_out();
        account.appuser = auth_user{};
        account.currentuser = userrecord{};
    };
    m.close_account_database = [] { dbuseraccount::instance().localuserdatabase.close(); };
    // Read once, at connection time, unlike the callbacks above.
    m.privacyurl = server_config::get().privacyurl;
}

}  // namespace qv
