// A program a test starts whose work fails into the last resort, logging as quorvel does (into
// QUORVEL_LOG): "fail" an unhandled failure, "told" one already told to the person.
#include <QCoreApplication>

#include "platform/errors.h"
#include "platform/last_resort.h"
#include "platform/log.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qv::rt::set_log_file(qEnvironmentVariable("QUORVEL_LOG"));
    const QString mode = app.arguments().value(1);
    const auto what = QStringLiteral("boom");
    qv::rt::last_resort::run(QStringLiteral("a started program's work"), [&] {
        if (mode == QLatin1String("told"))
            throw qv::rt::told_error(what);
        throw qv::rt::error(what);
    });
    return 0;
}
