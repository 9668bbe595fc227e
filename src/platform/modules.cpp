#include "platform/modules.h"

#include "platform/log.h"
#include "platform/scheduler.h"

namespace qv::rt {

static QString key_of(const QString& name) { return name.toLower(); }

void sub_host::register_sub(const QString& name, int arity, sub_fn fn)
{
    subs_[key_of(name)][arity] = std::move(fn);
}

bool sub_host::has_sub(const QString& name, int arity) const
{
    auto it = subs_.constFind(key_of(name));
    return it != subs_.constEnd() && it->contains(arity);
}

bool sub_host::has_sub(const QString& name) const { return subs_.contains(key_of(name)); }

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

bool sub_host::deliver_to_waiters(const QString& full_event, const QVariantList& args)
{
    auto it = waiters_.find(key_of(full_event));
    if (it == waiters_.end() || it->empty())
        return false;
    auto waiting = std::move(*it);
    waiters_.erase(it);
    for (auto& resume : waiting)
        resume(args);
    return true;
}

void sub_host::add_waiter(const QString& full_event, std::function<void(const QVariantList&)> resume)
{
    waiters_[key_of(full_event)].push_back(std::move(resume));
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
    r.by_name.insert(key_of(name), this);
    r.ordered.push_back(this);
}

code_module::~code_module()
{
    auto& r = reg();
    if (r.by_name.value(key_of(name_)) == this)
        r.by_name.remove(key_of(name_));
    std::erase(r.ordered, this);
}

code_module* find_module(const QString& name) { return reg().by_name.value(key_of(name), nullptr); }

std::vector<code_module*> all_modules() { return reg().ordered; }

void run_all_globals()
{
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
        if (guard)
            guard->invoke(sub, args);
    });
}

bool sub_exists(const sub_host* target, const QString& sub, int arity)
{
    return target && target->has_sub(sub, arity);
}

bool raise_event(sub_host* owner, const QString& event_name, const QString& event, const QVariantList& args)
{
    if (!owner || event_name.isEmpty())
        return false;
    const QString full = event_name + QLatin1Char('_') + event;
    if (owner->deliver_to_waiters(full, args))
        return true;
    if (!owner->has_sub(full, int(args.size())))
        return false;
    owner->invoke(full, args);
    return true;
}

}  // namespace qv::rt
