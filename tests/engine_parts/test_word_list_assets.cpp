// The shipped word lists: the numbered lists (one per interface language) and the abstract and
// concrete lists hold enough distinct, non-empty UTF-8 lines for the games' draws.
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include "support/build_paths.h"
#include "support/fixtures.h"

namespace {

// Checks the word list files in the built assets folder, with one parameterised case per file that
// pairs it with the fewest lines it may hold. shipped_lists() makes the cases, and read_lines()
// loads a file and reports a format problem through its second argument. The test body stops on
// such a problem before it looks at the words. A last test loads the abstract and the concrete
// list again and looks for shared words.
struct list_case {
    QString file;
    int minimum;  // lines the largest draw takes
};

void PrintTo(const list_case& c, std::ostream* os) { *os << c.file.toStdString(); }

QStringList read_lines(const QString& file, QString* problem)
{
    QFile f(qv::test::built_assets_dir() + QLatin1Char('/') + file);
    if (!f.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("missing");
        return {};
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // The decoder knows of an error only after decode() has run, so this check must follow it. The
    // first problem found is the one reported.
    if (utf8.hasError())
        *problem = QStringLiteral("not UTF-8");
    else if (text.contains(QLatin1Char('\r')))
        *problem = QStringLiteral("carriage return");
    else if (!text.endsWith(QLatin1Char('\n')))
        *problem = QStringLiteral("no final line feed");
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives a, b and an empty piece after the last line feed. That piece is
    // dropped so that it does not count as a blank line.
    lines.removeLast();
    return lines;
}

}  // namespace

class word_list_asset_test : public ::testing::TestWithParam<list_case> {};

TEST_P(word_list_asset_test, holds_enough_distinct_words_without_blank_lines)
{
    const list_case c = GetParam();
    QString problem;
    const QStringList lines = read_lines(c.file, &problem);
    ASSERT_TRUE(problem.isEmpty()) << c.file.toStdString() << ": " << problem.toStdString();
    EXPECT_GE(lines.size(), c.minimum) << c.file.toStdString();
    QSet<QString> seen;
    for (const QString& l : lines) {
        EXPECT_FALSE(l.trimmed().isEmpty()) << c.file.toStdString();
        EXPECT_EQ(l, l.trimmed()) << c.file.toStdString() << ": \"" << l.toStdString() << "\"";
        // Case is folded on both sides, so "Apple" and "apple" count as the same word.
        EXPECT_FALSE(seen.contains(l.toLower())) << c.file.toStdString() << ": twice \"" << l.toStdString() << "\"";
        seen.insert(l.toLower());
    }
}

static std::vector<list_case> shipped_lists()
{
    std::vector<list_case> out = {{QStringLiteral("abstractlist.txt"), 200}, {QStringLiteral("concretelist.txt"), 200}};
    for (int lang = 1; lang <= 13; ++lang)
        out.push_back({QStringLiteral("list%1.txt").arg(lang), 151});
    return out;
}

// GoogleTest does not take a dot in a test name, so the part before it is used: list1.txt becomes
// list1.
INSTANTIATE_TEST_SUITE_P(assets, word_list_asset_test, ::testing::ValuesIn(shipped_lists()),
                         [](const auto& info) { return info.param.file.section('.', 0, 0).toStdString(); });

TEST(word_list_assets, no_word_is_both_abstract_and_concrete)
{
    QString problem;
    const QStringList abstract = read_lines(QStringLiteral("abstractlist.txt"), &problem);
    const QStringList concrete = read_lines(QStringLiteral("concretelist.txt"), &problem);
    const QSet<QString> a(abstract.begin(), abstract.end());
    for (const QString& w : concrete)
        EXPECT_FALSE(a.contains(w)) << w.toStdString();
}
