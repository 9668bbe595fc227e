// Message box, dialog host with templates, action sheet, toast and progress display.
#include <QApplication>
#include <QTest>

#include "platform_ui/action_sheet.h"
#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/hud.h"
#include "platform_ui/label.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/toast.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

// Opens message boxes, hosted dialogs, sheets, toasts and the progress display over a fresh page
// and checks what each reports when it ends. Buttons are clicked by their view names, and the
// result is read from the handle or from the event on the owner. Where a display must hold back
// taps, a counting view is put under it and clicked both while it shows and after it has gone.
class dialogs_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    // A view named "under" at the top of the page, counting the clicks that reach it.
    void add_view_under(double height)
    {
        // The handler's name is the event name given to set_event below with "_click" added; a
        // change to one needs the same change to the other.
        owner.def("under_click", [this] { ++under_clicks; });
        auto* under = new rt::view;
        under->set_name("under");
        under->set_event(&owner, "under");
        root->add_view(under, 0, 0, 375, height);
    }
    rt::view* root = nullptr;
    rt::sub_host owner;
    int under_clicks = 0;
};

// Records the host's calls in order.
class test_template : public rt::dialog_template {
public:
    QStringList calls;
    rt::view* panel = nullptr;
    rt::view* get_panel(rt::dialog_host&) override
    {
        calls << "get_panel";
        // The panel is made at the first call and handed out again at later ones, so its identity
        // stays the same for this template.
        if (!panel) {
            panel = new rt::view;
            panel->set_name("tplpanel");
            panel->set_frame(0, 0, 250, 80);
        }
        return panel;
    }
    // Runs after get_panel. It changes the host's state from inside the call, so the test can see
    // that the host keeps these settings for the dialog it is opening.
    void show(rt::dialog_host& host) override
    {
        calls << "show";
        host.set_put_at_top(true);
        host.set_button_state(rt::dialog_host::positive, false);
    }
    void dialog_closed(int result) override { calls << QStringLiteral("closed %1").arg(result); }
};

}  // namespace

TEST_F(dialogs_test, message_box_completes_with_the_code_of_the_tapped_button)
{
    const struct {
        const char* button;
        int code;
    } cases[] = {{"btnpositive", -1}, {"btnnegative", -2}, {"btncancel", -3}};
    for (const auto& c : cases) {
        // The captions come in the order positive, cancel, negative, which is not the order of the
        // codes. In a box asked with "Yes", "No" and "" the "No" is therefore the cancel button.
        rt::handle<int> h = rt::msgbox::show("Delete the player?", "Players", "Yes", "Cancel", "No");
        EXPECT_FALSE(h.done());
        ASSERT_NE(find("msgboxtext"), nullptr);
        EXPECT_EQ(find("msgboxtext")->text(), "Delete the player?");
        EXPECT_EQ(find("dialogtitle")->text(), "Players");
        click(c.button);
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), c.code);
        // The text must be gone straight after the tap, as the next round looks up its own box by
        // the same name.
        EXPECT_EQ(find("msgboxtext"), nullptr);
    }
}

