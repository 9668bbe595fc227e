// Dialogs are modal for the keyboard and never leave their callers waiting.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform_ui/action_sheet.h"
#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/text_field.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Sends keys to pages and dialogs and checks who gets them and how each dialog completes. The
// set-up leaves a page with a focused field holding "ab", so a key that slips past a dialog shows
// up as a changed text. The tests open dialogs over that page, type, and read the handle that show
// returned, which stays undone while the dialog is open.
class dialog_keys_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
        field = new rt::text_field;
        field->set_name("playername");
        root->add_view(field, 20, 80, 300, 40);
        settle();
        // The field must have the focus before a dialog opens, as the first test expects it to
        // come back here.
        field->request_focus();
        QTest::keyClicks(field->editor(), "ab");
        settle();
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // The cover counts as well as anything inside it. Without a cover on screen the answer is
    // false.
    bool focus_in_dialog() const
    {
        rt::view* cover = find("dialogcover");
        return cover && (focus() == cover || cover->isAncestorOf(focus()));
    }
    rt::view* root = nullptr;
    rt::text_field* field = nullptr;
};

}  // namespace

TEST_F(dialog_keys_test, typed_keys_never_reach_the_page_and_focus_comes_back)
{
    ASSERT_EQ(focus(), field->editor());
    rt::handle<int> h = rt::msgbox::show("Delete the player?", "Players", "Yes", "No", "");
    settle();
    EXPECT_TRUE(focus_in_dialog());
    QTest::keyClicks(focus(), "xyz");
    QTest::keyClicks(field->editor(), "q");  // a stray key sent to the page below
    settle();
    EXPECT_EQ(field->text(), "ab");
    EXPECT_FALSE(h.done());
    // Return goes to whatever holds the focus in the dialog, not to the button itself, and still
    // completes it as positive.
    QTest::keyClick(focus(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result(), rt::dialog_host::positive);
    EXPECT_EQ(focus(), field->editor());  // back where it was
    QTest::keyClicks(focus(), "c");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(dialog_keys_test, enter_needs_an_enabled_positive_button_and_escape_cancels)
{
    // The codes of the buttons are all below zero, so 0 is free to mean that the dialog must stay
    // open.
    struct key_case {
        const char* name;
        QString positive;
        bool disable_positive;
        Qt::Key key;
        int expected;  // 0: still open
    } cases[] = {
        {"enter", "OK", false, Qt::Key_Return, rt::dialog_host::positive},
        {"keypad enter", "OK", false, Qt::Key_Enter, rt::dialog_host::positive},
        {"enter without a positive button", "", false, Qt::Key_Return, 0},
        {"enter on a disabled positive button", "OK", true, Qt::Key_Return, 0},
        {"escape", "OK", false, Qt::Key_Escape, rt::dialog_host::cancel},
        {"escape without a cancel button", "OK", true, Qt::Key_Escape, rt::dialog_host::cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::dialog_host host(root);
        auto* content = new rt::view;
        content->set_frame(0, 0, 200, 60);
        // disable_positive also takes the caption of the cancel button away. The last case thus
        // has no button that can be pressed, and Escape must still close it as cancel.
        rt::handle<int> h = host.show(content, c.positive, c.disable_positive ? "" : "Cancel", "");
        if (c.disable_positive)
            host.set_button_state(rt::dialog_host::positive, false);
        settle();
        QTest::keyClick(focus(), c.key);
        settle();
        if (c.expected == 0) {
            EXPECT_FALSE(h.done());
            // The key rightly did nothing here, so the dialog is closed by code before the next
            // case opens its own over the same page.
            host.close(rt::dialog_host::negative);
        } else {
            ASSERT_TRUE(h.done());
            EXPECT_EQ(h.result(), c.expected);
        }
        settle();
    }
    // None of the six keys above may have reached the page's field.
    EXPECT_EQ(field->text(), "ab");

    rt::handle<int> sheet = rt::action_sheet::show_index("Choose", {"Ann", "Bob"});
    settle();
    QTest::keyClick(focus(), Qt::Key_Escape);  // a sheet closed without a choice
    settle();
    ASSERT_TRUE(sheet.done());
    // Positions in a sheet start at 0, so -1 means that nothing was chosen. The same number is the
    // positive code of a dialog, so the two results must not be mixed up.
    EXPECT_EQ(sheet.result(), -1);
}

TEST_F(dialog_keys_test, tab_goes_round_inside_the_dialog)
{
    rt::dialog_host host(root);
    auto* content = new rt::view;
    content->set_frame(0, 0, 240, 90);
    auto* first = new rt::text_field;
    auto* second = new rt::text_field;
    for (auto* f : {first, second}) {
        f->set_color_and_border(0xFF48484A, 1, 0xFF8E8E93, 6);
        f->set_text_color(0xFFFFFFFF);
        f->set_hint("Name");
    }
    content->add_view(first, 0, 0, 240, 40);
    content->add_view(second, 0, 50, 240, 40);
    rt::handle<int> h = host.show(content, "OK", "Cancel", "");
    settle();
    first->request_focus();
    // Four steps are more than the two fields can take, so the focus has to pass the end of the
    // fields and still stay under the cover.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_TRUE(focus_in_dialog()) << i;
    }
    QTest::keyClicks(focus(), "typed");
    EXPECT_EQ(field->text(), "ab");
    // Either field may hold the focus after the round, so the two texts are checked together.
    EXPECT_EQ(first->text() + second->text(), "typed");
    save_png("dialog_keys.png");
    QTest::keyClick(focus(), Qt::Key_Return);  // a one-line field passes Enter on to the dialog
    settle();
    EXPECT_EQ(h.result(), rt::dialog_host::positive);
}

// Asks as page code does, through the event on the owner and not through the handle. The box is
// shown first and the wait begins after it, which works because the event comes only when the box
// closes. An event without arguments would give 0, which is no button's code.
static QCoro::Task<int> ask(rt::sub_host* owner)
{
    rt::msgbox::show("Leave the game?", "", "Yes", "No", "", {}, owner);
    const QVariantList args = co_await rt::wait_for(owner, QStringLiteral("msgbox_result"));
    co_return args.value(0).toInt();
}

// The page under a dialog is closed or replaced: the dialog completes as cancel.
TEST_F(dialog_keys_test, a_dialog_whose_page_goes_completes_as_cancel)
{
    enum class page_end { popped, replaced };
    // One dialog is awaited through its owner's event and one through its handle, and both must
    // complete however the page ends.
    for (const page_end how : {page_end::popped, page_end::replaced}) {
        SCOPED_TRACE(int(how));
        rt::page* p = push_page();
        // The owner stands outside the page and outlives it, so the waiting ends because the
        // dialog completes and not because its owner went.
        rt::sub_host module;
        rt::handle<int> by_event = rt::start(ask(&module));
        rt::dialog_host own_host(p->root(), &module);  // a host that outlives the page
        rt::handle<int> direct = own_host.show(nullptr, "OK", "", "");
        // Taken while the page still exists. The pointer turns null when the message box's host is
        // deleted, which is checked below.
        QPointer<rt::dialog_host> box_host = p->root()->findChild<rt::dialog_host*>();
        settle();
        if (how == page_end::popped)
            window().nav()->pop();
        else
            window().nav()->set_pages({window().nav()->pages().first()});
        settle();
        ASSERT_TRUE(by_event.done());
        EXPECT_EQ(by_event.result(), rt::dialog_host::cancel);
        ASSERT_TRUE(direct.done());
        EXPECT_EQ(direct.result(), rt::dialog_host::cancel);
        EXPECT_FALSE(own_host.showing());
        EXPECT_TRUE(box_host.isNull());  // nothing left behind
        settle();
    }
    // The set-up's page is the first one, so both ways of ending lead back to it.
    EXPECT_EQ(current_page()->root(), root);
}

// A page rebuilt under a dialog (a rotation): its views go, or the panel the dialog covers goes
// and a new one comes. The dialog stays, above the new views, centred in the new size, with
// what was typed and the focus in its field.
TEST_F(dialog_keys_test, a_dialog_survives_a_rebuild_of_its_page)
{
    enum class rebuild { views_removed, panel_replaced };
    for (const rebuild how : {rebuild::views_removed, rebuild::panel_replaced}) {
        SCOPED_TRACE(int(how));
        rt::page* p = push_page();
        auto* panel = new rt::view;
        p->root()->add_view(panel, 0, 0, p->root()->width(), p->root()->height());
        // Decides what the rebuild does to the dialog's base: the page's root stays and only loses
        // its views, while the panel is itself one of the views removed.
        rt::view* covered = how == rebuild::views_removed ? p->root() : panel;
        // Held by a QPointer, as the test must see both that the host lives through the rebuild
        // and that it is gone after the page is popped.
        QPointer<rt::dialog_host> host = new rt::dialog_host(covered, covered);  // goes with its page
        auto* content = new rt::view;
        content->set_frame(0, 0, 240, 40);
        auto* name = new rt::text_field;
        name->set_text_color(0xFFFFFFFF);
        content->add_view(name, 0, 0, 240, 40);
        rt::handle<int> h = host->show(content, "OK", "Cancel", "");
        settle();
        name->request_focus();
        QTest::keyClicks(name->editor(), "Ann");

        // The window turns first, so the rebuilt view takes the page's new width and height.
        resize_window(667, 375);
        p->root()->remove_all_views();
        auto* rebuilt = new rt::view;
        rebuilt->set_color(0xFF4080C0);
        p->root()->add_view(rebuilt, 0, 0, p->root()->width(), p->root()->height());
        settle();
        advance(300);
        if (how == rebuild::panel_replaced)
            save_png("dialog_after_rebuild_landscape.png");

        ASSERT_FALSE(h.done());
        ASSERT_FALSE(host.isNull());
        rt::view* cover = host->overlay();
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(cover->isVisible());
        // Of views with the same parent the last child is drawn on top, so the cover has to come
        // after the view added by the rebuild.
        EXPECT_EQ(cover->parent_view()->child_views().last(), cover) << "above the rebuilt views";
        EXPECT_EQ(cover->frame(), QRectF(0, 0, 667, 375));
        const QRectF d = host->dialog_panel()->frame();
        // Centred in the new size means 333.5 across and 187.5 down; one unit is left for
        // rounding.
        EXPECT_NEAR(d.center().x(), 667 / 2.0, 1);
        EXPECT_NEAR(d.center().y(), 375 / 2.0, 1);
        EXPECT_EQ(name->text(), "Ann");
        EXPECT_EQ(focus(), name->editor());
        // Typing on shows more than the focus: had the text been selected or the cursor moved to
        // the front, the result would not be "Ann Lee".
        QTest::keyClicks(focus(), " Lee");
        EXPECT_EQ(name->text(), "Ann Lee");
        QTest::keyClick(focus(), Qt::Key_Return);
        settle();
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), rt::dialog_host::positive);
        // The next round starts by building a portrait page, so the window is turned back first.
        resize_window(375, 667);
        window().nav()->pop();
        settle();
        EXPECT_TRUE(host.isNull());
    }
}

