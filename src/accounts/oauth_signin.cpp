/*
 * Reads the configured sign-in providers and runs a sign-in with one of them through the browser.
 * oauth_signin adds a nonce and a PKCE challenge to the authorization request, catches the
 * redirect on a local port, and exchanges the code together with the matching verifier for the
 * tokens. oauth::verified_user() then checks claims of the ID token and turns them into an
 * auth_user. A run has one outcome, guarded by ended_, after which the object deletes itself, so
 * done and failed have to be set before start().
 */
#include "accounts/oauth_signin.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QUrl>

#include "accounts/http_job.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/desktop.h"

namespace qv {

namespace {
constexpr int log_id = 15080;
// Holds exactly 64 characters, one for each byte value below 64 that random_nonce() accepts;
// another length needs a change there too.
constexpr char nonce_alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
constexpr qint64 leeway_ms = 60000;

QString text_of(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
}  // namespace

bool oauth_provider::usable() const
{
    const auto reachable = [](const QString& address) {
        const QUrl url(address);
        return url.isValid() && !url.host().isEmpty() && http_job::may_carry_password(url);
    };
    return !client_id.isEmpty() && reachable(authorization_url) && reachable(token_url);
}

oauth_config& oauth_config::get()
{
    static oauth_config config = [] {
        oauth_config c;
        c.load(rt::folders::assets() + QStringLiteral("/config/oauth.json"));
        return c;
    }();
    return config;
}

void oauth_config::load(const QString& path)
{
    // The old list is dropped first, so a file that is missing or not valid JSON leaves no
    // providers and makes any() false.
    providers.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("providers")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        oauth_provider p;
        p.name = it.key();
        p.client_id = text_of(o, "client_id");
        p.authorization_url = text_of(o, "authorization_url");
        p.token_url = text_of(o, "token_url");
        p.issuer = text_of(o, "issuer");
        // Only scope keeps its default when the key is absent; a missing client id or address
        // becomes empty and makes usable() fail.
        if (o.contains(QStringLiteral("scope")))
            p.scope = text_of(o, "scope");
        providers.insert(p.name, p);
    }
}

const oauth_provider* oauth_config::find(const QString& name) const
{
    const auto it = providers.constFind(name);
    // The pointer leads into providers, so it must not be used after another load(). An unknown
    // name and an unusable entry both give null.
    return it != providers.constEnd() && it->usable() ? &*it : nullptr;
}

bool oauth_config::any() const
{
    for (const oauth_provider& p : providers)
        if (p.usable())
            return true;
    return false;
}

namespace oauth {

// Bytes of 64 and above are thrown away rather than folded into the range, which keeps the
// characters equally likely. About a quarter of the bytes pass, so a batch of 16 gives 4
// characters on average and a text of 64 takes about 16 batches. A length of 0 or less gives an
// empty text.
QString random_nonce(int length)
{
    QString out;
    int remaining = length;
    QRandomGenerator* source = QRandomGenerator::system();
    while (remaining > 0) {
        quint8 batch[16];
        for (quint8& b : batch)
            b = quint8(source->generate() & 0xFF);
        for (const quint8 b : batch) {
            if (remaining == 0)
                break;
            if (b < 64) {
                out += QLatin1Char(nonce_alphabet[b]);
                --remaining;
            }
        }
    }
    return out;
}

QString sha256_hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The 32 bytes of the hash make 43 characters of Base64 once the trailing = is left off.
QString pkce_challenge(const QString& verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<auth_user> verified_user(const QString& id_token, const oauth_provider& provider, const QString& nonce,
                                       qint64 now_ms, QString* why)
{
    const auto refuse = [why](const QString& reason) -> std::optional<auth_user> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QStringList parts = id_token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return refuse(QStringLiteral("not a token"));
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return refuse(QStringLiteral("not a token"));
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded);
    if (!doc.isObject())
        return refuse(QStringLiteral("not a token"));
    const QJsonObject claims = doc.object();
    // An empty issuer in the configuration switches this test off.
    if (!provider.issuer.isEmpty() && text_of(claims, "iss") != provider.issuer)
        return refuse(QStringLiteral("another issuer"));
    const QJsonValue aud = claims.value(QStringLiteral("aud"));
    const bool for_us =
        aud.isArray() ? aud.toArray().contains(QJsonValue(provider.client_id)) : aud.toString() == provider.client_id;
    if (!for_us)
        return refuse(QStringLiteral("meant for another client"));
    // exp is in seconds and now_ms in milliseconds: with the leeway, an exp of 1000 passes up to
    // 1060000 ms and is refused at 1060001. A missing or non-numeric exp counts as expired.
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    if (!exp.isDouble() || exp.toDouble() * 1000 + leeway_ms < double(now_ms))
        return refuse(QStringLiteral("expired"));
    // An empty nonce is refused outright; otherwise a token without the claim would match it,
    // since text_of() gives an empty text for a missing key.
    if (nonce.isEmpty() || text_of(claims, "nonce") != nonce)
        return refuse(QStringLiteral("another nonce"));
    auth_user u;
    u.Uid = text_of(claims, "sub");
    u.Email = text_of(claims, "email");
    if (u.Uid.isEmpty() || u.Email.isEmpty())
        return refuse(QStringLiteral("no user"));
    u.DisplayName = text_of(claims, "name");
    u.PhotoUrl = text_of(claims, "picture");
    u.IdToken = id_token;
    u.Provider = provider.name;
    return u;
}

}  // namespace oauth

oauth_signin::oauth_signin(const oauth_provider& provider, const QString& sent_nonce, QObject* parent)
    : QObject(parent), provider_(provider), nonce_(sent_nonce), verifier_(oauth::random_nonce(64))
{
    flow_ = new QOAuth2AuthorizationCodeFlow(&http_job::manager(), this);
    flow_->setAuthorizationUrl(QUrl(provider_.authorization_url));
    flow_->setAccessTokenUrl(QUrl(provider_.token_url));
    flow_->setClientIdentifier(provider_.client_id);
    flow_->setScope(provider_.scope);
    // Qt 6.4 has no PKCE of its own: the challenge goes with the authorization, the verifier with the code.
    flow_->setModifyParametersFunction([this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* p) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            p->insert(QStringLiteral("code_challenge"), oauth::pkce_challenge(verifier_));
            p->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            p->insert(QStringLiteral("nonce"), nonce_);
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            p->insert(QStringLiteral("code_verifier"), verifier_);
        }
    });
    connect(flow_, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
        rt::log(log_id, provider_.name + QStringLiteral(": opening the provider's page in the browser"));
        if (!rt::desktop::open_url(url.toString(QUrl::FullyEncoded)))
            fail(QStringLiteral("the browser could not be opened"));
    });
    connect(flow_, &QAbstractOAuth::granted, this, &oauth_signin::granted);
    connect(flow_, &QAbstractOAuth2::error, this,
            [this](const QString& error, const QString&, const QUrl&) { fail(QStringLiteral("refused: ") + error); });
    connect(flow_, &QAbstractOAuth::requestFailed, this,
            [this](QAbstractOAuth::Error) { fail(QStringLiteral("the token request failed")); });
}

