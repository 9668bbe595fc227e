/*
 * Runs the application from start to main menu and passes the window's events on.
 * application_start resets the modules, starts the services and pushes the splash page, whose
 * resize event starts a coroutine that lays out the splash, waits and may import older data.
 * Sign-in then opens Main2 through usersignedin_startapp, called by name. The page stack keeps
 * application_start as its restart, so the code has to work more than once on the same objects.
 * The reminder functions at the end serve both a separate reminder run and the running window.
 */
#include "app/main.h"

#include <QImage>
#include <QImageReader>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "accounts/dbuseraccount.h"
#include "app/single_instance.h"
#include "app/starter.h"
#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "notifications/desktop_notifications.h"
#include "pages/pagestack.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/last_resort.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 1;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;
std::optional<qint64> process_start_ms;  // monotonic; before the scheduler's origin when set by the entry

// The splash layout: scale all, then the title ends and the motto begins on the line at half
// the page height (40 % in landscape).
const rt::layout_script_registrar splash_general("splash", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});
// The heights are set first because the title's top is worked out from its own height. With H =
// 568 in portrait the line is at 284: the title is 102.24 high and starts at 181.76, and the motto
// runs from 284 to 352.16.
void place_splash_texts(rt::layout_script& s, double line, double title_height, double motto_height)
{
    s.set_scale_rate(0.3);
    auto title = s["apptitlelabel"], motto = s["appmotolabel"];
    title.set_height(title_height * s.H());
    motto.set_height(motto_height * s.H());
    title.set_top(line * s.H() - title.height());
    motto.set_top(line * s.H());
}
const rt::layout_script_registrar splash_portrait("splash", "320x568",
                                                  [](rt::layout_script& s) { place_splash_texts(s, 0.5, 0.18, 0.12); });
const rt::layout_script_registrar splash_landscape("splash", "568x320",
                                                   [](rt::layout_script& s) { place_splash_texts(s, 0.4, 0.16, 0.1); });
const rt::layout_bindings<main> splash_views("splash", {{"splashimageview", &main::splashimageview},
                                                        {"apptitlelabel", &main::apptitlelabel},
                                                        {"appmotolabel", &main::appmotolabel}});
}  // namespace

main::main() : rt::code_module(QStringLiteral("main"))
{
    // Events arrive by these names: "Page1" is the prefix that application_start gives the splash
    // page, so the two have to agree.
    def(QStringLiteral("Page1_Resize"), [this](int w, int h) { page1_resize(w, h); });
    def(QStringLiteral("UserSignedIn_StartApp"), [this] { usersignedin_startapp(); });
    connect(&pagestack::get(), &pagestack::page_created, this, [this](const QString& key) {
        if (first_page_logged_)
            return;
        first_page_logged_ = true;
        mark(QStringLiteral("first page shown (") + key + QLatin1Char(')'));
        // And when it reaches the screen: the start-up a person sees ends there.
        if (rt::nav_controller* nav = navcontrol(); nav && nav->top())
            rt::watch_next_paint(nav->top()->root(), [this, said = std::make_shared<bool>(false)](qint64) {
                // The flag is shared by all copies of the callback, so the phase is logged once
                // even if the callback runs again.
                if (!std::exchange(*said, true))
                    mark(QStringLiteral("first page drawn"));
            });
    });
    globals();
}

main& main::get()
{
    static main instance;
    return instance;
}

void main::globals()
{
    page1 = nullptr;
    splashimageview = nullptr;
    apptitlelabel = nullptr;
    appmotolabel = nullptr;
    trydataimport = false;
    // Renewed so that a splash sequence still waiting from before a restart does not go on to its
    // import.
    splash_life_.renew();
    splash_ = {};
    first_page_logged_ = false;
}

rt::nav_controller* main::navcontrol() const { return pagestack::get().navcontrol; }

void main::set_process_start(qint64 monotonic_ms) { process_start_ms = monotonic_ms; }

// Logs two durations: since the mark before, and since the process began. With a start at 1000,
// marks at 1200 and 1500 give "200 ms (200 ms ...)" and "300 ms (500 ms ...)". The first mark has
// none before it and counts from the process start.
void main::mark(const QString& phase)
{
    const qint64 now = rt::clock::monotonic_ms();
    if (!process_start_ms)
        process_start_ms = now;
    rt::log(log_id, QStringLiteral("Start-up: %1 after %2 ms (%3 ms since the process began)")
                        .arg(phase)
                        .arg(now - last_mark_.value_or(*process_start_ms))
                        .arg(now - *process_start_ms));
    last_mark_ = now;
}

