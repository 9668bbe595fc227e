#pragma once
// One server request, a GET whose query fields keep their order or a POST of a text body, waited
// for on the UI thread. The transfer runs on the network thread (http_transfer), which cuts a reply
// longer than `max_reply_bytes` as it arrives, however busy the UI thread is. The reply must be one
// JSON object; a reply that is not, an error status, a redirect (never followed), no network, a
// reply past the cap or the time-out (on rt::scheduler) fail the job.
// A request that carries a password goes only to an https address (or a loopback host).
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <coroutine>
#include <memory>
#include <utility>
#include "platform/task.h"

#include "platform/lifetime.h"

class QNetworkAccessManager;
class QNetworkRequest;

namespace qv {

class http_transfer;
struct http_outcome;

// What a job brought back.
struct http_result {
    bool success = false;
    int status = 0;        // the HTTP status (0 without a reply)
    bool sent = false;     // the request went out whole: unanswered, the server may still have acted
    bool replied = false;  // a whole reply came (an error status counts; a 2xx cut off on the way does not)
    QString error;         // why the job failed ("reply too large", "time-out", ...)
    QByteArray body;       // the reply's bytes
    qint64 received = 0;   // bytes of the reply taken in (a reply cut at the cap stops just past it)
    QJsonObject object;    // the reply's object (empty unless success)
    QVariantMap fields;    // the object as `fields_of` converts it (empty unless success)
};

class http_job : public QObject {
    Q_OBJECT
public:
    using field_list = QList<std::pair<QString, QString>>;
    static constexpr qint64 default_timeout_ms = 30000;

    explicit http_job(QString job_name, QObject* parent = nullptr);
    ~http_job() override;

    // Send and wait; true when the job succeeded (also in `result()`).
    QCoro::Task<bool> get(const QString& address, const field_list& fields, bool carries_password = false);
    QCoro::Task<bool> post(const QString& address, const QByteArray& body, bool carries_password = false);
    // A POST of the fields as a form body (names and values percent-encoded, in order): what
    // the address shows and the log writes never holds them.
    QCoro::Task<bool> post_form(const QString& address, const field_list& fields, bool carries_password = false);
    // Ends a running job as failed; its reply, should it come, is dropped.
    void cancel();

    // The last request's result, whole once it has finished.
    const http_result& result() const { return result_; }

    // Headers of the request, sent as given and never logged (a bearer token).
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 timeout_ms = default_timeout_ms;
    qint64 max_reply_bytes;  // server.json "maxreplybytes" (16 MB)
    // What Qt reads ahead of the network thread: the reply in memory stays within the cap and
    // this much, however fast it arrives.
    static constexpr qint64 read_chunk_bytes = 256 * 1024;
    // A conversion of the reply's object, made on the network thread (so it must touch nothing
    // else); its result is the result's `fields`.
    QVariantMap (*fields_of)(const QJsonObject&) = nullptr;

    // "name=value&..." with every name and value percent-encoded as UTF-8.
    static QByteArray encode_fields(const field_list& fields);
    // The address with the values of password fields replaced by "***", for the log.
    static QString masked(const QUrl& url);
    // https, or plain http to a loopback host.
    static bool may_carry_password(const QUrl& url);
    // The UI thread's network manager (created on first use, owned by the application object) for
    // the provider's sign-in and the account photo; jobs go through the network thread's own.
    static QNetworkAccessManager& manager();

signals:
    void jobdone(qv::http_job* job);

private:
    struct done_awaiter {
        http_job* job;
        bool await_ready() const noexcept { return job->finished_; }
        void await_suspend(std::coroutine_handle<> h) { job->waiter_ = h; }
        void await_resume() const noexcept {}
    };
    bool begin(const QUrl& url, bool carries_password);
    void send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& payload);
    void on_outcome(http_outcome o);
    void finish(bool ok, const QString& error);
    void drop_reply();

    QString jobname_;
    http_result result_;
    bool finished_ = false;
    http_transfer* transfer_ = nullptr;        // lives on the network thread; released, never deleted here
    std::shared_ptr<std::atomic<bool>> sent_;  // the running transfer's
    quint64 serial_ = 0;
    std::coroutine_handle<> waiter_;
    quint64 timeout_task_ = 0;
    void* timeout_scheduler_ = nullptr;
    rt::lifetime alive_;
};

}  // namespace qv
