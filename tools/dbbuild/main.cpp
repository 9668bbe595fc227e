// qv_dbbuild: builds norms.db from assets/db. Fails (exit 1) on any inconsistency in the sources.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "catalogue_builder.h"

// Turns four required paths into one database build and reports the outcome through the exit
// status. The schema, rows and checks paths go to the builder's constructor, while the output path
// goes to build(). When build() returns false, errors() supplies the messages for stderr. The
// status is 2 for a missing option, 1 for a failed build and 0 for success.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the catalogue-and-norms database."));
    parser.addHelpOption();
    const QCommandLineOption schema(QStringLiteral("schema"), QStringLiteral("Schema SQL file."),
                                    QStringLiteral("file"));
    const QCommandLineOption rows(QStringLiteral("rows"), QStringLiteral("Folder of <table>.csv and *.sql row files."),
                                  QStringLiteral("dir"));
    const QCommandLineOption checks(QStringLiteral("checks"), QStringLiteral("Consistency checks SQL file."),
                                    QStringLiteral("file"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Database file to write."),
                                 QStringLiteral("file"));
    parser.addOptions({schema, rows, checks, out});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only a command line that parsed.
    parser.process(app);
    for (const auto& option : {schema, rows, checks, out}) {
        if (!parser.isSet(option)) {
            std::fprintf(stderr, "qv_dbbuild: --%s is required\n", qPrintable(option.names().constFirst()));
            return 2;
        }
    }

    qv::tools::catalogue_builder builder(parser.value(schema), parser.value(rows), parser.value(checks));
    if (!builder.build(parser.value(out))) {
        for (const QString& e : builder.errors())
            std::fprintf(stderr, "qv_dbbuild: error: %s\n", qPrintable(e));
        // The cast makes the count match %lld whatever integer type size() returns.
        std::fprintf(stderr, "qv_dbbuild: %lld error(s); %s not written\n",
                     static_cast<long long>(builder.errors().size()), qPrintable(parser.value(out)));
        return 1;
    }
    return 0;
}
