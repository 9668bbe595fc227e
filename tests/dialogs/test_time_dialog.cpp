// The time dialog: preset, the minute rules, the hour OK needs, cancel and the keyboard, a body
// the page does not show through, the hour's focus ring and a readable list of hours.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "dialogs/floattextfield2.h"
#include "dialogs_fixture.h"
#include "globals/globalvars.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/label.h"
#include "platform_ui/text_field.h"

using namespace qv;

namespace {

// The contrast ratio of two colours (1 to 21), as the web's accessibility rules count it.
double contrast(QColor a, QColor b)
{
    // Each channel, from 0 to 1, is turned from its stored value into linear light, with a
    // straight line for the darkest values and a power curve above. The weights add up to 1, so
    // white gives 1 and black 0.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Lighter over darker, so the order of the arguments does not matter. White on black gives
    // 1.05 / 0.05 = 21 and equal colours give 1; the added 0.05 also keeps black from dividing by
    // zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the pixel that stands out most from the background (the pixel at the given place).
double best_contrast(const QImage& img, QPoint background)
{
    const QColor back = img.pixelColor(background);
    // 1 is the lowest ratio there is, so an image of a single colour returns 1. The maximum is
    // taken because the edges of letters are blended with the background and would read too low.
    double best = 1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            best = std::max(best, contrast(img.pixelColor(x, y), back));
    return best;
}

// Helpers for driving the dialog's hour, minute and half of the day. Those that reach the minute
// field need an open dialog, since they use dlg->ftfminute without a check.
class time_dialog_test : public test::dialogs_test {
protected:
    // Sets the app's own flag and the platform's style together, so that both sides draw in the
    // same look.
    void use_look(bool dark)
    {
        globalvars::get().darkmode = dark;
        rt::appearance::get().force_style(dark ? rt::appearance::dark : rt::appearance::light);
        settle();
    }
    // Reaches through the floating field to the Qt editor inside it, which is the widget that
    // takes the keys and the focus. Null when the inner field is not a text_field.
    QLineEdit* minute_editor() const
    {
        auto* tf = qobject_cast<rt::text_field*>(dlg->ftfminute->gettextfield());
        return tf ? tf->editor() : nullptr;
    }
    // Replaces the minute field's text as a user would.
    void type_minute(const QString& text)
    {
        // The focus comes first so that the keys act as they would for a user. Selecting all and
        // deleting removes the preset; otherwise "5" would be added to "15". An empty text simply
        // leaves the field empty.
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
    // The captions are fixed: "Save" was passed but comes back only as the button's value, and
    // "Skip" gets no button at all.
    EXPECT_EQ(find("btnpositive")->text(), "OK");
    EXPECT_EQ(find("btncancel")->text(), "CANCEL");
    EXPECT_EQ(find("btnnegative"), nullptr);
    EXPECT_TRUE(dlg->dialog->put_at_top());
    EXPECT_EQ(dlg->dialog->background_color(), 0xC87D7D7Du);
    // The buttons' grey, darkened where their white caption would not read 4.5:1 (4.12:1 as designed).
    EXPECT_GE(
        contrast(QColor::fromRgba(dlg->dialog->buttons_text_color()), QColor::fromRgba(dlg->dialog->buttons_color())),
        4.5);
    EXPECT_EQ(dlg->dialog->title(), "Reminder");
    click("btnpositive");
    ASSERT_TRUE(h.done());
    // Nothing was touched, so the preset must come back in the same form, with its leading zero.
    EXPECT_EQ(h.result().Time, "07:30 PM");
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::positive);
    EXPECT_EQ(h.result().ButtonValue.toString(), "Save");
    EXPECT_FALSE(dlg->showing);
}

TEST_F(time_dialog_test, the_minute_is_read_as_a_whole_number_from_0_to_59)
{
    // A minute out of range becomes 00 and is not held at 59: "75" and "60" both give 09:00. A
    // fraction is cut, not rounded, so "7.9" gives 7, padded to 07. The preset's minute is 15, so
    // a 00 cannot be the preset left in place.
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
        // Sent while the minute field has the focus: Return there confirms the dialog, as OK does.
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
    // Return follows the same rule as the button: without an hour it does nothing and the handle
    // stays open.
    key(Qt::Key_Return);
    EXPECT_FALSE(h.done());
    dlg->cbhour->editor()->setFocus();
    // From no choice at all (index -1), Down lands on the first entry, and that alone enables OK.
    key(Qt::Key_Down);  // the keyboard chooses the first hour
    EXPECT_EQ(dlg->cbhour->selected_item(), "01");
    EXPECT_TRUE(positive_button()->isEnabled());
    key(Qt::Key_Return);
    ASSERT_TRUE(h.done());
    // Put together from the hour just chosen, an empty minute read as 00 and the preselected PM.
    EXPECT_EQ(h.result().Time, "01:00 PM");
}

TEST_F(time_dialog_test, cancel_gives_the_cancel_argument_and_no_time)
{
    // 0 stands for a tap on the cancel button; both ways out must give the same answer.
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
        // A null string, not merely an empty one, is what tells a cancelled dialog from one with a
        // time.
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
    // The floating field keeps a flag of its own, which has to follow the focus when Tab moves it
    // and not only on a tap.
    EXPECT_TRUE(dlg->ftfminute->focused);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg->cbampm->editor());
    // The half of the day starts at AM from the preset, so one step down makes it PM while the
    // hour and the minute stay.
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
    EXPECT_EQ(w, base_width() - 40);
    EXPECT_EQ(dlg->cbhour->parent_view()->height(), 150);
    // The three fields share what is left after 90, cut to a whole number: a panel 400 wide would
    // give (400 - 90) / 3 = 103.33, so 103 each. The colon's 30 is part of that 90.
    const double third = std::trunc((w - 90) / 3);
    EXPECT_EQ(dlg->lblcolon->width(), 30);
    for (rt::view* v : {static_cast<rt::view*>(dlg->cbhour.data()), dlg->ftfminute->mbase.data(),
                        static_cast<rt::view*>(dlg->cbampm.data())})
        EXPECT_EQ(v->width(), third);
    // Each part begins exactly where the one before it ends: hour, colon, minute, half of the day,
    // with neither gap nor overlap.
    EXPECT_EQ(dlg->lblcolon->left(), dlg->cbhour->right());
    EXPECT_EQ(dlg->ftfminute->mbase->left(), dlg->lblcolon->right());
    EXPECT_EQ(dlg->cbampm->left(), dlg->ftfminute->mbase->right());
    key(Qt::Key_Escape);
}

// A page under the dialog, whatever its colours, never shows through the dialog's body.
TEST_F(time_dialog_test, the_page_does_not_show_through_the_dialog)
{
    // Large text across the full width puts strong edges on the page, where a see-through body
    // would show them.
    auto* text = new rt::label;
    text->set_text("Daily training reminders");
    text->set_text_size(30);
    root->add_view(text, 0, 60, root->width(), 160);
    auto h = dlg->showtimedialog("Reminder", "07:30 PM", "OK", "", "Cancel");
    settle();
    rt::view* body = find("dialog");
    ASSERT_NE(body, nullptr);
    // A full alpha is checked first; the two pictures below then prove it on the pixels
    // themselves.
    EXPECT_EQ(qAlpha(body->color()), 255);
    QWidget* layer = window().overlay_layer();
    // Inside the rounded corners.
    const QRect inside = QRect(body->mapTo(layer, QPoint()), body->size()).adjusted(12, 12, -12, -12);
    // Two pictures of the same place in the dialog, with the page's red and blue swapped between
    // background and text. Any page pixel shining through would differ between them, so they must
    // be equal.
    QImage seen[2];
    const QRgb page_colours[] = {0xFFFF0000, 0xFF0000FF};
    for (int i = 0; i < 2; ++i) {
        root->set_color(page_colours[i]);
        text->set_text_color(page_colours[1 - i]);
        // Lets the new colours be painted before the picture is taken; without it both pictures
        // could show the old page and match for the wrong reason.
        settle();
        seen[i] = layer->grab().toImage().copy(inside);
    }
    EXPECT_EQ(seen[0], seen[1]);
    save_png("dialog_time_over_page.png");
    key(Qt::Key_Escape);
    ASSERT_TRUE(h.done());
}

// The hour has the keyboard when the dialog opens and shows it with a ring; the open list of
// hours reads in the light and the dark look.
TEST_F(time_dialog_test, the_hour_shows_its_focus_and_its_list_reads_in_each_look)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        use_look(dark);
        // The dialogs are built anew once the look is set, so that no control made under the
        // previous look is measured.
        delete dlg.data();
        dlg = new easydialogs(&owner);
        dlg->initialize(root);
        auto h = dlg->showtimedialog("Reminder", "07:30 PM", "OK", "", "Cancel");
        settle();
        ASSERT_EQ(QApplication::focusWidget(), dlg->cbhour->editor());
        // The hour's box as the window shows it (over the dialog's body).
        QWidget* layer = window().overlay_layer();
        // Takes a new picture on each call, so the box can be compared at the same pixels with and
        // without the focus.
        const auto shown = [&] {
            return layer->grab().toImage().copy(QRect(dlg->cbhour->mapTo(layer, QPoint()), dlg->cbhour->size()));
        };
        const QImage focused = shown();
        // edge lies one pixel in from the left, halfway down, where the ring is drawn; box is the
        // fill, taken near the top at the middle. With the focus they must differ by more than
        // 3:1, without it hardly at all.
        const QPoint edge(1, focused.height() / 2);
        const QColor box = focused.pixelColor(focused.width() / 2, 4);
        EXPECT_GT(contrast(focused.pixelColor(edge), box), 3.0);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), minute_editor());
        const QImage left = shown();
        EXPECT_LT(contrast(left.pixelColor(edge), box), 1.2);  // the ring went with the focus

        dlg->cbhour->editor()->showPopup();
        settle();
        QAbstractItemView* list = dlg->cbhour->editor()->view();
        ASSERT_TRUE(list->isVisible());
        // An hour's row in sight (not the chosen one) as the open list shows it.
        QWidget* popup = list->window();
        QRect row;
        const QRect inside = popup->rect().adjusted(2, 2, -2, -2);  // within its border
        // Stops at the first row that is fully in sight and is not the chosen one, whose highlight
        // would falsify the reading. visualRect counts from the list's viewport, so each row is
        // moved into the popup's coordinates, in which the picture is taken.
        for (int i = 0; i < list->model()->rowCount() && row.isEmpty(); ++i) {
            const QRect r =
                list->visualRect(list->model()->index(i, 0)).translated(list->viewport()->mapTo(popup, QPoint()));
            if (i != dlg->cbhour->selected_index() && r.top() >= inside.top() && r.bottom() <= inside.bottom())
                row = r.intersected(inside);
        }
        // An empty row means that no such hour was in sight, and there would be nothing to
        // measure.
        ASSERT_FALSE(row.isEmpty());
        const QImage shown_list = popup->grab().toImage();
        const QImage hours = shown_list.copy(row);
        // A point close to the row's right end serves as its background; the hour's digits are
        // then the pixels that stand out most from it.
        const QPoint back(hours.width() - 2, hours.height() / 2);
        EXPECT_GT(best_contrast(hours, back), 4.5);
        // The chosen hour stands out from the others.
        const QRect chosen = list->visualRect(list->model()->index(dlg->cbhour->selected_index(), 0))
                                 .translated(list->viewport()->mapTo(popup, QPoint()));
        // Both rows are sampled at the same distance from the right, so the difference is the
        // highlight and not the text.
        EXPECT_GT(contrast(shown_list.pixelColor(row.right() - 2, chosen.center().y()), hours.pixelColor(back)), 2.0);
        save_png(QStringLiteral("dialog_time_hours_%1.png").arg(dark ? "dark" : "light"), list->window());
        // The list is closed first, because an open popup would take the Escape meant for the
        // dialog.
        dlg->cbhour->editor()->hidePopup();
        settle();
        key(Qt::Key_Escape);
        ASSERT_TRUE(h.done());
    }
}

