// The learning list page: its cells (the layout rule of the icon and the two lines), every item of
// the catalogue with its kind in the current language, its colours, a tap that opens the item, and
// a person's walk from the main menu through both learning pages and back.
#include <QTest>

#include "learning_fixture.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/list_view.h"
#include "platform_ui/switch_view.h"

using namespace qv;
using qv::test::learning_test;

namespace {

constexpr int items = 24;

QRectF frame(const rt::view* v) { return v ? QRectF(v->left(), v->top(), v->width(), v->height()) : QRectF(); }

QString subtitle_of(const rt::list_view* list, int index)
{
    const rt::view* cell = list->panel_at(index);
    const auto* l = cell ? cell->findChild<rt::label*>(QStringLiteral("cell_label2")) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
}

TEST_F(learning_test, a_cell_puts_its_icon_and_two_lines_by_its_width)
{
    start();
    open("LearningList");
    const struct {
        int width;
        QRectF icon, title, subtitle;
    } cases[] = {
        // At least 284 wide: the quarter would leave less than 10 above and below, so the icon
        // fills the height at (10, 10).
        {375, {10, 10, 70, 70}, {90, 10, 275, 35}, {90, 45, 275, 35}},
        {284, {10, 10, 70, 70}, {90, 10, 184, 35}, {90, 45, 184, 35}},
        // Narrower: a quarter of the width at the designed place.
        {283, {10, 20, 70, 70}, {90, 10, 183, 35}, {90, 45, 183, 35}},
        {200, {10, 20, 50, 50}, {70, 10, 120, 25}, {70, 35, 120, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        rt::view* cell = list().createlistitem("Title", "Concept", QImage(), c.width, learninglist::cell_height);
        EXPECT_EQ(frame(list().cellimageview), c.icon);
        EXPECT_EQ(frame(list().cell_label1), c.title);
        EXPECT_EQ(frame(list().cell_label2), c.subtitle);
        delete cell;
    }
}

class learninglist_language : public learning_test, public ::testing::WithParamInterface<int> {};

TEST_P(learninglist_language, the_list_shows_every_item_by_its_title_and_kind_in_the_language)
{
    {
        const int lang = GetParam();
        start({.lang = lang});
        // Any kind but 1 is an activity.
        db().sqlnorms.exec("UPDATE learning SET concept = 2 WHERE id = 3");
        open("LearningList");
        ASSERT_EQ(top_key(), "LearningList");
        EXPECT_EQ(list().toppanel.titlelbl->text(), "Learning Center");  // as written in every language
        rt::list_view* view = list().customlistview1;
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->size(), items);
        const rowlist rows = dbutils2::get().executelistofmaps(db().sqlnorms, "select * from learning");
        for (int i = 0; i < items; ++i) {
            const int id = rows[i].value(QStringLiteral("id")).toInt();
            EXPECT_EQ(view->value_at(i).toString(), title_of(id)) << id;
            const bool is_concept = rows[i].value(QStringLiteral("concept")).toInt() == 1;
            EXPECT_EQ(subtitle_of(view, i), db().translate(is_concept ? "Concept" : "Activity")) << id;
        }
        EXPECT_EQ(subtitle_of(view, 2), lang == 1 ? "Activity" : "Actividad");
        EXPECT_EQ(subtitle_of(view, 1), lang == 1 ? "Concept" : "Concepto");
    }
}

INSTANTIATE_TEST_SUITE_P(languages, learninglist_language, ::testing::Values(1, 2));

class learninglist_direction : public test::learning_direction_test {};

// Right to left (Arabic) the bar and every cell are mirrored: Back on the right, the icon on the
// right of its lines, which are aligned right; the icon itself keeps its direction.
TEST_P(learninglist_direction, the_title_is_as_written_and_right_to_left_mirrors_the_bar_and_the_cells)
{
    const bool rtl = this->rtl();
    start_in_language();
    open("LearningList");
    ASSERT_EQ(top_key(), "LearningList");
    expect_bar(list().toppanel);
    const rt::view* cell = list().customlistview1->panel_at(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->width(), 375);
    auto* icon = cell->findChild<rt::image_view*>("cellimageview");
    auto* title = cell->findChild<rt::label*>("cell_label1");
    auto* subtitle = cell->findChild<rt::label*>("cell_label2");
    ASSERT_TRUE(icon && title && subtitle);
    EXPECT_EQ(frame(icon), rtl ? QRectF(295, 10, 70, 70) : QRectF(10, 10, 70, 70));
    EXPECT_EQ(frame(title), rtl ? QRectF(10, 10, 275, 35) : QRectF(90, 10, 275, 35));
    EXPECT_EQ(frame(subtitle), rtl ? QRectF(10, 45, 275, 35) : QRectF(90, 45, 275, 35));
    for (const rt::label* l : {title, subtitle})
        EXPECT_EQ(l->horizontal_alignment(), rtl ? "RIGHT" : "LEFT");
    EXPECT_TRUE(icon->transform().isIdentity());
    // The mirrored cell still opens its item.
    click(title);
    advance(300);
    ASSERT_EQ(top_key(), "Learning");
    EXPECT_EQ(shown_id(), 1);
}

// The title is the page's name as written, in every language.
INSTANTIATE_TEST_SUITE_P(languages, learninglist_direction, ::testing::ValuesIn([] {
                             std::vector<test::direction_case> cases;
                             for (int lang = 1; lang <= 13; ++lang)
                                 cases.push_back({lang, "Learning Center"});
                             return cases;
                         }()),
                         [](const auto& info) { return std::to_string(info.param.lang); });

TEST_F(learning_test, an_empty_table_gives_the_title_bar_and_an_empty_list)
{
    start();
    db().sqlnorms.exec("DELETE FROM learning");
    open("LearningList");
    ASSERT_EQ(top_key(), "LearningList");
    EXPECT_EQ(list().customlistview1->size(), 0);
    EXPECT_TRUE(list().toppanel.titlelbl->isVisible());
}

TEST_F(learning_test, a_list_that_cannot_be_read_says_so_with_the_button_that_goes_back)
{
    start();
    db().sqlnorms.exec("ALTER TABLE learning RENAME TO learning_away");
    open("LearningList");
    ASSERT_EQ(top_key(), "LearningList");
    rt::view* said = find("unreadabletext");
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(said->text(), misc::unreadable_text);
    rt::view* go = find("unreadablebutton");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), "OK");
    EXPECT_TRUE(go->hasFocus());
    save_png("learninglist_unreadable.png");
    QTest::keyClick(go, Qt::Key_Return);  // Enter goes back
    advance(500);
    EXPECT_NE(top_key(), "LearningList");

