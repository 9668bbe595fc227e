#pragma once
// Start-up's services: the settings stores and the data object (held below every page in
// appstate), the account object, the analytics service and the remote configuration, brought
// up in a fixed order by service_create. The account object reports here, by name, whether a
// user is known; that decides between the main menu and the account page.
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include "platform/task.h"

#include "accounts/dbuseraccount.h"
#include "app/analytics.h"
#include "app/remoteconfig.h"
#include "data/appstate.h"
#include "misc/cause_words.h"
#include "platform/failure_cause.h"
#include "platform/file_place.h"
#include "platform/modules.h"

namespace qv {

class starter : public rt::code_module {
    Q_OBJECT
public:
    static starter& get();
    // Every service new and closed: stores closed, data object and account object reset,
    // analytics and remote configuration uninitialised.
    void globals() override;

    analytics firebaseanalytics;
    rt::kvstore& globalkvs;      // "qvsettings.txt", persistent
    rt::kvstore& globalkvstemp;  // "qvsettingstemp.txt", emptied at every start
    dbclass& db;
    dbuseraccount& dbuseraccountclass;  // the one account object
    QString weburl;                     // base address of the server scripts
    QString privacyurl;                 // the privacy-policy page
    QString& lastactivityname;          // the page stack's: the page module that paused last
    bool& righttoleft;                  // globalvars': the interface language is number 6
    remoteconfig cfg;
    bool remoteconfigloaded = false;  // a copy of the remote values began

    // ---- start ----
    void service_create();
    void getapilevel();
    void setlanguageandinitdb();
    void loaddbitems();
    // "ImportComplete" = 1, then the account object looks for the account.
    void initdbuser();
    // Loads the catalogue and checks its game pages against the registered pages (faults logged).
    void loadgames();
    // What the last loadgames found between the catalogue and the game pages (pagestack::check_games).
    QStringList game_page_faults;

    // A data or settings file start-up could not use as it stood (what was done about it).
    struct start_problem {
        enum kind_t {
            data_moved_aside,
            settings_moved_aside,
            in_use,
            unwritable,
            disk_full,
            not_opened,
            not_a_file,           // something else stands where the file should be (place says what)
            no_lock,              // the data folder (file) cannot be locked here: its data is usable
            step_failed,          // a step of the start threw: why names the step and the reason
            reminders_disk_full,  // the reminders' files for the time Quorvel is closed (file: their folder)
            reminders_not_written
        } kind;
        QString file;  // the file kept aside, or the file that could not be used
        QString why;   // what stopped it, for not_opened
        // unwritable, disk_full: the file was read, and only this run's changes are not kept.
        bool read = false;
        // gamedb.db read at the start into this run's memory: its players and scores are shown, the file stays.
        bool scores_kept = false;
        // step_failed: the step keeps something of the person's, so what they do may not be kept.
        bool stores = true;
        rt::files::place place = rt::files::place::file;  // not_a_file: what stands there
        // What stopped a file that could not be used (unset: the kind's cause); told with cause_words.
        std::optional<rt::failure_cause> cause;
        // Several files of its folder, refused for one cause: the folder is named for them all.
        bool whole_folder = false;
    };
    QList<start_problem> start_problems;  // found by the last service_create
    // The message that tells the person about start_problems, in the interface language ("" when none).
    QString start_problems_text();
    // Its title: the data could not be opened, changes cannot be saved, or the start did not finish.
    QString start_problems_title();
    // Shows that message over the first page that opens after this start.
    void tell_start_problems();
    // Tells, with the words of the start, that "gamedb.db" refused a write and the run's players and
    // scores are kept in memory from now on (held: that the run stays on the file another program
    // holds, and only that write was not kept).
    void tell_data_kept_in_memory(const dbclass::setup_problem& problem);
    // The sentence that tells one problem, in the interface language (`folder_told`: told after the
    // sentence that the data folder cannot be locked). A file that could not be used says what that
    // means, then its cause in cause_words' words, with the advice when this run has not told that
    // cause yet.
    QString problem_text(const start_problem& p, bool folder_told = false);
    // Tells, with the words of the start, that the settings file refused a write and the run's
    // settings are kept in memory from now on.
    void tell_refused_writes(const rt::kvstore& store);
    // Tells, with the words of the start, that the files that remind while Quorvel is closed could not
    // be written in folder (over the first page, or at once when it has shown).
    void tell_reminders_not_kept(rt::failure_cause cause, const QString& folder);