// Keys go to the newest dialog on screen: not to an older one under it, and not to a dialog of
// a page that another page covers.
TEST_F(dialog_keys_test, keys_go_to_the_top_dialog_only)
{
    rt::handle<int> lower = rt::msgbox::show("Leave the game?", "", "Yes", "No", "");
    settle();
    // Looked up before the second dialog exists, so it can only be the host of the lower one.
    rt::dialog_host* lower_host = root->findChild<rt::dialog_host*>();
    ASSERT_NE(lower_host, nullptr);

    // Over it, a second dialog on the same page takes the keys, also those sent to the first.
    rt::dialog_host upper_host(root);
    rt::handle<int> upper = upper_host.show(nullptr, "OK", "Cancel", "");
    settle();
    // The key is sent straight to the lower dialog's button, yet it must cancel the upper one and
    // leave the lower one open.
    QTest::keyClick(lower_host->button_of(rt::dialog_host::positive), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(upper.done());
    EXPECT_EQ(upper.result(), rt::dialog_host::cancel);
    EXPECT_FALSE(lower.done());

    // A page opened over the dialog's page has the keyboard to itself.
    rt::page* over = push_page();
    auto* field2 = new rt::text_field;
    over->root()->add_view(field2, 20, 80, 300, 40);
    settle();
    field2->request_focus();
    QTest::keyClicks(focus(), "xy");
    // Escape and Return would each complete the lower dialog if they reached it, as its page is
    // still there under this one.
    QTest::keyClick(focus(), Qt::Key_Escape);
    QTest::keyClick(focus(), Qt::Key_Return);
    settle();
    EXPECT_EQ(field2->text(), "xy");
    EXPECT_FALSE(lower.done());

    // Its own dialog answers its keys; the covered one stays open.
    rt::handle<int> third = rt::msgbox::show("Save?", "", "Yes", "No", "");
    settle();
    QTest::keyClick(focus(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(third.done());
    EXPECT_EQ(third.result(), rt::dialog_host::positive);
    EXPECT_FALSE(lower.done());

    // With the covering page gone, the lower dialog is the top one again and must answer Return.
    window().nav()->pop();
    settle();
    // After the pop there may be no focused widget, and then the key goes to the window. The cast
    // gives both choices the same type.
    QTest::keyClick(focus() ? focus() : static_cast<QWidget*>(&window()), Qt::Key_Return);
    settle();
    ASSERT_TRUE(lower.done());
    EXPECT_EQ(lower.result(), rt::dialog_host::positive);
}
