#include "app/starter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "accounts/account_deletion.h"
#include "accounts/scoresync.h"
#include "accounts/server_config.h"
#include "app/main.h"
#include "app/single_instance.h"
#include "crashreport/crash_reporter.h"
#include "globals/globalvars.h"
#include "helpers/isolated.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "notifications/desktop_notifications.h"
#include "pages/pagestack.h"
#include "platform/file_place.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/stop_point.h"
#include "platform/values.h"
#include "platform_ui/appearance.h"
#include "platform_ui/msgbox.h"
#include "settings/gamedb_backup.h"
#include "ui/colorsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_remote_init_failed = 4983041;
constexpr int log_remote_error = 41048644;
constexpr int log_remote_values = 41048583;
constexpr int log_remote_open_ad = 41048586;
constexpr int log_remote_startup_ad = 41048619;
constexpr int log_remote_ad_interval = 41048636;
constexpr int log_remote_menu_type = 41048637;
constexpr int log_id = 2;
const QString settings_file = QStringLiteral("qvsettings.txt");
const QString temp_settings_file = QStringLiteral("qvsettingstemp.txt");
}  // namespace

starter::starter()
    : rt::code_module(QStringLiteral("starter")),
      globalkvs(appstate::get().globalkvs),
      globalkvstemp(appstate::get().globalkvstemp),
      db(appstate::get().db),
      dbuseraccountclass(dbuseraccount::instance()),
      lastactivityname(pagestack::get().lastactivityname),
      righttoleft(globalvars::get().righttoleft)
{
    def(QStringLiteral("SignedIn"), [this] { signedin(); });
    def(QStringLiteral("DbUserAccount_NoAccountFound"), [this] { dbuseraccount_noaccountfound(); });
    def(QStringLiteral("DbUserAccount_LoginSucceeded"), [this] { dbuseraccount_loginsucceeded(); });
    def(QStringLiteral("DbUserAccount_AccountCreationSucceeded"), [this] { dbuseraccount_accountcreationsucceeded(); });
    def(QStringLiteral("DbUserAccount_AccountCreationSucceeded"),
        [this](const QString&) { dbuseraccount_accountcreationsucceeded(); });
    def(QStringLiteral("DbUserAccount_OauthAccountCreated"),
        [this] { return rt::start(dbuseraccount_oauthaccountcreated()); });
    def(QStringLiteral("LoadDBItems"), [this] { loaddbitems(); });
    def(QStringLiteral("RemoteConfig_Initialized"), [this] { remoteconfig_initialized(); });
    def(QStringLiteral("RemoteConfig_InitializationFailed"),
        [this](const QString& error) { remoteconfig_initializationfailed(error); });
    def(QStringLiteral("RemoteConfig_FetchedAndActivatedWithCompletion"),
        [this](int status, const QString& error) { remoteconfig_fetchedandactivatedwithcompletion(status, error); });
    // Only the module's own values: the stores and the data object belong to appstate, and whoever
    // opened them (start-up, or a test) keeps them open when this module is first used.
    reset_values();
}

starter& starter::get()
{
    static starter instance;
    return instance;
}

void starter::globals()
{
    globalkvs.close();
    globalkvstemp.close();
    db.initialize();
    dbuseraccountclass.globals();
    reset_values();
}

void starter::reset_values()
{
    QObject::disconnect(tell_on_first_page_);
    start_problems.clear();
    start_problems_shown_ = false;
    pending_not_saved_.clear();
    folders_told_.clear();
    firebaseanalytics = analytics{};
    weburl = server_config::get().weburl;
    privacyurl = server_config::get().privacyurl;
    lastactivityname.clear();
    righttoleft = false;
    cfg.reset();
    remoteconfigloaded = false;
}

bool starter::stored_true(const QString& key) const
{
    try {
        return globalkvs.get_bool(key, false);
    } catch (const rt::error&) {
        return false;
    }
}

bool starter::yob_update_due(const QString& name)
{
    try {
        return db.yob_update_needed(name).value_or(false);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Whether the year of birth is due not read: ") + e.message(), 0xFFFF0000);
        return false;
    }
}

// ---- start ----

void starter::service_create()
{
    main& m = main::get();
    begin_start_problems();
    start_step(QStringLiteral("system"), step_keeps::nothing, [this] { start_system(); });
    open_settings_stores();
    m.mark(QStringLiteral("settings stores"));
    open_data();
    m.mark(QStringLiteral("databases and language"));
    start_step(QStringLiteral("appearance"), step_keeps::nothing, [] { choose_appearance(); });
    start_step(QStringLiteral("texts"), step_keeps::persons_data, [this] { loaddbitems(); });
    start_account();
    start_step(QStringLiteral("catalogue"), step_keeps::persons_data, [this] { loadgames(); });
    m.mark(QStringLiteral("account and catalogue"));
    start_step(QStringLiteral("remote configuration"), step_keeps::nothing, [this] { getremoteconfig(); });
}

