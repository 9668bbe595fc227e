#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/values.h"
#include "support/failing_disk.h"
#include "support/failing_looks.h"
#include "support/failing_system_calls.h"
#include "support/fixtures.h"
#include "support/unwritable_file.h"

using namespace qv;

class kvstore_test : public test::temp_home {
protected:
    // A store file holding one setting, closed again.
    QString make_store()
    {
        rt::kvstore s;
        EXPECT_TRUE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
        s.put(QStringLiteral("DarkMode"), true);
        return s.path();
    }
    QStringList files_aside() const
    {
        return QDir(rt::folders::documents()).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files);
    }
};

namespace {
// A second connection that takes the store's file for itself until it is released.
void hold_exclusive(SQLite::Database& other)
{
    other.exec("PRAGMA locking_mode=EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    other.exec("INSERT OR REPLACE INTO kv (key, value) VALUES ('other', NULL)");
}
}  // namespace

TEST_F(kvstore_test, values_keep_their_type_across_reopen)
{
    const QString d = rt::folders::documents();
    {
        rt::kvstore s;
        ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
        s.put(QStringLiteral("one"), 1);
        s.put(QStringLiteral("text"), QStringLiteral("1"));
        s.put(QStringLiteral("dbl"), 2.5);
        s.put(QStringLiteral("flag"), true);
        s.put(QStringLiteral("zero"), 0);
        s.put(QStringLiteral("list"), QVariant::fromValue(rt::list::of({1, QStringLiteral("a")})));
        s.put(QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), 3}});
    }
    rt::kvstore s;
    ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
    EXPECT_EQ(s.get(QStringLiteral("one")).typeId(), QMetaType::Int);
    EXPECT_EQ(s.get(QStringLiteral("text")).typeId(), QMetaType::QString);
    EXPECT_DOUBLE_EQ(s.get(QStringLiteral("dbl")).toDouble(), 2.5);
    EXPECT_EQ(s.getdefault(QStringLiteral("zero"), 1).toInt(), 0);
    EXPECT_EQ(s.getdefault(QStringLiteral("lang"), -1).toInt(), -1);
    EXPECT_TRUE(rt::is_null(s.get(QStringLiteral("absent"))));
    EXPECT_EQ(rt::to_text(s.get(QStringLiteral("list"))), "[1, a]");
    EXPECT_EQ(s.get(QStringLiteral("map")).toMap().value(QStringLiteral("k")).toInt(), 3);
    EXPECT_EQ(s.listkeys().size(), 7);
    s.remove(QStringLiteral("one"));
    s.remove(QStringLiteral("absent"));
    EXPECT_FALSE(s.containskey(QStringLiteral("one")));

    // A value the file cannot hold is refused, never kept in memory only.
    QObject object;
    for (const QVariant& v :
         {QVariant::fromValue(&object), QVariant(QVariantMap{{QStringLiteral("o"), QVariant::fromValue(&object)}})}) {
        EXPECT_THROW(s.put(QStringLiteral("object"), v), rt::error);
        EXPECT_FALSE(s.containskey(QStringLiteral("object")));
    }
    s.put(QStringLiteral("none"), QVariant());
    EXPECT_TRUE(s.containskey(QStringLiteral("none")));
}

TEST_F(kvstore_test, booleans_read_from_numbers_and_words)
{
    rt::kvstore s;
    ASSERT_TRUE(s.open(rt::folders::documents(), QStringLiteral("k.txt")));
    s.put(QStringLiteral("n1"), 1);
    s.put(QStringLiteral("n0"), 0);
    s.put(QStringLiteral("t"), QStringLiteral("true"));
    s.put(QStringLiteral("b"), false);
    EXPECT_TRUE(s.get_bool(QStringLiteral("n1"), false));
    EXPECT_FALSE(s.get_bool(QStringLiteral("n0"), true));
    EXPECT_TRUE(s.get_bool(QStringLiteral("t"), false));
    EXPECT_FALSE(s.get_bool(QStringLiteral("b"), true));
    EXPECT_TRUE(s.get_bool(QStringLiteral("absent"), true));
}

