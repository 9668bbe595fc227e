// Every dialog kind answered from the keyboard as on a desktop, the Enter of one dialog kept
// from the next, the theme walk and the mirroring of a page leaving an open dialog alone, and
// dialogs laid out right to left.
#include <functional>
#include <tuple>

#include "dialogs/inputtemplate2.h"
#include "dialogs_fixture.h"
#include "globals/globalvars.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/text_field.h"
#include "ui/panelhelper.h"

using namespace qv;

namespace {

// A dialog's answer as one text.
QCoro::Task<QString> code_of(rt::handle<dialogresult> h)
{
    // The coroutine goes on once the dialog is answered. In the tables below -1 is the positive
    // button, -2 the negative one and -3 cancel, which Escape gives as well.
    const dialogresult r = co_await h;
    co_return QString::number(r.ButtonResponse);
}
QCoro::Task<QString> text_of(rt::handle<inputdialogresult> h)
{
    // Button and text are joined so that one comparison covers both: "-3:" after typing Ann proves
    // that a cancelled dialog hands no text back.
    const inputdialogresult r = co_await h;
    co_return QString::number(r.ButtonResponse) + ":" + r.TextResponse;
}
QCoro::Task<QString> choice_of(rt::handle<inputlistresult> h)
{
    // "cancelled" in lower case stands for the flag. It must differ from "Cancel", which the sheet
    // can return as the text of a chosen entry.
    const inputlistresult r = co_await h;
    co_return r.Cancelled ? QStringLiteral("cancelled") : r.ListItemText;
}
QCoro::Task<QString> time_of(rt::handle<timedialogresult> h)
{
    const timedialogresult r = co_await h;
    co_return QString::number(r.ButtonResponse) + ":" + r.Time;
}
QCoro::Task<QString> stars_of(rt::handle<ratingdialogresult> h)
{
    const ratingdialogresult r = co_await h;
    co_return QString::number(r.ButtonResponse) + ":" + r.StarResponse;
}

using opener = std::function<rt::handle<QString>(easydialogs&)>;

rt::handle<QString> open_message(easydialogs& d)
{
    return rt::start(code_of(d.showdialog("Players", "Delete Ann?", "Yes", "No", "Cancel")));
}
rt::handle<QString> open_text(easydialogs& d)
{
    return rt::start(text_of(d.showtextinputdialog("Name", "OK", "", "Cancel", "")));
}
rt::handle<QString> open_number(easydialogs& d)
{
    return rt::start(text_of(
        d.shownumberinputdialog("Year", "OK", "", "Skip", false, false, inputtemplate2::number_pattern(false, false))));
}
rt::handle<QString> open_sheet(easydialogs& d)
{
    // Cancel is an ordinary last entry here, so the arrows can reach it and its text comes back as
    // the choice; open_list passes it apart from the entries instead.
    return rt::start(choice_of(d.showinputlistdialog("Age", {"5-6", "7-8", "9-10", "Cancel"}, true)));
}
rt::handle<QString> open_list(easydialogs& d)
{
    return rt::start(choice_of(d.showxpinputlistdialog("Age", {"5-6", "7-8", "9-10"}, "Cancel", true)));
}
rt::handle<QString> open_time(easydialogs& d)
{
    return rt::start(time_of(d.showtimedialog("Reminder", "07:30 PM", "OK", "", "Cancel")));
}
rt::handle<QString> open_rating(easydialogs& d)
{
    return rt::start(stars_of(d.showratingdialog("Rate", 5, "Done", "", "Not now")));
}

class dialog_keyboard_test : public test::dialogs_test {
protected:
    // Keys (ints) and typed texts, each where the focus is.
    void press(const QVariantList& keys)
    {
        // The focus is looked up again for each entry, so {"Ann", Tab, Return} types into the
        // field and then presses Return on the button that Tab reached. A failed ASSERT inside
        // type() leaves only type(), and the keys after it are still sent.
        for (const QVariant& k : keys) {
            if (k.typeId() == QMetaType::QString)
                type(k.toString());
            else
                key(k.toInt());
        }
    }
    rt::label* label_named(const QString& name) const { return qobject_cast<rt::label*>(find(name)); }
};

}  // namespace