void starter::begin_start_problems()
{
    start_problems.clear();
    // A new start is a new run: each cause is told in full again.
    cause_words::forget_told();
    pending_not_saved_.clear();
    folders_told_.clear();
    // Told once in the process's life (a restart does not tell it again).
    if (single_instance::runs_unlocked() && !std::exchange(no_lock_told_, true))
        start_problems.append({start_problem::no_lock, rt::folders::documents()});
}

void starter::start_system()
{
    remove_left_temporaries();
    getapilevel();
    // Analytics that cannot be written cost the person nothing: only logged.
    try {
        firebaseanalytics.initialize();
        for (const char* e : {"new_menu_revised", "new_options_12_13_21", "new_options_01_23_22"})
            firebaseanalytics.logevent(QString::fromLatin1(e));
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("Analytics: ") + QString::fromUtf8(e.what()));
    }
}

void starter::remove_left_temporaries()
{
    // The data folder and its own folders are written only by the run that holds its lock.
    const QString docs = rt::folders::documents();
    QStringList removed;
    for (const QString& dir :
         {docs, rt::folders::temporary(), crash_reporter::reports_folder(), crash_reporter::outgoing_folder()})
        removed += rt::files::remove_left_temporaries(dir, rt::folders::lock_file());
    // Other programs keep their units beside the reminders': only the reminders' own go.
    removed +=
        rt::files::remove_left_temporaries(desktop_notifications::default_unit_folder(), QString(),
                                           {desktop_notifications::timer_name, desktop_notifications::service_name});
    if (!removed.isEmpty())
        rt::log(log_id, QStringLiteral("Left by writes cut short, removed: ") + removed.join(QStringLiteral(", ")));
}

void starter::open_settings_stores()
{
    const QString docs = rt::folders::documents();
    start_step(QStringLiteral("settings"), step_keeps::persons_data, [&] {
        open_store(globalkvs, docs, settings_file);
        globalkvstemp.close();
        rt::kvstore::delete_files(docs, temp_settings_file);
        // Holds nothing of an earlier run: a failure is not told, and its writes need not reach the disk.
        // A file that could not be deleted and refuses writes would bring its old values: it starts empty.
        if (!globalkvstemp.open(docs, temp_settings_file, false) || globalkvstemp.in_memory())
            globalkvstemp.open_in_memory();
    });
    // Whatever happened above, the run has its stores (in memory at worst).
    for (rt::kvstore* store : {&globalkvs, &globalkvstemp})
        if (!store->is_open())
            store->open_in_memory();
    // A settings file that refuses a write later in the run is told as one found so here.
    globalkvs.on_refused_writes([this] { tell_refused_writes(globalkvs); });
}

void starter::open_data()
{
    // A database that cannot be used is set aside or kept in memory (setup_problems); whatever
    // else fails here is told, and the account object still decides the first page.
    start_step(QStringLiteral("data"), step_keeps::persons_data, [this] {
        // A restore that never finished leaves its files beside the database; they go before it opens.
        gamedb_backup::remove_leftovers();
        setlanguageandinitdb();
    });
    for (const dbclass::setup_problem& p : db.setup_problems) {
        constexpr start_problem::kind_t kinds[] = {start_problem::data_moved_aside, start_problem::in_use,
                                                   start_problem::unwritable, start_problem::disk_full,
                                                   start_problem::not_opened};
        add_file_problem(kinds[p.kind], p.file, p.why, p.read, p.cause);
        start_problems.last().scores_kept = start_problems.last().read;
    }
    // Data a restore put in place whose current player the settings store did not take (a full disk):
    // the current player follows that data, not the data before.
    start_step(QStringLiteral("current player"), step_keeps::persons_data, [this] { db.follow_restored_data(); });
}

void starter::choose_appearance()
{
    // Dark mode: the stored choice, else the remote switch, else the desktop's appearance.
    if (!appstate::get().globalkvs.containskey(QStringLiteral("DarkMode")) &&
        globalvars::get().remotecfgdata.ForceDarkMode)
        globalvars::get().darkmode = true;
    else
        panelhelper::decide_darkmode();
    panelhelper::get().follow_desktop_appearance();
}

