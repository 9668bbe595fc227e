#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

#include "platform/log.h"

namespace qv::rt {

namespace {
constexpr int log_id = 2004;
constexpr int quit_signal_numbers[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int count = int(sizeof quit_signal_numbers / sizeof quit_signal_numbers[0]);

// The pipe is made once and never closed: a handler still running on another thread never writes
// into a descriptor that has been given to something else.
int pipe_fds[2] = {-1, -1};
std::atomic<int> asked{0};  // the first signal of this object's run, 0 before it
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free atomic");
struct sigaction previous[count];
bool replaced[count] = {};
quit_signals* current = nullptr;

// Only async-signal-safe calls here.
void on_quit_signal(int sig)
{
    const int saved_errno = errno;
    int none = 0;
    if (asked.compare_exchange_strong(none, sig)) {
        const unsigned char byte = static_cast<unsigned char>(sig);
        [[maybe_unused]] const ssize_t written = ::write(pipe_fds[1], &byte, 1);
    } else if (sig == SIGINT) {
        // Ctrl+C again while the quit goes on: the default action, delivered when this handler
        // returns (the signal is blocked until then).
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGINT, &dfl, nullptr);
        raise(SIGINT);
    }
    errno = saved_errno;
}

bool make_pipe()
{
    if (pipe_fds[0] >= 0)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    pipe_fds[0] = fds[0];
    pipe_fds[1] = fds[1];
    return true;
}

void drain()
{
    unsigned char buffer[16];
    while (::read(pipe_fds[0], buffer, sizeof buffer) > 0) {
    }
}
}  // namespace

quit_signals::quit_signals(QObject* parent) : QObject(parent)
{
    if (current) {
        log(log_id, QStringLiteral("Quit signals already taken by another object"), 0xFFFF0000);
        return;
    }
    if (!make_pipe()) {
        log(log_id, QStringLiteral("Quit signals not handled: no pipe"), 0xFFFF0000);
        return;
    }
    current = this;
    drain();
    asked = 0;
    notifier_ = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &quit_signals::take);

    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int sig : quit_signal_numbers)
        sigaddset(&sa.sa_mask, sig);  // one handler at a time on a thread
    for (int i = 0; i < count; ++i) {
        replaced[i] = false;
        if (sigaction(quit_signal_numbers[i], nullptr, &previous[i]) != 0)
            continue;
        // Ignored by whoever started the process: it stays so.
        if (!(previous[i].sa_flags & SA_SIGINFO) && previous[i].sa_handler == SIG_IGN)
            continue;
        replaced[i] = sigaction(quit_signal_numbers[i], &sa, nullptr) == 0;
    }
}

quit_signals::~quit_signals()
{
    if (current != this)
        return;
    for (int i = 0; i < count; ++i)
        if (replaced[i])
            sigaction(quit_signal_numbers[i], &previous[i], nullptr);
    current = nullptr;
}

const char* quit_signals::name(int sig)
{
    switch (sig) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal";
    }
}

void quit_signals::take()
{
    drain();
    const int sig = asked.load();
    if (sig == 0)
        return;
    notifier_->setEnabled(false);  // one quit per run
    log(log_id, QStringLiteral("Quit asked by ") + QString::fromLatin1(name(sig)));
    emit quit_asked(sig);
}

}  // namespace qv::rt
