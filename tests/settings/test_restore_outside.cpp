// A restore of bytes from outside: texts that are not UTF-8, and journals beside the backup that
// are not what they say.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QUtf8StringView>
#include <functional>

#include "accounts/dbuseraccount.h"
#include "accounts/scoresync.h"
#include "data/held_text.h"
#include "helpers/player_name.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/toast.h"
#include "settingspage_fixture.h"
#include "support/failing_writes.h"

namespace qv::test {
namespace {

using restore_outside = settings_page_test;

const char* const restored = "Data restored.";
const char* const not_ours = "This file is not a Quorvel backup, or it is damaged. Nothing was changed.";
const char* const not_restored = "The data could not be restored. Nothing was changed.";
const char* const no_room = "The data folder %1 has too little free space to restore this backup. Nothing was changed.";

// A byte that never starts a character, then a megabyte of bytes that only continue one.
QByteArray megabyte_not_utf8() { return QByteArray(1, '\xC0') + QByteArray(1 << 20, '\x80'); }

// The texts of the restored tables that are not valid UTF-8, are blobs, or take more bytes than
// three for each code unit their column holds (an upload refusal's message: 500).
QStringList texts_not_held(rt::sql& db)
{
    QStringList faults;
    for (const char* table : {"GAMERS", "SCORES", "USERS", "UPLOADREFUSALS"}) {
        QStringList columns;
        rt::resultset info = db.exec_query(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        while (info.next())
            columns << rt::to_text(info.value(0));
        info.close();
        for (const QString& column : columns) {
            const int most = column == QLatin1String("MESSAGE") ? 500 : held_text::most_units(column);
            rt::resultset rs =
                db.exec_query(QStringLiteral("SELECT typeof(%1), hex(%1) FROM %2 WHERE typeof(%1) IN ('text', 'blob')")
                                  .arg(column, QLatin1String(table)));
            while (rs.next()) {
                const QByteArray bytes = QByteArray::fromHex(rt::to_text(rs.value(1)).toLatin1());
                const QString where = QStringLiteral("%1.%2").arg(QLatin1String(table), column);
                if (rt::to_text(rs.value(0)) != QLatin1String("text"))
                    faults << where + QStringLiteral(" a blob");
                else if (!QUtf8StringView(bytes.constData(), bytes.size()).isValidUtf8())
                    faults << where + QStringLiteral(" not UTF-8");
                else if (bytes.size() > 3 * qsizetype(most))
                    faults << where + QStringLiteral(" %1 bytes").arg(bytes.size());
            }
        }
    }
    return faults;
}

}  // namespace

// Player names as blobs or texts of bytes that are not UTF-8, and such texts in every other column
// a backup brings: each comes back as valid UTF-8 held by its bytes, the names cut the same in
// every table, and the log counts the names that were changed.
TEST_F(restore_outside, a_backup_s_bytes_that_are_not_utf8_come_back_as_valid_text_held_by_their_bytes)
{
    add_scores(10);
    gamedb_backup::write_copy(outside("clean.db"));
    const QByteArray not_utf8 = megabyte_not_utf8();
    const QString replaced(player_name_max_chars, QChar(0xFFFD));  // each byte read as U+FFFD, cut
    const auto add_player = [](rt::sql& b, const QString& name_sql, const QVariant& name, const char* id) {
        b.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, EDUC, AGE, TIMESPLAYED, SCORE1, SCORE2, langno, "
                              "YOB) VALUES (%1, ?, '', '31-40', 0, 0, 0, 1, 1990)")
                   .arg(name_sql),
               {name, QString::fromLatin1(id)});
        b.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) VALUES "
                              "('MATHFLOW', '', 1, ?, %1, '2025-01-01 10:00:00', 'YES')")
                   .arg(name_sql),
               {QString::fromLatin1(id), name});
    };
    const struct {
        const char* what;
        std::function<void(rt::sql&)> fill;
        QStringList names;   // the players after Ann
        const char* logged;  // the count of cut names ("": no such line)
    } cases[] = {
        {"a NAME blob of C0 and a megabyte of 80",
         [&](rt::sql& b) { add_player(b, QStringLiteral("?"), not_utf8, "ID-B"); },
         {replaced},
         "restore: player names cut to 60 characters: 1"},
        {"two names of 70 bytes FF and FE",
         [&](rt::sql& b) {
             add_player(b, QStringLiteral("CAST(? AS TEXT)"), QByteArray(70, '\xFF'), "ID-F");
             add_player(b, QStringLiteral("CAST(? AS TEXT)"), QByteArray(70, '\xFE'), "ID-E");
         },
         {replaced, replaced},
         "restore: player names cut to 60 characters: 1"},
        {"texts not UTF-8 in the other columns",
         [&](rt::sql& b) {
             b.exec(dbclass::create_statement(dbuseraccount::users_table()));
             b.exec(
                 "INSERT INTO USERS (NAME, EMAIL, UNIQUEID, PHOTOURL, ACCOUNTID) VALUES ('Ann', CAST(? AS TEXT), "
                 "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT))",
                 {not_utf8, not_utf8, not_utf8, not_utf8});
             b.exec(
                 "INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, VERSION, GAMENAME, SYNCED) "
                 "VALUES ('MATHFLOW', '', 1, CAST(? AS TEXT), 'Ann', '2025-01-01 10:00:00', CAST(? AS TEXT), "
                 "CAST(? AS TEXT), 'NO')",
                 {not_utf8, not_utf8, not_utf8});
             scoresync::create_refusals_table(b);
             b.exec(
                 "INSERT INTO UPLOADREFUSALS (SCOREID, REFUSALS, MESSAGE) VALUES (last_insert_rowid(), 1, "
                 "CAST(? AS TEXT))",
                 {not_utf8});
         },
         {},
         ""},
    };
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = outside(QString::fromLatin1(c.what).replace(' ', '_') + QStringLiteral(".db"));
        ASSERT_TRUE(QFile::copy(outside("clean.db"), file));
        {
            rt::sql backup;
            backup.initialize(folder.path(), QFileInfo(file).fileName(), false);
            c.fill(backup);
        }
        log_capture log;
        restore_from(file);
        choose(QStringLiteral("Ann"));
        EXPECT_EQ(rt::toast::text(), restored);
        rt::sql& db = appstate::get().db.sql1;
        EXPECT_EQ(texts_not_held(db), QStringList());
        EXPECT_EQ(scalar("SELECT group_concat(NAME, ',') FROM (SELECT NAME FROM GAMERS ORDER BY ROWID)").toString(),
                  (QStringList{"Ann"} + c.names).join(','));
        // GAMERS and SCORES still match: the scores of the case's players are under their names.
        const char* theirs = "SELECT COUNT(*) FROM SCORES WHERE UNIQUEID IN ('ID-B', 'ID-F', 'ID-E')";
        EXPECT_EQ(scalar(theirs).toInt(), c.names.size());
        EXPECT_EQ(scalar(QString::fromLatin1(theirs) + " AND NAME NOT IN (SELECT NAME FROM GAMERS)").toInt(), 0);
        if (*c.logged)
            EXPECT_TRUE(log.has(QString::fromLatin1(c.logged))) << log.lines.join('\n').toStdString();
        else
            EXPECT_FALSE(log.has(QStringLiteral("player names cut"))) << log.lines.join('\n').toStdString();
        EXPECT_LT(log.longest(), 1000);
    }
}

