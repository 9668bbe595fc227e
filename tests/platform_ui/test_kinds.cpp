// The view kinds: labels, buttons, image views, scroll views, text entry, switches,
// drop-downs, list views and canvases.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/button.h"
#include "platform_ui/canvas.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/list_view.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/text_field.h"
#include "platform_ui/text_view.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Keeps every event raised on it, as "name(args)".
class recorder : public rt::sub_host {
public:
    // In the order raised. Tests compare the whole list, so an extra, missing or misplaced event
    // fails.
    QStringList log;
    void listen(const QString& full_event, int arity)
    {
        // The name is captured by value because the handler outlives this call.
        register_sub(full_event, arity, [this, full_event](const QVariantList& a) {
            QStringList parts;
            for (const auto& v : a)
                parts << rt::to_text(v);
            // Lower case makes the log independent of how the event name was spelled in listen;
            // the arguments are joined by commas without spaces.
            log << full_event.toLower() + "(" + parts.join(",") + ")";
            return QVariant();
        });
    }
};

// Each test starts on a fresh page. add() names a view before placing it on the root, since find()
// and click() reach views by name.
class kinds_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    template <class T>
    T* add(const QString& name, double l, double t, double w, double h)
    {
        auto* v = new T;
        v->set_name(name);
        root->add_view(v, l, t, w, h);
        return v;
    }
    rt::view* root = nullptr;
};

}  // namespace

TEST_F(kinds_test, label_keeps_the_set_text_size_and_draws_smaller_to_fit)
{
    auto* l = add<rt::label>("lbl", 0, 0, 100, 30);
    l->set_text("A rather long text for a small label");
    l->set_text_size(20);
    EXPECT_DOUBLE_EQ(l->drawn_text_size(), 20);  // no shrink-to-fit: drawn at its size
    l->set_shrink_to_fit(true);
    EXPECT_DOUBLE_EQ(l->text_size(), 20);
    // The long text would need even less, so the default minimum scale of one half stops it: 20 *
    // 0.5 = 10.
    EXPECT_DOUBLE_EQ(l->drawn_text_size(), 10);  // down to half, not below
    l->set_text("Hi");
    // The fit is worked out again for each text, so a short one returns to the full size.
    EXPECT_DOUBLE_EQ(l->drawn_text_size(), 20);
    l->set_text("Twelve chars");
    // The exact size depends on the font's metrics, so only its range and its step are checked.
    const double d = l->drawn_text_size();
    EXPECT_LT(d, 20);
    EXPECT_GT(d, 10);
    EXPECT_DOUBLE_EQ(d * 2, std::floor(d * 2));  // half points
    l->set_minimum_scale(0.9);
    l->set_text("A rather long text for a small label");
    // The raised minimum now stops the shrinking earlier: 20 * 0.9 = 18.
    EXPECT_DOUBLE_EQ(l->drawn_text_size(), 18);
}

TEST_F(kinds_test, multi_line_labels_fit_by_height)
{
    auto* l = add<rt::label>("lbl", 0, 0, 120, 200);
    l->set_text("one two three four five six seven eight nine ten");
    l->set_text_size(30);
    l->set_shrink_to_fit(true);
    // On one line all ten words must share a width of 120, which forces the text small.
    const double single = l->drawn_text_size();
    l->set_multiline(true);
    // Wrapped, the same words can use the height of 200, so a larger size fits.
    EXPECT_GT(l->drawn_text_size(), single);
    EXPECT_TRUE(l->multiline());
}

