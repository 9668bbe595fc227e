// The time dialog: preset, the minute rules, the hour OK needs, cancel and the keyboard.
#include <QComboBox>
#include <QLineEdit>

#include "dialogs/floattextfield2.h"
#include "dialogs_fixture.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/text_field.h"

using namespace qv;

namespace {

class time_dialog_test : public test::dialogs_test {
protected:
    QLineEdit* minute_editor() const
    {
        auto* tf = qobject_cast<rt::text_field*>(dlg->ftfminute->gettextfield());
        return tf ? tf->editor() : nullptr;
    }
    // Replaces the minute field's text as a user would.
    void type_minute(const QString& text)
    {
        dlg->ftfminute->requestfocusandshowkeyboard();
        settle();
        QTest::keyClick(minute_editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(minute_editor(), Qt::Key_Delete);
        QTest::keyClicks(minute_editor(), text);
        settle();
    }
};

}  // namespace

TEST_F(time_dialog_test, the_preset_fills_the_controls_and_ok_returns_it)
{
    rt::handle<timedialogresult> h = dlg->showtimedialog("Reminder", "07:30 PM", "Save", "Skip", "Back");
    settle();
    EXPECT_TRUE(dlg->showing);
    EXPECT_EQ(dlg->cbhour->selected_item(), "07");
    EXPECT_EQ(dlg->cbhour->items().size(), 12);
    EXPECT_EQ(dlg->ftfminute->gettext(), "30");
    EXPECT_EQ(qobject_cast<rt::text_field*>(dlg->ftfminute->gettextfield())->hint(), "00");
    EXPECT_EQ(dlg->cbampm->selected_item(), "PM");
    EXPECT_EQ(find("btnpositive")->text(), "OK");
    EXPECT_EQ(find("btncancel")->text(), "CANCEL");
    EXPECT_EQ(find("btnnegative"), nullptr);
    EXPECT_TRUE(dlg->dialog->put_at_top());
    EXPECT_EQ(dlg->dialog->background_color(), 0xC87D7D7Du);
    EXPECT_EQ(dlg->dialog->buttons_color(), 0xFF7D7D7Du);
    EXPECT_EQ(dlg->dialog->title(), "Reminder");
    click("btnpositive");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().Time, "07:30 PM");
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::positive);
    EXPECT_EQ(h.result().ButtonValue.toString(), "Save");
    EXPECT_FALSE(dlg->showing);
}

TEST_F(time_dialog_test, the_minute_is_read_as_a_whole_number_from_0_to_59)
{
    const struct {
        const char* typed;
        const char* time;
    } cases[] = {
        {"5", "09:05 AM"},   {"75", "09:00 AM"},  {"", "09:00 AM"},   {"59", "09:59 AM"}, {"60", "09:00 AM"},
        {"7.9", "09:07 AM"}, {"abc", "09:00 AM"}, {"-3", "09:00 AM"}, {"00", "09:00 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto h = dlg->showtimedialog("Reminder", "09:15 AM", "Yes", "", "Cancel");
        settle();
        type_minute(QString::fromUtf8(c.typed));
        key(Qt::Key_Return);
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result().Time, c.time);
    }
}

TEST_F(time_dialog_test, ok_waits_for_an_hour_when_the_preset_has_none)
{
    rt::handle<timedialogresult> h = dlg->showtimedialog("Reminder", "", "Yes", "", "Cancel");
    settle();
    EXPECT_EQ(dlg->cbhour->selected_index(), -1);
    EXPECT_EQ(dlg->cbampm->selected_item(), "PM");  // anything but "AM" preselects PM
    EXPECT_EQ(dlg->ftfminute->gettext(), "");
    EXPECT_FALSE(positive_button()->isEnabled());
    key(Qt::Key_Return);
    EXPECT_FALSE(h.done());
    dlg->cbhour->editor()->setFocus();
    key(Qt::Key_Down);  // the keyboard chooses the first hour
    EXPECT_EQ(dlg->cbhour->selected_item(), "01");
    EXPECT_TRUE(positive_button()->isEnabled());
    key(Qt::Key_Return);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().Time, "01:00 PM");
}

TEST_F(time_dialog_test, cancel_gives_the_cancel_argument_and_no_time)
{
    const int keys[] = {0, Qt::Key_Escape};
    for (int k : keys) {
        auto h = dlg->showtimedialog("Reminder", "08:45 AM", "Yes", "No", "Cancel");
        settle();
        if (k)
            key(k);
        else
            click("btncancel");
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::cancel);
        EXPECT_EQ(h.result().ButtonValue.toString(), "Cancel");
        EXPECT_TRUE(h.result().Time.isNull());
    }
}

TEST_F(time_dialog_test, tab_moves_from_the_hour_to_the_minute_to_the_half_of_the_day)
{
    auto h = dlg->showtimedialog("Reminder", "10:10 AM", "Yes", "", "Cancel");
    settle();
    dlg->cbhour->editor()->setFocus();
    settle();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), minute_editor());
    EXPECT_TRUE(dlg->ftfminute->focused);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg->cbampm->editor());
    key(Qt::Key_Down);
    EXPECT_EQ(dlg->cbampm->selected_item(), "PM");
    key(Qt::Key_Return);
    EXPECT_EQ(h.result().Time, "10:10 PM");
}

TEST_F(time_dialog_test, the_row_fills_the_panel_by_thirds_around_the_colon)
{
    auto h = dlg->showtimedialog("Reminder", "10:10 AM", "Yes", "", "Cancel");
    settle();
    const double w = dlg->cbhour->parent_view()->width();
    EXPECT_EQ(w, root->width() - 40);
    EXPECT_EQ(dlg->cbhour->parent_view()->height(), 150);
    const double third = std::trunc((w - 90) / 3);
    EXPECT_EQ(dlg->lblcolon->width(), 30);
    for (rt::view* v : {static_cast<rt::view*>(dlg->cbhour.data()), dlg->ftfminute->mbase.data(),
                        static_cast<rt::view*>(dlg->cbampm.data())})
        EXPECT_EQ(v->width(), third);
    EXPECT_EQ(dlg->lblcolon->left(), dlg->cbhour->right());
    EXPECT_EQ(dlg->ftfminute->mbase->left(), dlg->lblcolon->right());
    EXPECT_EQ(dlg->cbampm->left(), dlg->ftfminute->mbase->right());
    key(Qt::Key_Escape);
}

TEST(time_minute, a_minute_text_reads_as_0_to_59)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},    {"0", 0},  {"7", 7},  {"59", 59},  {"60", 0},  {"75", 0},
                 {"5.9", 5}, {"-1", 0}, {"x1", 0}, {"1e1", 10}, {"nan", 0}, {"inf", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(easydialogs::minute_value(QString::fromUtf8(c.text)), c.value) << c.text;
}
