#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/errors.h"
#include "platform/scheduler.h"

namespace qv::rt::files {

QString combine(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    return QDir(dir).filePath(name);
}

bool exists(const QString& dir, const QString& name) { return QFileInfo::exists(combine(dir, name)); }

bool copy(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name)
{
    const QString from = combine(dir, name), to = combine(to_dir, to_name);
    if (!QFileInfo(from).isFile())
        return false;
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return true;
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

bool remove(const QString& dir, const QString& name) { return QFile::remove(combine(dir, name)); }

QStringList list(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

qint64 size(const QString& dir, const QString& name) { return QFileInfo(combine(dir, name)).size(); }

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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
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

QByteArray read_bytes(const QString& dir, const QString& name)
{
    QFile f(combine(dir, name));
    if (!f.open(QIODevice::ReadOnly))
        throw error(QStringLiteral("Cannot open %1: %2").arg(f.fileName(), f.errorString()));
    return f.readAll();
}

QString read_string(const QString& dir, const QString& name) { return QString::fromUtf8(read_bytes(dir, name)); }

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

void write_bytes(const QString& dir, const QString& name, const QByteArray& data)
{
    QSaveFile f(combine(dir, name));
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw error(QStringLiteral("Cannot write %1: %2").arg(f.fileName(), f.errorString()));
}

void write_string(const QString& dir, const QString& name, const QString& text)
{
    write_bytes(dir, name, text.toUtf8());
}

void write_string_unsynced(const QString& dir, const QString& name, const QString& text)
{
    const QString path = combine(dir, name);
    const QByteArray data = text.toUtf8();
    QFile f(path + QStringLiteral(".part"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush()) {
        const QString why = f.errorString();
        f.close();
        f.remove();
        throw error(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    f.close();
    // rename() replaces the old file in one step: a reader finds the old text or the new one.
    if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = qt_error_string();
        f.remove();
        throw error(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
}

}  // namespace qv::rt::files
