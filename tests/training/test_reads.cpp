// Kept files that are there and cannot be read, reader by reader: a missing file gives the
// reader's default; one that cannot be read is never taken for that default (the caller gets a
// read_error, or the person is told in words and the page goes on), and it stays byte for byte.
#include <QDir>
#include <functional>

#include "crashreport/encryptdecrypt.h"
#include "engine/unusedstimuli.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/page.h"
#include "support/failing_reads.h"
#include "training_fixture.h"

using namespace qv;

namespace {

// A deck of three played games, the rest left out.
class reads_test : public qv::test::tc_deck_test {
protected:
    void SetUp() override
    {
        tc_deck_test::SetUp();
        // A page for the boxes that tell.
        window().nav()->push(new rt::page);
        settle();
    }
    static QString docs() { return rt::folders::documents(); }
    static QString player_file(const char* name) { return misc::get().player_file_name(QString::fromLatin1(name)); }
    // The bytes of the files, "" for each one missing.
    static QList<QByteArray> bytes_of(const QStringList& files)
    {
        QList<QByteArray> out;
        for (const QString& f : files)
            out << rt::files::read_if_present(docs(), f).value_or(QByteArray());
        return out;
    }
};

// A reader's result as text; a read_error reaching the caller reads "read_error".
template <class F>
QString result_of(F read)
{
    try {
        return read();
    } catch (const rt::files::read_error&) {
        return QStringLiteral("read_error");
    }
}

struct reader_case {
    const char* name;
    QStringList files;           // the files it reads (names in the documents folder)
    std::function<void()> keep;  // what is kept there before
    std::function<QString()> read;
    const char* absent;      // the result without the files
    const char* unreadable;  // the result when they cannot be read
    const char* told;        // the box then, "" for none (the caller was told)
};

TEST_F(reads_test, a_missing_file_gives_the_default_and_one_that_cannot_be_read_is_told_and_kept)
{
    misc& m = misc::get();
    const QList<reader_case> cases{
        {"a player's list",
         {player_file("L")},
         [&] {
             m.data_list_persist(rt::list::of({1, 2}), QStringLiteral("L"), unkept::hidden_item);
         },
         [&] { return m.data_list_restore(QStringLiteral("L")).to_text(); },
         "[]",
         "read_error",
         ""},
        {"a player's map",
         {player_file("M")},
         [&] {
             m.data_map_persist(rt::hashmap{{QStringLiteral("k"), 1}}, QStringLiteral("M"));
         },
         [&] { return QString::number(m.data_map_restore(QStringLiteral("M")).size()); },
         "0",
         "read_error",
         ""},
        {"a game's pool of pictures",
         {player_file("POOLSTIM")},
         [&] {
             m.data_list_persist(rt::list::of({4, 5, 6}), QStringLiteral("POOLSTIM"), unkept::pool);
         },
         [&] {
             const int drawn = unusedstimuli::get().get_uu_list(QStringLiteral("POOLSTIM"), 2, 10, false).size();
             return QStringLiteral("%1 drawn").arg(drawn);
         },
         "2 drawn",
         "2 drawn",
         "Quorvel could not read which items this game has already shown, so some may come again sooner."},
        {"the Training Center's deck",
         {player_file("topthird"), player_file("middlethird"), player_file("bottomthird")},
         [&] {
             set_lastthird(0);
             next();  // the deck is built and kept
         },
         [&] { return next().isEmpty() ? QStringLiteral("none") : QStringLiteral("a game"); },
         "a game",
         "a game",
         "Quorvel could not read the Training Center’s choice of games, so it chooses anew this time."},
        {"the games left out of the Training Center",
         {player_file("USER_EXCLUDE")},
         [] {
             qv::test::only({"MATHFLOW", "MATHOPERATIONS", "UNSCRAMBLE"});
         },
         [&] { return next().isEmpty() ? QStringLiteral("none") : QStringLiteral("a game"); },
         "a game",
         "a game",
         "Quorvel could not read which games you left out of the Training Center, so it may propose one."},
        {"the breadcrumb for a crash report",
         {QString::fromLatin1(encryptdecrypt::file_name)},
         [] { rt::files::write_string(docs(), QString::fromLatin1(encryptdecrypt::file_name), "12;main;go"); },
         [] {
             return encryptdecrypt::get().getlastline().startsWith(QStringLiteral("(the breadcrumb could not be read:"))
                        ? QStringLiteral("said so")
                        : encryptdecrypt::get().getlastline();
         },
         "",
         "said so",
         ""},
    };
    for (const reader_case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : c.files)
            QFile::remove(QDir(docs()).filePath(f));
        EXPECT_EQ(result_of(c.read), QString::fromLatin1(c.absent));
        EXPECT_TRUE(told_boxes().isEmpty());

        c.keep();
        const QList<QByteArray> kept = bytes_of(c.files);
        ASSERT_FALSE(kept.first().isEmpty());
        QString result;
        {
            qv::test::failing_reads failing_disk(c.files.first());
            result = result_of(c.read);
            EXPECT_GT(failing_disk.seen(), 0);
            settle();
        }
        EXPECT_EQ(result, QString::fromLatin1(c.unreadable));
        const QStringList told = told_boxes();
        // What the page goes on without, then the failing disk's words.
        EXPECT_EQ(told.size(), *c.told ? 1 : 0) << told.join('\n').toStdString();
        if (*c.told && !told.isEmpty()) {
            EXPECT_TRUE(told.first().startsWith(QString::fromUtf8(c.told) +
                                                QStringLiteral(" The disk failed to read or write ")))
                << told.first().toStdString();
        }
        EXPECT_EQ(bytes_of(c.files), kept);
    }
}

}  // namespace