void starter::start_account()
{
    main& m = main::get();
    const bool account = start_step(QStringLiteral("account"), step_keeps::persons_data, [this, &m] {
        // Older data is imported behind the first page (after the splash wait): the sign-in goes on
        // at once, and "ImportComplete" is left to the import.
        if (m.import_available() && m.import.due()) {
            m.trydataimport = true;
            dbuseraccountclass.initialize(QStringLiteral("gamedb.db"), this, weburl, false);
        } else {
            initdbuser();
        }
    });
    // The account object decides the first page; without it the main menu opens.
    if (!account)
        rt::call_sub_delayed(this, QStringLiteral("SignedIn"));
}

bool starter::start_step(const QString& step, step_keeps keeps, const std::function<void()>& run)
{
    QString why;
    try {
        rt::fault_point(("start-" + step.toUtf8().replace(' ', '-')).constData());
        run();
        return true;
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    } catch (...) {
        why = QStringLiteral("unknown failure");
    }
    rt::log(log_id, QStringLiteral("Start-up step \"%1\" failed: %2").arg(step, why), 0xFFFF0000);
    start_problem p{start_problem::step_failed, QString(), step + QStringLiteral(": ") + why};
    // A step that keeps nothing of the person's: its failure loses nothing the person does.
    p.stores = keeps == step_keeps::persons_data;
    start_problems.append(p);
    return false;
}

void starter::open_store(rt::kvstore& store, const QString& dir, const QString& name)
{
    const bool opened = store.open(dir, name);
    if (opened && !store.moved_aside().isEmpty())
        start_problems.append({start_problem::settings_moved_aside, rt::files::combine(dir, store.moved_aside())});
    if (opened && store.refused_writes() == rt::kvstore::unwritable::no)
        return;
    rt::log(log_id, QStringLiteral("Settings kept in memory this run: ") + store.path(), 0xFFFF0000);
    if (!opened) {
        store.open_in_memory();
        add_file_problem(store.was_busy() ? start_problem::in_use : start_problem::unwritable, store.path(), QString(),
                         false, store.open_failure());
        return;
    }
    // Read, but it refuses writes: its values are this run's, kept in memory.
    add_file_problem(refused_kind(store), store.path(), QString(), true, store.refusal());
}

starter::start_problem::kind_t starter::refused_kind(const rt::kvstore& store)
{
    switch (store.refused_writes()) {
        case rt::kvstore::unwritable::full:
            return start_problem::disk_full;
        case rt::kvstore::unwritable::in_use:
            return start_problem::in_use;
        default:
            return start_problem::unwritable;
    }
}

void starter::add_file_problem(start_problem::kind_t kind, const QString& file, const QString& why, bool read,
                               std::optional<rt::failure_cause> cause)
{
    start_problem p{kind, file, why};
    p.read = read;
    p.cause = cause;
    if (kind == start_problem::unwritable || kind == start_problem::not_opened || kind == start_problem::disk_full) {
        // A folder, a named pipe or a device in the file's place: that is what stops it, not the folder.
        rt::files::place at = rt::files::what_is_at(file);
        if (at == rt::files::place::link) {
            const QString target = QFileInfo(file).canonicalFilePath();
            at = target.isEmpty() ? rt::files::place::missing : rt::files::what_is_at(target);
        }
        if (at != rt::files::place::file && at != rt::files::place::missing) {
            p.kind = start_problem::not_a_file;
            p.place = at;
            p.read = false;  // a device reads as empty
        }
    }
    start_problems.append(p);
}

