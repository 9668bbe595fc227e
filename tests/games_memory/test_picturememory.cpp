// The face and object memory pages: each opens its game with its own settings, a game is played
// to its end and saved, Restart builds the page again, closing the page stops the study
// countdown, the pictures do not repeat between games, and a page built before the start closes.
#include <gtest/gtest.h>

#include <QSet>

#include "engine/griditem.h"
#include "games/memory/picturememory.h"
#include "games_fixture.h"
#include "pages/activityclass.h"

namespace qv::test {

namespace {

// One picture game as a test parameter. The study time and the single flag steer the fixture's
// waiting and answering, and the texts are compared with what the page has set up.
struct picture_game_case {
    const char* page;
    const char* score_key;
    // A function and not a reference, so filling the table at start-up does not create the modules
    // before a test has been set up.
    picturememory& (*module)();
    const char* prefix;
    int study_seconds;
    bool single;
};

const picture_game_case games[] = {
    {"FACEMEMORY1", "FACEMEMORYLEVEL1", []() -> picturememory& { return facememory1::get(); }, "faces", 15, false},
    {"FACEMEMORY2", "FACEMEMORYLEVEL2", []() -> picturememory& { return facememory2::get(); }, "faces", 15, true},
    {"OBJECTMEMORY1", "OBJECTMEMORYLEVEL1", []() -> picturememory& { return objectmemory1::get(); }, "objects", 10,
     false},
    {"OBJECTMEMORY2", "OBJECTMEMORYLEVEL2", []() -> picturememory& { return objectmemory2::get(); }, "objects", 15,
     true},
};

// Runs the same tests on each of the four games. The accessors reach the page through the module
// on every call, since a restart replaces the page object. A test calls begin first, then study,
// and then answers by grid or by single picture.
class picturememory_test : public games_test, public ::testing::WithParamInterface<picture_game_case> {
protected:
    const picture_game_case& c() const { return GetParam(); }
    picturememory& m() { return c().module(); }
    memorygamepagetype& mg() { return *m().memorygame; }
    stepgame& g() { return *mg().game; }
    void begin()
    {
        open(QString::fromLatin1(c().page));
        // A failed assertion here leaves begin() alone and not the calling test.
        ASSERT_TRUE(m().memorygame);
        start(g());
    }
    void study() { advance(3 * c().study_seconds * 1000 + 100); }
    bool studied(const QString& n) { return g().extralistinfo.List1.contains(n); }
    // A grid answered with every studied picture picked, then "Finished" and its wait.
    void answer_grid(bool miss_one)
    {
        // With miss_one set, the first studied picture is passed over and the rest are picked.
        bool missed = false;
        for (griditem* i : mg().gr->itemslist)
            if (studied(i->get_tag())) {
                if (miss_one && !missed) {
                    missed = true;
                    continue;
                }
                mg().gr->griditem_click(i, i->get_tag());
            }
        click(g().response1.data());
        advance(3000 + 150 + 50);
    }
    // One picture answered: right unless wrong.
    void answer_picture(bool wrong)
    {
        const QString shown = g().extralistinfo.List2.get(g().ongoinggameinfo.CurrentTrial).toString();
        // Seen and meant to be right, or new and meant to be wrong, gives the first button. The
        // other two cases give the second.
        click(studied(shown) != wrong ? g().response1.data() : g().response2.data());
        advance(150 + 50);
    }
    void play_flawless()
    {
        study();
        for (int t = 0; t < 60 && !results_opened(); ++t)
            c().single ? answer_picture(false) : answer_grid(false);
    }
};

}  // namespace

TEST_P(picturememory_test, the_page_opens_its_game_with_its_settings)
{
    begin();
    const gamedatainfo& o = *g().configdata;
    EXPECT_EQ(o.TopScoresString, QString::fromLatin1(c().score_key));
    EXPECT_EQ(o.CallingActivityName, QString::fromLatin1(c().page));
    // Both forms go through 54 pictures, one at a time or as 6 grids of 9.
    EXPECT_EQ(o.TrialCount, c().single ? 54 : 6);
    EXPECT_EQ(o.Buttons, c().single ? 2 : 1);
    EXPECT_EQ(o.ExcludeVisualFeedback, !c().single);
    EXPECT_EQ(o.ParentObject.data(), &m());
    // The engine reports to the memorygame page, while the parent is the module around it. The
    // cast makes both sides pointers to the same base type.
    EXPECT_EQ(o.CallingObject, static_cast<game_callbacks*>(m().memorygame.data()));
    EXPECT_EQ(mg().stimulisubfolder, QString::fromLatin1(c().prefix));
    // Each study page shows for its seconds.
    advance(c().study_seconds * 1000 - 500);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 0);
    advance(1000);
    EXPECT_EQ(g().extragameinfo.ExtraNum1, 1);
}

