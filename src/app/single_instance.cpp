#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
#include <optional>
#include <utility>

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

// This user may not make files in the data folder (its permissions, not a read-only file system).
bool folder_not_writable()
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(rt::folders::documents()).constData(), W_OK | X_OK, AT_EACCESS) !=
               0 &&
           (errno == EACCES || errno == EPERM);
}

// The process at the other end of a connected local socket (for a listener: the one that listened).
std::optional<ucred> peer_of(qintptr fd)
{
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return std::nullopt;
    return cred;
}

std::optional<uid_t> peer_user(qintptr fd)
{
    const std::optional<ucred> peer = peer_of(fd);
    return peer ? std::optional<uid_t>(peer->uid) : std::nullopt;
}

// This process runs on a folder it cannot lock.
bool unlocked_run = false;

bool is_own_peer(qintptr fd) { return peer_user(fd) == ::geteuid(); }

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
    stop_listening();
    server_.close();  // the socket goes
    if (!own_folder_.isEmpty())
        ::rmdir(QFile::encodeName(own_folder_).constData());
    if (kept_until_exit_)
        return;  // the lock's and the note's descriptors stay open: the system lets them go at the process's end
    if (lock_fd_ >= 0)
        ::close(lock_fd_);  // the lock goes with it; the file stays (removing it could let two runs lock two files)
}

QString single_instance::socket_path() { return rt::folders::data_socket(); }

QString single_instance::lock_path() { return rt::folders::lock_file(); }

QString single_instance::note_path() { return run_note::path(); }

single_instance::keeper single_instance::folder_keeper() { return run_note::keeper(); }

QString single_instance::reach_path()
{
    const keeper k = folder_keeper();
    return k.reachable() ? k.socket : socket_path();
}

bool single_instance::runs_unlocked() { return unlocked_run; }

bool single_instance::own_run_here()
{
    if (folder_keeper().ours())
        return true;
    // A run on a folder that cannot be locked: its process answers at its noted socket.
    if (const keeper k = run_note::unlocked_keeper(); k.alive) {
        QLocalSocket s;
        s.connectToServer(k.socket);
        const std::optional<ucred> peer = s.waitForConnected(1000) ? peer_of(s.socketDescriptor()) : std::nullopt;
        s.abort();
        if (peer && peer->uid == ::geteuid() && peer->pid == k.pid)
            return true;
    }
    // A run that could write no note (a read-only folder) listens at the usual path.
    QLocalSocket s;
    s.connectToServer(socket_path());
    const bool ours = s.waitForConnected(1000) && is_own_peer(s.socketDescriptor());
    s.abort();
    return ours;
}

single_instance::handed single_instance::hand_over(const QStringList& urls, int timeout_ms, const QString& id,
                                                   const QString& path, uid_t* stranger_uid, qint64 pid)
{
    QLocalSocket s;
    s.connectToServer(path.isEmpty() ? reach_path() : path);
    if (!s.waitForConnected(timeout_ms))
        return handed::not_taken;
    // Only to a run of this user's: whatever else listens there is told nothing.
    const std::optional<ucred> peer = peer_of(s.socketDescriptor());
    if (!peer || peer->uid != ::geteuid()) {
        s.abort();
        if (stranger_uid)
            *stranger_uid = peer ? peer->uid : uid_t(-1);
        return handed::stranger;
    }
    // The note's run, not a process its note did not name (a note copied from a folder another run keeps).
    if (pid > 0 && peer->pid != pid) {
        s.abort();
        return handed::other_process;
    }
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
    return answered ? handed::taken : handed::unanswered;
}

