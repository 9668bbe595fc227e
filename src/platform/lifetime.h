#pragma once
// Owners of waits. Every wait (sleep, event, timer, awaited handle) is bound to an owner: a
// QObject or a lifetime token. When the owner goes (or the token ends), its waits are
// cancelled: a suspended coroutine is resumed once more, after the current event, with
// rt::cancelled thrown from its wait. That unwinds it (its locals are destroyed and its frame
// freed) and every coroutine that awaits it, up to the rt::handle that started it, which then
// completes as cancelled. Timers bound to an owner stop and drop their tick handler.
#include <QObject>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

namespace qv::rt {

// Thrown from a wait whose owner went. On purpose neither an rt::error nor a std::exception:
// code that catches errors lets it pass. A catch (...) around a wait must rethrow it.
struct cancelled {};

namespace detail {

// What a lifetime shares with the waits bound to it.
class life_state {
public:
    bool ended() const { return ended_; }
    // fn runs when the state ends; returns an id for forget() (0 when it has already ended).
    quint64 on_end(std::function<void()> fn);
    void forget(quint64 id);
    void end();

private:
    bool ended_ = false;
    quint64 next_ = 1;
    std::map<quint64, std::function<void()>> on_end_;
};

// One suspended coroutine waiting for something, bound to an owner. It is resumed once:
// normally by resume(), or, when the owner ends first, cancelled (posted, so that the owner's
// destructor never runs coroutine code).
class bound_wait : public std::enable_shared_from_this<bound_wait> {
public:
    // life null: not bound (cannot be cancelled). Returns false when the owner is already gone
    // (the wait is then cancelled and the coroutine should not suspend).
    bool bind(const std::shared_ptr<life_state>& life, std::coroutine_handle<> h, std::function<void()> on_cancel = {});
    void resume();
    void cancel();
    bool was_cancelled() const { return cancelled_; }
    bool finished() const { return finished_; }

private:
    std::coroutine_handle<> h_;
    std::shared_ptr<life_state> life_;
    quint64 reg_ = 0;
    std::function<void()> on_cancel_;
    bool finished_ = false;
    bool cancelled_ = false;
};

}  // namespace detail

// A lifetime token for owners that are not QObjects (an engine, a game run). Its waits are
// cancelled when it is destroyed, ended or renewed.
class lifetime {
public:
    lifetime();
    ~lifetime();
    lifetime(const lifetime&) = delete;
    lifetime& operator=(const lifetime&) = delete;

    bool ended() const { return s_->ended(); }
    // Cancels every wait bound so far; later waits are cancelled at once.
    void end();
    // Cancels every wait bound so far and starts afresh (a restarted game).
    void renew();
    const std::shared_ptr<detail::life_state>& state() const { return s_; }

private:
    std::shared_ptr<detail::life_state> s_;
};

// What a callback keeps of a lifetime: alive() until the lifetime ends, is renewed or goes.
class life_guard {
public:
    life_guard() = default;
    explicit life_guard(const lifetime& life) : s_(life.state()) {}
    bool alive() const
    {
        const auto s = s_.lock();
        return s && !s->ended();
    }

private:
    std::weak_ptr<detail::life_state> s_;
};

// The owner a wait is bound to: a QObject (nullptr counts as gone) or a lifetime token.
class owner_ref {
public:
    owner_ref(QObject* owner);                                                // NOLINT: implicit on purpose
    owner_ref(const lifetime& owner) : s_(owner.state()) {}                   // NOLINT
    owner_ref(std::nullptr_t) : owner_ref(static_cast<QObject*>(nullptr)) {}  // NOLINT
    const std::shared_ptr<detail::life_state>& state() const { return s_; }
    bool gone() const { return s_->ended(); }

private:
    std::shared_ptr<detail::life_state> s_;
};

}  // namespace qv::rt