    open("LearningList");
    ASSERT_NE(find("unreadablebutton"), nullptr);
    QTest::keyClick(find("unreadablebutton"), Qt::Key_Escape);  // so does Escape
    advance(500);
    EXPECT_NE(top_key(), "LearningList");
    db().sqlnorms.exec("ALTER TABLE learning_away RENAME TO learning");
}

class learninglist_look : public learning_test, public ::testing::WithParamInterface<bool> {};

TEST_P(learninglist_look, the_cells_take_the_colours_of_the_look)
{
    {
        const bool dark = GetParam();
        start({.dark = dark});
        open("LearningList");
        const rt::view* cell = list().customlistview1->panel_at(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->color(), dark ? 0xFF000000 : 0xFFFFFFFF);
        EXPECT_EQ(list().mainpanel->color(), dark ? 0xFF000000 : 0xFFFFFFFF);
        EXPECT_EQ(cell->findChild<rt::label*>("cell_label1")->text_color(), dark ? 0xFFFFFFFF : 0xFF007BA7);
        EXPECT_EQ(cell->findChild<rt::label*>("cell_label2")->text_color(), dark ? 0xFFD3D3D3 : 0xFF404040);
        EXPECT_EQ(list().toppanel.panel->color(), 0xFF007BA7);
        EXPECT_EQ(list().toppanel.titlelbl->text_color(), 0xFFFFFFFF);
    }
}

