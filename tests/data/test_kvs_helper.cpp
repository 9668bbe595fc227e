/*
 * Checks the bulk key operations of kvs_helper on a store of four keys, with expected key lists in
 * sorted rather than insertion order.
 */
#include <gtest/gtest.h>

#include "data/kvs_helper.h"
#include "platform/folders.h"
#include "support/fixtures.h"

using namespace qv;

class kvs_helper_test : public test::temp_home {
protected:
    void SetUp() override
    {
        temp_home::SetUp();
        ASSERT_TRUE(store.open(rt::folders::documents(), QStringLiteral("qvsettingstemp.txt")));
        for (const char* k : {"ABC1", "xAbcx", "AB", "7"})
            store.put(QString::fromLatin1(k), 1);
    }
    rt::kvstore store;
    kvs_helper& h = kvs_helper::get();
};

TEST_F(kvs_helper_test, delete_keys_like_ignores_case)
{
    // The text may stand anywhere in a key, so ABC1 and xAbcx go while the shorter AB stays.
    h.deletekeyslike(store, QStringLiteral("abc"));
    EXPECT_EQ(store.listkeys(), (QStringList{"7", "AB"}));
    // An empty pattern matches every key and clears the store.
    h.deletekeyslike(store, QString());
    EXPECT_TRUE(store.listkeys().isEmpty());
}

TEST_F(kvs_helper_test, contains_all_keys_and_delete_all_keys_use_text_form)
{
    EXPECT_TRUE(h.containsallkeys(store, rt::list::make()));
    // The number 7 finds the key stored as text "7".
    EXPECT_TRUE(h.containsallkeys(store, rt::list::of({QStringLiteral("AB"), 7})));
    EXPECT_FALSE(h.containsallkeys(store, rt::list::of({QStringLiteral("AB"), QStringLiteral("nope")})));
    // A listed key that is absent is skipped and does not stop the rest.
    h.deleteallkeys(store, rt::list::of({7, QStringLiteral("nope"), QStringLiteral("AB")}));
    EXPECT_EQ(store.listkeys(), (QStringList{"ABC1", "xAbcx"}));
}