namespace {
using problem = starter::start_problem;

// The words of a start problem that is not a cause of cause_words (the file set aside, something
// else in the file's place, a folder without locks, a step that failed): kind (and variant) -> words.
// %1 is the file, or the reason for step_failed.
struct fixed_words {
    problem::kind_t kind;
    int variant;  // not_a_file: the place; in_use: 1 told after the folder without locks; step_failed: stores
    const char* text;
};
constexpr fixed_words fixed_table[] = {
    {problem::data_moved_aside, 0,
     "Quorvel could not read its saved players and scores, so it started with empty ones. The unreadable file was "
     "kept as %1."},
    {problem::settings_moved_aside, 0,
     "Quorvel could not read its settings, so it started with the default settings. The unreadable file was kept "
     "as %1."},
    // A lock refused by the file's system is no other program's (SQLite says busy for both).
    {problem::in_use, 0,
     "Quorvel cannot lock %1 on this computer: its file system refuses locks. Without a lock Quorvel cannot use that "
     "file, so nothing you do now will be saved."},
    {problem::in_use, 1, "Without locks Quorvel cannot use %1 either, so nothing you do now will be saved."},
    {problem::not_a_file, int(rt::files::place::folder),
     "Quorvel cannot use %1: a folder stands where that file should be, so nothing you do now will be saved. Move the "
     "folder away, then start Quorvel again."},
    {problem::not_a_file, int(rt::files::place::pipe),
     "Quorvel cannot use %1: a named pipe stands where that file should be, so nothing you do now will be saved. "
     "Remove the pipe, then start Quorvel again."},
    {problem::not_a_file, -1,
     "Quorvel cannot use %1: a device or a socket stands where that file should be, so nothing you do now will be "
     "saved. Remove it, then start Quorvel again."},
    {problem::no_lock, 0,
     "Quorvel cannot lock its data folder %1 on this computer: its file system refuses locks, or does not pass them "
     "on. Quorvel still looks for another Quorvel using this folder on this computer before it starts, but not for "
     "one on another computer. Use this folder from one Quorvel at a time."},
    {problem::step_failed, 1,
     "Quorvel could not finish starting, so some things may be missing and what you do now may not be saved. Start "
     "Quorvel again. If this message comes back, the reason given may help: %1"},
    {problem::step_failed, 0,
     "Quorvel could not finish starting, so some things may be missing. Start Quorvel again. If this message comes "
     "back, the reason given may help: %1"},
};

// The cause a file the start could not use is told with: the one found, else its kind's.
rt::failure_cause cause_of_problem(const problem& p)
{
    if (p.cause)
        return *p.cause;
    switch (p.kind) {
        case problem::in_use:
            return rt::failure_cause::held;
        case problem::disk_full:
        case problem::reminders_disk_full:
            return rt::failure_cause::full;
        case problem::unwritable:
            return rt::failure_cause::read_only;
        default:
            return rt::failure_cause::other;
    }
}

// Whether the problem is told as a cause of cause_words (what it means, then the cause's words).
bool told_by_cause(const problem& p)
{
    switch (p.kind) {
        case problem::in_use:
            return !rt::files::refuses_locks(p.file);
        case problem::unwritable:
        case problem::disk_full:
        case problem::not_opened:
        case problem::reminders_disk_full:
        case problem::reminders_not_written:
            return true;
        default:
            return false;
    }
}

bool is_reminders(const problem& p)
{
    return p.kind == problem::reminders_disk_full || p.kind == problem::reminders_not_written;
}

// A file read into this run whose changes are kept only until Quorvel closes, told by its cause.
bool kept_for_run(const problem& p) { return p.read && !is_reminders(p) && told_by_cause(p); }

QString folder_of(const problem& p) { return QFileInfo(p.file).absolutePath(); }

int variant_of(const problem& p, bool folder_told)
{
    switch (p.kind) {
        case problem::not_a_file:
            return p.place == rt::files::place::folder || p.place == rt::files::place::pipe ? int(p.place) : -1;
        case problem::in_use:
            return folder_told ? 1 : 0;
        case problem::step_failed:
            return p.stores ? 1 : 0;
        default:
            return 0;
    }
}
}  // namespace

void starter::add_problem(cause_words::story& story, const start_problem& p, bool folder_told)
{
    const bool reminders = is_reminders(p);
    if (told_by_cause(p)) {
        // A folder that cannot be written is named once for all its files; the reminders' file is their folder.
        const rt::failure_cause cause = cause_of_problem(p);
        const bool folder = (cause == rt::failure_cause::read_only && !reminders) || p.whole_folder;
        const QString place = misc::shown_path(folder ? QFileInfo(p.file).absolutePath() : p.file);
        QString what;
        if (reminders)
            what = db.translate(QStringLiteral(
                "Quorvel could not write the files that remind you while it is closed. The Schedule page shows the "
                "reminders that come only while Quorvel runs."));
        else if (p.scores_kept)
            what = db.translate(QStringLiteral(
                "Your players and scores are safe in their file and shown as they are, but Quorvel cannot save in "
                "it now: what you do now is kept only until Quorvel closes."));
        else if (p.read)
            what = db.translate(QStringLiteral("From now on Quorvel keeps your changes only until it closes."));
        else
            what = db.translate(QStringLiteral(
                "Quorvel could not open its saved data, so it started without it and keeps your changes only until "
                "it closes."));
        story.add(what, cause, place, p.why);
        return;
    }
    const int variant = variant_of(p, folder_told);
    for (const fixed_words& w : fixed_table) {
        if (w.kind != p.kind || w.variant != variant)
            continue;
        const QString text = db.translate(QString::fromUtf8(w.text));
        story.add_plain(
            text.arg(p.kind == start_problem::step_failed ? isolated_left_to_right(p.why) : misc::shown_path(p.file)));
        return;
    }
}

