#pragma once
// One server request on the UI thread's network manager: a GET whose query fields keep
// their order, or a POST of a text body. The reply must be one JSON object; a reply that is
// not, an error status, a redirect (never followed), no network, a reply longer than
// `max_reply_bytes` (read no further) or the time-out (on rt::scheduler) fail the job.
// A request that carries a password goes only to an https address (or a loopback host).
#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <coroutine>
#include <memory>
#include <utility>

#include "platform/lifetime.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace qv {

class http_job : public QObject {
    Q_OBJECT
public:
    using field_list = QList<std::pair<QString, QString>>;
    static constexpr qint64 default_timeout_ms = 30000;

    explicit http_job(QString job_name, QObject* parent = nullptr);
    ~http_job() override;

    // Send and wait; true when the job succeeded (also in `success`).
    QCoro::Task<bool> get(const QString& address, const field_list& fields, bool carries_password = false);
    QCoro::Task<bool> post(const QString& address, const QByteArray& body, bool carries_password = false);
    // A POST of the fields as a form body (names and values percent-encoded, in order): what
    // the address shows and the log writes never holds them.
    QCoro::Task<bool> post_form(const QString& address, const field_list& fields, bool carries_password = false);
    // Ends a running job as failed; its reply, should it come, is dropped.
    void cancel();

    QString jobname;
    // Headers of the request, sent as given and never logged (a bearer token).
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 timeout_ms = default_timeout_ms;
    qint64 max_reply_bytes;  // server.json "maxreplybytes" (16 MB)
    // What Qt's network thread reads ahead of the job: the reply in memory stays within the cap
    // and this much, however fast it arrives.
    static constexpr qint64 read_chunk_bytes = 256 * 1024;
    bool success = false;
    bool finished = false;
    int http_status = 0;
    QString errormessage;
    QByteArray body;      // the reply's bytes
    qint64 received = 0;  // bytes of the reply taken in (a reply cut at the cap stops just past it)
    QJsonObject reply;    // the reply's object (empty unless success)

    // "name=value&..." with every name and value percent-encoded as UTF-8.
    static QByteArray encode_fields(const field_list& fields);
    // The address with the values of password fields replaced by "***", for the log.
    static QString masked(const QUrl& url);
    // https, or plain http to a loopback host.
    static bool may_carry_password(const QUrl& url);
    // The one network manager (created on first use, owned by the application object).
    static QNetworkAccessManager& manager();

signals:
    void jobdone(qv::http_job* job);

private:
    struct done_awaiter {
        http_job* job;
        bool await_ready() const noexcept { return job->finished; }
        void await_suspend(std::coroutine_handle<> h) { job->waiter_ = h; }
        void await_resume() const noexcept {}
    };
    bool begin(const QUrl& url, bool carries_password);
    void watch(QNetworkReply* r);
    void on_reply();
    // Takes the bytes that arrived into `body`, ending the job once they pass the cap.
    void take_bytes(QNetworkReply* r);
    // Ends the job when the reply announces or brings more than the cap.
    void check_size(qint64 bytes);
    void finish(bool ok, const QString& error);
    void drop_reply();

    QPointer<QNetworkReply> net_;
    std::coroutine_handle<> waiter_;
    quint64 timeout_task_ = 0;
    void* timeout_scheduler_ = nullptr;
    rt::lifetime alive_;
};

}  // namespace qv
