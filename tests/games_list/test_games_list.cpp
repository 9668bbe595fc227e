// The games list: built at the first resume, one tile per listed game in catalogue order; a
// return refreshes only the last-played tile; the scroll position comes back after a rotation;
// the rating prompt, the top-scores page's Play, dark mode, right to left, and scrolling.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "games_list/game_assets.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "games_list/howto2.h"
#include "games_list_fixture.h"
#include "pages/activityclass.h"
#include "platform/folders.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "ui/flexgrid.h"
#include "ui/percentilebar.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

gameslist& page() { return gameslist::get(); }

// The map is keyed by the game's acttxt. An unlisted key gives a null pointer, so a test that may
// meet one asserts the tile before it reads through it.
gamepanel2* tile(const QString& game) { return page().gamepnls.value(game); }

}  // namespace

TEST_F(games_list_test, the_first_resume_builds_one_tile_per_listed_game_in_catalogue_order)
{
    start();
    open("GamesList");
    EXPECT_EQ(stack_keys(), QStringList({"Main2", "GamesList"}));
    const rowlist& rows = db().gameslist2;
    ASSERT_EQ(rows.size(), 41);  // every page game; the two without a page are not listed
    // With the tiles keyed by acttxt, equal sizes also show that no two rows share a key. A
    // duplicate would overwrite its predecessor and leave the map smaller than the list.
    ASSERT_EQ(page().gamepnls.size(), rows.size());
    EXPECT_EQ(page().fg->itemcount, 41);
    // Each tile is looked up by its row's key and checked against the same row, so a tile that got
    // another row's name fails here. The lang1 column holds the name for language 1.
    for (int i = 0; i < rows.size(); ++i) {
        const QString game = rt::to_text(rows[i].value(QStringLiteral("acttxt")));
        gamepanel2* t = tile(game);
        ASSERT_NE(t, nullptr) << game.toStdString();
        EXPECT_EQ(t->lblgamename->text(), rt::to_text(rows[i].value(QStringLiteral("lang1"))));
        EXPECT_FALSE(t->imgicon->bitmap().isNull()) << game.toStdString();
        // No score has been added in this test, so the tiles all carry the caption of an unplayed
        // game.
        EXPECT_EQ(t->lblpercentile->text(), "Not yet played");
    }
    // Catalogue order: the first row of the grid holds the first game of the list.
    EXPECT_EQ(
        tile(rt::to_text(rows[0].value(QStringLiteral("acttxt"))))->tilepanel->parent_view()->parent_view()->top(), 0);
    EXPECT_EQ(page().title.titlelbl->text(), "Games");
    // The colour is written as alpha, red, green, blue: FF is opaque, then 02, 55 and 8F. In dark
    // mode the title bar is expected to have the same value.
    EXPECT_EQ(page().title.panel->color(), 0xFF02558Fu);
    EXPECT_FALSE(page().title.btninfo->bitmap().isNull());
    save_png("games_list_light.png");
}

