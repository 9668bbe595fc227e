/*
 * Checks how lists and maps are written to files in the documents folder and read back. The
 * current player's id becomes part of the file name, so setting db().uniqueid between calls
 * switches to another player's files. The tests compare contents and value types after a round
 * trip, then cover missing files, unreadable contents, unusual ids and refused names.
 */
#include "misc_fixture.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }
}  // namespace

TEST_F(misc_test, ListsRoundTripPerPlayer)
{
    start_player("ID-1");
    rt::hashmap inner;
    const rt::list nested = rt::list::of({1, 2.5, 3.25f, QStringLiteral("x"), true,
                                          QVariant::fromValue(rt::list::of({QStringLiteral("a"), 7})),
                                          QVariantMap{{QStringLiteral("k"), 1}}});
    m().data_list_persist(nested, "TrialData");
    EXPECT_TRUE(rt::files::exists(docs(), "rID-1TrialData"));
    const rt::list back = m().data_list_restore("TrialData");
    EXPECT_TRUE(rt::values_equal(QVariant::fromValue(back), QVariant::fromValue(nested)));
    // Equal values are not enough: 3.25f must come back as a float, not as a double.
    EXPECT_EQ(back.get(2).typeId(), QMetaType::Float);
    EXPECT_EQ(back.get(4).typeId(), QMetaType::Bool);
    EXPECT_EQ(back.get(5).value<rt::list>().to_text(), "[a, 7]");

    // ID-2 has no such file and gets an empty but initialised list. Going back to ID-1 finds its
    // seven items untouched.
    db().uniqueid = "ID-2";
    const rt::list other = m().data_list_restore("TrialData");
    EXPECT_TRUE(other.is_initialized());
    EXPECT_TRUE(other.empty());
    db().uniqueid = "ID-1";
    EXPECT_EQ(m().data_list_restore("TrialData").size(), 7);

    m().data_list_persist(rt::list::of({9}), "TrialData");  // shorter over longer
    EXPECT_EQ(m().data_list_restore("TrialData").to_text(), "[9]");
    m().data_list_persist(rt::list(), "TrialData");  // uninitialised: the file goes
    EXPECT_FALSE(rt::files::exists(docs(), "rID-1TrialData"));
    EXPECT_TRUE(m().data_list_restore("TrialData").empty());
    m().data_list_persist(rt::list::of({1}), "topthird");
    m().data_list_clear("topthird");
    m().data_list_clear("topthird");  // a missing file is ignored
    EXPECT_TRUE(m().data_list_restore("topthird").empty());
    EXPECT_TRUE(m().data_list_restore("nothing").is_initialized());
}

TEST_F(misc_test, MapsRoundTrip)
{
    start_player("ID-1");
    EXPECT_TRUE(m().data_map_restore("ExtraStringDataMap").isEmpty());
    rt::hashmap map;
    map.insert(QStringLiteral("a"), 1);
    // The integer key must still be found by an integer after the round trip, next to a string
    // key.
    map.insert(7, QVariant::fromValue(rt::list::of({1, 2})));
    m().data_map_persist(map, "ExtraStringDataMap");
    rt::hashmap back = m().data_map_restore("ExtraStringDataMap");
    EXPECT_EQ(back.size(), 2);
    EXPECT_EQ(back.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(rt::to_text(back.value(7)), "[1, 2]");
    m().data_map_persist(std::nullopt, "ExtraStringDataMap");  // uninitialised: nothing changes
    EXPECT_EQ(m().data_map_restore("ExtraStringDataMap").size(), 2);
    // Written straight under the name that ID-1 and "Broken" produce, so both restores read it;
    // they answer with empty containers instead of throwing.
    rt::files::write_string(docs(), "rID-1Broken", "not an object");
    EXPECT_TRUE(m().data_map_restore("Broken").isEmpty());
    EXPECT_TRUE(m().data_list_restore("Broken").empty());
}

TEST_F(misc_test, PlayerFileNamesStayInTheDocumentsFolder)
{
    start_player("ID-1");
    EXPECT_EQ(m().player_file_name("TrialData"), "rID-1TrialData");
    db().uniqueid = "../../x y";
    // An id with such characters is written as two hex digits per byte: each dot becomes 2e, the
    // slash 2f, x 78, the space 20 and y 79. ID-1 above is kept as it is.
    EXPECT_EQ(m().player_file_name("TrialData"), "r2e2e2f2e2e2f782079TrialData");
    m().data_list_persist(rt::list::of({1}), "TrialData");
    EXPECT_TRUE(rt::files::exists(docs(), "r2e2e2f2e2e2f782079TrialData"));
    EXPECT_EQ(m().data_list_restore("TrialData").size(), 1);
    // A slash in the name part is refused with an empty file name, so the list stored as "a/b"
    // below cannot be read back.
    EXPECT_EQ(m().player_file_name("../escape"), "");
    m().data_list_persist(rt::list::of({1}), "a/b");
    EXPECT_TRUE(m().data_list_restore("a/b").empty());

    db().uniqueid.clear();  // no player: refused
    m().data_list_persist(rt::list::of({1}), "TrialData");
    EXPECT_FALSE(rt::files::exists(docs(), "rTrialData"));
    EXPECT_TRUE(m().data_list_restore("TrialData").empty());
    // Without a player a list write is dropped quietly, but a map write throws.
    EXPECT_THROW(m().data_map_persist(rt::hashmap{}, "Map"), rt::error);
}
