// A page that cannot read its data says why, in the words the failure boxes use, and what to do:
// the games list opened from the menu while gamedb.db is held by another program, on a disk that
// is full, on a disk that cannot be read, and damaged; in light and dark, and right to left.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <array>
#include <memory>

#include "games_list_fixture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/failing_disk.h"

namespace qv::test {
namespace {

struct held_file {
    std::unique_ptr<SQLite::Database> holder;
};

struct reason_case {
    const char* name;
    int lang;
    bool dark;
    void (*arrange)(const QString& gamedb, held_file& held);
    std::array<const char*, 4> said;  // English sentences; the catalogue's translation of each is shown
};
void PrintTo(const reason_case& c, std::ostream* os) { *os << c.name; }

const reason_case reason_cases[] = {
    {"held",
     1,
     false,
     [](const QString& gamedb, held_file& held) {
         held.holder = std::make_unique<SQLite::Database>(gamedb.toStdString(), SQLite::OPEN_READWRITE);
         held.holder->exec("BEGIN EXCLUSIVE");
     },
     {"The data for this page could not be read.", "Another program is using Quorvel’s data file.",
      "Close the other program, then start Quorvel again.", "Until then, what you do may not be saved."}},
    {"full",
     5,
     true,
     [](const QString&, held_file&) { failing_disk::arm_reads("/gamedb.db", SQLITE_FULL); },
     {"The data for this page could not be read.", "The disk is full.",
      "Make room on the disk, then start Quorvel again.", "Until then, what you do may not be saved."}},
    {"io",
     6,
     false,
     [](const QString&, held_file&) { failing_disk::arm_reads("/gamedb.db", SQLITE_IOERR_READ); },
     {"The data for this page could not be read.", "The disk failed to read or write Quorvel’s data.",
      "Check the disk, then start Quorvel again.", "Until then, what you do may not be saved."}},
    {"damaged",
     6,
     true,
     [](const QString& gamedb, held_file&) {
         // Another program wrote over the file's header while it was open.
         QFile f(gamedb);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_EQ(f.write(QByteArray(100, '\x5a')), 100);
     },
     {"The data for this page could not be read.", "Quorvel’s data file is damaged.",
      "Start Quorvel again: it sets a damaged file aside and starts without it.",
      "Until then, what you do may not be saved."}},
};

class unreadable_reasons_test : public games_list_test, public ::testing::WithParamInterface<reason_case> {
protected:
    void SetUp() override
    {
        failing_disk::install();
        games_list_test::SetUp();
    }
    void TearDown() override
    {
        failing_disk::disarm();
        held_.holder.reset();
        games_list_test::TearDown();
        failing_disk::uninstall();
    }
    held_file held_;
};

TEST_P(unreadable_reasons_test, the_games_list_says_why_its_data_could_not_be_read)
{
    const reason_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    c.arrange(rt::files::combine(rt::folders::documents(), QStringLiteral("gamedb.db")), held_);
    pagestack::get().startactivity(QStringLiteral("GamesList"));
    ASSERT_TRUE(wait_for([this] { return find(QStringLiteral("unreadabletext")) != nullptr; }));
    EXPECT_EQ(top_key(), "GamesList");
    rt::view* said = find(QStringLiteral("unreadabletext"));
    EXPECT_TRUE(said->isVisible());
    QStringList english, shown;
    for (const char* sentence : c.said) {
        english << QString::fromUtf8(sentence);
        shown << db().translate(english.last());
        if (c.lang != 1) {
            EXPECT_NE(shown.last(), english.last()) << sentence;  // translated
        }
    }
    EXPECT_EQ(said->text(), shown.join(QLatin1Char(' ')));
    rt::view* ok = find(QStringLiteral("unreadablebutton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->hasFocus());
    save_png(QStringLiteral("unreadable_reason_%1.png").arg(QLatin1String(c.name)));
    failing_disk::disarm();
    held_.holder.reset();
    click(ok);
    settle();
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
}

INSTANTIATE_TEST_SUITE_P(causes, unreadable_reasons_test, ::testing::ValuesIn(reason_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
