// The area games list: the area's games under a header of two charts of the area's composite
// per play; the composite's passes, the chart labels, the order in the right-to-left language,
// the rotation to two charts side by side, and what a return from a game leaves alone.
#include <cmath>

#include "dialogs/easytabber.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslistfiltered.h"
#include "games_list/howto2.h"
#include "games_list_fixture.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "ui/flexgrid.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

// Checks the area games list from stored scores up to the charts drawn from them. The tests turn
// wanted standard scores into raw ones, store them, and either ask calc_score_list() directly or
// open the page and look at its header, charts and tiles. calc_score_list() gives two parallel
// lists, percentiles at index 0 and standard scores at index 1, with one entry per point. The page
// and the database are shared objects, so start() comes first, and choose_area() has to run before
// plays() or open_area(), which rely on the area it hands over.
gameslistfiltered& page() { return gameslistfiltered::get(); }

class area_list_test : public games_list_test {
protected:
    // Scores of the games, a list of counts per game: play i of a game is i days old.
    void play(const QStringList& games, const QList<int>& counts, double ss = 100)
    {
        // Play 0 is one day old and scores ss; every step further back is a day older and one
        // standard point better, so with ss = 100 and three plays the oldest stands at 102. counts
        // is indexed by game and needs an entry for each one, 0 for a game not played.
        for (int g = 0; g < games.size(); ++g)
            for (int i = 0; i < counts[g]; ++i)
                add_score(games[g], raw_for(games[g], ss + i), days_ago(i + 1, 9 + g));
        // Reads the stored scores into the database object's maps, which the page's calculation
        // works from.
        db().get_score_data();
    }
    // The map is keyed by the area's name in the language in use, so a translated name is needed
    // when the language is not English.
    rt::list area_games(const QString& area) { return db().areasandgameslistmxp.get(area).value<rt::list>(); }
    QStringList texts(const rt::list& l)
    {
        QStringList out;
        for (const QVariant& v : l.items())
            out << rt::to_text(v);
        return out;
    }
    void choose_area(const QString& area)
    {
        // Refreshes the maps first, since the record below copies the area's games out of them.
        db().get_score_data();
        // The record the scores-by-area page opens the list with.
        chosen = arealistdata{area, area_games(area)};
        // Hands the record to the page without opening it, so that calc_score_list() can be asked
        // on its own. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(page().take_input(page_input(chosen)));
    }
    // Opens the list on the chosen area, as the scores-by-area page does.
    void open_area() { open_with(QStringLiteral("GamesListFiltered"), chosen); }
    // Kept between the calls so that open_area() can open the list again with the same record.
    arealistdata chosen;
    // The number of plays the composite finds (-1: none at all).
    int plays()
    {
        // Two kinds of "nothing" are told apart: an uninitialised result (-1) means that no pass
        // had enough games, an empty inner list (0) that a pass was found but gave no point.
        const rt::list lists = page().calc_score_list();
        if (!lists.is_initialized())
            return -1;
        return lists.get(0).value<rt::list>().size();
    }
    // Searches below the view instead of among its direct children, because each chart sits in a
    // panel of its own, inside a tab or beside the other chart.
    static QList<rt::chart_view*> charts(rt::view* v)
    {
        QList<rt::chart_view*> out;
        for (rt::view* c : v->views_below())
            if (auto* chart = qobject_cast<rt::chart_view*>(c))
                out << chart;
        return out;
    }
    // Null both when the page has no grid yet and when the grid holds no chart header, so a test
    // can compare the result with null without opening the page first.
    rt::view* header() const
    {
        return page().fg && page().fg->sv ? page().fg->sv->panel()->find(QStringLiteral("chartheader")) : nullptr;
    }
};

// The order matters twice: the counts of a case are matched to the games by position, and the
// catalogue's own order is compared with it.
const QStringList attention{"ATTENTION", "DIVIDEDATTENTIONI", "DIVIDEDATTENTION2", "STOPANDGO1"};
// Alphabetical, because the catalogue test sorts the area's games before comparing.
const QStringList problem_solving{"ALTEREDSTATES", "MATHFLOW", "MATHOPERATIONS", "MATHSTAR", "MENTALCATEGORIES"};

struct composite_case {
    const char* name;
    QString area;
    QList<int> counts;  // scores per game of the area, in the order above
    int plays;          // -1: no header at all
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const composite_case& c, std::ostream* os) { *os << c.name; }
class composite_test : public area_list_test, public ::testing::WithParamInterface<composite_case> {};

}  // namespace

