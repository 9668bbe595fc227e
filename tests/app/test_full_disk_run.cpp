// A disk that is full when Quorvel starts and stays full: the start says it in one box (what is
// safe, what is kept only until Quorvel closes, what to do), and the games after it ask for no
// tap: what a game could not save by itself is said on its results page, and a paused game
// resumes where it stopped.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <memory>

#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games_list/gameresults.h"
#include "menu_fixture.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/sql.h"
#include "platform_ui/appearance.h"
#include "support/failing_disk.h"
#include "support/failing_writes.h"

namespace qv::test {
namespace {

const QString pool_sentence = QStringLiteral(
    "You played this game, but the list of items it has shown could not be saved, so some may come again sooner.");

class full_disk_run_test : public menu_test {
protected:
    void TearDown() override
    {
        writes_.reset();
        failing_disk::disarm();
        failing_disk::uninstall();
        rt::sql::keep_in_memory(home(), QStringLiteral("gamedb.db"), false);
        menu_test::TearDown();
    }
    // An earlier run kept Ann with a score.
    void earlier_run()
    {
        store_player();
        start_menu();
        told_boxes();
        db().saveusertodb();
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                      "VALUES ('MATHFLOW', '', 100, ?, ?, '2026-01-02 09:00:00', 'NO')"),
                       {db().uniqueid, db().playername});
        end_run();
    }
    // Every file of the data folder refuses what is written to it from now on.
    void fill_the_disk()
    {
        failing_disk::install();
        failing_disk::arm_every_file(SQLITE_FULL);
        writes_ = std::make_unique<failing_writes>(rt::files::write_step::write, ENOSPC);
    }
    // The boxes showing now, each answered OK, counted.
    QStringList answer_boxes()
    {
        const QStringList told = told_boxes();
        boxes_ += told.size();
        return told;
    }
    stepgame* game_of(const QString& page) const
    {
        auto* p = dynamic_cast<stepgame_page*>(pagestack::find_page(page));
        return p && p->game ? p->game.get() : nullptr;
    }
    void press_start(const QString& page)
    {
        stepgame* g = game_of(page);
        ASSERT_NE(g, nullptr) << page.toStdString();
        ASSERT_TRUE(g->startbuttonlabel) << page.toStdString();
        click(g->startbuttonlabel.data());
        advance(300);
    }
    // The game from its page to its results page (its time runs out), then back to the menu.
    void play(const QString& page, bool pause_once)
    {
        pagestack::get().startactivity(page);
        advance(300);
        answer_boxes();
        press_start(page);
        answer_boxes();
        if (pause_once) {
            // Another program to the front, then the window turned: the page is built again from
            // the place saved at the pause, and Resume goes on from there.
            advance(3000);
            pagestack::get().application_background();
            advance(1000);
            pagestack::get().application_foreground();
            advance(300);
            resize_window(667, 375);
            answer_boxes();
            stepgame* g = game_of(page);
            ASSERT_NE(g, nullptr);
            // The rebuilt page goes on by itself, or offers Resume; never Start again.
            if (g->startbuttonlabel && g->startbuttonlabel->isVisible()) {
                EXPECT_EQ(g->startbuttonlabel->text(), QStringLiteral("Resume"));
                press_start(page);
                answer_boxes();
            }
            g = game_of(page);
            ASSERT_NE(g, nullptr);
            EXPECT_TRUE(g->statusdata.Playing);
            EXPECT_FALSE(g->statusdata.Paused);
            EXPECT_EQ(g->statusdata.Location, QStringLiteral("ingame"));
        }
        for (int s = 0; s < 400 && !pagestack::get().contains(QStringLiteral("GameResults")); ++s) {
            advance(1000);
            answer_boxes();
        }
        ASSERT_TRUE(pagestack::get().contains(QStringLiteral("GameResults"))) << page.toStdString();
        advance(1500);
        answer_boxes();
        if (pause_once)
            resize_window(375, 667);
    }
    void back_to_menu()
    {
        for (int i = 0; i < 10 && pagestack::get().current_key() != QLatin1String("Main2"); ++i) {
            if (activityclass* a = pagestack::get().current())
                a->finish();
            advance(300);
            answer_boxes();
        }
    }

    int boxes_ = 0;
    std::unique_ptr<failing_writes> writes_;
};

}  // namespace

