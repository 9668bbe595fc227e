// The build step that makes norms.db refuses inconsistent sources, says why, and writes nothing.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "support/build_paths.h"

namespace {

// Copies the catalogue sources so that a case can change them.
bool copy_sources(const QString& to)
{
    // The sources are only read here. Every change a case makes goes to the copy, so the source
    // tree stays as it is.
    const QDir from(qv::test::source_path(QStringLiteral("assets/db")));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path relative to the sources folder is kept, so rows/gameseq.csv lands in rows/ of
        // the copy, where run_build points --rows.
        const QString target = QDir(to).filePath(from.relativeFilePath(file));
        // mkpath also succeeds when the folder is already there. QFile::copy never overwrites, so
        // the destination must not hold these files yet.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// Reads the whole file, passes it through change and writes the result back. It returns void
// because the ASSERT_ macros need that, and a failed one ends only this function, with the failure
// recorded against the running test.
void edit(const QString& path, const std::function<QString(QString)>& change)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString before = QString::fromUtf8(f.readAll());
    f.close();
    const QString after = change(before);
    // A pattern that no longer matches the sources returns the text as it was. Without this check
    // the case would run the build on unbroken sources and fail with a misleading result.
    ASSERT_NE(before, after) << "the edit changed nothing in " << path.toStdString();
    // Truncate matters when the new text is shorter, as after a removed row. Otherwise the tail of
    // the old text would remain.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(after.toUtf8());
}

// What a run of the build program left behind: its exit code, or -1 when it crashed, and its whole
// standard error as text.
struct build_result {
    int exit_code;
    QString errors;
};

build_result run_build(const QString& dir, const QString& out)
{
    QProcess p;
    // The arguments go as a list with no shell between, so a temporary path with spaces needs no
    // quoting. The folder must have the layout that copy_sources makes: schema.sql, checks.sql and
    // rows/.
    p.start(qv::test::dbbuild_program(),
            {"--schema", dir + "/schema.sql", "--rows", dir + "/rows", "--checks", dir + "/checks.sql", "--out", out});
    p.waitForFinished(60000);
    // A crash is reported as -1, so it can't pass for an accepted build (0) or for a refusal (1).
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// One way to break the sources. The name becomes part of the test's name, so it must be unique and
// use only letters, digits and underscores.
struct broken_source {
    const char* name;
    const char* file;  // relative to the sources folder
    // Takes the whole text of the file and returns the whole new text, which must differ from the
    // old one or edit fails the case.
    std::function<QString(QString)> change;
    const char* expected;  // part of the error message
};

// googletest finds this by the argument's namespace, so it must stay beside the type. Without it a
// failing case would print as raw bytes.
void PrintTo(const broken_source& c, std::ostream* os) { *os << c.name; }

// Changes the first match only and returns the text untouched when there is none, which edit then
// reports. Patterns that start with a newline tie the match to the start of a row.
QString replace_first(QString text, const QString& from, const QString& to)
{
    const qsizetype at = text.indexOf(from);
    return at < 0 ? text : text.replace(at, from.size(), to);
}

// Each entry makes one change to otherwise intact sources and expects the message of the rule it
// breaks. A case added here needs a change that breaks no other rule first, or the message will
// not match.
const broken_source cases[] = {
    {"duplicate_score_key", "rows/gameseq.csv",
     [](QString t) { return replace_first(t, "\n102,ALTEREDSTATES,", "\n102,ATTENTION,"); },
     "UNIQUE constraint failed: gameseq.topscore"},
    {"duplicate_english_name", "rows/gameseq.csv",
     [](QString t) { return replace_first(t, ",MENTALFLEX1,Mental Flex Level 1,", ",MENTALFLEX1,Mental Flex,"); },
     "UNIQUE constraint failed: gameseq.lang1"},
    {"duplicate_server_name", "rows/gameseq.csv",
     [](QString t) { return replace_first(t, ",alteredstates.png,Dudivid Evidur,", ",alteredstates.png,Dazi Vovu,"); },
     "UNIQUE constraint failed: gameseq.crosswalk"},
    {"missing_language_column", "rows/translationdata.csv", [](QString t) { return replace_first(t, ",LANG7,", ","); },
     "translationdata.csv: missing column LANG7"},
    {"missing_game_name_column", "rows/gameseq.csv",
     [](QString t) {
         // Drops the column lang12 from the header and from every row.
         QStringList lines = t.split(u'\n');
         for (QString& line : lines) {
             // The group repeats fourteen times and keeps its last repetition, the fourteenth
             // field with its comma. Its end is therefore where the fifteenth field starts, and
             // the rest of the match is that field and its comma. The quoted alternative lets one
             // of the first fourteen fields hold commas.
             static const QRegularExpression field(QStringLiteral("^((?:[^,\"]*|\"[^\"]*\"),){14}[^,]*,"));
             // A line with fewer than fifteen commas, such as the empty piece after the last
             // newline, does not match and stays as it is.
             const auto m = field.match(line);
             if (m.hasMatch())
                 line.remove(m.capturedEnd(1), m.capturedLength() - m.capturedEnd(1));
         }
         return lines.join(u'\n');
     },
     "gameseq.csv: missing column lang12"},
    {"comma_in_area_name", "rows/gameseq.csv",
     [](QString t) {
         // The new name is quoted, so it is still one field and the later columns do not shift.
         // The comma thus reaches the check on area names.
         return t.replace(",Working Memory,Memoria de trabajo,", ",\"Working, Memory\",Memoria de trabajo,");
     },
     "area names hold no comma"},
    {"two_areas_with_one_name", "rows/gameseq.csv",
     [](QString t) { return t.replace(",Working Memory,Memoria de trabajo,", ",Working Memory,Memoria,"); },
     "two areas never share a name"},
    {"missing_norms_group", "rows/normsdata.csv",
     [](QString t) {
         // MultilineOption lets ^ match at each row. The newline is removed with the row, so no
         // blank line is left in the table.
         return t.remove(
             QRegularExpression(QStringLiteral("^ATTENTION,21-30,[^\n]*\n"), QRegularExpression::MultilineOption));
     },
     "every game has norms for every age range"},
    {"positive_sd_for_lower_is_better", "rows/normsdata.csv",
     [](QString t) {
         // The match ends with the minus sign and the replacement puts back all but that sign, so
         // an SD of -50 would become 50 with the same size.
         return t.replace(QRegularExpression(QStringLiteral("^(REACTIONSEQUENCE,21-30,,[^,]*,)-"),
                                             QRegularExpression::MultilineOption),
                          QStringLiteral("\\1"));
     },
     "negative exactly for lower-is-better games"},
    {"small_norms_group", "rows/normsdata.csv",
     [](QString t) {
         // The last field of the row is N.
         const qsizetype row = t.indexOf(QStringLiteral("\nMATHFLOW,5-9,"));
         // row is the newline before the row, so the search for the row's end starts one further
         // on. For "\nMATHFLOW,5-9,,1,2,30\n" row is 0, end is 21 and n is 19, and the two
         // characters "30" become "7".
         const qsizetype end = t.indexOf(u'\n', row + 1);
         const qsizetype n = t.lastIndexOf(u',', end) + 1;
         return t.replace(n, end - n, QStringLiteral("7"));
     },
     "N of 8 or more"},
    // The norms of a game must fit the scores its rule allows (Voviza Dezive: 0..120).
    {"norms_mean_above_the_score_range", "rows/normsdata.csv",
     [](QString t) {
         // Only the mean is replaced, and the SD and N after it stay. 464 lies far above the
         // highest score of 120.
         return t.replace(
             QRegularExpression(QStringLiteral("^VOVIZADEZIVE,21-30,,[^,]*,"), QRegularExpression::MultilineOption),
             QStringLiteral("VOVIZADEZIVE,21-30,,464.0,"));
     },
     "norms fit their game's score range"},
    {"norms_sd_wider_than_the_score_range", "rows/normsdata.csv",
     [](QString t) {
         // The mean is captured and put back, so the SD alone breaks the rule.
         return t.replace(QRegularExpression(QStringLiteral("^RERODIZURED,5-9,,([^,]*),[^,]*,"),
                                             QRegularExpression::MultilineOption),
                          QStringLiteral("RERODIZURED,5-9,,\\1,20.00,"));
     },
     "norms fit their game's score range"},
    {"lower_is_better_sd_wider_than_the_score_range", "rows/normsdata.csv",
     [](QString t) {
         // The new SD stays negative, as a lower-is-better game needs, so its size is at fault and
         // not its sign. The plus of the age range 70+ is escaped because it is an operator in a
         // pattern.
         return t.replace(QRegularExpression(QStringLiteral("^(REACTIONSEQUENCE,70\\+,,[^,]*,)[^,]*,"),
                                             QRegularExpression::MultilineOption),
                          QStringLiteral("\\1-2950.00,"));
     },
     "norms fit their game's score range"},
    {"game_without_score_range", "rows/scorerange.csv",
     [](QString t) {
         // With its row gone, DOTS has norms but no range to hold them against. That is expected
         // to fail under the same message as norms outside a range.
         return t.remove(QRegularExpression(QStringLiteral("^DOTS,[^\n]*\n"), QRegularExpression::MultilineOption));
     },
     "norms fit their game's score range"},
    {"score_range_upside_down", "rows/scorerange.csv",
     [](QString t) { return replace_first(t, "\nVOVIZADEZIVE,,0,120,", "\nVOVIZADEZIVE,,120,0,"); },
     "has one score range, lowest below highest"},
    {"colour_left_null_by_a_rows_script", "rows/zz_break.sql",
     [](QString) { return QStringLiteral("UPDATE gameseq SET areacolor = NULL WHERE topscore = 'ATTENTION';\n"); },
     "colours are written as the readers expect"},
    {"unknown_table", "rows/gameseqs.csv", [](QString) { return QStringLiteral("x\n1\n"); },
     "the schema has no table gameseqs"},
    {"learning_item_without_one_language", "rows/zz_break.sql",
     [](QString) { return QStringLiteral("UPDATE learning SET description7 = ' ' WHERE id = 3;\n"); },
     "every learning item has its title and description in all thirteen languages"},
    {"learning_item_naming_a_missing_item", "rows/zz_break.sql",
     [](QString) { return QStringLiteral("UPDATE learning SET alsoinclude = 99 WHERE id = 2;\n"); },
     "names an existing other item or none"},
    {"learning_item_with_remote_content", "rows/zz_break.sql",
     [](QString) {
         // The image is appended to the description, not put in its place, so the text is not
         // blank and the rule on filled texts has no cause to object.
         return QStringLiteral(
             "UPDATE learning SET description4 = description4 || '<img src=\"https://example.org/a.png\">' WHERE id = "
             "1;\n");
     },
     "learning texts hold no address but the assets"},
};

// googletest makes a new fixture for each case, so every case edits its own copy and none sees
// another's change.
class catalogue_build : public ::testing::TestWithParam<broken_source> {
protected:
    void SetUp() override
    {
        // A failed ASSERT_ in SetUp keeps the test body from running, so no case works on a
        // missing or partial copy.
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(copy_sources(dir_.path()));
    }
    QTemporaryDir dir_;
};

// The counterpart of the refusals: the same copy and the same command without an edit must
// succeed, so a refusal below comes from the edit.
TEST(catalogue_build_sources, build_from_the_shipped_sources)
{
    QTemporaryDir dir;
    ASSERT_TRUE(copy_sources(dir.path()));
    const QString out = dir.filePath("norms.db");
    const build_result r = run_build(dir.path(), out);
    EXPECT_EQ(r.exit_code, 0) << r.errors.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

// The committed norms and percentile tables are exactly what their scripts write, so the method
// that the README describes is the one the shipped numbers follow.
TEST(catalogue_build_sources, generated_tables_match_their_scripts)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is missing (scripts/packages.txt)";
    QTemporaryDir dir;
    ASSERT_TRUE(copy_sources(dir.path()));
    // The copied tables are removed before either script runs. Otherwise a script that wrote
    // nothing would pass, compared with the copy of the committed file.
    for (const char* file : {"rows/normsdata.csv", "percentiles.csv"})
        ASSERT_TRUE(QFile::remove(dir.filePath(QString::fromLatin1(file)))) << file;
    for (const char* script : {"gen_normsdata.py", "gen_percentiles.py"}) {
        QProcess p;
        // The scripts run from the copied folder, and the test looks for their output there, not
        // in the source tree.
        p.start(python, {dir.filePath(QString::fromLatin1(script))});
        ASSERT_TRUE(p.waitForFinished(60000)) << script;
        EXPECT_EQ(p.exitCode(), 0) << script << ": " << p.readAllStandardError().toStdString();
    }
    // An ASSERT_ can't be used in a lambda that returns a value, so a file that can't be opened
    // yields a marker text, which then shows up in the comparison.
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    for (const char* file : {"rows/normsdata.csv", "percentiles.csv"}) {
        const QString name = QString::fromLatin1(file);
        const QList<QByteArray> written = read(dir.filePath(name)).split('\n');
        const QList<QByteArray> committed =
            read(QDir(qv::test::source_path(QStringLiteral("assets/db"))).filePath(name)).split('\n');
        // The loop below stops at the end of the shorter file, so rows missing or added at the end
        // show only here.
        EXPECT_EQ(written.size(), committed.size()) << file;
        for (qsizetype i = 0; i < std::min(written.size(), committed.size()); ++i) {
            if (written[i] != committed[i]) {
                ADD_FAILURE() << file << ":" << i + 1 << " is \"" << committed[i].toStdString()
                              << "\", its script writes \"" << written[i].toStdString()
                              << "\"; run the script and commit its output";
                // One missing row shifts all that follow, so only the first difference is
                // reported. Its index counts from 0 and is printed from 1.
                break;
            }
        }
    }
}

TEST_P(catalogue_build, refuses_an_inconsistent_source)
{
    const broken_source& c = GetParam();
    const QString path = dir_.filePath(c.file);
    // Some cases add a file, such as rows/gameseqs.csv. It is created empty here because edit must
    // be able to open it for reading, and f closes it at the end of the block.
    if (!QFile::exists(path)) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    edit(path, c.change);

    const QString out = dir_.filePath("norms.db");
    QFile stale(out);  // an earlier build's file must not survive a failed build
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const build_result r = run_build(dir_.path(), out);
    // Exactly 1, because run_build gives -1 for a crash, which is no refusal.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.expected))) << r.errors.toStdString();
    EXPECT_FALSE(QFile::exists(out));
    // Neither the output nor a half-written file beside it may be left behind.
    EXPECT_FALSE(QFile::exists(out + ".tmp"));
}

// The suffix comes from the case's name, so a failing test names the broken rule and not an index.
INSTANTIATE_TEST_SUITE_P(cases, catalogue_build, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
