// The how-to page and its layouts: the layout scripts' geometry, the catalogue row's colours,
// picture and game page, the help test, the torn edge and its scroll cue, the label heights by
// language, the arrangements, Play and Back, and the page closing itself after the results.
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "games_list/game_assets.h"
#include "games_list/gameresults.h"
#include "games_list/howto2.h"
#include "games_list/instructionsactivity.h"
#include "games_list_fixture.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/folders.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"
#include "support/failing_system_calls.h"
#include "support/rounded_shape.h"
#include "ui/panelhelper.h"
#include "ui/sizetofit.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

howto2& page() { return howto2::get(); }

// Gives the tests two ways in. open_game() opens the real page on a record like the one a tile
// makes, while load() runs a single layout in a bare panel, so that its geometry can be checked
// without the page's own code.
class howto_test : public games_list_test {
protected:
    // The record a game tile makes, then the page opened on it.
    void open_game(const QString& acttxt, const QString& howto = {}, const QString& goal = {})
    {
        open_with(QStringLiteral("HowTo2"), record_of(acttxt, howto, goal));
    }
    // A null text means "take it from the catalogue", while a given text, even an empty one that
    // is not null, is used as it stands. Without a catalogue row there is nothing to look up, so
    // the key serves as title and instruction file.
    howtodata record_of(const QString& acttxt, const QString& howto = {}, const QString& goal = {})
    {
        const auto row = db().getgamedata(acttxt);
        howtodata info;
        info.Initialize();
        info.BackgroundColor = 0xFFFFFFFF;
        info.ForeColor = 0xFF000000;
        info.PlayActivity = acttxt;
        if (row) {
            const int id = rt::to_text(row->value(QStringLiteral("gameid"))).toInt();
            // The title comes from the column of the current language, so language 6 reads lang6.
            // The language must therefore be set by start() before the record is made.
            info.GameTitle = rt::to_text(row->value(QStringLiteral("lang") + QString::number(db().langno)));
            info.HowToText = howto.isNull() ? db().getvalhowto(id) : howto;
            info.Goal = goal.isNull() ? db().getvalgoal(id) : goal;
            info.InstructionFile = rt::to_text(row->value(QStringLiteral("topscore")));
        } else {
            info.GameTitle = acttxt;
            info.HowToText = howto;
            info.Goal = goal;
            info.InstructionFile = acttxt;
        }
        info.SquareImage = true;
        return info;
    }
    // A layout loaded on its own into a panel of the size (its scripts run).
    rt::view* load(const QString& name, int w, int h)
    {
        auto* panel = new rt::view;
        // The panel gets its place and size before the layout is loaded, because the layout's
        // scripts compute from the size of the panel they run in.
        host_page()->root()->add_view(panel, 0, 0, w, h);
        rt::layout::load(panel, name, &owner);
        return panel;
    }
    rt::page* host_page()
    {
        // The bare page is pushed at the first use and kept, so several loads in one test share it
        // and the stack grows by one page.
        if (!bare)
            bare = push_page();
        return bare;
    }
    // Handed to the layout loader as the owner in place of a page, so a layout can be loaded with
    // no page module behind it.
    rt::sub_host owner;
    rt::page* bare = nullptr;
};

struct band_case {
    int width, height;  // of the holder: the band is 40 % of it
    int band, picture;
};
// GoogleTest finds PrintTo through the argument's type, so it must stand in the same namespace as
// the struct. Without it, a failing case would be printed as raw bytes.
void PrintTo(const band_case& c, std::ostream* os) { *os << c.width << "x" << c.height; }
class howto_band_test : public howto_test, public ::testing::WithParamInterface<band_case> {};

// A bar of 80 gives buttons of 60 with 10 above and below. A bar of 120 gives 80, not 100, with
// (120 - 80) / 2 = 20 above, so the size has stopped following the bar by then.
struct buttons_case {
    int bar_height, size, top;
};
void PrintTo(const buttons_case& c, std::ostream* os) { *os << "bar " << c.bar_height; }
class howto_buttons_test : public howto_test, public ::testing::WithParamInterface<buttons_case> {};

