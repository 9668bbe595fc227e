// The Scores by Area page: the composite per area and in total (a table of sums), the rows as
// the page shows them with their bars and colours, the tap to the area's games, the empty and
// switched-off states, the summaries kept until the player changes, and the pictures.
#include <QTest>
#include <cmath>

#include "dialogs/easydialogs.h"
#include "games_list/gameslistfiltered.h"
#include "misc/misc.h"
#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "progress_fixture.h"
#include "ui/panelhelper.h"

using namespace qv;
using qv::test::look_case;
using qv::test::progress_test;

namespace {

using norms = scoresbyarea2::norms;

// One row of the table for area_rows(): the areas and scores that go in, and the rows that must
// come out, in order. The scores are made-up games, whose norms come from the two functions below
// instead of the database, so each sum can be worked out by hand.
struct composite_case {
    const char* name;
    QStringList areas;
    QStringList entries;  // "GAME,area,score"
    QStringList rows;     // "area,composite"
};
// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// the bytes of the struct.
void PrintTo(const composite_case& c, std::ostream* os) { *os << c.name; }

// Norms of the table: A 25/5, B 10/2, L lower is better (standard score 130), Z no spread,
// N none, X lower is better without a standard score.
std::optional<norms> table_norms(const QString& game)
{
    // The mean comes first and the standard deviation second: a score of 30 lies (30 - 25) / 5 = 1
    // deviation above the mean, which gives 115.
    if (game == "A")
        return norms{25, 5};
    if (game == "B")
        return norms{10, 2};
    // The negative deviation marks a game where lower is better. L and X share it and differ only
    // in whether a standard score can be had for them.
    if (game == "L" || game == "X")
        return norms{50, -10};
    // A deviation of 0 would be the divisor of the composite, the case that must end in an empty
    // text.
    if (game == "Z")
        return norms{10, 0};
    // No norms at all, as for N: the game is left out of its area and of the total.
    return std::nullopt;
}
// -1000 means that there is no standard score. A and B get it too and still count, so this answer
// matters only for games with a negative deviation.
float table_standard_score(const QString& game, float) { return game == "L" ? 130.0f : -1000.0f; }

rt::list list_of(const QStringList& l)
{
    rt::list out = rt::list::make();
    for (const QString& s : l)
        out.add(s);
    return out;
}

}  // namespace

class composite_test : public ::testing::TestWithParam<composite_case> {};

TEST_P(composite_test, rows_of_the_areas_with_the_total_first)
{
    const composite_case& c = GetParam();
    // The norms and standard scores are handed in as functions, so the sums are tested without a
    // page, a player or a database.
    EXPECT_EQ(scoresbyarea2::area_rows(list_of(c.areas), list_of(c.entries), "Total Score", table_norms,
                                       table_standard_score),
              c.rows);
}

