// Small print only where the room leaves no choice, and lines broken where they read best: the
// cases a person met, each at its language and window size.
//
//   case                               language    size        what is measured
//   --------------------------------   ---------   ---------   -----------------------------------------
//   Settings' data buttons             German      360 x 640   every row at 10 px or more: a long word
//                                                  375 x 667   breaks at its marked joint first
//   Scores by Area's Information       English     360 x 640   its buttons at 10 px or more, on two
//   dialog                             German      640 x 360   lines before a smaller size
//   Training Center card's "Not yet    Greek       667 x 375   10 px or more in its row's whole width
//   played"                                        360 x 640
//   Training Center introduction       English     667 x 375   its last line more than one word
//                                      French
//   Training Center title              English     1024 x 600  its lines centred on the window
//   main menu captions                 French      1024 x 600  broken between words, not at a joint
#include <iostream>

#include "app/main2.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/button.h"
#include "readable_fixture.h"
#include "readable_small_print.h"
#include "settings/settingspage.h"
#include "training/trainingcenter.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

// Shared base of the suites below. A test starts in its language, sizes the window, opens or shows
// a page, measures the text as drawn and then saves a picture. Measuring before the page has come
// to rest would read sizes that are still changing.
class small_print_test : public pages_test {
protected:
    // Returns only once the page has come to rest, so callers can measure at once. The second
    // settle handles whatever the advanced time set going. The key is read as Latin-1, so it must
    // be plain ASCII like the page keys used here.
    void open_page(const char* key)
    {
        pagestack::get().startactivity(QString::fromLatin1(key));
        settle();
        advance(300);
        settle();
    }
    void TearDown() override
    {
        pages_test::TearDown();
        // Called for every suite here, even those that never show the Training Center, and only
        // after the base has torn down. The page object is reached through a static get(), not
        // owned by the fixture.
        trainingcenter::get().globals();
    }
};

// These classes add no code. Each gives its test a suite name of its own, and googletest ties the
// parameter list to that name, so every case runs only in the languages it is instantiated with at
// the end.
class settings_small_print : public small_print_test {};
class dialog_small_print : public small_print_test {};
class card_small_print : public small_print_test {};
class intro_last_line : public small_print_test {};
class centred_title : public small_print_test {};
class menu_breaks : public small_print_test {};

double cap_of(const rt::button* b) { return measure(b).cap; }

// The figures measured, for the record.
void report(const std::string& where, const QString& text, const drawn_text& d)
{
    // Printed whether or not the check passes, so a passing run also leaves its figures in the
    // log.
    std::cout << "[ measured ] " << where << " " << quoted(text) << " drawn as " << lines_of(d) << ": capital height "
              << d.cap << " px\n";
}

}  // namespace

TEST_P(settings_small_print, the_data_buttons_read_at_10_px_where_a_joint_gives_them_room)
{
    start_in(GetParam());
    // The window is resized before the page opens, and the page is closed after each pass, so each
    // size is measured on a newly opened page.
    for (const window_size s : {window_size{360, 640}, window_size{375, 667}}) {
        resize_window(s.w, s.h);
        open_page("SettingsPage");
        settingspage& p = settingspage::get();
        for (const rt::button* b : {p.btnchangeplayer.data(), p.btnaccount.data(), p.btnbackup.data(),
                                    p.btnrestore.data(), p.btnsenddata.data(), p.btncleardata.data()}) {
            // An assertion, not an expectation, because the next lines dereference the button. A
            // null ends the whole test, the second size included.
            ASSERT_NE(b, nullptr);
            report(where(s), b->text(), measure(b));
            // The 0.01 absorbs rounding in the computed height: against a floor of 10, a capital
            // of 9.995 px passes and one of 9.9 px fails.
            EXPECT_GE(cap_of(b), small_print_cap - 0.01)
                << where(s) << " " << quoted(b->text()) << " drawn as " << lines_of(measure(b));
        }
        if (s.w == 360)
            save_png(png_name("small_print_settings", s));
        pagestack::get().current()->finish();
        settle();
        advance(300);
    }
}

TEST_P(dialog_small_print, the_information_dialogs_buttons_take_a_second_line_before_a_smaller_size)
{
    start_in(GetParam());
    for (const window_size s : {window_size{360, 640}, window_size{640, 360}}) {
        resize_window(s.w, s.h);
        open_page("ScoresByArea2");
        advance(300);
        settle();
        int buttons = 0;
        // The search covers the whole window, including pages lying under the dialog, so hidden
        // buttons are skipped. So are blank captions and icon glyphs, which are not words to read.
        for (const rt::button* b : window().findChildren<const rt::button*>()) {
            if (!b->isVisible() || b->text().trimmed().isEmpty() || icon_glyphs(b->text()))
                continue;
            ++buttons;
            report(where(s), b->text(), measure(b));
            EXPECT_GE(cap_of(b), small_print_cap - 0.01)
                << where(s) << " " << quoted(b->text()) << " drawn as " << lines_of(measure(b));
            // Measured again in window coordinates, because the line boxes are compared with the
            // button's box in the window.
            const drawn_text d = measure(b, &window());
            // A large enough type could still spill over its button, so each line must lie inside
            // it, with one pixel of grace per side: a button spanning x 20 to 120 allows text from
            // 19 to 121.
            for (const drawn_line& line : d.lines)
                EXPECT_TRUE(box_in(b, &window()).adjusted(-1, -1, 1, 1).contains(line.box))
                    << where(s) << " " << quoted(b->text()) << " drawn as " << lines_of(d);
        }
        // Guards the loop above, which would pass without checking anything if the dialog failed
        // to open or its buttons were filtered out.
        EXPECT_EQ(buttons, 3) << where(s);
        save_png(png_name("small_print_area_dialog", s));
        // Closes pages until the menu is on top, without assuming how many entries the dialog put
        // on the stack. It relies on Main2 lying beneath them.
        while (pagestack::get().current_key() != "Main2") {
            pagestack::get().current()->finish();
            settle();
            advance(300);
        }
    }
}

