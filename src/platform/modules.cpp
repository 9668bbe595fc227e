/*
 * Calls subs by name and routes named events. raise_event() offers an event to the coroutines
 * waiting on the owner first, and only when there are none does it look for a sub of that name and
 * arity. event_awaiter connects a coroutine to the owner's waiter table and to a bound_wait, which
 * settles whether the event or the end of an owner came first. Code modules add themselves to a
 * process-wide registry when constructed and leave it when destroyed.
 */
#include "platform/modules.h"

#include "platform/last_resort.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace qv::rt {

// The sub tables, the waiter tables and the registry all go through this, so "Main" and "MAIN"
// share one entry.
static QString key_of(const QString& name) { return name.toLower(); }

// Registering the same name and arity again replaces the function, while another arity is kept
// beside it.
void sub_host::register_sub(const QString& name, int arity, sub_fn fn) { subs_[key_of(name)][arity] = std::move(fn); }

bool sub_host::has_sub(const QString& name, int arity) const
{
    auto it = subs_.constFind(key_of(name));
    return it != subs_.constEnd() && it->contains(arity);
}

bool sub_host::has_sub(const QString& name) const { return subs_.contains(key_of(name)); }

// A null result may also come from the sub itself, so a caller that must tell the two apart asks
// has_sub() first.
QVariant sub_host::invoke(const QString& name, const QVariantList& args)
{
    auto it = subs_.constFind(key_of(name));
    if (it == subs_.constEnd())
        return {};
    auto fit = it->constFind(int(args.size()));
    if (fit == it->constEnd())
        return {};
    const sub_fn fn = *fit;  // the sub may replace its own table entry
    return fn(args);
}

sub_host::~sub_host()
{
    // The table is emptied before anything is cancelled, because a cancelled wait calls
    // remove_waiter() on this host, which would otherwise change the lists being walked.
    auto all = std::move(waiters_);
    waiters_.clear();
    for (auto& list : all)
        for (auto& w : list)
            if (w.cancel)
                w.cancel();
}

bool sub_host::deliver_to_waiters(const QString& full_event, const QVariantList& args)
{
    auto it = waiters_.find(key_of(full_event));
    if (it == waiters_.end() || it->empty())
        return false;
    // Taken out before anyone is resumed, because resume() runs the coroutine at once. One that
    // waits for the same event again joins a new list and gets the next event, not this one.
    auto waiting = std::move(*it);
    waiters_.erase(it);
    for (auto& w : waiting)
        w.resume(args);
    return true;
}

quint64 sub_host::add_waiter(const QString& full_event, std::function<void(const QVariantList&)> resume,
                             std::function<void()> cancel)
{
    // Ids start at 1, which leaves 0 free to mean "not registered yet" in await_suspend().
    const quint64 id = next_waiter_++;
    waiters_[key_of(full_event)].push_back({id, std::move(resume), std::move(cancel)});
    return id;
}

void sub_host::remove_waiter(quint64 id)
{
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
        auto& list = *it;
        const auto before = list.size();
        std::erase_if(list, [id](const waiter& w) { return w.id == id; });
        if (list.size() != before) {
            if (list.empty())
                waiters_.erase(it);
            // Ids are unique, so the search ends here, and returning also avoids advancing an
            // iterator that was just erased.
            return;
        }
    }
}

