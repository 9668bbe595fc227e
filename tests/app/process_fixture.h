#pragma once
// Helpers of the tests that start the built program as a process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "platform/kvstore.h"

namespace qv::test {

// The state letter of a running process ('T' stopped), or 0 when it has none.
inline char process_state(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const auto at = line.lastIndexOf(')');  // the name in parentheses may hold blanks
    return at >= 0 && at + 2 < line.size() ? line[at + 2] : 0;
}

// A data folder an earlier run left: a player chosen, the account page skipped.
inline void prepare_started_folder(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    rt::kvstore kvs;
    ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
    kvs.put(QStringLiteral("AccountSkip"), 1);
    kvs.put(QStringLiteral("playername"), QStringLiteral("Ann"));
    kvs.put(QStringLiteral("uniqueid"), QStringLiteral("ID-1"));
    kvs.put(QStringLiteral("age"), QStringLiteral("25-30"));
    kvs.put(QStringLiteral("yob"), 1999);
    kvs.close();
}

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
