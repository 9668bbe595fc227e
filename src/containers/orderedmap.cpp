/*
 * Keeps key/value pairs that can be looked up by key and also walked in insertion order. The
 * lookup m answers get, while keyslist and valuelist hold the same entries by position, so methods
 * that add or remove an entry change both sides. Optional second values, second keys and time
 * stamps sit beside them in valuelist2, keyslist2 and timemap. An object must pass through
 * initialize, directly or by make or make_shared, before use; nearly every other method calls
 * require first and throws otherwise.
 */
#include "containers/orderedmap.h"

#include "platform/scheduler.h"

namespace qv {

using rt::out_of_range_error;

// The lists are duplicated with copy() so that later changes to one map's order do not reach the
// other.
orderedmap::orderedmap(const orderedmap& o)
    : m(o.m),
      keyslist(o.keyslist.copy()),
      keyslist2(o.keyslist2.copy()),
      valuelist(o.valuelist.copy()),
      valuelist2(o.valuelist2.copy()),
      timemap(o.timemap),
      init_(o.init_)
{
}

orderedmap& orderedmap::operator=(const orderedmap& o)
{
    // The copy constructor does the copying and the temporary is then moved in. This needs a move
    // assignment: without one, the line would call this same operator without end.
    if (this != &o)
        *this = orderedmap(o);
    return *this;
}

orderedmap orderedmap::make()
{
    orderedmap o;
    o.initialize();
    return o;
}

std::shared_ptr<orderedmap> orderedmap::make_shared()
{
    auto o = std::make_shared<orderedmap>();
    o->initialize();
    return o;
}

// Also serves as the emptying step of clear, so it makes no check of init_ itself. Second values,
// second keys and time stamps go too.
void orderedmap::initialize()
{
    m.clear();
    timemap.clear();
    keyslist.initialize();
    keyslist2.initialize();
    valuelist.initialize();
    valuelist2.initialize();
    init_ = true;
}

void orderedmap::require() const
{
    if (!init_)
        throw rt::uninitialized_error(QStringLiteral("Object should first be initialized (orderedmap)."));
}

void orderedmap::clear()
{
    require();
    initialize();
}

// A key already present is taken out of both lists and added again, so it moves to the end:
// putting a=1, b=2, a=3 leaves the order b, a with a=3.
void orderedmap::put(const QVariant& key_in, const QVariant& value_in)
{
    // Copies: the arguments may be items of this map's own lists, which change below.
    const QVariant key = key_in, value = value_in;
    require();
    if (m.contains(key)) {
        const int pos = keyslist.index_of(key);
        if (pos >= 0) {
            keyslist.remove_at(pos);
            valuelist.remove_at(pos);
        }
    }
    m.insert(key, value);
    keyslist.add(key);
    valuelist.add(value);
}

QVariant orderedmap::get(const QVariant& key) const
{
    require();
    return m.value(key);
}

// The lenient counterpart of get: an object not yet initialised gives def instead of throwing, and
// a stored null counts as missing.
QVariant orderedmap::getdefault(const QVariant& key, const QVariant& def) const
{
    if (!init_)
        return def;
    auto it = m.constFind(key);
    if (it == m.constEnd() || rt::is_null(*it))
        return def;
    return *it;
}

// Asks keyslist, not m, so the cost grows with the number of entries.
bool orderedmap::containskey(const QVariant& key) const
{
    require();
    return keyslist.index_of(key) >= 0;
}

void orderedmap::remove(const QVariant& key_in)
{
    const QVariant key = key_in;  // may be an item of keyslist
    require();
    if (m.contains(key)) {
        const int pos = keyslist.index_of(key);
        if (pos >= 0) {
            keyslist.remove_at(pos);
            valuelist.remove_at(pos);
            // Entries added by put have no second value, so valuelist2 may be empty or shorter
            // than keyslist; the position is checked before it is used.
            if (!valuelist2.empty() && pos < valuelist2.size())
                valuelist2.remove_at(pos);
        }
    }
    m.remove(key);
}

// The count is returned as text, and it is taken from m.
QString orderedmap::size() const
{
    require();
    return QString::number(m.size());
}

rt::list orderedmap::keys() const
{
    require();
    return keyslist.copy();
}

rt::list orderedmap::values() const
{
    require();
    return valuelist.copy();
}

QVariant orderedmap::getkeyat(int index) const
{
    require();
    return keyslist.get(index);
}

QVariant orderedmap::getvalueat(int index) const
{
    require();
    return valuelist.get(index);
}

QVariant orderedmap::getbyvalue(const QVariant& value) const
{
    require();
    const int pos = valuelist.index_of(value);
    if (pos < 0)
        throw out_of_range_error(QStringLiteral("Value not found: ") + rt::to_text(value));
    return keyslist.get(pos);
}

// Gives one value for each requested key, in the order of the request, so the result lines up with
// keys by position.
rt::list orderedmap::getvaluesbylist(const rt::list& keys) const
{
    require();
    rt::list out = rt::list::make();
    for (int i = 0; i < keys.size(); ++i)
        out.add(m.value(keys.get(i)));
    return out;
}

orderedmap orderedmap::getlastnitems(int n) const
{
    require();
    orderedmap out = make();
    const int start = keyslist.size() - n - 1;
    if (start > 0)
        for (int i = start; i < keyslist.size(); ++i)
            out.put(keyslist.get(i), valuelist.get(i));
    return out;
}

QString orderedmap::csv(const rt::list& l)
{
    QString out;
    // Each item is followed by a comma and the last one is cut off below: 1 and 2 build "1,2," and
    // give "1,2". An empty list gives an empty text.
    for (int i = 0; i < l.size(); ++i)
        out += rt::to_text(l.get(i)) + QLatin1Char(',');
    if (!out.isEmpty())
        out.chop(1);
    return out;
}

QString orderedmap::getcsvkeys() const
{
    require();
    return csv(keyslist);
}
QString orderedmap::getcsvvalues() const
{
    require();
    return csv(valuelist);
}
QString orderedmap::getcsvvalues2() const
{
    require();
    return csv(valuelist2);
}

// The new order is the iteration order of plain, whatever order its entries were inserted in.
void orderedmap::loadfrommap(const rt::hashmap& plain)
{
    const rt::hashmap entries = plain;  // the map may be this map's own lookup
    clear();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        put(it.key().v, it.value());
}

void orderedmap::loadfrommap(const QVariantMap& plain)
{
    // A QVariantMap iterates by ascending key, so the entries end up sorted by key.
    clear();
    for (auto it = plain.constBegin(); it != plain.constEnd(); ++it)
        put(it.key(), it.value());
}

// Keys present in both take the other map's value and move to the end: a=1, b=2 with a=5, c=6
// added becomes b=2, a=5, c=6. The lists are copied first, so other may be this same map.
void orderedmap::addall(const orderedmap& other)
{
    require();
    other.require();
    const rt::list k = other.keyslist.copy(), v = other.valuelist.copy();
    for (int i = 0; i < k.size(); ++i)
        put(k.get(i), v.get(i));
}

void orderedmap::dropextrakeys(const orderedmap& other)
{
    require();
    other.require();
    // Walks a copy, because remove shortens keyslist and would shift the positions still to be
    // visited.
    const rt::list mine = keyslist.copy();
    for (int i = 0; i < mine.size(); ++i)
        if (!other.m.contains(mine.get(i)))
            remove(mine.get(i));
}

// Renames keys by the pairs old key to new key in keymap, compared as text; new keys are stored as
// text. With a=1, b=2 and a renamed to x, keep_others leaves x=1 and b=2, and without it only x=1
// stays.
void orderedmap::replacekeys(const orderedmap& keymap, bool keep_others)
{
    require();
    keymap.require();
    QStringList newkeys;
    for (int i = 0; i < keyslist.size(); ++i) {
        const QString key = rt::to_text(keyslist.get(i));
        if (keymap.m.contains(key)) {
            const QString newkey = rt::to_text(keymap.m.value(key));
            m.remove(keyslist.get(i));
            m.insert(newkey, valuelist.get(i));
            newkeys << newkey;
        }
    }
    keyslist.initialize();
    valuelist.initialize();
    // The renaming changed only m, so both lists are rebuilt from it. The insertion order is lost
    // here; m's iteration order replaces it.
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        keyslist.add(it.key().v);
        valuelist.add(it.value());
    }
    if (!keep_others) {
        QVariantList drop;
        for (int i = 0; i < keyslist.size(); ++i) {
            const QString k = rt::to_text(keyslist.get(i));
            // Keys that did not come from a renaming are gathered first and removed afterwards, so
            // this loop's positions stay valid.
            if (!newkeys.removeOne(k))
                drop << keyslist.get(i);
        }
        for (const auto& k : drop) {
            m.remove(k);
            const int pos = keyslist.index_of(k);
            if (pos >= 0) {
                keyslist.remove_at(pos);
                valuelist.remove_at(pos);
            }
        }
    }
}

