#pragma once
// The page stack: the open pages by page key, the last one current. Pages are opened, closed,
// paused and resumed as a whole only here; the navigation controller shows them. Page modules
// are found by name in a registry that each page module fills from its own source file
// (page_registrar), so the stack never includes a page.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "pages/page_input.h"
#include "platform/coro.h"
#include "platform/lifetime.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class nav_controller;
class view;
}  // namespace rt

class activityclass;

class pagestack : public rt::code_module {
    Q_OBJECT
public:
    static pagestack& get();
    // Empties the stack, forgets the pages opened so far and ends the pending waits.
    void globals() override;

    // ---- registry of page modules (names are matched without regard to case) ----
    using page_factory = std::function<rt::sub_host*()>;
    static void register_page(const QString& name, page_factory factory);
    // A game's page, under its page key: the catalogue's upper-case "acttxt".
    static void register_game(const QString& key, page_factory factory);
    // What does not match between the catalogue's game page keys and the pages: a catalogue game
    // without a page, a game page without a catalogue row, a key that is not upper case. One line
    // per fault, naming the key; empty when they match.
    static QStringList check_games(const QStringList& catalogue_keys);
    // The module registered under the name (created on first use), or nullptr.
    static rt::sub_host* find_page(const QString& name);
    // Whether a module is registered under the name (without creating it).
    static bool is_registered(const QString& name);
    // The names of the title map: the catalogue's game pages (in game id order, written by the
    // build from the catalogue), the survey and the filtered games list.
    static const QStringList& titlemap_names();

    // ---- state ----
    QPointer<rt::nav_controller> navcontrol;  // the window's one navigation controller
    // Keys of every page created since the start; unset until the first page is created.
    std::optional<QStringList> activitiesopenedduringsession;
    // Upper-case names that open a game page (and two other pages) by name.
    QStringList activitytitlemap;
    // The identity of the page module that paused last (its module name).
    QString lastactivityname;
    // Start-up's restart (exitapplication calls it with the page stack emptied).
    std::function<void()> restart;
    // Fills the emptied root of a page whose module failed to build it: a text that its data
    // could not be read and a way on (the ui layer sets it; unset, the page stays empty).
    std::function<void(activityclass* page)> unreadable_page;
    // Tells the person that the installation is damaged: the file named could not be read (the
    // ui layer sets it; shown over the page current when it is called).
    std::function<void(const QString& file)> tell_damaged_installation;
    // A layout file failed as it was loaded into the panel: the page that holds the panel closes
    // (the person is back on the page below, Back and Escape as before) and the damage is told;
    // the main menu, with nothing below it, shows the damage instead. A panel outside any page
    // (a dialog's) is only told. Set as the layouts' damaged handler.
    void layout_damaged(rt::view* panel, const QString& file);

    QStringList keys() const;
    int count() const { return int(stack_.size()); }
    bool contains(const QString& key) const;
    activityclass* page(const QString& key) const;  // nullptr when absent
    activityclass* current() const;                 // the last page, or nullptr
    QString current_key() const;

    // Fills activitytitlemap with titlemap_names().
    void fill_titlemap();
    // The module the title map gives for the name (upper case), or nullptr.
    rt::sub_host* titlemap_module(const QString& name) const;

    // ---- navigation ----
    // Opens the module under the key without a record (a page module's input is cleared first,
    // page_module::clear_input); nothing happens when the current page has that key.
    void startactivity(rt::sub_host* module, const QString& key);
    // Opens the module registered under the key.
    void startactivity(const QString& key);
    void startactivitywithstringname(const QString& name);
    // Opens the page under the key with its input: the page's module takes the record
    // (page_module::take_input), then the page opens as with startactivity. A key without a page,
    // or a page that takes no record of that type, opens nothing (logged) and gives false.
    template <class R>
    bool open(const QString& key, R record)
    {
        return open_with(key, page_input(std::move(record)));
    }
    bool open_with(const QString& key, const page_input& input);
    // Closes the current page when its key is `event` (and, when given, its page object is
    // `caller`) and resumes the page below 200 ms later, or opens the main menu when none is
    // left. A key that is not the current page's closes nothing.
    rt::handle<void> goback(const QString& event, const activityclass* caller = nullptr);
    // Removes from the stack every key not in the list (no pause, no navigation change).
    void cleanupactivities(const QStringList& allowed);
    void pausecurrentactivity(bool user_closed);
    void pauseactivitybyeventkey(const QString& key, bool user_closed);
    // The application's restart: every page goes (none is paused), then start-up runs again.
    void exitapplication();

    // ---- application events ----
    void application_background();
    void application_foreground();
    void application_active() {}

signals:
    // A page object created its page module's page for the first time.
    void page_created(const QString& key);

private:
    pagestack();
    friend class activityclass;
    QCoro::Task<void> goback_task(QString event, QPointer<const activityclass> caller);
    void put(const QString& key, activityclass* a);
    void open_page(rt::sub_host* module, const QString& key, bool with_record);
    void remove(const QString& key);

    struct entry {
        QString key;
        QPointer<activityclass> page;
    };
    QList<entry> stack_;
    rt::lifetime life_;  // waits of the stack (goback); ended at a restart
};

// Registers a game's page module class under its page key (see register_game).
template <class T>
struct game_registrar {
    explicit game_registrar(const QString& key)
    {
        pagestack::register_game(key, [] { return static_cast<rt::sub_host*>(&T::get()); });
    }
};

// Registers a page module class (one with a static get()) under its name:
//   static const qv::page_registrar<main2> registered(QStringLiteral("Main2"));
template <class T>
struct page_registrar {
    explicit page_registrar(const QString& name)
    {
        pagestack::register_page(name, [] { return static_cast<rt::sub_host*>(&T::get()); });
    }
};

}  // namespace qv
