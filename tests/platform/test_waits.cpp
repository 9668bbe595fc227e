// Waits bound to owners, handles that end cancelled or failed, and the last-resort handler.
#include <gtest/gtest.h>
#include "platform/task.h"

#include "platform/coro.h"
#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform/scheduler.h"
#include "support/fixtures.h"
#include "support/last_resort_witness.h"

using namespace qv;

namespace {

// Counts the coroutine frames alive: one is held by every running step below.
struct frame_guard {
    // One count serves all the tests here and is never set back, so a frame leaked by one test
    // also fails the zero checks of the tests after it.
    static inline int alive = 0;
    frame_guard() { ++alive; }
    ~frame_guard() { --alive; }
};

// A feedback step: shows, sleeps, then touches its owner's state.
QCoro::Task<int> feedback_step(rt::owner_ref owner, QStringList* log, qint64 ms)
{
    // The guard is a local of the coroutine, so it lives in the frame: it goes when the body ends
    // and also when a suspended frame is destroyed.
    frame_guard g;
    *log << QStringLiteral("shown");
    co_await rt::sleep(owner, ms);
    *log << QStringLiteral("after sleep");
    co_return 1;
}

// A caller that awaits the step: its frame must go too when the step is cancelled.
QCoro::Task<int> trial(rt::owner_ref owner, QStringList* log)
{
    frame_guard g;
    // The step gives 1 and this adds 1, so a result of 2 shows that the value passed through both
    // coroutines.
    const int r = co_await feedback_step(owner, log, 500);
    *log << QStringLiteral("next trial");
    co_return r + 1;
}

// Captures log lines of the last-resort handler.
struct resort_log {
    QStringList lines;
    resort_log()
    {
        // The sink is one for the process and this lambda holds `this`, so the object must stay
        // where it is until its destructor takes the sink away.
        rt::set_log_sink([this](int id, const QString& text, QRgb) {
            if (id == rt::last_resort::log_id)
                lines << text;
        });
    }
    ~resort_log() { rt::set_log_sink(nullptr); }
};

}  // namespace

// Both kinds of owner: a QObject deleted, a lifetime token ended.
TEST(waits_test, sleeps_end_with_their_owner_and_free_their_frames)
{
    for (const bool token : {false, true}) {
        SCOPED_TRACE(token ? "lifetime token" : "QObject");
        test::virtual_time vt;
        QStringList log;
        auto object = std::make_unique<QObject>();
        rt::lifetime life;
        const rt::owner_ref owner = token ? rt::owner_ref(life) : rt::owner_ref(object.get());
        rt::handle<int> h = rt::start(trial(owner, &log));
        // start() runs the coroutine at once up to its first suspension, so trial's frame and the
        // step's frame inside it are both alive before any time passes.
        EXPECT_EQ(frame_guard::alive, 2);
        if (token)
            life.end();
        else
            object.reset();
        vt->advance(1000);
        EXPECT_EQ(log, QStringList{"shown"});  // nothing after the sleep ran
        EXPECT_EQ(frame_guard::alive, 0);      // both frames are freed
        EXPECT_TRUE(h.done());
        EXPECT_TRUE(h.cancelled());
        EXPECT_THROW(h.result(), rt::error);
    }
}

TEST(waits_test, an_owner_that_stays_lets_the_sleep_end)
{
    test::virtual_time vt;
    QStringList log;
    QObject owner;
    rt::handle<int> h = rt::start(trial(&owner, &log));
    EXPECT_THROW(h.result(), rt::error);  // pending: an error, not undefined behaviour
    vt->advance(500);
    EXPECT_EQ(log, (QStringList{"shown", "after sleep", "next trial"}));
    EXPECT_EQ(h.result(), 2);
    EXPECT_EQ(frame_guard::alive, 0);
}

TEST(waits_test, a_gone_owner_cancels_at_once_and_renew_ends_only_earlier_waits)
{
    test::virtual_time vt;
    QStringList log;
    rt::handle<int> gone = rt::start(feedback_step(nullptr, &log, 100));
    // No time has passed here: a null owner counts as gone, so the sleep cancels within start()
    // instead of waiting for 100.
    EXPECT_TRUE(gone.cancelled());
    rt::lifetime game;
    rt::handle<int> first = rt::start(feedback_step(game, &log, 100));
    // Both waits are due at 100, since no time passes between the two starts; only renew() lying
    // between them sets them apart.
    game.renew();  // a restarted game
    rt::handle<int> second = rt::start(feedback_step(game, &log, 100));
    vt->advance(100);
    EXPECT_TRUE(first.cancelled());
    EXPECT_EQ(second.result(), 1);
    EXPECT_EQ(log.count("after sleep"), 1);
}