TEST_F(dialog_keyboard_test, arrows_tab_enter_space_and_escape_answer_every_dialog_kind)
{
    // In the message dialog the focus starts on Yes, the end of the row, so Tab goes round to
    // Cancel and a second Tab reaches No, while the left arrow goes from Yes straight to No. The
    // sheet starts with its first choice focused, so Down gives 7-8; the list starts with nothing
    // highlighted, so Down gives 5-6.
    const struct {
        const char* name;
        opener open;
        QVariantList keys;
        QString answer;
    } cases[] = {
        {"message: Enter presses the positive button", open_message, {Qt::Key_Return}, "-1"},
        {"message: Tab reaches No", open_message, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, "-2"},
        {"message: Shift+Tab comes back from No",
         open_message,
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return},
         "-3"},
        {"message: the left arrow goes to No, Space presses it", open_message, {Qt::Key_Left, Qt::Key_Space}, "-2"},
        {"message: Escape cancels", open_message, {Qt::Key_Escape}, "-3"},
        {"text: typed, then Enter", open_text, {"Ann", Qt::Key_Return}, "-1:Ann"},
        {"text: Tab goes from the field to Cancel", open_text, {"Ann", Qt::Key_Tab, Qt::Key_Return}, "-3:"},
        {"text: Escape cancels", open_text, {"Ann", Qt::Key_Escape}, "-3:"},
        {"number: typed, then Enter", open_number, {"1985", Qt::Key_Return}, "-1:1985"},
        {"number: the down arrow goes to the buttons",
         open_number,
         {"19", Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         "-1:19"},
        {"sheet: the down arrow goes to the next choice", open_sheet, {Qt::Key_Down, Qt::Key_Return}, "7-8"},
        {"sheet: Tab goes from choice to choice, Space picks",
         open_sheet,
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space},
         "9-10"},
        {"sheet: the up arrow goes round to the last choice", open_sheet, {Qt::Key_Up, Qt::Key_Return}, "Cancel"},
        {"sheet: Escape cancels", open_sheet, {Qt::Key_Escape}, "cancelled"},
        {"list: the down arrow highlights, Enter chooses", open_list, {Qt::Key_Down, Qt::Key_Return}, "5-6"},
        {"list: Escape cancels", open_list, {Qt::Key_Escape}, "cancelled"},
        {"time: Enter takes the preset", open_time, {Qt::Key_Return}, "-1:07:30 PM"},
        {"time: the hour has the focus first", open_time, {Qt::Key_Down, Qt::Key_Return}, "-1:08:30 PM"},
        {"time: Tab to the minute",
         open_time,
         {Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Backspace, "5", Qt::Key_Return},
         "-1:07:05 PM"},
        {"time: Escape cancels", open_time, {Qt::Key_Escape}, "-3:"},
        {"rating: Tab to the stars", open_rating, {Qt::Key_Tab, Qt::Key_4, Qt::Key_Return}, "-1:4"},
        {"rating: Escape cancels", open_rating, {Qt::Key_Escape}, "-3:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete dlg.data();  // settings a dialog leaves on its host go with its object
        dlg = new easydialogs(&owner);
        dlg->initialize(root);
        rt::handle<QString> h = c.open(*dlg);
        advance(20);  // a text dialog focuses its field
        // Traced for the minute case: the preset is 07:30 PM, Tab moves from hour to minute, two
        // Backspaces remove 30, and 5 is read back as 05. In the number case the first Down leaves
        // the field for Skip and the second reaches OK, hence -1:19.
        press(c.keys);
        // Stops here if the keys did not answer the dialog, because there is no result to read
        // before the handle is done.
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), c.answer);
        EXPECT_FALSE(dialog_open());
        // The cover has to be gone as well as the dialog; one left behind would still lie over the
        // page in the next round.
        EXPECT_EQ(find("dialogcover"), nullptr);
    }
}