TEST_P(card_small_print, a_game_not_yet_played_says_so_at_10_px_in_its_rows_width)
{
    start_in(GetParam());
    // Declared outside the loop so that both sizes pass the same flag to the helper.
    bool opened = false;
    for (const window_size s : {window_size{667, 375}, window_size{360, 640}}) {
        show_training_center_at(s, opened);
        trainingcenter& tc = trainingcenter::get();
        ASSERT_TRUE(tc.lblscore);
        report(where(s), tc.lblscore->text(), measure(tc.lblscore.data()));
        EXPECT_GE(measure(tc.lblscore.data()).cap, small_print_cap - 0.01)
            << where(s) << " " << quoted(tc.lblscore->text()) << " drawn as " << lines_of(measure(tc.lblscore.data()));
        // The height check alone says nothing about the text being whole. The empty room adds no
        // rectangle or neighbours of its own to this check.
        expect_readable(tc.lblscore, {}, where(s));
        save_png(png_name("small_print_training_center", s));
    }
}

TEST_P(intro_last_line, the_landscape_introduction_leaves_no_word_alone_on_its_last_line)
{
    start_in(GetParam());
    bool opened = false;
    const window_size s{667, 375};
    show_training_center_at(s, opened);
    const rt::label* intro = trainingcenter::get().lbltcintro;
    ASSERT_NE(intro, nullptr);
    const drawn_text d = measure(intro);
    report(where(s), intro->text(), d);
    // On one line where the picture stands under the title, out of the text's way.
    if (d.lines.size() >= 2) {
        // Only the last line counts: "Train your / brain" would fail, while "Train / your brain"
        // passes.
        EXPECT_FALSE(one_word(d.lines.back().text)) << where(s) << " " << lines_of(d);
    }
    expect_readable(intro, {}, where(s));
    save_png(png_name("small_print_training_center", s));
}

TEST_P(centred_title, the_training_centers_title_stands_in_the_middle_of_the_window)
{
    start_in(GetParam());
    bool opened = false;
    const window_size s{1024, 600};
    show_training_center_at(s, opened);
    const rt::label* title = trainingcenter::get().lbltctitle;
    ASSERT_NE(title, nullptr);
    // Taken in window coordinates, since the target is the window's middle and not the label's.
    const drawn_text d = measure(title, &window());
    for (const drawn_line& line : d.lines)
        std::cout << "[ measured ] " << where(s) << " title line " << quoted(line.text) << " at "
                  << box_text(line.box).toStdString() << "\n";
    // Each line is checked by itself, so a centred label with left-aligned lines fails too. At
    // 1024 wide the middle is 512, and a line's centre may lie from 510 to 514.
    for (const drawn_line& line : d.lines)
        EXPECT_NEAR(line.box.center().x(), s.w / 2.0, 2)
            << where(s) << " " << lines_of(d) << " line at " << box_text(line.box).toStdString();
    save_png(png_name("small_print_training_center", s));
}

TEST_P(menu_breaks, a_caption_breaks_between_words_where_that_fits_before_at_a_joint)
{
    start_in(GetParam());
    const window_size s{1024, 600};
    resize_window(s.w, s.h);
    settle();
    advance(200);
    main2& m = main2::get();
    for (const rt::label* l : {m.l1.data(), m.l2.data(), m.l3.data(), m.l4.data(), m.l7.data(), m.l8.data()}) {
        // A caption that is absent or hidden is passed over, not counted as a failure.
        if (!l || !l->isVisible())
            continue;
        const drawn_text d = measure(l);
        report(where(s), l->text(), d);
        // U+00AD is the soft hyphen, so a line ending in it was broken inside a word. The last
        // line is left out because no break follows it: a caption on two lines has only its first
        // checked, and one on a single line has none.
        for (qsizetype i = 0; i + 1 < d.lines.size(); ++i)
            EXPECT_FALSE(d.lines[i].text.endsWith(QChar(0x00AD))) << where(s) << " " << lines_of(d);
    }
    // Covers every text the helper examines in the window, not just the captions above. The list
    // is built a second time only when the check fails, for the message.
    EXPECT_TRUE(line_break_faults(&window()).isEmpty())
        << where(s) << ":\n  " << line_break_faults(&window()).join(QStringLiteral("\n  ")).toStdString();
    save_png(png_name("small_print_menu", s));
}

// The lambda names each case after its look instead of an index. Googletest requires these names
// to be unique within a suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, settings_small_print, ::testing::Values(look_of("de")),
                         [](const auto& info) { return info.param.name(); });
// Two languages at two sizes make four passes through the dialog, so twelve buttons are measured
// in all.
INSTANTIATE_TEST_SUITE_P(cases, dialog_small_print, ::testing::Values(look_of("en"), look_of("de")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, card_small_print, ::testing::Values(look_of("el")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, intro_last_line, ::testing::Values(look_of("en"), look_of("fr")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, centred_title, ::testing::Values(look_of("en"), look_of("fr")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, menu_breaks, ::testing::Values(look_of("fr")),
                         [](const auto& info) { return info.param.name(); });