// The arrows go round the hours and the half of the day, as on a clock.
TEST_F(time_dialog_test, the_arrows_go_round_the_hours_and_the_half_of_the_day)
{
    // Going past either end of the hours wraps without touching the half of the day: 12:30 PM goes
    // down to 01:30 PM, and 01:30 PM goes up to 12:30 PM. With its two entries the half of the day
    // wraps too, so Down from PM gives AM.
    const struct {
        const char* preset;
        int tabs;  // 0 the hour, 2 the half of the day
        int arrow;
        const char* time;
    } cases[] = {
        {"12:30 PM", 0, Qt::Key_Down, "01:30 PM"}, {"01:30 PM", 0, Qt::Key_Up, "12:30 PM"},
        {"06:30 PM", 0, Qt::Key_Down, "07:30 PM"}, {"06:30 PM", 0, Qt::Key_Up, "05:30 PM"},
        {"06:30 PM", 2, Qt::Key_Down, "06:30 AM"}, {"06:30 AM", 2, Qt::Key_Up, "06:30 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + (c.arrow == Qt::Key_Down ? " down" : " up"));
        auto h = dlg->showtimedialog("Reminder", c.preset, "OK", "", "Cancel");
        settle();
        // Counted from the hour, which has the focus on opening; one Tab reaches the minute, two
        // the half of the day.
        for (int i = 0; i < c.tabs; ++i)
            key(Qt::Key_Tab);
        key(c.arrow);
        // Wrapping must land on an entry, not on an empty choice, which would switch OK off.
        EXPECT_TRUE(positive_button()->isEnabled());
        key(Qt::Key_Return);
        ASSERT_TRUE(h.done());
        EXPECT_EQ(h.result().Time, c.time);
    }
}

TEST(time_minute, a_minute_text_reads_as_0_to_59)
{
    // The text is read as a number and cut to a whole one, so "5.9" gives 5 and "1e1" gives 10.
    // Whatever is no number, not finite or outside 0 to 59 gives 0, with no error to tell it from
    // a typed 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},    {"0", 0},  {"7", 7},  {"59", 59},  {"60", 0},  {"75", 0},
                 {"5.9", 5}, {"-1", 0}, {"x1", 0}, {"1e1", 10}, {"nan", 0}, {"inf", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(easydialogs::minute_value(QString::fromUtf8(c.text)), c.value) << c.text;
}
