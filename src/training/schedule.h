#pragma once
// The reminder schedule page ("Schedule"): up to three daily reminders, each a time on a button
// (12-hour, "07:30 AM") and an on/off switch, and the "reminders" and "vibrate" switches. Every
// change is stored at once in the settings store (keys "remindert1".."remindert3" as "H:mm",
// "remindert1enabled".."remindert3enabled", "reminders", "vibrate") and the reminders are
// scheduled again (misc.set_schedule); "reminders" off cancels every reminder.
#include <QList>
#include <QPointer>
#include <QVariant>
#include <utility>
#include "platform/task.h"

#include "notifications/notificationhelper.h"
#include "pages/page_module.h"
#include "ui/page_frame.h"

namespace qv {

namespace rt {
class button;
class label;
class scroll_view;
class switch_view;
class view;
}  // namespace rt
class easydialogs;

class schedule : public page_module {
    Q_OBJECT
public:
    static schedule& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    // Nothing to save: every change was stored when it was made.
    void activity_pause(bool) override {}

    void loadsettingsvaluestoui();
    // The reminders' names take the room beside the form before a word of them is hyphenated.
    void widen_names();
    // Asks for reminder n's time (1..3); OK stores and reschedules, cancel changes nothing.
    QCoro::Task<void> btntime_click(int n);
    void xpswitch_time_valuechanged(int n, bool value);
    void xpswitch_reminders_valuechanged(bool value);
    void xpswitch_vibrate_valuechanged(bool value);
    void btnback_click();

    // The scroll content's height for a page this high.
    static int content_height(int page_height);
    static constexpr QRgb accent = 0xFFFFBB33;  // title bar and time buttons

    title_bar title;
    QPointer<rt::view> schedulelayoutholderpanel;
    QPointer<rt::scroll_view> schedule_scrollview;
    QPointer<rt::view> scheduleholderpanel;
    QPointer<rt::button> btntime1, btntime2, btntime3;
    QPointer<rt::switch_view> xpswitch_time1, xpswitch_time2, xpswitch_time3;
    QPointer<rt::switch_view> xpswitch_reminders, xpswitch_vibrate;
    QPointer<rt::label> lblwhileclosed;  // the reminders that come only while Quorvel runs
    QPointer<easydialogs> dialogs;

private:
    schedule();
    // The steps of activity_create, in order: the title bar and the form in their scroll view, the
    // theme's colours, the language's texts and values (flipped for right to left), the keys' order,
    // the title's black words on the accent.
    void add_views();
    void apply_theme();
    void apply_texts();
    void set_tab_order();
    void black_on_accent();
    // Stores the values; a store that fails is told in a message box (false).
    bool save(const QList<std::pair<QString, QVariant>>& values);
    // Reschedules after a change of reminder n (0: the reminders switch); when the reminders for the
    // time Quorvel is closed cannot be kept, that reminder goes off and the person is told.
    void reschedule(int n);
    // True when the page asked for the write that was not kept.
    bool units_not_kept(notificationhelper::not_kept why, const QString& folder);
    void show_while_closed();
    rt::button* time_button(int n) const;
    rt::switch_view* time_switch(int n) const;
    int asking_ = -1;           // the reminder whose change is being written (0: all), -1: none
    bool taking_back_ = false;  // a change that could not be kept is being taken back
    QString earlier_time_;      // the time ("H:mm") the change being written took away, if any
    double form_height_ = 0;    // the form's height without the note
};

}  // namespace qv
