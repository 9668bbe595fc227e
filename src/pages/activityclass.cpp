/*
 * Drives a page module from the signals of its navigation page. The first layout builds the page
 * through startactivity(); a later one removes the views, pauses the module and builds again on
 * the same object. A creation that throws ends in show_unreadable(), and the unreadable flag then
 * changes what Back and the next resume do. Module code may delete this object while it runs, so
 * startactivity() checks a QPointer to itself before it touches members again.
 */
#include "pages/activityclass.h"

#include <QVariantMap>
#include <exception>
#include <utility>

#include "pages/page_module.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 21;
// The page whose module is building it now (its creation runs).
QPointer<activityclass> building;
}  // namespace

activityclass* activityclass::holding(rt::view* v)
{
    // Climbs the widget parents to the nearest page. initialize() makes the page object a direct
    // child of that page, so a search of direct children finds it.
    for (QWidget* w = v; w; w = w->parentWidget())
        if (auto* p = qobject_cast<rt::page*>(w))
            return p->findChild<activityclass*>(QString(), Qt::FindDirectChildrenOnly);
    // A panel not yet placed in its page: the page being built.
    return building;
}

void activityclass::installation_damaged(const QString& file)
{
    rt::log(log_id, QStringLiteral("ActivityClass %1: the installation's file %2 is damaged").arg(activityevent, file),
            0xFFFF0000);
    damaged_file = file;
    // A name already waiting means a call is already posted. If files a and b are reported before
    // it runs, there is one post and b is the one told.
    if (!std::exchange(damage_pending_, file).isEmpty())
        return;
    // After the code that loaded the layout has stopped (it may go on to its catch).
    rt::post([self = QPointer<activityclass>(this)] {
        if (self)
            self->damaged_now();
    });
}

void activityclass::damaged_now()
{
    pagestack& s = pagestack::get();
    // Emptied first, so damage reported from here on posts a new call. damaged_file is set again
    // because a rebuild in between clears it in startactivity().
    const QString file = std::exchange(damage_pending_, QString());
    damaged_file = file;
    // Captures the file name by value and not this object, which may be gone when the way back
    // completes.
    const auto tell = [file] {
        if (const auto& t = pagestack::get().tell_damaged_installation)
            t(file);
    };
    // Back where the person came from, and told there (a box over a closing page would close with it).
    if (activityevent != QLatin1String("Main2") && s.current() == this) {
        s.goback(activityevent, this).on_complete([tell](const auto&) { tell(); });
        return;
    }
    // A creation that threw has already put up the unreadable page; it is not built a second time.
    if (!unreadable)
        show_unreadable(QStringLiteral("damaged installation file ") + file);
    tell();
}

void activityclass::initialize(rt::sub_host* module, const QString& event_name)
{
    rt::log(log_id, QStringLiteral("Initializing ") + event_name);
    firsttime = true;
    parentmodule = module;
    activityevent = event_name;
    auto* p = new rt::page;
    // The navigation page owns this object from here on and deletes it along with itself.
    setParent(p);
    activityview = p;
    // Connected before the push below, so a layout signal sent during the push is not missed.
    connect(p, &rt::page::layout, this, &activityclass::activity_resize);
    connect(p, &rt::page::disappeared, this, &activityclass::activity_disappear);
    connect(p, &rt::page::back_pressed, this, &activityclass::back_key);
    if (rt::nav_controller* nav = pagestack::get().navcontrol)
        nav->push(p);
    else
        rt::log(log_id, QStringLiteral("No navigation controller: page ") + event_name + QStringLiteral(" not shown"));
}

void activityclass::back_key()
{
    // The module's views are gone from an unreadable page, so its own Back is not asked.
    if (unreadable) {
        if (activityevent != QLatin1String("Main2"))
            finish();
        return;
    }
    // A module can be built on another page object by now; Escape on this page must not act on
    // that one.
    if (auto* m = qobject_cast<page_module*>(parentmodule.data()); m && m->activity == this)
        m->back_key();
}

rt::view* activityclass::root() const { return activityview ? activityview->root() : nullptr; }

void activityclass::activity_resize(int width, int height)
{
    rt::log(log_id, QStringLiteral("ActivityClass Activity_Resize Width=%1, Height=%2, ActivityEvent=%3")
                        .arg(width)
                        .arg(height)
                        .arg(activityevent));
    // Stored before the build, because page_module::set_activity sizes its panel from these two
    // values.
    activityheight = height;
    activitywidth = width;
    if (!firsttime) {
        if (rt::view* r = root())
            r->remove_all_views();
        activity_pause(false);
    }
    if (has_module())
        startactivity();
    else
        close_without_module();
}

void activityclass::close_without_module()
{
    // Nothing to show: the page closes itself, so the page below (or the main menu) comes back.
    rt::log(log_id, QStringLiteral("ActivityClass ") + activityevent + QStringLiteral(" has no page module: closing"));
    pagestack& s = pagestack::get();
    // The current page closes through the stack. One the stack does not hold under its key, yet
    // shown on top, is popped from the navigation directly; otherwise the page is left where it
    // is.
    if (s.current() == this) {
        finish();
    } else if (s.page(activityevent) != this && s.navcontrol && activityview && s.navcontrol->top() == activityview) {
        s.navcontrol->pop();
    }
}

void activityclass::activity_disappear() { rt::log(log_id, QStringLiteral("ActivityClass Activity_Disappear")); }