// A composite is 100 + 15 * (scores - means) / deviations, each summed over the counted games. A
// lower-is-better game enters with its standard score, a mean of 100 and a deviation of 15: L
// gives (130 - 100) / 15 = 2, so 130. An area without a counted game gets no row, while one whose
// deviations add up to 0 keeps its row with nothing after the comma. With no counted game
// anywhere, the total goes as well.
INSTANTIATE_TEST_SUITE_P(
    scores_by_area, composite_test,
    ::testing::Values(
        // (42 - 35) / 7 = 1: 115.
        composite_case{
            "two_games_of_one_area", {"Memory"}, {"A,Memory,30", "B,Memory,12"}, {"Total Score,115", "Memory,115"}},
        composite_case{"lower_is_better_enters_with_its_standard_score",
                       {"Speed"},
                       {"L,Speed,40"},
                       {"Total Score,130", "Speed,130"}},
        // Memory 115; Speed 130; total (42 + 130 - 35 - 100) / (7 + 15) = 37 / 22.
        composite_case{
            "the_total_sums_every_area",
            {"Memory", "Speed"},
            {"A,Memory,30", "L,Speed,40", "B,Memory,12"},
            {"Total Score," + rt::number_text(100.0f + 15.0f * float(37.0 / 22.0)), "Memory,115", "Speed,130"}},
        composite_case{"a_game_without_norms_counts_nowhere",
                       {"Memory", "Speed"},
                       {"N,Speed,50", "A,Memory,30"},
                       {"Total Score,115", "Memory,115"}},
        composite_case{"an_area_text_not_among_the_areas_counts_nowhere",
                       {"Memory"},
                       {"A,Memoria,40", "A,Memory,30"},
                       {"Total Score,115", "Memory,115"}},
        composite_case{"a_lower_is_better_game_without_a_standard_score_counts_nowhere",
                       {"Speed", "Memory"},
                       {"X,Speed,40", "B,Memory,12"},
                       {"Total Score,115", "Memory,115"}},
        // sds adding up to 0: no composite, and no non-finite number.
        composite_case{"no_spread_gives_no_composite", {"Memory"}, {"Z,Memory,12"}, {"Total Score,", "Memory,"}},
        composite_case{"no_counted_game_gives_no_rows", {"Memory"}, {"N,Memory,12", "A,Speed,30"}, {}},
        composite_case{"a_score_that_is_no_number_is_left_out",
                       {"Memory"},
                       {"A,Memory,lots", "A,Memory,30"},
                       {"Total Score,115", "Memory,115"}}));

TEST_F(progress_test, scores_by_area_rows_show_the_percentile_in_text_and_bar)
{
    start();
    // Two games of one area, both one deviation above the mean, so the area's composite is 115
    // whatever the two deviations are.
    play_at({"ATTENTION", "DIVIDEDATTENTION2"}, 115);
    play_at({"MATHFLOW"}, 85);
    play_at({"REACTIONSEQUENCE"}, 130);  // lower is better
    open("ScoresByArea2");
    advance(300);
    // Total: the three areas' sums, the lower-is-better game on the standard-score scale.
    auto sd = [&](const char* g) { return rt::read_double(db().get_game_norms(g, "%")->value(QStringLiteral("sd"))); };
    // Sums score minus mean over the four games: the two at 115 lie one deviation above, MATHFLOW
    // at 85 one below, and REACTIONSEQUENCE adds 130 - 100 = 30. The divisor on the next line
    // takes 15 as that last game's deviation.
    const double over = sd("ATTENTION") + sd("DIVIDEDATTENTION2") - sd("MATHFLOW") + 30;
    const double total = 100 + 15 * over / (sd("ATTENTION") + sd("DIVIDEDATTENTION2") + sd("MATHFLOW") + 15);
    const float p = misc::get().calc_percentile(float(total));
    // The percentile is cut, not rounded, as in the rows: 85 stands at about 15.9 and shows as
    // 15%, 130 at about 97.7 and shows as 97%.
    const QString total_text = QString::number(int(p)) + "%";
    EXPECT_EQ(shown_rows(), QStringList({"Total Score|" + total_text, "Attention|84%", "Processing Speed|97%",
                                         "Problem Solving|15%"}));
    EXPECT_EQ(find("titlelbl")->text(), "Scores by Area");

    rt::view* row = overlay_of("Attention")->parent_view();
    rt::view* bg = row->find("pnlpercentilebg");
    rt::view* fill = row->find("pnlpercentilefg");
    // The bar follows the percentile with its one decimal, 84.1, and not the 84 of the text. The
    // width is cut to whole pixels, so the expected value is cut as well.
    EXPECT_EQ(fill->width(), std::trunc(0.841 * bg->width()));
    EXPECT_EQ(fill->color(), db().get_area_color("Attention"));
    EXPECT_EQ(bg->width(), row->width() - 20);
    // The Total names no area: the default colour.
    EXPECT_EQ(overlay_of("Total Score")->parent_view()->find("pnlpercentilefg")->color(), 0xFF0000CCu);
    save_png("scores_by_area_rows.png");
}