// The name is used in the failure messages and in the file name of the saved picture, so each case
// needs its own.
struct caption_case {
    const char* name;
    int lang;
    bool dark;
    int w, h;
};
void PrintTo(const caption_case& c, std::ostream* os) { *os << c.name; }
class howto_captions_test : public howto_test, public ::testing::WithParamInterface<caption_case> {};

}  // namespace

TEST_P(howto_band_test, the_picture_fills_the_band_up_to_65_percent_of_its_width)
{
    const band_case& c = GetParam();
    rt::view* p = load("howto2", c.width, c.height);
    rt::view* band = p->find("pnltop");
    // The picture's side is the smaller of the band's height and 65 % of its width. For 300 x 450
    // that is 180 against 195, so 180. For 300 x 500 it is 200 against 195, so 195.
    rt::view* picture = p->find("imggame");
    EXPECT_EQ(band->height(), c.band);
    EXPECT_EQ(band->width(), c.width);
    EXPECT_EQ(picture->height(), c.picture);
    EXPECT_EQ(picture->bottom(), band->bottom());
    EXPECT_EQ(picture->right(), c.width);
    // The scroll view begins 30 above the band's lower edge and overlaps it: for a band of 180 it
    // starts at 150. The divider line lies at the same height.
    EXPECT_EQ(p->find("scrollview1")->top(), c.band - 30);
    EXPECT_EQ(p->find("scrollview1")->bottom(), c.height);
    EXPECT_EQ(p->find("linetopdivider")->top(), c.band - 30);
}
INSTANTIATE_TEST_SUITE_P(howto, howto_band_test,
                         ::testing::Values(band_case{300, 450, 180, 180}, band_case{300, 500, 200, 195}));

TEST_P(howto_buttons_test, the_buttons_are_square_and_centred_in_the_bar)
{
    const buttons_case& c = GetParam();
    rt::view* p = load("howtobottombuttons", 375, c.bar_height);
    for (const char* name : {"swiftbutton_help", "swiftbutton_play"}) {
        rt::view* b = p->find(name);
        EXPECT_EQ(b->width(), c.size) << name;
        EXPECT_EQ(b->height(), c.size) << name;
        EXPECT_EQ(b->top(), c.top) << name;
    }
    EXPECT_EQ(p->find("swiftbutton_play")->right(), 375 - 10);
}
INSTANTIATE_TEST_SUITE_P(howto, howto_buttons_test,
                         ::testing::Values(buttons_case{80, 60, 10}, buttons_case{120, 80, 20}));

TEST_P(howto_captions_test, the_round_help_and_play_captions_keep_inside_their_circles)
{
    const caption_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    // The window takes its size before the page opens, so the captions are fitted once, for the
    // size under test.
    resize_window(c.w, c.h);
    open_game("ZOZORIDOVA");
    for (rt::depth_button* b : {page().swiftbutton_help.data(), page().swiftbutton_play.data()}) {
        const rt::label* l = b->xlbl();
        ASSERT_FALSE(l->text().isEmpty()) << c.name;
        // The font is made at the size the label really draws with, which can be smaller than the
        // one it was given. Measuring at the nominal size would judge a text nobody sees.
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->drawn_text_size(), l->bold(), l->italic()));
        QRectF t(0, 0, fm.horizontalAdvance(l->text()), fm.height());
        t.moveCenter(QPointF(l->width() / 2, l->height() / 2));
        const QRectF face(0, 0, l->width(), l->height());
        // The face is convex, so when the four corners of the text's rectangle lie inside it, the
        // whole text does.
        for (const QPointF p : {t.topLeft(), t.topRight(), t.bottomLeft(), t.bottomRight()})
            EXPECT_TRUE(test::inside_shape(face, b->radius(), p, 2))
                << c.name << ": \"" << l->text().toStdString() << "\" at " << l->drawn_text_size() << " spans "
                << t.width() << " x " << t.height() << " on a face of " << face.width() << " x " << face.height();
        // Readable, not shrunk to a speck.
        EXPECT_GE(l->drawn_text_size(), 11) << c.name << ": \"" << l->text().toStdString() << "\"";
    }
    // Both captions share one size, so the longer of the two words decides for both, and they look
    // alike side by side.
    EXPECT_EQ(page().swiftbutton_help->xlbl()->drawn_text_size(), page().swiftbutton_play->xlbl()->drawn_text_size())
        << c.name;
    save_png(QStringLiteral("howto_captions_%1.png").arg(QLatin1String(c.name)));
}
INSTANTIATE_TEST_SUITE_P(
    howto, howto_captions_test,
    ::testing::Values(caption_case{"en", 1, false, 375, 667}, caption_case{"es", 2, false, 375, 667},
                      caption_case{"ar_dark", 6, true, 375, 667}, caption_case{"ja", 8, false, 375, 667},
                      caption_case{"es_small", 2, true, 360, 640}, caption_case{"ar_small", 6, false, 360, 640},
                      caption_case{"ja_small_dark", 8, true, 360, 640}));

