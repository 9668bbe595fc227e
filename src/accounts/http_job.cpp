/*
 * Runs one HTTP request at a time for a coroutine on the UI thread and turns the outcome into
 * `result_`. get(), post() and post_form() go through begin(), which clears the previous request's
 * state and may refuse the address, then send(), which starts an http_transfer and a time-out, and
 * then wait on `waiter_`. An outcome, a time-out, a cancel or a refusal ends in finish(), which
 * lets only the first of them count and resumes the waiter. Letting go of a transfer is left to
 * drop_reply(), which has to run before finish() so that `result_.sent` is settled when the waiter
 * reads it.
 */
#include "accounts/http_job.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "accounts/http_transfer.h"
#include "accounts/server_config.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace qv {

namespace {
constexpr int log_id = 15010;

bool is_password_field(const QString& name)
{
    return name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
}
}  // namespace

// The cap is read from the configuration once, here; a later change there does not reach this job,
// though `max_reply_bytes` can be set before a request.
http_job::http_job(QString job_name, QObject* parent)
    : QObject(parent), max_reply_bytes(server_config::get().maxreplybytes), jobname_(std::move(job_name))
{
}

http_job::~http_job()
{
    // Ended first, because the time-out task captures `this` and checks its guard before it
    // touches the job.
    alive_.end();
    drop_reply();
    if (timeout_task_ && timeout_scheduler_ == &rt::scheduler::get())
        rt::scheduler::get().cancel(timeout_task_);
}

QNetworkAccessManager& http_job::manager()
{
    // The QPointer turns null when the application object deletes the manager, so a later call
    // makes a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> m;
    if (!m)
        m = new_network_manager(QCoreApplication::instance());
    return *m;
}

