#pragma once
// A loopback HTTP server speaking the server scripts' protocol, for tests of the request
// frame, the account requests and the score upload. It runs on 127.0.0.1 on a free port in
// its own threads, keeps accounts and scores in its own SQLite file, records every request
// it receives, and can be told to fail or hold the next requests. Upload bodies are read as a
// MySQL server reads string literals: a backslash escapes the next character.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace SQLite {
class Database;
}
namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qv::test {

struct server_request {
    QString method;
    QString script;                             // "_login.php"
    QString target;                             // path and query as received
    QList<std::pair<QString, QString>> fields;  // query fields in order, decoded
    QByteArray body;
    QString content_type;
    QString accept_encoding;
    // A POSTed form's fields (they follow the query fields in `fields`).
    QList<std::pair<QString, QString>> form_fields;
    QString authorization;                     // the Authorization header ("" when absent)
    QString field(const QString& name) const;  // first value of the field ("" when absent)
    QStringList field_names() const;
};

class loopback_server {
public:
    enum class fault {
        status_500,  // "500 Internal Server Error"
        not_json,    // status 200 with a body that is not JSON
        hold,        // waits until release(), then answers as usual
        oversized,   // status 200 and a JSON object (64 MB unless set_stream_size), sent uncompressed in
                     // chunks without a length
        drop,        // does the work, then closes the connection before the reply's body
    };

    loopback_server();
    ~loopback_server();
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    // "http://127.0.0.1:<port>/qv_scripts/quorvel"
    QString base_url() const;
    int port() const { return port_; }
    void stop();

    // The next `count` requests (to the script, when one is named) meet the fault.
    void inject(fault f, int count = 1, const QString& script = {});
    // Lets the earliest held request go on; a release before its hold lets it pass at once.
    void release();
    // Requests waiting in a hold.
    int held_count() const;
    // A fixed reply body (status 200) for a script, instead of the protocol's own answer.
    void set_reply(const QString& script, const QByteArray& body);
    // The protocol's own answer again (no fixed reply, no redirect).
    void clear_reply(const QString& script);
    // A redirect (status and Location) for a script, instead of the protocol's own answer (the
    // latest for the script counts).
    void set_redirect(const QString& script, int status, const QString& location);
    // Bytes of the oversized replies handed to their connections so far.
    qint64 streamed_bytes() const { return streamed_; }
    // The size of the next oversized replies.
    void set_stream_size(qint64 bytes) { stream_size_ = bytes; }
    // Whether the client closed the connection of the latest oversized reply before its end.
    bool stream_cut() const { return stream_cut_; }
    // A web page (text/html, status 200) served under a script's path.
    void set_page(const QString& script, const QByteArray& html);
    // An upload body with a tuple holding this value is refused ("Bad query."), as a server
    // refuses a row its table does not take.
    void refuse_value(const QString& value);

    QList<server_request> requests() const;
    int request_count() const;
    QList<server_request> requests_to(const QString& script) const;
    // Requests whose handler has finished (replied, failed or dropped).
    int handled_count() const;

    // The server's rows.
    void add_account(const QString& email, const QString& password, const QString& nickname, int yob);
    int account_id(const QString& email) const;        // 0 when none
    QStringList account(int id) const;                 // email, nickname, yob, age_range; empty when none
    QStringList guest(const QString& remoteid) const;  // yob, age_range, nickname
    int score_count() const;
    // Scores stored for the account as an upload would store them: n rows, game names and
    // player names taken in turn from the lists, dates one minute apart from 2024-01-01 09:00,
    // player ids "P-" and the name; returns the first new row's key.
    int add_scores(int account_id, int n, const QStringList& gamenames, const QStringList& names);
    // The account's scores as the sign-in reply carries them ("data0", ...).
    QList<QJsonObject> account_scores(int account_id) const;
    // Every stored score: its 21 values as received (null as a null QString).
    QList<QStringList> scores() const;

    // ---- The fake sign-in provider (OAuth 2.0 with PKCE, OpenID Connect ID tokens) ----
    // "/oauth/authorize" redirects the browser to the redirect address with a code (or, after
    // deny_next_authorization, with error=access_denied); "/oauth/token" takes the code with its
    // verifier and answers an ID token for the provider's user, signed by this server. The
    // account script "_oath_login.php" accepts only such a token (Authorization: Bearer) whose
    // e-mail is the request's.
    struct provider_user {
        QString sub, email, name, picture;
    };
    void set_provider_user(const provider_user& user);
    QString provider_issuer() const;  // "http://127.0.0.1:<port>"
    QString authorization_url() const;
    QString token_url() const;
    void deny_next_authorization();
    // The next ID token carries this nonce instead of the one asked for.
    void set_next_token_nonce(const QString& nonce);
    // The picture the provider serves at provider_issuer() + "/oauth/picture" (image/png).
    void set_picture(const QByteArray& png);
    // ID tokens issued so far, in order.
    QStringList issued_tokens() const;

    // The tuples of an upload body, or false when it is not well formed (the server's parser).
    static bool parse_tuples(const QByteArray& body, QList<QStringList>& tuples);

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    QByteArray answer(const server_request& r);
    QList<QJsonObject> scores_of(int account_id) const;  // the caller holds the lock
    void answer_provider(const server_request& r, httplib::Response& res);
    // The e-mail of a token this server issued, or "" when the token is not one of them (the lock held).
    QString verified_email(const QString& token) const;

    QTemporaryDir dir_;
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    QList<std::pair<QString, QByteArray>> pages_;  // set_page
    int port_ = 0;
    mutable std::mutex mutex_;
    QList<server_request> requests_;
    QList<std::pair<fault, QString>> faults_;  // the script it waits for ("" any)
    std::condition_variable released_;
    int holds_ = 0;
    int releases_ = 0;
    int held_ = 0;
    bool stopping_ = false;
    QList<std::pair<QString, QByteArray>> fixed_;
    struct redirect {
        QString script;
        int status;
        QString location;
    };
    QList<redirect> redirects_;
    std::atomic<qint64> streamed_{0};
    std::atomic<qint64> stream_size_{64 * 1024 * 1024};
    std::atomic<bool> stream_cut_{false};
    QStringList refused_;
    int handled_ = 0;
    provider_user provider_user_;
    bool deny_next_ = false;
    QString next_nonce_;
    QStringList issued_;
    QByteArray picture_;
    struct grant {
        QString client_id, redirect_uri, challenge, nonce;
    };
    QList<std::pair<QString, grant>> grants_;
    int codes_ = 0;
};

}  // namespace qv::test
