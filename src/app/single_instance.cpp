#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_place.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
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

// Lets those who may write the data folder open the lock file to lock it too (a folder a group
// shares): the folder's group, readable where the folder is. It holds nothing.
void share_like_folder(int fd)
{
    struct stat folder {};
    if (::stat(QFile::encodeName(rt::folders::documents()).constData(), &folder) != 0)
        return;
    struct stat file {};
    if (::fstat(fd, &file) == 0 && file.st_gid != folder.st_gid)
        (void)!::fchown(fd, uid_t(-1), folder.st_gid);  // only a group this user is in
    mode_t mode = 0600;
    if (folder.st_mode & 0060)
        mode |= 0040;
    if (folder.st_mode & 0006)
        mode |= 0004;
    ::fchmod(fd, mode);
}

QString user_name(uid_t uid)
{
    const passwd* p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

// What stands at the lock path where no lock can be taken, in words for the person (empty: a
// regular file of this user's).
QString foreign_object(const QByteArray& path, int error)
{
    const QString at = QFile::decodeName(path);
    switch (rt::files::what_is_at(at)) {
        case rt::files::place::missing:
            return {};
        case rt::files::place::link: {
            const QString target = QFileInfo(at).symLinkTarget();
            return QStringLiteral("a link to %1").arg(target.isEmpty() ? QStringLiteral("somewhere else") : target);
        }
        case rt::files::place::socket:
            return QStringLiteral("a socket");
        case rt::files::place::pipe:
            return QStringLiteral("a named pipe");
        case rt::files::place::folder:
            return QStringLiteral("a folder");
        case rt::files::place::device:
            return QStringLiteral("a device");
        case rt::files::place::file:
            break;
    }
    struct stat st {};
    if ((error == EACCES || error == EPERM) && ::lstat(path.constData(), &st) == 0)
        return QStringLiteral("a file of user \"%1\" that you may not open (%2)")
            .arg(user_name(st.st_uid), QString::fromLocal8Bit(std::strerror(error)));
    return {};
}
}  // namespace

class single_instance::incoming : public QObject {
public:
    explicit incoming(QLocalSocket* s) : QObject(s)
    {
        // A connection that brings no whole message in time is closed (idle ones never pile up).
        deadline.set_repeating(false);
        deadline.set_interval(message_wait_ms);
        deadline.on_tick([s] { s->abort(); });
        deadline.set_enabled(true);
    }
    QByteArray bytes;
    bool done = false;
    rt::timer deadline;
};

single_instance::single_instance(QObject* parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &single_instance::on_connection);
}

single_instance::~single_instance()
{
    if (kept_until_exit_) {
        stop_listening();
        return;  // the lock's descriptor stays open: the system lets the lock go when the process ends
    }
    server_.close();
    if (lock_fd_ >= 0)
        ::close(lock_fd_);  // the lock goes with it; the file stays (removing it could let two runs lock two files)
}

QString single_instance::socket_path() { return rt::folders::data_socket(); }

bool single_instance::has_socket()
{
    struct stat st {};
    return ::lstat(QFile::encodeName(socket_path()).constData(), &st) == 0;
}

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

single_instance::folder single_instance::open_lock()
{
    // Never through a link (its target may lie anywhere), and never a fifo's wait.
    constexpr int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    const QByteArray path = QFile::encodeName(lock_path());
    lock_fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | flags, 0600);
    if (lock_fd_ >= 0) {
        share_like_folder(lock_fd_);
        return folder::taken;
    }
    int error = errno;
    if (error != EEXIST) {
        no_lock_reason_ = QString::fromLocal8Bit(std::strerror(error));
        return folder::no_lock;
    }
    // Only the system's lock on the file counts, never what the file holds; a descriptor opened
    // for reading is enough for it (a read-only folder, an immutable file, another user's lock).
    lock_fd_ = ::open(path.constData(), O_RDWR | flags);
    if (lock_fd_ < 0) {
        error = errno;
        lock_fd_ = ::open(path.constData(), O_RDONLY | flags);
        if (lock_fd_ < 0)
            error = errno;
    }
    struct stat st {};
    if (lock_fd_ >= 0 && ::fstat(lock_fd_, &st) == 0 && S_ISREG(st.st_mode))
        return folder::taken;
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
    // A link, a socket, a folder or a file this user may not open: no run can lock it, and
    // Quorvel never makes it. Someone else put it there; the person decides.
    unusable_reason_ = foreign_object(path, error);
    if (!unusable_reason_.isEmpty())
        return folder::unusable;
    no_lock_reason_ = QString::fromLocal8Bit(std::strerror(error));
    return folder::no_lock;
}

