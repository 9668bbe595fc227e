// Every write between a game's end and its results page, and after it, made to fail as a full or
// failing disk (or another program's lock) would: the results page opens each time, says when the
// score was not saved, and Play Again still starts the game again.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <functional>
#include <memory>

#include "misc/cause_words.h"
#include "misc/misc.h"
#include "misc/no_scores.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "results_fixture.h"
#include "support/failing_disk.h"
#include "support/log_capture.h"

namespace qv::test {

class results_writes_test : public results_test {
protected:
    void SetUp() override
    {
        // Every connection of the run goes through the disk that can be made to fail.
        failing_disk::install();
        results_test::SetUp();
    }
    void TearDown() override
    {
        failing_disk::disarm();
        other.reset();
        results_test::TearDown();
        failing_disk::uninstall();
    }
    // Plays the test game to its last answer (ten right answers, the last one taps the end).
    void play_to_the_end()
    {
        for (int i = 0; i < 9; ++i)
            answer(true);
        tap(1);
        advance(1000);
    }
    // The per-player file of the game's saved place, made a folder: no file can take its place.
    void block_place_file()
    {
        const QString file = misc::get().player_file_name(g().snapshot_file(QStringLiteral("SavedPlace")));
        ASSERT_FALSE(file.isEmpty());
        rt::files::remove(rt::folders::documents(), file);  // written when the game started
        ASSERT_TRUE(QDir(rt::folders::documents()).mkpath(file));
        blocked << file;
    }
    // Another program holding the temporary store's file.
    void hold_temporary_store()
    {
        appstate::get().globalkvstemp.set_busy_timeout(50);
        other = std::make_unique<SQLite::Database>(
            rt::files::combine(rt::folders::documents(), QStringLiteral("qvsettingstemp.txt")).toStdString(),
            SQLite::OPEN_READWRITE);
        other->exec("BEGIN IMMEDIATE");
    }
    // Everything as it was before the case: the disk, the folders, both stores read from their files.
    void recover()
    {
        failing_disk::disarm();
        if (other)
            other->exec("ROLLBACK");
        other.reset();
        for (const QString& file : std::as_const(blocked))
            QDir(rt::files::combine(rt::folders::documents(), file)).removeRecursively();
        blocked.clear();
        appstate& s = appstate::get();
        const QString docs = rt::folders::documents();
        s.globalkvs.close();
        ASSERT_TRUE(s.globalkvs.open(docs, QStringLiteral("qvsettings.txt")));
        s.globalkvstemp.close();
        s.globalkvstemp.set_busy_timeout(rt::kvstore::default_busy_timeout_ms);
        ASSERT_TRUE(s.globalkvstemp.open(docs, QStringLiteral("qvsettingstemp.txt"), false));
    }
    int saved_scores() { return scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE UNIQUEID = 'ID-1'")).toInt(); }

    std::unique_ptr<SQLite::Database> other;
    QStringList blocked;
};

TEST_F(results_writes_test, a_write_that_fails_on_the_way_to_the_results_page_or_after_never_stops_it)
{
    const QString full = QStringLiteral("This score could not be saved. The disk is full.");
    const QString failing =
        QStringLiteral("This score could not be saved. The disk failed to read or write Quorvel’s data.");
    const struct {
        const char* name;  // the write that fails
        std::function<void()> fail;
        QString told;  // what the results text says first; "" when the score was saved
        bool settings_in_memory, temporary_in_memory;
        QStringList logged;       // pieces of the log lines the failure leaves
        bool place_told = false;  // the game's saved place was not kept: one box says so
    } cases[] = {
        {"score row, disk full",
         [] { failing_disk::arm(QStringLiteral("/gamedb.db"), SQLITE_FULL, true); },
         full,
         false,
         false,
         {"the score was not saved"}},
        {"score row, disk failing",
         [] { failing_disk::arm(QStringLiteral("/gamedb.db"), SQLITE_IOERR_WRITE, true); },
         failing,
         false,
         false,
         {"the score was not saved"}},
        {"temporary store: the snapshot's keys, the returning mark, the clean-up",
         [] { failing_disk::arm(QStringLiteral("/qvsettingstemp.txt"), SQLITE_FULL, true); },
         QString(),
         false,
         true,
         {"2106 Key-value store"}},
        {"temporary store held by another program",
         [this] { hold_temporary_store(); },
         QString(),
         false,
         true,
         {"2106 Key-value store"}},
        {"settings store: the survey's answer",
         [] { failing_disk::arm(QStringLiteral("/qvsettings.txt"), SQLITE_IOERR_WRITE, true); },
         QString(),
         true,
         false,
         {"2106 Key-value store"}},
        {"per-player file: the saved place",
         [this] { block_place_file(); },
         QString(),
         false,
         false,
         {"data_list_persist"},
         true},
        {"the whole disk",
         [this] {
             block_place_file();
             failing_disk::arm_every_file(SQLITE_FULL);
         },
         full,
         true,
         true,
         {"the score was not saved", "2106 Key-value store", "data_list_persist"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cause_words::forget_told();  // each case a run of its own: its causes are new
        log_capture log;
        int reported = 0;
        appstate::get().globalkvs.on_refused_writes([&] { ++reported; });
        const int before = saved_scores();
        // As a game opened from its tile: the mark of a return is down until the game ends.
        appstate::get().globalkvstemp.put(QStringLiteral("returning"), 0);
        open_game();
        start();
        c.fail();
        play_to_the_end();
        ASSERT_TRUE(results_opened());
        advance(20);
        ASSERT_TRUE(page().built);
        // The results are shown, with what happened to the score first.
        EXPECT_EQ(text_of(page().lblrsval), QStringLiteral("10"));
        const QString html = page().lblresults->html();
        if (c.told.isEmpty()) {
            EXPECT_FALSE(html.contains(QStringLiteral("could not be saved"))) << html.toStdString();
        } else {
            EXPECT_TRUE(html.contains(c.told)) << html.toStdString();
            EXPECT_LT(html.indexOf(c.told), html.indexOf(QStringLiteral("<p>test</p>")));
        }
        if (c.place_told) {
            rt::view* box = find(QStringLiteral("msgboxtext"));
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text()
                            .remove(QChar(0x200B))
                            .startsWith(QStringLiteral(
                                "You left this game before its end, and the point where you stopped could not be "
                                "saved on the disk, but Resume finds it while Quorvel stays open.")))
                << box->text().toStdString();
            click(QStringLiteral("btnpositive"));
            settle();
        }
        EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);  // told once, and only what was not kept
        // This run's values are there, in memory where the file did not take them; the snapshot is cleaned up.
        rt::kvstore& temp = appstate::get().globalkvstemp;
        EXPECT_EQ(temp.get(QStringLiteral("returning")).toInt(), 1);
        EXPECT_TRUE(temp.listkeys().filter(QStringLiteral("ID-1Test Game"), Qt::CaseInsensitive).isEmpty());
        EXPECT_EQ(temp.in_memory(), c.temporary_in_memory);

        // Play Again, through the survey's question, starts the game again.
        page().settingsmap.insert(rt::vkey(QStringLiteral("survey")), QStringLiteral("https://survey.example.com/w"));
        advance(1500);
        click(page().swiftbutton_playagain.data());
        settle();
        ASSERT_TRUE(find(QStringLiteral("btncancel")));
        click(QStringLiteral("btncancel"));
        settle();
        EXPECT_FALSE(results_opened());
        EXPECT_TRUE(pagestack::get().contains(QStringLiteral("TestGame")));
        rt::kvstore& settings = appstate::get().globalkvs;
        EXPECT_EQ(settings.getdefault(QStringLiteral("https://survey.example.com/w"), 0).toInt(), 1);
        EXPECT_EQ(settings.in_memory(), c.settings_in_memory);
        EXPECT_EQ(reported, c.settings_in_memory ? 1 : 0);  // the settings file's refusal is reported, once
        for (const QString& piece : c.logged)
            EXPECT_TRUE(log.has(piece)) << piece.toStdString() << "\n" << log.lines.join('\n').toStdString();

        // Nothing is stored, uploaded or tried again later for a score that was not saved.
        recover();
        advance(60000);
        EXPECT_EQ(saved_scores(), before + (c.told.isEmpty() ? 1 : 0));
        settings.on_refused_writes(nullptr);
        settings.remove(QStringLiteral("https://survey.example.com/w"));
        pagestack::get().cleanupactivities({});
        settle();
    }
}

// The score history after a play whose score a full disk refused, with no earlier score: the tab
// says why there is nothing to chart instead of showing bare headings.
TEST_F(results_writes_test, the_score_history_of_a_play_that_could_not_be_saved_says_why_it_is_empty)
{
    ASSERT_EQ(saved_scores(), 0);
    open_game();
    start();
    failing_disk::arm(QStringLiteral("/gamedb.db"), SQLITE_FULL, true);
    play_to_the_end();
    ASSERT_TRUE(results_opened());
    advance(20);
    ASSERT_TRUE(page().built);
    const QString shown = history_tab_says(QStringLiteral("document.body.innerText.trim()"));
    EXPECT_EQ(shown, QString::fromLatin1(no_scores::unsaved_text));
    advance(1500);
    save_png("results_history_unsaved.png");
    failing_disk::disarm();
    EXPECT_EQ(saved_scores(), 0);
}

}  // namespace qv::test