TEST_F(kinds_test, a_text_on_a_rounded_shape_keeps_room_from_its_outline)
{
    // The room is a tenth of the smaller side (at least 2) from the outline; a line reaching into a
    // rounded end keeps that room from the arc too.
    const struct {
        // The shape's box, from which the margin comes: 150 by 80 gives 80 / 10 = 8, while 10 by
        // 10 would give 1 and is raised to 2.
        QRectF box;
        double radius, line;
        QRectF room;
    } cases[] = {
        {{0, 0, 150, 80}, 0, 20, {8, 8, 134, 64}},
        {{0, 0, 150, 80},
         40,
         20,
         {40 - std::sqrt(32.0 * 32 - 10 * 10), 8, 70 + 2 * std::sqrt(32.0 * 32 - 10 * 10), 64}},
        {{0, 0, 150, 80}, 40, 70, {}},  // the line is higher than the room
        {{0, 0, 100, 100},
         50,
         0,
         {50 - 40 / std::sqrt(2.0), 50 - 40 / std::sqrt(2.0), 80 / std::sqrt(2.0), 80 / std::sqrt(2.0)}},
        {{0, 0, 10, 10}, 0, 4, {2, 2, 6, 6}},
    };
    for (const auto& c : cases) {
        const QRectF r = rt::text_room(c.box, c.radius, c.line);
        // A tolerance is needed because the expected values contain square roots.
        EXPECT_NEAR(r.left(), c.room.left(), 1e-9) << c.radius << " " << c.line;
        EXPECT_NEAR(r.top(), c.room.top(), 1e-9) << c.radius << " " << c.line;
        EXPECT_NEAR(r.width(), c.room.width(), 1e-9) << c.radius << " " << c.line;
        EXPECT_NEAR(r.height(), c.room.height(), 1e-9) << c.radius << " " << c.line;
    }
    // A pill shrinks its text to the room; the same text on no shape has the whole box.
    auto* flat = add<rt::label>("flat", 0, 0, 150, 60);
    auto* pill = add<rt::label>("pill", 0, 100, 150, 60);
    for (rt::label* l : {flat, pill}) {
        l->set_text("Concrete");
        l->set_text_size(40);
        l->set_shrink_to_fit(true);
    }
    // A radius of 30 is half the height of 60, so both ends are full half circles and the room is
    // narrower than the box.
    pill->set_color_and_border(0xFF7080A0, 0, 0, 30);
    EXPECT_EQ(pill->room_radius(), 30);
    EXPECT_EQ(flat->room_radius(), 0);
    EXPECT_LT(pill->drawn_text_size(), flat->drawn_text_size());
    // A depth button's caption keeps room from the face it shows.
    auto* b = add<rt::depth_button>("b", 0, 200, 60, 60);
    b->set_radius(30);
    b->set_colors(0xFFF4CC13, 0xFFAA8E0D);
    EXPECT_EQ(b->xlbl()->room_radius(), 30);
    // Both colours are fully transparent, so no face is shown and the caption has no outline to
    // avoid, although the radius of 30 was not taken back.
    b->set_colors(0x00000000, 0x00000000);
    EXPECT_EQ(b->xlbl()->room_radius(), 0);
}

TEST_F(kinds_test, labels_drawn_at_one_size_take_the_smallest_fit_and_keep_their_set_sizes)
{
    auto* a = add<rt::label>("a", 0, 0, 100, 30);
    auto* b = add<rt::label>("b", 0, 40, 100, 30);
    auto* c = add<rt::label>("c", 0, 80, 100, 30);
    a->set_text("Hi");
    b->set_text("Twelve chars");
    c->set_text("Hi");
    for (rt::label* l : {a, b, c}) {
        l->set_text_size(20);
        l->set_shrink_to_fit(true);
    }
    // Measured before grouping: this is b's own fit, the smallest of the three, which the group
    // should take over.
    const double fit = b->drawn_text_size();
    ASSERT_LT(fit, 20);
    c->set_shrink_to_fit(false);  // drawn at its set size, whatever the others fit
    // The group stays in force after this call: the later changes of size and text are followed
    // without another call.
    rt::label::draw_at_one_size({a, b, c});
    EXPECT_EQ(a->drawn_text_size(), fit);
    EXPECT_EQ(b->drawn_text_size(), fit);
    EXPECT_EQ(c->drawn_text_size(), 20);
    EXPECT_EQ(a->text_size(), 20);
    // Not below a label's own minimum scale.
    a->set_text_size(40);
    // At a set size of 40 the minimum scale of one half gives a floor of 20, which lies above the
    // group's fit and wins.
    EXPECT_EQ(a->drawn_text_size(), 20);
    a->set_text_size(20);
    // A text that changes changes the group's size.
    b->set_text("Hi");
    // With b short again, every shrinking member fits at 20, so a grows although only b was
    // changed.
    EXPECT_EQ(a->drawn_text_size(), 20);
    b->set_text("Twelve chars");
    // A label in a new group leaves the old one.
    rt::label::draw_at_one_size({a});
    // Alone in its group, a needs only its own fit. b keeps the small size because its own text
    // still requires it.
    EXPECT_EQ(a->drawn_text_size(), 20);
    EXPECT_EQ(b->drawn_text_size(), fit);
}

