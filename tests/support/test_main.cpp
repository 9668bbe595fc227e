#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/log.h"
#include "platform_ui/application.h"
#include "support/build_paths.h"
#include "support/run_folder.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Test binaries also run by hand: default to the built assets and, as root, no web sandbox.
    if (qEnvironmentVariableIsEmpty("QUORVEL_ASSETS"))
        qputenv("QUORVEL_ASSETS", qv::test::built_assets_dir().toUtf8());
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const auto temporary = qv::test::run_folder(argv[0]);  // removed after the application
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // for web views, before QApplication
    qv::rt::application app(argc, argv);                         // exceptions escaping event handlers are logged
    qv::rt::set_log_quiet(qEnvironmentVariableIsEmpty("QV_TEST_LOG"));
    return RUN_ALL_TESTS();
}