INSTANTIATE_TEST_SUITE_P(looks, learninglist_look, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "dark" : "light"); });

// A person opens the learning list from the main menu, opens an item, goes back and opens
// another; between games the exercise page moves through the items, one is hidden and shown
// again; Back returns every time.
TEST_F(learning_test, a_person_walks_through_the_learning_pages_from_the_main_menu)
{
    start();
    // Between games (the results page opens the page in rotation mode).
    open_learning();
    EXPECT_EQ(shown_id(), 1);
    EXPECT_TRUE(wait_for_text(title_of(1)));
    back();
    open_learning();
    EXPECT_EQ(shown_id(), 2);
    click("xpswitch_cb");  // hides item 2
    advance(10);
    back();
    open_learning();
    EXPECT_EQ(shown_id(), 3);  // item 2 is skipped
    click("xpswitch_cb");      // hides item 3 ...
    advance(10);
    click("xpswitch_cb");  // ... and shows it again
    advance(10);
    EXPECT_EQ(hidden(), QVariantList({2}));
    back();
    ASSERT_EQ(top_key(), "Main2");

    // The Learning tile of the main menu.
    click("pnlback7");
    advance(300);
    ASSERT_EQ(top_key(), "LearningList");
    for (const int id : {13, 2}) {  // a hidden item still opens from the list
        SCOPED_TRACE(id);
        const rt::list_view* view = list().customlistview1;
        int row = -1;
        for (int i = 0; i < view->size(); ++i)
            if (view->value_at(i).toString() == title_of(id))
                row = i;
        ASSERT_GE(row, 0);
        list().customlistview1->scroll_to_row(row);
        advance(300);
        click(view->panel_at(row)->findChild<rt::label*>("cell_label1"));
        advance(300);
        ASSERT_EQ(top_key(), "Learning");
        EXPECT_EQ(shown_id(), id);
        EXPECT_EQ(page().xpswitch_cb, nullptr);
        EXPECT_TRUE(wait_for_text(title_of(id)));
        if (id == 13) {
            EXPECT_TRUE(page_text().contains(title_of(14)));  // its related item
        }
        back();
        ASSERT_EQ(top_key(), "LearningList");
    }
    EXPECT_EQ(stored("lid").toInt(), 1);  // the list's items leave the rotation where it was
    back();
    EXPECT_EQ(top_key(), "Main2");
}

struct picture_case {
    const char* name;
    int lang;
    bool dark;
    bool landscape;
};

void PrintTo(const picture_case& c, std::ostream* os) { *os << c.name; }

class learninglist_picture : public learning_test, public ::testing::WithParamInterface<picture_case> {};

TEST_P(learninglist_picture, shows_the_items_in_the_look_and_language)
{
    const picture_case& c = GetParam();
    start({.lang = c.lang, .dark = c.dark});
    resize_window(c.landscape ? 667 : 375, c.landscape ? 375 : 667);
    click("pnlback7");
    advance(300);
    ASSERT_EQ(top_key(), "LearningList");
    ASSERT_EQ(list().customlistview1->size(), items);
    EXPECT_EQ(list().customlistview1->width(), c.landscape ? 667 : 375);
    save_png(QString::fromLatin1(c.name) + ".png");
}

INSTANTIATE_TEST_SUITE_P(pictures, learninglist_picture,
                         ::testing::Values(picture_case{"learninglist_light_portrait", 1, false, false},
                                           picture_case{"learninglist_light_landscape", 1, false, true},
                                           picture_case{"learninglist_dark_portrait", 1, true, false},
                                           picture_case{"learninglist_dark_landscape", 1, true, true},
                                           picture_case{"learninglist_arabic_portrait", 6, false, false},
                                           picture_case{"learninglist_arabic_dark_landscape", 6, true, true},
                                           picture_case{"learninglist_greek_portrait", 13, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
