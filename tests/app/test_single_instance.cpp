// A second start hands its addresses to the running application over the local socket in
// the app-private folder, and exits.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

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
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(test::wait_until([] { return QFileInfo::exists(single_instance::socket_path()); }, 15000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {"quorvel://signin?code=abc"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QByteArray out;
    const bool seen = test::wait_until(
        [&] {
            first.waitForReadyRead(50);
            out += first.readAll();
            return out.contains("Application_OpenUrl: quorvel://signin");
        },
        15000);
    first.terminate();
    first.waitForFinished(5000);
    EXPECT_TRUE(seen) << out.toStdString();
    EXPECT_FALSE(out.contains("code=abc"));
}