TEST_F(progress_test, scores_by_area_tap_opens_the_area_games_and_back_returns)
{
    start();
    play_at({"ATTENTION", "MATHFLOW"}, 100);
    open("ScoresByArea2");
    advance(300);
    // The Total row has an overlay like the other rows, but no area stands behind it, so its tap
    // must leave the page where it is.
    click(overlay_of("Total Score"));
    advance(10);
    EXPECT_EQ(stack_keys().last(), "ScoresByArea2");  // the Total opens nothing

    click(overlay_of("Problem Solving"));
    advance(300);
    ASSERT_EQ(stack_keys().last(), "GamesListFiltered");
    gameslistfiltered& area = gameslistfiltered::get();
    EXPECT_EQ(area.currentareaname, "Problem Solving");
    // Compares the two lists by their contents: the filtered page must show the games the database
    // keeps for this area.
    EXPECT_TRUE(
        rt::values_equal(QVariant::fromValue(area.gamestoshowlist),
                         QVariant::fromValue(db().areasandgameslistmxp.get("Problem Solving").value<rt::list>())));
    EXPECT_EQ(find("titlelbl")->text(), "Problem Solving");
    click("btnback");
    advance(300);
    EXPECT_EQ(stack_keys().last(), "ScoresByArea2");
    // The total and the two areas played, so coming back has not lost or doubled a row.
    EXPECT_EQ(shown_rows().size(), 3);
}

TEST_F(progress_test, scores_by_area_without_scores_offers_the_lists_and_stays_empty)
{
    start();
    open("ScoresByArea2");
    scoresbyarea2& page = areas_page();
    // Checked with an ASSERT, because the lines below read the dialog's labels through this
    // pointer.
    ASSERT_NE(page.dialogs, nullptr);
    EXPECT_TRUE(page.dialogs->showing);
    EXPECT_EQ(page.dialogs->titlelabel->text(), "Information");
    EXPECT_TRUE(page.dialogs->messagelabel->text().startsWith("You have not played enough games"));
    EXPECT_EQ(find("btnpositive")->text(), "Training Center");
    EXPECT_EQ(find("btnnegative")->text(), "Games List");
    save_png("scores_by_area_empty.png");
    click("btnpositive");
    advance(10);
    // Whatever the answer, the page stays, empty under its title.
    EXPECT_EQ(stack_keys().last(), "ScoresByArea2");
    EXPECT_FALSE(page.dialogs->showing);
    // The holder was built but no grid was put into it. This differs from the page with
    // comparisons switched off, where the holder is missing too.
    EXPECT_EQ(page.fg, nullptr);
    EXPECT_TRUE(page.fgholder->child_views().isEmpty());
    click("btnback");
    advance(300);
    EXPECT_EQ(stack_keys().last(), "Main2");
}