QString starter::problem_text(const start_problem& p, bool folder_told)
{
    cause_words::story story;
    add_problem(story, p, folder_told);
    return story.text();
}

QList<starter::start_problem> starter::one_per_folder(const QList<start_problem>& problems)
{
    QList<start_problem> out;
    for (const start_problem& p : problems) {
        const auto same = std::find_if(out.begin(), out.end(), [&p](const start_problem& q) {
            return kept_for_run(p) && kept_for_run(q) && cause_of_problem(p) == cause_of_problem(q) &&
                   folder_of(p) == folder_of(q);
        });
        if (same == out.end()) {
            out.append(p);
            continue;
        }
        // What is safe is said for both: the players and scores' words cover the settings too.
        same->scores_kept = same->scores_kept || p.scores_kept;
        same->whole_folder = same->whole_folder || p.file != same->file;
        if (!same->cause)
            same->cause = cause_of_problem(p);
    }
    return out;
}

bool starter::told_for_folder(const start_problem& p) const
{
    return kept_for_run(p) && folders_told_.contains(qMakePair(cause_of_problem(p), folder_of(p)));
}

void starter::mark_told_for_folders(const QList<start_problem>& problems)
{
    for (const start_problem& p : problems)
        if (kept_for_run(p) && !told_for_folder(p))
            folders_told_.append(qMakePair(cause_of_problem(p), folder_of(p)));
}

cause_words::story starter::start_problems_story()
{
    cause_words::story story;
    const bool folder_told = std::any_of(start_problems.cbegin(), start_problems.cend(),
                                         [](const start_problem& p) { return p.kind == start_problem::no_lock; });
    for (const start_problem& p : one_per_folder(start_problems))
        add_problem(story, p, folder_told);
    return story;
}

QString starter::start_problems_text() { return start_problems_story().text(); }

QString starter::start_problems_title()
{
    const auto data_unread = [](const start_problem& p) {
        return p.kind != start_problem::step_failed && p.kind != start_problem::no_lock && !p.read;
    };
    const auto no_lock = [](const start_problem& p) { return p.kind == start_problem::no_lock; };
    if (!start_problems.isEmpty() && std::all_of(start_problems.cbegin(), start_problems.cend(), no_lock))
        return db.translate(QStringLiteral("The data folder cannot be locked"));
    if (std::any_of(start_problems.cbegin(), start_problems.cend(), data_unread))
        return db.translate(QStringLiteral("Your data could not be opened"));
    if (std::any_of(start_problems.cbegin(), start_problems.cend(), [](const start_problem& p) { return p.read; }))
        return db.translate(QStringLiteral("Your changes cannot be saved"));
    return db.translate(QStringLiteral("Quorvel did not start completely"));
}

void starter::show_start_problems()
{
    QObject::disconnect(tell_on_first_page_);
    if (start_problems.isEmpty() || std::exchange(start_problems_shown_, true))
        return;
    const cause_words::story story = start_problems_story();
    rt::log(log_id, QStringLiteral("Told over the first page: ") + story.text());
    rt::msgbox::show(story.text(), start_problems_title(), db.translate(QStringLiteral("OK")), QString(), QString());
    story.mark_told();
    mark_told_for_folders(start_problems);
}

void starter::tell_refused_writes(const rt::kvstore& store)
{
    start_problem p{refused_kind(store), store.path()};
    p.read = true;
    p.cause = store.refusal();
    rt::log(log_id, QStringLiteral("Settings kept in memory from now on: ") + store.path(), 0xFFFF0000);
    tell_changes_not_saved(p);
}

void starter::tell_reminders_not_kept(rt::failure_cause cause, const QString& folder)
{
    start_problem p{
        cause == rt::failure_cause::full ? start_problem::reminders_disk_full : start_problem::reminders_not_written,
        folder};
    p.cause = cause;
    p.read = true;  // what Quorvel keeps is read: only the reminders' files were not written
    if (start_problems_shown_) {
        tell_changes_not_saved(p);
        return;
    }
    start_problems.append(p);
    // The first page has opened without a message: it is told now.
    if (!tell_on_first_page_)
        show_start_problems();
}

