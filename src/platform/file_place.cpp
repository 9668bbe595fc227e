/*
 * Sorts what stands at a path by its file type, using lstat for the path itself or stat for what
 * an open would reach, and asks the kernel whether a file takes record locks. Failed looks are
 * told apart by errno, and may_be_file turns the read_error of what_opens_at into a yes.
 */
#include "platform/file_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

#include "platform/files.h"

namespace qv::rt::files {

namespace {
place place_of(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return place::file;
    if (S_ISDIR(st.st_mode))
        return place::folder;
    if (S_ISLNK(st.st_mode))
        return place::link;
    if (S_ISFIFO(st.st_mode))
        return place::pipe;
    if (S_ISSOCK(st.st_mode))
        return place::socket;
    return place::device;
}
}  // namespace

place what_is_at(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return place::missing;
    return place_of(st);
}

place what_opens_at(const QString& path)
{
    struct stat st {};
    const int e = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? 0 : errno;
    if (e == ENOENT || e == ENOTDIR)
        return place::missing;
    if (e != 0)
        throw read_error(path, e);
    return place_of(st);
}

bool may_be_file(const QString& path)
{
    try {
        return what_opens_at(path) == place::file;
    } catch (const read_error&) {
        return true;
    }
}

bool refuses_locks(const QString& path)
{
    // O_NONBLOCK keeps a named pipe without a writer from holding up the open, and O_NOCTTY keeps
    // a terminal from becoming this process's controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A query: it takes nothing from anyone.
    struct flock query {};
    // l_len stays 0, which stands for the whole file from its start, however long it grows.
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool refused = ::fcntl(fd, F_GETLK, &query) != 0 && (errno == ENOLCK || errno == EOPNOTSUPP);
    ::close(fd);
    return refused;
}

}  // namespace qv::rt::files
