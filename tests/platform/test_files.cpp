/*
 * Checks how the platform's folders are found and made, and how files are written, appended,
 * copied and moved aside, each test in a temporary home folder. The writer tests run once for each
 * row of a table of failures: a seam set in the writer makes the chosen step fail, and the bytes
 * and names in the folder are then compared with what must be left. A seam stays in force until an
 * empty one is set, so the tests clear it before they read results back. A changed environment
 * variable is followed by reset(), so that the folders are worked out anew.
 */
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
        // Qt reports the current user's bits beside the owner's; they are masked out so that the
        // rest can be compared with sets built from owner, group and other alone.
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
    // Each file holds its own suffix, such as -waldata, so a journal moved under the wrong name
    // would be seen.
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
    // The text has a byte order mark, a CRLF, a blank line and a final newline. Four lines must
    // come back: the mark and the carriage return are dropped, the blank line is kept, and the
    // last newline starts no fifth line.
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
    // This text is shorter than the first, 13 characters after 26, so a rest of the earlier line
    // would show if the file were overwritten without being cut.
    rt::files::write_string_unsynced(d, QStringLiteral("line.txt"), QStringLiteral("12;Games;play"));
    EXPECT_EQ(rt::files::read_string(d, QStringLiteral("line.txt")), QStringLiteral("12;Games;play"));
    rt::files::write_string_unsynced(d, QStringLiteral("line.txt"), QString());
    EXPECT_EQ(rt::files::read_string(d, QStringLiteral("line.txt")), QString());
    EXPECT_EQ(rt::files::list(d).filter(QStringLiteral("line.txt")), QStringList{QStringLiteral("line.txt")});
    EXPECT_THROW(rt::files::write_string_unsynced(d + QStringLiteral("/missing"), QStringLiteral("line.txt"), "x"),
                 rt::error);
}

// ---- the writer: each step failing in turn ----

namespace {
using rt::files::write_step;

struct failed_step {
    const char* name;
    write_step step;
    int code;
    int from;              // the step's n-th call fails
    bool new_bytes_stand;  // after the rename, only the folder's sync is left
};

// The later_write row needs data of at least three pieces: 89 bytes in writes of 30 go as 30, 30
// and 29, so the third call fails with 60 bytes already out. In the folder_sync row the new bytes
// stand, as the rename has been done by then.
const failed_step failed_steps[] = {
    {"open", write_step::open, EACCES, 1, false},
    {"first_write", write_step::write, ENOSPC, 1, false},
    {"later_write", write_step::write, ENOSPC, 3, false},
    {"sync", write_step::sync, EIO, 1, false},
    {"close", write_step::close, EIO, 1, false},
    {"rename", write_step::rename, EXDEV, 1, false},
    {"folder_sync", write_step::sync_folder, EIO, 1, true},
};

class writer_test : public test::temp_home, public ::testing::WithParamInterface<failed_step> {
protected:
    void SetUp() override
    {
        test::temp_home::SetUp();
        dir = home() + QStringLiteral("/w");
        ASSERT_TRUE(QDir().mkpath(dir));
        rt::files::write_bytes(dir, QStringLiteral("kept"), earlier);
    }
    void TearDown() override
    {
        // Clears the seam also when a test ended early, or writes in the next test could fail too.
        rt::files::set_write_seam({});
        test::temp_home::TearDown();
    }
    QString dir;
    // The length is given because of the zero byte inside: 13 characters and three more bytes make
    // 16.
    const QByteArray earlier = QByteArray("earlier bytes\0\x01\xff", 16);
    const QByteArray later = QByteArray(89, 'x');
};
}  // namespace

TEST_P(writer_test, a_failed_step_leaves_the_earlier_file_no_temporary_and_throws)
{
    const failed_step& c = GetParam();
    // Short writes make several write calls, so a later one can fail after bytes went out.
    int seen = 0;
    // The function is asked at each step and returns the errno to fail with, or 0; the number is
    // the most bytes one write may pass. Only calls of the chosen step are counted, and with >=
    // every such call from the n-th on fails, not just one.
    rt::files::set_write_seam({[&](write_step s) { return s == c.step && ++seen >= c.from ? c.code : 0; }, 30});
    try {
        rt::files::write_bytes(dir, QStringLiteral("kept"), later);
        ADD_FAILURE() << "no error";
    } catch (const rt::files::write_error& e) {
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.step(), c.step);
        EXPECT_EQ(e.path(), dir + QStringLiteral("/kept"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("kept"))) << e.message().toStdString();
    }
    rt::files::set_write_seam({});
    EXPECT_EQ(rt::files::read_bytes(dir, QStringLiteral("kept")), c.new_bytes_stand ? later : earlier);
    // The exact list shows that no temporary file is left, in the folder_sync row too.
    EXPECT_EQ(rt::files::list(dir), QStringList{QStringLiteral("kept")});
}

