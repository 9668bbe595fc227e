// The dialog module: message, text and number dialogs, both list dialogs, and the dialogs that
// lose their page or their object.
#include "dialogs_fixture.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/text_field.h"

using namespace qv;

namespace {
using dialog_module_test = test::dialogs_test;
}

// Each row opens a fresh dialog, answers it by a button or a key, and compares the code and
// caption that come back through the handle.
TEST_F(dialog_module_test, message_dialog_completes_with_the_code_and_the_caption_of_the_button)
{
    // A null button sends the row down the key path. Return must give the same answer as the
    // positive button (-1, "Yes") and Escape the same as the cancel button (-3, "Cancel"), caption
    // included.
    const struct {
        const char* button;
        int key;
        int code;
        const char* value;
    } cases[] = {
        {"btnpositive", 0, -1, "Yes"},           {"btnnegative", 0, -2, "No"},
        {"btncancel", 0, -3, "Cancel"},          {nullptr, Qt::Key_Return, -1, "Yes"},
        {nullptr, Qt::Key_Escape, -3, "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "key");
        // The call returns a handle while the dialog is still open. The handle stays pending until
        // a button or key closes the dialog, which is why done() is checked both before and after
        // the answer.
        rt::handle<dialogresult> h = dlg->showdialog("Players", "Delete Ann?", "Yes", "No", "Cancel");
        settle();
        EXPECT_TRUE(dlg->showing);
        EXPECT_EQ(dlg->titlelabel->text(), "Players");
        EXPECT_EQ(dlg->messagelabel->text(), "Delete Ann?");
        EXPECT_EQ(dlg->messagelabel->text_color(), 0xFFFFFFFFu);
        EXPECT_FALSE(h.done());
        if (c.button)
            click(c.button);
        else
            key(c.key);
        // This is an ASSERT because result() is read just below, and a pending handle has no
        // answer to compare.
        ASSERT_TRUE(h.done());
        EXPECT_FALSE(dlg->showing);
        EXPECT_TRUE(h.result().IsInitialized);
        EXPECT_EQ(h.result().ButtonResponse, c.code);
        EXPECT_EQ(h.result().ButtonValue.toString(), c.value);
    }
}

// The negative caption is the empty one, so the gap falls between two buttons that must both
// survive it.
TEST_F(dialog_module_test, an_empty_caption_shows_no_button)
{
    rt::handle<dialogresult> h = dlg->showdialog("Saved", "Your scores are saved.", "OK", "", "Back");
    settle();
    EXPECT_NE(find("btnpositive"), nullptr);
    EXPECT_EQ(find("btnnegative"), nullptr);
    EXPECT_NE(find("btncancel"), nullptr);
    click("btncancel");
    // The cancel button keeps its own code when a neighbour is missing; codes belong to the
    // button, not to its position in the row.
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::cancel);
    EXPECT_EQ(h.result().ButtonValue.toString(), "Back");
}

// The same title and message are shown twice, first with a picture and then without, so a
// difference in the title's place can only come from the picture.
TEST_F(dialog_module_test, without_a_picture_the_title_spans_the_message)
{
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    auto with = dlg->showdialog("Title", "Message", "OK", "", "", picture);
    settle();
    EXPECT_TRUE(dlg->dialogimageview->isVisible());
    EXPECT_FALSE(dlg->dialogimageview->bitmap().isNull());
    // Subtracting 1 lets the title touch the picture but not overlap it: with the picture's right
    // edge at 50, a title at 50 passes and one at 49 fails.
    EXPECT_GT(dlg->titlelabel->left(), dlg->dialogimageview->right() - 1);
    key(Qt::Key_Return);

    // The picture argument is left out here. The first dialog was closed by Return beforehand, so
    // the labels read below belong to this one.
    auto without = dlg->showdialog("Title", "Message", "OK", "", "");
    settle();
    EXPECT_FALSE(dlg->dialogimageview->isVisible());
    EXPECT_EQ(dlg->titlelabel->left(), dlg->messagelabel->left());
    EXPECT_EQ(dlg->titlelabel->width(), dlg->messagelabel->width());
    // The title's parent is the dialog panel, which is 30 points narrower than the base: a base of
    // 375 would give a panel of 345. The height stays fixed at 220.
    EXPECT_EQ(dlg->titlelabel->parent_view()->width(), base_width() - 30);
    EXPECT_EQ(dlg->titlelabel->parent_view()->height(), 220);
    key(Qt::Key_Return);
    EXPECT_TRUE(without.done());
}