TEST_F(progress_test, scores_by_area_back_works_while_the_dialog_shows)
{
    start();
    open("ScoresByArea2");
    // Without this the test would prove nothing, as Back would be tried on a page with no dialog
    // over it.
    ASSERT_TRUE(areas_page().dialogs->showing);
    click("btnback");
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(progress_test, scores_by_area_with_comparisons_off_says_so_and_closes)
{
    start();
    // With a score present, the message can only come from the setting and not from a lack of
    // games.
    play_at({"ATTENTION"}, 100);
    // The setting is kept for each player: its key starts with the player's id.
    appstate::get().globalkvs.put(db().uniqueid + "scoreson", false);
    open("ScoresByArea2");
    EXPECT_EQ(find("msgboxtext")->text(), "Comparison scores are disabled in settings.");
    EXPECT_EQ(find("dialogtitle")->text(), "Message");
    EXPECT_EQ(areas_page().fgholder, nullptr);  // nothing was built
    // Closing the message also leaves the page, which has nothing to show, so only the main menu
    // is left on the stack.
    click("btnpositive");
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(progress_test, scores_by_area_that_cannot_be_read_says_so_with_the_button_that_goes_back)
{
    start();
    play_at({"ATTENTION"}, 100);
    rt::sql& sql = db().sql1;
    sql.exec("ALTER TABLE SCORES RENAME TO KEPT");
    // The view takes the table's name but offers only these five columns, so reading the summaries
    // fails while the scores themselves stay untouched in KEPT.
    sql.exec("CREATE VIEW SCORES AS SELECT GAME, SCORE1, UNIQUEID, NAME, GAMEDATE FROM KEPT");
    // Both keys must press the one button. Each round opens the page afresh, since the first key
    // has already closed it.
    for (const int k : {Qt::Key_Return, Qt::Key_Escape}) {
        // setProperty() returns true only for a property the class declares, so the ASSERT catches
        // a renamed flag, which would otherwise become a new dynamic property that nobody reads.
        ASSERT_TRUE(areas_page().setProperty("playerchanged", true));  // the summaries are read again
        open("ScoresByArea2");
        advance(2500);
        ASSERT_EQ(stack_keys().last(), "ScoresByArea2");
        rt::view* said = find("unreadabletext");
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->isVisible());
        EXPECT_EQ(said->text(), "The data for this page could not be read.");
        rt::view* go = find("unreadablebutton");
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->text(), "OK");
        // The button must hold the focus on its own, so a player without a mouse can leave the
        // page.
        EXPECT_TRUE(go->hasFocus());
        if (k == Qt::Key_Return)
            save_png("scores_by_area_unreadable.png");
        QTest::keyClick(go, Qt::Key(k));
        advance(300);
        EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    }
    // The view goes first, because the table can take its old name back only once that name is
    // free.
    sql.exec("DROP VIEW SCORES");
    sql.exec("ALTER TABLE KEPT RENAME TO SCORES");
}

TEST_F(progress_test, scores_by_area_keeps_the_summaries_until_the_player_changes)
{
    start();
    play_at({"ATTENTION"}, 100);
    open("ScoresByArea2");
    advance(300);
    EXPECT_EQ(shown_rows().size(), 2);
    click("btnback");
    advance(300);
    // play_at() would call get_score_data() after adding the score; add_score() alone leaves the
    // summaries as they were, which is the state this test needs.
    add_score("MATHFLOW", raw_for("MATHFLOW", 100), days_ago(1));  // not summarised yet

    open("ScoresByArea2");
    advance(300);
    // Still the total and Attention: opening the page again reuses the summaries, so the new
    // MATHFLOW score does not show.
    EXPECT_EQ(shown_rows().size(), 2);
    click("btnback");
    advance(300);

    // Sets the flag directly, in place of a change of player. The next opening must read the
    // summaries again, find the third row and clear the flag, or every later opening would read
    // them again too.
    ASSERT_TRUE(areas_page().setProperty("playerchanged", true));
    open("ScoresByArea2");
    advance(300);
    EXPECT_EQ(shown_rows().size(), 3);
    EXPECT_FALSE(areas_page().playerchanged);
}

TEST_F(progress_test, scores_by_area_row_without_a_composite_shows_no_number_and_no_bar)
{
    start();
    play_at({"ATTENTION"}, 100);
    open("ScoresByArea2");
    advance(300);
    scoresbyarea2& page = areas_page();
    // Replaces the page's rows with one that has an area and nothing after the comma, the form
    // area_rows() gives when there is no composite.
    page.areascores = rt::list::of({"Attention,"});
    auto* cell = new rt::view;
    page.fgholder->add_view(cell, 0, 0, 300, 100);
    // Builds row 0 straight into a cell of the test's own, so the row can be looked at without
    // building the whole grid again.
    page.creategriditem(0, cell);
    EXPECT_EQ(cell->find("lblp")->text(), "Attention");
    // An en dash stands in for the number, and the bar has no width: a missing composite must not
    // look like a percentile of 0.
    EXPECT_EQ(cell->find("lblpval")->text(), QString::fromUtf8("\u2013"));
    EXPECT_EQ(cell->find("pnlpercentilefg")->width(), 0);
}

