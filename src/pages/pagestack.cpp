/*
 * Keeps the open pages in a list whose last entry is the current page, and opens, closes, pauses
 * and resumes them. Page modules register a factory under a name; opening a key finds the module,
 * pauses the current page and puts a new page object at the end. Closing runs the other way: the
 * page is paused and taken off, and after a short wait the one below resumes. The stack, title map
 * and lifetime belong to one shared instance, while the registry is static and outlasts a reset.
 */
#include "pages/pagestack.h"

#include <QHash>

#include "pages/activityclass.h"
#include "pages/page_module.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/layout.h"
#include "platform_ui/nav_controller.h"

namespace qv {

namespace {
constexpr int log_id = 20;
constexpr qint64 goback_wait_ms = 200;

// Built on first use, so registrars in other source files can fill it during static
// initialisation, whatever order those files are initialised in.
QHash<QString, pagestack::page_factory>& registry()
{
    static QHash<QString, pagestack::page_factory> r;
    return r;
}

// Page keys of the game pages registered so far (upper case).
QStringList& game_keys()
{
    static QStringList r;
    return r;
}

QString list_text(const QStringList& items) { return QLatin1Char('[') + items.join(QStringLiteral(", ")) + ']'; }
}  // namespace

pagestack::pagestack() : rt::code_module(QStringLiteral("pagestack"))
{
    globals();
    rt::layout::set_damaged_handler(
        [this](rt::view* panel, const rt::layout_damaged& e) { layout_damaged(panel, e.file()); });
}

pagestack& pagestack::get()
{
    static pagestack instance;
    return instance;
}

// Drops the entries without pausing or deleting a page, since the list holds only weak pointers.
// The title map ends up empty, so fill_titlemap has to run again before names resolve.
void pagestack::globals()
{
    stack_.clear();
    activitiesopenedduringsession.reset();
    activitytitlemap.clear();
    lastactivityname.clear();
    life_.renew();
}

// ---- registry ----

void pagestack::register_page(const QString& name, page_factory factory)
{
    registry().insert(name.toLower(), std::move(factory));
}

rt::sub_host* pagestack::find_page(const QString& name)
{
    const auto it = registry().constFind(name.toLower());
    return it == registry().constEnd() ? nullptr : (*it)();
}

void pagestack::register_game(const QString& key, page_factory factory)
{
    // Kept as written, because the registry's lower-cased copy could no longer show check_games a
    // wrong case.
    game_keys() << key;
    register_page(key, std::move(factory));
}

QStringList pagestack::check_games(const QStringList& catalogue_keys)
{
    QStringList faults;
    const auto upper = [](const QString& key) { return key == key.toUpper(); };
    for (const QString& key : catalogue_keys) {
        if (!upper(key))
            faults << key + QStringLiteral(": a catalogue page key that is not upper case");
        if (!find_page(key))
            faults << key + QStringLiteral(": a catalogue game without a page");
    }
    for (const QString& key : game_keys()) {
        if (!upper(key))
            faults << key + QStringLiteral(": a game page key that is not upper case");
        // Case is ignored so that a key wrong only in case gives one fault: with ACTA in the
        // catalogue and actA as the page, just the upper-case fault above is listed.
        if (!catalogue_keys.contains(key, Qt::CaseInsensitive))
            faults << key + QStringLiteral(": a game page without a catalogue row");
    }
    return faults;
}

bool pagestack::is_registered(const QString& name) { return registry().contains(name.toLower()); }

// ---- the stack ----

QStringList pagestack::keys() const
{
    QStringList out;
    for (const entry& e : stack_)
        out << e.key;
    return out;
}

bool pagestack::contains(const QString& key) const
{
    // Stack keys are compared exactly, unlike registry names: Main2 and main2 find one module but
    // are different entries.
    for (const entry& e : stack_)
        if (e.key == key)
            return true;
    return false;
}

activityclass* pagestack::page(const QString& key) const
{
    for (const entry& e : stack_)
        if (e.key == key)
            return e.page;
    return nullptr;
}

// Can be null even with entries on the stack, because the weak pointer clears itself when the page
// object is destroyed.
activityclass* pagestack::current() const { return stack_.isEmpty() ? nullptr : stack_.last().page.data(); }

QString pagestack::current_key() const { return stack_.isEmpty() ? QString() : stack_.last().key; }

void pagestack::put(const QString& key, activityclass* a)
{
    remove(key);  // a key put again moves to the end
    stack_.append({key, a});
}

void pagestack::remove(const QString& key)
{
    for (qsizetype i = 0; i < stack_.size(); ++i)
        if (stack_[i].key == key) {
            stack_.removeAt(i);
            return;
        }
}

// ---- title map ----

const QStringList& pagestack::titlemap_names()
{
    static const QStringList names{
#include "game_page_keys.inc"
        QStringLiteral("SURVEYACTIVITY"),
        QStringLiteral("GAMESLISTFILTERED"),
    };
    return names;
}

void pagestack::fill_titlemap() { activitytitlemap = titlemap_names(); }

rt::sub_host* pagestack::titlemap_module(const QString& name) const
{
    const QString key = name.toUpper();
    return activitytitlemap.contains(key) ? find_page(key.toLower()) : nullptr;
}

// ---- navigation ----

void pagestack::startactivity(rt::sub_host* module, const QString& key) { open_page(module, key, false); }

void pagestack::open_page(rt::sub_host* module, const QString& key, bool with_record)
{
    rt::log(log_id, QStringLiteral("Main StartActivity: ") + key);
    if (!stack_.isEmpty()) {
        if (current_key() == key)
            return;
        // Has to come before put, which makes the new page current and so the one this call would
        // pause.
        pausecurrentactivity(false);
    }
    if (!with_record)
        if (auto* page = dynamic_cast<page_module*>(module))
            page->clear_input();
    auto* a = new activityclass;
    a->initialize(module, key);
    // A key already deeper in the stack moves up with its new page object: opening B on A, B, C
    // leaves A, C, B.
    put(key, a);
}

void pagestack::startactivity(const QString& key) { startactivity(find_page(key), key); }

bool pagestack::open_with(const QString& key, const page_input& input)
{
    auto* module = dynamic_cast<page_module*>(find_page(key));
    if (!module) {
        rt::log(log_id, QStringLiteral("No page takes input under ") + key + QStringLiteral(": nothing opened"));
        return false;
    }
    if (!module->take_input(input)) {
        rt::log(log_id, QStringLiteral("Page ") + key + QStringLiteral(" takes no such record: nothing opened"));
        return false;
    }
    // Passing true keeps open_page from clearing the input just taken. The result below means the
    // record was accepted; if the key is already current, no new page object is made.
    open_page(module, key, true);
    return true;
}

void pagestack::startactivitywithstringname(const QString& name)
{
    rt::log(log_id, QStringLiteral("StartActivityWithStringName Activity=") + name);
    startactivity(titlemap_module(name), name);
}

// The task starts eagerly, so a matching page is already off the stack when this returns and only
// the resume is still to come. The task holds its own copies of the arguments because it outlives
// this call.
rt::handle<void> pagestack::goback(const QString& event, const activityclass* caller)
{
    return rt::start(goback_task(event, caller));
}

QCoro::Task<void> pagestack::goback_task(QString event, QPointer<const activityclass> caller)
{
    rt::log(log_id, QStringLiteral("going back ") + event);
    // Only the current page closes: a late or second close of a page that is no longer on top
    // (or of a page object that no longer stands for its key) would pop another page.
    const bool stale_caller = !caller.isNull() && caller.data() != current();
    if (stack_.isEmpty() || current_key() != event || stale_caller) {
        rt::log(log_id,
                QStringLiteral("Main.GoBack ") + event + QStringLiteral(" is not the current page: nothing closed"));
        co_return;
    }
    // Pausing finds the page through the stack, so it must precede the removal.
    pauseactivitybyeventkey(event, true);
    rt::log(log_id, QStringLiteral("Main.GoBack Found ") + event + QStringLiteral(" Activity - Removing from Map"));
    remove(event);
    if (navcontrol)
        navcontrol->pop();
    // Bound to life_: a reset or restart during the wait cancels the task here and nothing below
    // runs. The stack is read afresh afterwards, as pages may have come or gone meanwhile.
    co_await rt::sleep(life_, goback_wait_ms);
    if (stack_.isEmpty()) {
        startactivity(QStringLiteral("Main2"));
        co_return;
    }
    if (activityclass* below = current()) {
        try {
            below->activity_resume();
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Main.GoBack resume failed: ") + e.message());
        } catch (const std::exception& e) {
            rt::log(log_id, QStringLiteral("Main.GoBack resume failed: ") + QString::fromUtf8(e.what()));
        }
    }
}

void pagestack::layout_damaged(rt::view* panel, const QString& file)
{
    if (activityclass* a = activityclass::holding(panel)) {
        a->installation_damaged(file);
        return;
    }
    // Told once the code that loaded it has stopped.
    rt::post([file] {
        if (const auto& tell = pagestack::get().tell_damaged_installation)
            tell(file);
    });
}

void pagestack::cleanupactivities(const QStringList& allowed)
{
    rt::log(log_id, QStringLiteral("CleanupActivities"));
    rt::log(log_id, QStringLiteral("CleanupActivities AllowedActivitiesStack=") + list_text(allowed));
    // The stack's keys with the first occurrence of each allowed key taken out.
    QStringList removing = keys();
    // With A, B, C on the stack and A, C allowed, only B is left to remove. Using a copy lets
    // remove change the stack meanwhile.
    for (const QString& k : allowed)
        removing.removeOne(k);
    for (const QString& k : removing) {
        rt::log(log_id, QStringLiteral("Remove ") + k);
        remove(k);
    }
}

void pagestack::pausecurrentactivity(bool user_closed)
{
    if (activityclass* a = current())
        a->activity_pause(user_closed);
}

void pagestack::pauseactivitybyeventkey(const QString& key, bool user_closed)
{
    if (activityclass* a = page(key))
        a->activity_pause(user_closed);
}

void pagestack::exitapplication()
{
    rt::log(log_id, QStringLiteral("ExitApplication"));
    activitiesopenedduringsession.reset();
    stack_.clear();
    // Ends a goback still waiting, which would otherwise find the stack empty and open Main2
    // during the restart.
    life_.renew();
    if (navcontrol)
        navcontrol->set_pages({});
    if (restart)
        restart();
}

// ---- application events ----

void pagestack::application_background()
{
    if (!stack_.isEmpty())
        pausecurrentactivity(false);
}

void pagestack::application_foreground()
{
    // Only the top page resumes, as only it was paused on going to the background; pages further
    // down wait for goback.
    if (activityclass* a = current())
        a->activity_resume();
}

}  // namespace qv
