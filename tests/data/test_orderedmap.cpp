/*
 * Pins down how orderedmap keeps its order, its lookups and its exports consistent. An entry lives
 * both in the parallel keyslist and valuelist, which carry the order, and in a lookup that tomap()
 * exposes; a change has to reach them all. Tests build a small map, change it, and read the order
 * back from the CSV exports. Maps come from make() before use, since a default-constructed one
 * refuses put() and size().
 */
#include <gtest/gtest.h>

#include "containers/orderedmap.h"
#include "support/fixtures.h"

using namespace qv;
using rt::list;

static QString S(const char* s) { return QString::fromUtf8(s); }

// Entries pass through put() one by one, so a key listed twice behaves as a second put and not as
// a second entry.
static orderedmap with(std::initializer_list<std::pair<QVariant, QVariant>> entries)
{
    orderedmap m = orderedmap::make();
    for (const auto& [k, v] : entries)
        m.put(k, v);
    return m;
}

TEST(ordered_map, re_put_moves_key_to_the_end)
{
    // The second put of a removes its old place at the front and appends it with 4, leaving b, c,
    // a with 2, 3, 4.
    orderedmap m = with({{S("a"), 1}, {S("b"), 2}, {S("c"), 3}, {S("a"), 4}});
    EXPECT_EQ(m.getcsvkeys(), "b,c,a");
    EXPECT_EQ(m.getcsvvalues(), "2,3,4");
    EXPECT_EQ(m.get(S("a")).toInt(), 4);
    // size() returns text, which is why counts are compared with strings here, whereas
    // keys().size() is a number.
    EXPECT_EQ(m.size(), "3");
}

TEST(ordered_map, keys_taken_from_its_own_lists_stay_valid)
{
    orderedmap m = with({{S("a"), 1}, {S("b"), 2}, {S("c"), 3}, {S("d"), 4}});
    // Both arguments are read from the lists that put() then rearranges, so key and value must
    // outlive the removal of their own entry.
    m.put(m.keyslist.get(1), m.valuelist.get(1));  // b becomes the newest
    EXPECT_EQ(m.getcsvkeys(), "a,c,d,b");
    EXPECT_EQ(m.getcsvvalues(), "1,3,4,2");
    // After the move, position 1 holds c, so c must leave the lists and the lookup alike.
    m.remove(m.keyslist.get(1));
    EXPECT_EQ(m.getcsvkeys(), "a,d,b");
    EXPECT_FALSE(m.tomap().contains(S("c")));
    EXPECT_EQ(m.get(S("d")).toInt(), 4);
}

TEST(ordered_map, number_and_text_keys_differ)
{
    // A number and its text form are separate keys, yet 5 and 5.0 reach the same entry because
    // numbers match by value.
    orderedmap m = with({{5, S("number")}, {S("5"), S("text")}});
    EXPECT_EQ(m.size(), "2");
    EXPECT_EQ(m.get(5.0).toString(), "number");
    EXPECT_EQ(m.get(S("5")).toString(), "text");
}

TEST(ordered_map, get_and_get_default)
{
    orderedmap m = with({{S("k"), QVariant()}, {S("v"), 0}});
    EXPECT_TRUE(rt::is_null(m.get(S("absent"))));
    EXPECT_EQ(m.getdefault(S("absent"), 7).toInt(), 7);
    EXPECT_EQ(m.getdefault(S("k"), 7).toInt(), 7);  // null value gives the default
    // A stored 0 is a real value and is returned; only a null, an absent key or a failed lookup
    // gives the default.
    EXPECT_EQ(m.getdefault(S("v"), 7).toInt(), 0);
    EXPECT_EQ(orderedmap().getdefault(S("v"), 9).toInt(), 9);  // failure of the lookup
}

TEST(ordered_map, remove_and_size_as_text)
{
    orderedmap m = orderedmap::make();
    for (int i = 0; i < 12; ++i)
        m.put(i, i * 10);
    EXPECT_EQ(m.size(), "12");
    // Removing an absent key changes nothing and does not throw.
    m.remove(S("absent"));
    EXPECT_EQ(m.size(), "12");
    for (int i = 0; i < 12; ++i)
        m.remove(i);
    EXPECT_EQ(m.size(), "0");
    EXPECT_EQ(m.keys().size(), 0);
}

