// The program started directly as root, without the variables ./run sets for the web engine: the
// first web page opens and the program goes on, the log saying why the engine's sandbox is off.
// Chromium refuses its sandbox as root and ends the whole process at the first web view.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/kvstore.h"
#include "platform_ui/web_engine.h"
#include "process_fixture.h"
#include "support/build_paths.h"
#include "support/fixtures.h"

using namespace qv;

namespace {

class root_start_test : public test::temp_home {
protected:
    static void prepare(const QString& folder) { test::prepare_started_folder(folder); }
};

}  // namespace

TEST_F(root_start_test, a_web_page_opens_as_root_without_the_engine_variables_and_the_log_says_why)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the engine refuses its sandbox only to a process run as root";
    const QString program = test::binary_path(QStringLiteral("quorvel"));
    ASSERT_TRUE(QFileInfo::exists(program));
    const QString folder = QDir(home()).filePath(QStringLiteral("data"));
    prepare(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    env.insert(QStringLiteral("QUORVEL_HOME"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORVEL_TESTING"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUORVEL_TEST_OPEN_PAGE"), QStringLiteral("About"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    const QByteArray loaded = "Test trigger: a web page of About loaded (ok: yes)";
    test::wait_until(
        [&] {
            p.waitForReadyRead(20);
            out += p.readAll();
            return out.contains(loaded) || p.state() != QProcess::Running;
        },
        60000);
    // The page loaded, and the program still runs a moment later.
    test::wait_until([&] { return p.state() != QProcess::Running; }, 1000);
    out += p.readAll();
    EXPECT_EQ(p.state(), QProcess::Running) << out.toStdString();
    EXPECT_TRUE(out.contains(loaded)) << out.toStdString();
    EXPECT_TRUE(out.contains("Running as root: the web engine's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX=1)"))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QByteArray("Web engine switches: ") + rt::web_engine::default_flags)) << out.toStdString();
    if (p.state() == QProcess::Running) {
        ::kill(pid_t(p.processId()), SIGTERM);
        EXPECT_TRUE(p.waitForFinished(30000));
    }
}
