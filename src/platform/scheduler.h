#pragma once
// All timing goes through the scheduler: wall and monotonic clocks, one-shot work,
// posted work (first in, first out) and timers. Production runs on Qt timers; tests
// install the virtual backend and advance time by hand.
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/lifetime.h"

namespace qv::rt {

class scheduler {
public:
    using task_id = quint64;
    virtual ~scheduler() = default;

    virtual qint64 now_ticks() const = 0;     // wall time, ms since 1970
    virtual qint64 monotonic_ms() const = 0;  // never goes back; for measuring
    virtual qint64 monotonic_ns() const = 0;
    // Runs fn once after delay_ms; returns an id for cancel().
    virtual task_id schedule(qint64 delay_ms, std::function<void()> fn) = 0;
    virtual void cancel(task_id id) = 0;
    // Runs fn after the current event, in the order of posting.
    virtual void post(std::function<void()> fn) = 0;
    // Animations run in zero time when this is true (virtual time).
    virtual bool instant_animations() const { return false; }

    static scheduler& get();
    // Replaces the process scheduler (tests install a virtual one). Returns the previous one.
    static std::unique_ptr<scheduler> install(std::unique_ptr<scheduler> s);
    // Counts installations: task ids of an earlier epoch belong to a scheduler since replaced.
    static quint64 epoch();
};

// Production backend.
class qt_scheduler final : public scheduler {
public:
    qt_scheduler();
    ~qt_scheduler() override;
    qint64 now_ticks() const override;
    qint64 monotonic_ms() const override;
    qint64 monotonic_ns() const override;
    task_id schedule(qint64 delay_ms, std::function<void()> fn) override;
    void cancel(task_id id) override;
    void post(std::function<void()> fn) override;

private:
    void drain();
    struct impl;
    std::unique_ptr<impl> d_;
};

// Virtual time for tests: nothing runs until the test advances time or runs pending work.
class virtual_scheduler final : public scheduler {
public:
    explicit virtual_scheduler(qint64 start_ticks = 1'767'261'600'000);  // 2026-01-01 10:00 UTC
    qint64 now_ticks() const override { return wall_base_ + now_; }
    qint64 monotonic_ms() const override { return now_; }
    qint64 monotonic_ns() const override { return now_ * 1'000'000; }
    task_id schedule(qint64 delay_ms, std::function<void()> fn) override;
    void cancel(task_id id) override;
    void post(std::function<void()> fn) override;
    bool instant_animations() const override { return instant_; }
    // Tests of animations themselves turn this off to watch them frame by frame.
    void set_instant_animations(bool on) { instant_ = on; }

    // Runs posted work, then every task due within ms in order of due time, moving the
    // clock to each task's time; ends with the clock ms later and posted work drained.
    void advance(qint64 ms);
    // Runs posted work (and work it posts) without moving the clock.
    void run_pending();
    void set_wall_ticks(qint64 ticks) { wall_base_ = ticks - now_; }
    size_t pending_tasks() const { return due_.size(); }

private:
    qint64 wall_base_;
    qint64 now_ = 0;
    bool instant_ = true;
    task_id next_id_ = 1;
    std::map<std::pair<qint64, task_id>, std::function<void()>> due_;
    std::unordered_map<task_id, qint64> when_;
    std::deque<std::function<void()>> posted_;
};

// The clocks, read through the scheduler.
struct clock {
    static qint64 now() { return scheduler::get().now_ticks(); }
    static qint64 monotonic_ms() { return scheduler::get().monotonic_ms(); }
    static qint64 monotonic_ns() { return scheduler::get().monotonic_ns(); }
};

inline void post(std::function<void()> fn) { scheduler::get().post(std::move(fn)); }
// Posts the rest of a person's action (a tap's event raised after the current one): a failure
// escaping fn is told as that action's (last_resort::origin::action), not only logged.
void post_action(const QString& context, std::function<void()> fn);

// A one-shot or repeating timer with an enabled flag; ticks call the tick handler. A timer
// with an owner stops for good and drops its handler when the owner goes; a timer without
// one is a member of its owner and goes with it.
class timer {
public:
    timer() = default;
    timer(owner_ref owner, qint64 interval_ms, std::function<void()> on_tick = {}, bool repeating = true);
    ~timer();
    timer(const timer&) = delete;
    timer& operator=(const timer&) = delete;

    void set_interval(qint64 ms);
    qint64 interval() const { return interval_; }
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }
    void set_repeating(bool r) { repeating_ = r; }
    void on_tick(std::function<void()> fn) { tick_ = std::move(fn); }

private:
    void arm();
    void fire();
    void owner_gone();
    std::shared_ptr<detail::life_state> owner_;
    quint64 owner_reg_ = 0;
    qint64 interval_ = 1000;
    bool enabled_ = false;
    bool repeating_ = true;
    scheduler::task_id pending_ = 0;
    std::function<void()> tick_;
    lifetime alive_;
};

// co_await rt::sleep(owner, ms): resumes after ms on the scheduler; sleep(owner, 0) yields
// once and coroutines resume in the order in which they yielded. When the owner goes first,
// the sleep throws rt::cancelled (see lifetime.h) instead of returning.
struct sleep_awaiter {
    owner_ref owner;
    qint64 ms;
    std::shared_ptr<detail::bound_wait> wait = std::make_shared<detail::bound_wait>();
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    void await_resume() const
    {
        if (wait->was_cancelled())
            throw cancelled{};
    }
};
inline sleep_awaiter sleep(owner_ref owner, qint64 ms) { return {std::move(owner), ms}; }

}  // namespace qv::rt