TEST_F(area_list_test, the_catalogue_areas_used_here_hold_the_games_the_cases_assume)
{
    start();
    db().get_score_data();
    // The cases below depend on the number of games in an area, as it sets what "half" is; a
    // changed catalogue shows up here first.
    EXPECT_EQ(texts(area_games("Attention")), attention);
    QStringList ps = texts(area_games("Problem Solving"));
    ps.sort();
    EXPECT_EQ(ps, problem_solving);
}

TEST_P(composite_test, each_play_of_the_area_covers_at_least_half_of_its_games)
{
    const composite_case& c = GetParam();
    start();
    const QStringList& games = c.area == "Attention" ? attention : problem_solving;
    play(games, c.counts);
    choose_area(c.area);
    EXPECT_EQ(plays(), c.plays);
    open_area();
    // Neither 0 nor -1 plays may leave an empty chart header, while the tiles below are there for
    // every game, played or not.
    EXPECT_EQ(header() != nullptr, c.plays > 0);
    EXPECT_EQ(page().gamepnls.size(), games.size());
}
// Pass k counts when at least half of the games have a k-th play. With {2, 2, 2, 1, 1} the second
// pass has 3 of 5 games and counts, giving 2; with {3, 3, 3, 3, 4} the fourth has 1 of 5 and does
// not, giving 3. Two of four is exactly half and is enough; one of four is not.
INSTANTIATE_TEST_SUITE_P(
    area, composite_test,
    ::testing::Values(composite_case{"four_games_two_played_once", "Attention", {1, 1, 0, 0}, 1},
                      composite_case{"four_games_one_played", "Attention", {1, 0, 0, 0}, -1},
                      composite_case{"five_games_scores_22211", "Problem Solving", {2, 2, 2, 1, 1}, 2},
                      composite_case{"five_games_scores_33334", "Problem Solving", {3, 3, 3, 3, 4}, 3},
                      composite_case{"nothing_played", "Attention", {0, 0, 0, 0}, -1}),
    [](const ::testing::TestParamInfo<composite_case>& i) { return std::string(i.param.name); });

TEST_F(area_list_test, the_composite_is_the_sum_of_the_scores_against_the_sum_of_the_norms)
{
    start();
    play({"ATTENTION", "STOPANDGO1"}, {1, 1}, 110);
    choose_area("Attention");
    // M and D add up the means and SDs of the two played games, S their raw scores; the unplayed
    // games of the area must not enter. If both raw scores lie two thirds of an SD above their
    // means, (S - M) / D is 2/3 and the composite 2/3 * 15 + 100 = 110.
    double M = 0, D = 0, S = 0;
    for (const char* g : {"ATTENTION", "STOPANDGO1"}) {
        const auto n = db().get_game_norms(g, "%");
        M += rt::read_double(n->value(QStringLiteral("mean")));
        D += rt::read_double(n->value(QStringLiteral("sd")));
        S += raw_for(g, 110);
    }
    const rt::list lists = page().calc_score_list();
    const float composite = float((S - M) / D) * 15.0f + 100.0f;
    EXPECT_FLOAT_EQ(float(rt::read_double(lists.get(1).value<rt::list>().get(0))), composite);
    EXPECT_FLOAT_EQ(float(rt::read_double(lists.get(0).value<rt::list>().get(0))),
                    misc::get().calc_percentile(composite));
}

TEST_F(area_list_test, a_lower_is_better_game_enters_with_its_standard_score_only_when_it_has_one)
{
    start();
    // Processing Speed: the reaction game (negative SD) and Speed Trivia.
    add_score("REACTIONSEQUENCE", raw_for("REACTIONSEQUENCE", 120), days_ago(1));
    add_score("SPEEDTRIVIA", raw_for("SPEEDTRIVIA", 100), days_ago(1));
    choose_area("Processing Speed");
    ASSERT_EQ(area_games("Processing Speed").size(), 2);
    const auto trivia = db().get_game_norms("SPEEDTRIVIA", "%");
    const double m = rt::read_double(trivia->value(QStringLiteral("mean"))),
                 sd = rt::read_double(trivia->value(QStringLiteral("sd")));
    const double s = raw_for("SPEEDTRIVIA", 100);
    const float ss = misc::get().calc_standard_score("REACTIONSEQUENCE", "%", float(raw_for("REACTIONSEQUENCE", 120)));
    // The reaction game enters as if its raw score were its standard score, with mean 100 and SD
    // 15, so its negative SD never reaches the sum. With trivia at its mean, an SD of 5 and a
    // standard score of 120, this is 20 / 20 * 15 + 100 = 115.
    const float expected = float((s + ss - (m + 100)) / (sd + 15)) * 15.0f + 100.0f;
    EXPECT_FLOAT_EQ(float(rt::read_double(page().calc_score_list().get(1).value<rt::list>().get(0))), expected);

    // Comparisons off: the reaction game has no standard score and is left out.
    appstate::get().globalkvs.put(db().uniqueid + "scoreson", 0);
    // Speed Trivia alone is left in the sums, and its raw score stands at its mean: 0 / sd * 15 +
    // 100 = 100.
    EXPECT_FLOAT_EQ(float(rt::read_double(page().calc_score_list().get(1).value<rt::list>().get(0))), 100.0f);
}

