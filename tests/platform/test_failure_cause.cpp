// One classifier of why a file was not kept, from each signal a failure gives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <functional>

#include "platform/errors.h"
#include "platform/failure_cause.h"
#include "platform/files.h"
#include "platform/sql.h"

using namespace qv;
using rt::failure_cause;

// A quota that is used up and a file past its size limit count as full, like the disk itself. An
// errno alone does not say whether a read or a write was refused, so EACCES is read_only here;
// cause_of_refused_read, tested below, gives no_permission for the same code.
TEST(failure_cause, each_errno_is_its_cause)
{
    const struct {
        int code;
        failure_cause cause;
    } cases[] = {
        {ENOSPC, failure_cause::full},     {EDQUOT, failure_cause::full},      {EFBIG, failure_cause::full},
        {EROFS, failure_cause::read_only}, {EACCES, failure_cause::read_only}, {EPERM, failure_cause::read_only},
        {EIO, failure_cause::disk},        {ENOENT, failure_cause::missing},   {ENOTDIR, failure_cause::missing},
        {EBUSY, failure_cause::other},     {EINVAL, failure_cause::other}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::cause_of_errno(c.code), c.cause) << c.code;
}

// SQLite keeps the primary code in the low byte of an extended one: SQLITE_IOERR_WRITE is 778, and
// 778 & 0xff is 10, SQLITE_IOERR. The extended codes here take their primary's cause except
// SQLITE_READONLY_DBMOVED and SQLITE_IOERR_NOMEM, so the whole code has to be looked at before its
// low byte.
TEST(failure_cause, each_sqlite_code_is_its_cause_and_a_lock_a_full_disk_or_an_io_error_is_no_damage)
{
    const struct {
        int code;
        failure_cause cause;
    } cases[] = {
        {SQLITE_BUSY, failure_cause::held},
        {SQLITE_LOCKED, failure_cause::held},
        {SQLITE_BUSY_SNAPSHOT, failure_cause::held},
        {SQLITE_FULL, failure_cause::full},
        {SQLITE_READONLY, failure_cause::read_only},
        {SQLITE_READONLY_DIRECTORY, failure_cause::read_only},
        {SQLITE_CANTOPEN, failure_cause::read_only},
        {SQLITE_PERM, failure_cause::read_only},
        // The file in use was moved or replaced: not a file that can only be read.
        {SQLITE_READONLY_DBMOVED, failure_cause::missing},
        {SQLITE_IOERR, failure_cause::disk},
        {SQLITE_IOERR_WRITE, failure_cause::disk},
        {SQLITE_IOERR_FSYNC, failure_cause::disk},
        {SQLITE_IOERR_SHORT_READ, failure_cause::disk},
        {SQLITE_IOERR_NOMEM, failure_cause::other},
        {SQLITE_CORRUPT, failure_cause::damaged},
        {SQLITE_NOTADB, failure_cause::damaged},
        // The tables refused the statement: the file's own, told apart from the disk's.
        {SQLITE_CONSTRAINT, failure_cause::refused},
        {SQLITE_CONSTRAINT_NOTNULL, failure_cause::refused},
        {SQLITE_ERROR, failure_cause::refused},
        {SQLITE_MISMATCH, failure_cause::refused},
        {SQLITE_SCHEMA, failure_cause::refused},
        {SQLITE_INTERRUPT, failure_cause::other},
        {0, failure_cause::other},
    };
    // sqlite3_errstr words these extended codes like their primary one, so the number is printed
    // too: without it a failing SQLITE_IOERR_FSYNC could not be told from SQLITE_IOERR_WRITE.
    for (const auto& c : cases)
        EXPECT_EQ(rt::cause_of_sqlite(c.code), c.cause) << sqlite3_errstr(c.code) << " (" << c.code << ")";
}

// The words may stand inside a longer message, with a path before them or a statement after them.
// The word disk decides nothing by itself: it occurs in messages for full, disk and damaged alike,
// so the match needs the longer phrase.
TEST(failure_cause, sqlites_and_the_systems_words_are_their_cause)
{
    const struct {
        const char* what;
        failure_cause cause;
    } cases[] = {
        {"database is locked", failure_cause::held},
        {"database table is locked [UPDATE x]", failure_cause::held},
        {"database or disk is full", failure_cause::full},
        {"Cannot write /a/b: No space left on device (write)", failure_cause::full},
        {"attempt to write a readonly database", failure_cause::read_only},
        {"Cannot write /a/b: Read-only file system (open)", failure_cause::read_only},
        {"disk I/O error", failure_cause::disk},
        {"Cannot read /a/b: Input/output error", failure_cause::disk},
        {"database disk image is malformed", failure_cause::damaged},
        {"file is not a database", failure_cause::damaged},
        {"Cannot read /a/b: No such file or directory", failure_cause::missing},
        {"the list has no item 7", failure_cause::other},
        {"", failure_cause::other},
    };
    // A message with no known phrase, the empty one included, must fall to other rather than to a
    // guess.
    for (const auto& c : cases)
        EXPECT_EQ(rt::cause_of_words(QString::fromUtf8(c.what)), c.cause) << c.what;
}

