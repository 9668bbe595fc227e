/*
 * Shows and stores three reminder times with their switches, a switch for all reminders and one
 * for vibration, and reschedules when a reminder changes. A change is saved first; if that fails,
 * the control keeps or regains its earlier state, otherwise reschedule has the schedule rebuilt
 * and listens for a report that its units could not be written. Such a report reaches
 * units_not_kept, which takes the change back or switches the reminder off and tells the person.
 * asking_, earlier_time_ and taking_back_ carry the pending change between these steps.
 * show_while_closed then names the reminders that work only while the program runs.
 */
#include "training/schedule.h"

#include <QFontMetricsF>
#include <cmath>

#include "data/appstate.h"
#include "dialogs/easydialogs.h"
#include "globals/globalvars.h"
#include "helpers/stringhelper.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "notifications/notificationhelper.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/form_keys.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 14107;
const page_registrar<schedule> registered(QStringLiteral("Schedule"));

const rt::layout_bindings<schedule> scroll_views("ScheduleScrollView",
                                                 {{"schedule_scrollview", &schedule::schedule_scrollview}});
const rt::layout_bindings<schedule> schedule_views("schedule", {{"scheduleholderpanel", &schedule::scheduleholderpanel},
                                                                {"btntime1", &schedule::btntime1},
                                                                {"btntime2", &schedule::btntime2},
                                                                {"btntime3", &schedule::btntime3},
                                                                {"xpswitch_time1", &schedule::xpswitch_time1},
                                                                {"xpswitch_time2", &schedule::xpswitch_time2},
                                                                {"xpswitch_time3", &schedule::xpswitch_time3},
                                                                {"xpswitch_reminders", &schedule::xpswitch_reminders},
                                                                {"xpswitch_vibrate", &schedule::xpswitch_vibrate}});

const rt::layout_script_registrar scroll_script("ScheduleScrollView", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});
const rt::layout_script_registrar schedule_script("schedule", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
    rt::script_view holder = s["scheduleholderpanel"];
    holder.set_left(int(0.5 * s.W() - holder.width() / 2));
    holder.set_top(int(0.5 * s.H() - holder.height() / 2));
});

// Used for a reminder with no stored time, at index n - 1: reminder 3 starts at 05:15 PM. The page
// itself stores times in 24-hour form, so loadsettingsvaluestoui has to convert either form.
const char* const default_times[] = {"07:30 AM", "12:30 PM", "05:15 PM"};

rt::kvstore& store() { return appstate::get().globalkvs; }

// Holds the time of reminder n; with "enabled" appended it is the key of its switch, so reminder 2
// uses remindert2 and remindert2enabled. Renaming either would lose the stored settings.
QString key(int n) { return QStringLiteral("remindert%1").arg(n); }
}  // namespace

