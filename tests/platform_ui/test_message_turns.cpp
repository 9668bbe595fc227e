// One message at a time: a box waits while another dialog is on screen, and a message nobody
// asked for also waits for the progress display. A box that only tells outlives its page.
#include <QApplication>
#include <QTest>
#include <vector>

#include "platform_ui/button.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/hud.h"
#include "platform_ui/label.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/msgbox_turns.h"
#include "platform_ui/nav_controller.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class message_turns_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    // The texts of the boxes on screen, oldest first.
    QStringList boxes_on_screen() const
    {
        QStringList texts;
        for (auto* l : window().findChildren<rt::label*>())
            if (l->name() == "msgboxtext" && l->isVisible())
                texts << l->text();
        return texts;
    }
    void press_ok()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    rt::view* root = nullptr;
};

}  // namespace

TEST_F(message_turns_test, a_second_box_waits_until_the_first_is_closed)
{
    rt::handle<int> first = rt::msgbox::show("First", "", "OK", "", "");
    rt::handle<int> second = rt::msgbox::show("Second", "", "OK", "Cancel", "");
    settle();
    EXPECT_EQ(boxes_on_screen(), QStringList({"First"}));
    EXPECT_EQ(rt::msgbox_turns::waiting(), 1);
    save_png("message_turns_first.png");

    press_ok();
    ASSERT_TRUE(first.done());
    EXPECT_FALSE(second.done());
    EXPECT_EQ(boxes_on_screen(), QStringList({"Second"}));  // its turn, alone
    save_png("message_turns_second.png");
    press_ok();
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.result(), rt::dialog_host::positive);
    EXPECT_EQ(boxes_on_screen(), QStringList());
}

// A flow that shows its next box as it closes one keeps the screen: a message nobody asked for
// comes after the flow's boxes.
TEST_F(message_turns_test, a_message_nobody_asked_for_waits_for_the_progress_display_and_the_boxes_of_the_work)
{
    rt::hud::show("Calling server...");
    rt::handle<int> unasked = rt::msgbox_turns::show_unasked("Error connecting to server.", "Error", "OK");
    settle();
    EXPECT_EQ(boxes_on_screen(), QStringList());  // nothing over the work
    EXPECT_FALSE(unasked.done());

    rt::hud::hide();
    rt::handle<int> told = rt::msgbox::show("The server could not be reached.", "Delete Account", "OK", "", "");
    settle();
    EXPECT_EQ(boxes_on_screen(), QStringList({"The server could not be reached."}));
    press_ok();
    ASSERT_TRUE(told.done());
    EXPECT_EQ(boxes_on_screen(), QStringList({"Error connecting to server."}));
    press_ok();
    ASSERT_TRUE(unasked.done());
    EXPECT_EQ(unasked.result(), rt::dialog_host::positive);
}

TEST_F(message_turns_test, a_message_nobody_asked_for_shows_at_once_over_an_idle_page_and_waits_for_a_dialog)
{
    rt::handle<int> at_once = rt::msgbox_turns::show_unasked("Error connecting to server.", "Error", "OK");
    settle();
    EXPECT_EQ(boxes_on_screen(), QStringList({"Error connecting to server."}));
    press_ok();
    ASSERT_TRUE(at_once.done());

    rt::dialog_host question(root);
    rt::handle<int> asked = question.show(nullptr, "Yes", "No", "");
    rt::handle<int> later = rt::msgbox_turns::show_unasked("Error connecting to server.", "Error", "OK");
    settle();
    EXPECT_EQ(boxes_on_screen(), QStringList());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(boxes_on_screen(), QStringList({"Error connecting to server."}));
    press_ok();
    EXPECT_TRUE(later.done());
}