TEST_F(progress_test, scores_by_area_comes_back_to_the_rows_it_showed)
{
    // A small window, so that the rows are higher than the grid and there is something to scroll;
    // the ASSERT on the content height below makes sure of it.
    resize_window(320, 480);
    start();
    play_at({"ATTENTION", "MATHFLOW", "REACTIONSEQUENCE", "WORDMEMORY", "UNSCRAMBLE", "MENTALFLEX", "MIRRORIMAGES",
             "VOVIZADEZIVE"},
            100);
    open("ScoresByArea2");
    advance(300);
    flexgrid* fg = areas_page().fg;
    ASSERT_NE(fg, nullptr);
    ASSERT_GT(fg->sv->content_height(), fg->sv->height());
    fg->sv->scroll_to(0, 3 * fg->itemheight);
    settle();
    // Row 4 is in sight after scrolling by three rows, and it is not the Total at row 0, which
    // opens nothing. section() takes the area from the "area|percentile text" form.
    click(overlay_of(shown_rows().at(4).section('|', 0, 0)));
    advance(300);
    ASSERT_EQ(stack_keys().last(), "GamesListFiltered");
    click("btnback");
    advance(600);  // the resume 200 ms after Back, the grid's restore 200 ms after that
    ASSERT_EQ(stack_keys().last(), "ScoresByArea2");
    // fg is used here only as an address to compare. The old grid may be gone, so the next line
    // reads the offset and row height from the new one.
    ASSERT_NE(areas_page().fg, fg);  // built again
    EXPECT_EQ(areas_page().fg->sv->offset_y(), 3 * areas_page().fg->itemheight);
}

// progress_test takes no parameter, so WithParamInterface is added beside it; TEST_P needs both
// the fixture and GetParam().
class scores_by_area_look : public progress_test, public ::testing::WithParamInterface<look_case> {};