TEST_F(kvstore_test, corrupt_or_foreign_file_is_moved_aside_and_store_starts_empty)
{
    const QString d = rt::folders::documents();
    for (const QByteArray& junk : {QByteArray("this is not a database at all, just text\n"),
                                   QByteArray("SQLite format 3\0garbage-garbage-garbage", 40)}) {
        rt::files::write_bytes(d, QStringLiteral("bad.txt"), junk.repeated(200));
        rt::kvstore s;
        ASSERT_TRUE(s.open(d, QStringLiteral("bad.txt")));
        EXPECT_FALSE(s.moved_aside().isEmpty());
        EXPECT_TRUE(rt::files::exists(d, s.moved_aside()));
        EXPECT_TRUE(s.listkeys().isEmpty());
        s.put(QStringLiteral("k"), 1);
        EXPECT_EQ(s.get(QStringLiteral("k")).toInt(), 1);
        s.close();
        rt::kvstore::delete_files(d, QStringLiteral("bad.txt"));
    }
}

TEST_F(kvstore_test, temporary_store_is_empty_after_restart)
{
    const QString d = rt::folders::documents();
    {
        rt::kvstore persistent, temp;
        persistent.open(d, QStringLiteral("qvsettings.txt"));
        temp.open(d, QStringLiteral("qvsettingstemp.txt"));
        persistent.put(QStringLiteral("DarkMode"), true);
        temp.put(QStringLiteral("returning"), 1);
    }
    // A restart deletes the temporary file before opening it.
    rt::kvstore::delete_files(d, QStringLiteral("qvsettingstemp.txt"));
    rt::kvstore persistent, temp;
    persistent.open(d, QStringLiteral("qvsettings.txt"));
    temp.open(d, QStringLiteral("qvsettingstemp.txt"));
    EXPECT_TRUE(temp.listkeys().isEmpty());
    EXPECT_TRUE(persistent.get(QStringLiteral("DarkMode")).toBool());
}

TEST_F(kvstore_test, using_a_closed_store_throws)
{
    rt::kvstore s;
    EXPECT_THROW(s.put(QStringLiteral("k"), 1), rt::error);
    EXPECT_TRUE(rt::is_null(s.get(QStringLiteral("k"))));
}

TEST_F(kvstore_test, locked_store_stays_closed_and_is_never_moved_aside)
{
    const QString path = make_store();
    {
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        hold_exclusive(other);
        rt::kvstore s;
        s.set_busy_timeout(50);
        EXPECT_FALSE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
        EXPECT_FALSE(s.is_open());
        EXPECT_TRUE(s.moved_aside().isEmpty());
        EXPECT_TRUE(files_aside().isEmpty());
        EXPECT_THROW(s.put(QStringLiteral("k"), 1), rt::error);
        other.exec("COMMIT");
    }
    rt::kvstore s;
    ASSERT_TRUE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
    EXPECT_TRUE(s.get_bool(QStringLiteral("DarkMode"), false));
    EXPECT_TRUE(s.containskey(QStringLiteral("other")));
}

TEST_F(kvstore_test, opening_waits_for_a_short_lock)
{
    const QString path = make_store();
    std::promise<void> locked;
    std::thread holder([&] {
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        hold_exclusive(other);
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.exec("COMMIT");
    });
    locked.get_future().wait();
    rt::kvstore s;
    s.set_busy_timeout(30000);
    const bool opened = s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt"));
    holder.join();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(s.moved_aside().isEmpty());
    EXPECT_TRUE(s.get_bool(QStringLiteral("DarkMode"), false));
    EXPECT_TRUE(s.containskey(QStringLiteral("other")));
}