// Both rows type the same text and differ only in the closing key, so an empty TextResponse after
// Escape shows that the text was dropped and not that it never arrived.
TEST_F(dialog_module_test, text_dialog_returns_the_typed_text_only_on_a_positive_close)
{
    const struct {
        const char* name;
        int key;
        int code;
        const char* text;
    } cases[] = {
        {"enter", Qt::Key_Return, -1, "Ann Lee"},
        {"escape", Qt::Key_Escape, -3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::handle<inputdialogresult> h = dlg->showtextinputdialog("Player name", "OK", "", "Cancel", "");
        advance(20);  // the template fills and focuses its field
        type("Ann Lee");
        key(c.key);
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result().ButtonResponse, c.code);
        EXPECT_EQ(h.result().TextResponse, c.text);
    }
}

// A long title and a short one go through two different input dialogs; both name their title label
// lbltitle, so one lookup serves for both.
TEST_F(dialog_module_test, a_title_longer_than_one_line_wraps_above_the_field)
{
    const QString title =
        "Please enter your year of birth. This is needed to provide you accurate scores. Enter the "
        "full year (for example: 1986).";
    auto h = dlg->shownumberinputdialog(title, "Continue", "", "Skip", false, false, "");
    advance(20);
    auto* label = qobject_cast<rt::label*>(find("lbltitle"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->multiline());
    EXPECT_EQ(label->drawn_text_size(), label->text_size());  // the whole title at its size
    // Wrapping has to make the room: the title may not be shrunk below 16 to fit it in.
    EXPECT_GE(label->text_size(), 16);
    // The field has to start at or below the label's bottom edge, so the extra lines push it down
    // and are not drawn over it.
    EXPECT_GE(find("textfield1")->top(), label->bottom());
    // The picture is for looking at; no check here reads it.
    save_png("dialog_long_title.png");
    key(Qt::Key_Escape);
    ASSERT_TRUE(h.done());

    // The counterpart: a title that fits must stay on a single line, so wrapping depends on the
    // length and is not switched on for every title.
    auto short_title = dlg->showtextinputdialog("Name", "OK", "", "Cancel", "");
    advance(20);
    EXPECT_FALSE(qobject_cast<rt::label*>(find("lbltitle"))->multiline());
    key(Qt::Key_Escape);
    ASSERT_TRUE(short_title.done());
}

// Cancelling by the button must drop the text just as Escape does, and the result still carries
// the caption of the button.
TEST_F(dialog_module_test, the_cancel_button_drops_typed_text)
{
    auto h = dlg->showtextinputdialog("Player name", "OK", "", "Cancel", "");
    advance(20);
    type("Bob");
    click("btncancel");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().TextResponse, "");
    EXPECT_EQ(h.result().ButtonValue.toString(), "Cancel");
}

// The first dialog has an empty pattern and takes letters although both flags are false; the
// second has a pattern of its own, which alone decides when the positive button is enabled.
TEST_F(dialog_module_test, number_dialog_confirms_only_a_number_and_its_own_pattern_replaces_the_flags)
{
    auto h = dlg->shownumberinputdialog("Year of birth", "OK", "", "Cancel", false, false, "");
    advance(20);
    type("abc");  // the empty pattern accepts every text
    EXPECT_TRUE(positive_button()->isEnabled());
    key(Qt::Key_Return);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().TextResponse, "abc");

    // The pattern wants exactly four digits starting with 19 or 20. "1890" fails on its first two
    // digits, while "1985" matches as 19 followed by 85.
    auto year = dlg->shownumberinputdialog("Year of birth", "OK", "", "Cancel", false, false, R"(^(19|20)\d\d$)");
    advance(20);
    type("1890");
    EXPECT_FALSE(positive_button()->isEnabled());
    // Return must respect the disabled button: the dialog stays open and the handle stays pending,
    // so the same dialog can be corrected below.
    key(Qt::Key_Return);
    EXPECT_FALSE(year.done());
    // Selecting everything makes the next typing replace the rejected text. Without it the field
    // would hold "18901985", eight digits that the pattern refuses too. The key goes to the
    // focused widget, so the field must have kept the focus after the refused Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type("1985");
    EXPECT_TRUE(positive_button()->isEnabled());
    key(Qt::Key_Return);
    ASSERT_TRUE(year.done());
    EXPECT_EQ(year.result().TextResponse, "1985");
    EXPECT_EQ(year.result().ButtonResponse, rt::dialog_host::positive);
}

