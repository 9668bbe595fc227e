#pragma once
// Code modules and calls by name. A sub_host keeps a case-insensitive table of the subs
// that may be called by name (name, arity, function). Code modules are named singletons
// registered process-wide; a restart runs every module's globals() again.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <coroutine>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/lifetime.h"

namespace qv::rt {

using sub_fn = std::function<QVariant(const QVariantList&)>;

class sub_host : public QObject {
    Q_OBJECT
public:
    explicit sub_host(QObject* parent = nullptr) : QObject(parent) {}
    // Waits for this host's events that are still pending are cancelled.
    ~sub_host() override;

    void register_sub(const QString& name, int arity, sub_fn fn);
    // Registers a callable whose parameters are read from the argument list by type.
    template <class F>
    void def(const QString& name, F f)
    {
        def_impl(name, std::function(std::move(f)));
    }

    bool has_sub(const QString& name, int arity) const;
    bool has_sub(const QString& name) const;  // any arity
    // Calls the sub; a missing sub (or arity) is skipped and gives null.
    QVariant invoke(const QString& name, const QVariantList& args = {});

    // Waiting for a named event (see wait_for): returns true when a waiter took the event.
    bool deliver_to_waiters(const QString& full_event, const QVariantList& args);
    // cancel runs instead of resume when the host goes first. Returns an id for remove_waiter.
    quint64 add_waiter(const QString& full_event, std::function<void(const QVariantList&)> resume,
                       std::function<void()> cancel = {});
    void remove_waiter(quint64 id);
    int waiter_count(const QString& full_event) const;

private:
    template <class R, class... A>
    void def_impl(const QString& name, std::function<R(A...)> f)
    {
        register_sub(name, int(sizeof...(A)), [f = std::move(f)](const QVariantList& args) -> QVariant {
            return call_unpacked(f, args, std::index_sequence_for<A...>{});
        });
    }
    template <class R, class... A, size_t... I>
    static QVariant call_unpacked(const std::function<R(A...)>& f, const QVariantList& args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            f(args.value(I).template value<std::decay_t<A>>()...);
            return {};
        } else {
            return QVariant::fromValue(f(args.value(I).template value<std::decay_t<A>>()...));
        }
    }

    struct waiter {
        quint64 id;
        std::function<void(const QVariantList&)> resume;
        std::function<void()> cancel;
    };
    QHash<QString, QHash<int, sub_fn>> subs_;
    QHash<QString, std::vector<waiter>> waiters_;
    quint64 next_waiter_ = 1;
};

class code_module : public sub_host {
    Q_OBJECT
public:
    explicit code_module(const QString& name);
    ~code_module() override;
    const QString& module_name() const { return name_; }
    // Sets every module global to its initial value; a restart runs it again.
    virtual void globals() {}

private:
    QString name_;
};

// The registry of code modules, by case-insensitive name.
code_module* find_module(const QString& name);
std::vector<code_module*> all_modules();
// Runs globals() of every registered module, in registration order.
void run_all_globals();

QVariant call_sub(sub_host* target, const QString& sub, const QVariantList& args = {});
QVariant call_sub(const QString& module, const QString& sub, const QVariantList& args = {});
// Posted after the current event; skipped when the target is gone or lacks the sub.
void call_sub_delayed(sub_host* target, const QString& sub, const QVariantList& args = {});
bool sub_exists(const sub_host* target, const QString& sub, int arity);

// Raises "<event_name>_<event>" on the owner: a coroutine waiting for it takes it,
// otherwise the owner's sub of that name and arity is called when it has one.
// Returns true when someone took the event.
bool raise_event(sub_host* owner, const QString& event_name, const QString& event, const QVariantList& args = {});

// co_await wait_for(owner, "httpjob_jobdone") resumes with the event's arguments. The wait is
// bound to the owner that raises the event, and also to `bound_to` when given (the page or
// object the waiting code belongs to): when either goes first, the wait throws rt::cancelled.
struct event_awaiter {
    QPointer<sub_host> source;
    QString full_event;
    std::optional<owner_ref> bound_to;
    QVariantList result;
    std::shared_ptr<detail::bound_wait> wait = std::make_shared<detail::bound_wait>();
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> h);
    QVariantList await_resume()
    {
        if (wait->was_cancelled())
            throw cancelled{};
        return std::move(result);
    }
};
inline event_awaiter wait_for(sub_host* owner, const QString& full_event) { return {owner, full_event, {}, {}}; }
inline event_awaiter wait_for(sub_host* owner, const QString& full_event, owner_ref bound_to)
{
    return {owner, full_event, std::move(bound_to), {}};
}

}  // namespace qv::rt
