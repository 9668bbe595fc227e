#pragma once
// The settings page ("SettingsPage"): under the title bar one scrolling form with the current
// player (and a button to change player), the year of birth, the interface language, the
// switches for sound effects, the dark look and score comparisons, the account page, and the
// data buttons: back up the database to a file, restore it from a file, export the scores and
// clear all data.
//
// Sound and comparisons belong to the current player (keys "<unique id>soundon" and
// "<unique id>scoreson", default on); the look ("DarkMode") and the language ("languageoverride",
// "lang") belong to the device. A new language rebuilds the page at once (mirrored for Arabic).
//
// Keys: Escape goes back (the window's Back); Tab and Shift+Tab move through the form in reading order; Enter or
// Space press the focused button or switch. The first control has the focus.
#include <QPointer>
#include <QString>
#include <functional>
#include "platform/task.h"

#include "misc/cause_words.h"
#include "pages/page_module.h"
#include "platform/coro.h"
#include "platform/failure_cause.h"
#include "platform/sql.h"
#include "settings/gamedb_backup.h"
#include "ui/page_frame.h"

class QWidget;

namespace qv {

namespace rt {
class view;
class label;
class button;
class dropdown;
class scroll_view;
class switch_view;
}  // namespace rt
class dbuiclass;

class settingspage : public page_module {
    Q_OBJECT
    // Read by start-up's handler of a new sign-in account (by name).
    Q_PROPERTY(bool openingaccountwithoutbeingloggedin MEMBER openingaccountwithoutbeingloggedin)
public:
    static settingspage& get();
    void globals() override;
    void activity_create(bool first_time) override;
    void activity_resume() override;
    void activity_pause(bool) override {}

    // ---- the form ----
    void btnback_click();
    QCoro::Task<void> btnchangeplayer_click();
    // The player chooser (dbuiclass::set_name2) over this page; players that cannot be read are told
    // and the player stays as it was. Completes when the choice has ended.
    rt::handle<void> choose_player();
    QCoro::Task<void> buttonage_click();
    void xpcombobox_language_selectedindexchanged(int index);
    // The language of that display name (the writing direction stays as it is).
    void spinner2_itemclick(const QString& name);
    // The age range chosen from a list.
    QCoro::Task<void> spinner1_itemclick(QString value);
    void xpswitch_sound_valuechanged(bool value);
    void xpswitch_comparisons_valuechanged(bool value);
    QCoro::Task<void> xpswitch_darkmode_valuechanged(bool value);
    void btnaccount_click();
    void loadsettingsvaluestoui();
    // The current player's score summaries again.
    void create_view();

    // ---- the data buttons (settingspage_data.cpp) ----
    // Asks where to save and writes a consistent copy of the database there.
    QCoro::Task<void> senddatabase();
    // Asks for a backup file, confirms, and puts it in place of the database (see gamedb_backup).
    QCoro::Task<void> btnrestore_click();
    void btnsenddata_click();
    QCoro::Task<void> cleardata();
    void avc_complete(bool success, const QString& activity_type);
    // What the person is told of a backup not made (write_copy's refusal; `target`: the file asked
    // for), and of a backup or a restore refused while this run keeps its data in memory for that
    // cause.
    static cause_words::story backup_not_made_story(const gamedb_backup::refused& r, const QString& target);
    static cause_words::story kept_in_memory_story(bool restore, rt::failure_cause cause);

    // The desktop's file dialogs, replaceable in tests: where to save a file (proposing a name),
    // which file to open. Both complete with a path, or "" when the person cancels.
    struct file_dialogs {
        std::function<rt::handle<QString>(const QString& suggested_name, QWidget* parent)> save_as;
        std::function<rt::handle<QString>(QWidget* parent)> open;
    };
    static file_dialogs& dialogs();
    static void reset_dialogs();

    // Kept for the process: the Account button opened the account page while no account was
    // signed in; the next resume after a sign-in lets the person choose the local player.
    bool openingaccountwithoutbeingloggedin = false;

    title_bar title;
    QPointer<rt::view> settingsholderpanel;
    QPointer<rt::scroll_view> settings_scrollview;
    QPointer<rt::view> settingsformpanel;
    QPointer<rt::label> lblplayertitle, lblagetitle, lbllanguagetitle, lblcomparisontitle, lblplayer, labelsound,
        labeldarkmode, lblcomparisons;
    QPointer<rt::button> btnchangeplayer, buttonage, btnaccount, btnbackup, btnrestore, btnsenddata, btncleardata;
    QPointer<rt::dropdown> xpcombobox_language;
    QPointer<rt::switch_view> xpswitch_sound, xpswitch_darkmode, xpswitch_comparisons;
    QPointer<dbuiclass> dbui;

private:
    settingspage();
    QCoro::Task<void> resume();
    QCoro::Task<void> run_choose_player();
    // The player's own key: unique id & name.
    static QString player_key(const QString& name);
    void place_form();
    void apply_theme();
    // Tab order through the form's controls in reading order (right to left when mirrored).
    void set_keyboard_order();
    void rebuild();
    // The language stored for the player and the device, the page built again in it.
    void change_language(int langno, bool set_direction);
    // A message with OK over the page, waited for.
    QCoro::Task<void> tell(QString message, QString title);
    // Tells that a change the data file refused was not saved, and why (the run keeps it).
    void tell_not_saved(rt::failure_cause why, const QString& reason);
    // Stores the player's age; a refusal is told, and the server is then not asked.
    void save_age();
};

}  // namespace qv