TEST_F(games_list_test, coming_back_from_a_game_refreshes_only_the_last_played_tile)
{
    start();
    // Saved before the list opens, so this tile is built as a played one, while MATHFLOW is built
    // without a score.
    add_score("VOVIZADEZIVE", raw_for("VOVIZADEZIVE", 110), days_ago(2));
    open("GamesList");
    // A QPointer turns null when its view is destroyed. A plain pointer could compare equal by
    // chance if a rebuilt holder landed at the same address, so the check after the return would
    // prove less.
    QPointer<rt::view> holder = page().fgholder;
    gamepanel2* played = tile("MATHFLOW");
    gamepanel2* other = tile("VOVIZADEZIVE");
    ASSERT_TRUE(played && other);
    const QString other_caption = other->lblpercentile->text();
    EXPECT_EQ(played->lblpercentile->text(), "Not yet played");

    played->play();  // the how-to page opens over the list
    settle();
    EXPECT_EQ(pagestack::get().current_key(), "HowTo2");
    // The game saves a score (and the summaries) meanwhile; another game's score too.
    add_score("MATHFLOW", raw_for("MATHFLOW", 100), days_ago(0));
    // This second score gives the test its force: if the return refreshed every tile, this one
    // would gain a bar for today.
    add_score("VOVIZADEZIVE", raw_for("VOVIZADEZIVE", 140), days_ago(0));
    // The summaries are read again before the how-to page closes, because the list takes its new
    // numbers from them when it resumes.
    db().get_score_data();
    howto2::get().activity->finish();
    advance(300);
    EXPECT_EQ(pagestack::get().current_key(), "GamesList");
    EXPECT_EQ(page().fgholder, holder);  // no rebuild
    EXPECT_EQ(tile("MATHFLOW"), played);
    EXPECT_EQ(played->lblpercentile->text(), "Percentile:\n\n\n\n\n");
    // The bar's label is null until the tile has a percentile to show, so this must stop the test
    // before the next line reads through it.
    ASSERT_NE(played->todaypercentile.lblpercentile, nullptr);
    // The one score made with 100 stands at percentile 50. Being the game's sole score, it is
    // today's and the best at once, so both bars show 50.
    EXPECT_EQ(played->todaypercentile.lblpercentile->text(), "Today: 50");
    EXPECT_EQ(played->bestpercentile.lblpercentile->text(), "Best: 50");
    EXPECT_EQ(other->lblpercentile->text(), other_caption);  // untouched
    // The tile was built from a score two days old, so it had no bar for today. A refresh would
    // have found today's score and made one.
    EXPECT_EQ(other->todaypercentile.lblpercentile, nullptr);
}

TEST_F(games_list_test, a_last_played_game_of_another_player_refreshes_nothing)
{
    start();
    open("GamesList");
    gamepanel2* t = tile("MATHFLOW");
    add_score("MATHFLOW", raw_for("MATHFLOW", 100), days_ago(0));
    db().get_score_data();
    // The last-played entry is stored under "lastplayed" followed by the player's id. Here
    // MATHFLOW stands under a different id, so the list must build the key from the current player
    // to pass.
    appstate::get().globalkvs.put("lastplayed" + QString("someoneelse"), "MATHFLOW");
    appstate::get().globalkvs.remove("lastplayed" + db().uniqueid);
    // The how-to page is opened directly, not from a tile, because opening a game from its tile
    // writes the current player's last-played entry and would undo the setup above.
    pagestack::get().startactivity(&howto2::get(), "HowTo2");
    settle();
    howto2::get().activity->finish();
    advance(300);
    // A score for the game does exist by now, so a refresh of this tile would have replaced the
    // caption.
    EXPECT_EQ(t->lblpercentile->text(), "Not yet played");
}

TEST_F(games_list_test, a_rotation_rebuilds_the_list_and_brings_back_the_row_that_was_at_the_top)
{
    start();
    open("GamesList");
    // The expected positions depend on the column count: with one column, item 10 has row 10 to
    // itself, and with two it shares row 5 with item 11.
    ASSERT_EQ(page().fg->gridcols, 1);
    // Item 10's row at the top.
    const QString game = rt::to_text(db().gameslist2[10].value(QStringLiteral("acttxt")));
    // The row is two parents above the tile panel. The lambda looks the tile up again at each
    // call, because the rotation replaces the tiles and a kept pointer would point at a view of
    // the old list.
    const auto row_top = [&] { return int(tile(game)->tilepanel->parent_view()->parent_view()->top()); };
    page().fg->sv->scroll_to(0, row_top());
    settle();
    // The build counter is kept so that the test can tell one rebuild from none and from two.
    const int builds = page().runcount;
    resize_window(667, 375);
    EXPECT_EQ(page().fg->gridcols, 2);
    EXPECT_EQ(page().gamepnls.size(), 41);
    EXPECT_EQ(page().runcount, builds + 1);
    advance(100);  // the scroll position comes back 100 ms after the resume
    // The expected offset is measured in the new grid. It differs from the old one, since the same
    // item now stands in an earlier row.
    EXPECT_EQ(page().fg->sv->offset_y(), row_top());
    // Items 10 and 11 have the same parent row, as 10 / 2 and 11 / 2 both give 5.
    EXPECT_EQ(tile(game)->tilepanel->parent_view()->parent_view(),
              tile(rt::to_text(db().gameslist2[11].value(QStringLiteral("acttxt"))))
                  ->tilepanel->parent_view()
                  ->parent_view());
    save_png("games_list_landscape.png");
}