schedule::schedule() : page_module(QStringLiteral("schedule"))
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    for (int n = 1; n <= 3; ++n) {
        // n is captured by value, since the loop variable is gone when the handler runs. The click
        // handler is a coroutine and has to be started; the switch handlers are plain calls.
        def(QStringLiteral("btntime%1_Click").arg(n), [this, n] { rt::start(btntime_click(n)); });
        def(QStringLiteral("xpswitch_time%1_ValueChanged").arg(n),
            [this, n](bool value) { xpswitch_time_valuechanged(n, value); });
    }
    def(QStringLiteral("xpswitch_reminders_ValueChanged"), [this](bool v) { xpswitch_reminders_valuechanged(v); });
    def(QStringLiteral("xpswitch_vibrate_ValueChanged"), [this](bool v) { xpswitch_vibrate_valuechanged(v); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

schedule& schedule::get()
{
    static schedule instance;
    return instance;
}

void schedule::globals()
{
    page_module::globals();
    title = {};
    schedulelayoutholderpanel = nullptr;
    schedule_scrollview = nullptr;
    scheduleholderpanel = nullptr;
    btntime1 = btntime2 = btntime3 = nullptr;
    xpswitch_time1 = xpswitch_time2 = xpswitch_time3 = nullptr;
    xpswitch_reminders = xpswitch_vibrate = nullptr;
    lblwhileclosed = nullptr;
    dialogs = nullptr;
}

// A page lower than 400 still gets a content height of 400, so the form scrolls instead of being
// squeezed; a higher page gets what is left below the title bar.
int schedule::content_height(int page_height)
{
    return page_height >= 400 ? page_height - page_frame::title_height : 400;
}

// The order counts: the views must exist before they are coloured and filled, show_while_closed
// reads the times and switches that apply_texts has loaded, and black_on_accent comes last so that
// its colours stand over those of the earlier steps.
void schedule::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    add_views();
    apply_theme();
    apply_texts();
    set_tab_order();
    show_while_closed();
    black_on_accent();
}

void schedule::add_views()
{
    const int w = activity->getwidth(), h = activity->getheight();
    // A repeated build removes the earlier panels first. The pointers are QPointers, so they turn
    // null with the deletion, and on a first build deleting null does nothing.
    delete title.panel.data();
    delete schedulelayoutholderpanel.data();
    schedulelayoutholderpanel = new rt::view;
    schedulelayoutholderpanel->set_name(QStringLiteral("schedulelayoutholderpanel"));
    activitypanel->add_view(schedulelayoutholderpanel, 0, page_frame::title_height, w, h - page_frame::title_height);
    title = page_frame::add_title_bar(*this, w);
    title.panel->set_color(accent);
    title.panel->set_tag(QStringLiteral("SkipTheme"));
    title.btninfo->set_visible(false);
    panelhelper::views_applytextshadow(title.panel, 0xFF404040);

    // The loads are nested: the first fills schedule_scrollview, whose inner panel takes the form
    // in the second. The content size is set in between because the form's script centres the form
    // in that height.
    rt::layout::load(schedulelayoutholderpanel, QStringLiteral("ScheduleScrollView"), this, scroll_views.of(*this));
    schedule_scrollview->set_content_size(w, content_height(h));
    rt::layout::load(schedule_scrollview->panel(), QStringLiteral("schedule"), this, schedule_views.of(*this));
    // A form taller than the content starts at its top and the content holds it whole.
    if (scheduleholderpanel && scheduleholderpanel->top() < 0) {
        scheduleholderpanel->set_top(0);
        schedule_scrollview->set_content_size(w, std::max<double>(content_height(h), scheduleholderpanel->height()));
    }
    // The form's height without the note is kept here, so that show_while_closed can grow the form
    // from it and go back to it when the note disappears.
    form_height_ = scheduleholderpanel ? scheduleholderpanel->height() : 0;
}

void schedule::apply_theme()
{
    const bool dark = globalvars::get().darkmode;
    if (dark) {
        panelhelper::applydefaultdarktheme(title.panel, false);
        panelhelper::applydefaultdarktheme(schedule_scrollview->panel(), true);
    } else {
        panelhelper::applydefaultlighttheme(title.panel, false);
        panelhelper::applydefaultlighttheme(schedule_scrollview->panel(), true);
    }
    activity->setcolor(dark ? panelhelper::getcolorbackgrounddarker() : qRgb(180, 180, 180));
    // The buttons get the accent after the theme, which has just been applied to the whole form.
    for (int n = 1; n <= 3; ++n)
        misc_theme::applybackground(time_button(n), accent);
}

void schedule::apply_texts()
{
    dbclass& db = appstate::get().db;
    labelsextra::get().autosizetext(title.titlelbl, QStringLiteral("Schedule"));
    db.changetextlangact(activitypanel, QStringLiteral("1"));
    labelsextra::get().autosizetext(title.titlelbl, title.titlelbl->text());
    loadsettingsvaluestoui();
    db.translatepanel(schedule_scrollview->panel());
    // The names are measured once they are translated, and before the form is mirrored:
    // widen_names moves what stands right of the names, and after mirroring that would be the
    // wrong side.
    widen_names();
    if (db.langno == 6) {
        panelhelper::fliplayout(title.panel, true);
        panelhelper::fliplayout(schedulelayoutholderpanel, true);
    }
    for (int n = 1; n <= 3; ++n)
        time_button(n)->set_text_color(0xFF000000);
}

// Tab goes down the rows: each time, then its switch; the first time has the focus.
void schedule::set_tab_order()
{
    rt::form_keys(activitypanel);
    const QList<QWidget*> order = {btntime1, xpswitch_time1, btntime2,           xpswitch_time2,
                                   btntime3, xpswitch_time3, xpswitch_reminders, xpswitch_vibrate};
    // Each pair is linked in turn, so the tab order follows the list exactly and a control added
    // to the form needs its place in it.
    for (int i = 0; i < order.size(); ++i) {
        order[i]->setFocusPolicy(Qt::StrongFocus);
        if (i > 0)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
    btntime1->setFocus();
}

void schedule::black_on_accent()
{
    title.panel->set_color(accent);
    title.btnback->xlbl()->set_text_color(0xFF000000);
    title.titlelbl->set_text_color(0xFF000000);
}

// A reminder's name takes the room beside the form before a word of it breaks at a hyphen: the
// names' column widens, what stands right of it moves over and the form stays in the middle.
void schedule::widen_names()
{
    if (!scheduleholderpanel || !schedule_scrollview)
        return;
    QList<rt::label*> names;
    for (int n = 1; n <= 3; ++n)
        if (auto* l = scheduleholderpanel->findChild<rt::label*>(QStringLiteral("lblreminder%1").arg(n)))
            names << l;
    if (names.isEmpty())
        return;
    constexpr double margin = 10;
    // With a panel 400 wide and a form 300 wide, 400 - 300 - 20 = 80 points are free, 10 staying
    // clear at either edge. A form wider than that makes this negative, and the limit below then
    // leaves the layout alone.
    const double free = schedule_scrollview->panel()->width() - scheduleholderpanel->width() - 2 * margin;
    double extra = 0;
    for (const rt::label* l : std::as_const(names)) {
        // Soft hyphens and zero-width spaces are taken out so that a word with break points inside
        // is measured whole.
        QString plain = l->text();
        plain.remove(QChar(0x00AD));
        plain.remove(QChar(0x200B));
        const QFontMetricsF fm(rt::fonts::make(l->font_family(), l->text_size(), l->bold(), l->italic()));
        // The name on one line, else its longest word.
        double want = fm.horizontalAdvance(plain) + 2;
        // A name that cannot fit on one line even with all the free room will wrap at its spaces,
        // so it asks only for the width of its longest word.
        if (want - l->width() > free) {
            want = 0;
            for (const QString& word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                want = std::max(want, fm.horizontalAdvance(word) + 2);
        }
        // The names share one column, so the neediest name decides for all of them.
        extra = std::max(extra, want - l->width());
    }
    // A need of 33.4 becomes 2 * 17 = 34, and free room of 51 allows at most 2 * 25 = 50, so 34 is
    // taken and the form grows by 17 on each side.
    extra = std::min(2 * std::ceil(extra / 2), 2 * std::floor(free / 2));  // whole points on either side
    if (extra < 1)
        return;
    // The right edge of the first name divides the form: views starting at or beyond it move over,
    // views reaching it or crossing it (the names themselves, a divider across the form) get
    // wider, and views ending before it stay. The half point absorbs rounding in the frames.
    const double column = names.first()->frame().right();
    for (rt::view* v : scheduleholderpanel->findChildren<rt::view*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRectF f = v->frame();
        if (f.left() >= column - 0.5)
            v->set_frame_exact(f.translated(extra, 0));
        else if (f.right() > column - 0.5)
            v->set_frame_exact(f.adjusted(0, 0, extra, 0));
    }
    // The left edge goes back by half of the gain, which keeps the form's middle where it was.
    const QRectF h = scheduleholderpanel->frame();
    scheduleholderpanel->set_frame_exact(QRectF(h.left() - extra / 2, h.top(), h.width() + extra, h.height()));
}

void schedule::activity_resume()
{
    if (globalvars::get().runcount == 0 && activity)
        activity->finish();
}

// Expects 1 to 3; any number other than 1 or 2 gives the third button, and time_switch does the
// same.
rt::button* schedule::time_button(int n) const { return n == 1 ? btntime1 : n == 2 ? btntime2 : btntime3; }

rt::switch_view* schedule::time_switch(int n) const
{
    return n == 1 ? xpswitch_time1 : n == 2 ? xpswitch_time2 : xpswitch_time3;
}

void schedule::loadsettingsvaluestoui()
{
    const rt::kvstore& kvs = store();
    for (int n = 1; n <= 3; ++n) {
        // A reminder without a stored switch value is off, while its time is still shown, from the
        // store or from the defaults.
        time_switch(n)->set_value(rt::read_bool(kvs.getdefault(key(n) + QStringLiteral("enabled"), 0), false));
        const QString stored = rt::to_text(kvs.getdefault(key(n), QString::fromLatin1(default_times[n - 1])));
        time_button(n)->set_text(stringhelper::get().convertto12hrtime(stored, true));
    }
    // Absent: reminders on (they work until switched off), vibrate as designed.
    xpswitch_reminders->set_value(rt::read_bool(kvs.getdefault(QStringLiteral("reminders"), true), true));
    // An absent value leaves the switch as the layout set it; a value that cannot be read as a
    // boolean counts as off.
    xpswitch_vibrate->set_value(
        rt::read_bool(kvs.getdefault(QStringLiteral("vibrate"), xpswitch_vibrate->value()), false));
}

// The pairs are put one by one in list order and the first error ends the loop, so false means
// that at least one was not stored. The person has been told by then; the caller only has to
// restore its control and must not reschedule.
bool schedule::save(const QList<std::pair<QString, QVariant>>& values)
{
    try {
        for (const auto& [k, v] : values)
            store().put(k, v);
        return true;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Reminder not saved: ") + e.message(), 0xFFFF0000);
        dbclass& db = appstate::get().db;
        rt::msgbox::show(db.translate(QStringLiteral("The reminder could not be saved.")), QString(),
                         db.translate(QStringLiteral("OK")), QString(), QString(), {}, nullptr, activitypanel);
        return false;
    }
}

QCoro::Task<void> schedule::btntime_click(int n)
{
    // A second tap while the time dialog is open is ignored; otherwise the delete below would
    // remove the dialog that the first call is still waiting on.
    if (!activitypanel || (dialogs && dialogs->showing))
        co_return;
    delete dialogs.data();
    dialogs = new easydialogs(this);
    dialogs->initialize(activitypanel);
    dbclass& db = appstate::get().db;
    const QString preset = time_button(n)->text();
    rt::handle<timedialogresult> h =
        dialogs->showtimedialog(db.translate(QStringLiteral("Enter the time")), preset,
                                db.translate(QStringLiteral("OK")), QString(), db.translate(QStringLiteral("Cancel")));
    const timedialogresult r = co_await h.wait(page_life());
    // Cancelling or an empty time leaves the store, the button and the schedule unchanged.
    if (r.ButtonResponse != rt::dialog_host::positive || r.Time.isEmpty())
        co_return;
    // The old time must be read before the button gets its new text, as the button is where the
    // page holds it.
    const QString earlier = stringhelper::get().convertto24hrtime(time_button(n)->text(), false);
    if (!save({{key(n), stringhelper::get().convertto24hrtime(r.Time, false)}}))
        co_return;
    time_button(n)->set_text(r.Time);
    // Only a reminder that is on loses an active time by the change; for one that is off there is
    // nothing to take back to, and earlier_time_ stays empty.
    if (time_switch(n)->value() && !taking_back_)
        earlier_time_ = earlier;
    reschedule(n);
}

// Takes 1 to 3 for a time and 0 for the switch of all reminders; units_not_kept uses the number to
// find the switch to act on.
void schedule::reschedule(int n)
{
    // While a change is being taken back the schedule is rebuilt without marking a new change, so
    // a failure during the undo cannot start another undo.
    if (taking_back_) {
        misc::get().set_schedule();
        return;
    }
    // The change is marked and the listener installed before the schedule is rebuilt, so that a
    // report finds both in place. The guard keeps the listener from touching a page that is gone;
    // it then answers false.
    asking_ = n;
    const rt::life_guard guard(page_life());
    notificationhelper::on_not_kept([this, guard](notificationhelper::not_kept why, const QString& folder) {
        return guard.alive() && units_not_kept(why, folder);
    });
    misc::get().set_schedule();
    // The units are written after the current event: what they report by then is this change's.
    rt::post([this, guard] {
        // Once the reports are through, the pending change is forgotten, so that a later report is
        // not blamed on it, and the note under the form is brought up to date.
        if (!guard.alive())
            return;
        asking_ = -1;
        earlier_time_.clear();
        show_while_closed();
    });
}

bool schedule::units_not_kept(notificationhelper::not_kept why, const QString& folder)
{
    // Further reports during the undo are taken as handled, so one failed change gives one
    // message.
    if (taking_back_)
        return true;
    // The first report takes the pending change and leaves -1 behind; a report without a pending
    // change is refused with false.
    const int n = std::exchange(asking_, -1);
    if (n < 0)
        return false;
    taking_back_ = true;
    rt::switch_view* sw = n == 0 ? xpswitch_reminders.data() : time_switch(n);
    // A time the change took away that the kept units still remind at: the change is taken back, so
    // the page shows what reminds while Quorvel is closed.
    const QTime earlier = QTime::fromString(std::exchange(earlier_time_, QString()), QStringLiteral("H:mm"));
    // Taking back needs a time that was active before the change and still has units reminding at
    // it. If reminder 1 was on at 7:30 and moved to 8:00, the 7:30 units may still be there; a
    // reminder just switched on has no earlier time and goes off instead.
    const bool left_as_it_was = n > 0 && sw && earlier.isValid() && notificationhelper::reminds_while_closed(earlier);
    // The switch had been turned off, so it goes on again, and its handler stores that and
    // rebuilds the schedule. Since taking_back_ is set, this does not count as a new change.
    if (left_as_it_was && !sw->value()) {
        sw->set_value(true);
        xpswitch_time_valuechanged(n, true);
    } else if (left_as_it_was) {
        // The switch is still on, so it was the time that changed: the old time is stored again
        // and the button follows only when that worked. The schedule is rebuilt in both cases.
        const QString time = earlier.toString(QStringLiteral("H:mm"));
        if (save({{key(n), time}}))
            time_button(n)->set_text(stringhelper::get().convertto12hrtime(time, true));
        reschedule(n);
    } else if (sw && sw->value()) {
        // Else the reminder that asked goes off, stored and scheduled so; the page says why.
        sw->set_value(false);
        if (n == 0)
            xpswitch_reminders_valuechanged(false);
        else
            xpswitch_time_valuechanged(n, false);
    }
    const rt::life_guard guard(page_life());
    // The flag is cleared in a later event, not here, so that reports arriving before then still
    // count as part of this undo.
    rt::post([this, guard] {
        if (guard.alive())
            taking_back_ = false;
    });
    dbclass& db = appstate::get().db;
    cause_words::story story;
    story.add(left_as_it_was ? db.translate(QStringLiteral("The reminder was left as it was: Quorvel could not write "
                                                           "the files that remind you while it is closed."))
                             : db.translate(QStringLiteral("The reminder was switched off: Quorvel could not write "
                                                           "the files that remind you while it is closed.")),
              why, misc::shown_path(folder));
    const QString text = story.text();
    story.mark_told();
    rt::msgbox::show(text, QString(), db.translate(QStringLiteral("OK")), QString(), QString(), {}, nullptr,
                     activitypanel);
    return true;
}

// The reminders that are on but come only while Quorvel runs are named under the form.
void schedule::show_while_closed()
{
    if (!scheduleholderpanel || !xpswitch_vibrate || !schedule_scrollview || !activity)
        return;
    QStringList names;
    // With the switch for all reminders off the loop does not run, and the empty list removes the
    // note.
    for (int n = 1; n <= 3 && xpswitch_reminders->value(); ++n) {
        // The button's text is the source of the time, so this has to run after the button shows
        // the new or restored time.
        const QTime at = QTime::fromString(stringhelper::get().convertto24hrtime(time_button(n)->text(), false),
                                           QStringLiteral("H:mm"));
        auto* name = scheduleholderpanel->findChild<rt::label*>(QStringLiteral("lblreminder%1").arg(n));
        if (time_switch(n)->value() && at.isValid() && name && !notificationhelper::reminds_while_closed(at))
            names << name->unmarked_text();
    }
    dbclass& db = appstate::get().db;
    const QString text = names.isEmpty()
                             ? QString()
                             : db.translate(QStringLiteral("%1: only while Quorvel runs. Quorvel could not write the "
                                                           "files that remind you while it is closed."))
                                   .arg(names.join(db.langno == 6                      ? QStringLiteral("، ")
                                                   : db.langno == 8 || db.langno == 12 ? QStringLiteral("、")
                                                                                       : QStringLiteral(", ")));
    // An unchanged note needs no new layout; this also covers the usual start with no label and
    // nothing to say.
    if (text == (lblwhileclosed ? lblwhileclosed->text() : QString()))
        return;
    // The label is created with the first note and then reused, hidden and with height 0 while
    // there is nothing to name.
    if (!lblwhileclosed) {
        lblwhileclosed = new rt::label;
        lblwhileclosed->set_name(QStringLiteral("lblwhileclosed"));
        lblwhileclosed->set_lines(0);
        lblwhileclosed->set_text_size(15);
        lblwhileclosed->set_text_color(globalvars::get().darkmode ? 0xFFE6E6E6 : 0xFF1E1E1E);
        lblwhileclosed->set_alignment((db.langno == 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        scheduleholderpanel->add_view(lblwhileclosed, 0, 0, 0, 0);
    }
    // The note goes under the lower of the vibrate switch and its label, and takes its left edge
    // and width from the divider.
    const QRectF below = xpswitch_vibrate->frame().united(
        scheduleholderpanel->findChild<rt::view*>(QStringLiteral("lblvibrate"))->frame());
    const QRectF across = scheduleholderpanel->findChild<rt::view*>(QStringLiteral("pnldivider"))->frame();
    lblwhileclosed->set_text(text);
    const double h = text.isEmpty() ? 0 : std::ceil(lblwhileclosed->reading_need(15, across.width()).height()) + 4;
    lblwhileclosed->set_frame(across.left(), below.bottom() + 10, across.width(), h);
    lblwhileclosed->set_visible(!text.isEmpty());
    // The form grows by the note and stays in the middle of the content (at its top when taller).
    const double form = text.isEmpty() ? form_height_ : std::max(form_height_, below.bottom() + 20 + h);
    // If the vibrate row ends at 340 and the note is 40 high, it fills 350 to 390 and a form of
    // 360 grows to 340 + 20 + 40 = 400. In content of 500 its top is then 50; content of 380 grows
    // to 400 and the top is 0.
    const double content = std::max<double>(content_height(activity->getheight()), form);
    const QRectF f = scheduleholderpanel->frame();
    scheduleholderpanel->set_frame_exact(QRectF(f.left(), std::floor((content - form) / 2), f.width(), form));
    schedule_scrollview->set_content_size(activity->getwidth(), content);
}

void schedule::xpswitch_time_valuechanged(int n, bool value)
{
    notificationhelper::get().registerusernotifications(true, true, true);
    // The time is stored along with the switch, so a default time that was only shown becomes a
    // stored one. If saving fails, the switch goes back and the schedule is not touched.
    if (!save({{key(n) + QStringLiteral("enabled"), value},
               {key(n), stringhelper::get().convertto24hrtime(time_button(n)->text(), false)}})) {
        time_switch(n)->set_value(!value);
        return;
    }
    // Switching off takes an active time away, so it is remembered for units_not_kept; switching
    // on has none to remember.
    if (!value && !taking_back_)
        earlier_time_ = stringhelper::get().convertto24hrtime(time_button(n)->text(), false);
    reschedule(n);
}

// Switching on goes through reschedule as change 0. Switching off cancels the notifications
// directly and does not rebuild the schedule, while the single switches and times stay stored for
// the next switching on.
void schedule::xpswitch_reminders_valuechanged(bool value)
{
    if (!save({{QStringLiteral("reminders"), value}})) {
        xpswitch_reminders->set_value(!value);
        return;
    }
    if (value) {
        reschedule(0);
        return;
    }
    notificationhelper::get().disablenotification_ios(QStringLiteral("OccasionalReminders"));
    notificationhelper::get().disableallnotifications_ios();
    rt::log(log_id, QStringLiteral("Reminders switched off: every reminder cancelled"));
}

// Only the setting is stored; unlike the other switches, this one does not reschedule.
void schedule::xpswitch_vibrate_valuechanged(bool value)
{
    if (!save({{QStringLiteral("vibrate"), value}}))
        xpswitch_vibrate->set_value(!value);
}

void schedule::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
