// A second start hands its addresses to the running application over the local socket in
// the app-private folder, and exits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <future>

#include "app/single_instance.h"
#include "process_fixture.h"
#include "support/build_paths.h"
#include "support/fixtures.h"

using namespace qv;

class single_instance_test : public test::temp_home {
protected:
    // A hand-over as a later start makes it, from another thread (it waits for the answer while
    // this thread's event loop lets the running instance give it).
    static bool hand_over_from_elsewhere(const QStringList& urls)
    {
        auto sent = std::async(std::launch::async, [urls] { return single_instance::hand_over(urls); });
        test::wait_until([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
        return sent.get();
    }
};

TEST_F(single_instance_test, addresses_reach_the_running_instance_and_nothing_else_does)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    EXPECT_TRUE(hand_over_from_elsewhere(
        {"quorvel://signin?code=1", "not an address", "file:///etc/passwd", "https://example.com/a"}));
    ASSERT_TRUE(test::wait_until([&] { return contacted.count() > 0; }, 30000));
    QStringList urls;
    for (const auto& args : received)
        urls << args.first().toString();
    EXPECT_EQ(urls, QStringList({"quorvel://signin?code=1", "https://example.com/a"}));
}

TEST_F(single_instance_test, without_a_running_instance_nothing_is_handed_over)
{
    EXPECT_FALSE(single_instance::hand_over({"quorvel://x"}, 200));
}

// A hand-over counts only when the running instance answered that it took it: a run that quits
// takes none, and bytes a listener read without answering are not taken either.
TEST_F(single_instance_test, a_hand_over_is_done_only_when_the_running_instance_answers)
{
    enum class listener { running, quitting, silent };
    const struct {
        const char* name;
        listener who;
        bool handed_over;
    } cases[] = {{"a running instance", listener::running, true},
                 {"an instance that quits", listener::quitting, false},
                 {"a listener that reads and answers nothing", listener::silent, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        single_instance running;
        QLocalServer silent;
        QByteArray read;
        if (c.who == listener::silent) {
            QLocalServer::removeServer(single_instance::socket_path());
            ASSERT_TRUE(silent.listen(single_instance::socket_path()));
            QObject::connect(&silent, &QLocalServer::newConnection, [&] {
                QLocalSocket* s = silent.nextPendingConnection();
                QObject::connect(s, &QLocalSocket::readyRead, [s, &read] {
                    read += s->readAll();
                    if (read.endsWith("\n\n"))
                        s->disconnectFromServer();
                });
            });
        } else {
            ASSERT_TRUE(running.listen());
            if (c.who == listener::quitting)
                running.stop_listening();
        }
        QSignalSpy received(&running, &single_instance::received);
        EXPECT_EQ(hand_over_from_elsewhere({"quorvel://signin?code=2"}), c.handed_over);
        EXPECT_EQ(received.count(), c.handed_over ? 1 : 0);
    }
}

// The data folder is one run's: a second holder waits for the first to let it go.
TEST_F(single_instance_test, the_data_folder_is_taken_by_one_run_until_it_lets_it_go)
{
    auto first = std::make_unique<single_instance>();
    ASSERT_TRUE(first->take_folder(0));
    single_instance second;
    EXPECT_FALSE(second.take_folder(100));
    first.reset();
    EXPECT_TRUE(second.take_folder(0));
}

TEST_F(single_instance_test, the_socket_is_private_and_a_stale_one_is_replaced)
{
    {
        QFile stale(single_instance::socket_path());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));  // left by a run that ended abruptly
    }
    single_instance running;
    ASSERT_TRUE(running.listen());
    const QFileInfo info(single_instance::socket_path());
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    single_instance second;
    EXPECT_FALSE(second.listen());  // one listener per data folder
}

namespace {
using test::process_state;

// Limits that only a fault reaches: a start under a heavy load can take many seconds.
constexpr int process_limit_ms = 90000;

// Reads the process's output as it comes until it holds `text`, the process ends or the limit
// runs out.
bool wait_for_output(QProcess& p, QByteArray& out, const QByteArray& text)
{
    out += p.readAll();
    if (out.contains(text))
        return true;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::readyRead, &loop, [&] {
        out += p.readAll();
        if (out.contains(text))
            loop.quit();
    });
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(process_limit_ms, &loop, &QEventLoop::quit);
    loop.exec();
    out += p.readAll();
    return out.contains(text);
}
}  // namespace

TEST_F(single_instance_test, a_second_process_hands_over_its_address_and_exits)
{
    const QString program = test::binary_path("quorvel");
    ASSERT_TRUE(QFileInfo::exists(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    // Start-up's first phase is logged after the socket listens.
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(single_instance::socket_path()));

    QProcess second;
    second.setProcessEnvironment(env);
    QSignalSpy ended(&second, &QProcess::finished);
    second.start(program, {"quorvel://signin?code=abc"});
    ASSERT_TRUE(ended.count() > 0 || ended.wait(process_limit_ms));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const bool seen = wait_for_output(first, out, "Application_OpenUrl: quorvel://signin");
    first.terminate();
    first.waitForFinished(process_limit_ms);
    EXPECT_TRUE(seen) << out.toStdString();
    EXPECT_FALSE(out.contains("code=abc"));
}

// A start while the running program quits: the quitting run takes no hand-over, so the start waits
// for its end and then runs itself (its own start-up), instead of handing its address to a run that
// ends and opening nothing. The first run is held at the end of its quit (stop point "quitting").
TEST_F(single_instance_test, a_start_during_a_quit_waits_for_its_end_and_runs_itself)
{
    const QString program = test::binary_path("quorvel");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", home());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcessEnvironment held = env;
    held.insert("QUORVEL_TESTING", "1");
    held.insert("QUORVEL_TEST_STOP", "quitting");
    QProcess first;
    first.setProcessEnvironment(held);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(process_limit_ms));
    QByteArray out;
    ASSERT_TRUE(wait_for_output(first, out, "Start-up: ")) << out.toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(test::wait_until([&] { return process_state(first.processId()) == 'T'; }, process_limit_ms))
        << (out + first.readAll()).toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {"quorvel://signin?code=abc"});
    ASSERT_TRUE(second.waitForStarted(process_limit_ms));
    // It neither hands over to the quitting run nor runs beside it: it waits.
    EXPECT_FALSE(second.waitForFinished(3000)) << second.readAll().toStdString();
    QByteArray second_out = second.readAll();
    EXPECT_FALSE(second_out.contains("Start-up: ")) << second_out.toStdString();

    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_TRUE(first.waitForFinished(process_limit_ms));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE((out + first.readAll()).contains("code=abc"));

    const bool ran = wait_for_output(second, second_out, "Start-up: ");
    EXPECT_TRUE(ran) << second_out.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
    second.terminate();
    second.waitForFinished(process_limit_ms);
}