void orderedmap::put_sum_if_exists(const QVariant& key_in, const QVariant& value_in)
{
    const QVariant key = key_in, value = value_in;  // may be items of this map's lists
    require();
    // The key must be numeric as well as the value; otherwise this is a plain put, which replaces
    // the old value.
    if (!rt::is_numeric_text(rt::to_text(key)) || !rt::is_numeric_text(rt::to_text(value))) {
        put(key, value);
        return;
    }
    qint64 old = 0;
    if (m.contains(key)) {
        old = rt::read_long(m.value(key));
        const int pos = keyslist.index_of(key);
        if (pos >= 0) {
            keyslist.remove_at(pos);
            valuelist.remove_at(pos);
        }
    }
    // With no earlier entry old is 0 and the value itself is stored, as a double. A key holding 2
    // that is given 3 ends with 5, at the end of the order.
    const double sum = rt::read_double(rt::to_text(value)) + double(old);
    m.insert(key, sum);
    keyslist.add(key);
    valuelist.add(sum);
}

void orderedmap::putwithtime(const QVariant& key_in, const QVariant& value)
{
    const QVariant key = key_in;  // may be an item of keyslist
    // put comes first: on an uninitialised map it throws before any stamp is written.
    put(key, value);
    timemap.insert(key, rt::clock::now());
}

