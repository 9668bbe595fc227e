#include "platform_ui/animator.h"

#include <map>

#include "platform/last_resort.h"
#include "platform/scheduler.h"

namespace qv::rt {

struct animator::state {
    animator* owner = nullptr;
    quint64 order = 0;
    qint64 start = 0;
    qint64 duration = 0;
    std::function<void(double)> step;
    std::function<void()> done;
};

// One scheduler task per frame moves every running animation.
class animation_driver {
public:
    static animation_driver& get()
    {
        static animation_driver d;
        return d;
    }
    void add(const std::shared_ptr<animator::state>& s)
    {
        s->order = next_++;
        running_.emplace(s->order, s);
        if (!task_ || epoch_ != scheduler::epoch()) {  // none, or one of a scheduler since replaced
            due_ = clock::monotonic_ms();
            epoch_ = scheduler::epoch();
            arm();
        }
    }
    // An idle driver's last task runs once and finds nothing to do; it is never cancelled.
    void remove(const animator::state& s) { running_.erase(s.order); }
    int count() const { return int(running_.size()); }
    quint64 frames() const { return frames_; }

private:
    // Frames keep a steady beat: each is due one frame after the one before, not after the
    // previous one ended (a late frame is followed at once by the next due).
    void arm()
    {
        const qint64 now = clock::monotonic_ms();
        if (epoch_ != scheduler::epoch() || due_ <= now - animator::frame_ms)
            due_ = now;
        epoch_ = scheduler::epoch();
        due_ += animator::frame_ms;
        const quint64 armed = ++armed_;
        task_ = scheduler::get().schedule(std::max<qint64>(1, due_ - now), [this, armed] {
            if (armed == armed_)
                frame();
        });
    }
    void frame()
    {
        task_ = 0;
        if (running_.empty())
            return;
        ++frames_;
        arm();
        const qint64 now = clock::monotonic_ms();
        // Animations started during this frame wait for the next one.
        const quint64 last = next_ - 1;
        for (auto it = running_.begin(); it != running_.end() && it->first <= last;) {
            std::weak_ptr<animator::state> w = it->second;
            const quint64 order = it->first;
            auto s = w.lock();
            if (s && s->owner)
                last_resort::run(QStringLiteral("an animation step"), [&] { s->owner->tick(s, now); });
            it = running_.upper_bound(order);
        }
    }

    std::map<quint64, std::weak_ptr<animator::state>> running_;
    quint64 next_ = 1;
    quint64 frames_ = 0;
    quint64 armed_ = 0;
    quint64 epoch_ = 0;
    qint64 due_ = 0;
    scheduler::task_id task_ = 0;
};

int animator::running_count() { return animation_driver::get().count(); }
quint64 animator::frames_driven() { return animation_driver::get().frames(); }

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
    s->owner = this;
    s->start = clock::monotonic_ms();
    s->duration = duration_ms;
    s->step = std::move(step);
    s->done = std::move(done);
    state_ = s;
    s->step(0.0);
    if (state_ == s)
        animation_driver::get().add(s);
}

void animator::tick(const std::shared_ptr<state>& s, qint64 now)
{
    if (state_ != s)
        return;
    const double t = double(now - s->start) / double(s->duration);
    if (t >= 1.0) {
        finish();
        return;
    }
    s->step(t);
}

void animator::stop()
{
    if (!state_)
        return;
    auto s = std::move(state_);
    s->owner = nullptr;
    animation_driver::get().remove(*s);
}

void animator::finish()
{
    auto s = std::move(state_);
    if (!s)
        return;
    s->owner = nullptr;
    animation_driver::get().remove(*s);
    s->step(1.0);
    if (s->done)
        s->done();
}

}  // namespace qv::rt