TEST_F(dialogs_test, a_question_closed_without_a_button_is_unanswered)
{
    // With ask, only a tapped button is an answer. Escape, a removed cover and a closed page give
    // unanswered, so the caller can tell them from a "No", which has the cancel code.
    const struct {
        const char* name;
        std::function<void()> end;
        int code;
    } cases[] = {
        {"no", [this] { click("btncancel"); }, rt::dialog_host::cancel},
        {"escape", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, rt::msgbox::unanswered},
        {"page rebuilt", [this] { root->findChild<rt::view*>("dialogcover")->remove_view(); }, rt::msgbox::unanswered},
        {"page closed", [this] { window().nav()->pop(); }, rt::msgbox::unanswered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own page, because the last one closes it. The functions in the table
        // read root when they run, so they act on this page and not on the one from the set-up.
        root = push_page()->root();
        rt::handle<int> asked = rt::msgbox::ask("Delete the reports?", "", "Yes", "No", "");
        ASSERT_NE(find("msgboxtext"), nullptr);
        c.end();
        settle();
        ASSERT_TRUE(asked.done());
        EXPECT_EQ(asked.result(), c.code);
    }
    // A plain message box still reads Escape as its cancel button.
    rt::handle<int> shown = rt::msgbox::show("Saved", "", "OK", "Cancel", "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(shown.done());
    EXPECT_EQ(shown.result(), rt::dialog_host::cancel);
}

TEST_F(dialogs_test, a_coroutine_waits_for_msgbox_result_on_its_owner)
{
    int got = 0;
    // The coroutine uses its captures after it has been suspended, and they live in this lambda
    // object. It must therefore stay in a variable until the wait is over.
    auto waiter = [&]() -> QCoro::Task<void> {
        rt::msgbox::show("Saved", "", "OK", "", "", {}, &owner);
        // The wait names the same owner that was passed to show; the result arrives there as the
        // event's first argument.
        const QVariantList args = co_await rt::wait_for(&owner, "msgbox_result");
        got = args.value(0).toInt();
    };
    auto h = rt::start(waiter());
    EXPECT_EQ(find("btncancel"), nullptr);  // an empty caption shows no button
    EXPECT_EQ(find("dialogtitle"), nullptr);
    click("btnpositive");
    EXPECT_TRUE(h.done());
    EXPECT_EQ(got, rt::dialog_host::positive);
}

TEST_F(dialogs_test, taps_outside_the_dialog_are_ignored)
{
    add_view_under(80);
    rt::handle<int> h = rt::msgbox::show("Text", "Title", "OK", "", "");
    click("under");
    EXPECT_EQ(under_clicks, 0);
    EXPECT_FALSE(h.done());
    click("btnpositive");
    // The same tap now counts, which shows that the view does answer and that the dialog had held
    // the first tap back.
    click("under");
    EXPECT_EQ(under_clicks, 1);
}

TEST_F(dialogs_test, host_drives_a_template_and_resets_put_at_top_after_closing)
{
    rt::dialog_host host(root);
    host.set_title("Enter your year of birth");
    test_template t;
    rt::handle<int> h = host.show_template(&t, "OK", "Cancel", "");
    // The host needs the panel before it calls show, and both calls are over when show_template
    // returns.
    EXPECT_EQ(t.calls, (QStringList{"get_panel", "show"}));
    EXPECT_TRUE(host.showing());
    EXPECT_TRUE(host.put_at_top());
    EXPECT_EQ(host.dialog_panel()->top(), 20);
    EXPECT_FALSE(host.button_of(rt::dialog_host::positive)->isEnabled());
    click("btnpositive");  // disabled: nothing happens
    EXPECT_FALSE(h.done());
    host.set_button_state(rt::dialog_host::positive, true);
    // Closing by code takes the same way as a button: the template hears the code, then the handle
    // holds it.
    host.close(rt::dialog_host::positive);
    EXPECT_EQ(t.calls.last(), "closed -1");
    EXPECT_EQ(h.result(), -1);
    // The setting came from the template and lasts for one dialog, so the next one on this host
    // does not inherit it.
    EXPECT_FALSE(host.put_at_top());
    EXPECT_FALSE(host.showing());
}

TEST_F(dialogs_test, a_showing_dialog_is_placed_again_after_a_resize)
{
    rt::dialog_host host(root);
    auto* content = new rt::view;
    content->set_frame(0, 0, 200, 100);
    host.show(content, "OK", "", "");
    resize_window(667, 375);
    // The page's root gets its new frame first, then the host is told the same size and places the
    // cover and panel again.
    root->set_frame(0, 0, 667, 375);
    host.resize(667, 375);
    const QRectF d = host.dialog_panel()->frame();
    EXPECT_EQ(host.overlay()->frame(), QRectF(0, 0, 667, 375));
    EXPECT_NEAR(d.left() + d.width() / 2, 667 / 2.0, 1);
    EXPECT_NEAR(d.top() + d.height() / 2, 375 / 2.0, 1);
}

TEST_F(dialogs_test, action_sheet_completes_with_the_position_tapped_whatever_its_text)
{
    // A choice named "Cancel" and one with no text at all must still give their positions, 2 and
    // 3. Unlike a button of a message box, an empty choice is not left out.
    const QStringList choices{"Ann", "Bob", "Cancel", ""};
    for (int i = 0; i < choices.size(); ++i) {
        SCOPED_TRACE(i);
        rt::handle<int> h = rt::action_sheet::show_index("Choose a player", choices);
        click(QStringLiteral("choice%1").arg(i));
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), i);
    }
}

TEST_F(dialogs_test, toast_shows_for_its_time_and_a_new_one_replaces_it)
{
    rt::toast::show("Saved");
    EXPECT_TRUE(rt::toast::showing());
    EXPECT_EQ(rt::toast::text(), "Saved");
    // A short toast lasts 2000 ms: it still shows at 1999 and is gone one step later.
    advance(1999);
    EXPECT_TRUE(rt::toast::showing());
    advance(1);
    EXPECT_FALSE(rt::toast::showing());

    rt::toast::show("First", true);
    advance(1000);
    // Comes at 1000 and ends at 3000, after its own 2000, and not at 3500 where the long first one
    // would have ended.
    rt::toast::show("Second");
    advance(1500);
    EXPECT_EQ(rt::toast::text(), "Second");  // the first one's time does not end the second
    advance(500);
    EXPECT_FALSE(rt::toast::showing());
    rt::toast::show("Long", true);
    // A long toast lasts 3500 ms, checked on both sides of the limit.
    advance(3499);
    EXPECT_TRUE(rt::toast::showing());
    advance(1);
    EXPECT_FALSE(rt::toast::showing());
}

TEST_F(dialogs_test, progress_display_covers_the_window_until_hidden)
{
    // As tall as the whole page, so a tap on it tests the cover over the page and not just beside
    // the display.
    add_view_under(667);
    rt::hud::show("Loading");
    EXPECT_TRUE(rt::hud::showing());
    EXPECT_EQ(rt::hud::text(), "Loading");
    rt::hud::show("Still loading");
    EXPECT_EQ(rt::hud::text(), "Still loading");
    click("under");
    EXPECT_EQ(under_clicks, 0);
    save_png("hud.png");
    // One hide ends the display although show was called twice; the calls are not counted against
    // each other.
    rt::hud::hide();
    settle();
    EXPECT_FALSE(rt::hud::showing());
    click("under");
    EXPECT_EQ(under_clicks, 1);
}
