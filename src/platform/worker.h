#pragma once
// Work on a thread of its own (Qt's worker shape: a QObject moved to a QThread), started from the
// UI thread and heard from there: each new percent of its progress and its end with a result
// arrive as queued signals on the starting thread.
//
// `worker_run::start` makes the thread and the `worker` that runs the work on it. The work reads
// `worker::go_on()` (throws once the run is stopped) between its parts and tells its progress
// with `worker::at(percent)`; a stop also ends a statement of an SQLite connection the work
// opened on its thread, and that connection's wait for a lock (`rt::sql::stop_scope`). `worker_run` is what the
// starting thread knows of it: whether it ended and with what, a wait for the end (`co_await run->end_of(owner)`), and
// `stop()`. A run given up (`give_up()`: nobody waits for its result) is stopped, and when its end arrives `drop`
// removes what the work made. The application's quit (`aboutToQuit`) stops the work, waits for
// its thread and calls `drop` too: an end that came after the event loop stopped is never
// delivered, and a result taken before has been moved away by its taker.
#include <QObject>
#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/lifetime.h"

class QThread;

namespace qv::rt {

// The object on the work's thread.
class worker : public QObject {
    Q_OBJECT
public:
    using work_fn = std::function<int(worker&)>;
    worker(work_fn work, std::shared_ptr<std::atomic_bool> stop) : work_(std::move(work)), stop_(std::move(stop)) {}

    bool stopped() const { return *stop_; }
    // Throws rt::error once the run is stopped.
    void go_on() const;
    // Tells each new percent (the work's thread).
    void at(int percent);
    // Runs the work and tells its end (the work's thread).
    void run();

signals:
    void progressed(int percent);
    void ended(int result);

private:
    work_fn work_;
    std::shared_ptr<std::atomic_bool> stop_;
    int percent_ = -1;
};

// The starting thread's side of one run (that thread only, but `stop`).
class worker_run {
public:
    // The work's result when it throws.
    static constexpr int thrown = -1;

    // Starts the work on a new thread. `progress` gets each new percent, `drop` (may be empty)
    // removes what the work made when nobody takes it; both run on the starting thread.
    static std::shared_ptr<worker_run> start(worker::work_fn work, std::function<void(int percent)> progress,
                                             std::function<void()> drop);

    // Tells the work to stop at its next part (any thread).
    void stop() { *stop_ = true; }
    // Nobody waits for the result any more: the work stops, the progress is no longer told, and
    // `drop` runs when the end arrives.
    void give_up();
    bool ended() const { return ended_; }
    int result() const { return result_; }
    // The thread has finished.
    bool finished() const { return finished_; }

    // co_await run->end_of(owner): resumes when the end has reached the starting thread.
    struct end_wait {
        std::shared_ptr<worker_run> run;
        owner_ref owner;
        std::shared_ptr<detail::bound_wait> wait = std::make_shared<detail::bound_wait>();
        bool await_ready() const noexcept { return run->ended_; }
        bool await_suspend(std::coroutine_handle<> h);
        void await_resume() const;
    };
    static end_wait end_of(std::shared_ptr<worker_run> run, owner_ref owner)
    {
        return {std::move(run), std::move(owner)};
    }

private:
    void end(int result);

    std::shared_ptr<std::atomic_bool> stop_ = std::make_shared<std::atomic_bool>(false);
    QThread* thread_ = nullptr;
    bool ended_ = false;
    bool wanted_ = true;
    bool finished_ = false;
    int result_ = thrown;
    std::function<void(int percent)> progress_;
    std::function<void()> drop_;
    std::vector<std::shared_ptr<detail::bound_wait>> waits_;
};

}  // namespace qv::rt
