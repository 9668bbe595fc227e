/*
 * Finds the folders the program works in and names the files and sockets a run keeps there. The
 * four cached folders are looked up at their first use, and later calls return that answer until
 * reset() clears it. The data folder is the base: the temporary folder, the lock and the run note
 * lie under it, and the socket's name is a hash of its path. Sockets go to a short private folder
 * where there is one, with the data folder as the fallback.
 */
#include "platform/folders.h"

#include "qv_build_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qv::rt::folders {

namespace {
// An empty string means "not looked up yet", so a runtime folder that could not be found is tried
// again at the next call.
struct cache {
    QString documents, temporary, assets, runtime;
};
cache& c()
{
    static cache s;
    return s;
}

// Makes the folder private when it is made here, with its permissions from the start; a folder
// that exists already (one the person named) keeps its own.
void make_folder(const QString& dir)
{
    if (QFileInfo(dir).isDir())
        return;
    const QString abs = QDir(dir).absolutePath();
    // Parents are made with default permissions; only the last folder gets 0700.
    QDir().mkpath(QFileInfo(abs).absolutePath());
    QDir().mkdir(abs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A socket's whole path fits in 107 bytes: the runtime folder leaves room for a name of 40.
constexpr qsizetype max_runtime_bytes = 64;

// A folder of this user's own that no one else can enter (never a link to one).
bool is_private_folder(const QByteArray& path)
{
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. A mode of 0700 passes,
    // while 0750 leaves 050 under the mask and is refused.
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}
}  // namespace

void reset() { c() = cache{}; }

QString documents()
{
    auto& s = c();
    if (s.documents.isEmpty()) {
        QString dir = qEnvironmentVariable("QUORVEL_HOME");
        // Qt builds this path from the organisation and application names, so the first call has
        // to come after they are set.
        if (dir.isEmpty())
            dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + QStringLiteral("/.local/share/quorvel");
        make_folder(dir);
        // Kept absolute, so a later change of working directory does not move it.
        s.documents = QDir(dir).absolutePath();
    }
    return s.documents;
}

QString temporary()
{
    auto& s = c();
    if (s.temporary.isEmpty()) {
        const QString dir = documents() + QStringLiteral("/tmp");
        make_folder(dir);
        s.temporary = dir;
    }
    return s.temporary;
}

QString assets()
{
    auto& s = c();
    if (s.assets.isEmpty()) {
        QStringList candidates;
        candidates << qEnvironmentVariable("QUORVEL_ASSETS");
        // applicationDirPath() needs the application object; before it exists only the variable
        // and the build tree are tried.
        if (QCoreApplication::instance())
            candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/assets")
                       << QCoreApplication::applicationDirPath() + QStringLiteral("/../assets")
                       << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvel/assets");
        candidates << QStringLiteral(QV_BUILD_ASSETS_DIR);
        for (const auto& dir : candidates) {
            if (!dir.isEmpty() && QDir(dir).exists()) {
                s.assets = QDir(dir).canonicalPath();
                break;
            }
        }
        // None found: name a folder that holds nothing rather than the working directory.
        if (s.assets.isEmpty())
            s.assets = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() + QStringLiteral("/assets")
                                                    : QDir::currentPath() + QStringLiteral("/.quorvel-assets-missing");
    }
    return s.assets;
}

namespace {
QString xdg_runtime()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    // The length is counted in encoded bytes, as the socket limit is, not in characters.
    return xdg.startsWith('/') && xdg.size() <= max_runtime_bytes && is_private_folder(xdg) ? QFile::decodeName(xdg)
                                                                                            : QString();
}

QString own_tmp()
{
    const QByteArray own = QFile::encodeName(QStringLiteral("/tmp/") + user_folder_name());
    ::mkdir(own.constData(), 0700);  // one that exists is used only when it is this user's and private
    return is_private_folder(own) ? QFile::decodeName(own) : QString();
}
}  // namespace

QString runtime()
{
    auto& s = c();
    if (s.runtime.isEmpty()) {
        s.runtime = xdg_runtime();
        if (s.runtime.isEmpty())
            s.runtime = own_tmp();
    }
    return s.runtime;
}

QStringList socket_folders()
{
    QStringList folders;
    // Asks both lookups directly, since runtime() would give only the first that works; own_tmp()
    // makes its folder as a side effect.
    for (const QString& f : {xdg_runtime(), own_tmp(), documents()})
        if (!f.isEmpty() && !folders.contains(f))
            folders << f;
    return folders;
}

QString data_socket()
{
    const QString data = documents();
    // Resolving links gives one socket name however the data folder is reached; the result is
    // empty for a path that does not exist.
    const QString canonical = QFileInfo(data).canonicalFilePath();
    // With 24 hex digits, "/quorvel-" and ".socket" add 9 + 24 + 7 = 40 bytes, so a 64-byte
    // runtime folder gives 104, within the 107.
    const QByteArray name =
        QCryptographicHash::hash(QFile::encodeName(canonical.isEmpty() ? data : canonical), QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    const QString folder = runtime();
    return (folder.isEmpty() ? data : folder) + QStringLiteral("/quorvel-") + QString::fromLatin1(name) +
           QStringLiteral(".socket");
}

QString user_folder_name() { return QStringLiteral("quorvel-%1").arg(::geteuid()); }

QString lock_file() { return documents() + QStringLiteral("/quorvel.lock"); }

QString run_note() { return documents() + QStringLiteral("/quorvel.run"); }

bool is_run_file(const QString& name)
{
    // Matches a socket with any hash, not just this data folder's.
    return name == QLatin1String("quorvel.lock") || name == QLatin1String("quorvel.run") ||
           name == QLatin1String("quorvel.run.new") ||
           (name.startsWith(QLatin1String("quorvel-")) && name.endsWith(QLatin1String(".socket")));
}

QStringList library_dirs()
{
    QStringList dirs;
    if (QCoreApplication::instance())
        dirs << QCoreApplication::applicationDirPath()
             << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/quorvel");
    dirs << QStringLiteral(QV_BINARY_DIR);
    return dirs;
}

}  // namespace qv::rt::folders
