/*
 * Draws random stimulus numbers from a stored pool that shrinks with each draw, and offers a few
 * random helpers that need no pool. Both pool methods take the same path: read_pool loads and
 * checks the numbers, replenish_list refills an empty pool, draw_one moves numbers into the
 * result, and the remainder is saved. Whether read_pool returned a list at all is remembered to
 * the end, because it decides if the pool may be written back.
 */
#include "engine/unusedstimuli.h"

#include <cmath>
#include <optional>

#include "helpers/listhelper.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"

namespace qv {

namespace {
constexpr int log_id = 6122;
// Bounds the loop in getnewrandnumberexcludelist, which could otherwise run very long when nearly
// the whole range is excluded.
constexpr int max_redraws = 500;

// A stimulus number given as a number or as its text; nullopt for anything else.
std::optional<int> stimulus_number(const QVariant& v)
{
    if (rt::is_number(v)) {
        const double d = v.toDouble();
        // Whole values only: 7.0 gives 7, while 7.5 gives nullopt. The limit of 2e9 lies below the
        // largest int, so the cast cannot overflow.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) <= 2e9)
            return int(d);
        return std::nullopt;
    }
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// An item that is not a number yields nullopt, which equals no int, so it is passed over.
bool holds_number(const rt::list& l, int n)
{
    for (const QVariant& item : l.items())
        if (stimulus_number(item) == n)
            return true;
    return false;
}

int index_of_number(const rt::list& l, int n)
{
    for (int i = 0; i < l.size(); ++i)
        if (stimulus_number(l.get(i)) == n)
            return i;
    return -1;
}

// Moves the item at a random index of pool to the end of result, as text.
void draw_one(rt::list& pool, rt::list& result)
{
    // The upper bound is exclusive, so k is a valid index as long as the pool is not empty;
    // callers check that first.
    const int k = rt::rnd(0, pool.size());
    result.add(rt::to_text(pool.get(k)));
    pool.remove_at(k);
}

void log_capped(const QString& listname, int count, int drawn)
{
    rt::log(log_id, QStringLiteral("%1: %2 numbers asked for, only %3 available").arg(listname).arg(count).arg(drawn),
            0xFFFF0000);
}
}  // namespace

unusedstimuli::unusedstimuli() : rt::code_module(QStringLiteral("unusedstimuli")) {}

unusedstimuli& unusedstimuli::get()
{
    static unusedstimuli instance;
    return instance;
}

std::optional<rt::list> unusedstimuli::read_pool(const QString& listname)
{
    rt::list stored;
    try {
        stored = misc::get().data_list_restore(listname);
    } catch (const rt::files::read_error& e) {
        // Drawn from a whole range this time; the stored pool is not written over.
        misc::get().tell_not_read(unkept::pool, e);
        return std::nullopt;
    }
    rt::list pool = rt::list::make();
    for (const QVariant& item : stored.items()) {
        const std::optional<int> n = stimulus_number(item);
        if (!n) {
            rt::log(log_id, listname + QStringLiteral(": the saved pool holds a value that is not a number; renewed"));
            // One bad value discards the whole pool. The empty list makes the callers refill it,
            // and unlike nullopt it lets them save the result.
            return rt::list::make();
        }
        pool.add(*n);
    }
    return pool;
}

rt::list unusedstimuli::replenish_list(int maxnum, bool zerobased, const rt::list& exclude)
{
    rt::log(log_id, QStringLiteral("Replenish list"));
    rt::list pool = rt::list::make();
    const int first = zerobased ? 0 : 1, last = zerobased ? maxnum - 1 : maxnum;
    for (int n = first; n <= last; ++n)
        if (!holds_number(exclude, n))
            pool.add(n);
    return pool;
}

rt::list unusedstimuli::get_uu_list(const QString& listname, int count, int maxnum, bool zerobased)
{
    const std::optional<rt::list> stored = read_pool(listname);
    rt::list pool = stored.value_or(rt::list::make());
    const int top = zerobased ? maxnum - 1 : maxnum;
    // A number above the range means the pool was stored for a larger set: with maxnum 20,
    // one-based, a stored 30 renews the whole pool.
    if (pool.empty() || listhelper::get().getmaxnum(pool) > top)
        pool = replenish_list(maxnum, zerobased, rt::list::make());
    rt::list result = rt::list::make();
    for (int i = 0; i < count; ++i) {
        if (pool.empty()) {  // every number of the range was drawn in this call
            log_capped(listname, count, result.size());
            break;
        }
        draw_one(pool, result);
        // Refilled without the numbers already drawn in this call, so the result has no repeats.
        // With range 1 to 5, pool {4} and count 2, 4 is drawn, the pool becomes {1, 2, 3, 5}, and
        // three numbers are left to save.
        if (pool.empty())
            pool = replenish_list(maxnum, zerobased, result);
    }
    if (stored)
        misc::get().data_list_persist(pool, listname, unkept::pool);
    return result;
}

rt::list unusedstimuli::get_uu_list_with_exclude(const QString& listname, int count, int maxnum, bool zerobased,
                                                 const rt::list& exclude)
{
    const std::optional<rt::list> stored = read_pool(listname);
    rt::list pool = stored.value_or(rt::list::make());
    bool renewed = false;
    if (pool.empty()) {
        pool = replenish_list(maxnum, zerobased, rt::list::make());
        renewed = true;
    }
    rt::list held = rt::list::make();
    for (const QVariant& item : exclude.items()) {
        const std::optional<int> n = stimulus_number(item);
        const int at = n ? index_of_number(pool, *n) : -1;
        // A number is set aside only if the pool still had it, so one drawn earlier does not come
        // back early. A duplicate in exclude is no longer found the second time.
        if (at >= 0) {
            held.add(*n);
            pool.remove_at(at);
        }
    }
    rt::list result = rt::list::make();
    for (int i = 0; i < count; ++i) {
        if (pool.empty()) {
            log_capped(listname, count, result.size());
            break;
        }
        draw_one(pool, result);
        if (pool.empty()) {
            // The renewed pool replaces the file whole below: nothing is removed first.
            rt::list leave_out = result.copy();
            leave_out.add_all(exclude);
            pool = replenish_list(maxnum, zerobased, leave_out);
            renewed = true;
        }
    }
    if (!renewed) {
        pool.add_all(held);
    } else {
        // The held-out numbers are available again; only numbers of the range go back, once.
        const int first = zerobased ? 0 : 1, last = zerobased ? maxnum - 1 : maxnum;
        // Works from exclude and not from held, since after a refill the excluded numbers that the
        // old pool lacked are due again as well.
        for (const QVariant& item : exclude.items()) {
            const std::optional<int> n = stimulus_number(item);
            if (n && *n >= first && *n <= last && !holds_number(pool, *n))
                pool.add(*n);
        }
    }
    if (stored)
        misc::get().data_list_persist(pool, listname, unkept::pool);
    return result;
}

QString unusedstimuli::getnewrandnumber(int exclude, int min, int max)
{
    // A span of two or more has another value whatever exclude is; a span of one holds just min.
    // So [3, 4) without 3 gives "-1", and the loop below is entered only when it can end.
    const bool other_value = max - min > 1 || (max - min == 1 && min != exclude);
    if (!other_value) {
        rt::log(log_id,
                QStringLiteral("getnewrandnumber: no number of [%1, %2) other than %3").arg(min).arg(max).arg(exclude),
                0xFFFF0000);
        return QStringLiteral("-1");
    }
    int n = rt::rnd(min, max);
    while (n == exclude)
        n = rt::rnd(min, max);
    return QString::number(n);
}

QString unusedstimuli::getnewrandnumberexcludelist(int min, int max, const rt::list& exclude)
{
    int n = rt::rnd(min, max);
    // Widened to 64 bits so that max - min cannot overflow.
    if (qint64(exclude.size()) < qint64(max) - min) {
        int redraws = 0;
        while (holds_number(exclude, n) && redraws < max_redraws) {
            n = rt::rnd(min, max);
            ++redraws;
        }
        // The loop may also have stopped at the redraw limit, with n still excluded.
        if (holds_number(exclude, n))
            n = -1;
    } else {
        n = -1;
    }
    return QString::number(n);
}

rt::list unusedstimuli::shuffle_list(rt::list l)
{
    rt::list out = rt::list::make();
    while (!l.empty()) {
        const int k = rt::rnd(0, l.size());
        out.add(l.get(k));
        l.remove_at(k);
    }
    return out;
}

}  // namespace qv
