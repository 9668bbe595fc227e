/*
 * Tries the library in each library folder in turn and returns the first table whose leading int
 * equals the wanted version; a mismatch is logged and unloaded before the next folder is tried.
 */
#include "platform_ui/module_loader.h"

#include <QLibrary>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace qv::rt {

namespace {
constexpr int log_id = 0;
}

const void* load_module(const char* name, const char* entry_point, int version)
{
    const QStringList dirs = folders::library_dirs();
    for (const QString& dir : dirs) {
        // QLibrary's destructor does not unload, so a returned table stays valid after lib goes
        // out of scope.
        QLibrary lib(files::combine(dir, QString::fromLatin1(name)));
        if (!lib.load())
            continue;
        using entry = const void* (*)();
        const auto f = reinterpret_cast<entry>(lib.resolve(entry_point));
        const void* table = f ? f() : nullptr;
        if (table && *static_cast<const int*>(table) == version)
            return table;
        log(log_id, QStringLiteral("Library %1 does not match this build").arg(lib.fileName()));
        lib.unload();
    }
    log(log_id,
        QStringLiteral("Library %1 not found in %2").arg(QString::fromLatin1(name), dirs.join(QStringLiteral(", "))));
    return nullptr;
}

}  // namespace qv::rt