void starter::tell_changes_not_saved(const start_problem& p)
{
    if (told_for_folder(p)) {
        rt::log(log_id, QStringLiteral("Told before, kept in memory from now on: ") + p.file);
        return;
    }
    pending_not_saved_.append(p);
    if (pending_not_saved_.size() > 1)
        return;
    // After the write that found it: the page that asked goes on first, and what the same event
    // found is told in the same box.
    rt::post([this] {
        const QList<start_problem> found = std::exchange(pending_not_saved_, {});
        if (!start_problems_shown_ && tell_on_first_page_) {
            // The start's box is still to come: it tells these with the rest.
            start_problems.append(found);
            return;
        }
        cause_words::story story;
        for (const start_problem& q : one_per_folder(found))
            if (!told_for_folder(q))
                add_problem(story, q, false);
        if (story.empty())
            return;
        rt::msgbox::show(story.text(), db.translate(QStringLiteral("Your changes cannot be saved")),
                         db.translate(QStringLiteral("OK")), QString(), QString());
        story.mark_told();
        mark_told_for_folders(found);
    });
}

void starter::tell_start_problems()
{
    QObject::disconnect(tell_on_first_page_);
    // Read when the first page is built: the step that opens it may add its own failure.
    tell_on_first_page_ = connect(&pagestack::get(), &pagestack::page_created, this, [this] {
        QObject::disconnect(tell_on_first_page_);
        rt::post([this] { show_start_problems(); });
    });
}

void starter::tell_data_kept_in_memory(const dbclass::setup_problem& problem)
{
    if (problem.kind == dbclass::setup_problem::held) {
        // The run stays on the file: only the write that met the lock was not kept.
        const QString text =
            db.translate(QStringLiteral("Another program is using %1, so what you just did was not saved in "
                                        "it. Quorvel goes on with the file as it is: close the other program, "
                                        "and what you do next is saved."))
                .arg(misc::shown_path(problem.file));
        rt::post([this, text] {
            rt::msgbox::show(text, db.translate(QStringLiteral("This change was not saved")),
                             db.translate(QStringLiteral("OK")), QString(), QString());
        });
        return;
    }
    constexpr start_problem::kind_t kinds[] = {start_problem::data_moved_aside, start_problem::in_use,
                                               start_problem::unwritable, start_problem::disk_full,
                                               start_problem::not_opened};
    start_problem p{kinds[problem.kind], problem.file, problem.why};
    p.read = true;
    p.cause = problem.cause;
    tell_changes_not_saved(p);
}

void starter::getapilevel()
{
    const QString version = rt::os_version_text();
    try {
        globalvars::get().api = rt::read_int(version.section(QLatin1Char('.'), 0, 0));
    } catch (const rt::error&) {
        rt::log(log_id, QStringLiteral("Unreadable system version: ") + version);
    }
}

void starter::setlanguageandinitdb()
{
    if (!db.is_initialized())
        db.initialize();
    if (!db.sql1.is_initialized() || !db.sqlnorms.is_initialized())
        db.local_db_init();
    db.langlist = db.getlanguages();
    if (stored_true(QStringLiteral("languageoverride"))) {
        const int lang = rt::read_int_or(globalkvs.getdefault(QStringLiteral("lang"), -1), -1);
        // Only a language of the catalogue (or -1, which becomes English) can name a column.
        db.langno = (lang >= 1 && lang <= db.langlist.size()) ? lang : -1;
        db.update_language();
    } else {
        db.set_lang_from_device();
    }
    righttoleft = db.langno == 6;
    db.setinstructionpath();
}

void starter::loaddbitems()
{
    db.murbestscore = db.translate(QStringLiteral("Best Score:"));
    db.mnotytplayed = db.translate(QStringLiteral("Not yet played"));
    db.mtoday = db.translate(QStringLiteral("Today"));
    db.mbest = db.translate(QStringLiteral("Best"));
    db.mmostrecentscore = db.translate(QStringLiteral("Most Recent Score:")).remove(QLatin1Char(':'));
    db.mpercentile = db.translate(QStringLiteral("Percentile:"));
    db.mtapforscorehistory = db.translate(QStringLiteral("Tap this area for score history."));
    db.mtcintro = db.translate(QStringLiteral("Games are chosen to maximize your progress and enjoyment."));
    db.mtc = db.translate(QStringLiteral("Training Center"));
    db.mplay = db.translate(QStringLiteral("Play"));
    db.mskip = db.translate(QStringLiteral("Skip"));
    db.mnextgame = db.translate(QStringLiteral("Next Game"));
    db.mclassification = db.translate(QStringLiteral("Classification:"));
    db.mgames = db.translate(QStringLiteral("Games"));
    db.mpercentile2 = db.translate(QStringLiteral("Percentile"));
}

void starter::initdbuser()
{
    globalkvs.put(QStringLiteral("ImportComplete"), 1);
    dbuseraccountclass.initialize(QStringLiteral("gamedb.db"), this, weburl, false);
}

