#pragma once
// Coroutines are QCoro::Task<T>, which start eagerly and run up to their first wait.
// rt::handle<T> is the "Complete" handle of a started coroutine: it carries the result,
// can be awaited any number of times (also after completion) and tells whether it is done.
#include <QCoroTask>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace qv::rt {

template <class T>
class handle {
    using stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct state {
        std::optional<stored> result;
        std::vector<std::coroutine_handle<>> waiters;
        std::vector<std::function<void(const stored&)>> callbacks;
    };

public:
    handle() = default;
    // Starts following the task; the task keeps running when the handle is dropped.
    explicit handle(QCoro::Task<T>&& task) : s_(std::make_shared<state>())
    {
        follow(s_, std::move(task));
    }

    bool valid() const { return s_ != nullptr; }
    bool done() const { return s_ && s_->result.has_value(); }
    const stored& result() const { return *s_->result; }

    // Calls fn with the result when the coroutine completes (at once when it already has).
    void on_complete(std::function<void(const stored&)> fn) const
    {
        if (done())
            fn(*s_->result);
        else if (s_)
            s_->callbacks.push_back(std::move(fn));
    }

    struct awaiter {
        std::shared_ptr<state> s;
        bool await_ready() const noexcept { return !s || s->result.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { s->waiters.push_back(h); }
        T await_resume() const
        {
            if constexpr (!std::is_void_v<T>)
                return s ? *s->result : T{};
        }
    };
    awaiter operator co_await() const { return awaiter{s_}; }

private:
    static QCoro::Task<void> follow(std::shared_ptr<state> s, QCoro::Task<T> task)
    {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            s->result.emplace();
        } else {
            s->result.emplace(co_await task);
        }
        auto waiters = std::move(s->waiters);
        auto callbacks = std::move(s->callbacks);
        for (auto& cb : callbacks)
            cb(*s->result);
        for (auto h : waiters)
            h.resume();
    }

    std::shared_ptr<state> s_;
};

template <class T>
handle<T> start(QCoro::Task<T>&& task)
{
    return handle<T>(std::move(task));
}

}  // namespace qv::rt
