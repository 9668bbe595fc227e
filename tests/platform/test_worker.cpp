// Work on a thread of its own: its progress and end reach the starting thread, and a stop ends
// the SQLite statements and lock waits of the connections the work opened, so a quit that stops
// it does not wait for them.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

#include "platform/folders.h"
#include "platform/sql.h"
#include "platform/worker.h"
#include "support/fixtures.h"

using namespace qv;

namespace {
constexpr int limit_ms = 30000;  // only a fault reaches it

class worker_test : public test::temp_home {
protected:
    void SetUp() override
    {
        temp_home::SetUp();
        rt::sql db;
        db.initialize(rt::folders::documents(), QStringLiteral("w.db"), true);
        db.exec(QStringLiteral("CREATE TABLE T (N INT)"));
        db.close();
    }
    // Waits for the run's end, letting the starting thread take it.
    static bool wait_for_the_end(const std::shared_ptr<rt::worker_run>& run)
    {
        return test::wait_until([&] { return run->ended(); }, limit_ms);
    }
};
}  // namespace

TEST_F(worker_test, the_progress_and_the_end_reach_the_starting_thread)
{
    QList<int> told;
    auto run = rt::worker_run::start(
        [](rt::worker& w) {
            for (int p : {10, 10, 50, 100})
                w.at(p);
            return 7;
        },
        [&told](int p) { told.append(p); }, {});
    ASSERT_TRUE(wait_for_the_end(run));
    EXPECT_EQ(run->result(), 7);
    EXPECT_EQ(told, QList<int>({10, 50, 100}));  // each new percent once
    EXPECT_TRUE(test::wait_until([&] { return run->finished(); }, limit_ms));
}

TEST_F(worker_test, a_run_given_up_drops_what_its_work_made_when_its_end_arrives)
{
    std::atomic_bool go{false};
    int dropped = 0;
    auto run = rt::worker_run::start(
        [&go](rt::worker& w) {
            while (!go)
                QThread::msleep(1);
            w.at(50);  // no longer told
            return 1;
        },
        [](int) { ADD_FAILURE() << "progress told after the run was given up"; }, [&dropped] { ++dropped; });
    run->give_up();
    EXPECT_EQ(dropped, 0);
    go = true;
    ASSERT_TRUE(wait_for_the_end(run));
    EXPECT_EQ(dropped, 1);
}

// A stop ends what SQLite would otherwise go on with: a statement that never ends, and a wait for
// a lock another connection keeps (here until the test's end).
TEST_F(worker_test, a_stop_ends_the_statements_and_lock_waits_of_the_works_connections)
{
    const struct {
        const char* name;
        const char* statement;
        bool locked;  // another connection holds the write lock
    } cases[] = {
        {"a statement that never ends",
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c", false},
        {"a wait for a lock", "INSERT INTO T VALUES (1)", true},
        {"VACUUM INTO while locked", "VACUUM INTO '%1/copy.db'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::sql holder;
        holder.initialize(rt::folders::documents(), QStringLiteral("w.db"), false);
        if (c.locked) {
            holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            holder.exec(QStringLiteral("INSERT INTO T VALUES (0)"));
        }
        std::atomic_bool begun{false};
        const QString statement =
            QString::fromLatin1(c.statement).replace(QStringLiteral("%1"), rt::folders::documents());
        auto run = rt::worker_run::start(
            [&begun, statement](rt::worker&) {
                rt::sql db;
                db.initialize(rt::folders::documents(), QStringLiteral("w.db"), false);
                db.set_busy_timeout(24 * 3600 * 1000);
                begun = true;
                try {
                    db.exec(statement);
                } catch (const rt::sql_error&) {
                    return 1;  // given up
                }
                return 0;
            },
            {}, {});
        ASSERT_TRUE(test::wait_until([&] { return begun.load(); }, limit_ms));
        QThread::msleep(50);  // well into the statement or the wait
        run->stop();
        EXPECT_TRUE(wait_for_the_end(run));
        EXPECT_EQ(run->result(), 1);
        EXPECT_EQ(holder.in_transaction(), c.locked);  // the lock was still held
        if (holder.in_transaction())
            holder.rollback();
        ASSERT_TRUE(test::wait_until([&] { return run->finished(); }, limit_ms));
    }
}