oauth_signin::~oauth_signin() = default;

bool oauth_signin::start()
{
    // Port 0 lets the system choose a free port. The handler has to be in place before grant(),
    // because it supplies the redirect address.
    redirect_ = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, this);
    if (!redirect_->isListening()) {
        fail(QStringLiteral("no port for the redirect"));
        return false;
    }
    flow_->setReplyHandler(redirect_);
    flow_->grant();
    // The browser is opened through a signal sent during grant(), so a failure there may already
    // have ended the run and called failed.
    return !ended_;
}

// Ends the run without calling done or failed; signals that still arrive find ended_ set.
void oauth_signin::abandon()
{
    ended_ = true;
    deleteLater();
}

void oauth_signin::granted()
{
    if (ended_)
        return;
    // A reply without an id_token gives an empty text, which verified_user() refuses as not a
    // token.
    const QString token = flow_->extraTokens().value(QStringLiteral("id_token")).toString();
    QString why;
    const std::optional<auth_user> user = oauth::verified_user(token, provider_, nonce_, rt::clock::now(), &why);
    if (!user) {
        fail(QStringLiteral("ID token refused: ") + why);
        return;
    }
    ended_ = true;
    rt::log(log_id, provider_.name + QStringLiteral(": signed in"));
    if (done)
        done(*user);
    deleteLater();
}

void oauth_signin::fail(const QString& why)
{
    if (ended_)
        return;
    ended_ = true;
    rt::log(log_id, provider_.name + QStringLiteral(": ") + why, 0xFFFF0000);
    if (failed)
        failed(why);
    // Deletion is deferred because this may run inside a signal of flow_, which is a child of this
    // object.
    deleteLater();
}

}  // namespace qv
