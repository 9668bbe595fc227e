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

bool stop_point(const char* name)
{
    static const QByteArray wanted = test_triggers_allowed() ? qgetenv("QUORVEL_TEST_STOP") : QByteArray();
    if (wanted.isEmpty() || wanted != name)
        return false;
    log(log_id, QStringLiteral("Stopped at ") + QString::fromLatin1(name));
    std::fflush(nullptr);
    std::raise(SIGSTOP);
    return true;
}

bool test_triggers_allowed() { return qgetenv("QUORVEL_TESTING") == "1"; }

}  // namespace qv::rt
