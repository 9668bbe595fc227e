// The suite's witness of the last resort (tests/support/last_resort_witness.h): a report during a
// test fails it, unless the test says it expects one; the log sink does not matter.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/last_resort.h"
#include "platform/lifetime.h"
#include "platform/log.h"
#include "support/last_resort_witness.h"

using namespace qv;

namespace {
void report_boom()
{
    rt::last_resort::report(QStringLiteral("a test's own work"), std::make_exception_ptr(std::runtime_error("boom")));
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