// Another connection's lock that outlasts the busy wait is refused as a full disk is: the write is
// kept in memory, reported once, and the file keeps what it held.
TEST_F(kvstore_test, a_write_a_lock_keeps_out_is_kept_in_memory_and_reported_once)
{
    const QString path = make_store();
    const QString d = rt::folders::documents();
    {
        rt::kvstore s;
        int reported = 0;
        s.on_refused_writes([&] { ++reported; });
        ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
        s.put(QStringLiteral("other"), 1);
        s.set_busy_timeout(50);
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        EXPECT_NO_THROW(s.put(QStringLiteral("DarkMode"), false));
        EXPECT_FALSE(s.get_bool(QStringLiteral("DarkMode"), true));
        EXPECT_TRUE(s.in_memory());
        EXPECT_EQ(s.refused_writes(), rt::kvstore::unwritable::in_use);
        EXPECT_EQ(reported, 1);
        EXPECT_NO_THROW(s.remove(QStringLiteral("other")));
        EXPECT_NO_THROW(s.put(QStringLiteral("later"), 2));
        EXPECT_FALSE(s.containskey(QStringLiteral("other")));
        EXPECT_EQ(s.get(QStringLiteral("later")).toInt(), 2);
        EXPECT_EQ(reported, 1);
        other.exec("ROLLBACK");
    }
    rt::kvstore again;
    ASSERT_TRUE(again.open(d, QStringLiteral("qvsettings.txt")));
    EXPECT_FALSE(again.in_memory());
    EXPECT_TRUE(again.get_bool(QStringLiteral("DarkMode"), false));
    EXPECT_TRUE(again.containskey(QStringLiteral("other")));
    EXPECT_FALSE(again.containskey(QStringLiteral("later")));
}

TEST_F(kvstore_test, hash_maps_keep_their_type)
{
    rt::hashmap inner;
    inner.insert(1, QStringLiteral("one"));
    rt::hashmap map;
    map.insert(QStringLiteral("n"), 2.5);
    map.insert(7, QVariant::fromValue(rt::list::of({1, QStringLiteral("a")})));
    map.insert(true, QVariant::fromValue(inner));
    map.insert(QVariant(), QVariant());
    const QVariant value = QVariant::fromValue(map);
    {
        rt::kvstore s;
        ASSERT_TRUE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
        s.put(QStringLiteral("map"), value);
    }
    rt::kvstore s;
    ASSERT_TRUE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
    const QVariant back = s.get(QStringLiteral("map"));
    EXPECT_EQ(back.metaType(), QMetaType::fromType<rt::hashmap>());
    EXPECT_TRUE(rt::values_equal(back, value));
    const rt::hashmap m = back.value<rt::hashmap>();
    EXPECT_EQ(m.value(7).typeId(), qMetaTypeId<rt::list>());
    EXPECT_EQ(m.value(true).value<rt::hashmap>().value(1).toString(), "one");
}

TEST_F(kvstore_test, a_null_text_is_stored_as_the_empty_text)
{
    const QString d = rt::folders::documents();
    {
        rt::kvstore s;
        ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
        s.put(QStringLiteral("uniqueid"), QString());
        s.put(QStringLiteral("playername"), QVariant(QString()));
        for (const char* key : {"uniqueid", "playername"}) {
            EXPECT_EQ(s.get(QLatin1String(key)).typeId(), QMetaType::QString) << key;
            EXPECT_FALSE(s.get(QLatin1String(key)).toString().isNull()) << key;
        }
    }
    rt::kvstore s;
    ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
    for (const char* key : {"uniqueid", "playername"}) {
        const QVariant v = s.get(QLatin1String(key));
        EXPECT_FALSE(rt::is_null(v)) << key;
        EXPECT_TRUE(v.toString().isEmpty()) << key;
        EXPECT_FALSE(v.toString().isNull()) << key;
        // Read with a default, the key gives its empty text, not the default.
        EXPECT_EQ(s.getdefault(QLatin1String(key), QStringLiteral("0")).toString(), "") << key;
    }
}

