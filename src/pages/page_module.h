#pragma once
// The base of page modules. A page module is a code module with the page contract: the page
// object calls its subs by name ("Globals", "Set_Activity", "Activity_Create", "Activity_Resume",
// "Activity_Pause", "AddView_To_ActivityPanel", "LoadLayout", "RemoveAllViews"), which this base
// registers and routes to the virtual functions below. A page that is opened with data takes it
// as one typed record (a struct in a lower layer: misc/howtodata.h, misc/pagerecords.h):
//
//   class howto2 : public page_module {
//   public:
//       static howto2& get();  // the one module object behind every opening of the page
//       bool take_input(const page_input& input) override { return input.take(howtoinfo); }
//       void clear_input() override { howtoinfo = howtodata{}; }  // an opening without a record
//       void activity_create(bool first_time) override { loadlayout("howto2"); show_howto(howtoinfo); }
//   private:
//       howto2() : page_module(QStringLiteral("howto2")) {}
//       howtodata howtoinfo;  // this opening's record
//   };
//   const page_registrar<howto2> registered(QStringLiteral("HowTo2"));  // in howto2.cpp
//
// An opener hands the record over and never sets the module's fields:
//   pagestack::get().open(QStringLiteral("HowTo2"), howtodata{...});
// A page without input opens with pagestack::get().startactivity(QStringLiteral("About")).
#include <QPointer>
#include <QString>

#include "pages/page_input.h"
#include "platform/lifetime.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
}

class activityclass;

class page_module : public rt::code_module {
    Q_OBJECT
public:
    explicit page_module(const QString& name);

    // A new page: no page object and no panel yet; ends the waits of the earlier page. Runs
    // at every opening and rebuild of the page and at a restart; overrides call it first.
    void globals() override;
    // Keeps the page object and adds a new activitypanel covering its root panel.
    virtual void set_activity(activityclass* a);
    virtual void activity_create(bool first_time);
    virtual void activity_resume();
    // Records this module as the last paused page (pagestack::lastactivityname).
    virtual void activity_pause(bool user_closed);
    virtual void addview_to_activitypanel(rt::view* v, int left, int top, int width, int height);
    // Loads the designed layout into activitypanel, with this module receiving its events.
    virtual void loadlayout(const QString& name);
    virtual void removeallviews();
    // The record the page is opened with (pagestack::open), taken before the page is opened:
    // false when the page takes no record of that type (the default: a page without input).
    virtual bool take_input(const page_input& input);
    // Sets what take_input sets back to its initial values. The page stack calls it when the page
    // opens without a record, so no field of an earlier opening shows again.
    virtual void clear_input();
    // The view that is the page's Back: by default the first "btnback" showing (the title bar's);
    // nullptr when the page has none (the main menu).
    virtual rt::view* back_view() const;
    // Escape on the page: a tap on back_view() when it shows and is enabled.
    virtual void back_key();
    // The page object this module last built is gone (the page closed): drops what only that page
    // used (pictures, a game's engine), which the next opening makes again.
    virtual void page_closed();
    // The application's restart.
    void exitapplication();

    // The text that identifies this module (stored in pagestack::lastactivityname).
    QString identity() const { return module_name(); }
    // Owner for the page's waits: they end when the page is built again, closes or the
    // application restarts, so no earlier coroutine touches a newer page.
    const rt::lifetime& page_life() const { return life_; }
    // The page was closed: its waits end now, not when its page object goes a little later (a
    // worker's end arriving in between would act for a page that is gone).
    void end_page_waits() { life_.renew(); }

    QPointer<activityclass> activity;
    QPointer<rt::view> activitypanel;

private:
    rt::lifetime life_;
    QPointer<activityclass> watched_page_;  // the page object whose end is watched
};

}  // namespace qv