TEST_P(writer_test, a_failed_step_of_a_copy_leaves_the_target_as_it_was)
{
    const failed_step& c = GetParam();
    rt::files::write_bytes(dir, QStringLiteral("source"), later);
    int seen = 0;
    rt::files::set_write_seam({[&](write_step s) { return s == c.step && ++seen >= c.from ? c.code : 0; }, 30});
    EXPECT_THROW(rt::files::copy_checked(dir, QStringLiteral("source"), dir, QStringLiteral("kept")),
                 rt::files::write_error);
    // The counter runs on from copy_checked, so in the later_write row the first write of this
    // copy fails already. Here the failure is told by false, not by an exception.
    EXPECT_FALSE(rt::files::copy(dir, QStringLiteral("source"), dir, QStringLiteral("kept")));
    rt::files::set_write_seam({});
    // A copy that reports failure may still have replaced the target: after a failed folder sync
    // it holds the new bytes.
    EXPECT_EQ(rt::files::read_bytes(dir, QStringLiteral("kept")), c.new_bytes_stand ? later : earlier);
    EXPECT_EQ(rt::files::list(dir), (QStringList{QStringLiteral("kept"), QStringLiteral("source")}));
}

INSTANTIATE_TEST_SUITE_P(steps, writer_test, ::testing::ValuesIn(failed_steps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(files_test, short_and_interrupted_writes_are_carried_on_until_every_byte_is_written)
{
    const QString d = rt::folders::documents();
    const QByteArray data = QByteArray(89, 'y') + QByteArray("\0end", 4);
    int writes = 0;
    // Each write() passes 7 bytes at most; the first one is interrupted by a signal.
    rt::files::set_write_seam(
        {[&](rt::files::write_step s) { return s == rt::files::write_step::write && writes++ == 0 ? EINTR : 0; }, 7});
    rt::files::write_bytes(d, QStringLiteral("short"), data);
    rt::files::append_bytes(d, QStringLiteral("short"), data, true);
    rt::files::set_write_seam({});
    EXPECT_EQ(rt::files::read_bytes(d, QStringLiteral("short")), data + data);
    // The data is 93 bytes, so it takes (93 + 6) / 7 = 14 pieces of up to 7. The write and the
    // append make 28, and the interrupted call, which is tried again, is one more: 29.
    EXPECT_EQ(writes, 1 + 2 * ((data.size() + 6) / 7));
}

TEST_F(files_test, a_failed_append_cuts_the_file_back_to_its_earlier_end)
{
    const QString d = rt::folders::documents();
    rt::files::append_bytes(d, QStringLiteral("log"), "first line\n", false);
    // The third 5-byte piece fails (two went out already), or the sync after all of them.
    for (const auto& [step, from] : {std::pair{rt::files::write_step::write, 3}, {rt::files::write_step::sync, 1}}) {
        // The 14 new bytes go as 5, 5 and 4. In the first round 10 of them are out when the third
        // write fails; in the second all are out when the sync fails, and they must still be cut
        // off.
        int seen = 0;
        rt::files::set_write_seam({[&, step = step, from = from](rt::files::write_step s) {
                                       return s == step && ++seen >= from ? ENOSPC : 0;
                                   },
                                   5});
        EXPECT_THROW(rt::files::append_bytes(d, QStringLiteral("log"), "a second line\n", true),
                     rt::files::write_error);
        rt::files::set_write_seam({});
        EXPECT_EQ(rt::files::read_bytes(d, QStringLiteral("log")), QByteArray("first line\n"));
    }
}

TEST_F(files_test, a_written_file_keeps_the_mode_of_the_one_it_replaces_and_a_copy_is_private)
{
    const QString d = rt::folders::documents();
    rt::files::write_bytes(d, QStringLiteral("m"), "1", 0600);
    // Qt's permission flags are hex digits that look like the octal mode; 0x0777 keeps the user,
    // group and other digits and drops the owner's, which stands above them.
    EXPECT_EQ(QFileInfo(d + QStringLiteral("/m")).permissions() & 0x0777, QFile::Permissions(0x0600));
    ASSERT_TRUE(QFile::setPermissions(d + QStringLiteral("/m"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // No mode is given here, so the 0644 set by hand must survive the replacement.
    rt::files::write_bytes(d, QStringLiteral("m"), "2");
    EXPECT_EQ(QFileInfo(d + QStringLiteral("/m")).permissions() & 0x0777, QFile::Permissions(0x0644));
    // The copy makes a new file, which must not take over the source's 0644.
    ASSERT_TRUE(rt::files::copy(d, QStringLiteral("m"), d, QStringLiteral("c")));
    EXPECT_EQ(QFileInfo(d + QStringLiteral("/c")).permissions() & 0x0777, QFile::Permissions(0x0600));
}
