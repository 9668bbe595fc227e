#pragma once
// One request's transfer on the network thread: that thread has its own network manager (no
// redirect followed), takes the reply's bytes as they arrive, cuts the reply at the cap there and
// reads a whole reply's JSON object. However long the UI thread is busy, the reply in memory
// stays within the cap and one read-ahead chunk. The outcome goes to the UI thread as a whole.
#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <memory>

class QNetworkAccessManager;

namespace qv {

// A network manager as every request needs it (no redirect followed), for the thread that calls.
QNetworkAccessManager* new_network_manager(QObject* parent = nullptr);

struct http_outcome {
    int status = 0;
    bool sent = false;  // the request went out whole (the server may have acted on it)
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString error_text;
    QUrl redirect;           // where a 3xx reply points
    QByteArray body;         // the reply's bytes (none past the cap)
    qint64 received = 0;     // bytes taken in (a reply cut at the cap stops just past it)
    bool too_large = false;  // announced or brought more than the cap
    bool is_object = false;  // a 2xx reply whose body is one JSON object
    QJsonObject object;
    QVariantMap fields;  // the object converted by the job's `fields_of`
};

class http_transfer : public QObject {
    Q_OBJECT
public:
    using converter = QVariantMap (*)(const QJsonObject&);
    http_transfer(QNetworkRequest request, QByteArray verb, QByteArray payload, qint64 max_bytes,
                  qint64 read_ahead_bytes, converter fields_of = nullptr);
    ~http_transfer() override;

    // Moves the transfer to the network thread and sends the request there (called once, on the
    // thread that made it).
    void start();
    // Ends the transfer from any thread: the reply is aborted and the object deleted on its thread.
    void release();
    // Set on the network thread once the request has gone out whole; read from any thread (a
    // time-out on the UI thread tells with it whether the server may have acted).
    std::shared_ptr<std::atomic<bool>> sent() const { return sent_; }

signals:
    // Emitted once on the network thread; a queued connection hands the receiver its own copy.
    void finished(const qv::http_outcome& outcome);

private:
    void send();
    void take();
    void complete();
    void cut();
    void end();

    QNetworkRequest request_;
    QByteArray verb_;
    QByteArray payload_;
    qint64 max_bytes_;
    qint64 read_ahead_;
    converter fields_of_;
    QPointer<QNetworkReply> reply_;
    http_outcome outcome_;  // touched on the network thread only
    bool ended_ = false;
    std::shared_ptr<std::atomic<bool>> sent_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace qv
