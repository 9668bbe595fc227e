// The provider sign-in's server login and its reply.
#include "accounts/dbuseraccount.h"
#include "accounts/oauth_signin.h"
#include "data/appstate.h"
#include "helpers/stringhelper.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/hud.h"
#include "platform_ui/toast.h"

namespace qv {

namespace {
constexpr int log_id = 15040;
}

void dbuseraccount::signinwithgoogle(rt::sub_host* login_module, const QString& provider)
{
    lastsigninmodule = login_module;
    if (!auth.sign_in_with(provider, oauth::random_nonce(32)))
        rt::log(log_id, QStringLiteral("No sign-in with ") + provider + QStringLiteral(": not configured"));
}

QCoro::Task<void> dbuseraccount::remote_attemptoauthlogin(QPointer<rt::sub_host> login_module)
{
    dbclass& db = appstate::get().db;
    rt::hud::show(db.translate(QStringLiteral("Calling server...")));
    signinmodule = login_module;
    const server_reply r = co_await request_oauth_login();
    if (r.success) {
        co_await processloginoauthresults(r.fields);
    } else {
        appstate::get().globalkvs.put(QStringLiteral("ServerAccountLoggedIn"), false);
        rt::toast::show(db.translate(QStringLiteral("Error connecting to server.")), true);
    }
    rt::hud::hide();
}

QCoro::Task<bool> dbuseraccount::processloginoauthresults(QVariantMap reply)
{
    dbclass& db = appstate::get().db;
    const auto text = [&reply](const char* key) { return rt::to_text(reply.value(QLatin1String(key))); };
    const QString status = text("status");
    const bool exists = status == QLatin1String("exists"), created = status == QLatin1String("created");
    if ((exists || created) && db.usercount() > 0)
        db.sql1.exec(QStringLiteral("update scores set synced='NO'"));
    const QString guest = db.translate(QStringLiteral("Guest"));
    const auto nickname = [&] { return text("nickname") == guest ? QStringLiteral("Guest") : text("nickname"); };
    if (exists) {
        currentuser.Initialize();
        currentuser.UserName = nickname();
        currentuser.UserEmail = text("email");
        currentuser.YOB = rt::read_int_or(reply.value(QStringLiteral("age")), 0);
        currentuser.PhotoURL = text("photourl");
        if (text("scorestatus") == QLatin1String("notexists"))
            currentuser.LocalUniqueId = stringhelper::get().guid();
        currentuser.AccountId = text("id");
        local_saveuserafterlogin();
        appstate::get().globalkvs.put(QStringLiteral("ServerAccountID"), currentuser.AccountId);
        rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginSucceeded"));
    } else if (created) {
        if (!currentuser.IsInitialized)
            currentuser.Initialize();
        currentuser.AccountId = text("id");
        if (db.uniqueid.isEmpty() || currentuser.LocalUniqueId.isEmpty())
            currentuser.LocalUniqueId = stringhelper::get().guid();
        db.playername = nickname();
        currentuser.UserEmail = text("email");
        currentuser.PhotoURL = text("photourl");
        currentuser.UserName = db.playername;
        currentuser.YOB = -1;
        rt::call_sub(signinmodule, QStringLiteral("DbUserAccount_OauthAccountCreated"));
    } else {
        // Only the server's word makes a login: anything else leaves the player signed out.
        rt::log(log_id, QStringLiteral("OAuth login refused: ") + status);
        auth.sign_out();
        appuser = auth_user{};
        currentuser = userrecord{};
        if (status == QLatin1String("failed"))
            rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginFailed"), {text("message")});
    }
    appstate::get().globalkvs.put(QStringLiteral("ServerAccountLoggedIn"), exists || created);
    rt::call_sub_delayed(lastsigninmodule, QStringLiteral("SignedIn"));
    co_return true;
}

}  // namespace qv