TEST_F(kinds_test, label_alignment_words_shadow_and_html)
{
    auto* l = add<rt::label>("lbl", 0, 0, 100, 30);
    l->set_text_alignment("TOP", "RIGHT");
    EXPECT_EQ(l->alignment(), Qt::AlignTop | Qt::AlignRight);
    EXPECT_EQ(l->horizontal_alignment(), "RIGHT");
    l->set_text_alignment("CENTER", "CENTER");
    EXPECT_EQ(l->alignment(), Qt::AlignCenter);
    l->set_shadow(0xFF000000, 1, 1);
    EXPECT_TRUE(l->has_shadow());
    EXPECT_EQ(l->shadow_offset(), QPointF(1, 1));
    l->set_html("<b>Hi</b> there");
    EXPECT_TRUE(l->is_html());
    // text() gives the words without the tags.
    EXPECT_EQ(l->text(), "Hi there");
    // Setting a plain text also ends the HTML mode; otherwise it would still be read as markup.
    l->set_text("plain");
    EXPECT_FALSE(l->is_html());
}

TEST_F(kinds_test, text_is_painted_in_the_text_colour)
{
    auto* l = add<rt::label>("lbl", 0, 0, 60, 60);
    l->set_color(0xFFFFFFFF);
    l->set_text(QString(QChar(0x2588)));  // a full block
    l->set_text_size(50);
    l->set_alignment(Qt::AlignCenter);
    l->set_text_color(0xFF0000FF);
    const QImage img = l->snapshot();
    // The centred block covers the middle of the 60 by 60 label, so this pixel is pure text colour
    // with no blended edge.
    EXPECT_EQ(img.pixelColor(30, 30).rgba(), 0xFF0000FFu);
}

// A text is laid out in its own direction: the "!" that ends an Arabic sentence stands on its
// left, the one that ends an English sentence on its right, whatever the label's alignment, on one
// line or wrapped. So adding the "!" leaves the words where they were exactly when the label is
// aligned to the side the sentence begins on. Grabbed as the window draws it (a widget's painter
// takes the widget's left-to-right direction).
TEST_F(kinds_test, a_text_ends_on_the_side_its_own_direction_gives)
{
    auto shot = [this](const QString& text, Qt::Alignment align, bool wrapped) {
        auto* l = add<rt::label>("lbl", 0, 0, 300, 40);
        l->set_multiline(wrapped);
        l->set_color(0xFFFFFFFF);
        l->set_text_color(0xFF000000);
        l->set_text_size(20);
        l->set_alignment(align | Qt::AlignVCenter);
        l->set_text(text);
        // One fixed pixel format, so the two shots can be compared pixel by pixel.
        const QImage img = l->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Six cases, two wrappings and two shots make 24 labels; each one leaves the page as soon
        // as it has been grabbed.
        l->remove_view();
        return img;
    };
    const struct {
        const char* words;
        Qt::Alignment align;
        // True where the text is aligned to the side its sentence begins on. Centred text is false
        // in both directions, because the added "!" widens the line and shifts the words by half
        // its width.
        bool words_in_place;
    } cases[] = {{"توقف", Qt::AlignRight, true},  {"توقف", Qt::AlignLeft, false},    {"Stop", Qt::AlignLeft, true},
                 {"Stop", Qt::AlignRight, false}, {"توقف", Qt::AlignHCenter, false}, {"Stop", Qt::AlignHCenter, false}};
    for (const auto& c : cases) {
        for (bool wrapped : {false, true}) {
            const QString words = QString::fromUtf8(c.words);
            const QImage plain = shot(words, c.align, wrapped);
            const QImage ended = shot(words + QLatin1Char('!'), c.align, wrapped);
            int ink = 0, moved = 0;
            for (int x = 0; x < plain.width(); ++x)
                for (int y = 0; y < plain.height(); ++y)
                    if (qRed(plain.pixel(x, y)) < 128) {
                        // Ink is a dark pixel of the shot without "!", black text on white; the
                        // threshold of 128 splits the blended edges.
                        ++ink;
                        // Ink that is light in the other shot has moved. Pixels that only the "!"
                        // darkens are not counted.
                        moved += qRed(ended.pixel(x, y)) >= 128 ? 1 : 0;
                    }
            // Guards the ratio below: a text that drew nothing would say nothing about movement.
            ASSERT_GT(ink, 20) << c.words;
            // In place means under a twentieth of the ink moved: of 100 ink pixels, 4 may differ
            // (80 < 100) but 5 may not.
            EXPECT_EQ(moved * 20 < ink, c.words_in_place)
                << c.words << (wrapped ? " wrapped" : "") << " aligned " << int(c.align) << ": " << moved << " of "
                << ink << " ink pixels moved";
        }
    }
}