// The handle and the owner are taken by value, so the frame keeps its own copies across the
// suspension; the log is only pointed to and must outlive the coroutine.
static QCoro::Task<void> await_handle(rt::handle<int> h, rt::owner_ref owner, QStringList* log)
{
    frame_guard g;
    // This wait has an owner of its own, apart from the owner of the step behind the handle, so
    // either can go without the other.
    const int v = co_await h.wait(owner);
    *log << QStringLiteral("got %1").arg(v);
}

TEST(waits_test, awaiting_a_handle_is_bound_too)
{
    test::virtual_time vt;
    QStringList log;
    QObject engine;
    auto page = std::make_unique<QObject>();
    rt::handle<int> step = rt::start(feedback_step(&engine, &log, 500));
    rt::handle<void> waiter = rt::start(await_handle(step, page.get(), &log));
    page.reset();  // the waiter's owner goes; the step goes on
    vt->advance(500);
    EXPECT_TRUE(waiter.cancelled());
    EXPECT_EQ(step.result(), 1);
    EXPECT_FALSE(log.contains("got 1"));
    EXPECT_EQ(frame_guard::alive, 0);

    // A handle that ends cancelled cancels those who await it.
    auto gone = std::make_unique<QObject>();
    rt::handle<int> cancelled_step = rt::start(feedback_step(gone.get(), &log, 500));
    // The follower's own owner, engine, stays alive to the end, so its cancellation can only come
    // from the handle it awaits.
    rt::handle<void> follower = rt::start(await_handle(cancelled_step, &engine, &log));
    gone.reset();
    vt->advance(500);
    EXPECT_TRUE(follower.cancelled());
    EXPECT_EQ(frame_guard::alive, 0);
}

static QCoro::Task<QString> wait_reply(rt::sub_host* source, rt::owner_ref page)
{
    frame_guard g;
    const QVariantList args = co_await rt::wait_for(source, QStringLiteral("job_done"), page);
    // value(0) gives an invalid QVariant for an empty list, so an event without arguments yields
    // an empty string instead of an out-of-range access.
    co_return args.value(0).toString();
}

TEST(waits_test, event_waits_end_with_the_source_or_the_waiting_owner)
{
    test::virtual_time vt;
    auto job = std::make_unique<rt::sub_host>();
    auto page = std::make_unique<QObject>();
    rt::handle<QString> by_page = rt::start(wait_reply(job.get(), page.get()));
    EXPECT_EQ(job->waiter_count(QStringLiteral("job_done")), 1);
    page.reset();
    // Pending work runs before the checks, so the test does not ask that the cancellation be
    // complete inside the owner's destructor.
    vt->run_pending();
    EXPECT_TRUE(by_page.cancelled());
    EXPECT_EQ(job->waiter_count(QStringLiteral("job_done")), 0);  // no stale waiter left behind

    QObject page2;
    // page2 outlives the wait, so only the loss of the source can end this one.
    rt::handle<QString> by_job = rt::start(wait_reply(job.get(), &page2));
    job.reset();
    vt->run_pending();
    EXPECT_TRUE(by_job.cancelled());
    EXPECT_EQ(frame_guard::alive, 0);
}

TEST(waits_test, timers_stop_and_drop_their_handler_when_the_owner_goes)
{
    test::virtual_time vt;
    auto owner = std::make_unique<QObject>();
    // The shared pointer serves twice: its value counts the ticks, and its use count tells whether
    // the handler's copy still exists.
    auto captured = std::make_shared<int>(0);
    rt::timer t(owner.get(), 100, [captured] { ++*captured; });
    t.set_enabled(true);
    vt->advance(250);
    // Ticks fall at 100 and 200; the next would come at 300, after the 250 reached here.
    EXPECT_EQ(*captured, 2);
    owner.reset();
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(captured.use_count(), 1);  // the handler and what it held are gone
    t.set_enabled(true);                 // stays off for good
    vt->advance(1000);
    EXPECT_EQ(*captured, 2);
}

