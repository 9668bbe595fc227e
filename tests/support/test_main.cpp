#include <QApplication>
#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // for web views, before QApplication
    QApplication app(argc, argv);
    qv::rt::set_log_quiet(qEnvironmentVariableIsEmpty("QV_TEST_LOG"));
    return RUN_ALL_TESTS();
}
