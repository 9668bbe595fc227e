// The web views' tests of an engine started as a start as root starts it: the switches from
// web_engine::prepare, the engine without its sandbox, only the application's own pages shown.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform_ui/application.h"
#include "platform_ui/web_engine.h"
#include "support/build_paths.h"
#include "support/last_resort_witness.h"
#include "support/run_folder.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (qEnvironmentVariableIsEmpty("QUORVEL_ASSETS"))
        qputenv("QUORVEL_ASSETS", qv::test::built_assets_dir().toUtf8());
    // What a start as root meets, for any user: the engine's sandbox off.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const auto temporary = qv::test::run_folder(argv[0]);  // removed after the application
    ::testing::InitGoogleTest(&argc, argv);
    qv::rt::web_engine::prepare(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // for web views, before QApplication
    qv::test::last_resort_witness::install();                    // a report of the last resort fails its test
    int result = 0;
    {
        qv::rt::application app(argc, argv);
        qv::rt::set_log_quiet(qEnvironmentVariableIsEmpty("QV_TEST_LOG"));
        result = RUN_ALL_TESTS();
    }
    return qv::test::last_resort_witness::result(result);
}