// A return from a game shows the row the person left from where it stood, below rows that grew
// for long names (German), at each size where rows grow: the game's caption is drawn at the same
// place in the window, pixel for pixel.
TEST_F(games_list_test, a_return_from_a_game_shows_the_row_it_left_from_where_it_stood)
{
    start({.lang = 5});
    const struct {
        int w, h;
    } sizes[] = {{360, 640}, {736, 414}, {1024, 600}};
    // The page is opened at the first size. At the later sizes it is already open, and the resize
    // alone lays it out again.
    bool opened = false;
    for (const auto& size : sizes) {
        const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h);
        resize_window(size.w, size.h);
        if (!opened)
            open("GamesList");
        opened = true;
        // Taken anew in each pass, after the resize, because a resize can rebuild the list and its
        // grid.
        const flexgrid& grid = *page().fg;
        // The lowest row that can stand a little below the view's top, where a count of rows of the
        // grid's height does not find it: rows above it grew.
        constexpr int below_top = 7;
        // This is the furthest the list can scroll. With a content of 5000 and a view of 500 it is
        // 4500, so a row at 4507 can still stand 7 below the top, and one at 4508 cannot.
        const double last_offset = grid.sv->content_height() - grid.sv->height();
        gamepanel2* left_from = nullptr;
        double top = -1;
        for (gamepanel2* t : std::as_const(page().gamepnls)) {
            const double row_top = t->tilepanel->parent_view()->parent_view()->top();
            // Keeps the lowest row that qualifies. The comparison is strict, so of two tiles in
            // one row the one met first stays chosen.
            if (row_top - below_top <= last_offset && row_top > top) {
                left_from = t;
                top = row_top;
            }
        }
        ASSERT_NE(left_from, nullptr) << where;
        ASSERT_NE(std::fmod(top - below_top, grid.itemheight), 0) << where << ": no row grew";
        grid.sv->scroll_to(0, int(top) - below_top);
        settle();
        // The same label is measured again after the return. That works because coming back from a
        // game keeps the tiles instead of rebuilding them.
        rt::label* caption = left_from->lblgamename;
        const QRect drawn(caption->mapTo(&window(), QPoint(0, 0)), caption->size());
        // The window is grabbed, not the label, so the picture shows what is really on screen at
        // that place, including any clipping or overlap.
        const QImage before = window().grab(drawn).toImage();

        left_from->play();
        settle();
        ASSERT_EQ(pagestack::get().current_key(), "HowTo2") << where;
        howto2::get().activity->finish();
        advance(300);
        ASSERT_EQ(pagestack::get().current_key(), "GamesList") << where;
        // The position is compared before the pixels, so a row that moved is reported with its
        // numbers and not just as two unequal images.
        const QPoint at = caption->mapTo(&window(), QPoint(0, 0));
        EXPECT_EQ(at.y(), drawn.y()) << where;
        EXPECT_EQ(at.x(), drawn.x()) << where;
        EXPECT_TRUE(window().grab(drawn).toImage() == before) << where;
        save_png(QStringLiteral("games_list_return_de_%1x%2.png").arg(size.w).arg(size.h));
    }
}

