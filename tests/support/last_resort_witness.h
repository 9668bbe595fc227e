#pragma once
// The suite as a witness: every report of the last resort (an exception that escaped an event
// handler, posted work, a timer, a coroutine nobody awaits...) fails the test it arrives in,
// whatever the log sink does. A test that throws into the last resort on purpose says so with
// an expect_last_resort object: while one lives, reports are kept in it instead.
// A report between tests fails the test run (gtest's failure outside a test); one after the
// tests have ended is printed and makes the binary exit with 1.
// The programs a test starts (the built quorvel) log into one file (QUORVEL_LOG, set for the
// binary's children): each report line found there fails the test that is running when it is
// read (at its end, or when an expect_last_resort is asked or goes), as one in-process does.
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

    // The reports so far, each "<context>: <what>"; a started program's begin with
    // "a started program: ".
    QStringList reports() const;
    qsizetype count() const { return reports().size(); }

private:
    friend class last_resort_witness;
    expect_last_resort* outer_;
    QStringList reports_;
};

class last_resort_witness {
public:
    // test_main: installs the listener and the gtest listener that marks the end of the tests,
    // and points the started programs' log at a file of the run's temporary folder.
    static void install();
    // Called after RUN_ALL_TESTS: the exit code, 1 when a report came after the tests ended.
    static int result(int tests_result);
    // Reads the started programs' log for reports written since the last look.
    static void read_started_programs();

private:
    static void hear(const rt::last_resort::report_info& r);
    static void take(const QString& line, bool started_program);
};

}  // namespace qv::test
