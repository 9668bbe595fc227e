// Compiled only by the check_tasks_probe test: a coroutine called as a statement and never
// awaited drops its task and the exception the task keeps. The compiler must warn.
#include "platform/coro.h"

namespace {

QCoro::Task<void> failing_page_step()
{
    throw qv::rt::error(QStringLiteral("the page's step failed"));
    co_return;
}

}  // namespace

void probe() { failing_page_step(); }
