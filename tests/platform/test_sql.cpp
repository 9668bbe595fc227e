#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/resource.h>

#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include "platform/failure_cause.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/languages.h"
#include "platform/sql.h"
#include "platform/values.h"
#include "support/failing_disk.h"
#include "support/failing_system_calls.h"
#include "support/fixtures.h"

using namespace qv;

class sql_test : public test::temp_home {
protected:
    void SetUp() override
    {
        temp_home::SetUp();
        db.initialize(rt::folders::documents(), QStringLiteral("t.db"), true);
        db.exec(QStringLiteral("CREATE TABLE T (NAME TEXT, N INT, X REAL)"));
    }
    rt::sql db;
};

TEST_F(sql_test, opening_a_missing_file_without_create_fails)
{
    rt::sql other;
    EXPECT_THROW(other.initialize(rt::folders::documents(), QStringLiteral("absent.db"), false), rt::sql_error);
    EXPECT_FALSE(other.is_initialized());
    EXPECT_THROW(other.exec(QStringLiteral("SELECT 1")), rt::sql_error);
}

TEST_F(sql_test, bound_values_round_trip_as_text_or_null)
{
    db.exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {QStringLiteral("O'Neil"), 25, 0.5});
    db.exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {QVariant(), true, 25.0});
    rt::resultset rs = db.exec_query(QStringLiteral("SELECT NAME AS Who, N, X FROM T ORDER BY rowid"));
    ASSERT_EQ(rs.column_count(), 3);
    EXPECT_EQ(rs.column_name(0), "Who");
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.value(0).toString(), "O'Neil");
    EXPECT_EQ(rs.value(1).typeId(), QMetaType::QString);
    EXPECT_EQ(rs.value(1).toString(), "25");
    EXPECT_EQ(rs.value(2).toString(), "0.5");
    ASSERT_TRUE(rs.next());
    EXPECT_TRUE(rt::is_null(rs.value(0)));
    EXPECT_EQ(rs.value(1).toString(), "1");
    EXPECT_EQ(rs.value(2).toString(), "25.0");
    EXPECT_FALSE(rs.next());
}

TEST_F(sql_test, single_result_distinguishes_no_row_from_null)
{
    db.exec(QStringLiteral("INSERT INTO T (NAME) VALUES (NULL)"));
    const QVariant none = db.exec_query_single_result(QStringLiteral("SELECT NAME FROM T WHERE N = ?"), {7});
    EXPECT_EQ(none.typeId(), QMetaType::QString);
    EXPECT_TRUE(none.toString().isEmpty());
    EXPECT_TRUE(rt::is_null(db.exec_query_single_result(QStringLiteral("SELECT NAME FROM T"))));
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM T")).toString(), "1");
}

TEST_F(sql_test, failures_throw_and_rollback_undoes)
{
    EXPECT_THROW(db.exec(QStringLiteral("SELECT NOPE FROM T")), rt::sql_error);
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO T (NAME) VALUES (?)"), {}), rt::sql_error);
    db.begin_transaction();
    EXPECT_TRUE(db.in_transaction());
    db.exec(QStringLiteral("INSERT INTO T (NAME) VALUES ('a')"));
    db.rollback();
    EXPECT_FALSE(db.in_transaction());
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT COUNT(*) FROM T")).toString(), "0");
}

// A connection opened on a thread in a stop scope, by each way of opening, waits for a lock as long
// as it is told and gives up at the stop; here another connection keeps the lock until the end.
TEST_F(sql_test, a_connection_opened_in_a_stop_scope_waits_for_a_lock_and_gives_up_at_the_stop)
{
    constexpr int day_ms = 24 * 3600 * 1000;
    const QString docs = rt::folders::documents(), name = QStringLiteral("t.db");
    // Each opens and reads; true when it gave up on the lock.
    const auto read_busy = [](rt::sql& c) {
        try {
            c.exec_query_single_result(QStringLiteral("SELECT count(*) FROM T"));
        } catch (const rt::sql_error& e) {
            return rt::cause_of(e) == rt::failure_cause::held;
        }
        return false;
    };
    const struct {
        const char* way;
        std::function<bool(rt::sql&)> open_and_read;
    } cases[] = {
        {"initialize",
         [&](rt::sql& c) {
             c.initialize(docs, name, false);
             c.set_busy_timeout(day_ms);
             return read_busy(c);
         }},
        {"open_untrusted",
         [&](rt::sql& c) {
             c.open_untrusted(docs, name);
             c.set_busy_timeout(day_ms);
             return read_busy(c);
         }},
        {"open_untrusted, writable",
         [&](rt::sql& c) {
             c.open_untrusted(docs, name, true);
             c.set_busy_timeout(day_ms);
             return read_busy(c);
         }},
        {"open_checked",
         [&](rt::sql& c) { return c.open_checked(docs, name, day_ms, false) == rt::sql::health::busy; }},
    };
    db.exec(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        db.exec(QStringLiteral("INSERT INTO T (N) VALUES (2)"));
        std::atomic_bool stop{false}, begun{false}, ended{false}, gave_up{false};
        std::thread waiter([&] {
            const rt::sql::stop_scope scope(stop);
            rt::sql conn;
            begun = true;
            try {
                gave_up = c.open_and_read(conn);
            } catch (const rt::sql_error&) {
            }
            ended = true;
        });
        ASSERT_TRUE(test::wait_until([&] { return begun.load(); }, 30000));
        QThread::msleep(100);
        EXPECT_FALSE(ended.load()) << "it did not wait for the lock";
        stop = true;
        EXPECT_TRUE(test::wait_until([&] { return ended.load(); }, 30000)) << "the stop did not end the wait";
        EXPECT_TRUE(db.in_transaction());  // the lock was still kept
        db.rollback();
        waiter.join();
        EXPECT_TRUE(gave_up.load());
    }
}