TEST_F(area_list_test, a_pass_whose_norms_add_up_to_no_spread_gives_no_point)
{
    start();
    // Only the lower-is-better game is played while comparisons are off: nothing to divide by.
    add_score("REACTIONSEQUENCE", 900, days_ago(1));
    appstate::get().globalkvs.put(db().uniqueid + "scoreson", 0);
    choose_area("Processing Speed");
    // One of the area's two games is played, which is half, so the pass itself counts and the
    // result is 0, not -1; the game is then left out and the SDs add up to 0.
    EXPECT_EQ(plays(), 0);
    // Without norms for the player's age every game is left out too.
    appstate::get().globalkvs.put(db().uniqueid + "scoreson", 1);
    set_age(0);
    add_score("SPEEDTRIVIA", 20, days_ago(1));
    EXPECT_EQ(plays(), 0);
    open_area();
    EXPECT_EQ(header(), nullptr);
}

TEST_F(area_list_test, an_area_without_games_ends_at_once)
{
    start();
    choose_area("Attention");
    // Emptied after choose_area(), which reads the area's games from this same map.
    db().areasandgameslistmxp.put("Attention", QVariant::fromValue(rt::list::make()));
    EXPECT_EQ(plays(), -1);
}

TEST_F(area_list_test, from_21_plays_on_only_every_fifth_label_is_drawn)
{
    start();
    // Two of the four games are enough for every pass, so 22 plays of both give 22 points.
    play({"ATTENTION", "STOPANDGO1"}, {22, 22});
    choose_area("Attention");
    open_area();
    ASSERT_NE(header(), nullptr);
    const QList<rt::chart_view*> c = charts(header());
    ASSERT_EQ(c.size(), 2);
    for (rt::chart_view* chart : c) {
        // All points stay on the chart and just the labels are thinned: the first, then every
        // fifth, so the last play, 22, has none.
        EXPECT_EQ(chart->point_count(), 22);
        EXPECT_EQ(chart->shown_labels(), QStringList({"1", "6", "11", "16", "21"}));
    }
}

TEST_F(area_list_test, up_to_20_plays_every_label_is_drawn)
{
    start();
    // 20 is the highest count that keeps all its labels.
    play({"ATTENTION", "STOPANDGO1"}, {20, 20});
    choose_area("Attention");
    open_area();
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(charts(header()).first()->shown_labels().size(), 20);
}

class area_order_test : public area_list_test, public ::testing::WithParamInterface<int> {};

TEST_P(area_order_test, the_oldest_play_comes_first_except_in_the_right_to_left_language)
{
    const int lang = GetParam();
    // Language 6 is the right-to-left one; 1 is English.
    start({.lang = lang});
    // The newest play is the better one.
    add_score("ATTENTION", raw_for("ATTENTION", 90), days_ago(3));
    add_score("STOPANDGO1", raw_for("STOPANDGO1", 90), days_ago(3));
    add_score("ATTENTION", raw_for("ATTENTION", 120), days_ago(1));
    add_score("STOPANDGO1", raw_for("STOPANDGO1", 120), days_ago(1));
    db().get_score_data();
    // The area's name is taken from the catalogue column of the language, such as "area6", because
    // choose_area() looks the area up by that name.
    const QString area = rt::to_text(
        db().getgamedatabytopscorestring("ATTENTION")->value(QStringLiteral("area") + QString::number(db().langno)));
    choose_area(area);
    const rt::list ss = page().calc_score_list().get(1).value<rt::list>();
    ASSERT_EQ(ss.size(), 2);
    // The newest play stands at 120 and the older at 90, so a higher first entry means that the
    // newest comes first.
    const bool newest_first = rt::read_double(ss.get(0)) > rt::read_double(ss.get(1));
    EXPECT_EQ(newest_first, lang == 6);
    open_area();
    EXPECT_EQ(page().title.titlelbl->text(), area);
    save_png(QStringLiteral("area_list_lang%1.png").arg(lang));
}
INSTANTIATE_TEST_SUITE_P(area, area_order_test, ::testing::Values(1, 6),
                         [](const ::testing::TestParamInfo<int>& i) { return "lang" + std::to_string(i.param); });

