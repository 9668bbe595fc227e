#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <cerrno>
#include <memory>

#include "platform/failure_cause.h"
#include "platform/sqlite_files.h"
#include "support/failing_system_calls.h"
#include "support/fixtures.h"

using namespace qv;

namespace {

struct closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using connection = std::unique_ptr<sqlite3, closer>;

class sqlite_files_test : public test::temp_home {
protected:
    void SetUp() override
    {
        temp_home::SetUp();
        rt::sqlite_files::install();
    }
    // A connection to `name` in the test's folder, with a table of a few rows.
    connection open(const char* name)
    {
        sqlite3* db = nullptr;
        const QByteArray path = (home() + QLatin1Char('/') + QLatin1String(name)).toUtf8();
        EXPECT_EQ(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        connection c(db);
        EXPECT_EQ(run(c, "CREATE TABLE IF NOT EXISTS t (x); INSERT INTO t VALUES (randomblob(3000))"), SQLITE_OK);
        return c;
    }
    // The statements' result, extended.
    static int run(const connection& c, const char* sql)
    {
        sqlite3_exec(c.get(), sql, nullptr, nullptr, nullptr);
        return sqlite3_extended_errcode(c.get());
    }
    static sqlite3_file* file_of(const connection& c)
    {
        sqlite3_file* f = nullptr;
        EXPECT_EQ(sqlite3_file_control(c.get(), "main", SQLITE_FCNTL_FILE_POINTER, &f), SQLITE_OK);
        return f;
    }
};

// A failing call keeps its errno for the failures of its kind on its connection; a short read after
// it (SQLite fills the rest with zeros and goes on) keeps nothing, and a later forget() drops it.
TEST_F(sqlite_files_test, a_failing_call_keeps_its_errno_for_its_kind_and_a_short_read_keeps_none)
{
    const connection a = open("a.db");
    sqlite3_file* f = file_of(a);
    ASSERT_NE(f, nullptr);
    char buffer[512] = {};
    rt::sqlite_files::forget();
    {
        test::failing_system_calls reads(QStringLiteral("/a.db"), test::failing_system_calls::fails::reads, EIO);
        EXPECT_EQ(f->pMethods->xRead(f, buffer, sizeof buffer, 0), SQLITE_IOERR_READ);
        EXPECT_GT(reads.failed(), 0);
    }
    EXPECT_EQ(f->pMethods->xRead(f, buffer, sizeof buffer, 1 << 30), SQLITE_IOERR_SHORT_READ);
    const struct {
        int code;
        int told;
    } cases[] = {{SQLITE_IOERR_READ, EIO}, {SQLITE_IOERR_FSYNC, EIO}, {SQLITE_IOERR_SHORT_READ, 0}, {SQLITE_FULL, 0},
                 {SQLITE_CANTOPEN, 0},     {SQLITE_CORRUPT, 0},       {SQLITE_READONLY_DBMOVED, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rt::sqlite_files::errno_of(a.get(), c.code), c.told);
    }
    rt::sqlite_files::forget();
    EXPECT_EQ(rt::sqlite_files::errno_of(a.get(), SQLITE_IOERR_READ), 0);
}

// One connection's failure never tells another's: a database grown to its page limit is full, even
// right after another file's write was refused for want of room or by a failing disk.
TEST_F(sqlite_files_test, a_failure_of_one_connection_names_no_failure_of_another)
{
    const connection a = open("a.db");
    const connection b = open("b.db");
    ASSERT_EQ(run(a, "PRAGMA max_page_count = 1"), SQLITE_OK);
    const struct {
        test::failing_system_calls::fails what;
        int code;
    } cases[] = {{test::failing_system_calls::fails::writes, ENOSPC},
                 {test::failing_system_calls::fails::writes, EIO},
                 {test::failing_system_calls::fails::reads, EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        rt::sqlite_files::forget();
        int refused = SQLITE_OK;
        {
            test::failing_system_calls fails(QStringLiteral("/b.db"), c.what, c.code);
            refused = run(b, "UPDATE t SET x = randomblob(5000)");
            EXPECT_GT(fails.failed(), 0);
        }
        ASSERT_NE(refused, SQLITE_OK);
        EXPECT_EQ(rt::sqlite_files::errno_of(b.get(), refused), c.code) << refused;
        const int full = run(a, "INSERT INTO t VALUES (randomblob(20000))");
        ASSERT_EQ(full, SQLITE_FULL);
        EXPECT_EQ(rt::sqlite_files::errno_of(a.get(), full), 0);
        EXPECT_EQ(rt::cause_of_sqlite(full, rt::sqlite_files::errno_of(a.get(), full)), rt::failure_cause::full);
        EXPECT_EQ(rt::sqlite_files::errno_of(a.get(), refused), 0);
    }
}

// A journal that refuses a write, or an open for writing (SQLite's retry for reading takes an empty
// journal left from before, and the writes to it fail), is told by its errno for the connection that
// wrote, and for no other.
TEST_F(sqlite_files_test, a_refused_journal_is_told_by_its_errno_for_its_own_connection)
{
    const connection a = open("a.db");
    const connection b = open("b.db");
    const struct {
        test::failing_system_calls::fails what;
        int code;
        int primary;  // SQLite's result
    } cases[] = {{test::failing_system_calls::fails::writes, ENOSPC, SQLITE_FULL},
                 {test::failing_system_calls::fails::writes, EIO, SQLITE_IOERR},
                 {test::failing_system_calls::fails::opens_for_writing, ENOSPC, SQLITE_IOERR},
                 {test::failing_system_calls::fails::opens_for_writing, EACCES, SQLITE_IOERR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.what == test::failing_system_calls::fails::opens_for_writing) {
            ASSERT_TRUE(QFile(home() + QStringLiteral("/a.db-journal")).open(QIODevice::WriteOnly));
        }
        rt::sqlite_files::forget();
        test::failing_system_calls fails(QStringLiteral("/a.db-journal"), c.what, c.code);
        const int refused = run(a, "INSERT INTO t VALUES (1)");
        EXPECT_EQ(refused & 0xff, c.primary) << refused;
        EXPECT_GT(fails.failed(), 0);
        EXPECT_EQ(rt::sqlite_files::errno_of(a.get(), refused), c.code);
        EXPECT_EQ(rt::sqlite_files::errno_of(b.get(), refused), 0);
    }
}

// A database SQLite opens and closes inside one statement (VACUUM INTO's target) leaves its failure
// to the connection that ran the statement.
TEST_F(sqlite_files_test, a_target_closed_inside_its_statement_leaves_its_errno_to_the_connection)
{
    const connection a = open("a.db");
    for (const int code : {ENOSPC, EIO}) {
        SCOPED_TRACE(code);
        QFile::remove(home() + QStringLiteral("/copy.db"));
        rt::sqlite_files::forget();
        test::failing_system_calls fails(QStringLiteral("/copy.db"), test::failing_system_calls::fails::writes, code);
        const QByteArray vacuum = QStringLiteral("VACUUM INTO '%1/copy.db'").arg(home()).toUtf8();
        const int refused = run(a, vacuum.constData());
        ASSERT_NE(refused, SQLITE_OK);
        EXPECT_GT(fails.failed(), 0);
        EXPECT_EQ(rt::sqlite_files::errno_of(a.get(), refused), code) << refused;
    }
}

}  // namespace