single_instance::opening single_instance::open_lock()
{
    // Never through a link (its target may lie anywhere), and never a fifo's wait.
    constexpr int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    const QByteArray path = QFile::encodeName(lock_path());
    lock_fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | flags, 0600);
    if (lock_fd_ >= 0) {
        run_note::share_like_folder(lock_fd_);
        return opening::opened;
    }
    int error = errno;
    if (error != EEXIST) {
        no_lock_reason_ = QString::fromLocal8Bit(std::strerror(error));
        return opening::no_lock;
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
    if (lock_fd_ >= 0 && ::fstat(lock_fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        run_note::share_like_folder(lock_fd_);  // an older run's file of this user's, made readable to readers
        return opening::opened;
    }
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
    }
    // Another user's file this user may not open, in a folder this user may not write either:
    // this start can change nothing there, so it needs no lock (start-up says nothing is saved).
    if ((error == EACCES || error == EPERM) && folder_not_writable()) {
        no_lock_reason_ = QStringLiteral("this user may not write the folder");
        return opening::no_lock;
    }
    // A link, a socket, a folder or a file this user may not open: no run can lock it, and
    // Quorvel never makes it. Someone else put it there; the person decides.
    unusable_reason_ = foreign_object(path, error);
    if (!unusable_reason_.isEmpty())
        return opening::unusable;
    no_lock_reason_ = QString::fromLocal8Bit(std::strerror(error));
    return opening::no_lock;
}