TEST_F(howto_test, the_stacked_texts_share_the_inner_panel)
{
    rt::view* p = load("howto_detail", 375, 400);
    rt::view* howto = p->find("lblhowtotext");
    EXPECT_EQ(howto->height(), 104);  // 0.4 x (400 - 140)
    EXPECT_EQ(p->find("lblgoaltext")->height(), 104);
    // The gap between the two blocks is 20, and the divider lies 8 into it. With the first text
    // ending at 200, the divider stands at 208 and the second title at 220.
    EXPECT_EQ(p->find("lblgoaltitle")->top(), howto->bottom() + 20);
    EXPECT_EQ(p->find("dividerpanel")->top(), howto->bottom() + 8);
    EXPECT_EQ(p->find("lblgoaltext")->top(), p->find("lblgoaltitle")->bottom());
}

TEST_F(howto_test, the_two_columns_divide_the_width_with_the_divider_between_them)
{
    // The screen size is pinned while the layout loads and released straight after. It is shared
    // by all layouts, so a value left behind would reach the tests that follow.
    rt::layout::set_screen_size(QSize(667, 375));
    rt::view* p = load("howto_detail_landscape", 600, 300);
    rt::layout::set_screen_size(QSize());
    rt::view* howto = p->find("lblhowtotext");
    rt::view* goal = p->find("lblgoaltext");
    EXPECT_EQ(p->find("lblhowtotitle")->left(), 20);
    EXPECT_EQ(p->find("lblhowtotitle")->width(), 280);
    // The left column runs from 20 to 300 and the right one from 360 to 580. That leaves 60
    // between them for the divider and the same 20 at both outer edges.
    EXPECT_EQ(p->find("lblgoaltitle")->left(), 360);
    EXPECT_EQ(p->find("lblgoaltitle")->width(), 220);
    EXPECT_EQ(howto->left(), 20);
    EXPECT_EQ(goal->left(), 360);
    EXPECT_EQ(howto->bottom(), 300);
    EXPECT_EQ(goal->height(), howto->height());
    rt::view* divider = p->find("dividerpanel");
    // The divider is centred in the gap, and the result is cut to a whole number. For a gap from
    // 300 to 360 its middle is 330, less half the divider's width.
    EXPECT_EQ(divider->left(), int(howto->right() + (goal->left() - howto->right()) / 2 - divider->width() / 2));
}

