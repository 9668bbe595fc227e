// The engine's page: panel geometry, the button layouts, the start panel, button looks, texts
// and tags, the message area, the stimulus layouts and the feedback marks; pictures of the page.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "globals/globalvars.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "support/log_capture.h"
#include "ui/panelhelper.h"

namespace qv::test {

// Opens the game page at known window sizes and compares the frames, texts, colours, tags and
// sounds of its views with fixed values. Tests of the whole page go through open_game() and then
// read the game with g(); the layout tests need no game and put a named layout into a bare panel
// with loaded(). The parametrised fixtures derive from this class and take their cases from tables
// of plain structs. Window size, writing direction, dark mode and stored flags are set before
// open_game(), so that the page opens with them; messages, marks and taps come after it.
class stepgame_views_test : public engine_test {
protected:
    // A panel of the size on a plain page, with the layout loaded (no owner).
    rt::view* loaded(const QString& layout, int w, int h)
    {
        // The page is pushed on the first call and kept, so a second panel loaded in the same test
        // lands on the same page.
        if (!page_)
            page_ = push_page();
        auto* p = new rt::view;
        // The panel gets its size before the layout is loaded into it, so the frames a test
        // expects are those for exactly w by h.
        page_->root()->add_view(p, 0, 0, w, h);
        rt::layout::load(p, layout);
        return p;
    }
    // Frames hold fractions, and toRect() rounds them to whole numbers, so a test does not see a
    // shift of a small part of a point.
    static QRect frame(const rt::view* v) { return v->frame().toRect(); }

private:
    rt::page* page_ = nullptr;
};

// ---- page geometry ----

struct geometry_case {
    const char* name;
    int w, h, buttons;
    bool square;
    // Both frames are in the coordinates of the page. With buttons the two panels meet: 60 + 507 =
    // 567, where the button strip of 100 starts and runs to 667.
    QRect stimuli, buttonpanel;
    QRect first_button;  // in the button panel; empty: no button
};

// GoogleTest finds PrintTo by the type of its argument, so it has to stay in the namespace of the
// struct. Without it a failed case would be printed as raw bytes instead of its name.
void PrintTo(const geometry_case& c, std::ostream* os) { *os << c.name; }

class page_geometry_test : public stepgame_views_test, public ::testing::WithParamInterface<geometry_case> {};

// Without buttons the strip keeps its height of 100 but starts at 667, just below the page, and
// the stimuli get 667 - 60 = 607. Four square buttons get a strip of 160 on the portrait page,
// leaving 667 - 60 - 160 = 447, but only 100 on the square and landscape pages.
TEST_P(page_geometry_test, panels_and_buttons_are_placed)
{
    const geometry_case& c = GetParam();
    // The window takes its size before the game opens, so the page is measured as first laid out
    // and not after a later resize.
    resize_window(c.w, c.h);
    open_game([&c](gamedatainfo& d) {
        d.Buttons = c.buttons;
        d.SquareButtons = c.square;
    });
    EXPECT_EQ(frame(g().panels.HolderPanel), QRect(0, 0, c.w, c.h));
    EXPECT_EQ(frame(g().panels.TopPanel), QRect(0, 0, c.w, 60));
    EXPECT_EQ(frame(g().panels.StimuliPanel), c.stimuli);
    EXPECT_EQ(frame(g().panels.ButtonPanel), c.buttonpanel);
    // A default QRect has no width or height and so counts as empty; such a case demands that the
    // first button does not exist at all, not that it has an empty frame.
    if (c.first_button.isEmpty())
        EXPECT_TRUE(g().response1.isNull());
    else
        EXPECT_EQ(frame(g().response1), c.first_button);
}

// The first button shows how square buttons are arranged. At 600 x 600 they stand two by two: (600
// - 15) / 2 = 292 wide and (100 - 15) / 2 = 42 high. At 667 x 375 they stand in one row: (667 -
// 25) / 4 = 160 wide and 90 high. Halves are cut off.
INSTANTIATE_TEST_SUITE_P(
    cases, page_geometry_test,
    ::testing::Values(
        geometry_case{"no_buttons", 375, 667, 0, false, {0, 60, 375, 607}, {0, 667, 375, 100}, {}},
        geometry_case{"one_button", 375, 667, 1, false, {0, 60, 375, 507}, {0, 567, 375, 100}, {61, 12, 251, 75}},
        geometry_case{"two_buttons", 375, 667, 2, false, {0, 60, 375, 507}, {0, 567, 375, 100}, {20, 10, 150, 80}},
        geometry_case{"four_buttons", 375, 667, 4, false, {0, 60, 375, 507}, {0, 567, 375, 100}, {5, 6, 87, 87}},
        geometry_case{
            "four_square_portrait", 375, 667, 4, true, {0, 60, 375, 447}, {0, 507, 375, 160}, {5, 5, 180, 72}},
        geometry_case{
            "four_square_on_a_square_page", 600, 600, 4, true, {0, 60, 600, 440}, {0, 500, 600, 100}, {5, 5, 292, 42}},
        geometry_case{
            "four_square_landscape", 667, 375, 4, true, {0, 60, 667, 215}, {0, 275, 667, 100}, {5, 5, 160, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- button layouts ----

struct button_layout_case {
    // The name of the layout as it is loaded; with the width it also forms the test name, which
    // GoogleTest wants unique. The same layout may therefore appear twice only with different
    // widths.
    const char* layout;
    int w, h;
    // In the order of the view names: the first entry belongs to response1, the second to
    // response2 and so on.
    QList<QRect> buttons;
};

void PrintTo(const button_layout_case& c, std::ostream* os) { *os << c.layout << ' ' << c.w << 'x' << c.h; }

class button_layout_test : public stepgame_views_test, public ::testing::WithParamInterface<button_layout_case> {};

TEST_P(button_layout_test, places_its_buttons_in_the_strip)
{
    const button_layout_case& c = GetParam();
    rt::view* p = loaded(QString::fromLatin1(c.layout), c.w, c.h);
    // The views are named from 1 and the list is indexed from 0, hence the + 1 in the name and in
    // the failure message.
    for (int i = 0; i < c.buttons.size(); ++i)
        EXPECT_EQ(frame(p->find(QStringLiteral("response%1").arg(i + 1))), c.buttons[i]) << "button " << i + 1;
}

// Four in a row with gaps of 5 are (375 - 25) / 4 = 87 wide, so they start at 5, 97, 189 and 281.
// "fourbutton" keeps them square while the width is below the 90 of free height, and at 768 makes
// them 185 x 90. "fourbuttonsquare" has two rows: (160 - 15) / 2 = 72 high, the second at 5 + 72 +
// 5 = 82.
INSTANTIATE_TEST_SUITE_P(
    cases, button_layout_test,
    ::testing::Values(
        button_layout_case{
            "fourbutton", 375, 100, {{5, 6, 87, 87}, {97, 6, 87, 87}, {189, 6, 87, 87}, {281, 6, 87, 87}}},
        button_layout_case{
            "fourbutton", 768, 100, {{5, 5, 185, 90}, {195, 5, 185, 90}, {385, 5, 185, 90}, {575, 5, 185, 90}}},
        button_layout_case{
            "fourbutton2", 375, 100, {{5, 5, 87, 90}, {97, 5, 87, 90}, {189, 5, 87, 90}, {281, 5, 87, 90}}},
        button_layout_case{
            "fourbuttonsauto", 375, 100, {{5, 5, 87, 90}, {97, 5, 87, 90}, {189, 5, 87, 90}, {281, 5, 87, 90}}},
        button_layout_case{
            "fourbuttonsquare", 375, 160, {{5, 5, 180, 72}, {190, 5, 180, 72}, {5, 82, 180, 72}, {190, 82, 180, 72}}},
        button_layout_case{"twobutton", 375, 100, {{20, 10, 150, 80}, {205, 10, 150, 80}}}),
    [](const auto& info) { return std::string(info.param.layout) + "_" + std::to_string(info.param.w); });

// ---- stimulus layouts ----

struct stimulus_layout_case {
    const char* layout;
    int w, h;
    // Pairs of view name and expected frame. A case lists just the views it is about; others in
    // the layout go unchecked.
    QList<std::pair<const char*, QRect>> views;
};

void PrintTo(const stimulus_layout_case& c, std::ostream* os) { *os << c.layout << ' ' << c.w << 'x' << c.h; }

class stimulus_layout_test : public stepgame_views_test, public ::testing::WithParamInterface<stimulus_layout_case> {};

TEST_P(stimulus_layout_test, places_its_views_in_the_panel)
{
    const stimulus_layout_case& c = GetParam();
    rt::view* p = loaded(QString::fromLatin1(c.layout), c.w, c.h);
    // The name goes into the failure message, because one case may check up to eight views of the
    // same layout.
    for (const auto& [name, r] : c.views)
        EXPECT_EQ(frame(p->find(QString::fromLatin1(name))), r) << name;
}

// The single pictures are centred: 155 in 320 x 480 gives (320 - 155) / 2 = 82 and (480 - 155) / 2
// = 162. With distractors the middle square is 192, at 64 and 104, and the four boxes of 54 touch
// its corners from outside: 64 - 54 = 10, 104 - 54 = 50, 64 + 192 = 256 and 104 + 192 = 296.
INSTANTIATE_TEST_SUITE_P(
    cases, stimulus_layout_test,
    ::testing::Values(stimulus_layout_case{"ImageStimulus", 600, 900, {{"imagestimulus", {100, 250, 400, 400}}}},
                      stimulus_layout_case{"ImageStimulus", 300, 500, {{"imagestimulus", {30, 130, 240, 240}}}},
                      stimulus_layout_case{"stimuli",
                                           320,
                                           480,
                                           {{"correctimg", {82, 162, 155, 155}},
                                            {"incorrectimg", {82, 162, 155, 155}},
                                            {"correctimg_darkmode", {82, 162, 155, 155}}}},
                      stimulus_layout_case{"stimuli", 200, 120, {{"correctimg", {75, 35, 50, 50}}}},
                      stimulus_layout_case{"stimuli", 400, 220, {{"incorrectimg", {140, 50, 120, 120}}}},
                      stimulus_layout_case{"StimulusWithDistractors",
                                           320,
                                           400,
                                           {{"stimback", {64, 104, 192, 192}},
                                            {"ssb1", {10, 50, 54, 54}},
                                            {"ssb2", {256, 50, 54, 54}},
                                            {"ssb3", {10, 296, 54, 54}},
                                            {"ssb4", {256, 296, 54, 54}},
                                            {"ss1", {0, 0, 54, 54}},
                                            {"ss4", {0, 0, 54, 54}},
                                            {"stim", {64, 104, 192, 192}}}}),
    [](const auto& info) {
        // Both sizes go into the test name, since "stimuli" and "ImageStimulus" are each loaded at
        // more than one size and GoogleTest needs different names.
        return std::string(info.param.layout) + "_" + std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
    });

// ---- the start panel and the buttons' look ----

TEST_F(stepgame_views_test, the_start_panel_covers_all_below_the_top_bar_with_a_round_start_button)
{
    open_game();
    // The panel starts under the top bar and covers the stimuli and the buttons: 667 - 60 = 607.
    EXPECT_EQ(frame(g().panels.StartPanel), QRect(0, 60, 375, 607));
    rt::label* start = g().startbuttonlabel;
    ASSERT_TRUE(start);
    // In the coordinates of the start panel: (375 - 150) / 2 = 112 and (607 - 150) / 2 = 228.
    EXPECT_EQ(frame(start), QRect(112, 228, 150, 150));
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_EQ(start->text_size(), 30);  // 150 / 5 characters
    // Half of the side of 150, which makes the label a full circle.
    EXPECT_EQ(start->corner_radius(), 75);
    EXPECT_EQ(start->event_name(), QStringLiteral("start"));
    // The button and its label are one and the same view here, so a change to either is a change
    // to both.
    EXPECT_EQ(g().startbutton.data(), start);
}

TEST_F(stepgame_views_test, a_stored_paused_flag_makes_the_start_button_a_resume_button)
{
    // The flag has to be stored before the game opens; right after opening it is already in
    // statusdata.Paused and has picked the caption.
    appstate::get().globalkvstemp.put(QStringLiteral("ID-1Test GameStatusData.Paused"), true);
    open_game();
    EXPECT_TRUE(g().statusdata.Paused);
    EXPECT_EQ(g().startbuttonlabel->text(), QStringLiteral("Resume"));
    // Dividing the width by the characters, as for "Start", would give 150 / 6 = 25; this caption
    // is expected smaller.
    EXPECT_EQ(g().startbuttonlabel->text_size(), 20);
    // The event has to change together with the caption, or a button reading "Resume" would still
    // send "start".
    EXPECT_EQ(g().startbuttonlabel->event_name(), QStringLiteral("resume"));
}

struct text_colour_case {
    const char* name;
    QRgb button;
    bool dark_text;
    // The caption colour before the round, the same for both answer buttons and the start button.
    QRgb expected;
    bool face_kept;  // false: the face changes so that the caption reads on it
    QRgb resume;     // the caption of the round's Resume: white or dark grey by the button colour
};

void PrintTo(const text_colour_case& c, std::ostream* os) { *os << c.name; }

class button_text_colour_test : public stepgame_views_test, public ::testing::WithParamInterface<text_colour_case> {};

TEST_P(button_text_colour_test, follows_the_button_colour)
{
    const text_colour_case& c = GetParam();
    open_game([&c](gamedatainfo& d) {
        d.ButtonColor = c.button;
        d.DarkButtonText = c.dark_text;
    });
    // The colours are read before start(), because pausing the round later gives the start button
    // a caption colour of its own.
    EXPECT_EQ(g().response1->text_color(), c.expected);
    EXPECT_EQ(g().response2->text_color(), c.expected);
    EXPECT_EQ(g().startbuttonlabel->text_color(), c.expected);
    // Compares two truths, so a case with face_kept false fails if the face stays. White on
    // 0xFF727B97 is about 4.2:1 and black on 0xFF0D47A1 about 2.4:1, both under 4.5:1, so those
    // two faces have to move.
    EXPECT_EQ(g().response1->color() == c.button, c.face_kept);
    // Every caption reads on its face at its drawn size, the round's Resume too (30 px, large text:
    // 3:1, so its face keeps the button colour in every case here).
    start();
    // Pausing needs a running round; it brings up the Resume button, which from here on is what
    // startbuttonlabel points to.
    g().pause();
    settle();
    for (const rt::label* b : {g().response1.data(), g().response2.data(), g().startbuttonlabel.data()}) {
        ASSERT_NE(b, nullptr);
        // If the face had to move, it must move alike on both answer buttons. The Resume button is
        // left out, as it keeps the asked colour even then.
        if (b != g().startbuttonlabel.data()) {
            EXPECT_EQ(b->color(), g().response1->color()) << b->name().toStdString();
        }
        // The limit depends on the label, since large text may have less contrast than small text;
        // a fixed 4.5:1 would be too strict for the Resume button.
        EXPECT_GE(panelhelper::contrast_ratio(b->text_color(), b->color()), panelhelper::least_text_ratio(b))
            << b->name().toStdString() << " \"" << b->text().toStdString() << "\"";
    }
    EXPECT_EQ(panelhelper::least_text_ratio(g().startbuttonlabel), panelhelper::large_text_ratio);
    // The round's Resume does not follow DarkButtonText: on 0xFF0D47A1 the answers turn black when
    // dark text is asked, while this caption stays white.
    EXPECT_EQ(g().startbuttonlabel->text_color(), c.resume);
    EXPECT_EQ(g().startbuttonlabel->color(), c.button);
}

// The caption starts from RGB(40, 40, 40) on a light button, white on a dark one, black with
// DarkButtonText; it (or the face) moves only where it does not read 4.5:1.
INSTANTIATE_TEST_SUITE_P(
    cases, button_text_colour_test,
    ::testing::Values(text_colour_case{"white_button", 0xFFFFFFFF, false, 0xFF282828, true, 0xFF444444},
                      text_colour_case{"pure_green_button", 0xFF00FF00, false, 0xFF282828, true, 0xFF444444},
                      text_colour_case{"dark_blue_button", 0xFF0D47A1, false, 0xFFFFFFFF, true, 0xFFFFFFFF},
                      text_colour_case{"dark_text_asked", 0xFFFFB300, true, 0xFF000000, true, 0xFF444444},
                      text_colour_case{"dark_text_on_a_dark_button", 0xFF0D47A1, true, 0xFF000000, false, 0xFFFFFFFF},
                      text_colour_case{"grey_blue_button", 0xFF727B97, false, 0xFFFFFFFF, false, 0xFFFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

// A call made for more buttons than the game's layout has: logged, and the buttons stay as they were.
struct missing_button_case {
    // Must be spelt as in the log line, because the test builds the expected message from it; it
    // also goes into the test name.
    const char* call;
    int buttons;
    // A plain function pointer, so the lambdas in the table cannot capture; the game comes in as
    // the argument.
    void (*run)(stepgame&);
};

void PrintTo(const missing_button_case& c, std::ostream* os) { *os << c.call << " with " << c.buttons; }

class missing_button_test : public stepgame_views_test, public ::testing::WithParamInterface<missing_button_case> {};

TEST_P(missing_button_test, logs_and_changes_nothing)
{
    const missing_button_case& c = GetParam();
    open_game([&c](gamedatainfo& d) { d.Buttons = c.buttons; });
    rt::label* first = g().response1;
    // A game with no buttons has no first button, and that is the case for set1buttontext; the
    // checks on the button are then skipped.
    ASSERT_EQ(first != nullptr, c.buttons > 0);
    if (first) {
        // Known values go in first, so that a call which writes or clears something before it
        // gives up is noticed.
        first->set_tag(QStringLiteral("kept"));
        first->set_text(QStringLiteral("kept"));
    }
    // Made only now, just before the call under test, after the game has been opened.
    log_capture log;
    c.run(g());
    EXPECT_TRUE(log.has(QStringLiteral("6001 stepgame: %1 needs").arg(QLatin1String(c.call))));
    if (first) {
        // The call is refused as a whole: setcorrect4button(1) in a game with two buttons must not
        // tag button 1, although that button exists.
        EXPECT_EQ(first->tag().toString(), QStringLiteral("kept"));
        EXPECT_EQ(first->text(), QStringLiteral("kept"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, missing_button_test,
    ::testing::Values(
        missing_button_case{"setcorrect2button", 1, [](stepgame& e) { e.setcorrect2button(1); }},
        missing_button_case{"setcorrect4button", 1, [](stepgame& e) { e.setcorrect4button(1); }},
        missing_button_case{"setcorrect4button", 2, [](stepgame& e) { e.setcorrect4button(2); }},
        missing_button_case{"set4buttontags", 1, [](stepgame& e) { e.set4buttontags("correct", "", "", ""); }},
        missing_button_case{"set2buttontext", 1, [](stepgame& e) { e.set2buttontext("Yes", "No"); }},
        missing_button_case{"set4buttontext", 2, [](stepgame& e) { e.set4buttontext("a", "b", "c", "d"); }},
        missing_button_case{"set4buttontextcourier", 2,
                            [](stepgame& e) { e.set4buttontextcourier("a", "b", "c", "d"); }},
        missing_button_case{"set4buttontextfontawesome", 2,
                            [](stepgame& e) { e.set4buttontextfontawesome("a", "b", "c", "d"); }},
        missing_button_case{"set1buttontext", 0, [](stepgame& e) { e.set1buttontext("Finished"); }}),
    [](const auto& info) { return std::string(info.param.call) + "_" + std::to_string(info.param.buttons); });

TEST_F(stepgame_views_test, four_buttons_without_a_text_size_take_their_height_less_ten)
{
    open_game([](gamedatainfo& d) { d.Buttons = 4; });
    // The buttons are 87 high in the strip of a 375 wide page, so the text size is 87 - 10 = 77.
    for (rt::label* b : {g().response1.data(), g().response2.data(), g().response3.data(), g().response4.data()})
        EXPECT_EQ(b->text_size(), 77);
}

TEST_F(stepgame_views_test, marking_the_right_button_clears_the_other_tags)
{
    open_game([](gamedatainfo& d) { d.Buttons = 4; });
    g().setcorrect4button(1);
    // The second call has to take the tag from button 1, or two buttons would count as correct.
    g().setcorrect4button(3);
    QStringList tags;
    for (rt::label* b : {g().response1.data(), g().response2.data(), g().response3.data(), g().response4.data()})
        tags << b->tag().toString();
    // The list is in brackets of its own because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    EXPECT_EQ(tags, (QStringList{"", "", "correct", ""}));
    // 0 stands for neither button: no tag is set on the first two.
    g().setcorrect2button(0);
    EXPECT_EQ(g().response1->tag().toString(), QString());
    EXPECT_EQ(g().response2->tag().toString(), QString());
}

TEST_F(stepgame_views_test, switching_the_buttons_on_touches_only_the_buttons_of_the_game)
{
    open_game([](gamedatainfo& d) { d.Buttons = 2; });
    // With two buttons in the game, the call must work without a third and a fourth. It also sets
    // ResponseEnabled, so the flag and the buttons change together.
    g().buttons_enabled(true);
    EXPECT_TRUE(g().response1->is_enabled());
    EXPECT_TRUE(g().response2->is_enabled());
    EXPECT_TRUE(g().ongoinggameinfo.ResponseEnabled);
    g().buttons_enabled(false);
    EXPECT_FALSE(g().response1->is_enabled());
    EXPECT_FALSE(g().ongoinggameinfo.ResponseEnabled);
}

TEST_F(stepgame_views_test, two_button_texts_are_evened_out_to_the_smaller_fit)
{
    open_game([](gamedatainfo& d) { d.Buttons = 2; });
    // The frames are set after opening and before the texts, because the texts are fitted to the
    // width found at the call. 90 / 3 = 30 for "abc" and 90 / 2 = 45 for "ab"; both take the
    // smaller, 30.
    g().response1->set_frame(20, 10, 90, 60);
    g().response2->set_frame(200, 10, 90, 60);
    g().set2buttontext(QStringLiteral("abc"), QStringLiteral("ab"));
    EXPECT_EQ(g().response1->text_size(), 30);
    EXPECT_EQ(g().response2->text_size(), 30);
}

TEST_F(stepgame_views_test, a_right_to_left_language_mirrors_the_top_bar)
{
    globalvars::get().righttoleft = true;
    open_game([](gamedatainfo& d) { d.WithTime = true; });
    // The margin of 6 is now on the right: 375 - 48 - 6 = 321.
    EXPECT_EQ(frame(g().btnback), QRect(321, 6, 48, 48));
    EXPECT_GT(g().scorelbl->left(), 0);
    // Mirrored, the score stands to the left of the time, and the two must not overlap.
    EXPECT_LT(g().scorelbl->right(), g().timelbl->left());
    save_png(QStringLiteral("engine_timed_rtl.png"));
}

// A negative score reads "-2" in the top bar in either direction of writing.
struct signed_score_case {
    const char* name;
    // 6 is the language the test treats as written from right to left.
    int langno;
    bool dark, sequence;
};
void PrintTo(const signed_score_case& c, std::ostream* os) { *os << c.name; }
class signed_score_test : public stepgame_views_test, public ::testing::WithParamInterface<signed_score_case> {};

TEST_P(signed_score_test, the_top_bar_draws_a_negative_score_with_its_sign_on_the_left)
{
    const signed_score_case& c = GetParam();
    resize_window(360, 640);
    dbclass& db = appstate::get().db;
    db.langno = c.langno;
    // The language number alone is not enough: the maps are loaded after it is set and before the
    // game opens.
    db.loadlanguagemaps();
    globalvars::get().righttoleft = c.langno == 6;
    globalvars::get().darkmode = c.dark;
    open_game([&c](gamedatainfo& d) {
        // Each wrong answer takes one point, so the two below bring the score to -2.
        d.IncorrectDecrement = -1;
        d.WithSequence = c.sequence;
    });
    start();
    answer(false);
    answer(false);
    // A game with a sequence shows its score in another label, so the check has to pick the one in
    // use.
    rt::label* score = c.sequence ? g().currentscore.data() : g().scorelbl.data();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(), "-2");
    // text() gives the stored order of the characters, which is "-2" in either direction. In a
    // right-to-left line the minus sign can still be drawn on the right of the digit, so the drawn
    // order is checked as well.
    EXPECT_EQ(test::drawn_order(score->text(), score->text_font()), "-2");
    save_png(QStringLiteral("engine_negative_score_%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(cases, signed_score_test,
                         ::testing::Values(signed_score_case{"english", 1, false, false},
                                           signed_score_case{"arabic", 6, false, false},
                                           signed_score_case{"arabic_dark", 6, true, false},
                                           signed_score_case{"arabic_sequence", 6, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(stepgame_views_test, a_background_picture_sets_the_stimulus_panel_width_and_centres_it)
{
    open_game([](gamedatainfo& d) { d.Background = QStringLiteral("quote_open.png"); });  // 120 x 100
    rt::view* p = g().panels.StimuliPanel;
    EXPECT_EQ(p->height(), 507);
    // The height stays and the width follows the picture, here wider than the page: 507 x 1.2 =
    // 608. Centred, it sticks out on both sides: (375 - 608) / 2 = -116.
    EXPECT_EQ(p->width(), 608);  // 507 x 1.2
    EXPECT_EQ(p->left(), -116);
}

// ---- message area ----

TEST_F(stepgame_views_test, the_first_message_adds_a_strip_and_fits_the_stimulus_panel_below_it)
{
    open_game();
    g().setmessage(QStringLiteral("Which way is the center arrow pointing?"), 0xFFC86432, 0xFFFFFFFF);
    rt::view* strip = g().panels.MessagePanel;
    ASSERT_TRUE(strip);
    EXPECT_EQ(frame(strip), QRect(0, 60, 375, 50));
    EXPECT_EQ(strip->color(), 0xFFB45A2D);  // RGB(200, 100, 50) darkened by 10 %
    EXPECT_EQ(frame(g().messagelbl), QRect(5, 0, 365, 50));
    EXPECT_TRUE(g().messagelbl->multiline());
    // The strip takes its 50 from the stimuli: the top goes from 60 to 110 and the height from 507
    // to 457, so the lower edge stays at the buttons.
    EXPECT_EQ(g().panels.StimuliPanel->top(), 110);
    EXPECT_EQ(g().panels.StimuliPanel->height(), 457);

    g().setmessage(QStringLiteral("Second"), 0xFF000000, 0xFF00FF00);
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("Second"));
    EXPECT_EQ(g().messagelbl->text_color(), 0xFF00FF00);
    EXPECT_EQ(strip->color(), 0xFF000000);
    // The same strip is used again. A new one per message would push the stimuli down once more.
    EXPECT_EQ(g().panels.MessagePanel.data(), strip);

    // Hiding the buttons gives their 100 to the stimuli, 457 + 100 = 557, and must leave the room
    // of the message strip alone.
    g().buttons_visible(false);
    EXPECT_EQ(g().panels.StimuliPanel->top(), 110);
    EXPECT_EQ(g().panels.StimuliPanel->height(), 557);
}

TEST_F(stepgame_views_test, a_message_reads_as_text_on_its_strip_at_four_and_a_half_to_one)
{
    const struct {
        const char* what;
        QRgb back, text;
        // 0 can mark "changed" because it is fully transparent, and the colours checked here are
        // opaque. The plain darkening cuts off fractions: 0x90 is 144, and 144 x 0.9 = 129.6
        // becomes 129, which is 0x81.
        QRgb strip, ink;  // as shown; 0: changed, and reading 4.5:1
    } cases[] = {
        {"white on a dark strip stays", 0xFFC86432, 0xFFFFFFFF, 0xFFB45A2D, 0xFFFFFFFF},
        {"white on a middle red: the strip darkens", 0xFFF07276, 0xFFFFFFFF, 0, 0xFFFFFFFF},
        {"dark grey on a light green: the text darkens", 0xFF90C226, 0xFF444444, 0xFF81AE22, 0},
        {"red on white: the text darkens", 0xFFFFFFFF, 0xFFFF0000, 0xFFE5E5E5, 0},
    };
    open_game();
    for (const auto& c : cases) {
        g().setmessage(QStringLiteral("Message"), c.back, c.text);
        const QRgb strip = g().panels.MessagePanel->color(), ink = g().messagelbl->text_color();
        EXPECT_GE(panelhelper::contrast_ratio(ink, strip), panelhelper::text_ratio) << c.what;
        // A changed strip must be darker than the usual 10 % already makes it. White text cannot
        // get any lighter, so in the middle red case the strip has to give way: after the 10 % it
        // is still only about 3.5:1.
        if (c.strip)
            EXPECT_EQ(strip, c.strip) << c.what;
        else
            EXPECT_LT(qGray(strip), qGray(panelhelper::color_darken(c.back, 10))) << c.what;
        // Where the ink changes it must get darker, as the strips in those cases are light.
        if (c.ink)
            EXPECT_EQ(ink, c.ink) << c.what;
        else
            EXPECT_LT(qGray(ink), qGray(c.text)) << c.what;
    }
}

TEST_F(stepgame_views_test, a_tablet_page_gets_a_100_point_strip)
{
    resize_window(1024, 1366);
    open_game();
    g().setmessageautocolor(QStringLiteral("Do the two leftmost images match?"));
    EXPECT_EQ(g().panels.MessagePanel->height(), 100);
    // 60 for the top bar and 100 for the strip, twice the strip of the 375 wide page.
    EXPECT_EQ(g().panels.StimuliPanel->top(), 160);
    EXPECT_EQ(g().messagelbl->text_color(), 0xFFFFFFFF);  // on the dark bar colour
}

TEST_F(stepgame_views_test, removing_the_strip_gives_its_room_back_when_asked)
{
    open_game();
    g().setmessage(QStringLiteral("One"), 0xFFFFFFFF, 0xFF000000);
    // With true the stimuli go back to 60 and 507, as if no message had been shown.
    g().removemessagearea(true);
    EXPECT_TRUE(g().panels.MessagePanel.isNull());
    EXPECT_EQ(g().panels.StimuliPanel->top(), 60);
    EXPECT_EQ(g().panels.StimuliPanel->height(), 507);
    g().setmessage(QStringLiteral("Two"), 0xFFFFFFFF, 0xFF000000);
    // With false the strip goes but the stimuli stay where they were, at 110 and 457.
    g().removemessagearea(false);
    EXPECT_EQ(g().panels.StimuliPanel->top(), 110);
    EXPECT_EQ(g().panels.StimuliPanel->height(), 457);
}

TEST_F(stepgame_views_test, a_second_custom_height_message_changes_only_the_text)
{
    open_game();
    g().setmessagecustomheight(QStringLiteral("First"), 80, 0xFFFFFFFF, 0xFF000000);
    EXPECT_EQ(g().panels.MessagePanel->height(), 80);
    EXPECT_EQ(g().panels.StimuliPanel->top(), 140);
    EXPECT_EQ(g().panels.StimuliPanel->height(), 427);
    // The strip is already there, so the height of 30 and both colours are ignored; the strip
    // stays 80 high and the text black.
    g().setmessagecustomheight(QStringLiteral("Second"), 30, 0xFF000000, 0xFFFF0000);
    EXPECT_EQ(g().messagelbl->text(), QStringLiteral("Second"));
    EXPECT_EQ(g().messagelbl->text_color(), 0xFF000000);
    EXPECT_EQ(g().panels.MessagePanel->height(), 80);
}

// ---- feedback marks ----

TEST_F(stepgame_views_test, a_panel_mark_sits_at_the_margin_and_goes_after_the_feedback_time)
{
    open_game();
    auto* p = new rt::view;
    g().panels.StimuliPanel->add_view(p, 10, 10, 100, 100);
    g().feedbackonpanel(p, true, true, 10);
    rt::view* mark = p->find_by_tag(QStringLiteral("Feedback"));
    ASSERT_TRUE(mark);
    // The margin counts at the left and the top only: 100 - 10 = 90, so the mark reaches the right
    // and lower edges of its panel.
    EXPECT_EQ(frame(mark), QRect(10, 10, 90, 90));
    EXPECT_EQ(g().gamesounds.inarow, 1);
    advance(300);
    // The mark on a panel is taken out of the panel when its time is over, not merely hidden.
    EXPECT_EQ(p->find_by_tag(QStringLiteral("Feedback")), nullptr);
}

TEST_F(stepgame_views_test, lasting_marks_are_cleared_one_per_call_from_the_first_panel)
{
    open_game();
    auto* a = new rt::view;
    auto* b = new rt::view;
    g().panels.StimuliPanel->add_view(a, 0, 0, 50, 50);
    g().panels.StimuliPanel->add_view(b, 60, 0, 50, 50);
    // Two marks on the first panel and one on the second: this tells clearing one mark in all from
    // clearing one on each panel or a whole panel.
    g().feedbackonpanelnosound(a, true);
    g().feedbackonpanelnosound(a, false);
    g().feedbackonpanelpersisting(b, true, false, false);
    g().clearpanelfeedback({a, b});
    // The panels started empty, so their child views are the marks: the first goes from two to
    // one, the second keeps its one.
    EXPECT_EQ(a->child_views().size(), 1);
    EXPECT_EQ(b->child_views().size(), 1);
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(stepgame_views_test, feedback_over_a_view_centres_the_marks_or_takes_its_frame)
{
    open_game();
    auto* v = new rt::view;
    g().panels.StimuliPanel->add_view(v, 20, 40, 200, 100);
    // The marks get different sizes, so that each must be centred by its own: 20 + (200 - 50) / 2
    // = 95 and 40 + (100 - 50) / 2 = 65 for the first, 90 and 60 for the second.
    g().correctimg->set_frame(0, 0, 50, 50);
    g().incorrectimg->set_frame(0, 0, 60, 60);
    g().setfeedbackoverview(v, false);
    EXPECT_EQ(frame(g().correctimg), QRect(95, 65, 50, 50));
    EXPECT_EQ(frame(g().incorrectimg), QRect(90, 60, 60, 60));
    g().setfeedbackoverview(v, true);
    EXPECT_EQ(frame(g().correctimg), QRect(20, 40, 200, 100));
    g().feedbackonlyover(v, false, true);
    EXPECT_TRUE(g().incorrectimg->is_visible());
    EXPECT_EQ(played, QStringList{QStringLiteral("buzz")});
    advance(300);
    // These marks belong to the page and are used again, so after the feedback time they are
    // hidden and still there to ask.
    EXPECT_FALSE(g().incorrectimg->is_visible());
}

// ---- pictures ----

struct picture_case {
    // Goes into the names of the two pictures and of the test, so it must be unique and made of
    // letters, digits and underscores.
    const char* name;
    bool timed, dark, landscape;
    int buttons;
};

void PrintTo(const picture_case& c, std::ostream* os) { *os << c.name; }

class engine_picture_test : public stepgame_views_test, public ::testing::WithParamInterface<picture_case> {};

TEST_P(engine_picture_test, the_page_in_play)
{
    const picture_case& c = GetParam();
    // Dark mode is set before the game opens, so that the page is built in it.
    globalvars::get().darkmode = c.dark;
    if (c.landscape)
        resize_window(667, 375);
    open_game([&c](gamedatainfo& d) {
        d.WithTime = c.timed;
        d.Buttons = c.buttons;
        if (c.timed) {
            d.BackColor = 0xFFFFD54F;  // a light bar: the dark-text variant
            d.ButtonColor = 0xFFFFB300;
        }
    });
    // Saved before start(), while the start panel still covers the page.
    save_png(QStringLiteral("engine_%1_start.png").arg(QString::fromLatin1(c.name)));
    start();
    g().setmessageautocolor(QStringLiteral("Tap the button that matches the word"));
    answer(true);
    tap(2);  // a wrong answer: the cross is up
    save_png(QStringLiteral("engine_%1.png").arg(QString::fromLatin1(c.name)));
    // Checked after saving, with no time advanced in between: if the cross is still up here, the
    // picture was taken while it showed.
    EXPECT_TRUE(g().incorrectimg->is_visible());
}

INSTANTIATE_TEST_SUITE_P(cases, engine_picture_test,
                         ::testing::Values(picture_case{"untimed_light", false, false, false, 2},
                                           picture_case{"untimed_dark", false, true, false, 2},
                                           picture_case{"timed_light", true, false, false, 4},
                                           picture_case{"timed_dark", true, true, false, 4},
                                           picture_case{"timed_light_landscape", true, false, true, 4},
                                           picture_case{"untimed_dark_landscape", false, true, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace qv::test
