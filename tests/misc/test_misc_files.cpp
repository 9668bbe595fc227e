/*
 * Checks how a player's lists and maps are written to files and read back, and what remains when a
 * value cannot be stored or the disk refuses a step. The file's name is built from db().uniqueid
 * at each call, so changing that field between two calls is enough to move to another player's
 * files. Disk faults are made by scoped objects that refuse one write step or the removal of one
 * file, and they must be gone before a test reads back or repairs. Lists report a refusal by their
 * result and the log, while maps throw, and the tests hold both to that.
 */
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>

#include "misc_fixture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "support/failing_reads.h"
#include "support/failing_writes.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }
}  // namespace

TEST_F(misc_test, lists_round_trip_per_player)
{
    start_player("ID-1");
    rt::hashmap inner;
    // One value of each stored kind: int, double, float, text, bool, a list and a map, seven
    // entries in all, which is the size expected again further down.
    const rt::list nested = rt::list::of({1, 2.5, 3.25f, QStringLiteral("x"), true,
                                          QVariant::fromValue(rt::list::of({QStringLiteral("a"), 7})),
                                          QVariantMap{{QStringLiteral("k"), 1}}});
    m().data_list_persist(nested, "TrialData", qv::unkept::saved_place);
    EXPECT_TRUE(rt::files::exists(docs(), "rID-1TrialData"));
    const rt::list back = m().data_list_restore("TrialData");
    EXPECT_TRUE(rt::values_equal(QVariant::fromValue(back), QVariant::fromValue(nested)));
    // Types are checked apart from the equality above: 3.25f has to come back as a float and not
    // widened to a double, and true as a bool and not a number.
    EXPECT_EQ(back.get(2).typeId(), QMetaType::Float);
    EXPECT_EQ(back.get(4).typeId(), QMetaType::Bool);
    EXPECT_EQ(back.get(5).value<rt::list>().to_text(), "[a, 7]");

    // ID-2 has no such file, so it gets an empty but initialised list and not the entries of ID-1.
    // Going back to ID-1 finds all seven, so reading as another player changed nothing.
    db().uniqueid = "ID-2";
    const rt::list other = m().data_list_restore("TrialData");
    EXPECT_TRUE(other.is_initialized());
    EXPECT_TRUE(other.empty());
    db().uniqueid = "ID-1";
    EXPECT_EQ(m().data_list_restore("TrialData").size(), 7);

    m().data_list_persist(rt::list::of({9}), "TrialData", qv::unkept::saved_place);  // shorter over longer
    // Nothing of the seven older entries may remain behind the shorter text.
    EXPECT_EQ(m().data_list_restore("TrialData").to_text(), "[9]");
    m().data_list_persist(rt::list(), "TrialData", qv::unkept::saved_place);  // uninitialised: the file goes
    EXPECT_FALSE(rt::files::exists(docs(), "rID-1TrialData"));
    EXPECT_TRUE(m().data_list_restore("TrialData").empty());
    m().data_list_persist(rt::list::of({1}), "topthird", qv::unkept::thirds);
    EXPECT_TRUE(m().data_list_clear("topthird", qv::unkept::thirds));
    EXPECT_TRUE(m().data_list_clear("topthird", qv::unkept::thirds));  // a missing file counts as removed
    EXPECT_TRUE(m().data_list_restore("topthird").empty());
    // A name that was never stored also gives an initialised list, so a caller can use the result
    // without a check.
    EXPECT_TRUE(m().data_list_restore("nothing").is_initialized());
}