// valid_text(value, most): bytes as valid UTF-8 (a byte that is not part of a character reads as
// U+FFFD) held to `most` UTF-16 code units, cut on a whole code point, from a text or a blob alike;
// other values as they are. Read back as hex, so that the stored bytes themselves are compared.
TEST_F(sql_test, valid_text_gives_valid_utf8_held_to_code_units)
{
    const QByteArray replacement("\xEF\xBF\xBD");
    const QByteArray megabyte = QByteArray(1, '\xC0') + QByteArray(1 << 20, '\x80');
    const struct {
        const char* what;
        QVariant value;  // a QByteArray binds as a blob; "text" casts it to text
        bool text;
        int most;
        QByteArray expected;  // hex of what comes out
    } cases[] = {
        {"valid text within the limit", QByteArray("Ann"), true, 3, QByteArray("Ann").toHex()},
        {"valid text cut", QByteArray("Annabel"), true, 3, QByteArray("Ann").toHex()},
        {"a lead byte and a megabyte of continuations", megabyte, true, 4, replacement.repeated(4).toHex()},
        {"the same as a blob", megabyte, false, 2, replacement.repeated(2).toHex()},
        {"bytes FF and FE", QByteArray("\xFF\xFEx"), true, 60, (replacement + replacement + "x").toHex()},
        {"a surrogate pair is never split", QString::fromUtf8("a\xF0\x9F\x98\x80").toUtf8(), true, 2,
         QByteArray("a").toHex()},
        {"a surrogate pair within the limit", QString::fromUtf8("a\xF0\x9F\x98\x80").toUtf8(), true, 3,
         QByteArray("a\xF0\x9F\x98\x80").toHex()},
        {"an encoded surrogate", QByteArray("\xED\xA0\x80"), true, 10, replacement.repeated(3).toHex()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cast = c.text ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?");
        EXPECT_EQ(db.exec_query_single_result(
                        QStringLiteral("SELECT typeof(valid_text(%1, ?)) || ':' || hex(valid_text(%1, ?))").arg(cast),
                        {c.value, c.most, c.value, c.most})
                      .toString()
                      .toLatin1(),
                  "text:" + c.expected.toUpper());
    }
    EXPECT_EQ(db.exec_query_single_result(QStringLiteral("SELECT typeof(valid_text(12, 1))")).toString(), "integer");
    EXPECT_TRUE(rt::is_null(db.exec_query_single_result(QStringLiteral("SELECT valid_text(NULL, 1)"))));
}

TEST(languages_test, override_replaces_the_system_list)
{
    rt::languages::set_preferred({QStringLiteral("fr-CA")});
    EXPECT_EQ(rt::languages::preferred().value(0), "fr-CA");
    rt::languages::set_preferred({});
    EXPECT_FALSE(rt::languages::preferred().isEmpty());
}

// A file whose first page reads and whose others fail (a disk failing in places): the check at the
// open finds it not whole and the connection closes with nothing left open on it.
TEST_F(sql_test, an_open_whose_check_cannot_read_every_page_closes_cleanly)
{
    for (int i = 0; i < 200; ++i)
        db.exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {QString(100, QLatin1Char('a' + i % 26)), i, 0.5});
    db.close();
    test::failing_disk::install();
    test::failing_disk::arm_reads_past(QStringLiteral("/t.db"), SQLITE_IOERR_READ, 4096);
    rt::sql again;
    int code = 0;
    const rt::sql::health h =
        again.open_checked(rt::folders::documents(), QStringLiteral("t.db"), 0, false, nullptr, &code);
    test::failing_disk::disarm();
    test::failing_disk::uninstall();
    // A page the check could not read is a failing disk, never damage.
    EXPECT_EQ(h, rt::sql::health::failed);
    EXPECT_EQ(rt::cause_of_sqlite(code), rt::failure_cause::disk);
    EXPECT_FALSE(again.is_initialized());
}