// Both files share the disk and its cause: one story names the data folder once, says the players
// and scores are safe and that what is done now is kept only until Quorvel closes, and what to do.
TEST_F(full_disk_run_test, a_start_on_a_full_disk_tells_its_files_in_one_story)
{
    earlier_run();
    fill_the_disk();
    resize_window(375, 667);
    start_menu();
    advance(300);
    save_png(QStringLiteral("full_disk_start_one_story.png"));
    QStringList told = answer_boxes();
    for (QString& t : told)
        t.remove(QChar(0x2066)).remove(QChar(0x2069));  // the marks that keep the path left to right
    ASSERT_EQ(told.size(), 1) << told.join("\n---\n").toStdString();
    const QString folder = QDir::toNativeSeparators(home());
    EXPECT_TRUE(told.first().startsWith(
        "Your players and scores are safe in their file and shown as they are, but Quorvel cannot save in it now: "
        "what you do now is kept only until Quorvel closes. The disk that holds " +
        folder + " is full. Make room on the disk, then start Quorvel again."))
        << told.first().toStdString();
    EXPECT_EQ(told.first().count(QStringLiteral("is full")), 1) << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("From now on"))) << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("qvsettings.txt"))) << told.first().toStdString();
    // The settings the run changes are kept until it closes, without another word.
    EXPECT_NO_THROW(appstate::get().globalkvs.put(QStringLiteral("probe"), 1));
    advance(300);
    EXPECT_TRUE(answer_boxes().isEmpty());
}

// Ten games on the disk that stays full: no box after the start's; the games that keep a list of
// the items they have shown say on their results page that it was not saved; a paused game resumes.
TEST_F(full_disk_run_test, ten_games_on_a_disk_that_stays_full_ask_for_no_tap)
{
    earlier_run();
    fill_the_disk();
    start_menu();
    advance(300);
    ASSERT_EQ(answer_boxes().size(), 1);
    boxes_ = 0;
    const struct {
        const char* page;
        bool keeps_a_pool;  // the list of the items it has shown
    } games[] = {{"DIVIDEDATTENTION1", true}, {"MATHOPERATIONS", false}, {"ZOZORIDOVA2", true}, {"MATHFLOW", false},
                 {"DIVIDEDATTENTION1", true}, {"MENTALROTATION", false}, {"ZOZORIDOVA2", true}, {"MATHSTAR2", false},
                 {"DIVIDEDATTENTION1", true}, {"MIRRORIMAGES", false}};
    int n = 0;
    for (const auto& g : games) {
        SCOPED_TRACE(g.page);
        play(QString::fromLatin1(g.page), n++ == 2);
        const QString results = gameresults::get().lblresults ? gameresults::get().lblresults->html() : QString();
        EXPECT_EQ(results.contains(pool_sentence), g.keeps_a_pool) << results.toStdString();
        if (n == 1)
            save_png(QStringLiteral("full_disk_results_pool_not_saved.png"));
        back_to_menu();
    }
    EXPECT_EQ(boxes_, 0);
    // Nothing of the place reached the disk: the place was kept for the run only.
    EXPECT_TRUE(QDir(home()).entryList({QStringLiteral("*SavedPlace")}, QDir::Files).isEmpty());
}

}  // namespace qv::test

namespace qv::test {

// The start's one story and a results page that says what the game could not save, as a person
// sees them in light, in dark and right to left (Arabic); pictures in the tests' picture folder.
TEST_F(full_disk_run_test, the_full_disk_story_and_the_results_note_in_each_look)
{
    const struct {
        const char* name;
        int style;
        int langno;
    } looks[] = {
        {"light", rt::appearance::light, 1}, {"dark", rt::appearance::dark, 1}, {"arabic", rt::appearance::light, 6}};
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        rt::appearance::get().force_style(l.style);
        store_language(l.langno);
        earlier_run();
        fill_the_disk();
        start_menu();
        advance(300);
        save_png(QStringLiteral("full_disk_start_%1.png").arg(QLatin1String(l.name)));
        EXPECT_EQ(answer_boxes().size(), 1);
        play(QStringLiteral("ZOZORIDOVA2"), false);
        const QString results = gameresults::get().lblresults ? gameresults::get().lblresults->html() : QString();
        EXPECT_TRUE(results.contains(appstate::get().db.translate(pool_sentence))) << results.toStdString();
        save_png(QStringLiteral("full_disk_results_%1.png").arg(QLatin1String(l.name)));
        end_run();
        writes_.reset();
        failing_disk::disarm();
        failing_disk::uninstall();
        rt::sql::keep_in_memory(home(), QStringLiteral("gamedb.db"), false);
    }
    rt::appearance::get().force_style(rt::appearance::light);
}

}  // namespace qv::test
