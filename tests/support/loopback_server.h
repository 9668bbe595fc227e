#pragma once
// A loopback HTTP server speaking the server scripts' protocol, for tests of the request
// frame, the account requests and the score upload. It runs on 127.0.0.1 on a free port in
// its own threads, keeps accounts and scores in its own SQLite file, records every request
// it receives, and can be told to fail or hold the next requests. Upload bodies are read as a
// MySQL server reads string literals: a backslash escapes the next character.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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
    QString field(const QString& name) const;  // first value of the field ("" when absent)
    QStringList field_names() const;
};

class loopback_server {
public:
    enum class fault {
        status_500,  // "500 Internal Server Error"
        not_json,    // status 200 with a body that is not JSON
        hold,        // waits until release(), then answers as usual
        oversized,   // status 200 and a JSON object of 64 MB, sent uncompressed in chunks without a length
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

    // The next `count` requests meet the fault.
    void inject(fault f, int count = 1);
    // Lets the earliest held request go on; a release before its hold lets it pass at once.
    void release();
    // Requests waiting in a hold.
    int held_count() const;
    // A fixed reply body (status 200) for a script, instead of the protocol's own answer.
    void set_reply(const QString& script, const QByteArray& body);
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
    // Every stored score: its 21 values as received (null as a null QString).
    QList<QStringList> scores() const;

    // The tuples of an upload body, or false when it is not well formed (the server's parser).
    static bool parse_tuples(const QByteArray& body, QList<QStringList>& tuples);

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    QByteArray answer(const server_request& r);

    QTemporaryDir dir_;
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    QList<std::pair<QString, QByteArray>> pages_;  // set_page
    int port_ = 0;
    mutable std::mutex mutex_;
    QList<server_request> requests_;
    QList<fault> faults_;
    std::condition_variable released_;
    int holds_ = 0;
    int releases_ = 0;
    int held_ = 0;
    bool stopping_ = false;
    QList<std::pair<QString, QByteArray>> fixed_;
    QStringList refused_;
    int handled_ = 0;
};

}  // namespace qv::test