// A tap outside the dialog goes nowhere: the dialog stays and its keyboard focus with it.
TEST_F(dialog_keyboard_test, a_tap_outside_the_dialog_keeps_the_dialog_and_its_focus)
{
    // The keys first move each dialog off its starting state, so a lost focus would show in the
    // answer: Tab puts the message on Cancel, and a focus set back to Yes would answer -1 instead
    // of -3.
    const struct {
        const char* name;
        opener open;
        QVariantList keys;
        QString answer;
    } cases[] = {
        {"message", open_message, {Qt::Key_Tab}, "-3"},
        {"sheet", open_sheet, {Qt::Key_Down}, "7-8"},
        {"time", open_time, {Qt::Key_Down}, "-1:08:30 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delete dlg.data();
        dlg = new easydialogs(&owner);
        dlg->initialize(root);
        rt::handle<QString> h = c.open(*dlg);
        advance(20);
        press(c.keys);
        // Taken after the keys and before the tap, to compare the very same widget afterwards.
        QWidget* focused = QApplication::focusWidget();
        rt::view* cover = find("dialogcover");
        ASSERT_NE(cover, nullptr);
        // A point 3 in from the left and 3 up from the bottom of the cover, a corner clear of the
        // dialog. The click is sent to the cover itself, which must swallow it.
        QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(3, int(cover->height()) - 3));
        settle();
        EXPECT_FALSE(h.done());
        EXPECT_EQ(QApplication::focusWidget(), focused);
        // The Enter goes to whatever holds the focus now, which proves that the dialog still takes
        // keys and kept the state set before the tap.
        key(Qt::Key_Return);
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), c.answer);
    }
}

// Shows a second dialog as soon as the first is answered, so the greeting can open while the Enter
// that confirmed the field is still being handled. The dialog object is held by plain pointer and
// must outlive both waits.
static QCoro::Task<QString> name_then_greeting(easydialogs* d, bool numbers)
{
    const rt::handle<inputdialogresult> asked =
        numbers ? d->shownumberinputdialog("Year", "OK", "", "Skip", false, false, "")
                : d->showtextinputdialog("Name", "OK", "", "Cancel", "");
    const inputdialogresult name = co_await asked;
    const rt::handle<dialogresult> greeting = d->showdialog("", "Hello " + name.TextResponse, "OK", "", "");
    const dialogresult seen = co_await greeting;
    co_return QString::number(seen.ButtonResponse);
}

TEST_F(dialog_keyboard_test, the_enter_that_confirms_a_field_does_not_answer_the_dialog_shown_after_it)
{
    for (const bool numbers : {false, true}) {
        SCOPED_TRACE(numbers ? "number" : "text");
        rt::handle<QString> h = rt::start(name_then_greeting(dlg, numbers));
        advance(20);
        // Digits are accepted by the text field and the number field alike, so both rounds expect
        // the same greeting.
        type("1986");
        key(Qt::Key_Return);
        EXPECT_FALSE(h.done());  // the greeting waits for its own Enter
        // Finding the label shows that the greeting is really open; h not being done would also be
        // true if the first dialog had never closed.
        ASSERT_NE(label_named("messagelabel"), nullptr);
        EXPECT_EQ(label_named("messagelabel")->text(), "Hello 1986");
        key(Qt::Key_Return);
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result(), "-1");
    }
}

