// qv_assetgen: draws the pictures and synthesises the sounds into the build's assets folder.
// Output depends only on this code and the Debian fonts, so every build writes the same files.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <stdexcept>

#include "fonts.h"
#include "game_picture_set.h"
#include "picture_set.h"
#include "sound_set.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Generates Quorvel's pictures and sounds."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder to write into."), QStringLiteral("dir"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Print the file names and exit."));
    parser.addOptions({out, list});
    parser.process(app);

    if (parser.isSet(list)) {
        for (const QString& f :
             qv::tools::picture_set::files() + qv::tools::game_picture_set::files() + qv::tools::sound_set::files())
            std::printf("%s\n", qPrintable(f));
        return 0;
    }
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "qv_assetgen: --out is required\n");
        return 2;
    }
    try {
        const QString dir = parser.value(out);
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot create " + dir.toStdString());
        qv::tools::fonts::load();
        qv::tools::picture_set::write(dir);
        qv::tools::game_picture_set::write(dir);
        qv::tools::sound_set::write(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_assetgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
