#pragma once
// The process's memory figures, read from /proc/self/status.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace qv::bench {

// A line of /proc/self/status in KB ("VmRSS:", "VmHWM:"), or -1.
inline qint64 status_kb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

}  // namespace qv::bench