// A change of the desktop's colour scheme themes the page again; the dialog over it keeps its
// colours, and a mirrored page does not mirror the dialog.
TEST_F(dialog_keyboard_test, the_theme_walk_and_the_mirroring_leave_an_open_dialog_alone)
{
    auto* page_label = new rt::label;
    page_label->set_text("A page behind the dialog");
    // The label joins the page before the theme is applied, so the walk colours it and it can
    // serve as the witness that the page was themed again.
    root->add_view(page_label, 20, 40, 300, 40);
    globalvars::get().darkmode = true;
    rt::appearance::get().force_style(rt::appearance::dark);
    panelhelper::get().follow_desktop_appearance();
    panelhelper::applytheme(root, true);
    auto h = dlg->showdialog("Players", "Delete Ann?", "Yes", "No", "");
    settle();
    rt::label* msg = label_named("messagelabel");
    rt::view* dialog = find("dialog");
    rt::view* yes = find("btnpositive");
    ASSERT_TRUE(msg && dialog && yes);
    // The values are taken while the page is dark and before anything changes; the comparisons
    // below are against these.
    const QRgb text = msg->text_color(), back = dialog->color(), yes_text = yes->text_color();
    const QRectF msg_frame = msg->frame();
    // Makes sure the dialog opened with its dark colours. Had it opened light, staying the same
    // after the turn to light would prove nothing.
    ASSERT_EQ(text, 0xFFFFFFFF);
    const QRgb page_text = page_label->text_color();

    rt::appearance::get().force_style(rt::appearance::light);  // the desktop turns light
    settle();
    // Without this check the test would also pass if the change of scheme never reached the page.
    EXPECT_NE(page_label->text_color(), page_text) << "the page follows the scheme";
    save_png("dialog_over_page_turned_light.png");
    // Mirrors from the root, the same view the dialogs were set up on, so a walk that does not
    // stop at the dialog would move its label.
    panelhelper::fliplayout(root, true);
    for (const auto& [what, now, before] :
         {std::tuple{"message text", msg->text_color(), text}, std::tuple{"dialog body", dialog->color(), back},
          std::tuple{"button text", yes->text_color(), yes_text}})
        EXPECT_EQ(now, before) << what;
    EXPECT_EQ(msg->frame(), msg_frame) << "not mirrored with the page";
    key(Qt::Key_Return);
    EXPECT_TRUE(h.done());
}

TEST_F(dialog_keyboard_test, right_to_left_dialogs_are_mirrored_and_read_from_the_right)
{
    // Set before the dialog is built, because the direction is read then; the fixture's TearDown
    // puts it back.
    globalvars::get().righttoleft = true;
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(0xFF4CAF50);
    auto h = dlg->showdialog("اللاعبون", "هل تريد حذف اللاعب آن؟", "نعم", "لا", "إلغاء", icon);
    settle();
    save_png("dialog_message_rtl_keys.png");
    rt::view* yes = find("btnpositive");
    rt::view* no = find("btnnegative");
    rt::view* cancel = find("btncancel");
    ASSERT_TRUE(yes && no && cancel);
    // The row reads from the right: cancel, no, yes.
    EXPECT_GT(cancel->left(), no->left());
    EXPECT_GT(no->left(), yes->left());
    // The picture stands at the right of the message, the title takes the message's side.
    rt::view* picture = find("dialogimageview");
    rt::label* msg = label_named("messagelabel");
    ASSERT_TRUE(picture && msg);
    EXPECT_GT(picture->left(), msg->left());
    // A negative horizontal scale would mean that the picture was flipped along with the layout.
    EXPECT_FALSE(picture->transform().m11() < 0) << "a picture is not turned";
    // Focus starts on yes; Tab and the left arrow go on in reading order (leftwards).
    EXPECT_EQ(QApplication::focusWidget(), yes);
    // Yes is last in reading order, so Tab goes round to the first button, Cancel, at the right
    // end. Left then moves on to No, and Right comes back to Cancel.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    key(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), no);
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    key(Qt::Key_Return);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::cancel);

    auto name = dlg->showtextinputdialog("اسم اللاعب", "نعم", "", "إلغاء", "");
    advance(20);
    auto* field = qobject_cast<rt::text_field*>(find("textfield1"));
    ASSERT_NE(field, nullptr);
    // Tested as a flag, since the alignment can carry a vertical part as well.
    EXPECT_TRUE(field->alignment() & Qt::AlignRight);
    type("Ann");
    save_png("dialog_text_rtl_keys.png");
    key(Qt::Key_Return);
    ASSERT_TRUE(name.done());
    EXPECT_EQ(name.result().TextResponse, "Ann");
}
