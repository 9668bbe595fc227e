// qv_picturecheck: compares every pair of pictures within each set that players must tell apart
// and fails when a pair is closer than its set's threshold; prints each set's closest pairs.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "picture_check.h"

// Returns 0 when no set is refused, 1 for refused pairs or an error, and 2 when the assets option
// is missing. Scripts can therefore tell a wrong call from a failed check.
int main(int argc, char** argv)
{
    using namespace qv::tools;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Refuses picture sets that hold near-twins."));
    parser.addHelpOption();
    const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("The built assets folder."),
                                    QStringLiteral("dir"));
    const QCommandLineOption shown(QStringLiteral("pairs"), QStringLiteral("Closest pairs printed per set."),
                                   QStringLiteral("count"), QStringLiteral("3"));
    parser.addOptions({assets, shown});
    // This call ends the program by itself for the help option or an unknown option.
    parser.process(app);
    if (!parser.isSet(assets)) {
        std::fprintf(stderr, "qv_picturecheck: --assets is required\n");
        return 2;
    }
    int refused = 0;
    try {
        // The verdict waits until all sets are compared, so one run prints the closest pairs of
        // every set even after a refusal. An exception stops at the set that raised it.
        for (const picture_set_rule& rule : recognition_sets()) {
            const picture_set_report r = check_picture_set(parser.value(assets), rule, parser.value(shown).toInt());
            std::printf("%s", qPrintable(r.text));
            // Pairs that are only reported do not count here and leave the exit code alone.
            refused += r.refused;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qv_picturecheck: error: %s\n", e.what());
        return 1;
    }
    if (refused > 0) {
        std::fprintf(stderr, "qv_picturecheck: %d pairs of pictures are too alike to tell apart\n", refused);
        return 1;
    }
    return 0;
}
