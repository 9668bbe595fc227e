#pragma once
// The application's entry module: its start (application_start, also the restart), the splash
// page and its sequence, the opening of the main menu once a user is known, and the
// application events of the window. The page stack itself is pagestack (below the pages).
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/coro.h"
#include "platform/lifetime.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class image_view;
class label;
class main_window;
class nav_controller;
class page;
}  // namespace rt
class notification_delivery;

// Where the import of the older edition's data plugs into start-up (set by the import's own
// code). Unset: no import. The first page never waits for the import: it runs behind it.
struct import_hooks {
    std::function<bool()> due;                            // older data waits and may be tried again
    std::function<void()> checktry_dataimportfromoldapp;  // starts the import (end of the splash wait)
};

class main : public rt::code_module {
    Q_OBJECT
public:
    static main& get();
    void globals() override;

    QPointer<rt::page> page1;  // the splash page
    QPointer<rt::image_view> splashimageview;
    QPointer<rt::label> apptitlelabel;
    QPointer<rt::label> appmotolabel;
    bool trydataimport = false;  // older data waits to be imported at this start
    import_hooks import;         // kept across restarts
    bool open_admin = false;     // started with "--admin": the admin page opens over the first main menu (main2)

    static constexpr qint64 splash_wait_ms = 2000;

    rt::nav_controller* navcontrol() const;
    bool import_available() const { return import.due && import.checktry_dataimportfromoldapp; }

    // The start sequence (and the restart): modules' globals, title map, services, splash page.
    void application_start(rt::nav_controller* nav);
    // The splash page's layout event: starts the splash sequence.
    void page1_resize(int width, int height);
    // Opens the main menu (a user is known, or the import has finished).
    void usersignedin_startapp();

    // ---- application events ----
    void application_background();
    void application_foreground();
    void application_active();
    // Hands the address to the account object's authentication service; true when it was a
    // sign-in redirect the service handled.
    bool application_openurl(const QString& url, const QVariant& data, const QString& source_application);
    // Routes the window's application events to the subs above (once per window).
    void connect_window(rt::main_window* window);

    // Logs a start-up phase with the time since the previous one and since the process began.
    void mark(const QString& phase);
    // The process began at this monotonic time (ms); set by the entry, else the first start.
    static void set_process_start(qint64 monotonic_ms);

    // "--remind [text] [--silent]" (the reminders' user timer runs it): shows the reminder, unless
    // a running application shows its own; the process's exit code.
    static int remind(const QStringList& arguments);
    // The desktop's notifications below notificationhelper, the reminders scheduled again from the
    // store; a click on one raises the window. Only the program calls it.
    static void install_desktop_notifications(rt::main_window* window);
    // Schedules the stored reminders through the delivery (not owned); a failure to keep them for the
    // time Quorvel is closed is told in the start's words.
    static void start_reminders(notification_delivery* delivery);

    // The running splash sequence (tests wait for it).
    rt::handle<void> splash_sequence_handle() const { return splash_; }

private:
    main();
    QCoro::Task<void> splash_sequence(int width, int height);
    void load_splash(int width, int height);

    rt::lifetime splash_life_;  // a newer splash sequence (or a restart) ends the older one
    rt::handle<void> splash_;
    std::optional<qint64> last_mark_;
    bool first_page_logged_ = false;
};

}  // namespace qv
