#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/folders.h"
#include "platform/log.h"
#include "platform/stop_point.h"

namespace qv {

namespace {
constexpr int log_id = 40;

// The running application's answer: it took the message.
constexpr char taken = '\n';
// A message's first line: the id of the start that sends it ("#" is no address).
constexpr char id_mark = '#';
// How often a start looks again at a folder another run keeps.
constexpr int poll_ms = 100;
constexpr int default_wait_ms = 60000;
// The starts whose hand-over a run remembers.
constexpr qsizetype remembered_ids = 64;

bool is_address(const QString& text)
{
    const QUrl u(text, QUrl::StrictMode);
    return u.isValid() && u.scheme().size() >= 2 && !u.isLocalFile();
}

int wait_ms_or_default(int wait_ms)
{
    if (wait_ms >= 0)
        return wait_ms;
    bool ok = false;
    const int testing =
        rt::test_triggers_allowed() ? qEnvironmentVariableIntValue("QUORVEL_TEST_FOLDER_WAIT_MS", &ok) : 0;
    return ok && testing >= 0 ? testing : default_wait_ms;
}

// The sender closed its end: a start that gave up on this hand-over (or ended) waits for no answer.
bool sender_gone(const QLocalSocket* s)
{
    if (s->state() != QLocalSocket::ConnectedState)
        return true;
    pollfd p{int(s->socketDescriptor()), POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}
}  // namespace

single_instance::single_instance(QObject* parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &single_instance::on_connection);
}

single_instance::~single_instance()
{
    server_.close();
    if (lock_fd_ >= 0)
        ::close(lock_fd_);  // the lock goes with it; the file stays (removing it could let two runs lock two files)
}

QString single_instance::socket_path() { return rt::folders::documents() + QStringLiteral("/quorvel.socket"); }

QString single_instance::lock_path() { return rt::folders::documents() + QStringLiteral("/quorvel.lock"); }

single_instance::handed single_instance::hand_over(const QStringList& urls, int timeout_ms, const QString& id)
{
    QLocalSocket s;
    s.connectToServer(socket_path());
    if (!s.waitForConnected(timeout_ms))
        return handed::not_taken;
    QByteArray message = id_mark + (id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id).toUtf8();
    message += '\n';
    for (const QString& u : urls)
        if (is_address(u))
            message += u.toUtf8() + '\n';
    message += '\n';  // the end of the message
    if (message.size() > max_message_bytes) {
        s.abort();
        rt::log(log_id, QStringLiteral("The addresses are too long to hand over to the running application "
                                       "(%1 bytes, at most %2): this start ends")
                            .arg(message.size())
                            .arg(max_message_bytes));
        return handed::too_long;
    }
    s.write(message);
    // Written is not taken: a run that quits, or one that ends now, takes nothing.
    bool answered = s.waitForBytesWritten(timeout_ms);
    while (answered && s.bytesAvailable() == 0)
        answered = s.waitForReadyRead(timeout_ms);
    answered = answered && s.read(1) == QByteArray(1, taken);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(timeout_ms);
    return answered ? handed::taken : handed::not_taken;
}

single_instance::folder single_instance::take_folder(int timeout_ms)
{
    if (locked_)
        return folder::taken;
    if (lock_fd_ < 0) {
        // Only the system's lock on the file counts, never what the file holds; a descriptor
        // opened for reading is enough for it (a read-only folder, an immutable file).
        const QByteArray path = QFile::encodeName(lock_path());
        lock_fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
        const int error = errno;
        if (lock_fd_ < 0)
            lock_fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (lock_fd_ < 0) {
            no_lock_reason_ = QString::fromLocal8Bit(std::strerror(error));
            return folder::no_lock;
        }
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return folder::taken;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            no_lock_reason_ = QString::fromLocal8Bit(std::strerror(errno));
            ::close(lock_fd_);
            lock_fd_ = -1;
            return folder::no_lock;
        }
        const qint64 left = timeout_ms - waited.elapsed();
        if (left <= 0)
            return folder::kept;
        QThread::msleep(std::min<qint64>(left, poll_ms));
    }
}

single_instance::start_result single_instance::start(const QStringList& urls, int wait_ms)
{
    wait_ms = wait_ms_or_default(wait_ms);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);  // one for all its tries
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    for (;;) {
        switch (hand_over(urls, 2000, id)) {
            case handed::taken:
                return start_result::handed_over;
            case handed::too_long:
                return start_result::refused;
            case handed::not_taken:
                break;  // no run, or one that quits or answers nothing (it keeps the folder until its end)
        }
        switch (take_folder(2 * poll_ms)) {
            case folder::taken:
                listen();
                return start_result::run_here;
            case folder::no_lock:
                rt::log(log_id, QStringLiteral("No lock on the data folder (%1): this run goes on without one: %2")
                                    .arg(no_lock_reason_, lock_path()));
                listen();
                return start_result::run_here;
            case folder::kept:
                break;
        }
        if (!told) {
            rt::log(log_id, QStringLiteral("Another run keeps the data folder: waiting up to %1 s for its end: %2")
                                .arg(wait_ms / 1000.0)
                                .arg(lock_path()));
            told = true;
        }
        if (waited.elapsed() >= wait_ms) {
            rt::log(log_id, QStringLiteral("Another run keeps the data folder and answers nothing: this start gives up "
                                           "after %1 s: %2")
                                .arg(waited.elapsed() / 1000.0)
                                .arg(lock_path()));
            return start_result::gave_up;
        }
    }
}

QString single_instance::kept_text()
{
    return QStringLiteral(
               "Another Quorvel keeps its data folder and does not answer:\n%1\n\n"
               "Close that Quorvel (or end it in the system monitor), then start Quorvel again.")
        .arg(rt::folders::documents());
}

int single_instance::end_start(start_result result)
{
    switch (result) {
        case start_result::handed_over:
        case start_result::run_here:
            return 0;
        case start_result::gave_up: {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvel"), kept_text(), QMessageBox::Ok);
            box.exec();
            return gave_up_exit_code;
        }
        case start_result::refused:
            break;
    }
    return gave_up_exit_code;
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
            // Closed before the end of a message (not a start handing over), a start that no longer
            // waits for the answer (it may have gone on), or this run quits.
            if (!complete || sender_gone(s) || !server_.isListening()) {
                if (complete && server_.isListening())
                    rt::log(log_id, QStringLiteral("A hand-over whose start no longer waits is dropped"));
                s->disconnectFromServer();
                return;
            }
            QList<QByteArray> lines = buffer->left(max_message_bytes).split('\n');
            const QString id = !lines.isEmpty() && lines.first().startsWith(id_mark)
                                   ? QString::fromUtf8(lines.takeFirst().mid(1))
                                   : QString();
            // A start that asks again (its answer came late) is answered, and takes nothing twice.
            if (id.isEmpty() || !taken_ids_.contains(id)) {
                if (!id.isEmpty()) {
                    taken_ids_.append(id);
                    if (taken_ids_.size() > remembered_ids)
                        taken_ids_.removeFirst();
                }
                emit contacted();
                int count = 0;
                for (const QByteArray& line : lines) {
                    const QString url = QString::fromUtf8(line).trimmed();
                    if (url.isEmpty() || !is_address(url))
                        continue;
                    if (++count > max_urls)
                        break;
                    emit received(url);
                }
            }
            s->write(QByteArray(1, taken));
            s->disconnectFromServer();
        };
        connect(s, &QLocalSocket::readyRead, this, take);
        connect(s, &QLocalSocket::disconnected, this, take);
    }
}

}  // namespace qv
