#pragma once
// unusedstimuli: per player and per named set, the pool of stimulus numbers not drawn yet,
// kept in the player's file "r" + player id + pool name and drawn from without repetition,
// so that a player meets a stimulus again only after the whole set was used. Also a random
// number avoiding given values and a list shuffle. No state in memory: every draw reads the
// pool and writes it back; a pool that cannot be read is drawn from whole and not written.
#include <QString>
#include <optional>

#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class unusedstimuli : public rt::code_module {
    Q_OBJECT
public:
    static unusedstimuli& get();

    // Count numbers of the range (0..maxnum-1 when zerobased, else 1..maxnum) as texts, none
    // drawn before from this pool until the pool is used up. A count larger than the range
    // gives the whole range (logged).
    rt::list get_uu_list(const QString& listname, int count, int maxnum, bool zerobased);
    // As get_uu_list, never giving a number of exclude (numbers or their texts); those numbers
    // stay available for later draws.
    rt::list get_uu_list_with_exclude(const QString& listname, int count, int maxnum, bool zerobased,
                                      const rt::list& exclude);
    // The full range in ascending order, without the numbers of exclude.
    rt::list replenish_list(int maxnum, bool zerobased, const rt::list& exclude);
    // A random whole number of [min, max) other than exclude; "-1" when the range holds no
    // such number.
    QString getnewrandnumber(int exclude, int min, int max);
    // A random whole number of [min, max) not in exclude, or "-1" when exclude is at least as
    // long as the range or 500 redraws all hit it.
    QString getnewrandnumberexcludelist(int min, int max, const rt::list& exclude);
    // The items of l in random order; l is left empty.
    rt::list shuffle_list(rt::list l);

private:
    unusedstimuli();
    // The stored pool (empty when none, or when it holds something that is not a number);
    // nullopt, the person told, when its file is there and cannot be read.
    std::optional<rt::list> read_pool(const QString& listname);
};

}  // namespace qv
