/*
 * Compares a point's name with an environment variable and, only in a process the tests started,
 * stops the process there or throws; elsewhere both calls simply return.
 */
#include "platform/stop_point.h"

#include <QByteArray>
#include <QString>
#include <csignal>
#include <cstdio>

#include "platform/errors.h"
#include "platform/log.h"

namespace qv::rt {

namespace {
constexpr int log_id = 2003;
}  // namespace

bool stop_point(const char* name)
{
    // Read once, at the first call; fault_point() reads its variable anew each time.
    static const QByteArray wanted = test_triggers_allowed() ? qgetenv("QUORVEL_TEST_STOP") : QByteArray();
    if (wanted.isEmpty() || wanted != name)
        return false;
    log(log_id, QStringLiteral("Stopped at ") + QString::fromLatin1(name));
    // Buffered stdio output goes out first: a process killed while stopped would lose it.
    std::fflush(nullptr);
    std::raise(SIGSTOP);
    return true;
}

void fault_point(const char* name)
{
    if (!test_triggers_allowed() || qgetenv("QUORVEL_TEST_FAIL") != name)
        return;
    log(log_id, QStringLiteral("Failing at ") + QString::fromLatin1(name));
    throw error(QStringLiteral("Test failure at ") + QString::fromLatin1(name));
}

bool test_triggers_allowed() { return qgetenv("QUORVEL_TESTING") == "1"; }

}  // namespace qv::rt
