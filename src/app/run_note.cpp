#include "app/run_note.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cerrno>

#include "platform/folders.h"

namespace qv {

namespace {
// A note's lines: "quorvel run", then "<key> <value>" (uid, host, pid, folder, socket).
run_keeper parse_note(const QByteArray& text)
{
    run_keeper k;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != "quorvel run")
        return k;
    bool has_uid = false;
    for (const QByteArray& line : lines) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        const QByteArray key = line.left(space), value = line.mid(space + 1);
        if (key == "uid")
            k.uid = uid_t(value.toULong(&has_uid));
        else if (key == "host")
            k.host = QString::fromUtf8(value);
        else if (key == "pid")
            k.pid = value.toLongLong();
        else if (key == "folder")
            k.folder = QFile::decodeName(value);
        else if (key == "socket")
            k.socket = QFile::decodeName(value);
    }
    k.alive = has_uid;  // a whole note: its readers judge whether its run lives
    return k;
}

// The note's text as it is at its path, whether its run lives or not (empty: none to read).
QByteArray read_note(int fd)
{
    QByteArray text(4096, Qt::Uninitialized);
    qsizetype at = 0;
    while (at < text.size()) {
        const ssize_t n = ::read(fd, text.data() + at, size_t(text.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
    }
    text.truncate(at);
    return text;
}

int open_note()
{
    const QByteArray path = QFile::encodeName(run_note::path());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The note at `fd`, when its file's owner is the user it names (anyone who may write the folder
// could put a file there: another user's file tells of nobody).
run_keeper read_owned(int fd)
{
    run_keeper k = parse_note(read_note(fd));
    struct stat st {};
    if (k.alive && (::fstat(fd, &st) != 0 || st.st_uid != k.uid))
        k.alive = false;
    return k;
}

enum class note_lock { held, free, cannot_judge };

// Whether a run holds the note's read lock, asked without taking any lock (two checkers at once
// each see a free note as free).
note_lock lock_on(int fd)
{
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &query) != 0)
        return note_lock::cannot_judge;  // a file system without locks (ENOLCK), or none asked here
    return query.l_type == F_UNLCK ? note_lock::free : note_lock::held;
}

// A process `pid` of user `uid` lives on this computer (as this process's system sees it).
bool process_lives(qint64 pid, uid_t uid)
{
    struct stat st {};
    return pid > 0 && ::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &st) == 0 && st.st_uid == uid;
}

// `folder` is this run's data folder, reached some other way or not: the same path, or a file made
// here is seen there. False where nothing can be made here to tell.
bool is_this_folder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString here = rt::folders::documents();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(here).canonicalFilePath())
        return true;
    const QString name = QStringLiteral("quorvel.probe-") + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray made = QFile::encodeName(here + u'/' + name);
    const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    struct stat st {};
    const bool seen = ::lstat(QFile::encodeName(folder + u'/' + name).constData(), &st) == 0;
    ::unlink(made.constData());
    return seen;
}

// The process `pid` (this user's) holds open the note at `fd`, which lies in this folder: a run
// holds its own note to its end. The note's own "folder" line is not believed (a note copied into
// another folder says what it likes); what counts is the file the process holds: this very one
// (one link, so not one linked in from another folder), or the note of this folder reached another way.
bool holds_this_note(qint64 pid, int fd)
{
    struct stat note {};
    if (pid <= 0 || ::fstat(fd, &note) != 0)
        return false;
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* dir = ::opendir(fds.constData());
    if (!dir)
        return false;  // not this user's process, or gone
    const QString name = QFileInfo(run_note::path()).fileName();
    QStringList held_notes;
    bool same_file = false;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (e->d_name[0] == '.' || ::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_dev == note.st_dev && st.st_ino == note.st_ino) {
            same_file = true;
            break;
        }
        const QString target = QFile::decodeName(fds + '/' + e->d_name);
        if (const QString path = QFileInfo(target).symLinkTarget(); QFileInfo(path).fileName() == name)
            held_notes.append(QFileInfo(path).absolutePath());
    }
    ::closedir(dir);
    if (same_file)
        return note.st_nlink == 1;
    return std::any_of(held_notes.cbegin(), held_notes.cend(), is_this_folder);
}

