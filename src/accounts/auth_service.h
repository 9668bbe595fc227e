#pragma once
// The authentication service of the account object: its current user and the report of a
// signed-in user. Providers are those of assets/config/oauth.json (oauth_signin.h); without one
// it has no user unless a test sets one.
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace qv {

class oauth_signin;

// A user of the authentication service.
struct auth_user {
    bool IsInitialized = false;
    QString DisplayName;
    QString Email;
    QString PhotoUrl;
    QString Uid;
    QString IdToken;   // the provider's ID token, for the server to verify
    QString Provider;  // "google", "apple"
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
    // Starts a sign-in with the provider: the provider receives the SHA-256 of raw_nonce and its
    // ID token must carry it. A later start replaces one still open. False when the provider
    // is not configured or its flow could not start.
    bool sign_in_with(const QString& provider, const QString& raw_nonce);
    // A sign-in that ended without a user (cancelled, refused, unverifiable).
    std::function<void(const QString& why)> sign_in_failed;
    void reset();

    // An address handed to the application: true when a provider waiting for its sign-in
    // redirect (redirect_handler) took it. Without one nothing is handled.
    bool open_url(const QString& url, const QVariant& data, const QString& source_application);

    std::function<void(const auth_user&)> signed_in;
    std::function<bool(const QString& url)> redirect_handler;

private:
    void end_flow();

    bool initialized_ = false;
    QString prefix_;
    auth_user user_;
    QPointer<oauth_signin> flow_;
};

}  // namespace qv
