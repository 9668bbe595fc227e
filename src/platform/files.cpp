/*
 * Reads, replaces, appends, copies and tidies files given by folder and name; the checked calls
 * turn a failed system call into an exception with its path and errno. Whole-file writes run
 * through write_file, which fills a hidden temporary beside the target and renames it over the
 * target, so a reader finds the old bytes or the new ones, not a mix. The write steps pass through
 * seams that can make them fail with a chosen errno. The temporary's name carries the process id,
 * by which remove_left_temporaries tells a leftover from a write in progress. The in_handler
 * functions stand apart: they use bare system calls and report by return value.
 */
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "platform/errors.h"
#include "platform/scheduler.h"

namespace qv::rt::files {

// An absolute name wins over dir, since QDir::filePath returns it unchanged.
QString combine(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    return QDir(dir).filePath(name);
}

// Follows links, so a link whose target is gone counts as not there.
bool exists(const QString& dir, const QString& name) { return QFileInfo::exists(combine(dir, name)); }

// The yes-or-no form of copy_checked: its read and write failures both derive from error and end
// as false. Copying a file onto itself gives true with nothing written.
bool copy(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name)
{
    try {
        copy_checked(dir, name, to_dir, to_name);
        return true;
    } catch (const error&) {
        return false;
    }
}

bool remove(const QString& dir, const QString& name) { return QFile::remove(combine(dir, name)); }

namespace {
read_seam reads_seam;
}

void set_read_seam(read_seam s) { reads_seam = std::move(s); }

// Ends well when the file is already gone, so it can be repeated. An errno from the seam stands in
// for the unlink, which is then not tried.
void remove_checked(const QString& dir, const QString& name)
{
    const QString path = combine(dir, name);
    int e = reads_seam.remove ? reads_seam.remove(path) : 0;
    if (e == 0 && ::unlink(QFile::encodeName(path).constData()) != 0)
        e = errno;
    if (e != 0 && e != ENOENT)
        throw io_error(QStringLiteral("Cannot remove %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))), path,
                       e);
}

// Sorted by name, folders and hidden entries included. Without QDir::System, Qt leaves out pipes,
// sockets, devices and broken links. A folder that does not exist gives an empty list.
QStringList list(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// 0 for a missing file as well as for an empty one.
qint64 size(const QString& dir, const QString& name) { return QFileInfo(combine(dir, name)).size(); }

// Returns the new name within dir, or an empty string when the rename failed and everything stays
// where it was. With clock::now() at 5, a.db becomes a.db.corrupt-5 and a.db-wal becomes
// a.db.corrupt-5-wal, so SQLite still finds the journal beside its database.
QString move_aside(const QString& dir, const QString& name)
{
    const QString aside = name + QStringLiteral(".corrupt-") + QString::number(clock::now());
    if (!QFile::rename(combine(dir, name), combine(dir, aside)))
        return {};
    // A journal left beside the new file would be played into it: it goes with the old one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString from = combine(dir, name + QLatin1String(suffix));
        if (QFile::exists(from))
            QFile::rename(from, combine(dir, aside + QLatin1String(suffix)));
    }
    return aside;
}

bool open_regular(QFile& file, const QString& path)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK lets the open return at once on a pipe nobody writes to; it is cleared again
    // below, once the descriptor has proved to be a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The type is checked on the open descriptor, not on the path, so what was checked is what
    // gets read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
#endif
}

// Only ENOENT gives nullopt. An empty file gives an empty array, and every other failure throws,
// so a caller cannot take an unreadable file for an absent one.
std::optional<QByteArray> read_if_present(const QString& dir, const QString& name)
{
    const QString path = combine(dir, name);
    const QByteArray file = QFile::encodeName(path);
    int fd;
    do
        fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw read_error(path, errno);
    }
    // Does not return. The errno comes in as an argument, so it is taken before close can change
    // it.
    const auto fail = [&](int e) {
        ::close(fd);
        throw read_error(path, e);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(errno);
    if (S_ISDIR(st.st_mode))
        fail(EISDIR);
    if (!S_ISREG(st.st_mode))
        fail(EINVAL);  // a pipe or a device: nothing to wait for
    // Asked after the real open, so a missing file stays nullopt whatever the seam says.
    if (const int e = reads_seam.read ? reads_seam.read(path) : 0)
        fail(e);
    QByteArray data;
    // The size is only a hint for the buffer. The loop reads until read gives 0, so a file that
    // has grown since, or one that reports size 0, is still read to its end.
    data.reserve(qsizetype(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        if (n == 0)
            break;
        data.append(chunk, n);
    }
    ::close(fd);
    return data;
}

QByteArray read_bytes(const QString& dir, const QString& name)
{
    if (std::optional<QByteArray> data = read_if_present(dir, name))
        return *std::move(data);
    throw read_error(combine(dir, name), ENOENT);
}

QString read_string(const QString& dir, const QString& name) { return QString::fromUtf8(read_bytes(dir, name)); }

// "a\r\nb\n" gives a and b, "a\n\n" gives a and an empty line, and an empty file gives no lines. A
// lone carriage return stays in its line.
QStringList read_lines(const QString& dir, const QString& name)
{
    QString text = read_string(dir, name);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the final line break does not start a line
    return lines;
}

namespace {
write_seam seam;

// The seam's errno for a step, or 0.
int seam_fails(write_step step) { return seam.fail ? seam.fail(step) : 0; }

// The word ends up in brackets in write_error's message.
const char* step_name(write_step step)
{
    switch (step) {
        case write_step::open:
            return "open";
        case write_step::write:
            return "write";
        case write_step::sync:
            return "sync";
        case write_step::close:
            return "close";
        case write_step::rename:
            return "rename";
        case write_step::sync_folder:
            return "sync the folder";
    }
    return "";
}

// One step's system call, failed instead by the seam when it says so; EINTR is retried.
template <typename Call>
auto step_call(write_step step, Call call)
{
    // A failure from the seam looks to the caller like a real one: -1 with errno set. A seam that
    // answers EINTR is asked again, so it must change its answer at some point or the loop does
    // not end.
    for (;;) {
        if (const int e = seam_fails(step)) {
            errno = e;
            if (e == EINTR)
                continue;
            return decltype(call())(-1);
        }
        const auto r = call();
        if (r < 0 && errno == EINTR)
            continue;
        return r;
    }
}

// Writes every byte, looping on short writes; false with errno set.
bool write_all(int fd, const QByteArray& data)
{
    const char* at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // With a write_limit of 4, ten bytes go out as 4, 4 and 2. The seam is asked before each
        // of them, so a failure can be placed in the middle of the data.
        const size_t chunk = size_t(seam.write_limit > 0 ? std::min(left, seam.write_limit) : left);
        const ssize_t n = step_call(write_step::write, [&] { return ::write(fd, at, chunk); });
        if (n < 0)
            return false;
        // A write that takes nothing sets no errno and would keep the loop going without progress,
        // so it is turned into an I/O error.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// Closes a descriptor; on Linux the descriptor is gone even when close reports EINTR.
bool close_checked(int fd)
{
    // The descriptor is closed even when the seam fails the step, so whatever the result, the
    // caller must not close it again.
    if (const int e = seam_fails(write_step::close)) {
        ::close(fd);
        errno = e;
        return false;
    }
    return ::close(fd) == 0 || errno == EINTR;
}

// A rename lasts through a power cut only once the folder that holds the name is synced. The
// seam's sync_folder step is asked twice, at the open and at the fsync.
bool sync_folder(const QByteArray& folder)
{
    const int dfd = step_call(write_step::sync_folder,
                              [&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dfd < 0)
        return false;
    const bool synced = step_call(write_step::sync_folder, [&] { return ::fsync(dfd); }) == 0 ||
                        errno == EINVAL;  // a file system that cannot sync a folder
    // close may change errno, which the caller reads for its message.
    const int e = errno;
    ::close(dfd);
    errno = e;
    return synced;
}

// `next` gives the bytes piece by piece, empty at the end. `keep_mode`: a target already there
// keeps its mode.
void write_file(const QString& named, const std::function<QByteArray()>& next, int mode, bool synced,
                bool keep_mode = true)
{
    // A link is written through, as before: its target is replaced, the link stays.
    const QFileInfo as_named(named);
    // A link whose target does not exist has an empty canonical path. The link's own name is used
    // then, and the rename replaces the link itself.
    const QString path =
        as_named.isSymLink() && !as_named.canonicalFilePath().isEmpty() ? as_named.canonicalFilePath() : named;
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat existing {};
    // Stays true only when a regular file is already there, so existing holds a usable mode
    // wherever keep_mode is read below.
    keep_mode = keep_mode && ::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    static std::atomic<unsigned> serial{0};
    QByteArray temp;
    int fd = -1;
    // A leftover of an earlier process with the same id can already hold the name. EEXIST moves on
    // to the next serial number; any other errno ends the search at once.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        // Process 42 writing notes.txt gets .notes.txt.42-0.part first. It lies in the target's
        // own folder because rename works only within one file system. The pattern in
        // remove_left_temporaries must match this form.
        temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                 QStringLiteral(".%1-%2.part").arg(::getpid()).arg(serial++));
        fd = step_call(write_step::open, [&] {
            return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        });
        if (fd < 0 && errno != EEXIST)
            throw write_error(path, write_step::open, errno);
    }
    if (fd < 0)
        throw write_error(path, write_step::open, EEXIST);
    // Removes the temporary and throws, leaving the target as it was. `open` is false once
    // close_checked has run: the descriptor's number may by then belong to another thread's file.
    const auto fail = [&](write_step step, int e, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temp.constData());
        throw write_error(path, step, e);
    };
    // open reduces its mode by the umask, so the old mode is set explicitly, and before any data
    // goes in. A failure here is reported as the open step.
    if (keep_mode && ::fchmod(fd, existing.st_mode & 07777) != 0)
        fail(write_step::open, errno, true);
    try {
        // An empty piece ends the file, so the source must not give one in the middle. The
        // write_error thrown by fail passes through the first handler untouched, since fail has
        // already closed and removed the temporary.
        for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
            if (!write_all(fd, piece))
                fail(write_step::write, errno, true);
    } catch (const write_error&) {
        throw;
    } catch (...) {
        // The source failed: nothing of it stays.
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    // Must come before the rename: otherwise a power cut could leave the target's name on a file
    // whose bytes never reached the disk.
    if (synced && step_call(write_step::sync, [&] { return ::fsync(fd); }) != 0)
        fail(write_step::sync, errno, true);
    if (!close_checked(fd))
        fail(write_step::close, errno, false);
    if (step_call(write_step::rename, [&] { return ::rename(temp.constData(), target.constData()); }) != 0)
        fail(write_step::rename, errno, false);
    // The new content is already in place here and the temporary is gone, so there is nothing to
    // undo. The error says only that the rename may not last through a power cut.
    if (synced && !sync_folder(folder))
        throw write_error(path, write_step::sync_folder, errno);
}

void write_file(const QString& path, const QByteArray& data, int mode, bool synced, bool keep_mode = true)
{
    // The first call hands over the data and sets given, the second returns an empty piece and
    // ends the file. Empty data ends it at the first call and leaves an empty file.
    bool given = false;
    write_file(
        path, [&] { return std::exchange(given, true) ? QByteArray() : data; }, mode, synced, keep_mode);
}
}  // namespace

io_error::io_error(const QString& message, const QString& path, int code) : error(message), path_(path), code_(code) {}

// Narrower than cause_of_errno, which also counts EFBIG as full.
bool io_error::disk_full() const { return code_ == ENOSPC || code_ == EDQUOT; }
// Goes by the errno alone, so it is also true for a read refused with EACCES, which cause_of names
// no_permission.
bool io_error::read_only() const { return code_ == EROFS || code_ == EACCES || code_ == EPERM; }
bool io_error::disk_failed() const { return code_ == EIO; }

// cause_of_words looks for "Cannot read " to tell a refused read from a refused write when only
// the text is left, so the wording must stay in step with it.
read_error::read_error(const QString& path, int code)
    : io_error(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))), path, code)
{
}