// ---- last-resort handler ----

TEST(last_resort_test, throwing_work_is_logged_and_the_rest_of_the_batch_runs)
{
    // Without this object the suite's witness would fail the test for the reports made below.
    test::expect_last_resort expected;
    resort_log logged;
    test::virtual_time vt;
    QStringList ran;
    rt::post([&] { ran << "a"; });
    rt::post([] { throw rt::error(QStringLiteral("posted failure")); });
    rt::post([&] { ran << "c"; });
    vt->schedule(10, [] { throw std::runtime_error("task failure"); });
    vt->schedule(10, [&] { ran << "d"; });
    vt->advance(10);
    EXPECT_EQ(ran, (QStringList{"a", "c", "d"}));
    ASSERT_EQ(logged.lines.size(), 2);
    EXPECT_TRUE(logged.lines[0].contains("posted work") && logged.lines[0].contains("posted failure"));
    EXPECT_TRUE(logged.lines[1].contains("scheduled task") && logged.lines[1].contains("task failure"));
}

TEST(last_resort_test, qt_scheduler_batch_carries_on)
{
    test::expect_last_resort expected;
    resort_log logged;
    rt::qt_scheduler s;
    QStringList ran;
    s.post([&] { ran << "a"; });
    s.post([] { throw rt::error(QStringLiteral("boom")); });
    s.post([&] { ran << "c"; });
    // The throwing task is due before the one that adds "d", so once three entries are there both
    // failures have been logged and the count can be checked without another wait.
    s.schedule(1, [] { throw rt::error(QStringLiteral("tick boom")); });
    s.schedule(2, [&] { ran << "d"; });
    EXPECT_TRUE(test::wait_until([&] { return ran.size() == 3; }, 30000));
    EXPECT_EQ(ran, (QStringList{"a", "c", "d"}));
    EXPECT_EQ(logged.lines.size(), 2);
}

TEST(last_resort_test, timer_ticks_and_delayed_calls_carry_on)
{
    test::expect_last_resort expected;
    resort_log logged;
    test::virtual_time vt;
    rt::lifetime life;
    int ticks = 0;
    rt::timer t(life, 100, [&] {
        // The count goes up before the throw, so the failed tick at 100 is counted with those at
        // 200 and 300.
        if (++ticks == 1)
            throw rt::error(QStringLiteral("first tick"));
    });
    t.set_enabled(true);
    vt->advance(300);
    EXPECT_EQ(ticks, 3);  // the repeating timer keeps ticking

    rt::sub_host host;
    host.setObjectName(QStringLiteral("engine"));
    QStringList calls;
    host.def(QStringLiteral("Fails"), [] { throw rt::error(QStringLiteral("sub failure")); });
    host.def(QStringLiteral("Works"), [&] { calls << "works"; });
    rt::call_sub_delayed(&host, QStringLiteral("Fails"));
    rt::call_sub_delayed(&host, QStringLiteral("Works"));
    vt->run_pending();
    EXPECT_EQ(calls, QStringList{"works"});
    ASSERT_EQ(logged.lines.size(), 2);
    EXPECT_TRUE(logged.lines[0].contains("timer tick"));
    EXPECT_TRUE(logged.lines[1].contains("engine.Fails") && logged.lines[1].contains("sub failure"));
}

static QCoro::Task<int> failing(rt::owner_ref owner)
{
    // The sleep moves the throw out of start(): it happens when the scheduler resumes the
    // coroutine, with no other coroutine awaiting it.
    co_await rt::sleep(owner, 10);
    throw rt::error(QStringLiteral("step failed"));
}

TEST(last_resort_test, a_failed_coroutine_ends_its_handle_and_is_logged_when_nobody_waits)
{
    test::expect_last_resort expected;
    resort_log logged;
    test::virtual_time vt;
    rt::lifetime life;
    rt::handle<int> h = rt::start(failing(life));
    vt->advance(10);
    EXPECT_TRUE(h.done() && h.failed());
    EXPECT_THROW(h.result(), rt::error);
    ASSERT_EQ(logged.lines.size(), 1);
    EXPECT_TRUE(logged.lines[0].contains("step failed"));
    EXPECT_EQ(frame_guard::alive, 0);
}
