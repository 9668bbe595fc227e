// The game tile: its score display for each state of the player's scores, the score-history
// hint's ten-minute throttle, the extended layout, taps (only a released touch plays) and the
// score-history area.
#include <QTest>
#include <cerrno>
#include <functional>
#include <optional>

#include "games_list/gamepanel2.h"
#include "games_list/howto2.h"
#include "games_list_fixture.h"
#include "misc/misc.h"
#include "pages/page_module.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/page.h"
#include "support/failing_system_calls.h"
#include "training/topscores.h"
#include "ui/percentilebar.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

// Records what a tile raises on its list page.
class list_probe : public rt::sub_host {
public:
    list_probe()
    {
        // The tile raises its event by this name, so the handler has to be registered under
        // exactly this text. A tap that starts a game and a tap that opens the score history both
        // arrive here, as the tests below show.
        def(QStringLiteral("GamePanel_Play_Click"), [this] { ++play_clicks; });
    }
    int play_clicks = 0;
};

// A test first puts the player's state in place (age, switches, summaries) and then calls
// make_tile, because the tile works out its score display while it is built. A later change of the
// summaries shows only after get_local_scores() on the tile.
class game_tile_test : public games_list_test {
protected:
    void SetUp() override
    {
        games_list_test::SetUp();
        // options() is virtual, so a derived fixture can start the program in another language or
        // in dark mode without repeating this set-up. The page for the cells can be pushed only
        // once the program runs.
        start(options());
        db().get_score_data();  // loads the percentile table
        cell_page = push_page();
    }
    virtual test::start_options options() const { return {}; }
    // A tile of the game in a cell of the list's size, as the list makes it (the grid's smallest
    // item height, 125).
    // `before` runs once the catalogue row is read, before the tile is made.
    gamepanel2* make_tile(const QString& game, bool filtered = false, const QString& icon = "cat", int width = 365,
                          const std::function<void()>& before = {})
    {
        // The catalogue row is read before `before` runs, so a disk failure that starts there
        // leaves this read alone and strikes what the tile reads itself.
        const auto row = db().getgamedata(game);
        EXPECT_TRUE(row.has_value());
        if (before)
            before();
        auto value = [&](const char* c) { return rt::to_text(row->value(QString::fromLatin1(c))); };
        auto* cell = new rt::view;
        cell_page->root()->add_view(cell, 5, 70, width, 125);
        auto* t = new gamepanel2;
        // "cat" stands for the picture named in the game's catalogue row. Any other text goes to
        // the tile as its icon name unchanged, so a test can pass a name the catalogue would not
        // hold.
        t->initialize(&probe, icon == "cat" ? value("img") : icon, value("lang1"), game, nullptr, value("topscore"),
                      value("apptag"), false, cell, 0, 0, value("area1"), misc::get().getcolor(value("areacolor")),
                      value("gameid"), value("topscore"), value("gamecolor"), 0, cell_page->root(), true, nullptr,
                      filtered);
        settle();
        return t;
    }
    // The score summaries as the data object holds them (raw scores for the standard scores).
    void summaries(const QString& key, std::optional<double> best, std::optional<double> today,
                   std::optional<double> recent)
    {
        // Both maps are replaced, so nothing of an earlier call is left. Without a best score they
        // stay empty, which is the state of a game never played.
        db().bestscores = orderedmap::make();
        db().lastscores = orderedmap::make();
        if (best) {
            // The callers give standard scores, but the data object holds raw ones, and the
            // conversion depends on the age in force. A test that wants an age without norms
            // therefore calls this under an age that has them and changes the age afterwards.
            db().bestscores.put(key, rt::number_text(raw_for(key, *best)));
            // A game played before, but not today, keeps its TODAY key with a null value, so the
            // tile has to tell a null from a number.
            db().bestscores.put(key + "TODAY", today ? QVariant(rt::number_text(raw_for(key, *today))) : QVariant());
            // Without a recent score of its own, the best score is also the most recent one.
            db().lastscores.put(key, rt::number_text(raw_for(key, recent.value_or(*best))));
        }
    }
    // A bar that was not built has no label and gives an empty text, so a table row can expect ""
    // for a missing bar without testing the pointer first.
    static QString bar_text(const percentilebar& b) { return b.lblpercentile ? b.lblpercentile->text() : QString(); }