// An error may carry several signals, and the checks where they disagree fix which one counts: the
// SQLite code wins over the message, and an ENOSPC given with SQLITE_IOERR_FSYNC wins over that
// code.
TEST(failure_cause, a_failure_is_told_by_its_errno_or_code_before_its_words)
{
    // The errno of a file the system refused, whatever its message says.
    EXPECT_EQ(rt::cause_of(rt::files::write_error(QStringLiteral("/a/b"), rt::files::write_step::write, ENOSPC)),
              failure_cause::full);
    EXPECT_EQ(rt::cause_of(rt::files::write_error(QStringLiteral("/a/b"), rt::files::write_step::sync, EIO)),
              failure_cause::disk);
    EXPECT_EQ(rt::cause_of(rt::files::write_error(QStringLiteral("/a/b"), rt::files::write_step::open, EACCES)),
              failure_cause::read_only);
    // A file that may not be read is not one that "can only be read".
    EXPECT_EQ(rt::cause_of(rt::files::read_error(QStringLiteral("/a/b"), EACCES)), failure_cause::no_permission);
    // Reading changes the meaning of EACCES, not of EIO, which stays the disk's as it is for a
    // write.
    EXPECT_EQ(rt::cause_of(rt::files::read_error(QStringLiteral("/a/b"), EIO)), failure_cause::disk);
    // SQLite's extended code: a replaced file reads as "readonly" in SQLite's words.
    EXPECT_EQ(rt::cause_of(
                  rt::sql_error(QStringLiteral("attempt to write a readonly database"), {}, SQLITE_READONLY_DBMOVED)),
              failure_cause::missing);
    EXPECT_EQ(rt::cause_of(rt::sql_error(QStringLiteral("disk I/O error"), {}, SQLITE_IOERR_WRITE)),
              failure_cause::disk);
    // A sync the full disk refused: SQLite names an I/O error, the system's errno the full disk.
    EXPECT_EQ(rt::cause_of(rt::sql_error(QStringLiteral("disk I/O error"), {}, SQLITE_IOERR_FSYNC, ENOSPC)),
              failure_cause::full);
    // Without a code, the words.
    EXPECT_EQ(rt::cause_of(rt::sql_error(QStringLiteral("database is locked"))), failure_cause::held);
    // The phrase stands behind other words, so it must be matched further on in the message, not
    // only at its start.
    EXPECT_EQ(rt::cause_of(rt::error(QStringLiteral("Cannot store key x: database or disk is full"))),
              failure_cause::full);
    EXPECT_EQ(rt::cause_of(rt::error(QStringLiteral("a value cannot be stored"))), failure_cause::other);
}

// EACCES where a file or folder could not even be opened or read is no permission; where only a
// write was refused (the place can be read), and EROFS, it can only be read.
TEST(failure_cause, a_place_that_may_not_be_opened_is_no_permission_and_one_only_read_is_read_only)
{
    // Several lambdas below capture this path by reference, so it has to live until the loop has
    // called them.
    const QString at = QStringLiteral("/a/b");
    using rt::files::write_step;
    // The classifiers take different arguments, so each row wraps its call in a function that runs
    // only in the loop. For SQLite the errno is the second argument: EACCES turns SQLITE_CANTOPEN
    // from read_only into no_permission, ENOENT leaves it, and SQLITE_READONLY stays read_only
    // because that connection could be opened. In the two rows of words the errno is the same, so
    // the rest of the message must tell reading from writing.
    const struct {
        const char* signal;
        std::function<failure_cause()> cause_of;
        failure_cause cause;
    } cases[] = {
        {"a refused read, EACCES", [] { return rt::cause_of_refused_read(EACCES); }, failure_cause::no_permission},
        {"a refused read, EIO", [] { return rt::cause_of_refused_read(EIO); }, failure_cause::disk},
        {"a refused read, ENOENT", [] { return rt::cause_of_refused_read(ENOENT); }, failure_cause::missing},
        {"read_error, EACCES", [&] { return rt::cause_of(rt::files::read_error(at, EACCES)); },
         failure_cause::no_permission},
        {"write_error, EACCES", [&] { return rt::cause_of(rt::files::write_error(at, write_step::open, EACCES)); },
         failure_cause::read_only},
        {"write_error, EROFS", [&] { return rt::cause_of(rt::files::write_error(at, write_step::open, EROFS)); },
         failure_cause::read_only},
        {"a refused removal, EACCES",
         [&] { return rt::cause_of(rt::files::io_error(QStringLiteral("Cannot remove /a/b"), at, EACCES)); },
         failure_cause::read_only},
        {"SQLite's open refused, EACCES", [] { return rt::cause_of_sqlite(SQLITE_CANTOPEN, EACCES); },
         failure_cause::no_permission},
        {"SQLite's open refused, ENOENT", [] { return rt::cause_of_sqlite(SQLITE_CANTOPEN, ENOENT); },
         failure_cause::read_only},
        {"a connection opened read-only, EACCES", [] { return rt::cause_of_sqlite(SQLITE_READONLY, EACCES); },
         failure_cause::read_only},
        {"a refused read's words", [&] { return rt::cause_of_words(rt::files::read_error(at, EACCES).message()); },
         failure_cause::no_permission},
        {"a refused write's words",
         [&] { return rt::cause_of_words(rt::files::write_error(at, write_step::open, EACCES).message()); },
         failure_cause::read_only},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cause_of(), c.cause) << c.signal;
}