TEST_F(howto_test, the_picture_name_is_the_score_key_in_lower_case_with_a_plain_i)
{
    EXPECT_EQ(game_assets::picture_name("DIVIDEDATTENTIONI"), "dividedattentioni");
    // The dotless i of Turkish has to become a plain i too, or the name would match no picture
    // file.
    EXPECT_EQ(game_assets::picture_name(QString("DIVIDEDATTENT") + QChar(0x0131) + "ONI"), "dividedattentioni");
    // A name holding a path gives no picture name at all, so a picture cannot be looked up outside
    // its folder.
    EXPECT_EQ(game_assets::picture_name("../ATTENTION"), "");
    EXPECT_EQ(game_assets::picture_name(""), "");
    // Right to left, a game's picture with a level has its own file (its digit reads right mirrored).
    const QString dir = rt::folders::assets();
    // The variant exists for the picture with a level. The one without a digit keeps its file name
    // in both directions.
    EXPECT_EQ(game_assets::shown_picture(dir, "zozoridova1.png", true), "zozoridova1_rtl.png");
    EXPECT_EQ(game_assets::shown_picture(dir, "zozoridova1.png", false), "zozoridova1.png");
    EXPECT_EQ(game_assets::shown_picture(dir, "vovizadezive.png", true), "vovizadezive.png");
    start();
    open_game("DIVIDEDATTENTION1");
    // The page was opened with a key that ends in the digit 1, yet the picture name ends in the
    // letter i. It comes from the catalogue row and not from the key.
    EXPECT_EQ(page().game, "dividedattentioni");
    EXPECT_FALSE(page().imggame->bitmap().isNull());
}

TEST_F(howto_test, the_page_takes_its_colours_picture_and_game_page_from_the_catalogue)
{
    start();
    open_game("VOVIZADEZIVE");
    const auto row = db().getgamedata("VOVIZADEZIVE");
    // The expected colours are read from the row, not written out here, so a change of the
    // catalogue's colours does not break the test.
    const QRgb top = misc::get().getcolor(rt::to_text(row->value(QStringLiteral("topbgcolor"))));
    const QRgb label = misc::get().getcolor(rt::to_text(row->value(QStringLiteral("bottomlabelcolor"))));
    const QRgb button = misc::get().getcolor(rt::to_text(row->value(QStringLiteral("nextbuttoncolor"))));
    EXPECT_EQ(page().pnltop->color(), top);
    EXPECT_EQ(page().lblhowtotitle->text_color(), label);
    EXPECT_EQ(page().swiftbutton_help->primary_color(), label);
    EXPECT_EQ(page().swiftbutton_play->primary_color(), button);
    // The base colour is the label colour. The help button hands it on to the instructions page.
    EXPECT_EQ(page().basecolor, label);
    EXPECT_EQ(page().howtoinfo.PlayActivityName, "VOVIZADEZIVE");
    EXPECT_FALSE(page().wideimage);
    const int W = page().activity->getwidth();
    EXPECT_EQ(page().imggame->right(), W);
    // The picture keeps the band's lower right corner (smaller only as far as the title needs).
    EXPECT_NEAR(page().imggame->bottom(), page().imggame->height() / page().picture_scale, 0.5);
    // The shrinking for a long title has a floor, so the picture stays recognisable however much
    // room the title asks for.
    EXPECT_GE(page().picture_scale, howto2::smallest_picture_scale);
    EXPECT_EQ(page().imggame->width(), page().imggame->height());
    EXPECT_EQ(page().lblhowtotitle->text(), "How To");
    EXPECT_EQ(page().lblgoaltitle->text(), "Skills");
    EXPECT_EQ(page().lblhowtotext->text(), db().getvalhowto(116));
    EXPECT_EQ(page().swiftbutton_play->text(), "Play");
    EXPECT_TRUE(page().pnli->is_visible());
    EXPECT_TRUE(page().swiftbutton_help->is_visible());
    save_png("howto_light.png");
}

TEST_F(howto_test, without_a_catalogue_row_the_defaults_show_and_play_opens_nothing)
{
    start();
    // The capture starts before the page opens and lives to the end of the test, so the message
    // that Play writes falls within it.
    test::log_capture log;
    open_game("NOSUCHGAME", "Some how-to text.", "Some goal.");
    EXPECT_EQ(page().pnltop->color(), qRgb(214, 83, 75));
    EXPECT_EQ(page().swiftbutton_play->primary_color(), qRgb(244, 204, 19));
    EXPECT_EQ(page().game, "dividedattentioni");
    EXPECT_TRUE(page().wideimage);
    EXPECT_EQ(page().imggame->height(), page().pnlbottom->top());
    // The default picture is wide: 1.25 times its height, cut to a whole number. A height of 180
    // gives a width of 225.
    EXPECT_EQ(page().imggame->width(), int(1.25 * page().imggame->height()));
    // An empty page name is what makes Play do nothing but log. The stack check below shows that
    // no page was pushed.
    EXPECT_EQ(page().howtoinfo.PlayActivityName, "");
    click("swiftbutton_play");
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2", "HowTo2"}));
    EXPECT_TRUE(log.has("no game page named"));
    // No instructions for it either: the help goes.
    EXPECT_FALSE(page().pnli->is_visible());
    EXPECT_FALSE(page().swiftbutton_help->is_visible());
}