single_instance::folder single_instance::take_folder(int timeout_ms)
{
    if (locked_)
        return folder::taken;
    if (lock_fd_ < 0) {
        switch (open_lock()) {
            case opening::opened:
                break;
            case opening::no_lock:
                return folder::no_lock;
            case opening::unusable:
                return folder::unusable;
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
            locks_refused_ = true;  // ENOLCK (a network folder without its lock service), or no locks at all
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

bool single_instance::write_note()
{
    if (!locked_ && !locks_refused_ && !lock_untrusted_)
        return false;
    int error = 0;
    if (note_.write(listening_path_, &error))
        return true;
    rt::log(log_id, QStringLiteral("No note beside the lock (%1): later starts look for this run at %2")
                        .arg(QString::fromLocal8Bit(std::strerror(error)), socket_path()));
    return false;
}

bool single_instance::worth_waiting_for(const keeper& k, handed last, uid_t stranger)
{
    if (last == handed::unanswered) {
        // A process of this user's answered at the socket (the note's run, where the note named it):
        // it is on this computer, whatever its note's host name; there, held, or quitting.
        unreached_ = unreached::unknown;
        unreached_who_.clear();
        return true;
    }
    if (k.alive && k.host != run_note::host()) {
        unreached_ = unreached::other_computer;
        unreached_who_ = k.host;
    } else if (k.alive && k.uid != ::geteuid()) {
        unreached_ = unreached::other_user;
        unreached_who_ = user_name(k.uid);
    } else if (k.alive && k.socket.isEmpty()) {
        unreached_ = unreached::no_socket;
        unreached_who_.clear();
    } else if (last == handed::stranger) {
        unreached_ = unreached::stranger;
        unreached_who_ = user_name(stranger);
        return !k.alive;  // with no note, the run may be one that starts: its note tells where it listens
    } else {
        unreached_ = unreached::unknown;
        unreached_who_.clear();
        return true;  // a run of this user's that ends now; or one no note tells of yet
    }
    return false;
}

// A start's tries, from its first to its end.
struct single_instance::waiting {
    explicit waiting(int ms) : wait_ms(ms) { waited.start(); }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);  // one for all its tries
    const int wait_ms;
    QElapsedTimer waited;
    QElapsedTimer unheard;  // since when the folder is kept by a run that no note nor answer tells of
    bool told = false;
    bool stranger_told = false;
};

single_instance::start_result single_instance::start(const QStringList& urls, int wait_ms)
{
    waiting w(wait_ms_or_default(wait_ms));
    for (int timeout = 0;; timeout = 2 * poll_ms) {
        const folder f = take_folder(timeout);
        if (f == folder::unusable) {
            rt::log(log_id, QStringLiteral("The data folder's lock is %1, which this start cannot lock: it ends: %2")
                                .arg(unusable_reason_, lock_path()));
            return start_result::lock_unusable;
        }
        // The note is believed as the lock says kept; where the lock says free or cannot judge, only as
        // far as it proves a living run of this user's that keeps this very folder.
        const keeper k = f == folder::kept ? folder_keeper() : run_note::unlocked_keeper();
        const try_result tried = try_hand_over(urls, k, w);
        if (tried.last == handed::taken)
            return start_result::handed_over;
        if (tried.last == handed::too_long)
            return start_result::refused;
        if (f != folder::kept) {
            // Nobody's word, or the note's process does not answer at its socket: the folder is this run's,
            // unless a run that started at the same instant listens already (it is handed over to next).
            if (!k.alive || tried.last != handed::unanswered) {
                if (const std::optional<start_result> ran = run_here(f))
                    return *ran;
            } else if (f == folder::taken) {
                distrust_lock();  // it answers, and keeps the folder though the lock taken here said free
            }
        }
        if (const std::optional<start_result> ended = wait_or_end(k, tried, w))
            return *ended;
        if (f != folder::kept)
            QThread::msleep(poll_ms);  // no lock to wait on: the next look comes after a while
    }
}

single_instance::try_result single_instance::try_hand_over(const QStringList& urls, const keeper& k, waiting& w)
{
    // The note's socket is tried first, whatever its host name says: only its own process is handed to.
    try_result r;
    r.path = k.reachable() ? k.socket : socket_path();
    r.last = hand_over(urls, 2000, w.id, r.path, &r.stranger, k.reachable() ? k.pid : 0);
    if (r.last == handed::stranger && !std::exchange(w.stranger_told, true))
        rt::log(log_id, QStringLiteral("A program of user \"%1\" listens at %2, not a Quorvel of this user's: "
                                       "nothing is handed to it")
                            .arg(user_name(r.stranger), r.path));
    if (r.last == handed::other_process && !std::exchange(w.stranger_told, true))
        rt::log(log_id, QStringLiteral("Another process than the run its note names (%1) listens at %2: nothing "
                                       "is handed to it")
                            .arg(k.pid)
                            .arg(r.path));
    return r;
}

// The folder is this run's, locked or not (a lock the system refuses, or one that did not keep a run out).
// Without the lock, a run of this user's found listening at the socket is one that started at the same
// instant: its note is not written over, and nothing (the start hands over to it instead).
std::optional<single_instance::start_result> single_instance::run_here(folder f)
{
    listen();
    if (!locked_ && other_run_listens_) {
        rt::log(log_id, QStringLiteral("Another run of this data folder listens already (it started at the same "
                                       "time): this start hands over to it: %1")
                            .arg(socket_path()));
        return std::nullopt;
    }
    rt::stop_point("listening");
    if (f == folder::no_lock)
        rt::log(log_id, QStringLiteral("No lock on the data folder (%1): this run goes on without one: %2")
                            .arg(no_lock_reason_, lock_path()));
    write_note();
    if (locks_refused_ || lock_untrusted_) {
        unlocked_run = true;
        rt::log(log_id, QStringLiteral("The data folder cannot be locked here: its note alone keeps later starts "
                                       "from running beside this run: %1")
                            .arg(note_path()));
    }
    return start_result::run_here;
}

// A lock taken here that did not keep out the run the note proves (the folder reached another way,
// through a view that does not pass locks on): it is let go, and counts for nothing from now on.
void single_instance::distrust_lock()
{
    if (locked_)
        ::flock(lock_fd_, LOCK_UN);
    locked_ = false;
    if (!std::exchange(lock_untrusted_, true))
        rt::log(log_id, QStringLiteral("The data folder's lock was taken here though another run keeps the folder: "
                                       "the lock does not reach it: %1")
                            .arg(lock_path()));
}

// Another run keeps the folder: the start waits for its end, or ends when that run cannot be
// reached or the wait is over.
std::optional<single_instance::start_result> single_instance::wait_or_end(const keeper& k, const try_result& tried,
                                                                          waiting& w)
{
    if (!worth_waiting_for(k, tried.last, tried.stranger)) {
        rt::log(log_id, QStringLiteral("Another run keeps the data folder and cannot be reached from here (%1): "
                                       "this start ends: %2")
                            .arg(k.alive ? QStringLiteral("%1's on %2, socket %3")
                                               .arg(user_name(k.uid), k.host,
                                                    k.socket.isEmpty() ? QStringLiteral("none") : k.socket)
                                         : QStringLiteral("no note of it"),
                                 lock_path()));
        return start_result::unreachable;
    }
    if (k.alive || tried.last == handed::unanswered)
        w.unheard.invalidate();
    else if (!w.unheard.isValid())
        w.unheard.start();
    if (!std::exchange(w.told, true))
        rt::log(log_id, QStringLiteral("Another run keeps the data folder: waiting up to %1 s for its end: %2")
                            .arg(w.wait_ms / 1000.0)
                            .arg(lock_path()));
    if (w.waited.elapsed() >= w.wait_ms) {
        rt::log(log_id, QStringLiteral("Another run keeps the data folder and answers nothing: this start gives up "
                                       "after %1 s: %2")
                            .arg(w.waited.elapsed() / 1000.0)
                            .arg(lock_path()));
        return start_result::gave_up;
    }
    if (w.unheard.isValid() && w.unheard.elapsed() >= unreachable_after_ms) {
        rt::log(log_id, QStringLiteral("Another run keeps the data folder and neither a note nor a socket tells "
                                       "of it here (%1): this start gives up after %2 s: %3")
                            .arg(tried.path)
                            .arg(w.waited.elapsed() / 1000.0)
                            .arg(lock_path()));
        return start_result::unreachable;
    }
    return std::nullopt;
}

QString single_instance::ended_text(start_result result) const
{
    const QString folder = rt::folders::documents();
    const QString one_at_a_time = QStringLiteral("Only one Quorvel can use a data folder at a time. ");
    switch (result) {
        case start_result::gave_up:
            return QStringLiteral(
                       "Another Quorvel is using its data folder and does not answer:\n%1\n\n"
                       "Close that Quorvel (or end it in the system monitor), then start Quorvel again.")
                .arg(folder);
        case start_result::unreachable:
            switch (unreached_) {
                case unreached::other_user:
                    return QStringLiteral(
                               "Another Quorvel is using its data folder: one that user \"%1\" started, "
                               "which this one cannot reach:\n%2\n\n%3When that user has closed it, start "
                               "Quorvel again.")
                        .arg(unreached_who_, folder, one_at_a_time);
                case unreached::other_computer:
                    return QStringLiteral(
                               "Another Quorvel is using its data folder: one on the computer \"%1\", "
                               "which this one cannot reach:\n%2\n\n%3Close that Quorvel, then start "
                               "Quorvel again.")
                        .arg(unreached_who_, folder, one_at_a_time);
                case unreached::no_socket:
                    return QStringLiteral(
                               "Another Quorvel of yours is using its data folder, and this one cannot "
                               "reach it (that Quorvel could not open its socket for later starts):\n%1\n\n"
                               "%2Close that Quorvel, then start Quorvel again.")
                        .arg(folder, one_at_a_time);
                case unreached::stranger:
                    return QStringLiteral(
                               "Another Quorvel is using its data folder, and a program of user \"%1\" "
                               "listens where that Quorvel should, so this one handed it nothing:\n%2\n\n"
                               "%3Close that Quorvel, then start Quorvel again.")
                        .arg(unreached_who_, folder, one_at_a_time);
                case unreached::unknown:
                    break;
            }
            return QStringLiteral(
                       "Another Quorvel is using its data folder, and this one cannot reach it (it may be another "
                       "user's, or one on another computer):\n%1\n\n%2Close that Quorvel, then start Quorvel again.")
                .arg(folder, one_at_a_time);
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
    // The socket stays and answers nothing: a later start waits for this run's end (where no lock
    // tells, the answerless socket of the note's process shows that the run lives).
    if (server_.isListening() && !std::exchange(quitting_, true))
        rt::log(log_id, QStringLiteral("Quitting: later starts wait for this run's end"));
}

single_instance::listening single_instance::listen_at(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(sockaddr_un{}.sun_path)))
        return listening::not_here;
    // Listening replaces what is at the path, so first make sure nobody answers there.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) {
        const std::optional<uid_t> peer = peer_user(probe.socketDescriptor());
        probe.abort();
        if (peer == ::geteuid()) {
            rt::log(log_id, QStringLiteral("Another instance is listening on ") + path);
            return listening::other_run;
        }
        rt::log(log_id, QStringLiteral("A program of user \"%1\" listens at %2: this run listens elsewhere")
                            .arg(user_name(peer.value_or(uid_t(-1))), path));
        return listening::not_here;
    }
    // Only what a run of this user's leaves is replaced: a socket, or an older run's empty place file.
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        const bool own_leftover =
            st.st_uid == ::geteuid() && (S_ISSOCK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_size == 0));
        if (!own_leftover || ::unlink(name.constData()) != 0) {
            rt::log(log_id, QStringLiteral("Something that is no socket of this user's is at %1: this run listens "
                                           "elsewhere")
                                .arg(path));
            return listening::not_here;
        }
    }
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path)) {
        listening_path_ = path;
        return listening::here;
    }
    rt::log(log_id, QStringLiteral("No single-instance socket at %1: %2").arg(path, server_.errorString()));
    return listening::not_here;
}

