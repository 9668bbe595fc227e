/*
 * Runs timers, scheduled work and coroutine sleeps against a virtual clock that moves only when a
 * test calls advance(), so the expected tick counts and times are exact. Coroutines run at once up
 * to their first wait, and the clock or run_pending() resumes them. The last test uses the Qt
 * event loop instead and so has to wait in real time.
 */
#include <gtest/gtest.h>
#include "platform/task.h"

#include "platform/coro.h"
#include "platform/scheduler.h"
#include "support/fixtures.h"

using namespace qv;

TEST(scheduler_test, virtual_time_runs_due_work_in_order)
{
    test::virtual_time vt;
    QStringList order;
    const qint64 t0 = rt::clock::now();
    vt->schedule(300, [&] { order << QStringLiteral("300"); });
    vt->schedule(100, [&] { order << QStringLiteral("100"); });
    // Due at 200, inside the first advance of 250, so only the cancel keeps it out of the order.
    // The two entries due at 100 run in the order they were scheduled.
    auto id = vt->schedule(200, [&] { order << QStringLiteral("cancelled"); });
    vt->schedule(100, [&] { order << QStringLiteral("100b"); });
    vt->cancel(id);
    vt->advance(250);
    EXPECT_EQ(order, (QStringList{"100", "100b"}));
    EXPECT_EQ(rt::clock::now() - t0, 250);
    EXPECT_EQ(rt::clock::monotonic_ms(), 250);
    // 250 + 50 reaches 300 exactly: work due at the very end of an advance runs within it.
    vt->advance(50);
    EXPECT_EQ(order.last(), "300");
}

TEST(scheduler_test, repeating_timer_ticks_until_disabled)
{
    test::virtual_time vt;
    rt::lifetime life;
    int ticks = 0;
    rt::timer t(life, 1000, [&] { ++ticks; });
    vt->advance(5000);
    EXPECT_EQ(ticks, 0);  // not enabled yet
    t.set_enabled(true);
    vt->advance(120000);  // a two-minute game
    // 120000 / 1000 = 120, which includes the tick due at the last millisecond.
    EXPECT_EQ(ticks, 120);
    t.set_enabled(false);
    vt->advance(10000);
    EXPECT_EQ(ticks, 120);
}

TEST(scheduler_test, one_shot_timer_and_destroyed_timer)
{
    test::virtual_time vt;
    rt::lifetime life;
    int ticks = 0;
    // The final false makes the timer tick once; the tick then leaves it disabled.
    rt::timer once(
        life, 500, [&] { ++ticks; }, false);
    once.set_enabled(true);
    vt->advance(2000);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(once.enabled());
    {
        // Destroyed before its first 100 ms pass. If it stayed scheduled, the advance of 1000
        // below would add ten ticks.
        rt::timer gone(life, 100, [&] { ++ticks; });
        gone.set_enabled(true);
    }
    vt->advance(1000);
    EXPECT_EQ(ticks, 1);
}

TEST(scheduler_test, timer_handler_may_disable_itself)
{
    test::virtual_time vt;
    rt::lifetime life;
    int ticks = 0;
    rt::timer t(life, 100);
    // The handler is set after construction because it refers to the timer itself. It disables the
    // timer at 300 ms, from inside a tick, and the other 700 ms must add nothing.
    t.on_tick([&] {
        if (++ticks == 3)
            t.set_enabled(false);
    });
    t.set_enabled(true);
    vt->advance(1000);
    EXPECT_EQ(ticks, 3);
}

// The sleeps' owner is static so that it outlives every coroutine started here.
static rt::lifetime& test_owner()
{
    static rt::lifetime life;
    return life;
}

// The name is taken by value, so the coroutine keeps its own copy across the wait; the log is a
// pointer and must outlive the coroutine.
static QCoro::Task<int> sleeper(QStringList* log, QString name, qint64 ms)
{
    *log << name + QStringLiteral(":start");
    co_await rt::sleep(test_owner(), ms);
    *log << name + QStringLiteral(":end");
    co_return int(ms);
}

TEST(scheduler_test, sleep_zero_yields_first_in_first_out)
{
    test::virtual_time vt;
    QStringList log;
    auto a = rt::start(sleeper(&log, QStringLiteral("a"), 0));
    auto b = rt::start(sleeper(&log, QStringLiteral("b"), 0));
    // Coroutines start eagerly and run up to their first wait.
    EXPECT_EQ(log, (QStringList{"a:start", "b:start"}));
    // A sleep of zero still suspends, and resumes here without the clock moving.
    vt->run_pending();
    EXPECT_EQ(log, (QStringList{"a:start", "b:start", "a:end", "b:end"}));
    EXPECT_TRUE(a.done() && b.done());
}

static QCoro::Task<int> chain(QStringList* log)
{
    // The waits follow one another, 2000 then 500, so the chain ends at 2500 ms (1999 + 501 in the
    // test). Awaiting h twice adds its 500 twice: 2000 + 500 + 500 = 3000.
    const int first = co_await sleeper(log, QStringLiteral("x"), 2000);
    auto h = rt::start(sleeper(log, QStringLiteral("y"), 500));
    const int second = co_await h;
    const int again = co_await h;  // a finished handle gives its result again
    co_return first + second + again;
}

TEST(scheduler_test, complete_handle_carries_the_result)
{
    test::virtual_time vt;
    QStringList log;
    auto h = rt::start(chain(&log));
    int seen = 0;
    h.on_complete([&](const int& v) { seen = v; });
    vt->advance(1999);
    EXPECT_FALSE(h.done());
    vt->advance(501);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result(), 3000);
    EXPECT_EQ(seen, 3000);
}

TEST(scheduler_test, production_backend_runs_on_the_event_loop)
{
    rt::qt_scheduler s;
    QStringList order;
    s.post([&] { order << QStringLiteral("posted"); });
    s.schedule(5, [&] { order << QStringLiteral("timer"); });
    // Due before the 5 ms timer, so if the cancel failed this entry would be second in the order.
    auto cancelled = s.schedule(1, [&] { order << QStringLiteral("cancelled"); });
    s.cancel(cancelled);
    EXPECT_TRUE(test::wait_until([&] { return order.size() == 2; }, 30000));
    EXPECT_EQ(order, (QStringList{"posted", "timer"}));
    EXPECT_GE(s.monotonic_ms(), 5);
}
