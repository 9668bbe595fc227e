// The quit signals as the process meets them: raised for real in this process (or, where the
// process must end, in a death test's child).
#include <gtest/gtest.h>
#include <signal.h>

#include <QSignalSpy>
#include <cstdio>

#include "platform/quit_signals.h"
#include "support/fixtures.h"

using namespace qv;

namespace {

void marker_handler(int, siginfo_t*, void*) {}

struct sigaction action_of(int sig)
{
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now;
}

void set_action(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

}  // namespace

// The first signal asks for one quit, the others while it goes on are not a second one; a signal
// ignored at the start stays ignored, and a fatal signal's handler (the crash reporter's) is left as it was.
TEST(quit_signals_test, the_first_signal_asks_once_and_other_handlers_are_left_alone)
{
    struct sigaction crash {};
    crash.sa_sigaction = marker_handler;
    crash.sa_flags = SA_SIGINFO;
    sigemptyset(&crash.sa_mask);
    struct sigaction before_segv {};
    sigaction(SIGSEGV, &crash, &before_segv);
    set_action(SIGHUP, SIG_IGN);  // as nohup leaves it
    {
        rt::quit_signals quit;
        ASSERT_TRUE(quit.installed());
        QSignalSpy asked(&quit, &rt::quit_signals::quit_asked);
        EXPECT_EQ(action_of(SIGSEGV).sa_sigaction, &marker_handler);
        EXPECT_EQ(action_of(SIGHUP).sa_handler, SIG_IGN);

        raise(SIGHUP);
        raise(SIGTERM);
        raise(SIGTERM);
        EXPECT_TRUE(test::wait_until([&] { return asked.count() > 0; }, 5000));
        test::wait_until([] { return false; }, 50);  // room for a second, wrong one
        ASSERT_EQ(asked.count(), 1);
        EXPECT_EQ(asked.at(0).at(0).toInt(), SIGTERM);
    }
    // Gone, it puts the earlier actions back.
    EXPECT_EQ(action_of(SIGTERM).sa_handler, SIG_DFL);
    EXPECT_EQ(action_of(SIGHUP).sa_handler, SIG_IGN);
    EXPECT_EQ(action_of(SIGSEGV).sa_sigaction, &marker_handler);
    set_action(SIGHUP, SIG_DFL);
    sigaction(SIGSEGV, &before_segv, nullptr);
}

// Ctrl+C pressed again while the quit goes on ends the process at once, as SIGINT does by default.
TEST(quit_signals_test, a_second_ctrl_c_ends_the_process_at_once)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            rt::quit_signals quit;
            raise(SIGINT);
            std::fputs("still running\n", stderr);
            raise(SIGINT);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), "still running");
}
