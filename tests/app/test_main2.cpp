// The main menu on the whole start: its layout at phone and desktop sizes, the text caps, the
// tiles and the pages they open, the rebuild rules, the age update and the daily count, and
// pictures in both themes, both orientations and both text directions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "games_list/howto2.h"
#include "menu_fixture.h"
#include "platform/datetime.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_file.h"
#include "platform_ui/page.h"
#include "platform_ui/scroll_view.h"
#include "support/build_paths.h"

using namespace qv;
using qv::test::menu_test;

namespace {

QRect frame_of(const rt::view* v) { return v ? v->frame().toRect() : QRect(); }

struct layout_case {
    const char* name;
    int w, h;
    int b;  // label2's bottom
    int tile, caption;
    QRect holder;
};
void PrintTo(const layout_case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class menu_layout_test : public menu_test, public ::testing::WithParamInterface<layout_case> {};

TEST_P(menu_layout_test, the_tiles_fill_the_band_under_the_heading)
{
    const layout_case& c = GetParam();
    store_player();
    resize_window(c.w, c.h);
    start_menu();
    main2& m = menu();
    ASSERT_NE(m.label2, nullptr);
    EXPECT_EQ(m.label2->bottom(), c.b);
    EXPECT_EQ(frame_of(m.pnlgridholder), c.holder);
    const int s = c.tile;
    const bool portrait = c.w < c.h;
    // Rows 1 2 / 3 4 / 7 8 in portrait; columns 1 over 2, 3 over 4, 7 over 8 in landscape.
    const QList<std::pair<rt::view*, QPoint>> tiles =
        portrait ? QList<std::pair<rt::view*, QPoint>>{{m.pnlback1, {0, 0}},
                                                       {m.pnlback2, {s, 0}},
                                                       {m.pnlback3, {0, s}},
                                                       {m.pnlback4, {s, s}},
                                                       {m.pnlgridholder->find("pnlback7"), {0, 2 * s}},
                                                       {m.pnlgridholder->find("pnlback8"), {s, 2 * s}}}
                 : QList<std::pair<rt::view*, QPoint>>{
                       {m.pnlback1, {0, 0}}, {m.pnlback3, {s, 0}}, {m.pnlgridholder->find("pnlback7"), {2 * s, 0}},
                       {m.pnlback2, {0, s}}, {m.pnlback4, {s, s}}, {m.pnlgridholder->find("pnlback8"), {2 * s, s}}};
    for (const auto& [tile, at] : tiles) {
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(frame_of(tile), QRect(at, QSize(s, s))) << tile->name().toStdString();
    }
    // Each caption covers the bottom of its tile; a caption that takes a second line grows upward.
    for (int i : {1, 2, 3, 4, 7, 8}) {
        rt::view* caption = m.pnlgridholder->find(QStringLiteral("l%1").arg(i));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->bottom(), m.pnlgridholder->find(QStringLiteral("pnlback%1").arg(i))->bottom());
        EXPECT_GE(caption->height(), c.caption);
    }
    // "Settings", "Games" and "About" keep the frame the layout gives them.
    for (rt::label* one_line : {m.l2.data(), m.l3.data(), m.l4.data()})
        EXPECT_EQ(one_line->frame().size().toSize(), QSize(s, c.caption)) << one_line->name().toStdString();
    // The scroll content ends with the grid.
    EXPECT_EQ(m.menuscroll->content_height(), m.pnlgridholder->bottom());
    save_png(QStringLiteral("menu_layout_%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    menu, menu_layout_test,
    ::testing::Values(layout_case{"portrait_375x667", 375, 667, 120, 182, 54, QRect(5, 120, 364, 546)},
                      // Three rows would be 230 wide each: two columns fill the width instead.
                      layout_case{"portrait_375x812", 375, 812, 120, 187, 56, QRect(0, 185, 374, 561)},
                      layout_case{"landscape_667x375", 667, 375, 100, 137, 47, QRect(128, 100, 411, 275)},
                      layout_case{"desktop_1280x800", 1280, 800, 100, 350, 122, QRect(115, 100, 1050, 700)},
                      layout_case{"desktop_1024x600", 1024, 600, 100, 250, 87, QRect(137, 100, 750, 500)},
                      layout_case{"phone_360x640", 360, 640, 120, 173, 51, QRect(7, 120, 346, 519)},
                      layout_case{"tall_800x1280", 800, 1280, 120, 386, 115, QRect(14, 121, 772, 1158)}),
    [](const auto& info) { return std::string(info.param.name); });

struct caption_case {
    const char* name;
    int w, h;
};
void PrintTo(const caption_case& c, std::ostream* os) { *os << c.name; }

class menu_caption_test : public menu_test, public ::testing::WithParamInterface<caption_case> {};

// In every language the six captions share one size, never below the readable floor (11 on a
// 375 x 667 page, scaled as the layouts scale), and each is drawn whole on at most two lines:
// inside its caption, clear of its tile's coloured edge at the sides and the bottom, and below its
// icon.
TEST_P(menu_caption_test, every_caption_is_readable_and_drawn_inside_its_tile)
{
    const caption_case& c = GetParam();
    const auto factor = [](double w, double h) {
        return rt::layout::scale_factor(0.3, QSizeF(w, h), QSizeF(w, h), w < h ? QSize(320, 568) : QSize(568, 320));
    };
    const double floor = 11 * factor(c.w, c.h) / factor(375, 667);
    const double comfortable = floor * 14 / 11;
    constexpr double room = 4;
    // The largest half point at which the longest word of every caption fits its tile, 8 points
    // inside its border.
    const auto whole_words_size = [&](const main2& m) {
        double size = std::floor(comfortable * 2) / 2;
        const auto fits = [&](double s) {
            for (int i : {1, 2, 3, 4, 7, 8}) {
                auto* caption = qobject_cast<rt::label*>(m.pnlgridholder->find(QStringLiteral("l%1").arg(i)));
                const rt::view* tile = m.pnlgridholder->find(QStringLiteral("pnlback%1").arg(i));
                const QFontMetricsF fm(rt::fonts::make(caption->font_family(), s, caption->bold()));
                for (const QString& word : caption->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (fm.horizontalAdvance(word) > tile->width() - 2 * (tile->border_width() + 8))
                        return false;
            }
            return true;
        };
        while (size > floor && !fits(size))
            size -= 0.5;
        return size;
    };
    const char* codes[] = {"en", "es", "pt", "fr", "de", "ar", "ru", "ja", "tr", "it", "id", "zh", "el"};
    for (int langno = 1; langno <= 13; ++langno) {
        const bool dark = langno % 2 == 0;
        store_player();
        store_language(langno);
        store("DarkMode", dark);
        resize_window(c.w, c.h);
        start_menu();
        main2& m = menu();
        ASSERT_NE(m.pnlgridholder, nullptr);
        const std::string lang = codes[langno - 1];
        const double size = m.l1->text_size();
        EXPECT_GE(size, floor) << lang;
        // Below a comfortable size the captions take their second line: only a word too long for a
        // tile at that size keeps them smaller (a word is never broken).
        EXPECT_GE(size, whole_words_size(m)) << lang;
        for (int i : {1, 2, 3, 4, 7, 8}) {
            auto* caption = qobject_cast<rt::label*>(m.pnlgridholder->find(QStringLiteral("l%1").arg(i)));
            rt::view* tile = m.pnlgridholder->find(QStringLiteral("pnlback%1").arg(i));
            rt::view* icon = m.pnlgridholder->find(QStringLiteral("imgitem%1").arg(i));
            ASSERT_TRUE(caption && tile && icon);
            EXPECT_EQ(caption->text_size(), size) << lang << " l" << i;
            EXPECT_EQ(caption->drawn_text_size(), size) << lang << " l" << i;
            const QFontMetricsF fm(
                rt::fonts::make(caption->font_family(), caption->drawn_text_size(), caption->bold()));
            const QRectF text = fm.boundingRect(QRectF(caption->frame()), int(caption->alignment() | Qt::TextWordWrap),
                                                caption->shown_text());
            const double inset = tile->border_width() + room;
            const QRectF body = tile->frame().adjusted(inset, 0, -inset, -inset);
            const auto where = [&] {
                return lang + " " + caption->text().toStdString() + " at " + std::to_string(size) + ": " +
                       std::to_string(text.left()) + "," + std::to_string(text.top()) + " " +
                       std::to_string(text.width()) + "x" + std::to_string(text.height());
            };
            EXPECT_TRUE(caption->frame().contains(text)) << where();
            EXPECT_TRUE(body.contains(text)) << where();
            EXPECT_GE(text.top(), icon->bottom()) << where();
            EXPECT_LE(text.height(), 2.5 * fm.lineSpacing()) << where();
        }
        save_png(QStringLiteral("menu_captions_%1_%2_%3.png")
                     .arg(QString::fromLatin1(c.name), QString::fromStdString(lang), dark ? "dark" : "light"));
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(menu, menu_caption_test,
                         ::testing::Values(caption_case{"375x667", 375, 667}, caption_case{"667x375", 667, 375},
                                           caption_case{"360x640", 360, 640}, caption_case{"640x360", 640, 360},
                                           caption_case{"1024x600", 1024, 600}, caption_case{"600x1024", 600, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(menu_test, the_first_icon_is_centred_above_its_caption)
{
    store_player();
    start_menu();
    EXPECT_EQ(frame_of(menu().imgitem1), QRect(45, 18, 91, 91));
    EXPECT_EQ(frame_of(menu().imgitem3), QRect(55, 210, 72, 72));
    EXPECT_EQ(frame_of(menu().imgitem2), QRect(218, 18, 109, 91));
}

TEST_F(menu_test, the_text_cap_follows_the_page_size)
{
    const struct {
        int w, h, cap;
    } cases[] = {{768, 1024, 40}, {414, 736, 27}, {375, 667, 20}, {1024, 768, 40}, {667, 375, 20}, {499, 800, 27}};
    for (const auto& c : cases)
        EXPECT_EQ(main2::text_cap(c.w, c.h), c.cap) << c.w << "x" << c.h;

    store_player();
    start_menu();
    for (const auto& c : {cases[2], cases[1], cases[0]}) {
        resize_window(c.w, c.h);
        advance(10);
        ASSERT_NE(menu().l3, nullptr);
        EXPECT_EQ(menu().label1->text_size(), c.cap) << c.w << "x" << c.h;
        EXPECT_EQ(menu().label2->text_size(), c.cap);
        // The captions share one size, within the cap, at which each is drawn whole.
        for (rt::label* l : {menu().l1.data(), menu().l2.data(), menu().l4.data(), menu().l7.data(), menu().l8.data()})
            EXPECT_EQ(l->text_size(), menu().l3->text_size());
        EXPECT_LE(menu().l3->text_size(), c.cap);
        EXPECT_GE(menu().l3->text_size(), c.cap * 0.6);
        EXPECT_EQ(menu().l1->drawn_text_size(), menu().l1->text_size());
    }
}

TEST_F(menu_test, the_heading_greets_the_player_and_translates_the_guest)
{
    const struct {
        int langno;
        const char* player;
        const char* welcome;
        const char* shown;
        const char* layout;
        const char* png = "";
    } cases[] = {
        {1, "Guest", "Welcome", "Guest", "a_menu_pro_eng_0"},
        {2, "Guest", "Bienvenido", "Invitado", "a_menu_pro_noneng_0"},
        {4, "Default user", "Bienvenue", "Utilisateur par défaut", "a_menu_pro_noneng_0"},
        // A person's name is set apart from the heading's direction ("\u2068" ... "\u2069"), so a
        // reversing mark in it or its own direction reaches no further.
        {4, "Ann", "Bienvenue", "\u2068Ann\u2069", "a_menu_pro_noneng_0"},
        // A reversing mark from outside is left out: the letters read as typed.
        {1, "Ann\u202Eevil", "Welcome", "\u2068Annevil\u2069", "a_menu_pro_eng_0", "reversing_mark"},
        {1, "أحمد", "Welcome", "\u2068أحمد\u2069", "a_menu_pro_eng_0", "arabic_name"},
        {6, "Ann", "مرحبًا", "\u2068Ann\u2069", "a_menu_pro_noneng_0", "arabic_heading"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        store_player(QString::fromUtf8(c.player));
        store_language(c.langno);
        start_menu();
        EXPECT_EQ(menu().currentmenu, c.layout);
        EXPECT_EQ(menu().label1->text(), QString::fromUtf8(c.welcome));
        EXPECT_EQ(menu().label2->text(), QString::fromUtf8(c.shown));
        if (*c.png)
            save_png(QStringLiteral("menu_heading_%1.png").arg(QString::fromLatin1(c.png)));
        stop();
    }
}

TEST_F(menu_test, every_tile_opens_its_page_and_back_returns_to_the_menu)
{
    store_player();
    start_menu();
    const struct {
        const char* view;
        const char* key;
    } cases[] = {
        {"pnlback1", "TrainingCenter"}, {"pnlback2", "SettingsPage"}, {"pnlback3", "GamesList"},
        {"pnlback4", "About"},          {"pnlback7", "LearningList"}, {"pnlback8", "ScoresByArea2"},
        {"imgbrain", "ScoresByArea2"},  {"btnschedule", "Schedule"},
    };
    ASSERT_NE(find("btnschedule"), nullptr);
    EXPECT_TRUE(find("btnschedule")->isVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        starter::get().globalkvstemp.put("returning", 0);
        click(QString::fromLatin1(c.view));
        advance(10);
        ASSERT_EQ(top_key(), c.key);
        EXPECT_TRUE(pagestack::is_registered(QString::fromLatin1(c.key))) << "every tile opens its built page";
        // A built page (it reads the flag itself): only Back is checked here.
        click("btnback");
        advance(300);
        EXPECT_EQ(top_key(), "Main2");
    }
}

TEST_F(menu_test, every_page_the_menu_opens_has_its_page_module)
{
    for (const char* key : {"TrainingCenter", "GamesList", "SettingsPage", "Schedule", "About", "LearningList",
                            "ScoresByArea2", "AdminActivity", "HowTo2"}) {
        EXPECT_TRUE(pagestack::is_registered(QString::fromLatin1(key))) << key;
        EXPECT_NE(pagestack::find_page(QString::fromLatin1(key)), nullptr) << key;
    }
    EXPECT_EQ(pagestack::find_page("Main2"), &main2::get());
}

TEST_F(menu_test, the_test_start_opens_the_how_to_page_of_the_named_game)
{
    store_player();
    start_menu();
    rt::call_sub(&menu(), QStringLiteral("startgamefortesting"), {QStringLiteral("ZOZORIDOVA2")});
    advance(300);
    EXPECT_EQ(top_key(), "HowTo2");
    const howtodata& info = howto2::get().howtoinfo;
    EXPECT_EQ(info.PlayActivity.toString(), "ZOZORIDOVA2");
    EXPECT_EQ(info.GameTitle, "Zozori Dova Level 2");
    EXPECT_FALSE(info.HowToText.isEmpty());
}

TEST_F(menu_test, returning_rebuilds_the_views_only_after_a_change_or_in_another_language)
{
    store_player();
    start_menu();
    QPointer<rt::label> heading = menu().label1;
    visit_and_return();
    EXPECT_EQ(menu().label1, heading) << "language 1, same orientation: nothing rebuilt";

    resize_window(667, 375);
    advance(10);
    EXPECT_NE(menu().label1, heading);
    EXPECT_EQ(menu().currentorientation, "Landscape");
    EXPECT_EQ(menu().lastorientation, "Portrait");

    stop();
    store_language(4);
    resize_window(375, 667);
    start_menu();
    heading = menu().label1;
    visit_and_return();
    EXPECT_NE(menu().label1, heading) << "every other language rebuilds at every pass";
    EXPECT_EQ(menu().l1->text(), db().translate("Training Center"));
    EXPECT_NE(menu().l1->text(), "Training Center");
}

TEST_F(menu_test, the_right_to_left_menu_is_mirrored)
{
    store_player();
    store_language(6);
    start_menu();
    EXPECT_EQ(menu().currentmenu, "a_menu_pro_noneng_0");
    // The grid keeps its place (centred); the tiles change sides inside it.
    EXPECT_EQ(frame_of(menu().pnlgridholder), QRect(6, 120, 364, 546));
    EXPECT_EQ(frame_of(menu().pnlback1), QRect(182, 0, 182, 182));
    EXPECT_EQ(frame_of(menu().pnlback2), QRect(0, 0, 182, 182));
}

TEST_F(menu_test, each_creation_counts_the_day_and_the_run)
{
    rt::datetime::format_guard formats;
    rt::datetime::set_date_format("MM/dd/yyyy");
    store_player();
    start_menu();
    // The day's key is written in the date format in force at the creation, which the score
    // queries switch to "yyyy-MM-dd": within one run the count can go under two keys.
    const auto count = [] {
        int n = 0;
        for (const char* format : {"MM/dd/yyyy", "yyyy-MM-dd"})
            n += starter::get()
                     .globalkvs.getdefault("StartCount" + rt::datetime::format(rt::clock::now(), format), 0)
                     .toInt();
        return n;
    };
    EXPECT_EQ(globalvars::get().runcount, 1);
    EXPECT_EQ(count(), 1);
    resize_window(667, 375);  // a rotation creates the page again
    EXPECT_EQ(globalvars::get().runcount, 2);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(globalvars::get().todaystartcount,
              starter::get().globalkvs.getdefault("StartCount" + rt::datetime::date(rt::clock::now()), 0).toInt());
}

TEST_F(menu_test, an_old_norms_range_is_replaced_from_the_year_of_birth)
{
    store_player();
    start_menu();
    const struct {
        int yob;
        const char* age;
    } cases[] = {{2010, "15-16"}, {0, "5-9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yob);
        // The current player carries a norms range that an older version stored.
        add_gamer("Kim", "ID-K", "5-9", c.yob);
        db().playername = "Kim";
        db().uniqueid = "ID-K";
        db().age = "5-9";
        db().yob = c.yob;
        visit_and_return();
        if (c.yob > 0) {
            ASSERT_TRUE(wait_for([&] { return !server->guest("ID-K").isEmpty(); }));
            EXPECT_EQ(server->guest("ID-K"), QStringList({"2010", "15-16", "Kim"}));
            EXPECT_EQ(gamers().last(), "Kim|ID-K|15-16|2010");
        }
        EXPECT_EQ(db().age, c.age);
        db().sql1.exec("DELETE FROM GAMERS WHERE NAME='Kim'");
    }
}

TEST_F(menu_test, stored_crash_reports_are_offered_when_the_menu_is_created)
{
    store_player();
    QDir(home()).mkpath("crashreports");
    QFile report(home() + "/crashreports/crash-1-1.txt");
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("signal 11");
    report.close();
    start_menu();
    rt::view* question = find("msgboxtext");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->text().contains("The app crashed last time it was launched"));
    press("btncancel");
    EXPECT_FALSE(QFile::exists(home() + "/crashreports/crash-1-1.txt"));  // "No" deletes them
}

TEST_F(menu_test, crash_reports_stay_until_the_player_answers)
{
    store_player();
    QDir(home()).mkpath("crashreports");
    const QString report = home() + "/crashreports/crash-1-1.txt";
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("signal 11");
    f.close();
    start_menu();
    const auto asked = [this] {
        rt::view* question = find("msgboxtext");
        return question && question->text().contains("The app crashed last time it was launched");
    };
    ASSERT_TRUE(asked());
    resize_window(667, 375);  // a rotation rebuilds the page: the one question stays open, the reports stay
    EXPECT_TRUE(QFile::exists(report));
    const auto questions = [this] {
        int n = 0;
        for (const rt::view* v : window().findChildren<rt::view*>())
            n += v->name() == QStringLiteral("msgboxtext") && v->isVisible();
        return n;
    };
    EXPECT_EQ(questions(), 1);  // not asked a second time over the first
    ASSERT_TRUE(asked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(asked());
    EXPECT_TRUE(QFile::exists(report));
    resize_window(375, 667);
    ASSERT_TRUE(asked());
    press("btncancel");
    EXPECT_FALSE(QFile::exists(report));
}

// Pictures of the menu in both themes, both orientations and both text directions.
TEST_F(menu_test, pictures_in_every_theme_orientation_and_direction)
{
    for (bool dark : {false, true}) {
        for (bool rtl : {false, true}) {
            for (bool landscape : {false, true}) {
                store_player(rtl ? "Guest" : "Ann");
                store("DarkMode", dark);
                store_language(rtl ? 6 : 1);
                resize_window(landscape ? 667 : 375, landscape ? 375 : 667);
                start_menu();
                ASSERT_EQ(globalvars::get().darkmode, dark);
                ASSERT_EQ(globalvars::get().righttoleft, rtl);
                ASSERT_NE(menu().pnlgridholder, nullptr);
                save_png(QStringLiteral("menu_%1_%2_%3.png")
                             .arg(dark ? "dark" : "light", landscape ? "landscape" : "portrait", rtl ? "rtl" : "ltr"));
                if (!landscape) {
                    click("pnlback2");
                    advance(10);
                    save_png(
                        QStringLiteral("menu_settings_%1_%2.png").arg(dark ? "dark" : "light", rtl ? "rtl" : "ltr"));
                }
                stop();
            }
        }
    }
}

// "menupro" (loaded by no page): six tiles with 5-point gaps, the portrait grid at most 480 wide.
TEST_F(menu_test, the_pro_layout_places_six_tiles_with_gaps)
{
    const struct {
        int w, h;
        QRect holder, tile1, tile5, tile6;
        int caption;
    } cases[] = {
        {375, 667, QRect(5, 121, 365, 545), QRect(5, 5, 175, 175), QRect(5, 365, 175, 175), QRect(185, 365, 175, 175),
         52},
        {667, 375, QRect(132, 100, 402, 270), QRect(5, 5, 127, 127), QRect(269, 5, 127, 127), QRect(269, 137, 127, 127),
         44},
        {800, 1280, QRect(160, 342, 479, 716), QRect(5, 5, 232, 232), QRect(5, 479, 232, 232),
         QRect(242, 479, 232, 232), 69},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        resize_window(c.w, c.h);
        rt::page* p = push_page();
        rt::layout layout = rt::layout::load(p->root(), "menupro");
        const auto at = [&](const char* name) { return frame_of(layout.find(name)); };
        EXPECT_EQ(at("pnlgridholder"), c.holder);
        EXPECT_EQ(at("pnlback1"), c.tile1);
        EXPECT_EQ(at("pnlback5"), c.tile5);
        EXPECT_EQ(at("pnlback6"), c.tile6);
        EXPECT_EQ(layout.find("l6")->height(), c.caption);
        window().nav()->pop();
        settle();
    }
}

// The main menu's layout damaged while the program runs: with no page below it, the menu says in
// its place that the installation is damaged, naming the file (not that the person's data could
// not be read), and tells it in a box that Escape closes.
TEST_F(menu_test, a_damaged_menu_layout_is_told_as_the_installations_naming_the_file)
{
    QTemporaryDir layouts;
    QFile whole(test::built_assets_dir() + "/layouts/a_menu_pro_eng_0.json");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile damaged(layouts.filePath("a_menu_pro_eng_0.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(whole.readAll().chopped(2));  // an unterminated object
    damaged.close();
    rt::layout_file::add_folder(layouts.path());
    store_player();
    start_menu();
    advance(300);
    EXPECT_EQ(pagestack::get().keys(), QStringList({"Main2"}));
    const auto plain = [](QString t) { return t.remove(QChar(0x200B)).remove(QChar(0x2066)).remove(QChar(0x2069)); };
    rt::view* page_text = find(QStringLiteral("unreadabletext"));
    rt::view* box = find(QStringLiteral("msgboxtext"));
    rt::layout_file::remove_folder(layouts.path());
    ASSERT_NE(page_text, nullptr);
    EXPECT_TRUE(plain(page_text->text()).contains("its installation is damaged")) << page_text->text().toStdString();
    EXPECT_TRUE(plain(page_text->text()).contains("/a_menu_pro_eng_0.json")) << page_text->text().toStdString();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(plain(box->text()).contains("/a_menu_pro_eng_0.json")) << box->text().toStdString();
    save_png(QStringLiteral("damaged_layout_main_menu.png"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window(), Qt::Key_Escape);
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    EXPECT_NE(find(QStringLiteral("unreadablebutton")), nullptr);
    EXPECT_EQ(pagestack::get().keys(), QStringList({"Main2"}));
}
