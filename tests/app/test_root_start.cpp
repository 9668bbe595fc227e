// The program started directly as root: the first web page opens and the program goes on, the log
// saying why the engine's sandbox is off (Chromium refuses its sandbox as root and ends the whole
// process at the first web view). Without its sandbox the engine shows only the application's own
// pages: a remote address goes to the browser, and the engine's settings never reach a program the
// application starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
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
    void SetUp() override
    {
        temp_home::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "the engine refuses its sandbox only to a process run as root";
        program = test::binary_path(QStringLiteral("quorvel"));
        ASSERT_TRUE(QFileInfo::exists(program));
        folder = QDir(home()).filePath(QStringLiteral("data"));
        test::prepare_started_folder(folder);
    }
    void TearDown() override
    {
        if (p.state() == QProcess::Running) {
            // Under xvfb-run the program itself is asked to quit; xvfb-run then ends.
            const qint64 running = program_under(p.processId());
            ::kill(pid_t(running > 0 ? running : p.processId()), SIGTERM);
            EXPECT_TRUE(p.waitForFinished(30000));
        }
        temp_home::TearDown();
    }
    // The environment of a start from a shell without the variables ./run sets for the engine.
    QProcessEnvironment plain_environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        env.insert(QStringLiteral("QUORVEL_HOME"), folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVEL_TESTING"), QStringLiteral("1"));
        return env;
    }
    void start(const QProcessEnvironment& env)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // Started on a display of its own (the offscreen platform opens no address): under xvfb-run.
    void start_on_a_display(QProcessEnvironment env)
    {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), program});
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    // The program's own process under xvfb-run (0 when there is none).
    static qint64 program_under(qint64 pid)
    {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
        if (!children.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& child : children.readAll().split(' ')) {
            const qint64 c = child.trimmed().toLongLong();
            if (c <= 0)
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(c));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "quorvel")
                return c;
            if (const qint64 below = program_under(c))
                return below;
        }
        return 0;
    }
    // Reads the output until `done` holds or the program ends (60 s at most).
    bool wait_until(const std::function<bool()>& done)
    {
        test::wait_until(
            [&] {
                p.waitForReadyRead(20);
                out += p.readAll();
                return done() || p.state() != QProcess::Running;
            },
            60000);
        out += p.readAll();
        return done();
    }

    QString program, folder;
    QProcess p;
    QByteArray out;
};

}  // namespace

TEST_F(root_start_test, a_web_page_opens_as_root_without_the_engine_variables_and_the_log_says_why)
{
    QProcessEnvironment env = plain_environment();
    env.insert(QStringLiteral("QUORVEL_TEST_OPEN_PAGE"), QStringLiteral("About"));
    start(env);
    const QByteArray loaded = "Test trigger: a web page of About loaded (ok: yes)";
    EXPECT_TRUE(wait_until([&] { return out.contains(loaded); })) << out.toStdString();
    // The page loaded, and the program still runs a moment later.
    test::wait_until([&] { return p.state() != QProcess::Running; }, 1000);
    out += p.readAll();
    EXPECT_EQ(p.state(), QProcess::Running) << out.toStdString();
    EXPECT_TRUE(out.contains("Running as root: the web engine's sandbox is off (--no-sandbox)")) << out.toStdString();
    EXPECT_TRUE(out.contains(QByteArray("Web engine switches: ") + rt::web_engine::default_flags)) << out.toStdString();
    EXPECT_TRUE(out.contains("the web engine shows only the application's own pages")) << out.toStdString();
}

// The survey's address (a remote page) is handed to the browser, here a program of the same name
// first on PATH that writes down what it was given and its environment; the engine never loads
// it. Started as a shell does and as ./run does (with the variables), the browser sees neither.
TEST_F(root_start_test, as_root_the_survey_opens_in_the_browser_which_sees_none_of_the_engine_variables)
{
    const QString survey = QStringLiteral("https://survey.example/quick?from=quorvel");
    const QString bin = QDir(home()).filePath(QStringLiteral("bin"));
    const QString record = QDir(home()).filePath(QStringLiteral("browser.txt"));
    ASSERT_TRUE(QDir().mkpath(bin));
    for (const char* name : {"xdg-open", "x-www-browser", "firefox"}) {
        QFile script(QDir(bin).filePath(QLatin1String(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n{ echo \"address: $*\"; env; } > '%1.part' && mv '%1.part' '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    struct start_case {
        const char* name;
        bool with_variables;
    };
    for (const start_case c : {start_case{"from a shell", false}, start_case{"as ./run starts it", true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(record);
        out.clear();
        QProcessEnvironment env = plain_environment();
        if (c.with_variables) {
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
            env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QString::fromLatin1(rt::web_engine::default_flags));
        }
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("QUORVEL_TEST_OPEN_PAGE"), QStringLiteral("SurveyActivity"));
        env.insert(QStringLiteral("QUORVEL_TEST_SURVEY"), survey);
        start_on_a_display(env);
        EXPECT_TRUE(wait_until([&] { return QFileInfo::exists(record); })) << out.toStdString();
        QFile f(record);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << out.toStdString();
        const QByteArray seen = f.readAll();
        EXPECT_TRUE(seen.startsWith("address: " + survey.toUtf8())) << seen.toStdString();
        EXPECT_FALSE(seen.contains("QTWEBENGINE_")) << seen.toStdString();
        EXPECT_TRUE(out.contains("opens in the browser")) << out.toStdString();
        EXPECT_FALSE(out.contains("Test trigger: a web page of SurveyActivity loaded")) << out.toStdString();
        const qint64 running = program_under(p.processId());
        EXPECT_GT(running, 0) << out.toStdString();
        if (running > 0)
            ::kill(pid_t(running), SIGTERM);
        EXPECT_TRUE(p.waitForFinished(30000));
    }
}