TEST_F(games_list_test, the_rating_prompt_runs_after_a_game_only_when_the_remote_setting_asks_for_it)
{
    start();
    // The last score of 120 lies above the threshold of 100, and the type is set as well. The
    // location is then the one setting that differs between the two halves of the test.
    db().lastssscore = 120.0f;
    globalvars::get().remotecfgdata.RateThreshhold = 100;
    globalvars::get().remotecfgdata.Review_Bugger_Type = "Like_Screen";
    globalvars::get().remotecfgdata.Review_Bugger_Location = "Main_Menu";
    open("GamesList");
    settle();
    EXPECT_EQ(find("btnnegative"), nullptr);

    globalvars::get().remotecfgdata.Review_Bugger_Location = "After_Game";
    // The setting changed while the list was open. Opening and closing the how-to page makes the
    // list resume, and that resume brings the prompt.
    pagestack::get().startactivity(&howto2::get(), "HowTo2");
    settle();
    howto2::get().activity->finish();
    advance(300);
    settle();
    EXPECT_NE(find("btnnegative"), nullptr);  // the prompt's first question
}

TEST_F(games_list_test, without_a_rating_prompt_the_page_still_clears_returning)
{
    start();
    globalvars::get().remotecfgdata.Review_Bugger_Location = "After_Game";
    // Back on the how-to page leaves this flag at 1. The list has to reset it even when no prompt
    // is shown, or the flag would outlive the return it stands for.
    appstate::get().globalkvstemp.put("returning", 1);
    open("GamesList");
    EXPECT_EQ(appstate::get().globalkvstemp.get("returning").toInt(), 0);
}

TEST_F(games_list_test, play_on_the_score_history_page_starts_the_kept_tile_of_that_game)
{
    start();
    open("GamesList");
    auto& temp = appstate::get().globalkvstemp;
    // An empty name and an unknown one both find no tile, and the list must then stay where it is.
    for (const char* none : {"", "NOSUCHGAME"}) {
        temp.put("lasttsgame", QString::fromLatin1(none));
        // The call is queued by name and runs later, so time has to pass before the stack is
        // checked. The page object must offer a sub of this name.
        rt::call_sub_delayed(&page(), "StartFromScores");
        advance(100);
        EXPECT_EQ(pagestack::get().current_key(), "GamesList") << none;
    }
    temp.put("lasttsgame", "MATHFLOW");
    rt::call_sub_delayed(&page(), "StartFromScores");
    advance(100);
    EXPECT_EQ(pagestack::get().current_key(), "HowTo2");
    EXPECT_EQ(rt::to_text(howto2::get().howtoinfo.PlayActivity), "MATHFLOW");
}

TEST_F(games_list_test, in_dark_mode_the_page_is_black_and_the_title_bar_stays_blue)
{
    start({.dark = true});
    open("GamesList");
    // Confirms that the start option reached the global flag. Without it, the colour checks below
    // would fail with no hint of the cause.
    ASSERT_TRUE(globalvars::get().darkmode);
    EXPECT_EQ(page().activity->getcolor(), 0xFF000000u);
    EXPECT_EQ(page().title.panel->color(), 0xFF02558Fu);
    gamepanel2* t = tile("MATHFLOW");
    EXPECT_EQ(t->tilepanel->color(), 0xFF000000u);
    // The tile's inner panel is a little lighter than the black page, which keeps the tiles apart
    // from their background.
    EXPECT_EQ(t->panelbackground->color(), qRgb(20, 20, 20));
    save_png("games_list_dark.png");
}

TEST_F(games_list_test, right_to_left_mirrors_the_title_bar_and_the_tiles_and_keeps_their_alignment)
{
    start({.lang = 6});
    // Today's score gives the tile its bars, so the saved picture shows the mirrored bars as well.
    add_score("VOVIZADEZIVE", raw_for("VOVIZADEZIVE", 112), days_ago(0));
    open("GamesList");
    const int W = page().activity->getwidth();
    // Mirrored, the back button lies in the right half. The title's alignment stays CENTER, as a
    // centred text has no side to swap.
    EXPECT_GT(page().title.btnback->left(), W / 2);
    EXPECT_EQ(page().title.titlelbl->horizontal_alignment(), "CENTER");
    gamepanel2* t = tile("VOVIZADEZIVE");
    EXPECT_GT(t->imgicon->left(), t->tilepanel->width() / 2);  // the icon on the right
    EXPECT_EQ(t->lblgamename->text(), "Voviza Dezive");
    save_png("games_list_rtl.png");
    // The mirrored tile still opens its game.
    advance(3000);  // the score-history hint has faded
    // The tap goes to the icon, which the mirroring moved to the other side, so this also shows
    // that the tap area covers the new place.
    click(t->imgicon);
    advance(50);
    EXPECT_EQ(pagestack::get().current_key(), "HowTo2");
}