TEST_F(area_list_test, portrait_shows_two_tabs_and_landscape_two_charts_side_by_side)
{
    start();
    // Passes 1 to 4 have three of the four games, pass 5 has ATTENTION and STOPANDGO1, which is
    // half, and pass 6 has STOPANDGO1 alone; hence the 5 points expected below.
    play({"ATTENTION", "DIVIDEDATTENTIONI", "STOPANDGO1"}, {5, 4, 6});
    choose_area("Attention");
    open_area();
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->height(), 200);
    ASSERT_NE(page().easytabber1, nullptr);
    rt::view* tab0 = page().easytabber1->gettabpanel(0);
    rt::view* tab1 = page().easytabber1->gettabpanel(1);
    ASSERT_EQ(charts(tab0).size(), 1);
    ASSERT_EQ(charts(tab1).size(), 1);
    rt::chart_view* pct = charts(tab0).first();
    EXPECT_EQ(pct->title(), "Attention");
    EXPECT_EQ(pct->subtitle(), "Score History");
    EXPECT_EQ(pct->y_axis_name(), "Percentile");
    EXPECT_EQ(charts(tab1).first()->y_axis_name(), "Standard");
    EXPECT_EQ(pct->point_count(), 5);
    EXPECT_EQ(pct->parent_view()->height(), 170);
    EXPECT_EQ(page().easytabber1->gettabtitlelabel(1)->text(), "Standard");
    EXPECT_EQ(page().title.titlelbl->text(), "Attention");
    save_png("area_list_portrait.png");
    page().easytabber1->setcurrenttab(1);
    advance(500);
    // The page notes the chosen tab itself, not just the tabber.
    EXPECT_EQ(page().lasttab, 1);
    save_png("area_list_portrait_standard.png");

    resize_window(667, 375);
    // Looked up afresh after the resize, as the layout now has charts in place of tabs.
    ASSERT_NE(header(), nullptr);
    const QList<rt::chart_view*> both = charts(header());
    ASSERT_EQ(both.size(), 2);
    // Half of 667, rounded down, is 333; the second chart starts where the first ends.
    EXPECT_EQ(both[0]->parent_view()->frame(), QRectF(0, 0, 333, 200));
    EXPECT_EQ(both[1]->parent_view()->frame(), QRectF(333, 0, 333, 200));
    save_png("area_list_landscape.png");
}

TEST_F(area_list_test, a_return_from_a_game_of_the_area_refreshes_its_tile_and_keeps_the_charts)
{
    start();
    play({"ATTENTION", "STOPANDGO1"}, {2, 2});
    choose_area("Attention");
    open_area();
    rt::view* before = header();
    ASSERT_NE(before, nullptr);
    gamepanel2* t = page().gamepnls.value(QStringLiteral("ATTENTIONLEVEL1"));
    ASSERT_NE(t, nullptr);
    // The part before the colon is compared, leaving the number out until the new score is in.
    EXPECT_EQ(t->todaypercentile.lblpercentile->text().section(':', 0, 0), "Most Recent Score");

    t->play();
    settle();
    add_score("ATTENTION", raw_for("ATTENTION", 130), days_ago(0));
    // The maps must hold the new score before the how-to page finishes, since the list refreshes
    // the tile on return.
    db().get_score_data();
    howto2::get().activity->finish();
    advance(300);
    // The same pointers as before show that header and tile were kept, not built again.
    EXPECT_EQ(header(), before);
    EXPECT_EQ(page().gamepnls.value(QStringLiteral("ATTENTIONLEVEL1")), t);
    // 130 is (130 - 100) / 15 = 2 SDs above the mean, about 97.7 on the normal curve, which the
    // tile shows as 97.
    EXPECT_EQ(t->todaypercentile.lblpercentile->text(), "Most Recent Score: 97");

    // Opening the area again from the scores page builds it anew.
    page().activity->finish();
    advance(300);
    open_area();
    EXPECT_NE(header(), before);
}

TEST_F(area_list_test, dark_mode_draws_the_header_dark)
{
    start({.dark = true});
    play({"ATTENTION", "STOPANDGO1", "DIVIDEDATTENTION2"}, {4, 3, 5});
    choose_area("Attention");
    open_area();
    ASSERT_NE(header(), nullptr);
    // The chart carries its own dark flag, so it is asked for it directly.
    EXPECT_TRUE(charts(header()).first()->dark());
    save_png("area_list_dark.png");
}