// A socket this user's run left at `path` (it ended without closing it): removed when nothing
// answers there, with the private folder made for it.
void remove_left_socket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || ::lstat(name.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return;
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) {
        probe.abort();
        return;
    }
    ::unlink(name.constData());
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).fileName().startsWith(rt::folders::user_folder_name() + u'-'))
        ::rmdir(QFile::encodeName(folder).constData());
}
}  // namespace

bool run_keeper::ours() const { return alive && uid == ::geteuid() && host == run_note::host(); }

bool run_keeper::reachable() const { return alive && uid == ::geteuid() && !socket.isEmpty(); }

run_note::~run_note()
{
    if (fd_ >= 0 && !kept_until_exit_)
        ::close(fd_);  // the note's run has ended for every later start
}

QString run_note::path() { return rt::folders::run_note(); }

QString run_note::host() { return QSysInfo::machineHostName(); }

// The folder's group, readable by the group or others only where they may write the folder: a
// reader could otherwise hold the lock and keep the writers out.
void run_note::share_like_folder(int fd)
{
    struct stat folder {};
    if (::stat(QFile::encodeName(rt::folders::documents()).constData(), &folder) != 0)
        return;
    struct stat file {};
    if (::fstat(fd, &file) != 0 || file.st_uid != ::geteuid())
        return;  // only its owner sets it
    if (file.st_gid != folder.st_gid)
        (void)!::fchown(fd, uid_t(-1), folder.st_gid);  // only a group this user is in
    mode_t mode = 0600;
    if ((folder.st_mode & 0030) == 0030)
        mode |= 0040;
    if ((folder.st_mode & 0003) == 0003)
        mode |= 0004;
    if ((file.st_mode & 07777) != mode)
        ::fchmod(fd, mode);
}

run_keeper run_note::keeper()
{
    const int fd = open_note();
    if (fd < 0)
        return {};
    run_keeper k = read_owned(fd);
    const note_lock lock = lock_on(fd);
    // Where the note cannot be locked, its run lives while its process does and holds this note (one
    // on another computer, or another user's, cannot be asked: believed, as the folder's lock says kept).
    if (lock == note_lock::free ||
        (lock == note_lock::cannot_judge && k.host == host() &&
         (!process_lives(k.pid, k.uid) || (k.uid == ::geteuid() && !holds_this_note(k.pid, fd)))))
        k.alive = false;
    ::close(fd);
    return k;
}

run_keeper run_note::unlocked_keeper()
{
    const int fd = open_note();
    if (fd < 0)
        return {};
    run_keeper k = read_owned(fd);
    // The host name is not asked: a process of this computer's answers at its socket (the computer may
    // have been renamed since the note).
    if (!k.reachable() || k.pid == ::getpid() || !process_lives(k.pid, k.uid) || !holds_this_note(k.pid, fd))
        k.alive = false;
    ::close(fd);
    return k;
}

bool run_note::write(const QString& socket, int* error)
{
    const QByteArray at = QFile::encodeName(path());
    const QByteArray fresh = at + ".new";
    // The note of the run before (it has ended: this run holds the lock): its socket goes.
    if (const int old = open_note(); old >= 0) {
        const run_keeper before = parse_note(read_note(old));
        ::close(old);
        if (before.ours() && before.socket != socket)
            remove_left_socket(before.socket);
    }
    ::unlink(fresh.constData());  // one a run that was killed while writing left
    // Readable and writable: the read lock needs a descriptor open for reading.
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    QByteArray text = "quorvel run\nuid " + QByteArray::number(::geteuid()) + "\nhost " + host().toUtf8() + "\npid " +
                      QByteArray::number(::getpid()) + "\nfolder " + QFile::encodeName(rt::folders::documents()) + '\n';
    if (!socket.isEmpty())
        text += "socket " + QFile::encodeName(socket) + '\n';
    bool ok = fd >= 0;
    if (ok) {
        share_like_folder(fd);
        // Where the system gives no lock, the note is written all the same: starts then judge by its process.
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) &&
             (::fcntl(fd, F_OFD_SETLK, &lock) == 0 || errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) &&
             ::rename(fresh.constData(), at.constData()) == 0;
    }
    *error = errno;
    if (!ok) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(fresh.constData());
        }
        return false;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace qv