TEST_P(picturememory_test, a_flawless_game_is_played_to_its_end_and_saved)
{
    begin();
    play_flawless();
    ASSERT_TRUE(results_opened());
    // A grid game: 9 points and 1 for the flawless grid, six times; else one a picture.
    EXPECT_EQ(saved_score(QString::fromLatin1(c().score_key)),
              c().single ? QStringLiteral("54") : QStringLiteral("60"));
}

TEST_P(picturememory_test, restart_builds_the_game_page_again)
{
    begin();
    advance(1000);
    // Kept just to be compared with the new address. The restart replaces the object, so it must
    // not be dereferenced afterwards.
    memorygamepagetype* before = m().memorygame;
    g().restart_click();
    settle();
    ASSERT_TRUE(m().memorygame);
    EXPECT_NE(m().memorygame.data(), before);
    EXPECT_EQ(g().statusdata.Location, QStringLiteral("start"));
    ASSERT_TRUE(g().startbuttonlabel);
    EXPECT_TRUE(g().startbuttonlabel->is_visible());
    start(g());
    EXPECT_EQ(mg().gr->itemslist.size(), 9);
}

TEST_P(picturememory_test, closing_the_page_stops_the_study_countdown_and_going_away_does_not)
{
    begin();
    advance(1000);
    ASSERT_TRUE(mg().memtimer);
    // The countdown is running before the first pause, so its state afterwards tells the two kinds
    // of pause apart: false, for going away, leaves the timer enabled, and true, for closing,
    // stops it.
    m().activity_pause(false);
    EXPECT_TRUE(mg().memtimer->enabled());
    click(g().startbuttonlabel.data());
    settle();
    m().activity_pause(true);
    EXPECT_FALSE(mg().memtimer->enabled());
}

TEST_P(picturememory_test, the_next_game_shows_other_pictures)
{
    // Empties the list stored for this game, so that pictures recorded by earlier games do not
    // affect the first draw.
    misc::get().data_list_persist(rt::list::make(), QString::fromLatin1(c().score_key) + QStringLiteral("STIM"),
                                  qv::unkept::pool);
    begin();
    const QVariantList first = g().extralistinfo.List2.items();
    close_pages();
    begin();
    const QVariantList second = g().extralistinfo.List2.items();
    // Without the count an empty second list would pass the loop below unchecked.
    ASSERT_EQ(second.size(), 54);
    for (const QVariant& n : second)
        EXPECT_FALSE(first.contains(n)) << n.toString().toStdString();
}

// Names each instance after its page, for example FACEMEMORY1. Test names must be unique and free
// of special characters, which the page names are.
INSTANTIATE_TEST_SUITE_P(games, picturememory_test, ::testing::ValuesIn(games),
                         [](const auto& info) { return std::string(info.param.page); });

class picturememory_page_test : public games_test {};

TEST_F(picturememory_page_test, a_page_built_before_the_main_menu_closes_itself)
{
    open(QStringLiteral("RERODIZURED"));
    // A run count of 0 stands for a start in which the main menu has not been built. It is global,
    // so it is set to 1 again at the end for the tests that follow.
    globalvars::get().runcount = 0;
    open(QStringLiteral("FACEMEMORY1"));
    settle();
    EXPECT_FALSE(facememory1::get().memorygame);
    // Only the page itself goes: the page under it stays.
    EXPECT_FALSE(pagestack::get().contains(QStringLiteral("FACEMEMORY1")));
    EXPECT_TRUE(pagestack::get().contains(QStringLiteral("RERODIZURED")));
    globalvars::get().runcount = 1;
}