void activityclass::startactivity()
{
    QPointer<activityclass> self(this);
    rt::sub_host* m = parentmodule;
    // Globals has to come first: in page_module it clears the page object and panel that
    // Set_Activity then fills in.
    rt::call_sub(m, QStringLiteral("Globals"));
    rt::call_sub(m, QStringLiteral("Set_Activity"), {QVariant::fromValue<QObject*>(this)});
    pagestack& s = pagestack::get();
    // True when this key has not yet been created in the session. The very first page finds no
    // list, makes it and gets false; a second key gets true on its first build and false on a
    // rebuild.
    bool first = false;
    if (s.activitiesopenedduringsession)
        first = !s.activitiesopenedduringsession->contains(activityevent);
    else
        s.activitiesopenedduringsession.emplace();  // the first page after a start
    // Cleared before the creation and not after it: a damaged layout reported while
    // Activity_Create runs sets damaged_file, and that must last.
    unreadable = false;
    damaged_file.clear();
    unreadable_why.clear();
    // The struct's destructor puts the outer page back on every way out, early returns included,
    // so builds can nest. The outer pointer reads null if that page went meanwhile.
    const QPointer<activityclass> outer = std::exchange(building, this);
    struct restore {
        const QPointer<activityclass>& to;
        ~restore() { building = to; }
    } restore_building{outer};
    try {
        rt::call_sub(m, QStringLiteral("Activity_Create"), {first});
        // The creation may have closed the page and deleted this object; no member may be touched
        // then.
        if (!self)
            return;
        rt::log(log_id, QStringLiteral("ActivityEvent ") + activityevent);
        // Reached only when the creation did not throw, so a failed first attempt still counts as
        // first on the next try.
        if (s.activitiesopenedduringsession)
            s.activitiesopenedduringsession->append(activityevent);
        // A build or rebuild always ends with a resume, so a rebuilt page is never left blank.
        resume(true);
    } catch (const std::exception& e) {
        // Data the page could not read (a damaged database): the page says so instead of
        // showing half of itself, and the person can go on.
        if (!self)
            return;
        show_unreadable(QString::fromUtf8(e.what()));
    }
    if (!self)
        return;
    // Read before it is cleared, so a rebuild does not announce the page again. A creation that
    // ended in show_unreadable is announced too.
    const bool created_first = firsttime;
    firsttime = false;
    if (created_first)
        emit s.page_created(activityevent);
}

void activityclass::show_unreadable(const QString& why)
{
    rt::log(log_id, QStringLiteral("ActivityClass %1 could not be built: %2").arg(activityevent, why), 0xFFFF0000);
    // Flag and reason are set before unreadable_page is called, so that function can read them
    // from the page it is given.
    unreadable = true;
    unreadable_why = why;
    if (rt::view* r = root())
        r->remove_all_views();
    if (pagestack::get().unreadable_page)
        pagestack::get().unreadable_page(this);
}

void activityclass::activity_resume() { resume(false); }

void activityclass::resume(bool forced)
{
    const qint64 now = rt::clock::now();
    // With the last resume at 1000, one at 1100 is dropped and one at 1101 runs. A forced resume
    // passes but still records its time, so an ordinary one close behind a build is dropped.
    if (!forced && now - ar_last_time <= resume_debounce_ms) {
        rt::log(log_id, QStringLiteral("Preventing multiple execution of AR"));
        return;
    }
    if (!has_module())
        return;
    ar_last_time = now;
    if (unreadable) {
        // Back on the page (the data may have been restored meanwhile): built again.
        if (rt::view* r = root())
            r->remove_all_views();
        // A successful build calls resume(true) itself, so going on from here would send
        // Activity_Resume twice.
        startactivity();
        return;
    }
    rt::call_sub(parentmodule, QStringLiteral("Activity_Resume"));
}

void activityclass::activity_pause(bool user_closed)
{
    if (!has_module())
        return;
    // Exceptions stop here, so the close or rebuild that asked for the pause carries on.
    try {
        rt::call_sub(parentmodule, QStringLiteral("Activity_Pause"), {user_closed});
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("ActivityClass Error: ") + e.message());
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("ActivityClass Error: ") + QString::fromUtf8(e.what()));
    }
    // Whatever the page's own pause does, a closed page's waits end with its close.
    auto* page = user_closed ? qobject_cast<page_module*>(parentmodule.data()) : nullptr;
    // Null for a pause that is not a close, as in a rebuild, and for a module that is not a
    // page_module.
    if (page)
        page->end_page_waits();
}

void activityclass::finish() { pagestack::get().goback(activityevent, this); }

void activityclass::addview(rt::view* v, int left, int top, int width, int height)
{
    // page_module reads these same keys back; a key that differs there would give a null view or a
    // 0.
    const QVariantMap m{{QStringLiteral("View"), QVariant::fromValue<QObject*>(v)},
                        {QStringLiteral("Left"), left},
                        {QStringLiteral("Top"), top},
                        {QStringLiteral("Width"), width},
                        {QStringLiteral("Height"), height}};
    rt::call_sub(parentmodule, QStringLiteral("AddView_To_ActivityPanel"), {m});
}

void activityclass::loadlayout(const QString& name)
{
    rt::call_sub(parentmodule, QStringLiteral("LoadLayout"), {name});
}

void activityclass::removeallviews() { rt::call_sub(parentmodule, QStringLiteral("RemoveAllViews")); }

QList<rt::view*> activityclass::getallviewsrecursive() const
{
    rt::view* r = root();
    return r ? r->views_below() : QList<rt::view*>{};
}

QRgb activityclass::getcolor() const
{
    rt::view* r = root();
    // Without a root panel the result is 0, which as a QRgb is fully transparent black.
    return r ? r->color() : 0;
}

void activityclass::setcolor(QRgb color)
{
    if (rt::view* r = root())
        r->set_color(color);
}

}  // namespace qv