// Every row of the table opens the list again and clicks one entry. The result must carry both the
// text and the position, since the text alone can be ambiguous.
TEST_F(dialog_module_test, action_sheet_list_gives_the_entry_and_the_position_picked)
{
    // "Ann" stands at positions 0 and 2. A result worked out by searching for the text would say 0
    // for choice2, so the expected 2 proves that the position comes from the row clicked.
    const QVariantList list{"Ann", "Bob", "Ann", 7, "Cancel"};
    const struct {
        const char* choice;
        const char* text;
        int index;
        bool cancelled;
    } cases[] = {
        {"choice1", "Bob", 1, false},
        {"choice2", "Ann", 2, false},     // the same text twice: the one picked
        {"choice3", "7", 3, false},       // a number is offered as text
        {"choice4", "Cancel", 4, false},  // a row is a choice whatever its text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        rt::handle<inputlistresult> h = dlg->showinputlistdialog("Players", list, true);
        settle();
        EXPECT_TRUE(dlg->showing);
        click(c.choice);
        ASSERT_TRUE(h.done());
        EXPECT_FALSE(dlg->showing);
        EXPECT_EQ(h.result().ListItemText, c.text);
        EXPECT_EQ(h.result().ListItemIndex, c.index);
        EXPECT_EQ(h.result().Cancelled, c.cancelled);
    }
    // Only the last row of the table picks "Cancel", so this line must come from that choice,
    // logged like a normal selection.
    EXPECT_TRUE(logged("Name selected Cancel"));
}

// The false argument forbids cancelling. Escape then leaves the handle pending and the list is
// shown anew, so one handle covers both showings and completes with the later choice.
TEST_F(dialog_module_test, a_list_that_cannot_be_cancelled_comes_back_after_cancel)
{
    rt::handle<inputlistresult> h = dlg->showinputlistdialog("Age", {"5-6", "7-8", "Cancel"}, false);
    settle();
    key(Qt::Key_Escape);
    EXPECT_FALSE(h.done());
    // The row must exist before it is clicked, so a list that did not come back stops the test
    // here.
    ASSERT_NE(find("choice0"), nullptr);  // shown again
    click("choice0");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().ListItemText, "5-6");
    EXPECT_FALSE(h.result().Cancelled);
}

// Texts that look like button captions, and an empty one, must not be taken for a cancel; that
// would show the list again and leave the handle pending.
TEST_F(dialog_module_test, a_row_of_a_list_that_cannot_be_cancelled_is_chosen_whatever_its_text)
{
    for (const char* text : {"Cancel", "OK", "Delete", "", "Cancelar"}) {
        SCOPED_TRACE(text);
        // "Ann" fills row 0, so the text under test is always choice1 and its index is always 1.
        rt::handle<inputlistresult> h = dlg->showinputlistdialog("Players", {"Ann", QString::fromUtf8(text)}, false);
        settle();
        click("choice1");
        ASSERT_TRUE(h.done());
        EXPECT_FALSE(h.result().Cancelled);
        EXPECT_EQ(h.result().ListItemIndex, 1);
        EXPECT_EQ(h.result().ListItemText, QString::fromUtf8(text));
        EXPECT_EQ(find("choice0"), nullptr);  // not shown again
    }
}

// Forbidding a cancel normally brings the list back, but with its page gone there is nowhere to
// show it. The handle must complete then, or whoever waits on it would wait for ever.
TEST_F(dialog_module_test, a_list_whose_page_goes_completes_as_cancelled_and_is_not_shown_again)
{
    rt::handle<inputlistresult> h = dlg->showinputlistdialog("Age", {"5-6", "Cancel"}, false);
    settle();
    // The page is popped with the list still open, and settle lets the closing run before the
    // handle is checked.
    window().nav()->pop();
    settle();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.result().Cancelled);
    EXPECT_EQ(h.result().ListItemText, "");
    EXPECT_FALSE(dlg->showing);
}

