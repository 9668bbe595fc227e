/*
 * Runs a generator's command line from start to exit status: the file names come from one callback
 * and the drawing from another, with 0 for success, 1 for a failed write and 2 for a missing
 * --out.
 */
#include "generator_main.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

namespace qv::tools {

int run_generator(int argc, char** argv, const char* tool, const QString& description,
                  const std::function<QStringList()>& files, const std::function<void(const QString&)>& write)
{
    // This must precede QGuiApplication, whose constructor picks the platform; offscreen lets the
    // tool run without a display, while a value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write into."), QStringLiteral("dir"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Print the file names and exit."));
    parser.addOptions({out, list});
    parser.process(app);

    // Handled before --out is demanded, so listing needs no folder and draws nothing.
    if (parser.isSet(list)) {
        for (const QString& f : files())
            std::printf("%s\n", qPrintable(f));
        return 0;
    }
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "%s: --out is required\n", tool);
        return 2;
    }
    try {
        const QString dir = parser.value(out);
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot create " + dir.toStdString());
        write(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: error: %s\n", tool, e.what());
        return 1;
    }
    return 0;
}

}  // namespace qv::tools