TEST_F(kinds_test, buttons_raise_click_and_depth_buttons_sink_while_pressed)
{
    recorder owner;
    owner.listen("btn_click", 0);
    owner.listen("dbtn_click", 0);
    auto* b = add<rt::button>("btn", 0, 0, 100, 40);
    b->set_event(&owner, "btn");
    b->set_text("Go");
    click("btn");

    auto* d = add<rt::depth_button>("dbtn", 0, 100, 120, 50);
    d->set_event(&owner, "dbtn");
    d->set_text("Play");
    d->set_colors(0xFF00AA00, 0xFF005500);
    // The depth is taken from the height: a button 50 high leaves a face of 50 - 6 = 44, with the
    // caption filling it.
    d->set_pressed_depth(6);
    EXPECT_EQ(d->xlbl()->text(), "Play");
    EXPECT_EQ(d->xlbl()->parent_view(), d);                           // a page walk reaches the caption
    EXPECT_EQ(d->tag().value<QObject*>(), static_cast<QObject*>(d));  // the tag holds the button
    EXPECT_EQ(d->xlbl()->frame(), QRectF(0, 0, 120, 44));
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(60, 20));
    // Only the top changes, from 0 to 6. The height stays 44, so the pressed face ends at the
    // button's bottom edge, 50.
    EXPECT_EQ(d->xlbl()->frame(), QRectF(0, 6, 120, 44));  // the face sinks
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(60, 20));
    settle();
    EXPECT_EQ(d->xlbl()->frame(), QRectF(0, 0, 120, 44));
    EXPECT_EQ(owner.log, (QStringList{"btn_click()", "dbtn_click()"}));
}

TEST_F(kinds_test, image_view_modes_place_the_picture)
{
    auto* iv = add<rt::image_view>("img", 0, 0, 200, 100);
    QImage bmp(50, 50, QImage::Format_ARGB32);
    bmp.fill(Qt::red);
    iv->set_bitmap(bmp);
    const struct {
        rt::image_view::mode mode;
        // For a 50 by 50 picture in 200 by 100: fit scales by the smaller ratio, 2, and centres it
        // at x = 50; cover scales by the larger, 4, and lets 50 overhang above and below; center
        // keeps the size, at (200 - 50) / 2 = 75 and (100 - 50) / 2 = 25.
        QRectF expected;
    } cases[] = {{rt::image_view::mode::fill, {0, 0, 200, 100}},
                 {rt::image_view::mode::fit, {50, 0, 100, 100}},
                 {rt::image_view::mode::cover, {0, -50, 200, 200}},
                 {rt::image_view::mode::center, {75, 25, 50, 50}}};
    for (const auto& c : cases) {
        iv->set_content_mode(c.mode);
        EXPECT_EQ(iv->picture_rect(), c.expected);
    }
    iv->set_content_mode(rt::image_view::mode::fit);
    const QImage shot = iv->snapshot();
    EXPECT_EQ(shot.pixelColor(100, 50).rgba(), 0xFFFF0000u);
    // Under fit the picture starts at x = 50, so the strip beside it stays transparent.
    EXPECT_EQ(qAlpha(shot.pixel(10, 50)), 0);
    EXPECT_FALSE(iv->load(home(), "missing.png"));
    // A failed load empties the view instead of leaving the former picture in place.
    EXPECT_TRUE(iv->bitmap().isNull());
}

