// Titles in the middle of what they head, texts that start where their column starts, and
// one-letter words kept with the next: the cases a person met, measured on the drawn pixels.
//
//   case                                 languages               sizes
//   ----------------------------------   ---------------------   ------------------------------------
//   Training Center title over its band  en, de, in, zh, ar, ru  667 x 375 to 812 x 375, 640 x 360,
//                                                                1024 x 600, 375 x 667, 360 x 640
//   Training Center "Not yet played"     en, ar                  667 x 375, 375 x 667
//   main menu caption "О программе"      ru                      640 x 360, 700 x 390, 736 x 414
//   title bars of the menu's pages       en, ar                  375 x 667, 736 x 414
#include <iostream>

#include "app/main2.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/image_view.h"
#include "readable_centred.h"
#include "readable_fixture.h"
#include "readable_small_print.h"
#include "training/trainingcenter.h"

using namespace qv;
using namespace qv::test::readable;

namespace {

// Opens pages of the running app at set window sizes and languages and checks the drawn pixels,
// not the widget boxes. The suites derived from it share one course: start in the language, show
// the page at a size, take the ink box or the drawn lines, print the numbers, compare, save a
// picture or leave the page. Positions that are compared are all in window coordinates. A failed
// ASSERT ends the test for that language, so its remaining sizes are not measured, while a failed
// EXPECT lets them run.
class centred_test : public pages_test {
protected:
    void TearDown() override
    {
        // The base fixture is torn down first; globals() then runs on the page object, which is
        // reached through get() and not owned by the fixture.
        pages_test::TearDown();
        trainingcenter::get().globals();
    }
    // Rounds to whole pixels, for messages only: edges at 101.6 and 240.2 read "x = 102 to 240".
    // The comparisons use the unrounded boxes.
    QString ink_text(const QRectF& ink) const
    {
        return QStringLiteral("x = %1 to %2").arg(ink.left(), 0, 'f', 0).arg(ink.right(), 0, 'f', 0);
    }
};

// Empty classes, because GoogleTest instantiates parameters per suite: each one gets its own list
// of languages at the end of the file.
class tc_title_centred : public centred_test {};
class tc_not_yet_played : public centred_test {};
class one_letter_words : public centred_test {};
class title_bar_centred : public centred_test {};

// The landscape phones between 667 x 375 and 812 x 375, the other shared sizes.
constexpr window_size title_sizes[] = {{667, 375}, {700, 390},  {736, 414}, {812, 375},
                                       {640, 360}, {1024, 600}, {375, 667}, {360, 640}};

}  // namespace

TEST_P(tc_title_centred, the_training_centers_title_stands_in_the_middle_of_its_band)
{
    start_in(GetParam());
    bool opened = false;
    for (const window_size& s : title_sizes) {
        show_training_center_at(s, opened);
        trainingcenter& tc = trainingcenter::get();
        ASSERT_TRUE(tc.lbltctitle && tc.imgtopbg) << where(s);
        // The ink is measured because a label's box can stand in the middle while the text inside
        // it does not.
        const QRectF ink = ink_box(&window(), tc.lbltctitle);
        const QRectF band = box_in(tc.imgtopbg, &window());
        std::cout << "[ measured ] " << where(s) << " title " << quoted(tc.lbltctitle->text()) << " ink "
                  << ink_text(ink).toStdString() << " of " << s.w << ", band centre " << band.center().x()
                  << ", drawn at " << tc.lbltctitle->drawn_text_size() << "\n";
        // An empty box has no meaningful centre to compare. The check comes after the print, so
        // the log still shows the measurement that failed.
        ASSERT_FALSE(ink.isEmpty()) << where(s);
        // Ink from 200 to 460 has its centre at 330, a band from 0 to 667 at 333.5; the 3.5 px
        // between them must stay within the slack given for an ink 260 wide.
        EXPECT_NEAR(ink.center().x(), band.center().x(), centring_slack_for(ink.width()))
            << where(s) << " " << quoted(tc.lbltctitle->text()) << " ink " << ink_text(ink).toStdString();
        const QStringList f = title_centring_faults(&window());
        EXPECT_TRUE(f.isEmpty()) << where(s) << ":\n  " << f.join(QStringLiteral("\n  ")).toStdString();
        // The band still reads: title, introduction and picture whole and apart.
        const QList<QRectF> picture = tc.imgtcbrain && tc.imgtcbrain->isVisible() && tc.imgtcbrain->width() > 0
                                          ? QList<QRectF>{box_in(tc.imgtcbrain, &window())}
                                          : QList<QRectF>{};
        // Title and introduction get the same band and the same picture to keep clear of; they
        // differ in the floor, since only the title is held to title_floor. With the picture
        // absent, hidden or without width the list is empty and asks nothing.
        room title{.rect = band, .clear_of = picture, .floor = title_floor};
        expect_readable(tc.lbltctitle, title, where(s), &window());
        room intro{.rect = band, .clear_of = picture};
        expect_readable(tc.lbltcintro, intro, where(s), &window());
        save_png(png_name("centred_title", s));
    }
}

