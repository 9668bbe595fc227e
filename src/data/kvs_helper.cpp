/*
 * Checks and removes several entries at once in a key-value store the caller passes in, chosen by
 * a list of whole keys or by a piece of key text.
 */
#include "data/kvs_helper.h"

namespace qv {

kvs_helper::kvs_helper() : rt::code_module(QStringLiteral("kvs_helper")) {}

kvs_helper& kvs_helper::get()
{
    static kvs_helper instance;
    return instance;
}

bool kvs_helper::containsallkeys(const rt::kvstore& store, const rt::list& keys) const
{
    // Stops at the first missing key; an empty list gives true.
    for (int i = 0; i < keys.size(); ++i)
        if (!store.containskey(rt::to_text(keys.get(i))))
            return false;
    return true;
}

void kvs_helper::deleteallkeys(rt::kvstore& store, const rt::list& keys) const
{
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = rt::to_text(keys.get(i));
        if (store.containskey(key))
            store.remove(key);
    }
}

void kvs_helper::deletekeyslike(rt::kvstore& store, const QString& part) const
{
    // Both sides are upper-cased, so "score" removes "HighScore1". An empty part matches every
    // key.
    const QString needle = part.toUpper();
    for (const QString& key : store.listkeys())
        if (key.toUpper().contains(needle))
            store.remove(key);
}

}  // namespace qv