// A catalogue row that cannot be read (a failing disk under norms.db) is no game without a row: the
// person is told that the game cannot be started, and why.
TEST_F(howto_test, a_catalogue_row_that_cannot_be_read_is_told_and_play_opens_nothing)
{
    start();
    // The record is made while the disk still works. Otherwise the test's own read would fail and
    // the page would be opened with a record without title and texts.
    const howtodata info = record_of("VOVIZADEZIVE");
    {
        // Reads of the database fail with EIO for as long as this object lives. The page is opened
        // within the same block, so its own look-up of the row meets the failure.
        test::failing_system_calls failing_disk(QStringLiteral("/norms.db"), test::failing_system_calls::fails::reads,
                                                EIO);
        open_with(QStringLiteral("HowTo2"), info);
        settle();
        // Proves that the failure was really met. If the row came from a cache, the test would
        // otherwise be judging a normal opening.
        EXPECT_GT(failing_disk.failed(), 0);
    }
    EXPECT_TRUE(shown_box_text().startsWith(
        QStringLiteral("Quorvel could not read this game’s details, so it cannot be started now. The disk failed")))
        << shown_box_text().toStdString();
    EXPECT_EQ(page().howtoinfo.PlayActivityName, "");
    // The person is told once, even if more than one read failed while the page was opening.
    EXPECT_EQ(told_boxes().size(), 1);
    click("swiftbutton_play");
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2", "HowTo2"}));
}

TEST_F(howto_test, play_opens_the_games_page_by_name_and_every_catalogue_game_has_its_page)
{
    start();
    open_game("RERODIZURED");
    EXPECT_TRUE(pagestack::is_registered("RERODIZURED"));
    click("swiftbutton_play");
    settle();
    advance(200);
    EXPECT_EQ(stack_keys(), QStringList({"Main2", "HowTo2", "RERODIZURED"}));
    // The page on the stack must belong to the module registered under that name, so a matching
    // key with another module behind it would fail.
    EXPECT_EQ(pagestack::get().current()->parentmodule.data(), pagestack::find_page("RERODIZURED"));

    // Every game page key of the catalogue has its page module.
    QStringList missing;
    // The missing names are collected first and reported together, so one run shows all the gaps.
    // Two keys of the map are left out of the check.
    for (const QString& key : pagestack::titlemap_names())
        if (key != QLatin1String("SURVEYACTIVITY") && key != QLatin1String("GAMESLISTFILTERED") &&
            !pagestack::is_registered(key))
            missing << key;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}

TEST_F(howto_test, help_opens_the_instructions_of_the_game_in_its_colour)
{
    start();
    open_game("VOVIZADEZIVE");
    click("swiftbutton_help");
    advance(200);
    EXPECT_EQ(pagestack::get().current_key(), "InstructionsActivity");
    // The instructions page is told which file to show and which colour to use before it appears.
    // Both come from the how-to page's catalogue row.
    EXPECT_EQ(instructionsactivity::get().instfilename, "VOVIZADEZIVE");
    EXPECT_EQ(instructionsactivity::get().basecolor, page().basecolor);
}

TEST_F(howto_test, back_sets_returning_and_closes_the_page)
{
    start();
    open_game("VOVIZADEZIVE");
    click("backswiftbutton");
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    // The flag tells the games list that the person is coming back. The list sets it to 0 again
    // when it resumes.
    EXPECT_EQ(appstate::get().globalkvstemp.get("returning").toInt(), 1);
}

