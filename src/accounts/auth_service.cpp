/*
 * Holds the current user and at most one open sign-in flow. A flow's result comes back through
 * set_current_user, which stores the user and calls signed_in if initialize has run; a user set
 * earlier is reported by initialize.
 */
#include "accounts/auth_service.h"

#include "accounts/oauth_signin.h"
#include "platform/scheduler.h"

namespace qv {

void auth_service::initialize(const QString& event_prefix)
{
    initialized_ = true;
    prefix_ = event_prefix;
    if (user_.IsInitialized)
        rt::post([this, user = user_] {
            // Tested when the posted call runs, since reset may have cleared the callback by then.
            if (signed_in)
                signed_in(user);
        });
}

void auth_service::set_current_user(const auth_user& user)
{
    user_ = user;
    user_.IsInitialized = true;
    if (initialized_ && signed_in)
        signed_in(user_);
}

bool auth_service::open_url(const QString& url, const QVariant&, const QString&)
{
    return redirect_handler ? redirect_handler(url) : false;
}

void auth_service::sign_out()
{
    end_flow();
    user_ = auth_user{};
}

void auth_service::end_flow()
{
    // The flow may be the caller (a report handled at once): it goes after the current event.
    if (flow_)
        flow_->abandon();
    flow_ = nullptr;
}

bool auth_service::sign_in_with(const QString& provider, const QString& raw_nonce)
{
    const oauth_provider* p = oauth_config::get().find(provider);
    if (!p)
        return false;
    // Only after the provider is found, so an unknown name leaves an open flow running.
    end_flow();
    flow_ = new oauth_signin(*p, oauth::sha256_hex(raw_nonce));
    // Both callbacks are set before start, so a report made during it is not lost.
    flow_->done = [this](const auth_user& user) { set_current_user(user); };
    flow_->failed = [this](const QString& why) {
        if (sign_in_failed)
            sign_in_failed(why);
    };
    return flow_->start();
}

void auth_service::reset()
{
    initialized_ = false;
    prefix_.clear();
    user_ = auth_user{};
    signed_in = nullptr;
    redirect_handler = nullptr;
    sign_in_failed = nullptr;
    end_flow();
}

}  // namespace qv
