#pragma once
// Coroutines are QCoro::Task<T>, which start eagerly and run up to their first wait.
// rt::handle<T> is the "Complete" handle of a started coroutine: it carries the result,
// can be awaited any number of times (also after completion) and tells whether it is done.
//
// A handle ends in one of three ways: with a result; cancelled (a wait of the coroutine lost
// its owner, see lifetime.h); or failed (an exception escaped the coroutine). Awaiting it
// then gives the result, throws rt::cancelled, or rethrows the exception. result() throws an
// rt::error while the handle is pending or when it was cancelled. A failure that no waiter
// still waits for (none came, or the owner of each went) goes to the last resort as the
// person's action, told over the current page.
#include <QCoreApplication>
#include <algorithm>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>
#include "platform/task.h"

#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/lifetime.h"

namespace qv::rt {

template <class T>
class handle {
    using stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct state {
        std::optional<stored> result;
        bool cancelled = false;
        std::exception_ptr failure;
        bool failure_taken = false;  // an await or result() rethrew it to its caller
        bool starting = false;       // still inside the handle's constructor
        std::vector<std::shared_ptr<detail::bound_wait>> waiters;
        std::vector<std::function<void(const stored&)>> callbacks;
        bool finished() const { return result.has_value() || cancelled || failure; }
    };

public:
    handle() = default;
    // Starts following the task; the task keeps running when the handle is dropped.
    explicit handle(QCoro::Task<T>&& task) : s_(std::make_shared<state>())
    {
        s_->starting = true;
        // follow() catches everything and reports what nobody awaits: its own task may go.
        (void)follow(s_, std::move(task));
        s_->starting = false;
        // Failed before its first wait: its starter may still await it (as the next statement
        // does); reported after the current event unless somebody took the failure.
        if (s_->failure && !s_->failure_taken) {
            auto* app = QCoreApplication::instance();
            if (!app) {
                report(s_);
                return;
            }
            QMetaObject::invokeMethod(
                app, [s = s_] { report(s); }, Qt::QueuedConnection);
        }
    }

    bool valid() const { return s_ != nullptr; }
    // Ended, in any of the three ways.
    bool done() const { return s_ && s_->finished(); }
    bool cancelled() const { return s_ && s_->cancelled; }
    bool failed() const { return s_ && s_->failure; }
    const stored& result() const
    {
        if (!s_ || !s_->finished())
            throw error(QStringLiteral("the coroutine has not completed yet"));
        if (s_->failure) {
            s_->failure_taken = true;
            std::rethrow_exception(s_->failure);
        }
        if (s_->cancelled)
            throw error(QStringLiteral("the coroutine was cancelled"));
        return *s_->result;
    }

    // Calls fn with the result when the coroutine completes with one (at once when it already
    // has). A cancelled or failed coroutine never calls it.
    void on_complete(std::function<void(const stored&)> fn) const
    {
        if (!s_)
            return;
        if (s_->result)
            fn(*s_->result);
        else if (!s_->finished())
            s_->callbacks.push_back(std::move(fn));
    }

    struct awaiter {
        std::shared_ptr<state> s;
        std::shared_ptr<detail::life_state> owner;  // null: not bound
        std::shared_ptr<detail::bound_wait> wait = std::make_shared<detail::bound_wait>();
        bool await_ready() const noexcept { return !s || s->finished(); }
        bool await_suspend(std::coroutine_handle<> h)
        {
            if (!wait->bind(owner, h))
                return false;
            s->waiters.push_back(wait);
            return true;
        }
        T await_resume() const
        {
            if (wait->was_cancelled() || (s && s->cancelled))
                throw rt::cancelled{};
            if (s && s->failure) {
                s->failure_taken = true;
                std::rethrow_exception(s->failure);
            }
            if constexpr (!std::is_void_v<T>)
                return s ? *s->result : T{};
        }
    };
    awaiter operator co_await() const { return awaiter{s_, nullptr}; }
    // co_await h.wait(owner): the same, and cancelled when the owner goes first.
    awaiter wait(owner_ref owner) const { return awaiter{s_, owner.state()}; }

private:
    static void report(const std::shared_ptr<state>& s)
    {
        if (!s->failure_taken)
            last_resort::report(QStringLiteral("a coroutine"), s->failure, last_resort::origin::action);
    }
    static QCoro::Task<void> follow(std::shared_ptr<state> s, QCoro::Task<T> task)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                s->result.emplace();
            } else {
                s->result.emplace(co_await task);
            }
        } catch (const rt::cancelled&) {
            s->cancelled = true;
        } catch (...) {
            s->failure = std::current_exception();
        }
        auto waiters = std::move(s->waiters);
        auto callbacks = std::move(s->callbacks);
        s->waiters.clear();
        s->callbacks.clear();
        // Only a waiter still waiting takes the failure: one whose owner went was cancelled.
        const bool awaited = std::any_of(waiters.begin(), waiters.end(), [](const auto& w) { return !w->finished(); });
        if (s->failure && !awaited && !s->starting)
            report(s);
        if (s->result)
            for (auto& cb : callbacks)
                last_resort::run(
                    QStringLiteral("a completion callback"), [&] { cb(*s->result); }, last_resort::origin::action);
        for (auto& w : waiters)
            w->resume();
    }

    std::shared_ptr<state> s_;
};

template <class T>
handle<T> start(QCoro::Task<T>&& task)
{
    return handle<T>(std::move(task));
}

}  // namespace qv::rt