void main::application_start(rt::nav_controller* nav)
{
    if (!process_start_ms)
        process_start_ms = rt::clock::monotonic_ms();
    // After a restart the first phase again counts from the process start, not from the last mark
    // of the earlier run.
    last_mark_.reset();
    // Every module to its initial values (also at a restart); the objects stay.
    pagestack& stack = pagestack::get();
    // The results are not used: the calls construct both modules, so that the reset below finds
    // them.
    starter::get();
    globalvars::get();
    rt::run_all_globals();
    mark(QStringLiteral("modules"));

    stack.fill_titlemap();
    stack.navcontrol = nav;
    // The controller is looked up when the restart happens, so a restart uses the one the stack
    // holds then.
    stack.restart = [this] { application_start(navcontrol()); };
    if (nav)
        nav->set_bar_hidden(true);
    // A failing service is logged; the splash page still shows.
    rt::last_resort::run(QStringLiteral("start-up services"), [] { starter::get().service_create(); });
    // Outside the guarded call, so problems are told even when service_create failed part way.
    starter::get().tell_start_problems();
    mark(QStringLiteral("services"));

    auto* p = new rt::page;
    // Set before the push, so that the page's first resize already reaches page1_resize and starts
    // the splash.
    p->set_event(this, QStringLiteral("Page1"));
    page1 = p;
    if (nav)
        nav->push(p);
}

// Each resize starts a new sequence; the task is kept in splash_ so that it outlives this call.
void main::page1_resize(int width, int height) { splash_ = rt::start(splash_sequence(width, height)); }

QCoro::Task<void> main::splash_sequence(int width, int height)
{
    splash_life_.renew();  // a newer layout (a rotation) takes over from the earlier sequence
    load_splash(width, height);
    if (trydataimport)
        rt::log(log_id, QStringLiteral("Splash: the import of older data starts after the wait"));
    co_await rt::sleep(splash_life_, splash_wait_ms);
    // The flag is read again because it can change during the wait, and the import is called only
    // if one has been set.
    if (trydataimport && import.checktry_dataimportfromoldapp)
        import.checktry_dataimportfromoldapp();
}

void main::load_splash(int width, int height)
{
    if (!page1)
        return;
    rt::view* root = page1->root();
    // A rotation lays out the same page again, so the views of the earlier layout go first.
    root->remove_all_views();
    rt::layout::load(root, QStringLiteral("splash"), this, splash_views.of(*this));
    const QString picture =
        width < height ? QStringLiteral("splash_portrait_no_text.jpg") : QStringLiteral("splash_landscape_no_text.jpg");
    // Decoded at the size it is shown: the JPEG decoder skips the detail the page cannot show.
    QImageReader reader(rt::folders::assets() + QLatin1Char('/') + picture);
    // Fits the picture inside the page with its proportions kept: 1000 x 2000 on a page of 375 x
    // 667 becomes 333 x 667.
    QSize size = reader.size().scaled(width, height, Qt::KeepAspectRatio);
    // Integer scaling can bring a side to 0 on a very flat page; this keeps at least one pixel
    // each way.
    size = size.expandedTo(QSize(1, 1));
    reader.setScaledSize(size);
    const QImage img = reader.read();
    // A picture that cannot be decoded is left out, and the splash goes on with its texts.
    if (splashimageview && !img.isNull())
        splashimageview->set_bitmap(img);
    // Translated before the loop below, which fits each label's size to the text it finally shows.
    starter::get().db.translatepanel(root);
    for (rt::label* l : {apptitlelabel.data(), appmotolabel.data()}) {
        if (!l)
            continue;
        labelsextra::get().autosizetext(l, l->text());
        panelhelper::applylabelshadow(l, black);
    }
    if (apptitlelabel)
        apptitlelabel->set_text_color(white);
    if (appmotolabel)
        appmotolabel->set_text_color(panelhelper::color_darken(white, 5));
    mark(QStringLiteral("splash shown"));
}

void main::usersignedin_startapp()
{
    rt::log(log_id, QStringLiteral("UserSignedIn_StartApp"));
    // Main2 has to open even when the players cannot be read, so the error ends here as a log
    // line.
    try {
        if (starter::get().db.userexists(QString()))
            rt::start(dbuseraccount::instance().remote_update_nickname(
                QString(), QString::fromLatin1(dbuseraccount::default_user)));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Players not read: ") + e.message());
    }
    pagestack::get().startactivity(QStringLiteral("Main2"));
}