TEST_F(howto_test, after_the_results_page_the_page_closes_itself_on_its_resume)
{
    start();
    open_game("VOVIZADEZIVE");
    // The page decides by the name of the page that was last in front. Setting that name and
    // calling the resume by hand stands for a return from the results without playing a game.
    pagestack::get().lastactivityname = gameresults::get().module_name();
    pagestack::get().current()->activity_resume();
    advance(300);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(howto_test, texts_that_do_not_fit_show_the_torn_edge_until_the_end_is_reached)
{
    start();
    QString longtext;
    for (int i = 0; i < 30; ++i)
        longtext += "Tap the pictures in the order they were shown. ";
    open_game("VOVIZADEZIVE", longtext, longtext);
    rt::scroll_view* sv = page().scrollview1;
    // The rest of the test needs texts longer than the view. If a larger view made them fit, there
    // would be no edge to look at.
    ASSERT_GT(sv->content_height(), sv->height());
    ASSERT_NE(page().bottombar.edge(), nullptr);
    EXPECT_TRUE(page().bottombar.edge()->is_visible());
    // The torn edge and the bottom divider take turns: while there is more to read the edge shows,
    // and at the end the divider replaces it.
    EXPECT_FALSE(page().dividerpanelbottom->is_visible());
    save_png("howto_torn_edge.png");
    const int end = int(sv->content_height() - sv->height());
    // The end counts as reached from 5 before the last offset. With an end of 600, the edge still
    // shows at 594 and is gone at 595.
    sv->scroll_to(0, end - 6);
    settle();
    EXPECT_TRUE(page().bottombar.edge()->is_visible());
    sv->scroll_to(0, end - 5);
    settle();
    EXPECT_FALSE(page().bottombar.edge()->is_visible());
    EXPECT_TRUE(page().dividerpanelbottom->is_visible());
    // Scrolling back up must bring the edge back, so the cue follows the position and is not used
    // up by reaching the end once.
    sv->scroll_to(0, 0);
    settle();
    EXPECT_TRUE(page().bottombar.edge()->is_visible());
    EXPECT_FALSE(page().dividerpanelbottom->is_visible());
}

TEST_F(howto_test, texts_that_fit_give_no_torn_edge)
{
    start();
    open_game("VOVIZADEZIVE", "Short.", "Short.");
    // For texts that fit, the edge is not made at all, as opposed to made and hidden. Code that
    // uses it must allow for null.
    EXPECT_EQ(page().bottombar.edge(), nullptr);
    EXPECT_TRUE(page().dividerpanelbottom->is_visible());
}

TEST_F(howto_test, a_scroll_view_exactly_07_times_as_high_as_wide_stacks_the_texts)
{
    start();
    // This window leaves a scroll view of 300 x 210, and 210 / 300 is exactly 0.7. The limit
    // itself belongs to the stacked arrangement, and a change of the comparison would show here.
    resize_window(300, 380);
    open_game("VOVIZADEZIVE");
    EXPECT_EQ(page().scrollview1->height(), 210);
    EXPECT_EQ(page().scrollview1->width(), 300);
    EXPECT_FALSE(page().landscape);
    EXPECT_GE(page().lblgoaltitle->top(), page().lblhowtotext->bottom());
}

TEST_F(howto_test, landscape_puts_the_texts_side_by_side)
{
    start();
    resize_window(667, 375);
    open_game("VOVIZADEZIVE");
    EXPECT_TRUE(page().landscape);
    EXPECT_GT(page().lblgoaltext->left(), page().lblhowtotext->right());
    // The divider runs the length of the content less 15, cut to a whole number: a content of 300
    // gives 285.
    EXPECT_EQ(page().dividerpanel->height(), int(page().scrollview1->content_height() - 15));
    save_png("howto_landscape.png");
}

TEST_F(howto_test, a_rotation_rebuilds_the_page_for_the_same_game)
{
    start();
    open_game("VOVIZADEZIVE");
    resize_window(667, 375);
    EXPECT_TRUE(page().landscape);
    // The page's record survives the rebuild, so the same game's title returns without the page
    // being opened again.
    EXPECT_EQ(page().lblgametitle->text(), "Voviza Dezive");
    EXPECT_EQ(page().pnltop->width(), 667);
}

// The extra is what the language adds to the fitted height of a text: 25 for languages 6, 8 and
// 12, and nothing for language 1.
struct height_case {
    int lang;
    int extra;
};
void PrintTo(const height_case& c, std::ostream* os) { *os << "lang " << c.lang; }
class howto_heights_test : public howto_test, public ::testing::WithParamInterface<height_case> {};

TEST_P(howto_heights_test, some_languages_give_the_texts_25_points_more)
{
    const height_case& c = GetParam();
    start({.lang = c.lang});
    open_game("VOVIZADEZIVE", "Remember the digits and the shapes.", "Working memory.");
    // Fitted again, the label loses what the language added.
    const double shown = page().lblhowtotext->height();
    // Fitting sets the height afresh from the text, which removes the addition. The height on the
    // page therefore has to be read before this call.
    sizetofit::get().sizetofitwidth(page().lblhowtotext, 0);
    const double fitted = page().lblhowtotext->height();
    // With an addition the sum is cut to a whole number: 80.6 + 25 gives 105. Without one the
    // fitted height stays as it is, fraction included.
    EXPECT_DOUBLE_EQ(shown, c.extra ? std::trunc(fitted + c.extra) : fitted);
    if (c.lang == 6) {
        EXPECT_EQ(page().lblhowtotext->horizontal_alignment(), "RIGHT");
        EXPECT_EQ(page().lblgametitle->horizontal_alignment(), "RIGHT");
        EXPECT_LT(page().imggame->left(), 1);  // mirrored: the picture on the left
        // In the mirrored bar the two buttons change places, so help stands to the right of Play.
        EXPECT_GT(page().swiftbutton_help->left(), page().swiftbutton_play->left());
    }
}
INSTANTIATE_TEST_SUITE_P(howto, howto_heights_test,
                         ::testing::Values(height_case{1, 0}, height_case{8, 25}, height_case{12, 25},
                                           height_case{6, 25}));

TEST_F(howto_test, in_dark_mode_the_texts_stand_on_the_dark_background)
{
    start({.dark = true});
    open_game("ZOZORIDOVA");
    EXPECT_EQ(page().holderpanel->color(), qRgb(55, 55, 55));
    // The inner panel is checked as well as the holder, because it lies behind the texts and would
    // hide the holder's colour with one of its own.
    EXPECT_EQ(page().innerpanel()->color(), qRgb(55, 55, 55));
    save_png("howto_dark.png");
}

TEST_F(howto_test, right_to_left_mirrors_the_band_and_the_bottom_bar)
{
    start({.lang = 6});
    open_game("ZOZORIDOVA");
    EXPECT_GT(page().backswiftbutton->left(), page().activity->getwidth() / 2);
    save_png("howto_rtl.png");
}

TEST_F(howto_test, a_page_opened_without_the_normal_start_closes_itself)
{
    start();
    globalvars::get().runcount = 0;
    open_game("VOVIZADEZIVE");
    // The page removes itself while it opens, so the stack is already back to the main page with
    // no time advanced here.
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(howto_test, a_view_placed_through_the_page_object_keeps_fractional_numbers)
{
    start();
    open_game("VOVIZADEZIVE");
    auto* v = new rt::view;
    // The sub is called by name and takes its numbers from a map of variants. The fractions are
    // chosen so that a conversion to whole numbers on the way would show, for instance 10.5
    // becoming 10.
    rt::call_sub(&page(), "AddView_To_ActivityPanel",
                 {QVariantMap{{"View", QVariant::fromValue<QObject*>(v)},
                              {"Left", 10.5},
                              {"Top", 20.25},
                              {"Width", 30.75},
                              {"Height", 40.5}}});
    // The view was made without a parent, so this shows that the call put it into the page's own
    // panel and not just gave it a frame.
    EXPECT_EQ(v->parent_view(), page().activitypanel);
    EXPECT_EQ(v->frame(), QRectF(10.5, 20.25, 30.75, 40.5));
}
