#include "accounts/auth_service.h"

#include "platform/scheduler.h"

namespace qv {

void auth_service::initialize(const QString& event_prefix)
{
    initialized_ = true;
    prefix_ = event_prefix;
    if (user_.IsInitialized)
        rt::post([this, user = user_] {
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

void auth_service::sign_out() { user_ = auth_user{}; }

void auth_service::reset()
{
    initialized_ = false;
    prefix_.clear();
    user_ = auth_user{};
    signed_in = nullptr;
    redirect_handler = nullptr;
}

}  // namespace qv
