#include "app/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>

#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_file.h"

namespace qv::installation {

namespace {
constexpr int log_id = 1;
constexpr qsizetype listed_at_most = 8;

bool readable_file(const QString& path) { return QFileInfo(path).isFile() && QFileInfo(path).isReadable(); }

// A SQLite file begins with its format's name; an empty or cut file does not.
bool readable_database(const QString& path)
{
    QFile f(path);
    if (!readable_file(path) || !rt::files::open_regular(f, path))
        return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}
}  // namespace

QStringList missing_files()
{
    const QString assets = rt::folders::assets();
    QStringList missing;
    // Every layout a page of this program loads (the pages register them by name), found as the
    // layouts are: NAME.json in a layout folder, the name's case aside.
    QHash<QString, QString> layout_files;
    for (const QString& dir : rt::layout_file::folders())
        for (const QString& file : QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable))
            if (!layout_files.contains(file.toLower()))
                layout_files.insert(file.toLower(), QDir(dir).filePath(file));
    for (const QString& name : rt::layout::registered_layouts()) {
        const QString path = layout_files.value(name.toLower() + QStringLiteral(".json"));
        if (path.isEmpty() || !readable_file(path))
            missing << QStringLiteral("layouts/") + name + QStringLiteral(".json");
    }
    // The catalogue: games, norms, languages and texts; percentiles beside it.
    if (!readable_database(rt::files::combine(assets, QStringLiteral("norms.db"))))
        missing << QStringLiteral("norms.db");
    const QString percentiles = rt::files::combine(assets, QStringLiteral("percentiles.csv"));
    if (!readable_file(percentiles) || QFileInfo(percentiles).size() == 0)
        missing << QStringLiteral("percentiles.csv");
    return missing;
}

QString damaged_text(const QStringList& missing)
{
    QStringList listed = missing.mid(0, listed_at_most);
    if (missing.size() > listed_at_most)
        listed << QStringLiteral("and %1 more").arg(missing.size() - listed_at_most);
    QString text = QStringLiteral(
                       "Quorvel cannot start: its installation is damaged. Its folder\n%1\nlacks files it needs "
                       "(or holds them damaged):\n%2\n\n")
                       .arg(misc::shown_path(rt::folders::assets()), listed.join(QLatin1Char('\n')));
    if (!qEnvironmentVariableIsEmpty("QUORVEL_ASSETS"))
        return text + QStringLiteral(
                          "QUORVEL_ASSETS names that folder: make it name a complete assets folder (or unset it), "
                          "then start Quorvel again.");
    return text + QStringLiteral("Install Quorvel again, then start it.");
}

bool check_and_tell()
{
    const QStringList missing = missing_files();
    if (missing.isEmpty())
        return true;
    rt::log(log_id,
            QStringLiteral("The installation is damaged: %1 files missing or unreadable in %2: %3")
                .arg(missing.size())
                .arg(rt::folders::assets(), missing.join(QStringLiteral(", "))),
            0xFFFF0000);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvel"), damaged_text(missing), QMessageBox::Ok);
    box.exec();
    return false;
}

}  // namespace qv::installation
