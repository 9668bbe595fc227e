#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/last_resort.h"

namespace qv::rt {

static std::unique_ptr<scheduler>& current()
{
    static std::unique_ptr<scheduler> s;
    return s;
}

static quint64 installs = 0;

scheduler& scheduler::get()
{
    auto& s = current();
    if (!s) {
        s = std::make_unique<qt_scheduler>();
        ++installs;
    }
    return *s;
}

quint64 scheduler::epoch() { return installs; }

std::unique_ptr<scheduler> scheduler::install(std::unique_ptr<scheduler> s)
{
    ++installs;
    auto old = std::move(current());
    current() = std::move(s);
    return old;
}

// ---- qt_scheduler ----

struct qt_scheduler::impl {
    QObject context;
    QElapsedTimer mono;
    task_id next = 1;
    std::unordered_map<task_id, QTimer*> timers;
    std::deque<std::function<void()>> posted;
    bool drain_queued = false;
};

qt_scheduler::qt_scheduler() : d_(std::make_unique<impl>()) { d_->mono.start(); }

qt_scheduler::~qt_scheduler()
{
    for (auto& [id, t] : d_->timers)
        delete t;
}

qint64 qt_scheduler::now_ticks() const { return QDateTime::currentMSecsSinceEpoch(); }
qint64 qt_scheduler::monotonic_ms() const { return d_->mono.elapsed(); }
qint64 qt_scheduler::monotonic_ns() const { return d_->mono.nsecsElapsed(); }

scheduler::task_id qt_scheduler::schedule(qint64 delay_ms, std::function<void()> fn)
{
    const task_id id = d_->next++;
    auto* t = new QTimer(&d_->context);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, &d_->context, [this, id, fn = std::move(fn)] {
        auto it = d_->timers.find(id);
        if (it == d_->timers.end())
            return;
        it->second->deleteLater();
        d_->timers.erase(it);
        last_resort::run(QStringLiteral("a scheduled task"), fn);
    });
    d_->timers.emplace(id, t);
    t->start(int(std::clamp<qint64>(delay_ms, 0, std::numeric_limits<int>::max())));
    return id;
}

void qt_scheduler::cancel(task_id id)
{
    auto it = d_->timers.find(id);
    if (it == d_->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    d_->timers.erase(it);
}

void qt_scheduler::post(std::function<void()> fn)
{
    d_->posted.push_back(std::move(fn));
    if (!d_->drain_queued) {
        d_->drain_queued = true;
        QMetaObject::invokeMethod(
            &d_->context, [this] { drain(); }, Qt::QueuedConnection);
    }
}

void qt_scheduler::drain()
{
    d_->drain_queued = false;
    // Work posted while draining runs in the next round, after other pending events.
    auto batch = std::move(d_->posted);
    d_->posted.clear();
    for (auto& fn : batch)
        last_resort::run(QStringLiteral("posted work"), fn);
}

// ---- virtual_scheduler ----

virtual_scheduler::virtual_scheduler(qint64 start_ticks) : wall_base_(start_ticks) {}

scheduler::task_id virtual_scheduler::schedule(qint64 delay_ms, std::function<void()> fn)
{
    const task_id id = next_id_++;
    const qint64 due = now_ + std::max<qint64>(0, delay_ms);
    due_.emplace(std::make_pair(due, id), std::move(fn));
    when_.emplace(id, due);
    return id;
}

void virtual_scheduler::cancel(task_id id)
{
    auto it = when_.find(id);
    if (it == when_.end())
        return;
    due_.erase({it->second, id});
    when_.erase(it);
}

void virtual_scheduler::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void virtual_scheduler::run_pending()
{
    while (!posted_.empty()) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        last_resort::run(QStringLiteral("posted work"), fn);
    }
}

void virtual_scheduler::advance(qint64 ms)
{
    const qint64 target = now_ + std::max<qint64>(0, ms);
    run_pending();
    while (!due_.empty() && due_.begin()->first.first <= target) {
        auto node = due_.extract(due_.begin());
        when_.erase(node.key().second);
        now_ = std::max(now_, node.key().first);
        last_resort::run(QStringLiteral("a scheduled task"), node.mapped());
        run_pending();
    }
    now_ = target;
    run_pending();
}

void post_action(const QString& context, std::function<void()> fn)
{
    post([context, fn = std::move(fn)] { last_resort::run(context, fn, last_resort::origin::action); });
}

// ---- timer ----

timer::timer(owner_ref owner, qint64 interval_ms, std::function<void()> on_tick, bool repeating)
    : owner_(owner.state()), interval_(interval_ms), repeating_(repeating), tick_(std::move(on_tick))
{
    const life_guard alive(alive_);
    owner_reg_ = owner_->on_end([this, alive] {
        if (alive.alive())
            owner_gone();
    });
    if (!owner_reg_)
        owner_gone();
}

timer::~timer()
{
    alive_.end();
    if (owner_ && owner_reg_)
        owner_->forget(owner_reg_);
    if (pending_)
        scheduler::get().cancel(pending_);
}

void timer::owner_gone()
{
    owner_reg_ = 0;
    set_enabled(false);
    tick_ = nullptr;
}

void timer::set_interval(qint64 ms)
{
    interval_ = ms;
    if (enabled_)
        arm();  // restarting with the new interval, as a platform timer does
}

void timer::set_enabled(bool on)
{
    if (on == enabled_ || (on && owner_ && owner_->ended()))
        return;
    enabled_ = on;
    if (on) {
        arm();
    } else if (pending_) {
        scheduler::get().cancel(pending_);
        pending_ = 0;
    }
}

void timer::arm()
{
    if (pending_)
        scheduler::get().cancel(pending_);
    const life_guard alive(alive_);
    pending_ = scheduler::get().schedule(std::max<qint64>(1, interval_), [this, alive] {
        if (!alive.alive())
            return;
        fire();
    });
}

void timer::fire()
{
    pending_ = 0;
    if (!enabled_)
        return;
    if (repeating_)
        arm();
    else
        enabled_ = false;
    if (tick_) {
        auto tick = tick_;  // the handler may destroy or reconfigure this timer
        last_resort::run(QStringLiteral("a timer tick"), tick);
    }
}

// ---- sleep ----

bool sleep_awaiter::await_suspend(std::coroutine_handle<> h)
{
    auto task = std::make_shared<scheduler::task_id>(0);
    if (!wait->bind(owner.state(), h, [task] {
            if (*task)
                scheduler::get().cancel(*task);
        }))
        return false;  // the owner is gone: resume at once and throw
    std::weak_ptr<detail::bound_wait> w = wait;
    auto wake = [w] {
        if (auto s = w.lock())
            s->resume();
    };
    if (ms <= 0)
        scheduler::get().post(std::move(wake));
    else
        *task = scheduler::get().schedule(ms, std::move(wake));
    return true;
}

}  // namespace qv::rt
