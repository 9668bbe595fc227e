#pragma once
// Animations driven by the scheduler: a step function receives the progress (0 to 1) on
// every frame. Under virtual time (instant animations) and for durations of 0 or less the
// last step runs at once. One driver moves every running animation on a single scheduler
// task per frame, in the order in which they started.
#include <QtGlobal>
#include <functional>
#include <memory>

namespace qv::rt {

class animator {
public:
    animator() = default;
    ~animator();
    animator(const animator&) = delete;
    animator& operator=(const animator&) = delete;

    // Starts (or restarts) the animation; a running one is stopped without its last step.
    void start(qint64 duration_ms, std::function<void(double)> step, std::function<void()> done = {});
    // Stops it where it is; `done` is not called.
    void stop();
    // Runs the last step at once (and `done`).
    void finish();
    bool running() const { return state_ != nullptr; }

    static constexpr qint64 frame_ms = 16;
    // Animations the driver is moving now, and the driver's frames so far (benchmarks, tests).
    static int running_count();
    static quint64 frames_driven();

    struct state;

private:
    friend class animation_driver;
    void tick(const std::shared_ptr<state>& s, qint64 now);
    std::shared_ptr<state> state_;
};

}  // namespace qv::rt