TEST_F(kinds_test, scroll_view_has_an_explicit_content_size_and_reports_offsets)
{
    recorder owner;
    owner.listen("sv_scrollchanged", 2);
    auto* sv = add<rt::scroll_view>("sv", 0, 0, 200, 300);
    sv->set_event(&owner, "sv");
    sv->set_content_size(200, 1000);
    auto* inner = new rt::view;
    inner->set_name("deep");
    sv->panel()->add_view(inner, 0, 900, 200, 100);
    EXPECT_EQ(sv->content_height(), 1000);
    EXPECT_EQ(root->find("deep"), inner);  // lookups reach the content
    sv->scroll_to(0, 400);
    EXPECT_EQ(sv->offset_y(), 400);
    sv->scroll_to(0, 5000);
    EXPECT_EQ(sv->offset_y(), 700);  // content height - view height
    // Shrinking the content pulls the offset back to the new limit, 500 - 300 = 200, and that
    // correction raises an event as well.
    sv->set_content_height(500);
    EXPECT_EQ(sv->offset_y(), 200);
    // Content 300 wide in a view of 200 gives 100 to scroll sideways, so the 50 below is not cut.
    // The widening itself moves nothing and raises no event.
    sv->set_content_width(300);
    sv->scroll_to(50, 100);  // both offsets: one event
    EXPECT_EQ(owner.log, (QStringList{"sv_scrollchanged(0,400)", "sv_scrollchanged(0,700)", "sv_scrollchanged(0,200)",
                                      "sv_scrollchanged(50,100)"}));

    // Scrolled before it is shown (built off the page): the offset holds.
    auto* later = new rt::scroll_view;
    later->set_frame(0, 0, 200, 300);
    later->set_content_size(200, 1000);
    later->scroll_to(0, 400);
    EXPECT_EQ(later->offset_y(), 400);
    root->add_view(later, 0, 0, 200, 300);
    settle();
    EXPECT_EQ(later->offset_y(), 400);
    // Checks the real position of the content, which must stand 400 higher, not just the offset
    // the view reports.
    EXPECT_EQ(later->panel()->mapTo(later, QPoint(0, 0)), QPoint(0, -400));
}

TEST_F(kinds_test, text_field_reports_edits_with_old_and_new_text_and_the_return_key)
{
    recorder owner;
    for (const char* e : {"tf_beginedit", "tf_endedit", "tf_enterpressed"})
        owner.listen(e, 0);
    owner.listen("tf_textchanged", 2);
    auto* tf = add<rt::text_field>("tf", 10, 10, 200, 40);
    tf->set_event(&owner, "tf");
    tf->set_text("ab");  // from code: no event
    tf->request_focus();
    settle();
    // Puts the caret after "ab" with nothing selected, so the typed letter is appended whatever
    // taking the focus did to the selection.
    tf->set_selection(2, 0);
    QTest::keyClick(tf->editor(), Qt::Key_C);
    QTest::keyClick(tf->editor(), Qt::Key_Return);
    // Return alone does not end the edit: the end is logged only after the focus is given up.
    tf->resign_focus();
    settle();
    EXPECT_EQ(owner.log,
              (QStringList{"tf_beginedit()", "tf_textchanged(ab,abc)", "tf_enterpressed()", "tf_endedit()"}));
    tf->set_password(true);
    EXPECT_EQ(tf->editor()->echoMode(), QLineEdit::Password);
    tf->set_text("hello");
    tf->set_selection(1, 3);
    EXPECT_EQ(tf->selection_start(), 1);
    EXPECT_EQ(tf->selection_length(), 3);
}

TEST_F(kinds_test, text_view_reports_edits)
{
    recorder owner;
    owner.listen("tv_textchanged", 2);
    auto* tv = add<rt::text_view>("tv", 0, 0, 200, 100);
    tv->set_event(&owner, "tv");
    tv->set_text("x");
    tv->editor()->setFocus();
    // Setting the text leaves a plain text editor's caret at the start, where the "y" would be
    // typed in front of the "x".
    tv->editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(tv->editor(), Qt::Key_Y);
    // A single entry also shows that set_text raised nothing.
    EXPECT_EQ(owner.log, QStringList{"tv_textchanged(x,xy)"});
    tv->set_editable(false);
    EXPECT_FALSE(tv->editable());
}

