#include "platform/file_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

namespace qv::rt::files {

place what_is_at(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return place::missing;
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

bool refuses_locks(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A query: it takes nothing from anyone.
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool refused = ::fcntl(fd, F_GETLK, &query) != 0 && (errno == ENOLCK || errno == EOPNOTSUPP);
    ::close(fd);
    return refused;
}

}  // namespace qv::rt::files