// With no page left to show them, the boxes go with the last page (as cancel).
TEST_F(message_turns_test, a_waiting_message_goes_with_the_last_page)
{
    rt::handle<int> first = rt::msgbox::show("First", "", "OK", "", "");
    rt::handle<int> unasked = rt::msgbox_turns::show_unasked("Error connecting to server.", "Error", "OK");
    settle();
    EXPECT_FALSE(unasked.done());
    window().nav()->pop();  // the last page closes with both
    settle();
    advance(10);
    ASSERT_TRUE(first.done());
    ASSERT_TRUE(unasked.done());
    EXPECT_EQ(unasked.result(), rt::dialog_host::cancel);
    EXPECT_EQ(rt::msgbox_turns::waiting(), 0);
    EXPECT_EQ(boxes_on_screen(), QStringList());
}

// A box that only tells is never lost with its page: its page closed before it is answered (while
// it shows, or while it waits its turn behind another), it shows over the page that shows next and
// is answered there. A box with a choice goes with its page, unanswered. Either way a wait bound to
// the closed page never runs on.
TEST_F(message_turns_test, a_box_that_only_tells_moves_to_the_next_page_and_a_question_goes_with_its_page)
{
    rt::sub_host owner;
    // std::vector: Qt's compare of two empty int lists hands memcmp null pointers.
    std::vector<int> owner_told;
    owner.def("msgbox_result", [&](int code) { owner_told.push_back(code); });
    const struct {
        const char* name;
        std::function<rt::handle<int>()> open;
        bool moves;
        int unanswered;
        std::vector<int> owner_hears;  // once, the answer that stands
    } cases[] = {
        {"told",
         [&] { return rt::msgbox::show("Not kept", "", "OK", "", "", {}, &owner); },
         true,
         0,
         {rt::dialog_host::positive}},
        {"told unasked", [] { return rt::msgbox_turns::show_unasked("Not kept", "", "OK"); }, true, 0, {}},
        {"question",
         [&] { return rt::msgbox::show("Not kept", "", "OK", "Cancel", "", {}, &owner); },
         false,
         rt::dialog_host::cancel,
         {rt::dialog_host::cancel}},
        {"asked", [] { return rt::msgbox::ask("Not kept", "", "Yes", "No", ""); }, false, rt::msgbox::unanswered, {}},
    };
    rt::page* next = current_page();
    for (const bool behind_another : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (behind_another ? ", waiting" : ", on screen"));
            owner_told.clear();
            rt::page* closing = push_page();
            rt::handle<int> first;
            if (behind_another)
                first = rt::msgbox::show("First", "", "OK", "", "");
            rt::handle<int> box = c.open();
            bool ran_on = false;
            auto asker = [](rt::handle<int> h, rt::page* p, bool& flag) -> QCoro::Task<void> {
                co_await h.wait(p);
                flag = true;
            };
            rt::handle<void> asking = rt::start(asker(box, closing, ran_on));
            settle();
            EXPECT_EQ(boxes_on_screen(), QStringList({behind_another ? "First" : "Not kept"}));

            window().nav()->pop();
            settle();
            advance(10);
            EXPECT_TRUE(asking.cancelled());
            EXPECT_FALSE(ran_on);
            if (behind_another) {  // the first one told too: it came along, and shows first
                EXPECT_EQ(boxes_on_screen(), QStringList({"First"}));
                press_ok();
                EXPECT_EQ(first.result(), rt::dialog_host::positive);
            }
            if (!c.moves) {
                ASSERT_TRUE(box.done());
                EXPECT_EQ(box.result(), c.unanswered);
                EXPECT_EQ(boxes_on_screen(), QStringList());
                EXPECT_EQ(owner_told, c.owner_hears);
                continue;
            }
            EXPECT_FALSE(box.done());
            ASSERT_EQ(boxes_on_screen(), QStringList({"Not kept"}));
            EXPECT_TRUE(next->root()->isAncestorOf(find("msgboxtext")));
            EXPECT_TRUE(owner_told.empty());
            save_png(QStringLiteral("message_moved_%1.png").arg(behind_another));
            press_ok();
            ASSERT_TRUE(box.done());
            EXPECT_EQ(box.result(), rt::dialog_host::positive);
            EXPECT_EQ(owner_told, c.owner_hears);
        }
    EXPECT_EQ(rt::msgbox_turns::waiting(), 0);
}