bool single_instance::listen()
{
    if (server_.isListening())
        return !quitting_;
    other_run_listens_ = false;
    // A run of this user's that answers already (one without the lock beside this one) keeps its socket.
    if (const listening at = listen_at(socket_path()); at != listening::not_here) {
        other_run_listens_ = at == listening::other_run;
        return at == listening::here;
    }
    const QString file = QFileInfo(socket_path()).fileName();
    for (const QString& folder : rt::folders::socket_folders())
        if (const QString path = folder + u'/' + file; path != socket_path())
            if (const listening at = listen_at(path); at != listening::not_here) {
                other_run_listens_ = at == listening::other_run;
                return at == listening::here;
            }
    // A private folder of its own as the last resort: the note tells later starts where it is.
    QByteArray made = QFile::encodeName(QStringLiteral("/tmp/") + rt::folders::user_folder_name() + "-XXXXXX");
    if (::mkdtemp(made.data())) {
        own_folder_ = QFile::decodeName(made);
        if (listen_at(own_folder_ + u'/' + file) == listening::here)
            return true;
        ::rmdir(made.constData());
        own_folder_.clear();
    }
    rt::log(log_id, QStringLiteral("No single-instance socket: later starts cannot reach this run"));
    return false;
}

void single_instance::on_connection()
{
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        // Only a start of this user's is heard.
        if (const std::optional<uid_t> peer = peer_user(s->socketDescriptor()); peer != ::geteuid()) {
            rt::log(log_id, QStringLiteral("A connection from a program of user \"%1\" is refused")
                                .arg(user_name(peer.value_or(uid_t(-1)))));
            s->abort();
            s->deleteLater();
            continue;
        }
        if (quitting_) {
            s->abort();  // a quitting run takes nothing: the start is told at once
            s->deleteLater();
            continue;
        }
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
    } else if (whole && !quitting_ && sender_gone(s)) {
        rt::log(log_id, QStringLiteral("A hand-over whose start no longer waits is dropped"));
    } else if (whole && !quitting_) {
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