orderedmap orderedmap::getwithtime(qint64 time) const
{
    require();
    orderedmap result = make();
    orderedmap stamps = make();
    stamps.loadfrommap(timemap);
    for (auto it = timemap.constBegin(); it != timemap.constEnd(); ++it) {
        // Strictly later: with time 100, a stamp of 100 does not count and one of 101 does.
        if (it.value().toLongLong() > time) {
            const QVariant key = stamps.getbyvalue(it.value());
            result.put(key, m.value(key));
        }
    }
    return result;
}

void orderedmap::putdoublevalue(const QVariant& key_in, const QVariant& value_in, const QVariant& value2_in)
{
    const QVariant key = key_in, value = value_in, value2 = value2_in;  // may be items of this map's lists
    // Takes the old entry out of all three lists, so the appends below land at one common
    // position. It also makes the check for initialisation.
    remove(key);
    m.insert(key, value);
    keyslist.add(key);
    valuelist.add(value);
    valuelist2.add(value2);
}

// The second value is found by the key's position, which is right only while each entry was added
// by putdoublevalue. Unlike get, an unknown key throws.
QVariant orderedmap::get2(const QVariant& key) const
{
    require();
    const int pos = keyslist.index_of(key);
    if (pos < 0)
        throw out_of_range_error(QStringLiteral("Key not found: ") + rt::to_text(key));
    return valuelist2.get(pos);
}

rt::hashmap orderedmap::tomap2() const
{
    require();
    // Checked before the loop, so that no position past the end of valuelist2 is read.
    if (valuelist2.size() < keyslist.size())
        throw out_of_range_error(QStringLiteral("Not every entry has a second value."));
    rt::hashmap out;
    for (int i = 0; i < keyslist.size(); ++i)
        out.insert(keyslist.get(i), valuelist2.get(i));
    return out;
}

void orderedmap::putdoublekey(const QVariant& key_in, const QVariant& key2_in, const QVariant& value_in)
{
    const QVariant key = key_in, key2 = key2_in, value = value_in;  // may be items of this map's lists
    removedoublekey(key, key2);
    // m is indexed by the first key alone; key2 is kept only in keyslist2.
    m.insert(key, value);
    keyslist.add(key);
    keyslist2.add(key2);
    valuelist.add(value);
}

void orderedmap::removedoublekey(const QVariant& key, const QVariant& key2)
{
    require();
    const int p1 = keyslist.index_of(key), p2 = keyslist2.index_of(key2);
    // The pair counts as found only when both searches stop at the same position: with a/x and b/y
    // stored, a/y gives 0 and 1 and removes nothing.
    if (p1 >= 0 && p2 >= 0 && p1 == p2) {
        keyslist.remove_at(p1);
        keyslist2.remove_at(p1);
        valuelist.remove_at(p1);
    }
}

// Equal values fall together as one key and the last entry wins: a=1, b=1 becomes 1=b.
orderedmap orderedmap::reversekeysandvalues_byval() const
{
    require();
    orderedmap out = make();
    for (int i = 0; i < keyslist.size(); ++i)
        out.put(valuelist.get(i), keyslist.get(i));
    return out;
}

// Replaces the whole object, so second values, second keys and time stamps are dropped.
void orderedmap::reversekeysandvalues() { *this = reversekeysandvalues_byval(); }

// Gives the lookup itself, not a copy. Entries added or removed through it do not reach keyslist
// and valuelist, so use put and remove to change the set of keys.
rt::hashmap& orderedmap::tomap()
{
    require();
    return m;
}
const rt::hashmap& orderedmap::tomap() const
{
    require();
    return m;
}

}  // namespace qv