write_error::write_error(const QString& path, write_step step, int code)
    : io_error(QStringLiteral("Cannot write %1: %2 (%3)")
                   .arg(path, QString::fromLocal8Bit(std::strerror(code)), QLatin1String(step_name(step))),
               path, code),
      step_(step)
{
}

void set_write_seam(write_seam s) { seam = std::move(s); }

// Replaces a file already at the target. It does not sync the folder; a caller that needs the new
// name to last calls sync_folder afterwards.
void rename_checked(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name)
{
    const QString from = combine(dir, name), to = combine(to_dir, to_name);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int e = errno;
        throw io_error(
            QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(e))), to,
            e);
    }
}

// Unlike rename_checked it never replaces: link fails with EEXIST when the target name is taken.
void link_checked(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name)
{
    const QString from = combine(dir, name), to = combine(to_dir, to_name);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int e = errno;
        throw io_error(
            QStringLiteral("Cannot link %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(e))), to, e);
    }
}

void sync_folder(const QString& dir)
{
    // The QByteArray argument picks the inner overload, which returns a bool, so this is not a
    // call to itself.
    if (!sync_folder(QFile::encodeName(dir)))
        throw write_error(dir, write_step::sync_folder, errno);
}

// The mode, less the umask, applies to a new file only; a regular file already there keeps its
// own.
void write_bytes(const QString& dir, const QString& name, const QByteArray& data, int mode)
{
    write_file(combine(dir, name), data, mode, true);
}

void write_string(const QString& dir, const QString& name, const QString& text)
{
    write_bytes(dir, name, text.toUtf8());
}

// Still replaced by rename, so readers see no half-written text, but neither the data nor the
// folder is synced and a power cut may lose the write.
void write_string_unsynced(const QString& dir, const QString& name, const QString& text)
{
    write_file(combine(dir, name), text.toUtf8(), 0666, false);
}

// Writes into the file itself, not through a temporary. Only one writer may append at a time,
// because a failure cuts the file back to the size it had at the start.
void append_bytes(const QString& dir, const QString& name, const QByteArray& data, bool sync, int mode)
{
    const QString path = combine(dir, name);
    const QByteArray file = QFile::encodeName(path);
    const int fd = step_call(write_step::open,
                             [&] { return ::open(file.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode); });
    if (fd < 0)
        throw write_error(path, write_step::open, errno);
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    // If 30 of 50 bytes reach a file of 100 before the disk is full, it is cut back to 100.
    // Without a known size nothing is cut.
    const auto fail = [&](write_step step, int e) {
        // A line half written is taken back: the file ends as it did.
        if (sized) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
        }
        ::close(fd);
        throw write_error(path, step, e);
    };
    if (!write_all(fd, data))
        fail(write_step::write, errno);
    if (sync && step_call(write_step::sync, [&] { return ::fdatasync(fd); }) != 0)
        fail(write_step::sync, errno);
    // No cutting back here: the descriptor is gone, and the appended bytes may be in the file
    // although the call throws.
    if (!close_checked(fd))
        throw write_error(path, write_step::close, errno);
}

