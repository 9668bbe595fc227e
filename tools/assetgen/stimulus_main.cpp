// qv_stimulusgen: draws the games' stimulus pictures (faces, objects, symbols) and the corner
// masks of round tiles into the build's assets folder. A tool of its own, so that the other
// pictures and sounds are not drawn again when only these change (and the other way round).
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

#include "fonts.h"
#include "stimulus_set.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws Quorvel's stimulus pictures."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write into."), QStringLiteral("dir"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Print the file names and exit."));
    parser.addOptions({out, list});
    parser.process(app);

    if (parser.isSet(list)) {
        for (const QString& f : qv::tools::stimulus_set::files())
            std::printf("%s\n", qPrintable(f));
        return 0;
    }
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "qv_stimulusgen: --out is required\n");
        return 2;
    }
    try {
        const QString dir = parser.value(out);
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot create " + dir.toStdString());
        qv::tools::fonts::load();
        qv::tools::stimulus_set::write(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_stimulusgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
