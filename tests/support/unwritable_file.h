#pragma once
// A file that refuses writes as a person meets one: read-only for an ordinary user, immutable
// (what `chattr +i` does) for the superuser, whom permissions do not stop.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace qv::test {

// Sets or clears the file's immutable flag (what `chattr +i` does); false where the file system or
// the process's rights do not allow it.
inline bool set_immutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Makes a file refuse writes as a person would meet it: read-only for an ordinary user,
// immutable for the superuser (whom permissions do not stop). False where neither can be done.
inline bool make_unwritable(const QString& path)
{
    if (::geteuid() == 0)
        return set_immutable(path, true);
    return QFile::setPermissions(path, QFile::ReadOwner);
}
inline void make_writable(const QString& path)
{
    if (::geteuid() == 0)
        set_immutable(path, false);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace qv::test