// Keeps only one piece in memory at a time. If next throws, the temporary is removed, the target
// stays as it was and the exception goes on to the caller.
void write_pieces(const QString& dir, const QString& name, const std::function<QByteArray()>& next, int mode)
{
    write_file(combine(dir, name), next, mode, true);
}

void copy_checked(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name, int mode)
{
    const QString from = combine(dir, name), to = combine(to_dir, to_name);
    QFile source;
    if (!open_regular(source, from))
        throw error(QStringLiteral("Cannot read %1").arg(from));
    const QByteArray data = source.readAll();
    // readAll returns what it got before a failure, so without this check a part of the source
    // could be written as a whole copy.
    if (source.error() != QFileDevice::NoError)
        throw error(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
    // Writing a file over itself would only swap it for one with `mode`. A target that does not
    // exist has an empty canonical path, which does not equal that of an existing source.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return;
    // A copy is private to the owner, whatever the target was.
    write_file(to, data, mode, true, false);
}

namespace {
// The process `pid` lives and runs this program: the same binary, or a binary of the same name
// (another build). One whose binary this process may not look into counts by its name alone.
bool runs_this_program(qint64 pid)
{
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    struct stat theirs {};
    // No folder under /proc means no such process, so the id in a temporary's name is out of use.
    if (::stat(proc.constData(), &theirs) != 0)
        return false;
    struct stat mine {};
    // Device and inode together identify the binary, whatever path it was started by. After the
    // binary is replaced on disk they differ, and the name below decides.
    if (::stat((proc + "/exe").constData(), &theirs) == 0 && ::stat("/proc/self/exe", &mine) == 0 &&
        theirs.st_dev == mine.st_dev && theirs.st_ino == mine.st_ino)
        return true;
    const auto name_of = [](const QByteArray& folder) {
        QFile comm(QFile::decodeName(folder + "/comm"));
        return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
    };
    const QByteArray name = name_of(proc);
    // An unreadable name counts as this program: in doubt the temporary is kept.
    return name.isEmpty() || name == name_of("/proc/self");
}

// This process holds a lock taken with flock() on `file` (as the system lists it in /proc/locks).
bool holds_lock(const QString& file)
{
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->" after the number.
    const QByteArray inode = QByteArray::number(::major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                             QByteArray::number(::minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                             QByteArray::number(qulonglong(st.st_ino));
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // In a waiter's line everything from FLOCK on moves one place to the right, so f[1] is
        // "->" and a lock only waited for does not count.
        if (f.size() >= 6 && f[1] == "FLOCK" && f[4] == pid && f[5] == inode)
            return true;
    }
    return false;
}
}  // namespace

// Returns the names actually removed; an empty `names` means temporaries of every target. While
// this process holds `lock`, the owner's id is not looked at, so even its own unfinished
// temporaries would go: call it then before writing in dir. Without the lock, only those whose
// process is gone or runs another program are removed.
QStringList remove_left_temporaries(const QString& dir, const QString& lock, const QStringList& names)
{
    // .notes.txt.42-7.part gives notes.txt as the first capture and 42 as the second. At most ten
    // digits keep the id well within toLongLong's range.
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.([1-9][0-9]{0,9})-[0-9]+\\.part$"));
    const bool all = holds_lock(lock);
    QStringList removed;
    for (const QString& entry : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temporary.match(entry);
        if (!m.hasMatch() || (!names.isEmpty() && !names.contains(m.captured(1))))
            continue;
        const QByteArray path = QFile::encodeName(combine(dir, entry));
        struct stat st {};
        // lstat, because QDir::Files also lists links to files; a link with a matching name is
        // left alone.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!all && runs_this_program(m.captured(2).toLongLong()))
            continue;
        if (::unlink(path.constData()) == 0)
            removed << entry;
    }
    return removed;
}

namespace in_handler {
// The name is fixed by the caller, so a leftover is unlinked first; otherwise O_EXCL would refuse
// it. Only the owner may read the result.
int open_temporary(const char* temp)
{
    ::unlink(temp);
    int fd;
    do
        fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Works on the caller's buffer with no allocation, exception or seam, unlike the write_all above.
bool write_all(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        size -= size_t(w);
    }
    return true;
}

// Takes over the descriptor and closes it in every case. The target is replaced only if both sync
// and close succeeded; otherwise the temporary is removed and the target stays. The folder is not
// synced.
bool finish(int fd, const char* temp, const char* target)
{
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    if (synced && closed && ::rename(temp, target) == 0)
        return true;
    ::unlink(temp);
    return false;
}
}  // namespace in_handler

}  // namespace qv::rt::files
