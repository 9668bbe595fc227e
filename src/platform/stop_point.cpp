#include "platform/stop_point.h"

#include <QByteArray>
#include <QString>
#include <csignal>
#include <cstdio>

#include "platform/log.h"

namespace qv::rt {

namespace {
constexpr int log_id = 2003;
}  // namespace

void stop_point(const char* name)
{
    static const QByteArray wanted = qgetenv("QUORVEL_TEST_STOP");
    if (wanted.isEmpty() || wanted != name)
        return;
    log(log_id, QStringLiteral("Stopped at ") + QString::fromLatin1(name));
    std::fflush(nullptr);
    std::raise(SIGSTOP);
}

}  // namespace qv::rt