TEST(ordered_map, positional_access_and_range)
{
    orderedmap m = with({{S("x"), 1}, {S("y"), 2}});
    EXPECT_EQ(m.getkeyat(0).toString(), "x");
    EXPECT_EQ(m.getvalueat(1).toInt(), 2);
    // With two entries the valid positions are 0 and 1; a position outside them throws, and so
    // does getbyvalue() for a value that is not there.
    EXPECT_THROW(m.getkeyat(2), rt::out_of_range_error);
    EXPECT_THROW(m.getvalueat(-1), rt::out_of_range_error);
    EXPECT_EQ(m.getbyvalue(2).toString(), "y");
    EXPECT_THROW(m.getbyvalue(3), rt::out_of_range_error);
    EXPECT_EQ(m.size(), "2");
}

TEST(ordered_map, keys_is_a_copy)
{
    orderedmap m = with({{S("x"), 1}});
    list k = m.keys();
    k.add(S("extra"));
    EXPECT_EQ(m.keys().size(), 1);
    EXPECT_FALSE(m.containskey(S("extra")));
}

TEST(ordered_map, csv_exports)
{
    EXPECT_EQ(with({{S("x"), 1}, {S("y"), QVariant()}}).getcsvkeys(), "x,y");
    // A null is exported as the word null, so the values stay aligned with the keys.
    EXPECT_EQ(with({{S("x"), 1}, {S("y"), QVariant()}}).getcsvvalues(), "1,null");
    EXPECT_EQ(orderedmap::make().getcsvkeys(), "");
    orderedmap d = orderedmap::make();
    // Each entry gets a second value beside the first; get2(), tomap2() and getcsvvalues2() read
    // the second one.
    d.putdoublevalue(S("a"), 1, S("one"));
    d.putdoublevalue(S("b"), 2, 2.5);
    EXPECT_EQ(d.getcsvvalues2(), "one,2.5");
    EXPECT_EQ(d.get2(S("b")).toDouble(), 2.5);
    EXPECT_EQ(d.tomap2().value(S("a")).toString(), "one");
    // An absent key throws here, where get() answers null.
    EXPECT_THROW(d.get2(S("zz")), rt::out_of_range_error);
    d.remove(S("a"));  // the second values follow the removal
    EXPECT_EQ(d.getcsvvalues2(), "2.5");
}

TEST(ordered_map, get_last_n_items_returns_n_plus_one)
{
    orderedmap ten = orderedmap::make();
    for (int i = 0; i < 10; ++i)
        ten.put(i, i);
    EXPECT_EQ(ten.getlastnitems(3).getcsvkeys(), "6,7,8,9");
    orderedmap four = orderedmap::make();
    for (int i = 0; i < 4; ++i)
        four.put(i, i);
    EXPECT_EQ(four.getlastnitems(3).size(), "0");
}

TEST(ordered_map, put_sum_if_exists)
{
    orderedmap m = with({{S("7"), 3.9}, {S("z"), 1}});
    // The key is numeric text, so the values are added: 3.9 is cut to 3, plus 2 gives 5. The entry
    // also moves behind z, as after any put.
    m.put_sum_if_exists(S("7"), 2);
    EXPECT_DOUBLE_EQ(m.get(S("7")).toDouble(), 5.0);
    EXPECT_EQ(m.getcsvkeys(), "z,7");
    EXPECT_DOUBLE_EQ(m.getvalueat(1).toDouble(), 5.0);
    m.put_sum_if_exists(S("h"), 0.5);
    m.put_sum_if_exists(S("h"), 0.5);
    EXPECT_EQ(m.get(S("h")).toString(), "0.5");  // plain put: key is not numeric
    orderedmap f = with({{S("1"), 0.5}});
    f.put_sum_if_exists(S("1"), 0.5);
    EXPECT_DOUBLE_EQ(f.get(S("1")).toDouble(), 0.5);  // old fraction dropped
}

TEST(ordered_map, replace_keys)
{
    // The key map goes from old name to new name. The flag decides about entries it does not
    // mention: false drops X, true keeps it under its own name.
    orderedmap keymap = with({{S("S1"), S("SCORE1")}});
    orderedmap a = with({{S("S1"), 5}, {S("X"), 1}});
    a.replacekeys(keymap, false);
    EXPECT_EQ(a.size(), "1");
    EXPECT_EQ(a.get(S("SCORE1")).toInt(), 5);
    EXPECT_EQ(a.keys().size(), 1);

    orderedmap b = with({{S("S1"), 5}, {S("X"), 1}});
    b.replacekeys(keymap, true);
    EXPECT_EQ(b.size(), "2");
    EXPECT_EQ(b.get(S("SCORE1")).toInt(), 5);
    EXPECT_EQ(b.get(S("X")).toInt(), 1);
    EXPECT_FALSE(b.containskey(S("S1")));

    orderedmap c = with({{S("S1"), 5}, {S("X"), 1}});
    // No key is mentioned and the flag is false, so nothing is left.
    c.replacekeys(with({{S("nothing"), S("N")}}), false);
    EXPECT_EQ(c.size(), "0");
}

