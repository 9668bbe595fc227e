// A second start hands its addresses to the running application over the local socket in
// the app-private folder, and exits.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include "app/single_instance.h"
#include "support/build_paths.h"
#include "support/fixtures.h"

using namespace qv;

class single_instance_test : public test::temp_home {};

TEST_F(single_instance_test, addresses_reach_the_running_instance_and_nothing_else_does)
{
    single_instance running;
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &single_instance::received);
    QSignalSpy contacted(&running, &single_instance::contacted);
    EXPECT_TRUE(single_instance::hand_over(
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
