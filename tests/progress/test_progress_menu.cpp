// A player walks from the main menu to Scores by Area (a tap on an area opens its games, Back
// comes back) and, through the games list's score area of a tile, to Top Scores, whose Play
// opens the game.
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "progress_fixture.h"
#include "training/topscores.h"

using namespace qv;
using qv::test::progress_test;

TEST_F(progress_test, progress_menu_to_scores_by_area_and_top_scores_and_back)
{
    // A player kept from an earlier run: the menu shows its tiles at once.
    store("playername", "Ann");
    store("uniqueid", "ID-1");
    store("age", "25-30");
    store("yob", 1996);
    start();
    advance(10);
    play_at({"ATTENTION", "MATHFLOW"}, 110);

    click("pnlback8");
    advance(300);
    ASSERT_EQ(stack_keys().last(), "ScoresByArea2");
    EXPECT_EQ(shown_rows().size(), 3);
    click(overlay_of("Attention"));
    advance(300);
    ASSERT_EQ(stack_keys().last(), "GamesListFiltered");
    click("btnback");
    advance(300);
    ASSERT_EQ(stack_keys().last(), "ScoresByArea2");
    click("btnback");
    advance(300);
    ASSERT_EQ(stack_keys(), QStringList({"Main2"}));

    click("pnlback3");
    advance(300);
    ASSERT_EQ(stack_keys().last(), "GamesList");
    gamepanel2* tile = gameslist::get().gamepnls.value("MATHFLOW");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->pnlbattery, nullptr);
    int index = 0;
    while (index < db().gameslist2.size() &&
           db().gameslist2.at(index).value(QStringLiteral("acttxt")).toString() != "MATHFLOW")
        ++index;
    gameslist::get().fg->setscrollposition(index);  // the tile in sight
    advance(3000);                                  // the hint has faded
    click(tile->pnlbattery);
    advance(300);
    ASSERT_EQ(stack_keys().last(), "TopScoresActivity");
    click("swiftbutton_play");
    advance(300);
    ASSERT_EQ(stack_keys().last(), "HowTo2");
    EXPECT_EQ(howto2::get().howtoinfo.PlayActivity, "MATHFLOW");
    click("swiftbutton_play");
    advance(300);
    EXPECT_EQ(stack_keys().last(), "MATHFLOW");
}
