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
#include <tuple>
#include <utility>
#include <vector>

namespace qv::rt {

using sub_fn = std::function<QVariant(const QVariantList&)>;

class sub_host : public QObject {
    Q_OBJECT
public:
    explicit sub_host(QObject* parent = nullptr) : QObject(parent) {}

    void register_sub(const QString& name, int arity, sub_fn fn);
    // Registers a callable whose parameters are read from the argument list by type.
    template <class F>
    void def(const QString& name, F f) { def_impl(name, std::function(std::move(f))); }

    bool has_sub(const QString& name, int arity) const;
    bool has_sub(const QString& name) const;  // any arity
    // Calls the sub; a missing sub (or arity) is skipped and gives null.
    QVariant invoke(const QString& name, const QVariantList& args = {});

    // Waiting for a named event (see wait_for): returns true when a waiter took the event.
    bool deliver_to_waiters(const QString& full_event, const QVariantList& args);
    void add_waiter(const QString& full_event, std::function<void(const QVariantList&)> resume);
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
    static QVariant call_unpacked(const std::function<R(A...)>& f, const QVariantList& args,
                                  std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            f(args.value(I).template value<std::decay_t<A>>()...);
            return {};
        } else {
            return QVariant::fromValue(f(args.value(I).template value<std::decay_t<A>>()...));
        }
    }

    QHash<QString, QHash<int, sub_fn>> subs_;
    QHash<QString, std::vector<std::function<void(const QVariantList&)>>> waiters_;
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
bool raise_event(sub_host* owner, const QString& event_name, const QString& event,
                 const QVariantList& args = {});

// co_await wait_for(owner, "httpjob_jobdone") resumes with the event's arguments.
struct event_awaiter {
    QPointer<sub_host> owner;
    QString full_event;
    QVariantList result;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        if (!owner)
            return;  // never resumes: the owner is gone
        owner->add_waiter(full_event, [this, h](const QVariantList& args) {
            result = args;
            h.resume();
        });
    }
    QVariantList await_resume() { return std::move(result); }
};
inline event_awaiter wait_for(sub_host* owner, const QString& full_event) { return {owner, full_event, {}}; }

}  // namespace qv::rt
