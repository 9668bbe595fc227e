// The learning exercise page: the rotation over the items not hidden (its stored position, the
// wrap, hiding and showing again), one item by its title, the HTML it shows, its safe forms (a
// bound title, a checked language column, a web view that never navigates) and its pictures.
#include "learning_fixture.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/desktop.h"
#include "platform_ui/label.h"
#include "platform_ui/switch_view.h"
#include "support/failing_reads.h"
#include "support/failing_writes.h"
#include "support/loopback_server.h"
#include "support/web_page.h"

using namespace qv;
using qv::test::learning_test;

namespace {

constexpr int items = 24;  // the catalogue's learning items, ids 1..24

TEST_F(learning_test, the_rotation_moves_on_from_the_stored_position_over_the_items_not_hidden)
{
    start();
    const struct {
        const char* name;
        QVariant stored;  // "lid" before the opening (null: absent)
        QVariantList hidden;
        int lid;  // the position after the opening
        int id;   // the item shown
    } cases[] = {
        {"first opening after installation", QVariant(), {}, 0, 1},
        {"next item", 0, {}, 1, 2},
        {"last item", items - 2, {}, items - 1, items},
        {"after the last the first again", items - 1, {}, 0, 1},
        {"hidden items are skipped", 5, {1, 2}, 6, 9},
        {"the wrap counts only items not hidden", items - 3, {1, 2}, 0, 3},
        {"a position beyond the list wraps", 100, {}, 0, 1},
        {"a position below minus one starts at the first", -7, {}, 0, 1},
        {"an unreadable position counts as none", "x", {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isValid())
            appstate::get().globalkvs.put("lid", c.stored);
        else
            appstate::get().globalkvs.remove("lid");
        hide(c.hidden);
        open_learning();
        ASSERT_EQ(top_key(), "Learning");
        EXPECT_EQ(page().lid, c.lid);
        EXPECT_EQ(stored("lid").toInt(), c.lid);
        EXPECT_EQ(stored("learning").toInt(), c.lid);
        EXPECT_EQ(shown_id(), c.id);
        EXPECT_EQ(page().currentitem, title_of(c.id));
        EXPECT_EQ(page().itemcursor.size(), items - c.hidden.size());
        ASSERT_NE(page().xpswitch_cb, nullptr);  // rotation mode offers the switch
        EXPECT_TRUE(page().xpswitch_cb->value());
        back();
        EXPECT_EQ(top_key(), "Main2");
    }
}

TEST_F(learning_test, hiding_the_item_at_position_zero_stores_minus_one_and_the_next_opening_shows_the_one_after_it)
{
    start();
    open_learning();
    ASSERT_EQ(shown_id(), 1);
    click("xpswitch_cb");
    advance(10);
    EXPECT_FALSE(page().xpswitch_cb->value());
    EXPECT_EQ(page().lid, -1);
    EXPECT_EQ(stored("lid").toInt(), -1);
    EXPECT_EQ(hidden(), QVariantList({1}));
    back();

    open_learning();
    EXPECT_EQ(page().lid, 0);
    EXPECT_EQ(shown_id(), 2);
    EXPECT_EQ(page().itemcursor.size(), items - 1);
}

TEST_F(learning_test, hiding_and_showing_again_leaves_the_position_and_the_list_and_hides_an_item_once)
{
    start();
    appstate::get().globalkvs.put("lid", 2);
    open_learning();
    ASSERT_EQ(shown_id(), 4);
    const struct {
        const char* tap;
        bool value;  // the switch after the tap
        int lid;
        QVariantList hidden;
    } steps[] = {
        {"xpswitch_cb", false, 2, {4}},
        // The label applies the switch's value again: the item is hidden already, so neither
        // the list nor the position changes.
        {"label_cb", false, 2, {4}},
        {"xpswitch_cb", true, 3, {}},
        {"label_cb", true, 3, {}},
        {"xpswitch_cb", false, 2, {4}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tap);
        click(QString::fromLatin1(s.tap));
        advance(10);
        EXPECT_EQ(page().xpswitch_cb->value(), s.value);
        EXPECT_EQ(page().lid, s.lid);
        EXPECT_EQ(stored("lid").toInt(), s.lid);
        EXPECT_EQ(hidden(), s.hidden);
        EXPECT_EQ(shown_id(), 4);  // the page stays on its item
    }
}

TEST_F(learning_test, a_hidden_item_the_disk_refuses_is_told_and_the_switch_and_position_show_what_is_kept)
{
    start();
    hide({7});
    appstate::get().globalkvs.put("lid", 2);
    open_learning();
    ASSERT_EQ(shown_id(), 4);
    ASSERT_EQ(page().lid, 3);
    {
        qv::test::failing_writes failing_disk(rt::files::write_step::sync, EIO);
        click("xpswitch_cb");
        advance(10);
    }
    EXPECT_EQ(shown_box_text(),
              QStringLiteral(
                  "You changed which items the Learning Center shows, but this change could not be saved. The disk "
                  "failed to read or write %1. Check the disk, then start Quorvel again. Until then, what "
                  "you do may not be saved.")
                  .arg(misc::shown_path(rt::folders::documents()).remove(QChar(0x200B))));
    save_png("learning_hidden_item_not_kept.png");
    // The switch shows the item as it is kept, shown; the position and the earlier list stay.
    EXPECT_TRUE(page().xpswitch_cb->value());
    EXPECT_EQ(page().lid, 3);
    EXPECT_EQ(stored("lid").toInt(), 3);
    EXPECT_EQ(hidden(), QVariantList({7}));
    click(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    EXPECT_EQ(top_key(), "Learning");
    EXPECT_EQ(shown_id(), 4);
    // With the disk back, the same tap hides it.
    click("xpswitch_cb");
    advance(10);
    EXPECT_FALSE(page().xpswitch_cb->value());
    EXPECT_EQ(page().lid, 2);
    EXPECT_EQ(hidden(), QVariantList({7, 4}));
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
}

// Only the folder's sync after the rename failed: the item is hidden in the file, so the switch
// stays as the person set it and nothing says the change was lost.
TEST_F(learning_test, a_hidden_item_whose_folder_sync_fails_stands_untold)
{
    start();
    open_learning();
    const int id = shown_id();
    ASSERT_TRUE(page().xpswitch_cb->value());
    {
        qv::test::failing_writes sync_fails(rt::files::write_step::sync_folder, EIO);
        click("xpswitch_cb");
        advance(10);
        EXPECT_GE(sync_fails.seen(), 1);
    }
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    EXPECT_FALSE(page().xpswitch_cb->value());
    EXPECT_EQ(hidden(), QVariantList({id}));
}

TEST_F(learning_test, with_every_item_hidden_or_none_in_the_table_the_rotation_closes_the_page)
{
    start();
    QVariantList all;
    for (int id = 1; id <= items; ++id)
        all << id;
    hide(all);
    open_learning();
    EXPECT_EQ(top_key(), "Main2");

    hide({});
    db().sqlnorms.exec("DELETE FROM learning");
    open_learning();
    EXPECT_EQ(top_key(), "Main2");
}

TEST_F(learning_test, the_page_is_the_items_lead_title_description_and_related_item)
{
    start();
    const QString head =
        "<!DOCTYPE><HTML>\n\t<BODY%1 bgcolor=%2 style=\"font-size:2em;\">\n"
        "\t<div style=\"text-align:center;font-size:2em;color:#007BA7;font-weight:bold;\">%3</div><br>\n"
        "\t<div style=\"text-align:center;font-size:2em;font-weight:bold;color:#%4;\">%5</div><br>\n"
        "\t<div style=\"font-size:2em;text-align:%6;color:#%4;\">%7</div><br>\n\t";
    const QString related =
        "\t<div style=\"text-align:center;font-size:2em;font-weight:bold;color:#%1;\">%2</div><br>\n"
        "\t<div style=\"text-align:%3;color:#%1;font-size:2em;\">%4</div><br>";
    const QString tail = "\n\t\n\t</BODY></HTML>";
    const QString use = "You may use this in your life and during game play.";
    const QString perform = "You may take some time now to perform this exercise.";
    const struct {
        const char* name;
        int id;
        int kind;  // stored in the row before the page is built
        bool dark;
        QString lead;
        int related;  // the related item's id, 0 for none
        bool rtl = false;
    } cases[] = {
        {"a concept without a related item", 2, 1, false, use, 0},
        {"an activity with its related item", 1, 0, false, perform, 2},
        {"dark: black body, white texts, the lead keeps its colour", 6, 1, true, use, 7},
        {"a kind of 2 is a concept here", 3, 2, false, use, 0},
        {"right to left: the body's direction, texts aligned right", 1, 0, false, perform, 2, true},
        {"right to left in the dark", 2, 1, true, use, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        globalvars::get().darkmode = c.dark;
        globalvars::get().righttoleft = c.rtl;
        db().sqlnorms.exec("UPDATE learning SET concept = ? WHERE id = ?", {c.kind, c.id});
        page().itemcursor =
            dbutils2::get().executelistofmaps(db().sqlnorms, "select * from learning where id = ?", {c.id});
        page().lid = 0;
        const QString text = page().buildhtml();
        const QString colour = c.dark ? "FFFFFF" : "444444";
        const auto description = [&](int id) {
            return db()
                .sqlnorms.exec_query_single_result("SELECT description1 FROM learning WHERE id = ?", {id})
                .toString();
        };
        const QString align = c.rtl ? "right" : "left";
        QString expected = head.arg(c.rtl ? " dir=\"rtl\"" : "", c.dark ? "black" : "white", c.lead, colour,
                                    title_of(c.id), align, description(c.id));
        if (c.related)
            expected += related.arg(colour, title_of(c.related), align, description(c.related));
        expected += tail;
        EXPECT_EQ(text, expected);
        if (!c.related) {  // after the description: line feed, tab, line feed, tab, line feed, tab
            EXPECT_TRUE(text.endsWith("</div><br>\n\t\n\t\n\t</BODY></HTML>"));
        }
        EXPECT_EQ(page().currentitem, title_of(c.id));
    }
    globalvars::get().darkmode = false;
    globalvars::get().righttoleft = false;
}

TEST_F(learning_test, a_related_item_that_does_not_exist_leaves_the_related_block_out)
{
    start();
    test::log_capture log;
    db().sqlnorms.exec("UPDATE learning SET alsoinclude = 99 WHERE id = 2");
    page().itemcursor = dbutils2::get().executelistofmaps(db().sqlnorms, "select * from learning where id = 2");
    page().lid = 0;
    EXPECT_TRUE(page().buildhtml().endsWith("</div><br>\n\t\n\t\n\t</BODY></HTML>"));
    EXPECT_TRUE(log.has("the related item 99 does not exist"));
}

TEST_F(learning_test, one_item_is_found_by_its_title_as_a_bound_value_and_an_unknown_title_closes_the_page)
{
    start();
    test::log_capture log;
    // A title holding quotes is matched as it stands.
    const QString quoted = "Tom's \"Details\" ' OR '1'='1";
    db().sqlnorms.exec("UPDATE learning SET concept1 = ? WHERE id = 5", {quoted});
    open_learning_item(quoted);
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_EQ(page().itemcursor.size(), 1);
    EXPECT_EQ(shown_id(), 5);
    EXPECT_EQ(page().currentitem, quoted);
    EXPECT_EQ(page().xpswitch_cb, nullptr);  // single-item mode has no switch
    EXPECT_FALSE(stored("lid").isValid());   // and does not move the rotation
    back();

    // A title that matches nothing (or would match everything unbound) shows nothing.
    for (const QString& title : {QString("No such exercise"), QString("x' OR '1'='1")}) {
        SCOPED_TRACE(title.toStdString());
        open_learning_item(title);
        EXPECT_EQ(top_key(), "Main2");
        EXPECT_TRUE(page().itemcursor.isEmpty());
        EXPECT_TRUE(log.has(QString("no item titled \"%1\"; the page closes").arg(title)));
    }
}

TEST_F(learning_test, a_language_number_outside_one_to_thirteen_names_the_english_columns)
{
    start();
    const struct {
        int langno;
        const char* column;
    } cases[] = {{1, "concept1"}, {6, "concept6"},  {13, "concept13"},
                 {0, "concept1"}, {14, "concept1"}, {-3, "concept1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langno);
        db().langno = c.langno;
        EXPECT_EQ(learning::language_column("concept"), c.column);
    }
    db().langno = 14;
    open_learning_item("Memory Walk");
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_EQ(shown_id(), 7);
    db().langno = 1;
}

TEST_F(learning_test, without_the_main_menu_in_this_run_the_page_closes_itself)
{
    start();
    globalvars::get().runcount = 0;
    open_learning();
    EXPECT_EQ(top_key(), "Main2");
    globalvars::get().runcount = 1;
}

// The page opens nothing by itself: its scripts' navigations, new windows and clicks reach
// neither the view nor the desktop's browser; a person's click on a link opens it there.
TEST_F(learning_test, a_link_opens_in_the_browser_only_on_a_person_s_click_and_the_page_itself_opens_nothing)
{
    start();
    QStringList opened;
    rt::desktop::set_url_opener([&](const QString& url) {
        opened << url;
        return true;
    });
    db().sqlnorms.exec("UPDATE learning SET description1 = description1 || ? WHERE id = 1",
                       {QString("<p><a id=read href=\"https://example.org/read?x=1\">Read more</a></p>")});
    open_learning();
    ASSERT_NE(page().wkwebview1, nullptr);
    ASSERT_TRUE(wait_for_text("Read more"));
    rt::web_view* view = page().wkwebview1;
    for (const char* script : {"location.href = 'https://example.org/script'",
                               "window.open('https://example.org/window')", "document.getElementById('read').click()"})
        run(QString::fromLatin1(script) + "; 1");
    EXPECT_FALSE(view->navigation_allowed("https://example.org/read?x=1"));
    EXPECT_FALSE(view->navigation_allowed("file:///etc/passwd"));
    EXPECT_FALSE(view->navigation_allowed("javascript:alert(1)"));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();

    ASSERT_TRUE(test::click_element(view, "#read"));
    ASSERT_TRUE(test::wait_until([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QStringList({"https://example.org/read?x=1"}));
    EXPECT_TRUE(page_text().contains(title_of(1)));  // the view stays on its item
    rt::desktop::set_url_opener(nullptr);
}

TEST_F(learning_test, a_description_shows_pictures_of_the_assets_and_fetches_nothing_remote)
{
    start();
    test::loopback_server server;
    db().sqlnorms.exec("UPDATE learning SET description1 = description1 || ? WHERE id = 1",
                       {QString("<img id=local src=\"file:///android_asset/reading.png\">"
                                "<img id=remote src=\"%1/picture.png\">")
                            .arg(server.base_url())});
    open_learning();
    ASSERT_TRUE(wait_for_text(title_of(1)));
    // The asset's picture (256 wide) loads.
    EXPECT_TRUE(test::wait_until([&] { return run("document.getElementById('local').naturalWidth") == "256"; }, 30000));
    test::wait_until([] { return false; }, 500);
    EXPECT_EQ(server.request_count(), 0);
}

TEST_F(learning_test, a_rotation_of_the_window_shows_the_next_item_in_rotation_and_the_same_in_single_item_mode)
{
    start();
    open_learning();
    ASSERT_EQ(shown_id(), 1);
    resize_window(667, 375);
    EXPECT_EQ(shown_id(), 2);
    EXPECT_EQ(page().lid, 1);
    back();

    open_learning_item(title_of(9));
    resize_window(375, 667);
    EXPECT_EQ(shown_id(), 9);
    EXPECT_EQ(page().lid, 0);
    EXPECT_EQ(stored("lid").toInt(), 1);
}

// The results page opens the page without a record: an item the list opened before does not
// come back, the rotation goes on.
// The single-item mode stays for later openings without a record until the application starts
// anew; it neither moves nor counts in the rotation.
TEST_F(learning_test, after_an_item_from_the_list_an_opening_without_a_record_shows_that_item_again)
{
    start();
    appstate::get().globalkvs.put("lid", 3);
    open_learning_item(title_of(9));
    ASSERT_EQ(shown_id(), 9);
    back();

    open_learning();
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_FALSE(page().showshowagain);
    EXPECT_EQ(shown_id(), 9);
    EXPECT_EQ(stored("lid").toInt(), 3);
}

// Items that cannot be read: the page stays and says so, offers no switch and leaves the
// rotation's position as it was.
TEST_F(learning_test, items_that_cannot_be_read_are_said_so_in_words_and_the_rotation_keeps_its_place)
{
    start();
    const QString sentence = db().translate(QString::fromLatin1(misc::unreadable_text));
    const QString item = title_of(9);
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single);
        appstate::get().globalkvs.put("lid", 3);
        db().sqlnorms.exec("ALTER TABLE learning RENAME TO learning_away");
        if (single)
            open_learning_item(item);
        else
            open_learning();
        ASSERT_EQ(top_key(), "Learning");
        EXPECT_TRUE(page().unreadable);
        EXPECT_EQ(page().xpswitch_cb, nullptr);
        EXPECT_TRUE(wait_for_text(sentence));
        // Told over the page, with the cause, as every read that fails.
        const QStringList told = told_boxes();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.first().startsWith(
            db().translate(QStringLiteral("Quorvel could not read the Learning Center’s items, so they cannot be "
                                          "shown now."))))
            << told.first().toStdString();
        EXPECT_EQ(stored("lid").toInt(), 3);
        back();
        db().sqlnorms.exec("ALTER TABLE learning_away RENAME TO learning");
    }
    // Readable again: the single item (kept until the application starts anew) shows.
    open_learning();
    EXPECT_FALSE(page().unreadable);
    EXPECT_EQ(shown_id(), 9);
    EXPECT_EQ(stored("lid").toInt(), 3);
}

class learning_direction : public test::learning_direction_test {};

// Right to left (Arabic) the bar and the switch row are mirrored (Back on the right, the switch
// on the left of its label, which is aligned right) and the web page reads right to left.
TEST_P(learning_direction, the_title_is_in_the_language_and_right_to_left_mirrors_the_bar_the_switch_and_the_page)
{
    const bool rtl = this->rtl();
    start_in_language();
    open_learning();
    ASSERT_EQ(top_key(), "Learning");
    expect_bar(page().title);
    ASSERT_NE(page().xpswitch_cb, nullptr);
    EXPECT_EQ(page().xpswitch_cb->left() < page().label_cb->left(), rtl);
    EXPECT_EQ(page().xpswitch_cb->left() < 375 / 2, rtl);
    EXPECT_EQ(page().label_cb->horizontal_alignment(), rtl ? "RIGHT" : "LEFT");
    ASSERT_TRUE(wait_for_text(title_of(1)));
    EXPECT_EQ(run("getComputedStyle(document.body).direction"), rtl ? "rtl" : "ltr");
    // The mirrored switch still hides the item.
    click("xpswitch_cb");
    advance(10);
    EXPECT_EQ(hidden(), QVariantList({1}));
}

INSTANTIATE_TEST_SUITE_P(languages, learning_direction,
                         ::testing::Values(test::direction_case{1, "Learning Exercise"},
                                           test::direction_case{6, "تمرين تعلّم"}, test::direction_case{12, "学习练习"}),
                         [](const auto& info) { return std::to_string(info.param.lang); });

// Pictures of the page in rotation mode and in single-item mode with a related item.
struct picture_case {
    const char* name;
    int lang;
    bool dark;
    bool landscape;
    bool single;  // item 6 with its related item, else the rotation's first item
};

void PrintTo(const picture_case& c, std::ostream* os) { *os << c.name; }

class learning_picture : public learning_test, public ::testing::WithParamInterface<picture_case> {};

TEST_P(learning_picture, shows_the_item_in_the_look_and_language)
{
    const picture_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    resize_window(c.landscape ? 667 : 375, c.landscape ? 375 : 667);
    if (c.single)
        open_learning_item(title_of(6));
    else
        open_learning();
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_EQ(page().title.titlelbl->text(), db().translate("Learning Exercise"));
    EXPECT_TRUE(wait_for_text(title_of(c.single ? 6 : 1)));
    if (c.single) {
        EXPECT_TRUE(page_text().contains(title_of(7)));
    }
    save_png(QString::fromLatin1(c.name) + ".png");
}

INSTANTIATE_TEST_SUITE_P(pictures, learning_picture,
                         ::testing::Values(picture_case{"learning_light_portrait", 1, false, false, false},
                                           picture_case{"learning_light_landscape_item", 1, false, true, true},
                                           picture_case{"learning_dark_portrait_item", 1, true, false, true},
                                           picture_case{"learning_dark_landscape", 1, true, true, false},
                                           picture_case{"learning_arabic_portrait", 6, false, false, false},
                                           picture_case{"learning_arabic_dark_item", 6, true, false, true},
                                           picture_case{"learning_russian_item", 7, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures of the page whose items cannot be read.
struct unreadable_case {
    const char* name;
    int lang;
    bool dark;
    int width, height;
};

void PrintTo(const unreadable_case& c, std::ostream* os) { *os << c.name; }

class learning_unreadable_picture : public learning_test, public ::testing::WithParamInterface<unreadable_case> {};

TEST_P(learning_unreadable_picture, says_in_the_look_and_language_that_the_items_cannot_be_read)
{
    const unreadable_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    resize_window(c.width, c.height);
    db().sqlnorms.exec("ALTER TABLE learning RENAME TO learning_away");
    open_learning();
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_TRUE(wait_for_text(db().translate(QString::fromLatin1(misc::unreadable_text))));
    EXPECT_EQ(run("getComputedStyle(document.body).textAlign"), c.lang == 6 ? "right" : "left");
    save_png(QString::fromLatin1(c.name) + ".png");
    db().sqlnorms.exec("ALTER TABLE learning_away RENAME TO learning");
}

INSTANTIATE_TEST_SUITE_P(pictures, learning_unreadable_picture,
                         ::testing::Values(unreadable_case{"learning_unreadable_light", 1, false, 375, 667},
                                           unreadable_case{"learning_unreadable_dark", 1, true, 375, 667},
                                           unreadable_case{"learning_unreadable_arabic", 6, false, 375, 667},
                                           unreadable_case{"learning_unreadable_small", 1, false, 360, 640}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(learning_test, hidden_items_that_cannot_be_read_are_kept_byte_for_byte_and_the_switch_goes_back)
{
    start();
    hide({3, 5, 7, 1});
    appstate::get().globalkvs.put("lid", 0);
    open_learning();
    ASSERT_EQ(shown_id(), 4);  // 1, 2 and 3: 1 and 3 hidden
    const int lid = page().lid;
    const QString file = misc::get().player_file_name(QStringLiteral("conceptids"));
    const QByteArray before = rt::files::read_bytes(rt::folders::documents(), file);
    {
        qv::test::failing_reads failing_disk(file);
        click("xpswitch_cb");
        advance(10);
        EXPECT_GT(failing_disk.seen(), 0);
    }
    // Not written over with the one item alone: the file, the position and the switch are as they were.
    EXPECT_EQ(rt::files::read_bytes(rt::folders::documents(), file), before);
    EXPECT_EQ(hidden(), QVariantList({3, 5, 7, 1}));
    EXPECT_TRUE(page().xpswitch_cb->value());
    EXPECT_EQ(page().lid, lid);
    EXPECT_EQ(shown_box_text(),
              QStringLiteral("You changed which items the Learning Center shows, but this change could not be saved. "
                             "The disk failed to read or write %1. Check the disk, then start Quorvel again. Until "
                             "then, what you do may not be saved.")
                  .arg(misc::shown_path(rt::folders::documents()).remove(QChar(0x200B))));
    click(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);
    EXPECT_EQ(top_key(), "Learning");
    // The disk reads again: the same tap hides it beside the others.
    click("xpswitch_cb");
    advance(10);
    EXPECT_FALSE(page().xpswitch_cb->value());
    EXPECT_EQ(hidden(), QVariantList({3, 5, 7, 1, 4}));
}

TEST_F(learning_test, hidden_items_that_cannot_be_read_leave_every_item_in_the_rotation_and_are_told_once)
{
    start();
    hide({3, 5, 7, 1});
    const QString file = misc::get().player_file_name(QStringLiteral("conceptids"));
    const QByteArray before = rt::files::read_bytes(rt::folders::documents(), file);
    {
        qv::test::failing_reads failing_disk(file);
        open_learning();
    }
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_EQ(page().itemcursor.size(), items);  // what can be shown: every item
    EXPECT_EQ(shown_box_text(),
              QStringLiteral("Quorvel could not read which items you hid in the Learning Center, so all are shown. "
                             "The disk failed to read or write %1. Check the disk, then start Quorvel again. Until "
                             "then, what you do may not be saved.")
                  .arg(misc::shown_path(rt::folders::documents()).remove(QChar(0x200B))));
    save_png("learning_hidden_items_not_read.png");
    click(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(find(QStringLiteral("msgboxtext")), nullptr);  // once
    EXPECT_EQ(rt::files::read_bytes(rt::folders::documents(), file), before);
}

}  // namespace