TEST_P(scores_by_area_look, pictures_in_every_look)
{
    const look_case& c = GetParam();
    // Sized before the start, so the pages are built for this window from the beginning and not
    // resized into it.
    resize_window(c.w, c.h);
    start({c.lang, c.dark});
    play_at({"ATTENTION", "MATHFLOW", "WORDMEMORY", "VOVIZADEZIVE"}, 112);
    play_at({"REACTIONSEQUENCE", "UNSCRAMBLE"}, 88);
    open("ScoresByArea2");
    advance(300);
    const QStringList rows = shown_rows();
    // The total and six areas, so each of the six games played must belong to a different area.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows.first().startsWith(db().translate("Total Score") + "|")) << rows.first().toStdString();
    rt::view* name = areas_page().fg->sv->panel()->find("lblp");
    rt::view* value = areas_page().fg->sv->panel()->find("lblpval");
    // Right to left, the name stands at the right and the number at the left.
    EXPECT_EQ(name->left() > value->left(), c.lang == 6);
    EXPECT_EQ(static_cast<rt::label*>(name)->text_color(), panelhelper::getcolortext());
    EXPECT_EQ(static_cast<rt::label*>(find("titlelbl"))->text_color(), 0xFFFFFFFFu);
    // The look's name is part of the file's name, so two looks of the same name would overwrite
    // each other's picture.
    save_png(QStringLiteral("scores_by_area_%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(scores_by_area, scores_by_area_look,
                         ::testing::Values(look_case{"light_portrait", 375, 667, 1, false},
                                           look_case{"dark_portrait", 375, 667, 1, true},
                                           look_case{"light_landscape", 667, 375, 1, false},
                                           look_case{"dark_landscape", 667, 375, 1, true},
                                           look_case{"arabic", 375, 667, 6, false}));

// Takes its looks from a list of its own: no score is played, so the page opens with the dialog,
// whose captions change in length with the language.
class scores_by_area_dialog_look : public progress_test, public ::testing::WithParamInterface<look_case> {};

// The too-few-games dialog shows each of its three captions whole inside its button, its message
// whole, and the dialog inside the window; the title above it is whole.
TEST_P(scores_by_area_dialog_look, the_dialog_s_buttons_show_their_captions_whole)
{
    const look_case& c = GetParam();
    resize_window(c.w, c.h);
    start({c.lang, c.dark});
    open("ScoresByArea2");
    ASSERT_TRUE(areas_page().dialogs && areas_page().dialogs->showing);
    for (const char* name : {"btnpositive", "btnnegative", "btncancel"}) {
        auto* b = qobject_cast<rt::button*>(find(QString::fromLatin1(name)));
        ASSERT_NE(b, nullptr) << name;
        // The caption whole at the size it is drawn, on one line or two, clear of the outline.
        EXPECT_TRUE(rt::caption_fits(b->text(), b->font_family(), b->drawn_text_size(), b->bold(),
                                     b->caption_room().size(), nullptr))
            << name << " " << b->text().toStdString();
        EXPECT_GE(b->drawn_text_size(), rt::fonts::floor_size(b->font_family(), b->bold())) << name;
        // A button's own position is relative to its parent, so it is mapped to the window before
        // being compared with the window's area.
        const QRect on_window(b->mapTo(&window(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(window().rect().contains(on_window)) << name;
    }
    // The message is drawn whole in its label.
    auto* message = areas_page().dialogs->messagelabel.data();
    ASSERT_NE(message, nullptr);
    // Measured at the size the text is drawn, which can differ from the size that was set.
    const QFontMetricsF mfm(rt::fonts::make(message->font_family(), message->drawn_text_size(), message->bold()));
    // The box is as wide as the label and practically without a lower end, so the text wraps as it
    // does in the label and the height it needs comes out uncut.
    EXPECT_LE(mfm.boundingRect(QRectF(0, 0, message->width(), 1e6), Qt::TextWordWrap, message->text()).height(),
              message->height())
        << message->text().toStdString();
    // The page's title is drawn whole too (on two lines when one would cut it).
    auto* title = qobject_cast<rt::label*>(find("titlelbl"));
    ASSERT_NE(title, nullptr);
    const QFontMetricsF fm(rt::fonts::make(title->font_family(), title->drawn_text_size(), title->bold()));
    // A title on several lines is measured wrapped at its own width; one on a single line by its
    // full length, so a title that would be cut shows as too wide.
    const QRectF need = title->multiline()
                            ? fm.boundingRect(QRectF(0, 0, title->width(), 1e6), Qt::TextWordWrap, title->text())
                            : QRectF(0, 0, fm.horizontalAdvance(title->text()), fm.height());
    EXPECT_LE(need.width(), title->width()) << title->text().toStdString();
    EXPECT_LE(need.height(), title->height()) << title->text().toStdString();
    save_png(QStringLiteral("scores_by_area_dialog_%1.png").arg(QString::fromLatin1(c.name)));
}

// The languages other than English are all drawn at 360 by 640, the narrowest window here, where a
// long caption has the least room. 568 by 320 is the lowest window, the hardest one for the
// dialog's height.
INSTANTIATE_TEST_SUITE_P(
    scores_by_area, scores_by_area_dialog_look,
    ::testing::Values(look_case{"english", 375, 667, 1, false}, look_case{"english_360x640", 360, 640, 1, false},
                      look_case{"english_1024x600", 1024, 600, 1, true},
                      look_case{"english_667x375", 667, 375, 1, false},
                      look_case{"english_568x320", 568, 320, 1, false}, look_case{"arabic_360x640", 360, 640, 6, false},
                      look_case{"japanese_360x640", 360, 640, 8, false}, look_case{"german_360x640", 360, 640, 5, true},
                      look_case{"russian_360x640", 360, 640, 7, false},
                      look_case{"greek_360x640", 360, 640, 13, true}));

class scores_by_area_dialog_margins : public progress_test, public ::testing::WithParamInterface<look_case> {};

// The too-few-games dialog keeps the margins of the message boxes: centred over the page, as wide
// as a message box over the same page, clear of the window's sides.
TEST_P(scores_by_area_dialog_margins, the_dialog_is_as_wide_as_a_message_box)
{
    const look_case& c = GetParam();
    resize_window(c.w, c.h);
    start({c.lang, c.dark});
    open("ScoresByArea2");
    ASSERT_TRUE(areas_page().dialogs && areas_page().dialogs->showing);
    // Gives the dialog's panel in window coordinates, so two dialogs with different parents can be
    // compared. Without a host or a panel it gives an empty rectangle, whose left edge of 0 fails
    // the check for at least 20 below.
    const auto on_window = [this](const rt::dialog_host* host) {
        const rt::view* d = host ? host->dialog_panel() : nullptr;
        return d ? QRect(d->mapTo(&window(), QPoint(0, 0)), d->size()) : QRect();
    };
    // Taken while the dialog is up, since the click on btncancel below closes it.
    const QRect dialog = on_window(areas_page().dialogs->dialog);
    save_png(QStringLiteral("scores_by_area_dialog_margins_%1.png").arg(QString::fromLatin1(c.name)));
    click("btncancel");
    advance(10);
    ASSERT_FALSE(areas_page().dialogs->showing);

    rt::msgbox::show("Comparison scores are disabled in settings.", "Message", "OK", "", "", {}, nullptr,
                     areas_page().activitypanel);
    advance(10);
    // Looks for a dialog host under the page's panel, so the first dialog has to be closed by now,
    // or it could be the one found.
    auto* box = areas_page().activitypanel->findChild<rt::dialog_host*>();
    ASSERT_NE(box, nullptr);
    const QRect message = on_window(box);
    EXPECT_EQ(dialog.left(), message.left());
    EXPECT_EQ(dialog.width(), message.width());
    // QRect::right() is the last pixel inside, left + width - 1, hence the - 1 for the gap on the
    // right. In a window 375 wide, a dialog at 20 with a width of 335 ends at 354 and leaves 375 -
    // 1 - 354 = 20. One pixel of difference is allowed for an odd remainder.
    EXPECT_LE(std::abs(dialog.left() - (c.w - 1 - dialog.right())), 1) << "centred";
    EXPECT_GE(dialog.left(), 20);
    EXPECT_LE(dialog.bottom(), c.h);
}

// The last argument names each test after its look. GoogleTest needs such names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(scores_by_area, scores_by_area_dialog_margins,
                         ::testing::Values(look_case{"light_375x667", 375, 667, 1, false},
                                           look_case{"dark_375x667", 375, 667, 1, true},
                                           look_case{"light_1024x600", 1024, 600, 1, false},
                                           look_case{"dark_1024x600", 1024, 600, 1, true},
                                           look_case{"arabic_375x667", 375, 667, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(progress_test, scores_by_area_of_another_player_is_built_for_that_player)
{
    start();
    play_at({"ATTENTION"}, 100);
    open("ScoresByArea2");
    advance(300);
    EXPECT_EQ(shown_rows().size(), 2);
    click("btnback");
    advance(300);
    // The page has summaries from the first player and its flag is not set, so it must see by
    // itself that the id has changed. The new id has no scores, so the right result is no rows and
    // the too-few-games dialog, not the first player's two rows.
    db().uniqueid = QStringLiteral("ANOTHER");  // chosen without the settings page's flag
    open("ScoresByArea2");
    advance(300);
    EXPECT_TRUE(shown_rows().isEmpty());
    EXPECT_TRUE(areas_page().dialogs->showing);
}