TEST_F(misc_test, maps_round_trip)
{
    start_player("ID-1");
    EXPECT_TRUE(m().data_map_restore("ExtraStringDataMap").isEmpty());
    rt::hashmap map;
    map.insert(QStringLiteral("a"), 1);
    // An integer key beside a text one: the lookup of 7 below has to find the list under the same
    // integer key.
    map.insert(7, QVariant::fromValue(rt::list::of({1, 2})));
    m().data_map_persist(map, "ExtraStringDataMap");
    rt::hashmap back = m().data_map_restore("ExtraStringDataMap");
    EXPECT_EQ(back.size(), 2);
    EXPECT_EQ(back.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(rt::to_text(back.value(7)), "[1, 2]");
    // Maps differ from lists here: an uninitialised list removes its file, but a map without a
    // value leaves the stored one as it was.
    m().data_map_persist(std::nullopt, "ExtraStringDataMap");  // uninitialised: nothing changes
    EXPECT_EQ(m().data_map_restore("ExtraStringDataMap").size(), 2);
    // Written by hand under the name that the restore calls build for "Broken". Text that does not
    // parse gives an empty map or list and no exception.
    rt::files::write_string(docs(), "rID-1Broken", "not an object");
    EXPECT_TRUE(m().data_map_restore("Broken").isEmpty());
    EXPECT_TRUE(m().data_list_restore("Broken").empty());
}

TEST_F(misc_test, player_file_names_stay_in_the_documents_folder)
{
    start_player("ID-1");
    EXPECT_EQ(m().player_file_name("TrialData"), "rID-1TrialData");
    db().uniqueid = "../../x y";
    // An id with unsuitable characters is turned into hex as a whole, not only where needed: ".."
    // is 2e2e, "/" is 2f, "x" is 78, the space 20 and "y" 79. No separator is left that could lead
    // out of the folder, while a plain id such as ID-1 stays readable.
    EXPECT_EQ(m().player_file_name("TrialData"), "r2e2e2f2e2e2f782079TrialData");
    m().data_list_persist(rt::list::of({1}), "TrialData", qv::unkept::saved_place);
    EXPECT_TRUE(rt::files::exists(docs(), "r2e2e2f2e2e2f782079TrialData"));
    EXPECT_EQ(m().data_list_restore("TrialData").size(), 1);
    // The data name is not encoded as the id is: one with a separator gives an empty file name,
    // and nothing can be stored or found under it.
    EXPECT_EQ(m().player_file_name("../escape"), "");
    m().data_list_persist(rt::list::of({1}), "a/b", qv::unkept::saved_place);
    EXPECT_TRUE(m().data_list_restore("a/b").empty());

    db().uniqueid.clear();  // no player: refused
    m().data_list_persist(rt::list::of({1}), "TrialData", qv::unkept::saved_place);
    EXPECT_FALSE(rt::files::exists(docs(), "rTrialData"));
    EXPECT_TRUE(m().data_list_restore("TrialData").empty());
    // Without a player the list calls above go on quietly, but storing a map throws.
    EXPECT_THROW(m().data_map_persist(rt::hashmap{}, "Map"), rt::error);
}

TEST_F(misc_test, hash_maps_in_player_files_keep_their_type)
{
    start_player("ID-1");
    rt::hashmap inner;
    inner.insert(1, QStringLiteral("one"));
    inner.insert(QStringLiteral("l"), QVariant::fromValue(rt::list::of({2, 3})));
    const QVariant inner_value = QVariant::fromValue(inner);

    m().data_list_persist(rt::list::of({inner_value, 4}), "conceptids", qv::unkept::hidden_item);
    const rt::list list_back = m().data_list_restore("conceptids");
    ASSERT_EQ(list_back.size(), 2);
    // The type itself matters: a QVariantMap has only text keys, so the integer key 1 of the inner
    // map would be lost if it came back as one.
    EXPECT_EQ(list_back.get(0).metaType(), QMetaType::fromType<rt::hashmap>());
    EXPECT_TRUE(rt::values_equal(list_back.get(0), inner_value));

    rt::hashmap map;
    map.insert(QStringLiteral("inner"), inner_value);
    m().data_map_persist(map, "ExtraStringDataMap");
    const rt::hashmap map_back = m().data_map_restore("ExtraStringDataMap");
    EXPECT_EQ(map_back.value(QStringLiteral("inner")).metaType(), QMetaType::fromType<rt::hashmap>());
    EXPECT_TRUE(rt::values_equal(QVariant::fromValue(map_back), QVariant::fromValue(map)));
}

TEST_F(misc_test, a_value_that_cannot_be_stored_leaves_the_previous_file)
{
    start_player("ID-1");
    QObject object;
    // A pointer to an object has no form that could be written to a file.
    const QVariant unstorable = QVariant::fromValue(&object);
    QStringList lines;
    // The sink holds a reference to lines, so it is taken out again before the test ends.
    rt::set_log_sink([&](int, const QString& text, QRgb) { lines << text; });

    m().data_list_persist(rt::list::of({1, 2}), "TrialData", qv::unkept::saved_place);
    // The second value hides the pointer one list deeper, so nested values have to be checked as
    // well. The 9 in front is storable and would show up in the file if a list were written in
    // part.
    for (const QVariant& bad : {unstorable, QVariant::fromValue(rt::list::of({3, unstorable}))})
        m().data_list_persist(rt::list::of({9, bad}), "TrialData",
                              qv::unkept::saved_place);  // logged; the caller goes on
    EXPECT_EQ(m().data_list_restore("TrialData").to_text(), "[1, 2]");
    EXPECT_EQ(lines.filter(QStringLiteral("data_list_persist")).size(), 2);
    rt::set_log_sink(nullptr);

    rt::hashmap map;
    map.insert(QStringLiteral("a"), 1);
    m().data_map_persist(map, "ExtraStringDataMap");
    // The value and the key are tried apart, each beside the good entry "a". A partly written map
    // would show in the size, which has to stay 1.
    rt::hashmap bad_value = map, bad_key = map;
    bad_value.insert(QStringLiteral("o"), unstorable);
    bad_key.insert(unstorable, 1);
    for (const rt::hashmap& bad : {bad_value, bad_key})
        EXPECT_THROW(m().data_map_persist(bad, "ExtraStringDataMap"), rt::error);
    const rt::hashmap back = m().data_map_restore("ExtraStringDataMap");
    EXPECT_EQ(back.size(), 1);
    EXPECT_EQ(back.value(QStringLiteral("a")).toInt(), 1);
}

TEST_F(misc_test, a_list_the_disk_refuses_leaves_its_file_and_each_reason_is_said_in_a_persons_words)
{
    start_player("ID-1");
    ASSERT_TRUE(m().data_list_persist(rt::list::of({1, 2}), "conceptids", qv::unkept::hidden_item));
    // Each row refuses another step of the write with an error code, and gives the start of the
    // sentence a person reads. EBUSY has no sentence of its own here, so the reason follows the
    // colon, which is why only the start is compared.
    const struct {
        rt::files::write_step step;
        int code;
        const char* why;
    } cases[] = {
        {rt::files::write_step::write, ENOSPC, "The disk that holds %1 is full."},
        {rt::files::write_step::open, EROFS, "%1 can only be read, not written."},
        {rt::files::write_step::sync, EIO, "The disk failed to read or write %1."},
        {rt::files::write_step::rename, EBUSY, "Quorvel could not use %1. The reason given: "},
    };
    const QString folder = misc::shown_path(rt::folders::documents());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Held in an optional so that the fault can be ended by hand before the list is read back.
        std::optional<qv::test::failing_writes> disk(std::in_place, c.step, c.code);
        EXPECT_FALSE(m().data_list_persist(rt::list::of({3}), "conceptids", qv::unkept::hidden_item));
        disk.reset();
        EXPECT_EQ(m().data_list_restore("conceptids").to_text(), "[1, 2]");
        try {
            // data_list_persist only returns false, so the error itself is fetched by a direct
            // write under the same fault. The first write comes before the fault, so that the
            // second one replaces an existing file, as it did for the list.
            rt::files::write_bytes(rt::folders::documents(), "x", "1");
            std::optional<qv::test::failing_writes> again(std::in_place, c.step, c.code);
            rt::files::write_bytes(rt::folders::documents(), "x", "2");
            ADD_FAILURE() << "no error";
        } catch (const rt::files::write_error& e) {
            const QString words = misc::not_kept_words(qv::unkept::hidden_item, e);
            EXPECT_TRUE(words.startsWith(
                "You changed which items the Learning Center shows, but this change could not be saved. " +
                QString::fromUtf8(c.why).arg(folder)))
                << words.toStdString();
        }
    }
}

