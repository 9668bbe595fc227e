/*
 * Collects reports of escaped exceptions from two sources, the in-process listener (hear) and the
 * log of started programs (read_started_programs), and brings both to take. That hands a report to
 * the innermost expect_last_resort, or counts it once the tests are over, or else adds a gtest
 * failure. install must run before the tests and result after them.
 */
#include "support/last_resort_witness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/last_resort.h"

namespace qv::test {

namespace {
// Guards the innermost object, its reports and the log position. It is not recursive, so take must
// be called without it.
std::mutex guard;
expect_last_resort* expecting = nullptr;  // the innermost that lives
std::atomic<bool> tests_over{false};
std::atomic<int> late_reports{0};

// The log every started program writes (QUORVEL_LOG) and how far it has been read.
QString started_log;
qint64 started_read = 0;

// gtest still holds the test as the current one in OnTestEnd, so a line found there fails that
// test.
class end_of_tests : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { last_resort_witness::read_started_programs(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        // Set before the last read: what that read finds must count as late, because it can no
        // longer fail a test.
        tests_over = true;
        last_resort_witness::read_started_programs();
    }
};
}  // namespace

void last_resort_witness::hear(const rt::last_resort::report_info& r)
{
    take(r.context + QStringLiteral(": ") + r.what, false);
}

void last_resort_witness::take(const QString& line, bool started_program)
{
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (expecting) {
            expecting->reports_ << (started_program ? QStringLiteral("a started program: ") + line : line);
            return;
        }
    }
    const char* where = started_program ? "in a program the test started, in " : "in ";
    // Reached with the lock given back, as the failure below runs gtest's own code.
    if (tests_over) {
        ++late_reports;
        std::fprintf(stderr, "The last resort caught, after the tests, %s%s\n", where, qPrintable(line));
        return;
    }
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE() << "The last resort caught an exception " << (t ? "" : "between tests ") << where
                  << line.toStdString();
}

void last_resort_witness::read_started_programs()
{
    QStringList found;
    {
        const std::lock_guard<std::mutex> lock(guard);
        QFile f(started_log);
        if (started_log.isEmpty() || !f.open(QIODevice::ReadOnly) || !f.seek(started_read))
            return;
        QByteArray data = f.readAll();
        // With "a\nb" read, end is 2: "a" is taken now and "b" is read again next time. Without a
        // line end, end is 0 and nothing is taken.
        const qsizetype end = data.lastIndexOf('\n') + 1;  // whole lines only: a program may be writing
        data.truncate(end);
        started_read += end;
        // "<time> [2001] #<colour> Unhandled exception in <context>: <what>"
        static const QRegularExpression report(
            QStringLiteral(" \\[%1\\] #[0-9a-f]{6} Unhandled exception in (.*)$").arg(rt::last_resort::log_id));
        for (const QByteArray& line : data.split('\n'))
            if (const auto m = report.match(QString::fromUtf8(line)); m.hasMatch())
                found << m.captured(1);
    }
    // Done after the lock is released, since take locks it again.
    for (const QString& line : found)
        take(line, true);
}

QStringList expect_last_resort::reports() const
{
    last_resort_witness::read_started_programs();
    const std::lock_guard<std::mutex> lock(guard);
    return reports_;
}

expect_last_resort::expect_last_resort()
{
    last_resort_witness::read_started_programs();  // earlier lines are not this object's
    const std::lock_guard<std::mutex> lock(guard);
    // The objects form a stack through outer_, so they must go in the reverse order of their
    // making.
    outer_ = expecting;
    expecting = this;
}

expect_last_resort::~expect_last_resort()
{
    // Read while this object is still the innermost, so that its programs' last lines do not fail
    // the test.
    last_resort_witness::read_started_programs();
    const std::lock_guard<std::mutex> lock(guard);
    expecting = outer_;
}

void last_resort_witness::install()
{
    rt::last_resort::set_listener(hear);
    ::testing::UnitTest::GetInstance()->listeners().Append(new end_of_tests);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/started-programs-XXXXXX.log"));
    file.setAutoRemove(false);
    // Without a log file started_log stays empty, and each later read returns at once.
    if (!file.open())
        return;
    // A test may start the program as another user.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                        QFile::WriteOther);
    started_log = file.fileName();
    qputenv("QUORVEL_LOG", QFile::encodeName(started_log));
}

int last_resort_witness::result(int tests_result)
{
    if (!started_log.isEmpty())
        QFile::remove(started_log);
    // A late report overrides even a result of 0 from the tests.
    return late_reports > 0 ? 1 : tests_result;
}

}  // namespace qv::test
