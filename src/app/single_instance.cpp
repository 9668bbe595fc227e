#include "app/single_instance.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include "platform/folders.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 40;

// The running application's answer: it took the message.
constexpr char taken = '\n';

bool is_address(const QString& text)
{
    const QUrl u(text, QUrl::StrictMode);
    return u.isValid() && u.scheme().size() >= 2 && !u.isLocalFile();
}
}  // namespace

single_instance::single_instance(QObject* parent) : QObject(parent), lock_(lock_path())
{
    lock_.setStaleLockTime(0);  // a lock stays until its process is gone
    connect(&server_, &QLocalServer::newConnection, this, &single_instance::on_connection);
}

single_instance::~single_instance() { server_.close(); }

QString single_instance::socket_path() { return rt::folders::documents() + QStringLiteral("/quorvel.socket"); }

QString single_instance::lock_path() { return rt::folders::documents() + QStringLiteral("/quorvel.lock"); }

bool single_instance::hand_over(const QStringList& urls, int timeout_ms)
{
    QLocalSocket s;
    s.connectToServer(socket_path());
    if (!s.waitForConnected(timeout_ms))
        return false;
    QByteArray message;
    for (const QString& u : urls)
        if (is_address(u))
            message += u.toUtf8() + '\n';
    message += '\n';  // the end of the message
    s.write(message.left(max_message_bytes));
    // Written is not taken: a run that quits, or one that ends now, takes nothing.
    bool answered = s.waitForBytesWritten(timeout_ms);
    while (answered && s.bytesAvailable() == 0)
        answered = s.waitForReadyRead(timeout_ms);
    answered = answered && s.read(1) == QByteArray(1, taken);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(timeout_ms);
    return answered;
}

bool single_instance::take_folder(int timeout_ms) { return lock_.isLocked() || lock_.tryLock(timeout_ms); }

bool single_instance::start(const QStringList& urls, int wait_ms)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (hand_over(urls))
            return true;
        // Nobody took them: no run, or one that quits (it keeps the folder until its end).
        if (take_folder(200)) {
            listen();
            return false;
        }
        if (waited.elapsed() > wait_ms) {
            rt::log(log_id, QStringLiteral("Another run keeps the data folder: ") + lock_path());
            return true;
        }
    }
}

void single_instance::stop_listening()
{
    if (server_.isListening())
        rt::log(log_id, QStringLiteral("Quitting: later starts wait for this run's end"));
    server_.close();
}

bool single_instance::listen()
{
    const QString path = socket_path();
    // Listening replaces whatever is at the path, so first make sure nobody answers there.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) {
        probe.abort();
        rt::log(log_id, QStringLiteral("Another instance is listening on ") + path);
        return false;
    }
    QLocalServer::removeServer(path);  // a socket left by a run that ended abruptly
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path))
        return true;
    rt::log(log_id, QStringLiteral("No single-instance socket: ") + server_.errorString());
    return false;
}

void single_instance::on_connection()
{
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        const auto take = [this, s, buffer, done] {
            if (*done)
                return;
            *buffer += s->readAll();
            const bool complete = buffer->endsWith("\n\n") || *buffer == "\n";
            if (!complete && buffer->size() <= max_message_bytes && s->state() == QLocalSocket::ConnectedState)
                return;
            *done = true;
            // Closed before the end of a message (not a start handing over), or this run quits.
            if (!complete || !server_.isListening()) {
                s->disconnectFromServer();
                return;
            }
            emit contacted();
            int count = 0;
            for (const QByteArray& line : buffer->left(max_message_bytes).split('\n')) {
                const QString url = QString::fromUtf8(line).trimmed();
                if (url.isEmpty() || !is_address(url))
                    continue;
                if (++count > max_urls)
                    break;
                emit received(url);
            }
            s->write(QByteArray(1, taken));
            s->disconnectFromServer();
        };
        connect(s, &QLocalSocket::readyRead, this, take);
        connect(s, &QLocalSocket::disconnected, this, take);
    }
}

}  // namespace qv
