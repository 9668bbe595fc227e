// The suite's witness of the last resort (tests/support/last_resort_witness.h): a report during a
// test fails it, unless the test says it expects one; the log sink does not matter.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <stdexcept>

#include "platform/last_resort.h"
#include "platform/lifetime.h"
#include "platform/log.h"
#include "support/build_paths.h"
#include "support/last_resort_witness.h"

using namespace qv;

namespace {
void report_boom()
{
    rt::last_resort::report(QStringLiteral("a test's own work"), std::make_exception_ptr(std::runtime_error("boom")));
}
// Runs the program whose work fails into the last resort ("fail" or "told") to its end.
void run_reporting_child(const char* mode)
{
    QProcess child;
    child.start(test::binary_path(QStringLiteral("tests/platform/qv_reporting_child")), {QString::fromLatin1(mode)});
    ASSERT_TRUE(child.waitForFinished(30000)) << child.errorString().toStdString();
    ASSERT_EQ(child.exitCode(), 0);
}
void a_started_program_reports()
{
    run_reporting_child("fail");
    test::last_resort_witness::read_started_programs();  // as at the test's end
}
}  // namespace

TEST(last_resort_witness_test, a_report_during_a_test_fails_it_whatever_the_log_sink_does)
{
    EXPECT_NONFATAL_FAILURE(report_boom(), "The last resort caught an exception in a test's own work: boom");
    rt::set_log_sink([](int, const QString&, QRgb) {});  // a test's own log capture
    EXPECT_NONFATAL_FAILURE(report_boom(), "a test's own work: boom");
    rt::set_log_sink(nullptr);
}

TEST(last_resort_witness_test, a_report_the_test_expects_is_kept_and_a_cancelled_wait_is_none)
{
    test::expect_last_resort expected;
    {
        test::expect_last_resort inner;
        report_boom();
        EXPECT_EQ(inner.reports(), QStringList{"a test's own work: boom"});
    }
    report_boom();
    rt::last_resort::report(QStringLiteral("a coroutine"), std::make_exception_ptr(rt::cancelled{}));
    EXPECT_EQ(expected.reports(), QStringList{"a test's own work: boom"});
}

// A program the test starts logs its reports; each fails the test as one in-process does, unless
// the test expects it. A failure already told is none.
TEST(last_resort_witness_test, a_report_of_a_started_program_fails_the_test_unless_it_expects_it)
{
    EXPECT_NONFATAL_FAILURE(a_started_program_reports(),
                            "The last resort caught an exception in a program the test started, in a started "
                            "program's work: boom");
    test::expect_last_resort expected;
    run_reporting_child("told");
    run_reporting_child("fail");
    EXPECT_EQ(expected.reports(), QStringList{"a started program: a started program's work: boom"});
}