void starter::loadgames()
{
    db.loadgames();
    QStringList keys;
    for (const rowmap& row : db.fullgameslist)
        if (rt::read_int_or(row.value(QStringLiteral("androidonly")), 0) != 1)
            keys << rt::to_text(row.value(QStringLiteral("acttxt")));
    game_page_faults = pagestack::check_games(keys);
    for (const QString& fault : game_page_faults)
        rt::log(log_id, QStringLiteral("Game pages: ") + fault);
}

// ---- account events ----

void starter::open_first_page(const std::function<void()>& open)
{
    if (start_step(QStringLiteral("first page"), step_keeps::persons_data, open))
        return;
    // The main menu says itself what it cannot read; a failure to open it at all is told over the splash.
    try {
        pagestack::get().startactivity(QStringLiteral("Main2"));
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("Main menu not opened: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
        show_start_problems();
    }
}

void starter::signedin()
{
    const auto open = [this] {
        open_first_page([] { main::get().usersignedin_startapp(); });
        // The first page reads the player's values later: the retry sends the stored player's.
        const QString name = rt::to_text(globalkvs.getdefault(QStringLiteral("playername"), QString()));
        if (yob_update_due(name)) {
            const QVariant year = globalkvs.get(QStringLiteral("yob"));
            if (rt::is_null(year)) {
                rt::log(log_id, QStringLiteral("No stored year of birth: its update waits"));
            } else {
                rt::log(log_id, QStringLiteral("calling update_remote_yob from starter"));
                rt::start(db.update_remote_yob(name, rt::read_int_or(year, -1),
                                               rt::to_text(globalkvs.getdefault(QStringLiteral("age"), QString()))));
            }
        }
    };
    // A deletion of this account that the server had confirmed is cleared before any page; one left
    // unanswered is asked about over the first page.
    if (!account_deletion::finish_pending())
        open();
}

void starter::dbuseraccount_noaccountfound()
{
    const auto open = [this] {
        open_first_page([this] {
            if (stored_true(QStringLiteral("AccountSkip")))
                main::get().usersignedin_startapp();
            else
                pagestack::get().open(QStringLiteral("Login"), logindata{false, QStringLiteral("iconpro100.png")});
        });
    };
    if (!account_deletion::finish_pending())
        open();
}

void starter::dbuseraccount_loginsucceeded()
{
    const userrecord& u = dbuseraccountclass.currentuser;
    db.playername = u.UserName;
    db.yob = u.YOB;
    if (u.LocalUniqueId.isEmpty()) {
        db.uniqueid.clear();
        try {
            rt::resultset rs =
                db.sql1.exec_query(QStringLiteral("SELECT UNIQUEID FROM GAMERS WHERE NAME=?"), {db.playername});
            if (rs.next())
                db.uniqueid = rt::to_text(rs.value(0));
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Player id not read: ") + e.message());
        }
    } else {
        db.uniqueid = u.LocalUniqueId;
    }
    const int year = QDateTime::fromMSecsSinceEpoch(rt::clock::now()).date().year();
    const int age = db.yob > 0 ? year - db.yob : db.yob;
    db.setagerangefromage(age);
    db.persistcurrentplayer();
    try {
        if (db.unsync_count() > 0)
            scoresync::get().service_create();
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("Upload after sign-in not started: ") + QString::fromUtf8(e.what()));
    }
}

void starter::dbuseraccount_accountcreationsucceeded()
{
    const userrecord& u = dbuseraccountclass.currentuser;
    db.playername = u.UserName;
    db.uniqueid = u.LocalUniqueId;
    db.yob = u.YOB;
    // A data file the disk fails keeps the account's player for this run; what it refused is told.
    try {
        db.write_or_keep_in_memory([this] { db.saveusertodb(); });
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("The account's player was not saved: ") + e.message(), 0xFFFF0000);
        db.tell_not_kept(e);
    }
}

QCoro::Task<bool> starter::dbuseraccount_oauthaccountcreated()
{
    dbuseraccountclass.currentuser.YOB = -1;
    // The settings page says whether the account was opened from there (read by name).
    rt::code_module* settings = rt::find_module(QStringLiteral("settingspage"));
    if (!(settings && settings->property("openingaccountwithoutbeingloggedin").toBool()))
        db.yob = -1;
    try {
        co_await rt::start(db.update_age());
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Year of birth not updated: ") + e.message());
    }
    dbuseraccountclass.keep_provider_account();
    co_return true;
}

// ---- remote configuration ----

void starter::log_analytics_event(const QString& name)
{
    try {
        firebaseanalytics.logevent(name);
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("Analytics: ") + QString::fromUtf8(e.what()));
    }
}

void starter::getremoteconfig()
{
    cfg.initialize(QStringLiteral("RemoteConfig"), this);
    cfg.set_defaults(globalvars::get().load_remoteconfigdefaults_ios());
    cfg.ensure_initialized();
}

