#pragma once
// One open page: the page object binds a page module to a navigation page and turns the page's
// layout events into the module's page contract, called by name ("Globals", "Set_Activity",
// "Activity_Create", "Activity_Resume", "Activity_Pause", "AddView_To_ActivityPanel",
// "LoadLayout", "RemoveAllViews"; a sub the module lacks is skipped). The first layout
// creates the page; every later one (a settled change of size) clears it, pauses it and creates
// it again. The object is a child of its navigation page and goes with it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>

#include "platform/modules.h"

namespace qv {

namespace rt {
class page;
class view;
}  // namespace rt

class activityclass : public QObject {
    Q_OBJECT
public:
    activityclass() = default;

    QPointer<rt::sub_host> parentmodule;  // null: a page without a module
    QString activityevent;                // the page key
    QPointer<rt::page> activityview;      // the navigation page
    int activitywidth = 0;
    int activityheight = 0;
    bool firsttime = false;  // true until the end of the first creation
    // The module's creation failed and the page shows that its data could not be read; the next
    // resume (coming back to it) or layout tries to build it again.
    bool unreadable = false;
    qint64 ar_last_time = 0;  // ticks of the last accepted resume
    // The installation's file whose damage stopped the page (empty: none).
    QString damaged_file;
    // Why the page's data could not be read, as the failure said it (the page names the reason).
    QString unreadable_why;

    static constexpr qint64 resume_debounce_ms = 100;

    // Binds the module and the key and shows a new navigation page at once.
    void initialize(rt::sub_host* module, const QString& event_name);
    void activity_resize(int width, int height);
    void activity_disappear();
    // The module's creation: Globals, Set_Activity, Activity_Create, then a resume.
    void startactivity();
    // The page's data could not be read (its module says so, or its creation threw): the page is
    // emptied and shows pagestack::unreadable_page.
    void show_unreadable(const QString& why);
    // A layout file of the page failed to load (pagestack::layout_damaged): once the code that
    // loaded it has stopped, the page closes and the damage is told over the page below; the main
    // menu, or a page that is no longer current, shows the damage in its place.
    void installation_damaged(const QString& file);
    // The page whose root panel holds the view, or nullptr.
    static activityclass* holding(rt::view* v);
    // Dropped when the last accepted resume was resume_debounce_ms ago or less.
    void activity_resume();
    // A failure inside the module's pause is logged; the pause counts as done.
    void activity_pause(bool user_closed);
    // Escape on the page: the module's Back (page_module::back_key); nothing for other modules.
    // An unreadable page closes, unless it is the main menu.
    void back_key();
    // Closes this page (the page stack's goback with its key).
    void finish();
    void addview(rt::view* v, int left, int top, int width, int height);
    void loadlayout(const QString& name);
    void removeallviews();
    // Every view under the page's root panel, at any depth.
    QList<rt::view*> getallviewsrecursive() const;
    QRgb getcolor() const;
    void setcolor(QRgb color);
    int getwidth() const { return activitywidth; }
    int getheight() const { return activityheight; }

    // The page's root panel (covers the whole page); nullptr once the page is gone.
    rt::view* root() const;
    bool has_module() const { return !parentmodule.isNull(); }

private:
    void resume(bool forced);
    void damaged_now();
    QString damage_pending_;  // the file told once the loading code has stopped
    void close_without_module();
};

}  // namespace qv
