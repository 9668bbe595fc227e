#include "accounts/http_transfer.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QThread>

namespace qv {

namespace {

// The network thread, stopped when the application object goes.
class network_thread : public QObject {
public:
    static QThread& get()
    {
        static QPointer<network_thread> n;
        if (!n)
            n = new network_thread(QCoreApplication::instance());
        return n->thread_;
    }
    ~network_thread() override
    {
        thread_.quit();
        thread_.wait();
    }

private:
    explicit network_thread(QObject* parent) : QObject(parent)
    {
        thread_.setObjectName(QStringLiteral("network"));
        thread_.start();
    }
    QThread thread_;
};

// The network thread's own manager, made there on first use and deleted when the thread ends.
QNetworkAccessManager& thread_manager()
{
    static thread_local QNetworkAccessManager* m = nullptr;
    if (!m) {
        m = new_network_manager();
        QObject::connect(QThread::currentThread(), &QThread::finished, m, &QObject::deleteLater);
    }
    return *m;
}

}  // namespace

QNetworkAccessManager* new_network_manager(QObject* parent)
{
    auto* m = new QNetworkAccessManager(parent);
    // A redirect is the reply: a followed POST reaches another host, or arrives there as a GET
    // whose "updated" would mark rows that were never sent.
    m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return m;
}

http_transfer::http_transfer(QNetworkRequest request, QByteArray verb, QByteArray payload, qint64 max_bytes,
                             qint64 read_ahead_bytes, converter fields_of)
    : request_(std::move(request)),
      verb_(std::move(verb)),
      payload_(std::move(payload)),
      max_bytes_(max_bytes),
      read_ahead_(read_ahead_bytes),
      fields_of_(fields_of)
{
}

http_transfer::~http_transfer()
{
    if (!reply_)
        return;
    QNetworkReply* r = reply_;
    disconnect(r, nullptr, this, nullptr);
    r->abort();
    r->deleteLater();
}

void http_transfer::start()
{
    moveToThread(&network_thread::get());
    QMetaObject::invokeMethod(
        this, [this] { send(); }, Qt::QueuedConnection);
}

void http_transfer::release() { deleteLater(); }

void http_transfer::send()
{
    QNetworkAccessManager& m = thread_manager();
    QNetworkReply* r = verb_ == "GET" ? m.get(request_) : m.post(request_, payload_);
    reply_ = r;
    // Qt's own reading stays this far ahead of this thread, which takes every piece at once. A POST
    // starts on the next event, and a size given before that never reaches Qt's reading: it is
    // given again once the request has started.
    r->setReadBufferSize(read_ahead_);
    QMetaObject::invokeMethod(
        this,
        [this, r] {
            if (reply_ == r)
                r->setReadBufferSize(read_ahead_);
        },
        Qt::QueuedConnection);
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (!ended_ && length.isValid() && length.toLongLong() > max_bytes_)
            cut();
    });
    connect(r, &QNetworkReply::requestSent, this, [this] { sent_->store(true); });
    connect(r, &QNetworkReply::readyRead, this, &http_transfer::take);
    connect(r, &QNetworkReply::finished, this, &http_transfer::complete);
}

void http_transfer::take()
{
    if (ended_ || !reply_)
        return;
    const QByteArray piece = reply_->readAll();
    outcome_.received += piece.size();
    if (outcome_.received > max_bytes_) {
        cut();
        return;
    }
    outcome_.body += piece;
}

void http_transfer::cut()
{
    outcome_.too_large = true;
    outcome_.body = QByteArray();
    if (QNetworkReply* r = reply_) {
        reply_ = nullptr;
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        r->deleteLater();
    }
    end();
}

void http_transfer::complete()
{
    take();  // the last bytes; past the cap the transfer ends here
    if (ended_ || !reply_)
        return;
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->deleteLater();
    outcome_.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome_.error = r->error();
    outcome_.error_text = r->errorString();
    outcome_.redirect = r->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (outcome_.status >= 200 && outcome_.status <= 299 && outcome_.error == QNetworkReply::NoError) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(outcome_.body, &err);
        outcome_.is_object = err.error == QJsonParseError::NoError && doc.isObject();
        if (outcome_.is_object) {
            outcome_.object = doc.object();
            if (fields_of_)
                outcome_.fields = fields_of_(outcome_.object);
        }
    }
    end();
}

void http_transfer::end()
{
    ended_ = true;
    outcome_.sent = sent_->load();
    emit finished(outcome_);
    outcome_ = http_outcome();
}

}  // namespace qv