TEST_F(misc_test, a_list_whose_file_cannot_be_removed_is_not_taken_as_cleared_and_is_told)
{
    start_player("ID-1");
    const QString file = m().player_file_name("conceptids");
    // Two ways to the same removal: clearing the list, and storing an uninitialised one. Both have
    // to report that the file stayed.
    const struct {
        const char* name;
        std::function<void()> clear;
    } ways[] = {
        {"cleared", [] { EXPECT_FALSE(m().data_list_clear("conceptids", qv::unkept::hidden_item)); }},
        {"an uninitialised list kept",
         [] { EXPECT_FALSE(m().data_list_persist(rt::list(), "conceptids", qv::unkept::hidden_item)); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(m().data_list_persist(rt::list::of({1, 2}), "conceptids", qv::unkept::hidden_item));
        QStringList lines;
        rt::set_log_sink([&](int, const QString& text, QRgb) { lines << text; });
        {
            // The inner block ends the fault before the checks, and the file is there again for
            // the next way to start from.
            qv::test::failing_removals failing_disk(file, EIO);
            way.clear();
        }
        rt::set_log_sink(nullptr);
        EXPECT_TRUE(rt::files::exists(docs(), file));
        EXPECT_EQ(m().data_list_restore("conceptids").to_text(), "[1, 2]");
        EXPECT_EQ(lines.filter(QStringLiteral("Not kept: Cannot remove")).size(), 1) << lines.join('\n').toStdString();
    }
    // A folder in the file's place is neither removed nor read as a list.
    ASSERT_TRUE(m().data_list_clear("conceptids", qv::unkept::hidden_item));
    // The list was cleared first because a folder cannot be made where a file has the same name.
    ASSERT_TRUE(QDir(docs()).mkdir(file));
    EXPECT_FALSE(m().data_list_clear("conceptids", qv::unkept::hidden_item));
    EXPECT_TRUE(QFileInfo(QDir(docs()).filePath(file)).isDir());
    // Unlike a missing file or one that does not parse, which give an empty list, a folder in its
    // place is an error.
    EXPECT_THROW(m().data_list_restore("conceptids"), rt::files::read_error);
    QDir(QDir(docs()).filePath(file)).removeRecursively();
    // The person's words name what stayed and why.
    try {
        qv::test::failing_removals failing_disk(file, EIO);
        // Only removals are refused, so storing the list still succeeds under the fault. The
        // removal is then called directly, to get the exception that the list calls turn into a
        // result.
        ASSERT_TRUE(m().data_list_persist(rt::list::of({1}), "conceptids", qv::unkept::hidden_item));
        rt::files::remove_checked(docs(), file);
        ADD_FAILURE() << "removed";
    } catch (const rt::files::io_error& e) {
        EXPECT_EQ(misc::not_kept_words(qv::unkept::hidden_item, e).toStdString(),
                  ("You changed which items the Learning Center shows, but this change could not be saved. The disk "
                   "failed to read or write " +
                   misc::shown_path(docs()) + ".")
                      .toStdString());
    }
}