// A tile refreshed on the return from its game draws its bars as the mirrored tile drew them at
// the build: each fill grows from the right end of its track.
class games_list_look_test : public games_list_test, public ::testing::WithParamInterface<bool> {};

TEST_P(games_list_look_test, right_to_left_a_tile_refreshed_after_its_game_fills_its_bars_from_the_right)
{
    const bool dark = GetParam();
    {
        start({.lang = 6, .dark = dark});
        // One tile gets its score before the list is built and the other during its game. The two
        // ways of drawing the bars are then measured by the same rule.
        add_score("RERODIZURED", raw_for("RERODIZURED", 112), days_ago(1));
        open("GamesList");
        gamepanel2* built = tile("RERODIZURED");
        gamepanel2* played = tile("VOVIZADEZIVE");
        ASSERT_TRUE(built && played);
        played->play();
        settle();
        add_score("VOVIZADEZIVE", raw_for("VOVIZADEZIVE", 100), days_ago(0));
        db().get_score_data();
        howto2::get().activity->finish();
        advance(300);
        ASSERT_EQ(pagestack::get().current_key(), "GamesList");
        // The built tile has no bar for today in this list, since its score is from yesterday.
        for (const percentilebar* bar : {&built->bestpercentile, &played->bestpercentile, &played->todaypercentile}) {
            ASSERT_NE(bar->percentilepanel, nullptr);
            const rt::view* fill = bar->percentilepanel;
            EXPECT_GT(fill->left(), 0);
            // The fill ends exactly at the track's right end. On a track of 100, a fill of 50 must
            // start at 50. Unmirrored it would start at 0 and fail the check above.
            EXPECT_EQ(fill->left() + fill->width(), bar->fullpanel->width());
        }
        advance(3000);  // the score-history hint has faded
        save_png(QStringLiteral("games_list_rtl_return_%1.png").arg(dark ? "dark" : "light"));
    }
}
// The last argument names the cases "light" and "dark" in the test output instead of by index.
// GoogleTest accepts letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(looks, games_list_look_test, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "dark" : "light"); });

TEST_F(games_list_test, right_to_left_a_levelled_game_shows_the_picture_whose_digit_reads_right_mirrored)
{
    start({.lang = 6});
    open("GamesList");
    const QString dir = rt::folders::assets();
    // (tile, the picture its mirrored icon shows)
    const std::pair<const char*, const char*> cases[] = {{"ANTICIPATION2", "anticipationlevel2_rtl.png"},
                                                         {"VOVIZADEZIVE", "vovizadezive.png"}};
    for (const auto& [game, file] : cases) {
        gamepanel2* t = tile(game);
        ASSERT_NE(t, nullptr) << game;
        // The expected picture goes through the same loader at the icon's own size and pixel
        // ratio. At another size the scaled pixels would differ and the comparison would mean
        // nothing.
        const QImage expected = game_assets::load_icon(dir, QString::fromLatin1(file),
                                                       QSize(int(t->imgicon->width()), int(t->imgicon->height())),
                                                       t->imgicon->devicePixelRatioF());
        // A missing file must stop the test here, because two null images compare equal and the
        // next check would pass without a picture.
        ASSERT_FALSE(expected.isNull()) << file;
        EXPECT_EQ(t->imgicon->bitmap(), expected) << game;
    }
    save_png("games_list_rtl_levels.png");
}

