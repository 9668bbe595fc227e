// qv_gamepicgen: draws the memory games' picture sets (category pictures and shape cut-outs)
// into the build's assets folder, a tool of its own so that the other pictures are not drawn
// again when only these change.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

#include "game_picture_set.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the memory games' pictures."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write into."), QStringLiteral("dir"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Print the file names and exit."));
    parser.addOptions({out, list});
    parser.process(app);

    if (parser.isSet(list)) {
        for (const QString& f : qv::tools::game_picture_set::files())
            std::printf("%s\n", qPrintable(f));
        return 0;
    }
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "qv_gamepicgen: --out is required\n");
        return 2;
    }
    try {
        const QString dir = parser.value(out);
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot create " + dir.toStdString());
        qv::tools::game_picture_set::write(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_gamepicgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
