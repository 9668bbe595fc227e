#include "support/last_resort_witness.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/last_resort.h"

namespace qv::test {

namespace {
std::mutex guard;
expect_last_resort* expecting = nullptr;  // the innermost that lives
std::atomic<bool> tests_over{false};
std::atomic<int> late_reports{0};

class end_of_tests : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest&) override { tests_over = true; }
};
}  // namespace

void last_resort_witness::hear(const rt::last_resort::report_info& r)
{
    const QString line = r.context + QStringLiteral(": ") + r.what;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (expecting) {
            expecting->reports_ << line;
            return;
        }
    }
    if (tests_over) {
        ++late_reports;
        std::fprintf(stderr, "The last resort caught, after the tests: %s\n", qPrintable(line));
        return;
    }
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE() << "The last resort caught an exception " << (t ? "" : "between tests ") << "in "
                  << line.toStdString();
}

expect_last_resort::expect_last_resort()
{
    const std::lock_guard<std::mutex> lock(guard);
    outer_ = expecting;
    expecting = this;
}

expect_last_resort::~expect_last_resort()
{
    const std::lock_guard<std::mutex> lock(guard);
    expecting = outer_;
}

void last_resort_witness::install()
{
    rt::last_resort::set_listener(hear);
    ::testing::UnitTest::GetInstance()->listeners().Append(new end_of_tests);
}

int last_resort_witness::result(int tests_result) { return late_reports > 0 ? 1 : tests_result; }

}  // namespace qv::test
