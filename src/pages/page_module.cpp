/*
 * Registers the page contract by name and forwards each call to a virtual function, so a page
 * overrides just what it needs. A build runs globals(), set_activity() and activity_create() in
 * that order: the first drops the earlier page, the second supplies the page object and panel that
 * layouts and views go into. The lifetime life_ is renewed at each build and when the page goes,
 * which ends the waits tied to it.
 */
#include "pages/page_module.h"

#include <QVariantMap>

#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform_ui/layout.h"
#include "platform_ui/page.h"
#include "platform_ui/view.h"

namespace qv {

page_module::page_module(const QString& name) : rt::code_module(name)
{
    // The subs call through this object when they run, after construction, so a derived page's
    // overrides are reached although the base registers them.
    def(QStringLiteral("Globals"), [this] { globals(); });
    def(QStringLiteral("Set_Activity"), [this](QObject* a) { set_activity(qobject_cast<activityclass*>(a)); });
    def(QStringLiteral("Activity_Create"), [this](bool first_time) { activity_create(first_time); });
    def(QStringLiteral("Activity_Resume"), [this] { activity_resume(); });
    def(QStringLiteral("Activity_Pause"), [this](bool user_closed) { activity_pause(user_closed); });
    def(QStringLiteral("AddView_To_ActivityPanel"), [this](const QVariantMap& m) {
        addview_to_activitypanel(qobject_cast<rt::view*>(m.value(QStringLiteral("View")).value<QObject*>()),
                                 m.value(QStringLiteral("Left")).toInt(), m.value(QStringLiteral("Top")).toInt(),
                                 m.value(QStringLiteral("Width")).toInt(), m.value(QStringLiteral("Height")).toInt());
    });
    def(QStringLiteral("LoadLayout"), [this](const QString& name) { loadlayout(name); });
    def(QStringLiteral("RemoveAllViews"), [this] { removeallviews(); });
    def(QStringLiteral("ExitApplication"), [this] { exitapplication(); });
}

void page_module::globals()
{
    activity = nullptr;
    activitypanel = nullptr;
    life_.renew();
}

rt::view* page_module::back_view() const
{
    const rt::view* root = activity ? activity->root() : nullptr;
    if (!root)
        return nullptr;
    // The first match in the order of views_below() wins. A button of that name inside an overlay
    // is passed over, so a dialog's button is not taken for the page's.
    for (rt::view* v : root->views_below())
        if (v->name().compare(QStringLiteral("btnback"), Qt::CaseInsensitive) == 0 && v->isVisible() &&
            !v->enclosing_overlay())
            return v;
    return nullptr;
}

void page_module::back_key()
{
    rt::view* back = back_view();
    // Checked again here because an override of back_view() may return a view that is hidden,
    // disabled or in an overlay.
    if (!back || !back->isVisible() || !back->isEnabled() || back->enclosing_overlay())
        return;
    // As a tap: the signal, then the owner's event.
    const QPointer<rt::view> alive(back);
    // A slot may close the page and delete the view, hence the guarded pointer before the event is
    // fired.
    emit back->clicked();
    if (alive)
        back->fire(QStringLiteral("Click"));
}

void page_module::set_activity(activityclass* a)
{
    activity = a;
    activitypanel = new rt::view;
    activitypanel->set_name(QStringLiteral("activitypanel"));
    // Covers the root at the size activity_resize() stored just before the build.
    if (a && a->root())
        a->root()->add_view(activitypanel, 0, 0, a->getwidth(), a->getheight());
    if (a && a != watched_page_) {
        // The page's waits end with its page object (the page was closed); one watch per page
        // object, however often the page is built again on it.
        watched_page_ = a;
        // The pointer a is compared and never followed, as the object is ending. QPointers to it
        // are already null at this signal, hence the null test; if the module has moved on to a
        // newer page, that page's waits are left running.
        connect(a, &QObject::destroyed, this, [this, a] {
            if (activity.isNull() || activity.data() == a) {
                life_.renew();
                page_closed();
            }
        });
        // However the page goes (Back, the quit, the restart), its waits end before any of its
        // views does: a dialog of the page that completes as cancel while it goes resumes nothing.
        if (rt::page* p = a->activityview)
            connect(p, &rt::page::going, this, [this, a] {
                // The same test as above: an old page that goes late does not end the waits of a
                // newer one.
                if (activity.isNull() || activity.data() == a)
                    life_.renew();
            });
    }
}

void page_module::activity_create(bool) {}

void page_module::page_closed() {}

void page_module::activity_resume() {}

// An override that does not call this base leaves lastactivityname as it was.
void page_module::activity_pause(bool) { pagestack::get().lastactivityname = identity(); }

void page_module::addview_to_activitypanel(rt::view* v, int left, int top, int width, int height)
{
    // Between globals() and set_activity() there is no panel, and a view handed over then is not
    // placed.
    if (v && activitypanel)
        activitypanel->add_view(v, left, top, width, height);
}

void page_module::loadlayout(const QString& name)
{
    if (activitypanel)
        rt::layout::load(activitypanel, name, this);
}

void page_module::removeallviews()
{
    // Empties the panel but keeps it, so another layout can be loaded into it.
    if (activitypanel)
        activitypanel->remove_all_views();
}

bool page_module::take_input(const page_input&) { return false; }

void page_module::clear_input() {}

void page_module::exitapplication() { pagestack::get().exitapplication(); }

}  // namespace qv