TEST_F(kinds_test, switch_raises_value_changed_only_for_a_tap)
{
    recorder owner;
    owner.listen("sw_valuechanged", 1);
    auto* sw = add<rt::switch_view>("sw", 0, 0, 60, 40);
    sw->set_event(&owner, "sw");
    sw->set_value(true);
    EXPECT_TRUE(owner.log.isEmpty());
    // The tap turns the switch from on to off, so the event carries false, the new value.
    click("sw");
    EXPECT_FALSE(sw->value());
    EXPECT_EQ(owner.log, QStringList{"sw_valuechanged(false)"});
    sw->set_switch_tag("reminder1");
    // The switch tag is kept apart from tag(), which still holds the switch itself.
    EXPECT_EQ(sw->tag().value<QObject*>(), static_cast<QObject*>(sw));
}

TEST_F(kinds_test, dropdown_reports_the_users_choice_only)
{
    recorder owner;
    owner.listen("dd_selectedindexchanged", 1);
    owner.listen("dd_itemclick", 2);
    auto* dd = add<rt::dropdown>("dd", 0, 0, 200, 40);
    dd->set_event(&owner, "dd");
    dd->set_items({"English", "Deutsch", "Français"});
    dd->set_selected_index(1);
    EXPECT_EQ(dd->selected_item(), "Deutsch");
    EXPECT_TRUE(owner.log.isEmpty());
    // QComboBox sends activated for a user's choice and not for an index set from code, so
    // emitting it stands for picking the third entry.
    emit dd->editor()->activated(2);  // what the popup sends for a choice
    EXPECT_EQ(owner.log, (QStringList{"dd_selectedindexchanged(2)", "dd_itemclick(2,Français)"}));
}

TEST_F(kinds_test, list_view_stacks_rows_and_reports_taps_with_index_and_value)
{
    recorder owner;
    owner.listen("lv_itemclick", 2);
    auto* lv = add<rt::list_view>("lv", 0, 0, 300, 400);
    lv->set_event(&owner, "lv");
    // Set before add_text, whose label is expected to have this colour.
    lv->set_default_text_color(0xFF112233);
    rt::label* first = lv->add_text("First", "v1");
    auto* custom = new rt::view;
    custom->set_name("customrow");
    lv->add(custom, 80, 42);
    // Goes in front and pushes both earlier rows down by one index and by 30.
    lv->insert_at(0, new rt::view, 30, "top");
    EXPECT_EQ(lv->size(), 3);
    EXPECT_EQ(first->text_color(), 0xFF112233u);
    // The heights are now 30, 50 for the text row added without one, and 80. The tops are
    // therefore 0, 30 and 80, and the content is 160 high.
    EXPECT_EQ(lv->panel_at(1)->frame(), QRectF(0, 30, 300, 50));
    EXPECT_EQ(lv->panel_at(2)->frame(), QRectF(0, 80, 300, 80));
    EXPECT_EQ(lv->content_height(), 160);
    click("customrow");
    // The row was added at index 1, but the event tells its place at the time of the tap, with the
    // value it was added with.
    EXPECT_EQ(owner.log, QStringList{"lv_itemclick(2,42)"});
    lv->remove_at(0);
    // Values move with their rows: once the top row is gone, the text row is first again.
    EXPECT_EQ(lv->value_at(0), QVariant("v1"));
    lv->clear();
    EXPECT_EQ(lv->size(), 0);
}

