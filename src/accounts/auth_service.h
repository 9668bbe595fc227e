#pragma once
// The authentication service of the account object: its current user and the report of a
// signed-in user. No provider is configured in this build, so it has no user unless one
// signs in through a provider (tests set one).
#include <QString>
#include <QVariant>
#include <functional>

namespace qv {

// A user of the authentication service.
struct auth_user {
    bool IsInitialized = false;
    QString DisplayName;
    QString Email;
    QString PhotoUrl;
    QString Uid;
};

class auth_service {
public:
    // Starts the service; a user already signed in is reported (posted) to `signed_in`.
    void initialize(const QString& event_prefix);
    bool is_initialized() const { return initialized_; }
    bool has_current_user() const { return user_.IsInitialized; }
    const auth_user& current_user() const { return user_; }
    // A provider (or a test) reports its user; reported at once when the service runs.
    void set_current_user(const auth_user& user);
    void sign_out();
    void reset();

    // An address handed to the application: true when a provider waiting for its sign-in
    // redirect (redirect_handler) took it. Without one nothing is handled.
    bool open_url(const QString& url, const QVariant& data, const QString& source_application);

    std::function<void(const auth_user&)> signed_in;
    std::function<bool(const QString& url)> redirect_handler;

private:
    bool initialized_ = false;
    QString prefix_;
    auth_user user_;
};

}  // namespace qv
