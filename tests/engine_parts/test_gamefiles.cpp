// Word lists: reading an asset into lines (always UTF-8, whatever the interface language) and
// random samples of its lines without repetition.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "data/appstate.h"
#include "engine/gamefiles.h"
#include "parts_fixture.h"
#include "platform/errors.h"

using namespace qv;

namespace {

// Points the asset folder at a temporary directory, so each test writes the word files it reads.
// The environment variable and the language are process-wide and are put back in TearDown.
class wordlist_test : public qv::test::app_test {
protected:
    void SetUp() override
    {
        app_test::SetUp();
        ASSERT_TRUE(assets_.isValid());
        previous_ = qgetenv("QUORVEL_ASSETS");
        qputenv("QUORVEL_ASSETS", assets_.path().toUtf8());
        // Must follow the change of the variable, here and in TearDown, so that the folders are
        // worked out from the new value.
        rt::folders::reset();
        rt::seed_random(99);
    }
    void TearDown() override
    {
        appstate::get().db.langno = 1;
        qputenv("QUORVEL_ASSETS", previous_);
        rt::folders::reset();
        app_test::TearDown();
    }
    // Opened without text mode, so the bytes, including \r\n and invalid UTF-8, reach the disk
    // unchanged. The file is closed when f goes out of scope, before a reader opens it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(QDir(assets_.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList texts(const rt::list& l) const
    {
        QStringList out;
        for (const QVariant& v : l.items())
            out << v.toString();
        return out;
    }
    QString dir() const { return assets_.path(); }

private:
    QTemporaryDir assets_;
    QByteArray previous_;
};

gamefiles& files() { return gamefiles::get(); }

// The two readers split differently, hence two expectations. file_to_list keeps a carriage return
// and a blank line between words, and drops blank lines at the end; rand_sample_file drops
// carriage returns and all blank lines. Both skip a byte order mark.
struct split_case {
    const char* name;
    QByteArray bytes;
    QStringList as_list;    // file_to_list
    QStringList as_sample;  // rand_sample_file, sorted
};

void PrintTo(const split_case& c, std::ostream* os) { *os << c.name; }

}  // namespace

// wordlist_test already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class split_test : public wordlist_test, public ::testing::WithParamInterface<split_case> {};

TEST_P(split_test, lines_are_split_as_each_reader_splits_them)
{
    const split_case c = GetParam();
    write(QStringLiteral("w.txt"), c.bytes);
    EXPECT_EQ(texts(files().file_to_list(QStringLiteral("ignored"), QStringLiteral("w.txt"))), c.as_list);
    // Asking for as many lines as are usable makes the random sample the whole set, and sorting
    // removes its order, so the result is fixed. file_to_list above finds the file despite a
    // meaningless first argument.
    QStringList sample = texts(files().rand_sample_file(dir(), QStringLiteral("w.txt"), int(c.as_sample.size())));
    sample.sort();
    EXPECT_EQ(sample, c.as_sample);
}

INSTANTIATE_TEST_SUITE_P(
    files, split_test,
    ::testing::Values(split_case{"final_line_feed", "a\nb\n", {"a", "b"}, {"a", "b"}},
                      split_case{"crlf", "a\r\nb\r\n", {"a\r", "b\r"}, {"a", "b"}},
                      split_case{"blank_line_inside", "a\n\nb", {"a", "", "b"}, {"a", "b"}},
                      split_case{"blank_lines_at_the_end", "a\nb\n\n\n", {"a", "b"}, {"a", "b"}},
                      split_case{"byte_order_mark", "\xEF\xBB\xBFone\ntwo\n", {"one", "two"}, {"one", "two"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same bytes must decode alike whichever language is set; a reader that picked its encoding by
// language would garble some of these scripts.
TEST_F(wordlist_test, a_list_with_letters_beyond_ascii_is_read_in_every_interface_language)
{
    const QString words = QStringLiteral("café\nжёлудь\nكتاب\n日本\nçiçek\n");
    write(QStringLiteral("w.txt"), words.toUtf8());
    for (int lang : {1, 6, 7, 12}) {
        appstate::get().db.langno = lang;
        EXPECT_EQ(texts(files().file_to_list(QString(), QStringLiteral("w.txt"))),
                  QStringList({QStringLiteral("café"), QStringLiteral("жёлудь"), QStringLiteral("كتاب"),
                               QStringLiteral("日本"), QStringLiteral("çiçek")}))
            << "language " << lang;
    }
}

// Distinctness is checked by the size of a set for 3 of 5 lines, and by comparing the sorted
// sample with the file for all 5.
TEST_F(wordlist_test, a_sample_draws_distinct_lines_up_to_the_whole_file)
{
    write(QStringLiteral("w.txt"), "a\nb\nc\nd\ne\n");
    EXPECT_EQ(files().rand_sample_file2(QString(), QStringLiteral("w.txt"), 0).size(), 0);
    const QStringList three = texts(files().rand_sample_file2(QString(), QStringLiteral("w.txt"), 3));
    EXPECT_EQ(QSet<QString>(three.begin(), three.end()).size(), 3);
    QStringList all = texts(files().rand_sample_file2(QString(), QStringLiteral("w.txt"), 5));
    all.sort();
    EXPECT_EQ(all, QStringList({"a", "b", "c", "d", "e"}));
}

// The count is cut down to the 3 lines there are, with a log entry and no exception. The capture
// is created first so that it sees both calls.
TEST_F(wordlist_test, a_sample_larger_than_the_file_gives_every_line_once)
{
    qv::test::log_capture log;
    write(QStringLiteral("w.txt"), "a\nb\nc\n");
    EXPECT_EQ(files().rand_sample_file(dir(), QStringLiteral("w.txt"), 10).size(), 3);
    EXPECT_EQ(files().rand_sample_file2(dir(), QStringLiteral("w.txt"), 10).size(), 3);
    EXPECT_TRUE(log.has(QStringLiteral("10 lines asked for, the file has 3")));
}

// In the bad file, 0xC3 opens a two-byte UTF-8 sequence but 0x28 is no continuation byte. The
// valid first line does not save the call: no partial list is returned.
TEST_F(wordlist_test, a_missing_or_undecodable_file_fails_the_call)
{
    EXPECT_THROW(files().file_to_list(QString(), QStringLiteral("none.txt")), rt::error);
    EXPECT_THROW(files().rand_sample_file(dir(), QStringLiteral("none.txt"), 1), rt::error);
    write(QStringLiteral("bad.txt"), "ok\n\xC3\x28\n");
    EXPECT_THROW(files().file_to_list(QString(), QStringLiteral("bad.txt")), rt::error);
    EXPECT_THROW(files().rand_sample_file(dir(), QStringLiteral("bad.txt"), 1), rt::error);
}
