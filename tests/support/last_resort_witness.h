#pragma once
// The suite as a witness: every report of the last resort (an exception that escaped an event
// handler, posted work, a timer, a coroutine nobody awaits...) fails the test it arrives in,
// whatever the log sink does. A test that throws into the last resort on purpose says so with
// an expect_last_resort object: while one lives, reports are kept in it instead.
// A report between tests fails the test run (gtest's failure outside a test); one after the
// tests have ended is printed and makes the binary exit with 1.
#include <QString>
#include <QStringList>

#include "platform/last_resort.h"

namespace qv::test {

class expect_last_resort {
public:
    expect_last_resort();
    ~expect_last_resort();
    expect_last_resort(const expect_last_resort&) = delete;
    expect_last_resort& operator=(const expect_last_resort&) = delete;

    // The reports so far, each "<context>: <what>".
    QStringList reports() const { return reports_; }
    qsizetype count() const { return reports_.size(); }

private:
    friend class last_resort_witness;
    expect_last_resort* outer_;
    QStringList reports_;
};

class last_resort_witness {
public:
    // test_main: installs the listener and the gtest listener that marks the end of the tests.
    static void install();
    // Called after RUN_ALL_TESTS: the exit code, 1 when a report came after the tests ended.
    static int result(int tests_result);

private:
    static void hear(const rt::last_resort::report_info& r);
};

}  // namespace qv::test