// A file that refuses writes, found at the open: its values are read and kept in memory for the
// run, writes go there, and the file is left as it was.
TEST_F(kvstore_test, a_file_that_refuses_writes_at_the_open_is_read_and_kept_in_memory)
{
    using why = rt::kvstore::unwritable;
    const struct {
        const char* name;
        int code;  // the disk's answer to every write; 0: the file itself is made unwritable
        why told;
        rt::failure_cause cause;  // the refusal's cause, which tells it
    } cases[] = {{"read-only or immutable file", 0, why::read_only, rt::failure_cause::read_only},
                 {"full disk", SQLITE_FULL, why::full, rt::failure_cause::full},
                 {"failing disk", SQLITE_IOERR_WRITE, why::read_only, rt::failure_cause::disk}};
    const QString d = rt::folders::documents();
    test::failing_disk::install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = make_store();
        const QByteArray before = rt::files::read_bytes(d, QStringLiteral("qvsettings.txt"));
        if (c.code)
            test::failing_disk::arm(QStringLiteral("/qvsettings.txt"), c.code, true);
        else
            ASSERT_TRUE(test::make_unwritable(path)) << "no read-only or immutable file can be made here";
        {
            rt::kvstore s;
            ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
            EXPECT_EQ(s.refused_writes(), c.told);
            EXPECT_EQ(s.refusal(), c.cause);
            EXPECT_TRUE(s.in_memory());
            EXPECT_TRUE(s.get_bool(QStringLiteral("DarkMode"), false));  // read as it stood
            EXPECT_NO_THROW(s.put(QStringLiteral("new"), 5));
            EXPECT_NO_THROW(s.remove(QStringLiteral("DarkMode")));
            EXPECT_EQ(s.get(QStringLiteral("new")).toInt(), 5);
            EXPECT_FALSE(s.containskey(QStringLiteral("DarkMode")));
        }
        test::failing_disk::disarm();
        test::make_writable(path);
        EXPECT_TRUE(rt::files::read_bytes(d, QStringLiteral("qvsettings.txt")) == before);
        rt::kvstore again;
        ASSERT_TRUE(again.open(d, QStringLiteral("qvsettings.txt")));
        EXPECT_EQ(again.refused_writes(), why::no);
        EXPECT_TRUE(again.get_bool(QStringLiteral("DarkMode"), false));
        EXPECT_FALSE(again.containskey(QStringLiteral("new")));
        again.close();
        rt::kvstore::delete_files(d, QStringLiteral("qvsettings.txt"));
    }
    test::failing_disk::uninstall();
}

// A file whose write-ahead log cannot be made at the open (a full disk refuses the new file; here a
// folder stands in its place) is no damage: its values are read and kept in memory for the run.
TEST_F(kvstore_test, a_file_whose_log_cannot_be_made_at_the_open_is_read_and_kept_in_memory)
{
    const QString d = rt::folders::documents();
    const QString path = make_store();
    const QByteArray before = rt::files::read_bytes(d, QStringLiteral("qvsettings.txt"));
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("qvsettings.txt-wal")));
    {
        rt::kvstore s;
        ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
        EXPECT_NE(s.refused_writes(), rt::kvstore::unwritable::no);
        EXPECT_TRUE(s.in_memory());
        EXPECT_TRUE(s.get_bool(QStringLiteral("DarkMode"), false));  // read as it stood
        EXPECT_NO_THROW(s.put(QStringLiteral("new"), 5));
        EXPECT_EQ(s.get(QStringLiteral("new")).toInt(), 5);
        EXPECT_TRUE(s.moved_aside().isEmpty());
    }
    ASSERT_TRUE(QDir(d).rmdir(QStringLiteral("qvsettings.txt-wal")));
    EXPECT_TRUE(rt::files::read_bytes(d, QStringLiteral("qvsettings.txt")) == before);
    rt::kvstore again;
    ASSERT_TRUE(again.open(d, QStringLiteral("qvsettings.txt")));
    EXPECT_EQ(again.refused_writes(), rt::kvstore::unwritable::no);
    EXPECT_TRUE(again.get_bool(QStringLiteral("DarkMode"), false));
    EXPECT_FALSE(again.containskey(QStringLiteral("new")));
    (void)path;
}

