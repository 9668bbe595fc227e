#pragma once
// Provider sign-in on the desktop: the OAuth 2.0 authorization-code flow with PKCE. The system
// browser opens the provider's page (rt::desktop::open_url), a redirect to 127.0.0.1 brings the
// code back, the code and its verifier buy the tokens, and the ID token's user (checked for its
// issuer, audience, expiry and nonce) is handed on. Providers come from assets/config/oauth.json.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "accounts/auth_service.h"

class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

namespace qv {

struct oauth_provider {
    QString name;  // "google", "apple"
    QString client_id;
    QString authorization_url;
    QString token_url;
    QString issuer;  // the ID token's "iss"
    QString scope = QStringLiteral("openid email profile");
    // A client id and both endpoints over https (or plain http to this machine).
    bool usable() const;
};

class oauth_config {
public:
    // Read once from <assets>/config/oauth.json; tests replace the providers.
    static oauth_config& get();
    void load(const QString& path);
    // The provider by name when it is usable, else nullptr.
    const oauth_provider* find(const QString& name) const;
    bool any() const;

    QMap<QString, oauth_provider> providers;
};

namespace oauth {
// n characters from "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._", from the
// system's secure random source in batches of 16 bytes (bytes of 64 and above are skipped).
QString random_nonce(int length);
// SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
QString sha256_hex(const QString& text);
// The PKCE challenge of a verifier: base64url (no padding) of its SHA-256.
QString pkce_challenge(const QString& verifier);
// The user of an ID token when the token is well formed, comes from the provider's issuer, is
// meant for its client, has not expired at now_ms (a minute's leeway) and carries the nonce;
// otherwise nullopt and the reason in `why`.
std::optional<auth_user> verified_user(const QString& id_token, const oauth_provider& provider, const QString& nonce,
                                       qint64 now_ms, QString* why = nullptr);
}  // namespace oauth

// One sign-in with one provider; it deletes itself when it ends.
class oauth_signin : public QObject {
    Q_OBJECT
public:
    // Starts the flow; `sent_nonce` goes to the provider and must come back in the ID token.
    // The verified user goes to `done`; a failure (cancelled, refused, unverifiable) to `failed`.
    oauth_signin(const oauth_provider& provider, const QString& sent_nonce, QObject* parent = nullptr);
    ~oauth_signin() override;
    bool start();
    // Ends the sign-in without a report (also from within its own report) and deletes it later.
    void abandon();

    std::function<void(const auth_user&)> done;
    std::function<void(const QString& why)> failed;

private:
    void granted();
    void fail(const QString& why);

    oauth_provider provider_;
    QString nonce_;
    QString verifier_;
    QOAuth2AuthorizationCodeFlow* flow_ = nullptr;
    QOAuthHttpServerReplyHandler* redirect_ = nullptr;
    bool ended_ = false;
};

}  // namespace qv