// The file may grow no further (the system says EFBIG, as it says ENOSPC for a full disk), while
// SQLite names only an I/O error: the system's errno tells the cause.
TEST_F(sql_test, a_write_the_system_refuses_for_want_of_room_is_a_full_disk_whatever_sqlites_code)
{
    const auto size = QFileInfo(rt::folders::documents() + QStringLiteral("/t.db")).size();
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = rlim_t(size + 512);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<rt::failure_cause> cause;
    try {
        db.exec(QStringLiteral("INSERT INTO T VALUES (?, 1, 1)"), {QString(20000, QLatin1Char('x'))});
    } catch (const rt::sql_error& e) {
        cause = rt::cause_of(e);
        EXPECT_NE(e.system_errno(), 0) << e.message().toStdString();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_TRUE(cause.has_value());
    EXPECT_EQ(*cause, rt::failure_cause::full);
    // SQLite's codes for the failures of a full disk, with the system's errno, and without it.
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_IOERR_FSYNC, ENOSPC), rt::failure_cause::full);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_CANTOPEN, ENOSPC), rt::failure_cause::full);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_READONLY, EIO), rt::failure_cause::disk);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_READONLY_DBMOVED, ENOENT), rt::failure_cause::missing);
    // An errno met since the call (SQLite reads it late) names no cause of its own.
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_IOERR_WRITE, ENOENT), rt::failure_cause::disk);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_READONLY, EACCES), rt::failure_cause::read_only);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_BUSY, ENOSPC), rt::failure_cause::held);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_CORRUPT, EIO), rt::failure_cause::damaged);
    EXPECT_EQ(rt::cause_of_sqlite(SQLITE_IOERR_WRITE, 0), rt::failure_cause::disk);
}

// A read the disk refuses (EIO) is a failing disk, never damage: SQLite itself reports such a read
// as a damaged file, which would be moved aside with the person's data in it.
TEST_F(sql_test, a_read_the_disk_refuses_is_a_failing_disk_never_damage)
{
    for (int i = 0; i < 50; ++i)
        db.exec(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"), {QString(100, QLatin1Char('a')), i, 0.5});
    db.close();
    const QString d = rt::folders::documents();
    // A connection that read the file before: its statements meet the failing read as they run.
    rt::sql open_before;
    open_before.initialize(d, QStringLiteral("t.db"), false);
    ASSERT_EQ(open_before.exec_query_single_result(QStringLiteral("SELECT count(*) FROM T")).toInt(), 50);
    const QByteArray before = rt::files::read_bytes(d, QStringLiteral("t.db"));
    {
        test::failing_system_calls reads(QStringLiteral("/t.db"), test::failing_system_calls::fails::reads, EIO);
        rt::sql again;
        int code = 0;
        int system_errno = 0;
        EXPECT_EQ(again.open_checked(d, QStringLiteral("t.db"), 0, true, nullptr, &code, &system_errno),
                  rt::sql::health::failed);
        EXPECT_EQ(rt::cause_of_sqlite(code, system_errno), rt::failure_cause::disk) << code;
        std::optional<rt::failure_cause> cause;
        try {
            open_before.exec_query_single_result(QStringLiteral("SELECT count(*) FROM T"));
        } catch (const rt::sql_error& e) {
            cause = rt::cause_of(e);
        }
        EXPECT_EQ(cause, rt::failure_cause::disk);
        EXPECT_GT(reads.failed(), 0);
    }
    EXPECT_EQ(rt::files::read_bytes(d, QStringLiteral("t.db")), before);
    EXPECT_EQ(open_before.exec_query_single_result(QStringLiteral("SELECT count(*) FROM T")).toInt(), 50);
}

// An open for writing that the system refuses is retried by SQLite for reading only; the write that
// then fails is told by the refused open's errno, not as a file that can only be read.
TEST_F(sql_test, an_open_for_writing_the_system_refuses_is_told_by_its_errno)
{
    db.close();
    const QString d = rt::folders::documents();
    const struct {
        int code;
        rt::sql::health health;
        rt::failure_cause cause;
    } cases[] = {{ENOSPC, rt::sql::health::full, rt::failure_cause::full},
                 {EIO, rt::sql::health::failed, rt::failure_cause::disk},
                 {EACCES, rt::sql::health::unwritable, rt::failure_cause::read_only}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        test::failing_system_calls opens(QStringLiteral("/t.db"), test::failing_system_calls::fails::opens_for_writing,
                                         c.code);
        rt::sql again;
        int code = 0;
        int system_errno = 0;
        EXPECT_EQ(again.open_checked(d, QStringLiteral("t.db"), 0, true, nullptr, &code, &system_errno), c.health);
        EXPECT_EQ(rt::cause_of_sqlite(code, system_errno), c.cause) << code << " " << system_errno;
        EXPECT_GT(opens.failed(), 0);
    }
}