// ---- application events ----

void main::application_background() { pagestack::get().application_background(); }

void main::application_foreground() { pagestack::get().application_foreground(); }

void main::application_active() { pagestack::get().application_active(); }

bool main::application_openurl(const QString& url, const QVariant& data, const QString& source_application)
{
    // A sign-in redirect carries codes in its query: only the address without it is logged.
    rt::log(log_id, QStringLiteral("Application_OpenUrl: ") +
                        QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString());
    return dbuseraccount::instance().auth.open_url(url, data, source_application);
}

// Call once for each window: a second call would connect the signals again and deliver every event
// twice.
void main::connect_window(rt::main_window* window)
{
    connect(window, &rt::main_window::background, this, &main::application_background);
    connect(window, &rt::main_window::foreground, this, &main::application_foreground);
    connect(window, &rt::main_window::active, this, &main::application_active);
    connect(window, &rt::main_window::open_url, this,
            [this](const QString& url) { application_openurl(url, QVariant(), QString()); });
}

// ---- reminders ----

namespace {
desktop_notifications::settings notification_settings()
{
    desktop_notifications::settings s;
    s.icon = rt::files::combine(rt::folders::assets(), QStringLiteral("iconpro100.png"));
    return s;
}
}  // namespace

// The result serves as an exit code: 0 when the reminder was shown or left to a running
// application, which would otherwise remind a second time, and 1 when it could not be shown.
int main::remind(const QStringList& arguments)
{
    if (single_instance::own_run_here()) {
        rt::log(log_id, QStringLiteral("Reminder left to the running application"));
        return 0;
    }
    // The text is the argument after "--remind" unless that is itself an option: "--remind Play
    // --silent" gives "Play", while "--remind --silent" takes the default text.
    const qsizetype at = arguments.indexOf(QStringLiteral("--remind"));
    const QString text = at >= 0 && at + 1 < arguments.size() && !arguments[at + 1].startsWith(QLatin1String("--"))
                             ? arguments[at + 1]
                             : QStringLiteral("Reminder for brain training.");
    desktop_notifications notes(notification_settings());
    return notes.show(text, !arguments.contains(QStringLiteral("--silent")), true) ? 0 : 1;
}

void main::install_desktop_notifications(rt::main_window* window)
{
    desktop_notifications::settings s = notification_settings();
    // The action can come after the window is gone, so it holds a guarded pointer and then does
    // nothing.
    QPointer<rt::main_window> w = window;
    s.activate = [w] {
        if (!w)
            return;
        w->showNormal();
        w->raise();
        w->activateWindow();
    };
    // One object serves the process: a further call deletes the earlier one, and start_reminders
    // registers its successor. The object has to stay alive because the helper is given only its
    // pointer.
    static desktop_notifications* notes = nullptr;
    delete notes;
    notes = new desktop_notifications(std::move(s));
    start_reminders(notes);
}

void main::start_reminders(notification_delivery* delivery)
{
    // Delivery and handler are set before the early return below, so reminders the person sets
    // later in this run still have both.
    notificationhelper::set_delivery(delivery);
    // What no page asked for (the start's own scheduling) is told in the start's words when a reminder
    // comes only while Quorvel runs.
    notificationhelper::on_not_kept_unasked([](notificationhelper::not_kept why, const QString& folder) {
        const QList<notificationdata> pending = notificationhelper::get().getallnotifications();
        // One pending reminder that would not come while Quorvel is closed is enough to tell. Its
        // ticks become local time first, since the test takes a time of day.
        if (std::any_of(pending.cbegin(), pending.cend(), [](const notificationdata& n) {
                return !notificationhelper::reminds_while_closed(rt::datetime::to_local(n.Ticks).time());
            }))
            starter::get().tell_reminders_not_kept(why, folder);
    });
    // Settings this start could not read (kept in memory from empty) say nothing of the reminders:
    // the units stay as the settings file last set them, until the person sets reminders this run.
    const rt::kvstore& kvs = appstate::get().globalkvs;
    // Both conditions are needed: a store that is in memory because it cannot be written does not
    // stop here and is scheduled as usual.
    if (kvs.in_memory() && kvs.refused_writes() == rt::kvstore::unwritable::no) {
        rt::log(log_id, QStringLiteral("Settings not read: the reminders stay as they are"), 0xFFFF0000);
        return;
    }
    misc::get().set_schedule();
}

}  // namespace qv