    list_probe probe;
    rt::page* cell_page = nullptr;
};

// One state of the player with what the tile should show for it. The scores are standard scores;
// one left empty means there is none of that kind.
struct tile_case {
    const char* name;
    bool scores_on;
    // Goes to set_age just before the tile is made; 0 gives an age without norms.
    int yob;
    std::optional<double> best, today, recent;
    // The row with this set has a recent score but none of today, and its second bar is labelled
    // as the most recent score.
    bool filtered;
    const char* caption;
    const char* best_bar;
    const char* second_bar;
    bool history_area;
};
// GoogleTest prints a parameter it knows no printer for as raw bytes; with this a failing case is
// reported by its name.
void PrintTo(const tile_case& c, std::ostream* os) { *os << c.name; }

class tile_state_test : public game_tile_test, public ::testing::WithParamInterface<tile_case> {};

}  // namespace

TEST_P(tile_state_test, the_score_display_follows_the_players_scores)
{
    const tile_case& c = GetParam();
    appstate::get().globalkvs.put(db().uniqueid + "scoreson", c.scores_on ? 1 : 0);
    // The summaries are converted under an age with norms, and only then does the case's own age
    // apply. With the two calls the other way round, the case with age 0 would have no norms to
    // convert with.
    set_age(1996);
    summaries("MATHFLOW", c.best, c.today, c.recent);
    set_age(c.yob);
    gamepanel2* t = make_tile("MATHFLOW", c.filtered);
    EXPECT_EQ(t->lblpercentile->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(bar_text(t->bestpercentile), QString::fromUtf8(c.best_bar));
    EXPECT_EQ(bar_text(t->todaypercentile), QString::fromUtf8(c.second_bar));
    EXPECT_EQ(!t->pnlbattery.isNull(), c.history_area);
    if (t->bestpercentile.fullpanel) {
        // The number is the last word of the bar's text, so "Best: 84" gives 84. The width of the
        // fill is then checked against the percentile shown, not against the exact one.
        const int p = QString::fromUtf8(c.best_bar).section(' ', -1).toInt();
        EXPECT_EQ(t->bestpercentile.percentilepanel->width(),
                  percentilebar::fill_width(int(t->lblpercentile->width()), p));
        // The bars are placed from the top of the caption: the best score 25 below it and the
        // second bar 50 below it.
        EXPECT_EQ(t->bestpercentile.fullpanel->top(), t->lblpercentile->top() + 25);
    }
    if (t->todaypercentile.fullpanel) {
        EXPECT_EQ(t->todaypercentile.fullpanel->top(), t->lblpercentile->top() + 50);
    }
    save_png(QStringLiteral("game_tile_%1.png").arg(QString::fromLatin1(c.name)));
}

// Percentiles are cut, not rounded. A standard score of 85 lies one standard deviation below the
// mean, at a percentile of about 15.9, and shows 15; 115 lies at about 84.1 and shows 84. At the
// ends 99.9 shows 99 and 0.1 shows 0.
INSTANTIATE_TEST_SUITE_P(
    tile, tile_state_test,
    ::testing::Values(
        tile_case{"comparisons_off", false, 1996, 120.0, 110.0, {}, false, "", "", "", false},
        tile_case{"never_played", true, 1996, {}, {}, {}, false, "Not yet played", "", "", false},
        tile_case{"no_norms_for_the_age",
                  true,
                  0,
                  120.0,
                  {},
                  {},
                  false,
                  "Standard Score Unavailable for Age Range",
                  "",
                  "",
                  true},
        tile_case{"best_only", true, 1996, 100.0, {}, {}, false, "Percentile:\n\n\n\n\n", "Best: 50", "", true},
        tile_case{"best_and_today",
                  true,
                  1996,
                  115.0,
                  100.0,
                  {},
                  false,
                  "Percentile:\n\n\n\n\n",
                  "Best: 84",
                  "Today: 50",
                  true},
        tile_case{"area_list_most_recent",
                  true,
                  1996,
                  115.0,
                  {},
                  85.0,
                  true,
                  "Percentile:\n\n\n\n\n",
                  "Best: 84",
                  "Most Recent Score: 15",
                  true},
        tile_case{"percentile_99_9", true, 1996, 160.0, {}, {}, false, "Percentile:\n\n\n\n\n", "Best: 99", "", true},
        tile_case{"percentile_0_1", true, 1996, 40.0, {}, {}, false, "Percentile:\n\n\n\n\n", "Best: 0", "", true}),
    [](const ::testing::TestParamInfo<tile_case>& i) { return std::string(i.param.name); });

TEST_F(game_tile_test, without_norms_the_history_area_reaches_down_to_the_cover_panel)
{
    set_age(1996);
    summaries("MATHFLOW", 120.0, {}, {});
    set_age(0);
    gamepanel2* t = make_tile("MATHFLOW");
    ASSERT_NE(t->pnlbattery, nullptr);
    // With no bars to stand under the caption, the tap area begins at the caption's own top and
    // takes the whole height that is left.
    EXPECT_EQ(t->pnlbattery->top(), t->lblpercentile->top());
    EXPECT_EQ(t->pnlbattery->height(), int(t->coverpanel1->height() - t->lblpercentile->top()));
    EXPECT_EQ(t->lblclickbattery, nullptr);  // no hint there
}

TEST_F(game_tile_test, norms_that_cannot_be_read_are_told_on_the_tile_never_as_unavailable_for_the_age)
{
    resize_window(360, 640);
    set_age(1996);
    summaries("MATHFLOW", 120.0, {}, {});
    // Declared outside the callback, so the failure outlasts it and is still in force while the
    // tile is built. It ends with the test's scope.
    std::optional<test::failing_system_calls> disk;
    gamepanel2* t = make_tile("MATHFLOW", false, "cat", 365, [&] {
        disk.emplace(QStringLiteral("/norms.db"), test::failing_system_calls::fails::reads, EIO);
    });
    // Proves that the tile did run into the failing reads. Without this the test could not tell a
    // failure that was handled from one that never came about.
    EXPECT_GT(disk->failed(), 0);
    EXPECT_EQ(t->lblpercentile->text(), QStringLiteral("The norms for your age range could not be read."));
    EXPECT_NE(t->pnlbattery, nullptr);  // the score history stays a tap away
    EXPECT_EQ(t->bestpercentile.fullpanel, nullptr);
    save_png("game_tile_norms_not_read.png");
}

TEST_F(game_tile_test, the_extended_layout_shows_the_truncated_scores_with_their_classification)
{
    // The switch belongs to the player, so its key starts with the player's id. It has to be set
    // before make_tile, since the tile chooses its layout while it is built.
    appstate::get().globalkvs.put(db().uniqueid + "extended", 1);
    summaries("MATHFLOW", 119.7, 105.2, {});
    gamepanel2* t = make_tile("MATHFLOW");
    ASSERT_TRUE(t->extended);
    ASSERT_NE(t->lbldescription, nullptr);
    // 119.7 shows as 119 and 105.2 as 105, cut and not rounded. The two invisible characters
    // around the number are Unicode's left-to-right isolate and its end, which keep the number's
    // own direction inside a right-to-left sentence.
    EXPECT_EQ(t->lbldescription->text(), "Best Score:\u2066119\u2069\nHigh Average");
    EXPECT_EQ(t->lbldescription2->text(), "Today: \u2066105\u2069\nAverage");
    save_png("game_tile_extended.png");
}

// A cut score keeps its sign on the left of its number in a right-to-left sentence too.
struct tile_look_case {
    const char* name;
    int lang;
    bool dark;
};
void PrintTo(const tile_look_case& c, std::ostream* os) { *os << c.name; }
class tile_look_test : public game_tile_test, public ::testing::WithParamInterface<tile_look_case> {
protected:
    // SetUp calls this before it starts the program, so the language and the dark mode of the case
    // are in force from the start and need no switch later.
    test::start_options options() const override { return {GetParam().lang, GetParam().dark}; }
};

TEST_P(tile_look_test, the_extended_layout_draws_a_cut_score_with_its_sign_on_the_left)
{
    resize_window(360, 640);
    appstate::get().globalkvs.put(db().uniqueid + "extended", 1);
    // Both scores lie outside the range from 40 to 160, so the tile shows a bound with a sign: 170
    // becomes > 160 and 30 becomes < 40.
    summaries("MATHFLOW", 170.0, 30.0, {});
    gamepanel2* t = make_tile("MATHFLOW", false, "cat", 350);
    ASSERT_NE(t->lbldescription, nullptr);
    // The text is compared in the order in which it is drawn, not in the order it is stored,
    // because only the drawn order shows on which side of the number the sign ends up. The
    // classification on the second line is cut away.
    const auto first_line = [](const rt::label* l) {
        return test::drawn_order(l->text(), l->text_font()).section(QLatin1Char('\n'), 0, 0);
    };
    // The sign is kept with its number by a no-break space.
    EXPECT_TRUE(first_line(t->lbldescription).contains(QStringLiteral(">\u00A0160")))
        << first_line(t->lbldescription).toStdString();
    EXPECT_TRUE(first_line(t->lbldescription2).contains(QStringLiteral("<\u00A040")))
        << first_line(t->lbldescription2).toStdString();
    save_png(QStringLiteral("game_tile_extended_%1.png").arg(QString::fromLatin1(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(tile, tile_look_test,
                         ::testing::Values(tile_look_case{"english", 1, false}, tile_look_case{"arabic", 6, false},
                                           tile_look_case{"arabic_dark", 6, true}),
                         [](const ::testing::TestParamInfo<tile_look_case>& i) { return std::string(i.param.name); });

TEST_F(game_tile_test, memory_span_takes_its_best_level_and_shows_today_only_with_a_play_today)
{
    // Turns a standard score back into a raw one with the norms of the given level: 115 gives the
    // mean plus one standard deviation, 100 the mean itself. Each level has norms of its own, so
    // raw scores of two levels cannot be compared directly.
    auto raw = [&](const QString& level, double ss) {
        const auto n = db().get_game_norms("MEMORYSPAN", level);
        return rt::read_double(n->value(QStringLiteral("mean"))) +
               (ss - 100) / 15 * rt::read_double(n->value(QStringLiteral("sd")));
    };
    db().bestscores = orderedmap::make();
    // The level's name follows the game's key. Full Round at 115 beats Half Round 1 at 100, so the
    // best bar shows 84 and not 50.
    db().bestscores.put("MEMORYSPANHalf Round 1", rt::number_text(raw("Half Round 1", 100)));
    db().bestscores.put("MEMORYSPANFull Round", rt::number_text(raw("Full Round", 115)));
    db().bestscores.put("MEMORYSPANTODAYFull Round", QVariant());
    gamepanel2* t = make_tile("MEMORYSPAN");
    EXPECT_EQ(bar_text(t->bestpercentile), "Best: 84");
    EXPECT_EQ(t->todaypercentile.fullpanel, nullptr);

    // Today's play is on the weaker level, so the second bar has to come from that level's own
    // entry and norms: 100 gives 50, while the best stays on the other level.
    db().bestscores.put("MEMORYSPANTODAYHalf Round 1", rt::number_text(raw("Half Round 1", 100)));
    t->get_local_scores();
    EXPECT_EQ(bar_text(t->todaypercentile), "Today: 50");
    // A refresh (the list back in front) replaces the bars and the tap area instead of adding more.
    settle();
    // Both counts are taken after settle(), so they compare two settled states of the tile. A
    // refresh that added its bars again would raise the second one.
    const qsizetype views = t->panelclick->child_views().size();
    t->get_local_scores();
    settle();
    EXPECT_EQ(t->panelclick->child_views().size(), views);
}

struct hint_case {
    const char* name;
    qint64 ago_ms;  // -1: never shown
    bool shows;
};
void PrintTo(const hint_case& c, std::ostream* os) { *os << c.name; }
class hint_test : public game_tile_test, public ::testing::WithParamInterface<hint_case> {};

TEST_P(hint_test, the_score_history_hint_shows_at_most_once_in_ten_minutes)
{
    const hint_case& c = GetParam();
    const QString key = db().uniqueid + "lastclickreminder";
    const qint64 now = rt::clock::now();
    // A stored 0 stands for a hint that was never shown. The other cases store a moment that lies
    // the given time before now.
    appstate::get().globalkvs.put(key, c.ago_ms < 0 ? 0 : now - c.ago_ms);
    summaries("MATHFLOW", 100.0, {}, {});
    gamepanel2* t = make_tile("MATHFLOW");
    EXPECT_EQ(!t->lblclickbattery.isNull(), c.shows);
    if (c.shows) {
        EXPECT_EQ(t->lblclickbattery->text(), "Tap this area for score history.");
        // Showing the hint starts the ten minutes anew. The stored time must equal `now` to the
        // millisecond, so the test's clock may not move between reading it and making the tile.
        EXPECT_EQ(rt::read_long(appstate::get().globalkvs.get(key)), now);
        advance(3000);
        EXPECT_FALSE(t->lblclickbattery->is_visible());  // faded out over three seconds
    }
}
// The limit itself still holds the hint back: at 600000 ms it stays away, and one millisecond
// later it shows.
INSTANTIATE_TEST_SUITE_P(tile, hint_test,
                         ::testing::Values(hint_case{"never_shown", -1, true},
                                           hint_case{"within_ten_minutes", 5 * 60000, false},
                                           hint_case{"exactly_ten_minutes", 10 * 60000, false},
                                           hint_case{"more_than_ten_minutes", 10 * 60000 + 1, true}),
                         [](const ::testing::TestParamInfo<hint_case>& i) { return std::string(i.param.name); });

// The tap area and the hint over it (the caption's height less 20) stay on the tile's white part,
// above the area strip, in every width the lists give a tile.
TEST_F(game_tile_test, the_score_history_area_and_its_hint_end_above_the_area_strip)
{
    clock_->set_instant_animations(false);  // the hint shows, then fades out over three seconds
    for (int width : {246, 323, 365, 480}) {
        // Each tile that shows its hint records the time. Without this reset the second width
        // would fall within the ten minutes and have no hint to measure.
        appstate::get().globalkvs.put(db().uniqueid + "lastclickreminder", 0);
        summaries("MATHFLOW", 115.0, 100.0, {});
        gamepanel2* t = make_tile("MATHFLOW", false, "cat", width);
        ASSERT_NE(t->pnlbattery, nullptr);
        ASSERT_NE(t->lblclickbattery, nullptr);
        ASSERT_NE(t->todaypercentile.fullpanel, nullptr);
        // The views sit in different parents, so their own tops cannot be compared. Each bottom
        // edge is mapped into the tile panel first, which gives them one common origin.
        const auto bottom_in_tile = [&](const rt::view* v) {
            return v->mapTo(t->tilepanel, QPoint(0, 0)).y() + int(v->height());
        };
        const int strip = t->lblarea->mapTo(t->tilepanel, QPoint(0, 0)).y();
        EXPECT_LE(bottom_in_tile(t->pnlbattery), strip) << width;
        EXPECT_LE(bottom_in_tile(t->lblclickbattery), strip) << width;
        EXPECT_LE(bottom_in_tile(t->pnlbattery), bottom_in_tile(t->panelbackground)) << width;
        EXPECT_LE(bottom_in_tile(t->todaypercentile.fullpanel), bottom_in_tile(t->pnlbattery)) << width;
        save_png(QStringLiteral("game_tile_hint_%1.png").arg(width));
        advance(3000);
        EXPECT_FALSE(t->lblclickbattery->is_visible());
    }
    // Switched back on, as the loop needed it off just for the fading hint.
    clock_->set_instant_animations(true);
}

TEST_F(game_tile_test, only_the_release_of_a_touch_opens_the_how_to_page)
{
    gamepanel2* t = make_tile("RERODIZURED");
    const QPoint at(40, 40);
    QTest::mousePress(t->panelclick, Qt::LeftButton, {}, at);
    // The finger moves three points and rests for half a second; neither the press, the small move
    // nor the wait may count as a tap.
    QTest::mouseMove(t->panelclick, at + QPoint(3, 3));
    advance(500);
    EXPECT_EQ(probe.play_clicks, 0);
    EXPECT_NE(pagestack::get().current_key(), "HowTo2");
    QTest::mouseRelease(t->panelclick, Qt::LeftButton, {}, at + QPoint(3, 3));
    settle();
    // The page opens 50 ms after the release: at 49 ms it is not there yet, and the next
    // millisecond brings it.
    advance(49);
    EXPECT_NE(pagestack::get().current_key(), "HowTo2");
    advance(1);
    EXPECT_EQ(pagestack::get().current_key(), "HowTo2");
    EXPECT_EQ(probe.play_clicks, 1);
    EXPECT_EQ(howto2::get().howtoinfo.GameTitle, "Rerodi Zured");
}

TEST_F(game_tile_test, the_play_record_carries_the_games_texts_and_colour)
{
    gamepanel2* t = make_tile("RERODIZURED");
    t->play();
    settle();
    const howtodata& info = howto2::get().howtoinfo;
    EXPECT_EQ(info.GameTitle, "Rerodi Zured");
    // The long texts are compared with what the database returns for the game, so a change of
    // their wording does not break the test.
    EXPECT_EQ(info.HowToText, db().getvalhowto(118));
    EXPECT_EQ(info.Goal, db().getvalgoal(118));
    EXPECT_EQ(info.InstructionFile, "RERODIZURED");
    EXPECT_EQ(info.Icon, "rerodizured.png");
    EXPECT_TRUE(info.SquareImage);
    EXPECT_EQ(info.PlayActivityName, "RERODIZURED");
}

TEST_F(game_tile_test, a_tap_on_the_score_area_opens_the_score_history_and_remembers_the_game)
{
    summaries("MATHFLOW", 100.0, {}, {});
    gamepanel2* t = make_tile("MATHFLOW");
    ASSERT_NE(t->pnlbattery, nullptr);
    advance(3000);  // the hint has faded
    click(t->pnlbattery);
    settle();
    // The history tap raises the same event on the list as a tap that plays, so the list learns of
    // both.
    EXPECT_EQ(probe.play_clicks, 1);
    EXPECT_EQ(rt::to_text(appstate::get().globalkvstemp.get("lasttsgame")), "MATHFLOW");
    EXPECT_EQ(pagestack::get().current_key(), "TopScoresActivity");
    // The score-history page registered under that key took the tile's values.
    topscoresactivity& h = topscoresactivity::get();
    // The page found under the key has to be the same object that get() returns; otherwise the
    // values checked below would belong to a page that is not on show.
    EXPECT_EQ(pagestack::find_page("TopScoresActivity"), &h);
    EXPECT_TRUE(h.htmlcodevar.contains("<html", Qt::CaseInsensitive));
    EXPECT_EQ(h.callingmodule.data(), &probe);
    EXPECT_EQ(rt::to_text(h.gamepropertiesmap.value<rowmap>().value(QStringLiteral("topscore"))), "MATHFLOW");
}

TEST_F(game_tile_test, a_cached_icon_is_shown_without_loading_the_file)
{
    gamepanel2* first = make_tile("MATHFLOW");
    ASSERT_FALSE(first->geticon().isNull());
    gamepanel2* second = make_tile("MATHFLOW", false, "");
    EXPECT_TRUE(second->geticon().isNull());
    EXPECT_TRUE(second->imgicon->bitmap().isNull());
    // The second tile had no picture of its own. Handing it the first tile's bitmap fills its
    // image view without reading the file again.
    second->seticon(first->geticon());
    EXPECT_EQ(second->imgicon->bitmap(), first->geticon());
}

TEST_F(game_tile_test, an_icon_name_that_is_not_a_plain_file_name_loads_nothing)
{
    // The name steps out of its folder although it ends like a picture's. The tile has to be built
    // all the same, just with no picture.
    gamepanel2* t = make_tile("MATHFLOW", false, "../norms.db.png");
    EXPECT_TRUE(t->geticon().isNull());
}