TEST_F(kinds_test, canvas_draws_on_the_views_layer_and_colour_zero_clears)
{
    auto* pnl = add<rt::view>("pnl", 0, 0, 100, 100);
    pnl->set_color(0xFFFFFFFF);
    rt::canvas c(pnl);
    c.draw_rect(QRectF(0, 0, 50, 50), 0xFFFF0000, true);
    c.draw_circle(75, 75, 10, 0xFF00FF00, true);
    // With a width of 4 the line covers about y 88 to 92, clear of the circle, which ends at 85.
    c.draw_line(0, 90, 100, 90, 0xFF0000FF, 4);
    c.refresh();
    QImage img = pnl->snapshot();
    EXPECT_EQ(img.pixelColor(25, 25).rgba(), 0xFFFF0000u);
    EXPECT_EQ(img.pixelColor(75, 75).rgba(), 0xFF00FF00u);
    EXPECT_EQ(img.pixelColor(50, 90).rgba(), 0xFF0000FFu);
    // Drawing replaces the pixels here. Ordinary blending with a transparent colour would leave
    // the red as it was.
    c.draw_rect(QRectF(0, 0, 25, 25), 0, true);  // transparent: clears to the panel's colour
    img = pnl->snapshot();
    EXPECT_EQ(img.pixelColor(10, 10).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixelColor(40, 40).rgba(), 0xFFFF0000u);
    // Drawing uses the view's coordinates, but the bitmap has device pixels: 200 by 200 at a ratio
    // of 2.
    EXPECT_EQ(c.bitmap().size(), QSize(100, 100) * pnl->devicePixelRatioF());
    QImage arrow(20, 10, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    c.clear();
    // The turn is about the middle of the rectangle, (50, 50), so the arrow then covers x 45 to 55
    // and y 40 to 60.
    c.draw_bitmap_rotated(arrow, QRectF(40, 45, 20, 10), 90);  // now 10 wide and 20 high
    img = pnl->snapshot();
    // This point is covered only after the turn, and (42, 50) only before it, so the pair tells a
    // turned arrow from one left as it was.
    EXPECT_EQ(img.pixelColor(50, 42).rgba(), 0xFF000000u);
    EXPECT_EQ(img.pixelColor(42, 50).rgba(), 0xFFFFFFFFu);
}

TEST_F(kinds_test, bitmaps_load_resize_and_replace_a_colour)
{
    QImage src(40, 20, QImage::Format_ARGB32);
    src.fill(qRgba(10, 20, 30, 255));
    // Two pixels differ from the rest: this one only in its alpha, the next only in its red.
    src.setPixel(0, 0, qRgba(10, 20, 30, 100));
    src.setPixel(1, 0, qRgba(99, 20, 30, 255));
    ASSERT_TRUE(src.save(home() + "/pic.png"));
    EXPECT_EQ(rt::bitmap::load(home(), "pic.png").size(), QSize(40, 20));
    EXPECT_TRUE(rt::bitmap::load(home(), "none.png").isNull());
    EXPECT_EQ(rt::bitmap::load_sized(home(), "pic.png", 10, 10, false).size(), QSize(10, 10));
    // Keeping the proportions, 40 by 20 scales by the smaller ratio, 10 / 40, to 10 by 5.
    EXPECT_EQ(rt::bitmap::load_sized(home(), "pic.png", 10, 10, true).size(), QSize(10, 5));

    const QImage kept = rt::bitmap::replace_color(src, qRgba(10, 20, 30, 255), qRgba(200, 0, 0, 255), true);
    EXPECT_EQ(kept.pixel(0, 0), qRgba(200, 0, 0, 100));  // alpha not compared, kept
    EXPECT_EQ(kept.pixel(5, 5), qRgba(200, 0, 0, 255));
    EXPECT_EQ(kept.pixel(1, 0), qRgba(99, 20, 30, 255));
    // With alpha compared, a match takes the whole new colour, including its alpha of 128.
    const QImage exact = rt::bitmap::replace_color(src, qRgba(10, 20, 30, 255), qRgba(200, 0, 0, 128), false);
    EXPECT_EQ(exact.pixel(0, 0), qRgba(10, 20, 30, 100));  // alpha differs: left alone
    EXPECT_EQ(exact.pixel(5, 5), qRgba(200, 0, 0, 128));
}

TEST_F(kinds_test, dashed_border_outlines_the_view)
{
    auto* v = add<rt::view>("v", 0, 0, 30, 30);
    v->set_dashed_border(0xFFFF0000);
    const QImage img = v->snapshot();
    EXPECT_EQ(img.pixelColor(1, 0).rgba(), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(img.pixel(5, 0)), 0);  // a gap of the dash pattern
    // Only the outline is drawn; the inside is not filled.
    EXPECT_EQ(qAlpha(img.pixel(15, 15)), 0);
}
