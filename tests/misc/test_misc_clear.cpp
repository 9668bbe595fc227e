#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "misc/cause_words.h"
#include "support/failing_reads.h"

#include "misc_fixture.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }
}  // namespace

TEST_F(misc_test, clearing_erases_everything)
{
    start_player("ID-1");
    add_play("WORDMEMORY2", "30", "2021-03-04 10:20:00");
    kvs().put("anykey", 5);
    appstate::get().globalkvstemp.put("tempkey", 6);
    m().data_list_persist(rt::list::of({1, 2}), "TrialData", qv::unkept::saved_place);
    rt::files::write_string(docs(), "other.txt", "x");
    QDir(docs()).mkpath("sub/deeper");
    rt::files::write_string(docs() + "/sub/deeper", "f.txt", "x");
    int signed_out = 0, import_reset = 0;
    m().links.signout = [&] { ++signed_out; };
    m().links.reset_importchecked = [&] { ++import_reset; };

    EXPECT_TRUE(m().clearthedatanow());
    EXPECT_EQ(signed_out, 1);
    EXPECT_EQ(import_reset, 1);
    EXPECT_FALSE(kvs().containskey("anykey"));
    EXPECT_TRUE(kvs().is_open());
    EXPECT_FALSE(appstate::get().globalkvstemp.containskey("tempkey"));
    EXPECT_TRUE(appstate::get().globalkvstemp.is_open());
    EXPECT_FALSE(rt::files::exists(docs(), "other.txt"));
    EXPECT_FALSE(rt::files::exists(docs(), "sub"));
    EXPECT_FALSE(rt::files::exists(docs(), "rID-1TrialData"));
    // A fresh, empty player database with its tables; the data object as new.
    EXPECT_TRUE(rt::files::exists(docs(), "gamedb.db"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GAMERS").toInt(), 0);
    EXPECT_TRUE(db().uniqueid.isEmpty());
    EXPECT_EQ(db().langno, 1);
    EXPECT_TRUE(db().dbready);
    EXPECT_TRUE(m().data_list_restore("TrialData").empty());
    // The temporary folder comes back on its next use.
    EXPECT_TRUE(QDir(rt::folders::temporary()).exists());
}

TEST_F(misc_test, clearing_reports_a_failed_sign_out_and_goes_on)
{
    start_player("ID-1");
    kvs().put("anykey", 5);
    m().links.signout = [] { throw rt::error("provider unreachable"); };
    EXPECT_FALSE(m().clearthedatanow());
    EXPECT_FALSE(kvs().containskey("anykey"));
    EXPECT_TRUE(db().uniqueid.isEmpty());
}

// The run's own files stay: its lock (a start would otherwise make a new one and run beside it),
// the note beside it and its socket where it lies in the data folder.
TEST_F(misc_test, clearing_leaves_the_run_s_lock_note_and_socket)
{
    const QStringList kept{"quorvel.lock", "quorvel.run", "quorvel-0123456789abcdef01234567.socket"};
    for (const QString& name : kept)
        rt::files::write_string(docs(), name, "");
    rt::files::write_string(docs(), "quorvel.txt", "x");
    EXPECT_TRUE(m().clearthedatanow());
    for (const QString& name : kept)
        EXPECT_TRUE(rt::files::exists(docs(), name)) << name.toStdString();
    EXPECT_FALSE(rt::files::exists(docs(), "quorvel.txt"));
}

// A file whose removal the system refuses stays, is never counted as cleared, and is named with
// its cause in the words every box uses.
TEST_F(misc_test, clearing_tells_each_file_it_could_not_remove_and_why)
{
    struct row {
        const char* file;  // in the data folder
        const char* told;  // the data folder's entry named
        int code;
        rt::failure_cause cause;
    };
    // gamedb.db is tried with its journals and again with the folder's other files: named once.
    for (const row& r : {row{"gamedb.db", "gamedb.db", EIO, rt::failure_cause::disk},
                         row{"other.txt", "other.txt", EIO, rt::failure_cause::disk},
                         row{"analytics.jsonl", "analytics.jsonl", EROFS, rt::failure_cause::read_only},
                         row{"crashmail/sub/report.txt", "crashmail", EIO, rt::failure_cause::disk}}) {
        SCOPED_TRACE(r.file);
        cause_words::forget_told();
        const QString file = QString::fromUtf8(r.file);
        const QFileInfo info(rt::files::combine(docs(), file));
        QDir().mkpath(info.absolutePath());
        if (!info.exists())
            rt::files::write_string(info.absolutePath(), info.fileName(), "x");
        kvs().put("anykey", 5);
        {
            test::failing_removals refused(file, r.code);
            EXPECT_FALSE(m().clearthedatanow());
        }
        EXPECT_TRUE(QFileInfo::exists(info.filePath()));
        EXPECT_FALSE(kvs().containskey("anykey"));
        const QString text = m().not_cleared_text();
        EXPECT_EQ(text.count(QString::fromUtf8(r.told) + " was not cleared"), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(cause_words::told(r.cause, misc::shown_path(rt::files::combine(docs(), r.told)))))
            << text.toStdString();
        if (file != QLatin1String("gamedb.db"))
            rt::files::remove_checked(info.absolutePath(), info.fileName());
    }
    EXPECT_TRUE(m().clearthedatanow());
    EXPECT_TRUE(m().not_cleared_text().isEmpty());
}
