#pragma once
// Account and upload tests: the data object in a temporary home with a current player, the
// loopback server as the scripts' host, virtual time, and the log lines kept for checks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "accounts/server_config.h"
#include "data/db_fixture.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "support/loopback_server.h"

namespace qv::test {

class account_test : public db_test {
protected:
    void SetUp() override
    {
        db_test::SetUp();
        start_with_player();
        db().loadgames();
        account().auth.reset();
        server = std::make_unique<loopback_server>();
        saved_url_ = server_config::get().weburl;
        server_config::get().weburl = server->base_url();
        account().urlstart = server->base_url();
        rt::set_log_quiet(true);
        rt::set_log_sink(
            [this](int id, const QString& text, QRgb) { log_lines << QString::number(id) + QLatin1Char(' ') + text; });
    }
    void TearDown() override
    {
        wait([] { return false; }, 0);  // deliver what is still queued
        server.reset();
        rt::set_log_sink(nullptr);
        rt::set_log_quiet(false);
        server_config::get().weburl = saved_url_;
        db_test::TearDown();
    }

    static dbuseraccount& account() { return dbuseraccount::instance(); }
    static scoresync& sync() { return scoresync::get(); }

    // Runs Qt events and posted work until the condition holds (real time, no virtual time passes).
    bool wait(const std::function<bool()>& condition, int timeout_ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (true) {
            clock_->run_pending();
            if (condition())
                return true;
            if (t.elapsed() > timeout_ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Starts the coroutine and waits for its result.
    template <class T>
    T run(QCoro::Task<T>&& task)
    {
        rt::handle<T> h = rt::start(std::move(task));
        EXPECT_TRUE(wait([&] { return h.done(); })) << "no result in time";
        return h.done() ? h.result() : T{};
    }
    void run(QCoro::Task<void>&& task)
    {
        rt::handle<void> h = rt::start(std::move(task));
        EXPECT_TRUE(wait([&] { return h.done(); })) << "no result in time";
    }
    bool logged(const QString& part) const
    {
        for (const QString& line : log_lines)
            if (line.contains(part))
                return true;
        return false;
    }

    std::unique_ptr<loopback_server> server;
    QStringList log_lines;

private:
    QString saved_url_;
};

}  // namespace qv::test
