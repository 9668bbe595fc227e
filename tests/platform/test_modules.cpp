/*
 * Exercises calling subs by name, using one small module whose subs leave traces in counters and a
 * string. Direct calls hand back a QVariant, while delayed ones wait until the virtual clock runs
 * pending work. Raised events join object and event name with an underscore to find their sub,
 * unless a coroutine is already waiting for that name.
 */
#include <gtest/gtest.h>
#include "platform/task.h"

#include "platform/coro.h"
#include "platform/modules.h"
#include "support/fixtures.h"

using namespace qv;

namespace {
class sample_module : public rt::code_module {
public:
    sample_module() : rt::code_module(QStringLiteral("sample_module"))
    {
        def(QStringLiteral("Add"), [this](int a, int b) {
            calls++;
            return a + b;
        });
        def(QStringLiteral("touch"), [this]() { calls++; });
        def(QStringLiteral("btn_Click"), [this]() { clicks++; });
        def(QStringLiteral("job_done"), [this](QString s) { last = s; });
        // Inside a constructor this virtual call resolves to the override below, which is the one
        // wanted here.
        globals();
    }
    void globals() override
    {
        calls = 0;
        clicks = 0;
        last.clear();
    }
    int calls = 0, clicks = 0;
    QString last;
};
}  // namespace

TEST(modules_test, calls_by_name_are_case_insensitive_and_skip_missing_subs)
{
    sample_module m;
    EXPECT_EQ(rt::call_sub(&m, QStringLiteral("ADD"), {2, 3}).toInt(), 5);
    EXPECT_EQ(rt::call_sub(QStringLiteral("SAMPLE_MODULE"), QStringLiteral("add"), {1, 1}).toInt(), 2);
    EXPECT_FALSE(rt::call_sub(&m, QStringLiteral("missing")).isValid());
    EXPECT_FALSE(rt::call_sub(&m, QStringLiteral("add"), {1}).isValid());  // wrong arity
    EXPECT_FALSE(rt::call_sub(QStringLiteral("nomodule"), QStringLiteral("add")).isValid());
    EXPECT_TRUE(rt::sub_exists(&m, QStringLiteral("Touch"), 0));
    EXPECT_FALSE(rt::sub_exists(&m, QStringLiteral("Touch"), 1));
    EXPECT_FALSE(rt::sub_exists(nullptr, QStringLiteral("Touch"), 0));
    // Just the two successful Add calls count: the wrong arity never entered the lambda, and
    // sub_exists looks without calling.
    EXPECT_EQ(m.calls, 2);
}

TEST(modules_test, delayed_calls_run_after_the_current_event_in_order)
{
    test::virtual_time vt;
    sample_module m;
    rt::call_sub_delayed(&m, QStringLiteral("job_done"), {QStringLiteral("first")});
    rt::call_sub_delayed(&m, QStringLiteral("job_done"), {QStringLiteral("second")});
    // Queued calls leave the module untouched until run_pending; "second" then overwrites "first",
    // which proves the order.
    EXPECT_TRUE(m.last.isEmpty());
    vt->run_pending();
    EXPECT_EQ(m.last, "second");

    auto* gone = new sample_module;
    rt::call_sub_delayed(gone, QStringLiteral("touch"));
    delete gone;
    vt->run_pending();  // no crash: the target is gone
}

TEST(modules_test, events_go_to_the_owner_only_when_it_has_the_sub)
{
    sample_module m;
    // "btn" and "click" combine to match btn_Click, again ignoring case.
    EXPECT_TRUE(rt::raise_event(&m, QStringLiteral("btn"), QStringLiteral("click")));
    EXPECT_EQ(m.clicks, 1);
    EXPECT_FALSE(rt::raise_event(&m, QStringLiteral("btn"), QStringLiteral("longclick")));
    EXPECT_FALSE(rt::raise_event(&m, QString(), QStringLiteral("click")));
    EXPECT_FALSE(rt::raise_event(nullptr, QStringLiteral("btn"), QStringLiteral("click")));
}

TEST(modules_test, restart_runs_every_modules_globals)
{
    sample_module a;
    // A nonzero value makes the reset visible, since the constructor already left calls at 0.
    a.calls = 9;
    rt::run_all_globals();
    EXPECT_EQ(a.calls, 0);
    EXPECT_EQ(rt::find_module(QStringLiteral("Sample_Module")), &a);
}

static QCoro::Task<QString> wait_job(rt::sub_host* owner)
{
    const QVariantList args = co_await rt::wait_for(owner, QStringLiteral("job_done"));
    // value(0) falls back to an invalid QVariant, so an event without arguments gives an empty
    // string.
    co_return args.value(0).toString();
}

TEST(modules_test, waiting_coroutine_takes_the_event_instead_of_the_sub)
{
    sample_module m;
    // The coroutine runs up to its co_await here, so the wait is in place before the event is
    // raised.
    auto h = rt::start(wait_job(&m));
    EXPECT_FALSE(h.done());
    EXPECT_TRUE(rt::raise_event(&m, QStringLiteral("job"), QStringLiteral("done"), {QStringLiteral("reply")}));
    // raise_event resumes the waiter before returning, so no event loop is needed; result() is
    // read once done() holds.
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result(), "reply");
    EXPECT_TRUE(m.last.isEmpty());  // the sub did not run
    rt::raise_event(&m, QStringLiteral("job"), QStringLiteral("done"), {QStringLiteral("later")});
    EXPECT_EQ(m.last, "later");  // no waiter now: the sub runs
}
