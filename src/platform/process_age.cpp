#include "platform/process_age.h"

#include <QFile>
#include <QList>

namespace qv::rt {

// The process's start time in /proc/self/stat counts in ticks of 10 ms on the boot clock, which
// in a restored virtual machine can lie seconds away from the clocks a process reads; the main
// thread's own run and wait times are exact.
qint64 process_age_ms()
{
    QFile f(QStringLiteral("/proc/self/schedstat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
    bool ran_ok = false, waited_ok = false;
    const qint64 ran_ns = fields.size() >= 2 ? fields[0].toLongLong(&ran_ok) : 0;
    const qint64 waited_ns = fields.size() >= 2 ? fields[1].toLongLong(&waited_ok) : 0;
    if (!ran_ok || !waited_ok || ran_ns < 0 || waited_ns < 0)
        return -1;
    return (ran_ns + waited_ns) / 1000000;
}

}  // namespace qv::rt
