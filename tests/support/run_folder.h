#pragma once
// One folder of a test binary's run for what its tests make in the system's temporary folder
// (their temporary folders, and the web engine's data that it writes into a temporary home after
// the home's folder went, while its profile lives): the run's TMPDIR, removed when the object goes,
// after the application and its web engine have ended.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace qv::test {

inline std::unique_ptr<QTemporaryDir> run_folder(const char* argv0)
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') +
                                               QFileInfo(QString::fromLocal8Bit(argv0)).fileName() +
                                               QStringLiteral("-XXXXXX"));
    if (dir->isValid()) {
        // Open to all as the system's is: a test may start the program as another user.
        ::chmod(QFile::encodeName(dir->path()).constData(), 01777);
        qputenv("TMPDIR", QFile::encodeName(dir->path()));
    }
    return dir;
}

}  // namespace qv::test
