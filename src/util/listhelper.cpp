/*
 * Subtracts one list from another on a copy, so the caller's list keeps its items.
 */
#include "util/listhelper.h"

namespace qv {

listhelper::listhelper() : rt::code_module(QStringLiteral("listhelper")) {}

listhelper& listhelper::get()
{
    static listhelper instance;
    return instance;
}

rt::list listhelper::listsubtract(const rt::list& a, const rt::list& b)
{
    if (b.empty())
        return {};
    rt::list out = a.copy();
    for (int i = 0; i < b.size(); ++i) {
        // One removal for each item of b: [1, 1, 2] less [1] leaves [1, 2].
        const int pos = out.index_of(b.get(i));
        if (pos >= 0)
            out.remove_at(pos);
    }
    return out;
}

}  // namespace qv
