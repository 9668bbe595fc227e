#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "support/fixtures.h"

using namespace qv;

class files_test : public test::temp_home {};

TEST_F(files_test, folders_follow_the_environment)
{
    EXPECT_EQ(rt::folders::documents(), QDir(home()).absolutePath());
    const QString tmp = rt::folders::temporary();
    EXPECT_TRUE(tmp.startsWith(rt::folders::documents()));
    EXPECT_EQ(QFileInfo(tmp).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const QByteArray previous = qgetenv("QUORVEL_ASSETS");
    qputenv("QUORVEL_ASSETS", home().toUtf8());
    rt::folders::reset();
    EXPECT_EQ(rt::folders::assets(), QDir(home()).canonicalPath());
    qputenv("QUORVEL_ASSETS", previous);
    rt::folders::reset();
}

TEST_F(files_test, only_a_folder_made_here_is_made_private)
{
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions owner_only = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto perms = [](const QString& dir) {
        return QFileInfo(dir).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    // A folder the person named keeps its permissions, and so does a temporary folder already there.
    ASSERT_TRUE(QFile::setPermissions(home(), shared));
    ASSERT_TRUE(QDir(home()).mkdir(QStringLiteral("tmp")));
    ASSERT_TRUE(QFile::setPermissions(home() + QStringLiteral("/tmp"), shared));
    rt::folders::reset();
    EXPECT_EQ(rt::folders::documents(), QDir(home()).absolutePath());
    EXPECT_EQ(rt::folders::temporary(), home() + QStringLiteral("/tmp"));
    EXPECT_EQ(perms(home()), shared);
    EXPECT_EQ(perms(home() + QStringLiteral("/tmp")), shared);

    // A folder that does not exist yet is made private, and so is its temporary folder.
    const QString fresh = home() + QStringLiteral("/made/here");
    qputenv("QUORVEL_HOME", fresh.toUtf8());
    rt::folders::reset();
    EXPECT_EQ(rt::folders::documents(), fresh);
    EXPECT_EQ(perms(fresh), owner_only);
    EXPECT_EQ(perms(rt::folders::temporary()), owner_only);
}

TEST_F(files_test, a_file_moved_aside_takes_its_journals_along_and_nothing_is_deleted)
{
    const QString d = rt::folders::documents();
    for (const char* suffix : {"", "-wal", "-journal"})
        rt::files::write_string(d, QStringLiteral("x.db") + QLatin1String(suffix), QLatin1String(suffix) + "data");
    const QString aside = rt::files::move_aside(d, QStringLiteral("x.db"));
    ASSERT_TRUE(aside.startsWith(QStringLiteral("x.db.corrupt-")));
    for (const char* suffix : {"", "-wal", "-journal"}) {
        EXPECT_FALSE(rt::files::exists(d, QStringLiteral("x.db") + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(rt::files::read_string(d, aside + QLatin1String(suffix)), QLatin1String(suffix) + "data") << suffix;
    }
    EXPECT_FALSE(rt::files::exists(d, aside + QStringLiteral("-shm")));
    EXPECT_EQ(rt::files::move_aside(d, QStringLiteral("missing.db")), QString());
}

TEST_F(files_test, copy_replaces_read_lines_is_utf8)
{
    const QString d = rt::folders::documents();
    rt::files::write_string(d, QStringLiteral("a.txt"), QStringLiteral("\xFEFFzwölf\r\nÿes\n\nend\n"));
    rt::files::write_string(d, QStringLiteral("b.txt"), QStringLiteral("old"));
    ASSERT_TRUE(rt::files::copy(d, QStringLiteral("a.txt"), d, QStringLiteral("b.txt")));
    EXPECT_EQ(rt::files::read_lines(d, QStringLiteral("b.txt")),
              (QStringList{QStringLiteral("zwölf"), QStringLiteral("ÿes"), QString(), QStringLiteral("end")}));
    EXPECT_FALSE(rt::files::copy(d, QStringLiteral("missing"), d, QStringLiteral("c.txt")));
    EXPECT_TRUE(rt::files::remove(d, QStringLiteral("a.txt")));
    EXPECT_FALSE(rt::files::exists(d, QStringLiteral("a.txt")));
    EXPECT_TRUE(rt::files::list(d).contains(QStringLiteral("b.txt")));
    EXPECT_THROW(rt::files::read_lines(d, QStringLiteral("missing")), rt::error);
}

TEST_F(files_test, an_unsynced_write_replaces_the_whole_file_and_leaves_nothing_beside_it)
{
    const QString d = rt::folders::documents();
    rt::files::write_string_unsynced(d, QStringLiteral("line.txt"), QStringLiteral("0;EncryptDecrypt;benchmark"));
    rt::files::write_string_unsynced(d, QStringLiteral("line.txt"), QStringLiteral("12;Games;play"));
    EXPECT_EQ(rt::files::read_string(d, QStringLiteral("line.txt")), QStringLiteral("12;Games;play"));
    rt::files::write_string_unsynced(d, QStringLiteral("line.txt"), QString());
    EXPECT_EQ(rt::files::read_string(d, QStringLiteral("line.txt")), QString());
    EXPECT_EQ(rt::files::list(d).filter(QStringLiteral("line.txt")), QStringList{QStringLiteral("line.txt")});
    EXPECT_THROW(rt::files::write_string_unsynced(d + QStringLiteral("/missing"), QStringLiteral("line.txt"), "x"),
                 rt::error);
}