// A copy whose folder's sync alone fails is in place: the private copy of the picked file is read
// and the restore goes on, and a restore that fails after the replace puts the safety copy back.
TEST_F(restore_outside, a_copy_whose_folder_sync_alone_fails_stands_and_the_restore_goes_on)
{
    add_scores(3);
    gamedb_backup::write_copy(outside("three.db"));
    add_scores(2);
    const QString before = stored_data();
    open_settings();
    const struct {
        const char* failing;  // the step that fails besides
        const char* told;
        int scores;
    } cases[] = {{"reopened", not_restored, 5}, {"", restored, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        backup_seam.on_step([&c](const QString& step) {
            if (step == QLatin1String(c.failing))
                throw rt::error("disk failure");
        });
        failing_writes folder_sync(rt::files::write_step::sync_folder, EIO);
        restore_from(outside("three.db"));
        EXPECT_GT(folder_sync.seen(), 0);
        if (*c.failing) {
            EXPECT_EQ(message(), c.told);
            press(QStringLiteral("btnpositive"));
            EXPECT_EQ(stored_data(), before);
        } else {
            choose(QStringLiteral("Ann"));
            EXPECT_EQ(rt::toast::text(), c.told);
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), c.scores);
    }
}

// A journal beside a backup is part of it, or damage: one of another page size, a FIFO or a folder
// in its place (a "-wal" alike) is refused as damage before anything is copied, and one whose header
// would grow the copy past the free room is refused for the room.
TEST_F(restore_outside, a_journal_that_is_not_what_it_says_is_refused_and_changes_nothing)
{
    add_scores(401);
    rt::sql& db = appstate::get().db.sql1;
    db.exec("UPDATE SCORES SET GAMENAME = hex(randomblob(64))");  // rows over many pages
    gamedb_backup::write_copy(outside("live.db"));
    {
        // A transaction never committed: pages of it in the file, their old contents in the journal.
        rt::sql live;
        live.initialize(folder.path(), "live.db", false);
        live.exec("PRAGMA journal_mode = DELETE");
        live.exec("PRAGMA cache_size = 10");
        live.begin_transaction();
        live.exec("UPDATE SCORES SET SCORE1 = '99'");
        for (const char* suffix : {"", "-journal"})
            ASSERT_TRUE(
                QFile::copy(outside(QStringLiteral("live.db") + suffix), outside(QStringLiteral("torn.db") + suffix)));
        live.rollback();
    }
    // The torn file with a journal header whose 32-bit field at `at` says `value`.
    const auto header_field = [this](const char* name, int at, quint32 value) {
        const QString file = outside(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(outside("torn.db"), file));
        EXPECT_TRUE(QFile::copy(outside("torn.db-journal"), file + QStringLiteral("-journal")));
        QFile journal(file + QStringLiteral("-journal"));
        EXPECT_TRUE(journal.open(QIODevice::ReadWrite) && journal.seek(at));
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        journal.write(bytes, 4);
    };
    header_field("other page size.db", 24, 1024);  // the file's pages are of 4096 bytes
    header_field("huge.db", 16, 1u << 18);         // a database of 1 GiB before the transaction
    for (const char* name : {"fifo.db", "folder.db", "wal folder.db"})
        ASSERT_TRUE(QFile::copy(outside("torn.db"), outside(name)));
    ASSERT_EQ(mkfifo(QFile::encodeName(outside("fifo.db-journal")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(outside("folder.db-journal")));
    ASSERT_TRUE(QFile::copy(outside("torn.db-journal"), outside("wal folder.db-journal")));
    ASSERT_TRUE(QDir().mkdir(outside("wal folder.db-wal")));
    db.exec("DELETE FROM SCORES");
    const QString emptied = stored_data();
    const qint64 room = qint64(64) << 20;
    backup_seam.free_space([room](const QString&) { return room; });
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"other page size.db", not_ours}, {"fifo.db", not_ours}, {"folder.db", not_ours},
        {"wal folder.db", not_ours},      {"huge.db", no_room},
    };
    QStringList steps;
    backup_seam.on_step([&steps](const QString& step) { steps << step; });
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        steps.clear();
        restore_from(outside(c.file));
        EXPECT_EQ(message(), QString::fromUtf8(c.message).arg(misc::shown_path(rt::folders::documents())));
        EXPECT_EQ(steps, QStringList());  // refused before anything was copied
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(choices(), QStringList());
        EXPECT_EQ(stored_data(), emptied);
        EXPECT_EQ(QDir(rt::folders::documents()).entryList({"gamedb.db.*"}, QDir::Files), QStringList());
    }
    // The journal as it came is rolled back as before.
    restore_from(outside("torn.db"));
    choose(QStringLiteral("Ann"));
    EXPECT_EQ(rt::toast::text(), restored);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES").toInt(), 401);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SCORES WHERE SCORE1 = '99'").toInt(), 0);
}

// A failure while the copy is read is the file's damage only when SQLite finds it malformed; a
// lock, a full disk or an I/O error says nothing about the file.
TEST_F(restore_outside, a_failure_reading_the_copy_is_damage_only_when_the_file_is_malformed)
{
    add_scores(20);
    gamedb_backup::write_copy(outside("backup.db"));
    const QString before = stored_data();
    const struct {
        int code;  // SQLite's
        const char* message;
    } cases[] = {
        {SQLITE_CORRUPT, not_ours},
        {SQLITE_BUSY, not_restored},
        {SQLITE_FULL, not_restored},
        {SQLITE_IOERR_READ, not_restored},
    };
    open_settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        backup_seam.on_step([&c](const QString& step) {
            if (step == QLatin1String("copied"))
                throw rt::sql_error(QStringLiteral("while reading the copy"), {}, c.code);
        });
        restore_from(outside("backup.db"));
        EXPECT_EQ(message(), c.message);
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(stored_data(), before);
    }
}

}  // namespace qv::test