TEST(ordered_map, drop_extra_keys_and_add_all)
{
    orderedmap a = with({{S("a"), 1}, {S("b"), 2}, {S("c"), 3}});
    // Only the keys of the argument count; its value 0 does not replace the 2 stored under b. An
    // empty argument therefore removes everything.
    a.dropextrakeys(with({{S("b"), 0}}));
    EXPECT_EQ(a.getcsvkeys(), "b");
    a.dropextrakeys(orderedmap::make());
    EXPECT_EQ(a.size(), "0");
    orderedmap x = with({{S("a"), 1}, {S("b"), 2}});
    // Works like a put for each entry: a takes the value 9 and moves behind b, then c is appended.
    x.addall(with({{S("a"), 9}, {S("c"), 3}}));
    EXPECT_EQ(x.getcsvkeys(), "b,a,c");
    EXPECT_EQ(x.getcsvvalues(), "2,9,3");
}

TEST(ordered_map, reversal)
{
    // Both values are 1 and become the same key, so the later entry wins and two entries shrink to
    // one. The _byval form returns a new map and leaves this one alone; the other form changes it
    // in place.
    orderedmap m = with({{S("a"), 1}, {S("b"), 1}});
    orderedmap r = m.reversekeysandvalues_byval();
    EXPECT_EQ(r.size(), "1");
    EXPECT_EQ(r.get(1).toString(), "b");
    EXPECT_EQ(m.size(), "2");
    m.reversekeysandvalues();
    EXPECT_EQ(m.getcsvkeys(), "1");
    EXPECT_EQ(m.getcsvvalues(), "b");
}

TEST(ordered_map, time_stamps)
{
    test::virtual_time vt;
    orderedmap m = orderedmap::make();
    m.putwithtime(S("early"), 1);
    const qint64 t = rt::clock::now();
    vt->advance(10);
    m.putwithtime(S("late"), 2);
    m.put(S("plain"), 3);
    // The bound is exclusive: early, stamped exactly t, is left out and appears only for t - 1.
    // The entry from plain put() carries no stamp and is in neither result.
    orderedmap since = m.getwithtime(t);
    EXPECT_EQ(since.getcsvkeys(), "late");
    EXPECT_EQ(m.getwithtime(t - 1).size(), "2");
}

TEST(ordered_map, double_keys)
{
    orderedmap m = orderedmap::make();
    // Two entries may share the key k as long as their second keys differ; get() then answers with
    // the latest value.
    m.putdoublekey(S("k"), S("a"), 1);
    m.putdoublekey(S("k"), S("b"), 2);
    EXPECT_EQ(m.keyslist.size(), 2);
    EXPECT_EQ(m.get(S("k")).toInt(), 2);
    m.putdoublekey(S("k"), S("a"), 3);  // same pair: replaced at the end
    EXPECT_EQ(m.keyslist.size(), 2);
    EXPECT_EQ(m.getcsvvalues(), "2,3");
    // The pair (k, a) now stands at position 1 but k first stands at 0: not removed.
    m.removedoublekey(S("k"), S("a"));
    EXPECT_EQ(m.keyslist.size(), 2);
    // The pair (k, b) stands at position 0, where k is first found, so this removal takes effect.
    m.removedoublekey(S("k"), S("b"));
    EXPECT_EQ(m.keyslist.size(), 1);
}

TEST(ordered_map, load_from_map_and_uninitialised)
{
    orderedmap m = with({{S("x"), 1}});
    // Loading replaces the contents rather than adding to them, so an empty source empties the
    // map.
    m.loadfrommap(rt::hashmap());
    EXPECT_EQ(m.size(), "0");
    m.loadfrommap(QVariantMap{{S("a"), 1}, {S("b"), 2}});
    EXPECT_EQ(m.size(), "2");
    // Source and target are the same object here; clearing the target before copying would lose
    // the entries.
    m.loadfrommap(m.tomap());  // its own lookup: the entries stay
    EXPECT_EQ(m.size(), "2");
    EXPECT_EQ(m.get(S("b")).toInt(), 2);
    orderedmap u;
    EXPECT_THROW(u.put(S("a"), 1), rt::uninitialized_error);
    EXPECT_THROW(u.size(), rt::uninitialized_error);
    orderedmap copy = m;  // copies own their lists
    copy.put(S("c"), 3);
    EXPECT_EQ(m.keys().size(), 2);
    // tomap() returns a reference to the map's own member, not a copy, which is what makes loading
    // a map from itself possible.
    EXPECT_EQ(&m.tomap(), &m.m);
    EXPECT_EQ(orderedmap::byreflistcopy(list::of({1, 2})).size(), 2);
}