// A store whose write-ahead log holds values the last run could not write back, on a disk that
// refuses its shared memory (full or failing): the values, the log's too, are read and kept in
// memory for the run, the refusal told by its errno, and the files are left as they were.
TEST_F(kvstore_test, a_store_whose_shared_memory_the_disk_refuses_is_read_with_its_log)
{
    const QString d = rt::folders::documents();
    const struct {
        int code;
        rt::failure_cause cause;
    } cases[] = {{ENOSPC, rt::failure_cause::full}, {EIO, rt::failure_cause::disk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString path = make_store();
        {
            // A value in the log alone: its connection ends without writing it back.
            SQLite::Database last(path.toStdString(), SQLite::OPEN_READWRITE);
            sqlite3_db_config(last.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            last.exec("INSERT OR REPLACE INTO kv SELECT 'logged', value FROM kv WHERE key = 'DarkMode'");
        }
        ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        const QByteArray file = rt::files::read_bytes(d, QStringLiteral("qvsettings.txt"));
        const QByteArray log = rt::files::read_bytes(d, QStringLiteral("qvsettings.txt-wal"));
        {
            test::failing_system_calls refuses(QStringLiteral("/qvsettings.txt-shm"),
                                               test::failing_system_calls::fails::writes, c.code);
            rt::kvstore s;
            ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
            EXPECT_GT(refuses.failed(), 0);
            EXPECT_TRUE(s.in_memory());
            EXPECT_EQ(s.refusal(), c.cause);
            EXPECT_TRUE(s.get_bool(QStringLiteral("logged"), false));
            EXPECT_TRUE(s.moved_aside().isEmpty());
        }
        EXPECT_EQ(rt::files::read_bytes(d, QStringLiteral("qvsettings.txt")), file);
        EXPECT_EQ(rt::files::read_bytes(d, QStringLiteral("qvsettings.txt-wal")), log);
        rt::kvstore again;
        ASSERT_TRUE(again.open(d, QStringLiteral("qvsettings.txt")));
        EXPECT_EQ(again.refused_writes(), rt::kvstore::unwritable::no);
        EXPECT_TRUE(again.get_bool(QStringLiteral("logged"), false));
        again.close();
        rt::kvstore::delete_files(d, QStringLiteral("qvsettings.txt"));
    }
}

// A write the file refuses later in the run (the disk fills or fails): the write is kept in memory
// and does not fail, the store keeps its values in memory from then on, the refusal is reported
// once, and the file holds what it held before.
TEST_F(kvstore_test, a_write_the_file_refuses_later_is_kept_in_memory_and_reported_once)
{
    using why = rt::kvstore::unwritable;
    const struct {
        const char* name;
        int code;
        why told;
        rt::failure_cause cause;
    } disks[] = {{"full disk", SQLITE_FULL, why::full, rt::failure_cause::full},
                 {"failing disk", SQLITE_IOERR_WRITE, why::read_only, rt::failure_cause::disk},
                 {"read-only disk", SQLITE_READONLY, why::read_only, rt::failure_cause::read_only}};
    const struct {
        const char* name;
        std::function<void(rt::kvstore&)> write;
        std::function<void(const rt::kvstore&)> check;
    } writes[] = {
        {"a new key", [](rt::kvstore& s) { s.put(QStringLiteral("new"), 5); },
         [](const rt::kvstore& s) { EXPECT_EQ(s.get(QStringLiteral("new")).toInt(), 5); }},
        {"a changed value", [](rt::kvstore& s) { s.put(QStringLiteral("DarkMode"), false); },
         [](const rt::kvstore& s) { EXPECT_FALSE(s.get_bool(QStringLiteral("DarkMode"), true)); }},
        {"a removed key", [](rt::kvstore& s) { s.remove(QStringLiteral("keep")); },
         [](const rt::kvstore& s) { EXPECT_FALSE(s.containskey(QStringLiteral("keep"))); }},
        {"every key removed", [](rt::kvstore& s) { s.remove_all(); },
         [](const rt::kvstore& s) { EXPECT_TRUE(s.listkeys().isEmpty()); }},
    };
    const QString d = rt::folders::documents();
    test::failing_disk::install();
    for (const auto& disk : disks)
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(disk.name) + ", " + w.name);
            {
                rt::kvstore s;
                int reported = 0;
                s.on_refused_writes([&] { ++reported; });
                ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
                s.put(QStringLiteral("DarkMode"), true);
                s.put(QStringLiteral("keep"), 1);
                EXPECT_EQ(s.on_file(QStringLiteral("keep")), QVariant(1));
                test::failing_disk::arm(QStringLiteral("/qvsettings.txt"), disk.code, true);
                EXPECT_NO_THROW(w.write(s));
                w.check(s);
                // Read back from the file, what the next start finds: the values before.
                EXPECT_EQ(s.on_file(QStringLiteral("keep")), QVariant(1));
                EXPECT_EQ(s.on_file(QStringLiteral("DarkMode")), QVariant(true));
                EXPECT_TRUE(rt::is_null(s.on_file(QStringLiteral("new"))));
                EXPECT_TRUE(s.in_memory());
                EXPECT_EQ(s.refused_writes(), disk.told);
                EXPECT_EQ(s.refusal(), disk.cause);
                EXPECT_EQ(reported, 1);
                // Later writes go to memory, reported no more.
                EXPECT_NO_THROW(s.put(QStringLiteral("later"), 2));
                EXPECT_EQ(s.get(QStringLiteral("later")).toInt(), 2);
                EXPECT_EQ(reported, 1);
                test::failing_disk::disarm();
            }
            rt::kvstore again;
            ASSERT_TRUE(again.open(d, QStringLiteral("qvsettings.txt")));
            EXPECT_FALSE(again.in_memory());
            EXPECT_TRUE(again.get_bool(QStringLiteral("DarkMode"), false));
            EXPECT_EQ(again.get(QStringLiteral("keep")).toInt(), 1);
            EXPECT_FALSE(again.containskey(QStringLiteral("new")));
            EXPECT_FALSE(again.containskey(QStringLiteral("later")));
            again.close();
            rt::kvstore::delete_files(d, QStringLiteral("qvsettings.txt"));
        }
    test::failing_disk::uninstall();
}