    // ---- account events (also reached by name) ----
    void signedin();
    void dbuseraccount_noaccountfound();
    void dbuseraccount_loginsucceeded();
    void dbuseraccount_accountcreationsucceeded();
    QCoro::Task<bool> dbuseraccount_oauthaccountcreated();

    // ---- remote configuration ----
    void getremoteconfig();
    void remoteconfig_initialized();
    void remoteconfig_initializationfailed(const QString& error);
    void remoteconfig_fetchedandactivatedwithcompletion(int status, const QString& error);
    static bool numtoboolean(int value) { return value == 1; }
    void config_fetchedwithcompletion(int, const QString&) {}
    // The pieces of a remote list text: split at every ",", empty pieces at the end dropped;
    // a text without a comma (also "") is one piece.
    static QStringList split_remote_list(const QString& text);

private:
    // A refused write of the run told over the page, after the event that found it; with the start's
    // problems while their box is still to come. A folder and cause told already this run are not
    // told again: the person knows what is kept only until Quorvel closes there.
    void tell_changes_not_saved(const start_problem& p);
    // The files of one folder read into this run and refused for one cause, as one problem each.
    static QList<start_problem> one_per_folder(const QList<start_problem>& problems);
    // Whether this run has told what its changes at that problem's folder and cause come to.
    bool told_for_folder(const start_problem& p) const;
    void mark_told_for_folders(const QList<start_problem>& problems);
    QList<start_problem> pending_not_saved_;                 // refused in the event now running
    QList<QPair<rt::failure_cause, QString>> folders_told_;  // (cause, folder) told kept until Quorvel closes
    // One problem's words added to a box's story; the start problems' story, in order.
    void add_problem(cause_words::story& story, const start_problem& p, bool folder_told);
    cause_words::story start_problems_story();
    starter();
    void reset_values();
    // The steps of service_create, in order.
    void begin_start_problems();  // a new run: no problem found, no cause told
    void start_system();          // the system's version, analytics
    // What writes cut short by a kill left in Quorvel's folders (rt::files::remove_left_temporaries).
    void remove_left_temporaries();
    void open_settings_stores();  // the two settings stores (in memory at worst)
    void open_data();             // the databases and the language; what they could not use
    static void choose_appearance();
    void start_account();  // the account object, or the import first; it decides the first page
    void log_analytics_event(const QString& name);
    bool stored_true(const QString& key) const;
    // Whether the player's year of birth has still to reach the server (false when it cannot be read).
    bool yob_update_due(const QString& name);
    // Opens a settings store; one whose file cannot be used keeps its values in memory this run.
    void open_store(rt::kvstore& store, const QString& dir, const QString& name);
    // What a step of the start keeps: the person's data (settings, players, scores, what the run
    // writes later), or nothing of the person's (its failure loses nothing the person does).
    enum class step_keeps { persons_data, nothing };
    // Runs one step of the start: a failure is logged and becomes a start problem, and the start goes
    // on. False when the step failed.
    bool start_step(const QString& step, step_keeps keeps, const std::function<void()>& run);
    // A file that could not be used: told as what stands in its place where that is no file.
    // read: the file's values were read (only its changes are not kept).
    void add_file_problem(start_problem::kind_t kind, const QString& file, const QString& why = {}, bool read = false,
                          std::optional<rt::failure_cause> cause = std::nullopt);
    // How a settings file that was read but refuses writes is told: a full disk, or a file not written.
    static start_problem::kind_t refused_kind(const rt::kvstore& store);
    // Shows the start problems' message box once per start (over the page showing).
    void show_start_problems();
    bool start_problems_shown_ = false;
    bool no_lock_told_ = false;  // the folder that cannot be locked was told (once per process)
    // Opens the first page after the splash; when that fails, the main menu, which tells what it cannot read.
    void open_first_page(const std::function<void()>& open);
    QMetaObject::Connection tell_on_first_page_;
};

}  // namespace qv
