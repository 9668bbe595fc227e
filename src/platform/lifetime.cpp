/*
 * Ties suspended coroutines to the life of an owner. bound_wait::bind() registers a callback with
 * the owner's life_state, and ending that state cancels the wait. Whichever of resume() and
 * cancel() comes first sets finished_, which turns the other into a no-op, so the coroutine is
 * resumed once. Nothing here takes a lock.
 */
#include "platform/lifetime.h"

#include <QHash>

#include "platform/scheduler.h"

namespace qv::rt {

namespace detail {

quint64 life_state::on_end(std::function<void()> fn)
{
    if (ended_)
        return 0;
    const quint64 id = next_++;
    on_end_.emplace(id, std::move(fn));
    return id;
}

void life_state::forget(quint64 id) { on_end_.erase(id); }

void life_state::end()
{
    // Set before the callbacks run: one that tries to bind again gets 0 and adds nothing, so the
    // loop comes to an end.
    ended_ = true;
    // In the order of binding; a callback may bind or forget others.
    while (!on_end_.empty()) {
        // Taken out of the map before it is called, so the callback can forget any id without
        // destroying the function that is running.
        auto node = on_end_.extract(on_end_.begin());
        node.mapped()();
    }
}

bool bound_wait::bind(const std::shared_ptr<life_state>& life, std::coroutine_handle<> h,
                      std::function<void()> on_cancel)
{
    h_ = h;
    on_cancel_ = std::move(on_cancel);
    if (!life)
        return true;
    if (life->ended()) {
        finished_ = cancelled_ = true;
        return false;
    }
    life_ = life;
    // A strong pointer would form a cycle, because this wait holds the state through life_ and the
    // state holds the callback.
    std::weak_ptr<bound_wait> self = weak_from_this();
    reg_ = life->on_end([self] {
        if (auto w = self.lock())
            w->cancel();
    });
    return true;
}

void bound_wait::resume()
{
    if (finished_)
        return;
    finished_ = true;
    if (life_ && reg_)
        life_->forget(reg_);
    life_.reset();
    on_cancel_ = nullptr;
    h_.resume();  // may free this (the coroutine frame holds it)
}

void bound_wait::cancel()
{
    if (finished_)
        return;
    finished_ = cancelled_ = true;
    life_.reset();
    if (auto fn = std::move(on_cancel_))
        fn();
    // Copied out so that the posted call does not depend on this object.
    const std::coroutine_handle<> h = h_;
    post([h] { h.resume(); });
}

}  // namespace detail

lifetime::lifetime() : s_(std::make_shared<detail::life_state>()) {}

lifetime::~lifetime() { s_->end(); }

void lifetime::end() { s_->end(); }

void lifetime::renew()
{
    // The fresh state is in place before the old one ends, so a cancel callback that binds to this
    // lifetime again gets a live state.
    auto old = std::exchange(s_, std::make_shared<detail::life_state>());
    old->end();
}

// The lifetime of a QObject: made on first use, ended when the object is destroyed.
static std::shared_ptr<detail::life_state> life_of(QObject* o)
{
    // Never destroyed: objects may outlive static destruction.
    static auto& table = *new QHash<const QObject*, std::shared_ptr<detail::life_state>>;
    if (!o) {
        static const auto gone = [] {
            auto s = std::make_shared<detail::life_state>();
            s->end();
            return s;
        }();
        return gone;
    }
    auto it = table.find(o);
    if (it != table.end())
        return *it;
    auto s = std::make_shared<detail::life_state>();
    table.insert(o, s);
    // take() removes the entry before ending the state, so a later object at the same address
    // starts with a state of its own.
    QObject::connect(o, &QObject::destroyed, [o] {
        if (auto state = table.take(o))
            state->end();
    });
    return s;
}

owner_ref::owner_ref(QObject* owner) : s_(life_of(owner)) {}

}  // namespace qv::rt
