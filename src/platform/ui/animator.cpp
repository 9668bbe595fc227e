/*
 * Drives a timed animation by a chain of one-shot scheduler tasks: start() gives the step 0.0 and
 * books the first tick, each tick passes on the elapsed fraction and books the next, and finish()
 * gives 1.0 and then calls done. The shared state doubles as the run's identity, so a run that its
 * own step stopped or replaced books nothing more.
 */
#include "platform/ui/animator.h"

#include "platform/scheduler.h"

namespace qv::rt {

struct animator::state {
    qint64 start = 0;
    qint64 duration = 0;
    scheduler::task_id pending = 0;
    std::function<void(double)> step;
    std::function<void()> done;
};

animator::~animator() { stop(); }

void animator::start(qint64 duration_ms, std::function<void(double)> step, std::function<void()> done)
{
    stop();
    if (duration_ms <= 0 || scheduler::get().instant_animations()) {
        step(1.0);
        if (done)
            done();
        return;
    }
    auto s = std::make_shared<state>();
    s->start = clock::monotonic_ms();
    s->duration = duration_ms;
    s->step = std::move(step);
    s->done = std::move(done);
    state_ = s;
    s->step(0.0);
    if (state_ == s)
        s->pending = scheduler::get().schedule(frame_ms, [this, w = std::weak_ptr<state>(s)] {
            if (auto locked = w.lock())
                tick(locked);
        });
}

void animator::tick(const std::shared_ptr<state>& s)
{
    s->pending = 0;
    // With a duration of 200 ms, a tick 50 ms after the start gives 0.25; a late one goes to
    // finish(), so the step does not see more than 1.0.
    const double t = double(clock::monotonic_ms() - s->start) / double(s->duration);
    if (t >= 1.0) {
        finish();
        return;
    }
    s->step(t);
    if (state_ == s)
        s->pending = scheduler::get().schedule(frame_ms, [this, w = std::weak_ptr<state>(s)] {
            if (auto locked = w.lock())
                tick(locked);
        });
}

void animator::stop()
{
    if (!state_)
        return;
    if (state_->pending)
        scheduler::get().cancel(state_->pending);
    state_.reset();
}

void animator::finish()
{
    // Taken out before the callbacks, so that done can start a new run here.
    auto s = std::move(state_);
    if (!s)
        return;
    if (s->pending)
        scheduler::get().cancel(s->pending);
    s->step(1.0);
    if (s->done)
        s->done();
}

}  // namespace qv::rt