single_instance::folder single_instance::take_folder(int timeout_ms)
{
    if (locked_)
        return folder::taken;
    if (lock_fd_ < 0) {
        const folder opened = open_lock();
        if (opened != folder::taken)
            return opened;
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
    QElapsedTimer no_socket;  // since when the folder is kept with no socket here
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
            case folder::unusable:
                rt::log(log_id, QStringLiteral("The data folder's lock is %1, which this start cannot lock: it "
                                               "ends: %2")
                                    .arg(unusable_reason_, lock_path()));
                return start_result::lock_unusable;
            case folder::kept:
                break;
        }
        // A run that quits keeps its socket's place to its end; with none, the run that keeps the
        // folder has its socket elsewhere (another user's run) or none, and waiting brings nothing.
        if (has_socket())
            no_socket.invalidate();
        else if (!no_socket.isValid())
            no_socket.start();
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
        if (no_socket.isValid() && no_socket.elapsed() >= unreachable_after_ms) {
            rt::log(log_id, QStringLiteral("Another run keeps the data folder and has no socket here (%1): this start "
                                           "gives up after %2 s: %3")
                                .arg(socket_path())
                                .arg(waited.elapsed() / 1000.0)
                                .arg(lock_path()));
            return start_result::unreachable;
        }
    }
}

QString single_instance::ended_text(start_result result) const
{
    const QString folder = rt::folders::documents();
    switch (result) {
        case start_result::gave_up:
            return QStringLiteral(
                       "Another Quorvel keeps its data folder and does not answer:\n%1\n\n"
                       "Close that Quorvel (or end it in the system monitor), then start Quorvel again.")
                .arg(folder);
        case start_result::unreachable:
            return QStringLiteral(
                       "Another Quorvel is using its data folder, and this one cannot reach it (it may be another "
                       "user's, or one on another computer):\n%1\n\n"
                       "Only one Quorvel can use a data folder at a time. Close that Quorvel, then start Quorvel "
                       "again.")
                .arg(folder);
        case start_result::lock_unusable:
            return QStringLiteral(
                       "Quorvel cannot lock its data folder: its lock file is %1, not a file Quorvel can use:\n%2\n\n"
                       "Without the lock two Quorvels could change the same data at once, so Quorvel does not "
                       "start. If no other Quorvel uses this folder now, remove that "
                       "file (or have its owner remove it), then start Quorvel again.")
                .arg(unusable_reason_, lock_path());
        case start_result::run_here:
        case start_result::handed_over:
        case start_result::refused:
            break;
    }
    return {};
}

int single_instance::end_start(start_result result) const
{
    if (result == start_result::run_here || result == start_result::handed_over)
        return 0;
    const QString text = ended_text(result);
    if (!text.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorvel"), text, QMessageBox::Ok);
        box.exec();
    }
    return not_run_exit_code;
}

void single_instance::stop_listening()
{
    if (!server_.isListening())
        return;
    rt::log(log_id, QStringLiteral("Quitting: later starts wait for this run's end"));
    server_.close();
    if (!kept_until_exit_)
        return;
    // The socket's place is kept to the process's end: a start that finds it while this run keeps
    // the folder waits for that end (this run quits) instead of ending as for a run it cannot reach.
    const int place = ::open(QFile::encodeName(socket_path()).constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (place >= 0)
        ::close(place);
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
    QLocalServer::removeServer(path);  // a socket left by a run that ended abruptly, or a quit run's place
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path))
        return true;
    rt::log(log_id, QStringLiteral("No single-instance socket: ") + server_.errorString());
    return false;
}

void single_instance::on_connection()
{
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        auto* in = new incoming(s);
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s, in] { read_message(s, *in); });
        connect(s, &QLocalSocket::disconnected, this, [this, s, in] { read_message(s, *in); });
    }
}

void single_instance::read_message(QLocalSocket* s, incoming& in)
{
    if (in.done)
        return;
    in.bytes += s->readAll();
    const bool whole = in.bytes.endsWith("\n\n") || in.bytes == "\n";
    const bool too_long = in.bytes.size() > max_message_bytes;
    if (!whole && !too_long && s->state() == QLocalSocket::ConnectedState)
        return;
    in.done = true;
    in.deadline.set_enabled(false);
    if (too_long) {
        rt::log(log_id, QStringLiteral("A hand-over over %1 bytes is refused whole").arg(max_message_bytes));
    } else if (whole && server_.isListening() && sender_gone(s)) {
        rt::log(log_id, QStringLiteral("A hand-over whose start no longer waits is dropped"));
    } else if (whole && server_.isListening()) {
        take_message(s, in.bytes);
        return;
    }
    // Over the limit, closed before the end of a message (not a start handing over), a start
    // that no longer waits for the answer (it may have gone on), or this run quits.
    s->disconnectFromServer();
}

void single_instance::take_message(QLocalSocket* s, const QByteArray& message)
{
    QList<QByteArray> lines = message.split('\n');
    const QString id =
        !lines.isEmpty() && lines.first().startsWith(id_mark) ? QString::fromUtf8(lines.takeFirst().mid(1)) : QString();
    // A start that asks again (its answer came late) is answered, and takes nothing twice.
    if (first_time(id)) {
        emit contacted();
        deliver(lines);
    }
    s->write(QByteArray(1, taken));
    s->disconnectFromServer();
}

bool single_instance::first_time(const QString& id)
{
    if (id.isEmpty())
        return true;
    if (taken_ids_.contains(id))
        return false;
    taken_ids_.append(id);
    if (taken_ids_.size() > remembered_ids)
        taken_ids_.removeFirst();
    return true;
}

void single_instance::deliver(const QList<QByteArray>& lines)
{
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

}  // namespace qv
