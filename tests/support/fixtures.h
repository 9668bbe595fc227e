#pragma once
// Test fixtures: a temporary documents folder and virtual time.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <memory>

#include "platform/folders.h"
#include "platform/scheduler.h"

namespace qv::test {

// Runs the real event loop until the condition holds or the time is up.
inline bool wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A fresh QUORVEL_HOME per test.
class temp_home : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        qputenv("QUORVEL_HOME", dir_.path().toUtf8());
        rt::folders::reset();
    }
    void TearDown() override
    {
        qunsetenv("QUORVEL_HOME");
        rt::folders::reset();
    }
    QString home() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Installs a virtual scheduler for the test's lifetime.
class virtual_time {
public:
    virtual_time()
    {
        auto s = std::make_unique<rt::virtual_scheduler>();
        sched_ = s.get();
        previous_ = rt::scheduler::install(std::move(s));
    }
    ~virtual_time() { rt::scheduler::install(std::move(previous_)); }
    rt::virtual_scheduler& operator*() { return *sched_; }
    rt::virtual_scheduler* operator->() { return sched_; }

private:
    rt::virtual_scheduler* sched_;
    std::unique_ptr<rt::scheduler> previous_;
};

// The process's time zone (TZ) set for the object's lifetime.
class time_zone {
public:
    explicit time_zone(const char* tz) : before_(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~time_zone()
    {
        if (before_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before_);
        tzset();
    }
    time_zone(const time_zone&) = delete;
    time_zone& operator=(const time_zone&) = delete;

private:
    QByteArray before_;
};

// Temporary home plus virtual time.
class app_test : public temp_home {
protected:
    virtual_time clock_;
};

}  // namespace qv::test
