#include "platform/file_place.h"

#include <sys/stat.h>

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

}  // namespace qv::rt::files