TEST_P(tc_not_yet_played, a_game_not_yet_played_says_so_from_the_cards_edge_under_its_picture)
{
    start_in(GetParam());
    bool opened = false;
    // Picks the card edge from which both distances below are taken: the right one when mirrored,
    // otherwise the left.
    const bool mirrored = GetParam().lang.number == 6;
    for (const window_size s : {window_size{667, 375}, window_size{375, 667}}) {
        show_training_center_at(s, opened);
        trainingcenter& tc = trainingcenter::get();
        ASSERT_TRUE(tc.lblscore && tc.pnlnextgame && tc.pnlgameicon) << where(s);
        // Precondition of the case: an empty score value marks the game as not played.
        ASSERT_TRUE(tc.lblscoreval && tc.lblscoreval->text().isEmpty()) << where(s) << ": the game was played";
        const QRectF ink = ink_box(&window(), tc.lblscore);
        const QRectF card = box_in(tc.pnlnextgame, &window()), icon = box_in(tc.pnlgameicon, &window());
        ASSERT_FALSE(ink.isEmpty()) << where(s);
        // From the card's edge on the side the card reads from, as the picture above it starts.
        const double from_edge = mirrored ? card.right() - ink.right() : ink.left() - card.left();
        // With a card starting at 20, a picture at 32 and ink at 33, the distances are 12 and 13.
        // Mirrored, a card ending at 355 and ink ending at 342 give 13 again.
        const double icon_from_edge = mirrored ? card.right() - icon.right() : icon.left() - card.left();
        std::cout << "[ measured ] " << where(s) << " " << quoted(tc.lblscore->text()) << " ink "
                  << ink_text(ink).toStdString() << " in the card " << ink_text(card).toStdString() << ": " << from_edge
                  << " px from its edge, the picture " << icon_from_edge << "\n";
        // Held against the picture's own distance, not a fixed number, so the card's padding may
        // differ between sizes.
        EXPECT_NEAR(from_edge, icon_from_edge, 3) << where(s) << " " << quoted(tc.lblscore->text());
        save_png(png_name("not_yet_played", s));
    }
}

TEST_P(one_letter_words, a_one_letter_word_stays_with_the_next_in_the_menus_captions)
{
    start_in(GetParam());
    for (const window_size s : {window_size{736, 414}, window_size{700, 390}, window_size{640, 360}}) {
        show_at(s);
        main2& m = main2::get();
        for (const rt::label* l :
             {m.l1.data(), m.l2.data(), m.l3.data(), m.l4.data(), m.l5.data(), m.l6.data(), m.l7.data(), m.l8.data()}) {
            // Captions not shown at this size are passed over, not counted as failures.
            if (!l || !l->isVisible() || l->text().isEmpty())
                continue;
            const drawn_text d = measure(l);
            std::cout << "[ measured ] " << where(s) << " " << quoted(l->text()) << " drawn as " << lines_of(d)
                      << " at " << l->drawn_text_size() << "\n";
            // The last line is left out, as no word follows it; a caption on one line has nothing
            // to check.
            for (qsizetype i = 0; i + 1 < d.lines.size(); ++i) {
                // Trimming matters: with the space of the break kept, "О " would have the letter,
                // not a space, second from its end and would pass.
                const QString line = d.lines[i].text.trimmed();
                // Fails a line that is one character or ends in a space and one character: "О"
                // alone, or "Игра и", where the place before the last is a space. The size test
                // keeps the index from going negative on an empty line.
                EXPECT_FALSE(line.size() == 1 || (line.size() > 1 && line.at(line.size() - 2).isSpace()))
                    << where(s) << " " << lines_of(d);
            }
        }
        const QStringList f = line_break_faults(&window());
        EXPECT_TRUE(f.isEmpty()) << where(s) << ":\n  " << f.join(QStringLiteral("\n  ")).toStdString();
        save_png(png_name("one_letter_words_menu", s));
    }
}

TEST_P(title_bar_centred, a_title_bars_title_stands_in_the_middle_of_its_bar)
{
    start_in(GetParam());
    for (const window_size s : {window_size{375, 667}, window_size{736, 414}}) {
        show_at(s);
        for (const char* key : {"GamesList", "Schedule", "ScoresByArea2", "LearningList", "About", "SettingsPage"}) {
            pagestack::get().startactivity(QString::fromLatin1(key));
            // The same waits follow finish() below, so neither the measuring nor the next opening
            // comes straight after a change of page.
            settle();
            advance(300);
            settle();
            const QList<headed_title> titles = titles_in_sight(&window());
            // Without this, a page on which no title is found could pass unmeasured.
            ASSERT_FALSE(titles.isEmpty()) << where(s) << " " << key;
            // This loop only logs; the verdict comes from title_centring_faults() after it.
            for (const headed_title& t : titles) {
                const QRectF ink = ink_box(&window(), t.title);
                std::cout << "[ measured ] " << where(s) << " " << key << " " << quoted(t.title->text()) << " ink "
                          << ink_text(ink).toStdString() << " over " << ink_text(t.heads).toStdString() << "\n";
            }
            const QStringList f = title_centring_faults(&window());
            EXPECT_TRUE(f.isEmpty()) << where(s) << " " << key << ":\n  "
                                     << f.join(QStringLiteral("\n  ")).toStdString();
            // Leaves the page before the next key, so the pages do not pile up on the stack.
            pagestack::get().current()->finish();
            settle();
            advance(300);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(cases, tc_title_centred,
                         ::testing::Values(look_of("en"), look_of("de"), look_of("in"), look_of("zh"), look_of("ar"),
                                           look_of("ru")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, tc_not_yet_played, ::testing::Values(look_of("en"), look_of("ar")),
                         [](const auto& info) { return info.param.name(); });
INSTANTIATE_TEST_SUITE_P(cases, title_bar_centred, ::testing::Values(look_of("en"), look_of("ar")),
                         [](const auto& info) { return info.param.name(); });
// Russian alone: the check rejects any one-letter line end, and an English line may rightly end in
// "a" or "I".
INSTANTIATE_TEST_SUITE_P(cases, one_letter_words, ::testing::Values(look_of("ru")),
                         [](const auto& info) { return info.param.name(); });