TEST_F(games_list_test, the_list_scrolls_by_drag_and_wheel_and_a_drag_opens_no_game)
{
    start();
    open("GamesList");
    gamepanel2* t = tile(rt::to_text(db().gameslist2[2].value(QStringLiteral("acttxt"))));
    const QPoint startp = t->panelclick->mapTo(&window(), QPoint(40, 40));
    // QTest sends events straight to the widget it is given, so the test first asks the window
    // which child lies under the point, as a real press would.
    QWidget* target = window().childAt(startp);
    ASSERT_NE(target, nullptr);
    // Each point is fixed in the window and mapped to the target at the time of use. The target
    // moves with the scrolled content, so a fixed local point would drift along with it.
    auto at = [&](int dy) { return target->mapFrom(&window(), startp - QPoint(0, dy)); };
    QTest::mousePress(target, Qt::LeftButton, {}, at(0));
    for (int i = 1; i <= 10; ++i) {
        advance(100);
        QTest::mouseMove(target, at(20 * i));
    }
    QTest::mouseRelease(target, Qt::LeftButton, {}, at(200));
    advance(500);
    // Ten moves of 20 make a drag of 200, of which 180 arrive as scrolling: the first 20 go into
    // starting the drag. Half a second after the release the list has not run on.
    EXPECT_EQ(page().fg->sv->offset_y(), 180);
    EXPECT_EQ(pagestack::get().current_key(), "GamesList");  // the drag was no tap

    const QPointF p(10, 10);
    QWidget* viewport = page().fg->sv->panel()->parentWidget();
    // An angle delta of -120 is one notch of a common mouse wheel, turned so that the list moves
    // further down.
    QWheelEvent e(p, viewport->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &e);
    settle();
    EXPECT_GT(page().fg->sv->offset_y(), 180);
}

TEST_F(games_list_test, a_tap_on_a_tile_opens_the_how_to_page_of_its_game)
{
    start();
    open("GamesList");
    gamepanel2* t = tile("VOVIZADEZIVE");
    click(t->panelclick);
    EXPECT_EQ(pagestack::get().current_key(), "GamesList");  // the ripple's 50 ms first
    advance(50);
    EXPECT_EQ(pagestack::get().current_key(), "HowTo2");
    const howtodata& info = howto2::get().howtoinfo;
    EXPECT_EQ(info.GameTitle, "Voviza Dezive");
    EXPECT_EQ(info.PlayActivityName, "VOVIZADEZIVE");
    EXPECT_EQ(info.InstructionFile, "VOVIZADEZIVE");
    EXPECT_FALSE(info.HowToText.isEmpty());
    // A database null turned into text could read "null", which would pass the check for an empty
    // text.
    EXPECT_NE(info.HowToText, "null");
    EXPECT_EQ(rt::to_text(appstate::get().globalkvs.get("lastplayed" + db().uniqueid)), "VOVIZADEZIVE");
}

TEST_F(games_list_test, two_quick_taps_on_two_tiles_open_the_first_game_only)
{
    start();
    open("GamesList");
    click(tile("VOVIZADEZIVE")->panelclick);
    // No time passes between the clicks, so the second tap comes while the first is still waiting
    // out its 50 ms.
    click(tile("RERODIZURED")->panelclick);
    advance(50);
    // The first wait lets the first tap open its page. This one gives a wrongly queued second tap
    // the time to show itself.
    advance(100);
    EXPECT_EQ(pagestack::get().current_key(), "HowTo2");
    EXPECT_EQ(rt::to_text(howto2::get().howtoinfo.PlayActivity), "VOVIZADEZIVE");
    EXPECT_EQ(howto2::get().lblgametitle->text(), "Voviza Dezive");
    // The pending state is asked of the class, not of one tile. Left set, it would outlast this
    // page and concern the other tiles too.
    EXPECT_FALSE(gamepanel2::play_pending());
}

TEST_F(games_list_test, a_page_opened_without_the_normal_start_closes_itself)
{
    start();
    // A run count of zero is what the page sees when the normal start did not happen. It is reset
    // after start() because the fixture has made a normal start by then.
    globalvars::get().runcount = 0;
    open("GamesList");
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    // The page must give up before it builds any tiles, not build the list and then close.
    EXPECT_TRUE(page().gamepnls.isEmpty());
}
