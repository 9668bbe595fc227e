#pragma once
// QCoro::Task<T> starts eagerly and keeps an exception of its coroutine until awaited: a task
// dropped on the floor hides its failure from everyone. Declared [[nodiscard]] here, before
// QCoro's own header, so that the compiler warns on every discarded task; every file takes
// QCoro through this header (tools/check_tasks.py).
namespace QCoro {
template <typename T>
class [[nodiscard]] Task;
}  // namespace QCoro

#include <QCoroTask>  // IWYU pragma: export