void starter::remoteconfig_initialized() { cfg.fetch_and_activate(); }

void starter::remoteconfig_initializationfailed(const QString& error) { rt::log(log_remote_init_failed, error); }

QStringList starter::split_remote_list(const QString& text)
{
    if (!text.contains(QLatin1Char(',')))
        return {text};
    QStringList parts = text.split(QLatin1Char(','));
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

void starter::remoteconfig_fetchedandactivatedwithcompletion(int status, const QString& error)
{
    const colorsextra& c = colorsextra::get();
    rt::log(
        41048577,
        QStringLiteral("RemoteConfig_FetchedAndActivatedWithCompletion(%1 As Int,%2 As String)").arg(status).arg(error),
        c.magenta);
    if (!remoteconfig::is_success(status)) {
        rt::log(log_remote_error, error);
        return;
    }
    if (!cfg.get_boolean(QStringLiteral("Always_True_ios"))) {
        log_analytics_event(QStringLiteral("remote_config_not_valid_ios"));
        return;
    }
    rt::log(log_remote_values, QStringLiteral("<<->> Retrieving remote config values to local variables"), c.yellow);
    remoteconfigloaded = true;
    remoteconfigdata& r = globalvars::get().remotecfgdata;
    const auto b = [this](const char* key) { return cfg.get_boolean(QString::fromLatin1(key)); };
    const auto i = [this](const char* key) { return int(cfg.get_long(QString::fromLatin1(key))); };
    const auto s = [this](const char* key) { return cfg.get_string(QString::fromLatin1(key)); };
    r.Ads_OpenAd_Enabled = b("QV_AdAppOpenEnabled_iOS");
    rt::log(log_remote_open_ad,
            QStringLiteral("GlobalVars.RemoteCfgData.Ads_OpenAd_Enabled=") + rt::to_text(r.Ads_OpenAd_Enabled),
            c.darkred);
    r.maxInterstitials = i("max_interstitial_ios");
    r.minInterstitialGap = i("qv_min_interstitial_gap_ios");
    r.InterstitialGamePlaysBeforeShow = i("QV_InterstitialGamePlaysBeforeShow_ios");
    r.learningbetween = b("learning_between");
    r.adsInGame = b("ads_in_game_ios");
    r.AllGamesinTC = b("AllGamesInTC_ios");
    r.DownloadResources = b("DownloadResources");
    r.RateThreshhold = i("QV_Review_Threshhold_ios");
    r.Review_Bugger_Type = s("QV_Review_Bugger_Type_ios");
    r.Review_Bugger_Location = s("QV_Review_Bugger_Location_ios");
    r.InterstitialMemory = i("InterstitialMemory_ios");
    r.CriticalMemory = i("CriticalMemory");
    r.SmallAdMemory = i("SmallAdMemory");
    r.smallads = split_remote_list(s("SmallAds_ios"));
    r.intads = split_remote_list(s("InterstitialAds_ios"));
    r.CycleInterstitialAds = b("CycleInterstitialAds_ios");
    r.CycleSmallAds = b("CycleSmallAds_ios");
    r.StartupAdEnabled = true;
    rt::log(log_remote_startup_ad,
            QStringLiteral("GlobalVars.RemoteCfgData.StartupAdEnabled = ") + rt::to_text(r.StartupAdEnabled));
    r.StartupAdStartCount = i("QV_StartupAdStartCount_ios");
    r.NativeInsteadOfBanner = b("QV_NativeInsteadOfBanner_ios");
    r.BrainNewsEnabled = b("QV_BrainNewsEnabled_ios");
    r.TCViewType = i("TCViewType_ios");
    r.ForceDarkMode = b("QV_ForceDarkMode_ios");
    r.SwapTCAndGamesList = b("QV_SwapTCAndGamesList_ios");
    r.HouseAdMinimumMs = i("QV_HouseAdMinimumMs_ios");
    r.OpenAd_InterAdInterval_Mins = i("QV_OpenAd_InterAdInterval_Mins_ios");
    rt::log(log_remote_ad_interval,
            QStringLiteral("GlobalVars.RemoteCfgData.OpenAd_InterAdInterval_Mins=") +
                QString::number(r.OpenAd_InterAdInterval_Mins),
            c.blueviolet);
    rt::log(log_remote_menu_type, QStringLiteral("Menu Type from RemoteConfig=") + QString::number(r.MenuType),
            c.darksalmon);
    log_analytics_event(QStringLiteral("remote_config_valid_ios"));
}

}  // namespace qv