// Three dialogs over the same list are closed in turn by a tap, by the arrow keys and by Escape,
// each with its own handle.
TEST_F(dialog_module_test, list_template_dialog_chooses_by_tap_or_keys_and_cancels)
{
    const QVariantList list{"Green", "Blue", "Green"};
    rt::handle<inputlistresult> tap = dlg->showxpinputlistdialog("Colour", list, "Cancel", true);
    settle();
    EXPECT_EQ(dlg->dialog->title(), "Colour");
    // There is no button to confirm with: tapping a row is the answer, and the only caption passed
    // is the one for cancelling.
    EXPECT_EQ(find("btnpositive"), nullptr);
    click("option2");
    ASSERT_TRUE(tap.done());
    EXPECT_EQ(tap.result().ListItemText, "Green");
    EXPECT_EQ(tap.result().ListItemIndex, 2);  // the same text twice: the one picked
    EXPECT_FALSE(tap.result().Cancelled);

    auto keys = dlg->showxpinputlistdialog("Colour", list, "Cancel", true);
    settle();
    // Nothing is marked at first, so the first Down lands on row 0 and the second on row 1,
    // "Blue". Had row 0 been marked already, two presses would reach row 2, "Green".
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(keys.done());
    EXPECT_EQ(keys.result().ListItemText, "Blue");
    EXPECT_EQ(keys.result().ListItemIndex, 1);

    auto cancelled = dlg->showxpinputlistdialog("Colour", list, "Cancel", true);
    settle();
    key(Qt::Key_Escape);
    ASSERT_TRUE(cancelled.done());
    EXPECT_TRUE(cancelled.result().Cancelled);
    EXPECT_EQ(cancelled.result().ListItemText, "");
    // A cancelled result has index 0, which is also the index of the first row, so callers must
    // look at Cancelled before they use the index.
    EXPECT_EQ(cancelled.result().ListItemIndex, 0);
}

// Taking the page away answers the dialog with the cancel code, so a waiting caller gets an
// ordinary result and showing is reset.
TEST_F(dialog_module_test, a_dialog_whose_page_goes_completes_as_cancel)
{
    rt::handle<dialogresult> msg = dlg->showdialog("Title", "Message", "OK", "", "");
    settle();
    window().nav()->pop();
    settle();
    ASSERT_TRUE(msg.done());
    EXPECT_EQ(msg.result().ButtonResponse, rt::dialog_host::cancel);
    EXPECT_FALSE(dlg->showing);
}

// The handle outlives the dialog object, so after the delete only the handle and the page are
// inspected.
TEST_F(dialog_module_test, a_dialog_whose_object_goes_completes_as_cancel)
{
    rt::handle<inputdialogresult> h = dlg->showtextinputdialog("Name", "OK", "", "Cancel", "");
    advance(20);
    type("Ann");
    delete dlg.data();
    settle();
    ASSERT_TRUE(h.done());
    // The handle itself is not cancelled: it completes normally with a cancel response, and the
    // typed "Ann" is dropped as with any other cancel.
    EXPECT_FALSE(h.cancelled());
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::cancel);
    EXPECT_EQ(h.result().TextResponse, "");
    EXPECT_EQ(find("dialogcover"), nullptr);
}

// Unlike the text dialog above, the list's handle ends as cancelled when its object is deleted, so
// the test reads no result from it.
TEST_F(dialog_module_test, a_list_whose_object_goes_while_it_shows_never_resumes_in_it)
{
    rt::handle<inputlistresult> h = dlg->showinputlistdialog("Players", {"Ann", "Bob"}, true);
    settle();
    ASSERT_TRUE(dlg->showing);
    delete dlg.data();  // the page's object goes first, the sheet over its panel stays a moment
    settle();
    window().nav()->pop();
    settle();
    ASSERT_TRUE(h.done());
    EXPECT_TRUE(h.cancelled());
    // The sheet must go with the page and not stay behind without an owner.
    EXPECT_EQ(find("sheetchoices"), nullptr);
}