QByteArray http_job::encode_fields(const field_list& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        // Encoding each part keeps a '&' or '=' inside a value from reading as a separator: a="x
        // y", b="1&2" gives "a=x%20y&b=1%262".
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QString http_job::masked(const QUrl& url)
{
    if (!url.hasQuery())
        return url.toString(QUrl::FullyEncoded);
    QByteArrayList parts = url.query(QUrl::FullyEncoded).toUtf8().split('&');
    for (QByteArray& p : parts) {
        const qsizetype eq = p.indexOf('=');
        // The name is decoded before the comparison, so an escaped spelling such as "p%61ssword"
        // matches too. "user=bob&Password=q" becomes "user=bob&Password=***"; a part without '='
        // has no value and stays as it is.
        const QString name = QUrl::fromPercentEncoding(p.left(eq < 0 ? p.size() : eq));
        if (eq >= 0 && is_password_field(name))
            p = p.left(eq + 1) + "***";
    }
    QUrl copy(url);
    copy.setQuery(QString::fromUtf8(parts.join('&')), QUrl::StrictMode);
    return copy.toString(QUrl::FullyEncoded);
}

bool http_job::may_carry_password(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// `address` must already be percent-encoded and, when there are fields, hold no query of its own,
// as '?' is appended. The reference parameters are used only before the wait, since the caller's
// objects may be gone after it.
QCoro::Task<bool> http_job::get(const QString& address, const field_list& fields, bool carries_password)
{
    QByteArray encoded = address.toUtf8();
    if (!fields.isEmpty())
        encoded += '?' + encode_fields(fields);
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (begin(url, carries_password)) {
        rt::log(log_id, jobname_ + QStringLiteral(": GET ") + masked(url));
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        send(request, "GET", {});
    }
    // When begin() refused the address, `finished_` is already true and this does not suspend.
    co_await done_awaiter{this};
    co_return result_.success;
}

QCoro::Task<bool> http_job::post(const QString& address, const QByteArray& payload, bool carries_password)
{
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (begin(url, carries_password)) {
        rt::log(log_id, jobname_ + QStringLiteral(": POST ") + masked(url));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
        send(request, "POST", payload);
    }
    co_await done_awaiter{this};
    co_return result_.success;
}

QCoro::Task<bool> http_job::post_form(const QString& address, const field_list& fields, bool carries_password)
{
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    if (begin(url, carries_password)) {
        rt::log(log_id, jobname_ + QStringLiteral(": POST ") + masked(url));
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // A sign-in reply carries the stored scores, which arrive far sooner uncompressed.
        request.setRawHeader("Accept-Encoding", "identity");
        send(request, "POST", encode_fields(fields));
    }
    co_await done_awaiter{this};
    co_return result_.success;
}

bool http_job::begin(const QUrl& url, bool carries_password)
{
    // Must precede the reset of `result_`: dropping an earlier transfer can set `result_.sent`,
    // which would otherwise leak into the new request's result.
    drop_reply();
    finished_ = false;
    result_ = http_result();
    if (!url.isValid() || url.host().isEmpty()) {
        finish(false, QStringLiteral("invalid address"));
        return false;
    }
    if (carries_password && !may_carry_password(url)) {
        rt::log(log_id, jobname_ + QStringLiteral(": refused, a password goes only over https"), 0xFFFF0000);
        finish(false, QStringLiteral("insecure address"));
        return false;
    }
    return true;
}

void http_job::send(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& payload)
{
    // The network thread reads the reply and cuts it at the cap as it arrives, whatever this
    // thread is doing; the outcome comes back here whole.
    auto* t = new http_transfer(request, verb, payload, max_reply_bytes, read_chunk_bytes, fields_of);
    const quint64 serial = ++serial_;
    transfer_ = t;
    sent_ = t->sent();
    // An outcome already queued is still delivered after a disconnect, so the lambda checks that
    // `t` is current. The serial covers a new transfer allocated at the old one's address.
    connect(
        t, &http_transfer::finished, this,
        [this, t, serial](const http_outcome& o) {
            if (serial == serial_ && transfer_ == t)
                on_outcome(o);
        },
        Qt::QueuedConnection);
    t->start();
    const rt::life_guard alive(alive_);
    timeout_scheduler_ = &rt::scheduler::get();
    timeout_task_ = rt::scheduler::get().schedule(timeout_ms, [this, alive] {
        if (!alive.alive() || finished_)
            return;
        // The task is already running, so its id is cleared to keep finish() from cancelling it.
        timeout_task_ = 0;
        drop_reply();
        finish(false, QStringLiteral("time-out"));
    });
}

// Takes the outcome by value so that the body, object and fields can be moved into `result_`.
void http_job::on_outcome(http_outcome o)
{
    drop_reply();
    if (finished_)
        return;
    result_.received = o.received;
    result_.status = o.status;
    // A status proves that the server got the request, even if the sent flag was not seen; a true
    // set by drop_reply() is kept.
    result_.sent = result_.sent || o.sent || o.status != 0;
    // A 404 counts as replied although Qt reports an error for it; a 200 whose connection broke
    // midway does not.
    result_.replied =
        o.status != 0 && (o.too_large || o.status < 200 || o.status > 299 || o.error == QNetworkReply::NoError);
    if (o.too_large) {
        rt::log(log_id, jobname_ + QStringLiteral(": the reply is longer than %1 bytes").arg(max_reply_bytes),
                0xFFFF0000);
        finish(false, QStringLiteral("reply too large"));
        return;
    }
    result_.body = std::move(o.body);
    const int http_status = o.status;
    if (http_status >= 300 && http_status <= 399) {
        rt::log(
            log_id,
            jobname_ + QStringLiteral(": redirect (%1) to %2 not followed")
                           .arg(http_status)
                           .arg(o.redirect.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)),
            0xFFFF0000);
    }
    // Tested before `o.error`, so that a 404 fails as "status 404" and not with Qt's own text. A
    // redirect logged above fails here too.
    if (http_status != 0 && (http_status < 200 || http_status > 299)) {
        finish(false, QStringLiteral("status %1").arg(http_status));
        return;
    }
    if (o.error != QNetworkReply::NoError) {
        finish(false, o.error_text);
        return;
    }
    if (http_status == 0) {
        finish(false, QStringLiteral("status %1").arg(http_status));
        return;
    }
    if (!o.is_object) {
        rt::log(
            log_id,
            jobname_ + QStringLiteral(": the reply is not a JSON object: ") + QString::fromUtf8(result_.body.left(200)),
            0xFFFF0000);
        finish(false, QStringLiteral("reply is not a JSON object"));
        return;
    }
    result_.object = std::move(o.object);
    result_.fields = std::move(o.fields);
    finish(true, {});
}

// Later calls for the same request return at once, so the waiter is resumed once.
void http_job::finish(bool ok, const QString& error)
{
    if (finished_)
        return;
    finished_ = true;
    result_.success = ok;
    result_.error = error;
    // The id means something only to the scheduler that issued it, so nothing is cancelled if the
    // current one differs.
    if (timeout_task_ && timeout_scheduler_ == &rt::scheduler::get())
        rt::scheduler::get().cancel(timeout_task_);
    timeout_task_ = 0;
    rt::log(log_id, jobname_ + QStringLiteral(": JobDone Success ") +
                        (ok ? QStringLiteral("true") : QStringLiteral("false")) +
                        (ok ? QString() : QStringLiteral(" (") + error + QLatin1Char(')')));
    emit jobdone(this);
    // The handle is cleared before resuming, because the resumed coroutine may start another
    // request on this job and store a new waiter.
    if (auto h = std::exchange(waiter_, {}))
        h.resume();  // may release this job: nothing follows
}

void http_job::cancel()
{
    if (finished_)
        return;
    drop_reply();
    finish(false, QStringLiteral("cancelled"));
}

void http_job::drop_reply()
{
    if (!transfer_)
        return;
    http_transfer* t = transfer_;
    transfer_ = nullptr;
    // A request dropped unanswered (a time-out, a cancel) may still have reached the server.
    if (sent_ && sent_->load())
        result_.sent = true;
    sent_.reset();
    disconnect(t, nullptr, this, nullptr);
    t->release();
}

}  // namespace qv