TEST_F(picturememory_page_test, the_grids_and_the_single_pictures_light_dark_and_landscape)
{
    for (bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        if (dark)
            resize_window(800, 480);
        open(QStringLiteral("FACEMEMORY1"));
        memorygamepagetype& mg = *facememory1::get().memorygame;
        start(*mg.game);
        save_png(dark ? QStringLiteral("facememory1_study_dark_landscape.png")
                      : QStringLiteral("facememory1_study_light.png"));
        advance(45100);
        griditem* a = mg.gr->itemslist[0];
        // One picture is picked first so that the saved image also shows a selected one.
        mg.gr->griditem_click(a, a->get_tag());
        save_png(dark ? QStringLiteral("facememory1_recall_dark_landscape.png")
                      : QStringLiteral("facememory1_recall_light.png"));
        close_pages();
    }
    // Dark mode and the reading direction are global and outlive the page, so both are set back
    // after use.
    globalvars::get().darkmode = false;
    globalvars::get().righttoleft = true;
    open(QStringLiteral("OBJECTMEMORY2"));
    memorygamepagetype& mg = *objectmemory2::get().memorygame;
    start(*mg.game);
    advance(45100);
    save_png(QStringLiteral("objectmemory2_recall_rtl.png"));
    globalvars::get().righttoleft = false;
    EXPECT_TRUE(mg.imagestimulus);
}

}  // namespace qv::test

namespace qv::test {

// Plays all 54 pictures with a resize before the eleventh and a pause before the thirty-first, and
// checks that neither moves the game on or loses answers.
TEST_F(picturememory_page_test, a_player_who_resizes_and_pauses_mid_recall_and_errs_gets_the_games_score)
{
    open(QStringLiteral("OBJECTMEMORY2"));
    stepgame* g = objectmemory2::get().memorygame->game.get();
    start(*g);
    advance(3 * 15 * 1000 + 100);
    int wrong = 0;
    for (int t = 0; t < 54 && !results_opened(); ++t) {
        if (t == 10) {
            resize_window(800, 480);
            // A resize can build the page again, so the engine pointer is fetched anew. The game
            // may come back paused, and then it needs a click on the start button.
            g = objectmemory2::get().memorygame->game.get();
            if (g->statusdata.Paused) {
                click(g->startbuttonlabel.data());
                settle();
            }
            ASSERT_EQ(g->ongoinggameinfo.CurrentTrial, 10);
        }
        if (t == 30) {
            objectmemory2::get().activity_pause(false);
            settle();
            click(g->startbuttonlabel.data());
            settle();
            ASSERT_EQ(g->ongoinggameinfo.CurrentTrial, 30);
        }
        const QString shown = g->extralistinfo.List2.get(g->ongoinggameinfo.CurrentTrial).toString();
        // Turns 0, 4, 8 up to 52 are wrong, 14 in all, which leaves a score of 40.
        const bool right = t % 4 != 0;
        wrong += right ? 0 : 1;
        click(g->extralistinfo.List1.contains(shown) == right ? g->response1.data() : g->response2.data());
        advance(150 + 50);
    }
    ASSERT_TRUE(results_opened());
    EXPECT_EQ(saved_score(QStringLiteral("OBJECTMEMORYLEVEL2")), QString::number(54 - wrong));
    // Exactly one row may be saved, in spite of the interruptions.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAME=?"), {QStringLiteral("OBJECTMEMORYLEVEL2")})
                  .toInt(),
              1);
}

}  // namespace qv::test

namespace qv::test {

TEST_F(picturememory_page_test, play_again_on_the_results_page_starts_a_new_game)
{
    open(QStringLiteral("OBJECTMEMORY1"));
    memorygamepagetype* first = objectmemory1::get().memorygame;
    start(*first->game);
    advance(3 * 10 * 1000 + 100);
    // Each of the six grids is finished without a picture picked. The score does not matter here,
    // only that the results open.
    for (int t = 0; t < 6; ++t) {
        click(objectmemory1::get().memorygame->game->response1.data());
        advance(3000 + 150 + 50);
    }
    ASSERT_TRUE(results_opened());
    advance(2000);
    pagestack::get().fill_titlemap();  // as start-up does
    click(QStringLiteral("swiftbutton_playagain"));
    advance(1000);
    EXPECT_FALSE(results_opened());
    ASSERT_TRUE(objectmemory1::get().memorygame);
    stepgame& g = *objectmemory1::get().memorygame->game;
    // The new game must wait at its start button, as on a first opening, and then show a full grid
    // of nine.
    EXPECT_EQ(g.statusdata.Location, QStringLiteral("start"));
    ASSERT_TRUE(g.startbuttonlabel);
    EXPECT_TRUE(g.startbuttonlabel->is_visible());
    start(g);
    EXPECT_EQ(objectmemory1::get().memorygame->gr->itemslist.size(), 9);
}

}  // namespace qv::test