// A store of values that only this run needs (the temporary store) takes a write that another
// program's lock keeps from its file, and reports nothing: nothing is lost.
TEST_F(kvstore_test, a_store_of_this_runs_values_takes_a_write_a_lock_keeps_from_its_file)
{
    const QString path = make_store();
    rt::kvstore s;
    int reported = 0;
    s.on_refused_writes([&] { ++reported; });
    s.set_run_only(true);
    s.set_busy_timeout(50);
    ASSERT_TRUE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
    {
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        EXPECT_NO_THROW(s.put(QStringLiteral("returning"), 1));
        EXPECT_NO_THROW(s.remove(QStringLiteral("DarkMode")));
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(s.get(QStringLiteral("returning")).toInt(), 1);
    EXPECT_FALSE(s.containskey(QStringLiteral("DarkMode")));
    EXPECT_TRUE(s.in_memory());
    EXPECT_EQ(s.refused_writes(), rt::kvstore::unwritable::in_use);
    EXPECT_EQ(reported, 0);
    // Run-only stays so across opens.
    s.close();
    EXPECT_TRUE(s.run_only());
    ASSERT_TRUE(s.open(rt::folders::documents(), QStringLiteral("qvsettings.txt")));
    EXPECT_TRUE(s.get_bool(QStringLiteral("DarkMode"), false));  // the file kept its value
    EXPECT_FALSE(s.containskey(QStringLiteral("returning")));
}

// A file replaced during the run (by a folder, by another file, or deleted) while the store holds
// the earlier one open: the next write finds it, the values go on in memory, the refusal is
// reported once in the words of a moved file, and what is now at the path stays as it is.
TEST_F(kvstore_test, a_file_replaced_during_the_run_is_found_at_the_next_write_and_reported_once)
{
    const QString d = rt::folders::documents();
    const QString path = QDir(d).filePath(QStringLiteral("qvsettings.txt"));
    const struct {
        const char* name;
        std::function<void()> replace;
        std::function<bool()> still_there;
    } ways[] = {
        {"by a folder",
         [&] {
             QFile::remove(path);
             QDir(d).mkdir(QStringLiteral("qvsettings.txt"));
         },
         [&] { return QFileInfo(path).isDir(); }},
        {"by another file",
         [&] {
             QFile::remove(path);
             rt::files::write_string(d, QStringLiteral("qvsettings.txt"), QStringLiteral("other"));
         },
         [&] { return rt::files::read_string(d, QStringLiteral("qvsettings.txt")) == "other"; }},
        {"deleted", [&] { QFile::remove(path); }, [&] { return !QFileInfo::exists(path); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        {
            rt::kvstore s;
            int reported = 0;
            s.on_refused_writes([&] { ++reported; });
            ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
            s.put(QStringLiteral("DarkMode"), true);
            way.replace();
            EXPECT_NO_THROW(s.put(QStringLiteral("DarkMode"), false));
            EXPECT_TRUE(s.in_memory());
            EXPECT_EQ(s.refusal(), rt::failure_cause::missing);
            EXPECT_EQ(reported, 1);
            EXPECT_FALSE(s.get_bool(QStringLiteral("DarkMode"), true));
            EXPECT_NO_THROW(s.put(QStringLiteral("later"), 2));
            EXPECT_EQ(s.get(QStringLiteral("later")).toInt(), 2);
            EXPECT_EQ(reported, 1);
        }
        EXPECT_TRUE(way.still_there());
        QDir(path).removeRecursively();
        rt::kvstore::delete_files(d, QStringLiteral("qvsettings.txt"));
    }
}

// A store the disk refuses to read (EIO) is no damaged store: it is never moved aside, and the
// failure is told as the disk's.
TEST_F(kvstore_test, a_store_whose_reads_the_disk_refuses_stays_where_it_is_and_names_the_disk)
{
    const QString d = rt::folders::documents();
    make_store();
    const QByteArray before = rt::files::read_bytes(d, QStringLiteral("qvsettings.txt"));
    {
        test::failing_system_calls reads(QStringLiteral("/qvsettings.txt"), test::failing_system_calls::fails::reads,
                                         EIO);
        rt::kvstore s;
        EXPECT_FALSE(s.open(d, QStringLiteral("qvsettings.txt")));
        EXPECT_EQ(s.open_failure(), rt::failure_cause::disk);
        EXPECT_TRUE(s.moved_aside().isEmpty());
        EXPECT_GT(reads.failed(), 0);
    }
    EXPECT_TRUE(files_aside().isEmpty());
    EXPECT_EQ(rt::files::read_bytes(d, QStringLiteral("qvsettings.txt")), before);
}

// A store whose open for writing the system refuses is read and kept in memory, its refusal told by
// the refused open's errno (SQLite opens it for reading in its place).
TEST_F(kvstore_test, a_store_whose_open_for_writing_is_refused_is_kept_in_memory_for_that_cause)
{
    const QString d = rt::folders::documents();
    const struct {
        int code;
        rt::failure_cause cause;
    } cases[] = {
        {ENOSPC, rt::failure_cause::full}, {EIO, rt::failure_cause::disk}, {EACCES, rt::failure_cause::read_only}};
    make_store();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        test::failing_system_calls opens(QStringLiteral("/qvsettings.txt"),
                                         test::failing_system_calls::fails::opens_for_writing, c.code);
        rt::kvstore s;
        ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
        EXPECT_TRUE(s.in_memory());
        EXPECT_EQ(s.refusal(), c.cause);
        EXPECT_TRUE(s.get_bool(QStringLiteral("DarkMode"), false));
    }
}

// A log that cannot be looked at (its stat fails: a failing disk) is no log that is not there: the
// store that reads its file without writing (the disk refuses its shared memory), at the open and
// when it reads a value back, reads it with the log, which holds what the last run left.
TEST_F(kvstore_test, a_log_that_cannot_be_looked_at_is_read_not_taken_for_none)
{
    const QString d = rt::folders::documents();
    const struct {
        const char* name;
        const char* unseen;  // the file whose looks fail
        bool read_back;      // the value is asked of the file while the store keeps its values in memory
    } cases[] = {
        {"the log, at the open", "/qvsettings.txt-wal", false},
        {"the log, read back", "/qvsettings.txt-wal", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = make_store();
        {
            // A value in the log alone: its connection ends without writing it back.
            SQLite::Database last(path.toStdString(), SQLite::OPEN_READWRITE);
            sqlite3_db_config(last.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            last.exec("INSERT OR REPLACE INTO kv SELECT 'logged', value FROM kv WHERE key = 'DarkMode'");
        }
        {
            test::failing_system_calls refuses(QStringLiteral("/qvsettings.txt-shm"),
                                               test::failing_system_calls::fails::writes, EIO);
            std::optional<test::failing_looks> unseen;
            if (!c.read_back)
                unseen.emplace(QString::fromLatin1(c.unseen), EIO);
            rt::kvstore s;
            ASSERT_TRUE(s.open(d, QStringLiteral("qvsettings.txt")));
            EXPECT_TRUE(s.in_memory());
            EXPECT_EQ(s.refusal(), rt::failure_cause::disk);
            EXPECT_TRUE(s.get_bool(QStringLiteral("logged"), false));
            if (c.read_back) {
                unseen.emplace(QString::fromLatin1(c.unseen), EIO);
                EXPECT_EQ(s.on_file(QStringLiteral("logged")), QVariant(true));
            }
            EXPECT_GT(unseen->failed(), 0);
        }
        rt::kvstore::delete_files(d, QStringLiteral("qvsettings.txt"));
    }
}