// Returning false lets the coroutine go on without suspending. await_resume() then finds the wait
// cancelled and throws.
bool event_awaiter::await_suspend(std::coroutine_handle<> h)
{
    if (!source) {
        wait->bind(owner_ref(nullptr).state(), h);
        return false;  // the owner is gone: cancelled at once
    }
    // Bound to the extra owner when given, else to the source itself.
    auto waiter_id = std::make_shared<quint64>(0);
    // The cancel callback is built before add_waiter() hands out the id, so both share a number
    // that is filled in afterwards. The host is held by a guarded pointer because an extra owner
    // may end after it has gone.
    QPointer<sub_host> src = source;
    const owner_ref owner = bound_to ? *bound_to : owner_ref(source.data());
    if (!wait->bind(owner.state(), h, [src, waiter_id] {
            if (src && *waiter_id)
                src->remove_waiter(*waiter_id);
        }))
        return false;
    // Weak, so a waiter entry does not keep the wait alive. When the lock fails the awaiter is
    // gone, and `this` must not be touched.
    std::weak_ptr<detail::bound_wait> w = wait;
    *waiter_id = source->add_waiter(
        full_event,
        [this, w](const QVariantList& args) {
            if (auto s = w.lock()) {
                // Stored before resume(), which runs await_resume() straight away and moves the
                // result out.
                result = args;
                s->resume();
            }
        },
        [w] {
            if (auto s = w.lock())
                s->cancel();
        });
    return true;
}

int sub_host::waiter_count(const QString& full_event) const
{
    auto it = waiters_.constFind(key_of(full_event));
    return it == waiters_.constEnd() ? 0 : int(it->size());
}

// ---- registry ----

namespace {
struct registry {
    QHash<QString, code_module*> by_name;
    std::vector<code_module*> ordered;
};
registry& reg()
{
    static registry r;
    return r;
}
}  // namespace

code_module::code_module(const QString& name) : name_(name)
{
    setObjectName(name);
    auto& r = reg();
    // A second module of the same name takes over the lookup, while both stay in the ordered list.
    r.by_name.insert(key_of(name), this);
    r.ordered.push_back(this);
}

code_module::~code_module()
{
    auto& r = reg();
    // Removes the name only while it still points here, so destroying an older module leaves a
    // newer one of the same name findable.
    if (r.by_name.value(key_of(name_)) == this)
        r.by_name.remove(key_of(name_));
    std::erase(r.ordered, this);
}

code_module* find_module(const QString& name) { return reg().by_name.value(key_of(name), nullptr); }

std::vector<code_module*> all_modules() { return reg().ordered; }

void run_all_globals()
{
    // Walks a copy of the list, so a module constructed by some globals() does not disturb the
    // loop and is not run in this pass.
    for (auto* m : all_modules())
        m->globals();
}

QVariant call_sub(sub_host* target, const QString& sub, const QVariantList& args)
{
    return target ? target->invoke(sub, args) : QVariant();
}

QVariant call_sub(const QString& module, const QString& sub, const QVariantList& args)
{
    return call_sub(find_module(module), sub, args);
}

void call_sub_delayed(sub_host* target, const QString& sub, const QVariantList& args)
{
    QPointer<sub_host> guard(target);
    post([guard, sub, args] {
        if (!guard)
            return;
        try {
            guard->invoke(sub, args);
        } catch (...) {
            // The guard is tested again because the sub may have destroyed its own target before
            // throwing.
            last_resort::report(
                QStringLiteral("the delayed call %1.%2").arg(guard ? guard->objectName() : QString(), sub),
                std::current_exception(), last_resort::origin::action);
        }
    });
}

bool sub_exists(const sub_host* target, const QString& sub, int arity) { return target && target->has_sub(sub, arity); }

bool raise_event(sub_host* owner, const QString& event_name, const QString& event, const QVariantList& args)
{
    if (!owner || event_name.isEmpty())
        return false;
    // "httpjob" and "jobdone" give "httpjob_jobdone", the name that wait_for() and register_sub()
    // must use.
    const QString full = event_name + QLatin1Char('_') + event;
    if (owner->deliver_to_waiters(full, args))
        return true;
    // Checked first because invoke() skips a missing sub silently, and the caller needs false when
    // nobody took the event. Waiters are matched by name alone, but a sub must also have as many
    // parameters as there are arguments.
    if (!owner->has_sub(full, int(args.size())))
        return false;
    owner->invoke(full, args);
    return true;
}

}  // namespace qv::rt
