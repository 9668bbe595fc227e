// The settings page's data buttons: backup to a file, restore from a file, the score export and
// clearing all data.
#include <QCoreApplication>
#include <QFile>
#include <optional>

#include "accounts/dbuiclass.h"
#include "data/appstate.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/hud.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/page.h"
#include "platform_ui/toast.h"
#include "settings/gamedb_backup.h"
#include "settings/settingspage.h"

namespace qv {

namespace {
constexpr int log_id = 16102;

QString tr_text(const QString& english) { return appstate::get().db.translate(english); }

// Why this run keeps its data in memory.
rt::failure_cause kept_for() { return appstate::get().db.kept_in_memory_for().value_or(rt::failure_cause::other); }

// The English text of a restore that did not happen ("%1": the data folder).
QString restore_refusal(gamedb_backup::outcome o)
{
    switch (o) {
        case gamedb_backup::outcome::unreadable:
            return QStringLiteral("The backup file could not be read. Nothing was changed.");
        case gamedb_backup::outcome::no_room:
            return QStringLiteral(
                "The data folder %1 has too little free space to restore this backup. Nothing was changed.");
        case gamedb_backup::outcome::empty:
            return QStringLiteral("The backup file is empty. Nothing was changed.");
        case gamedb_backup::outcome::not_database:
            return QStringLiteral("This file is not a Quorvel backup, or it is damaged. Nothing was changed.");
        case gamedb_backup::outcome::foreign:
            return QStringLiteral("This file is a database of another application. Nothing was changed.");
        case gamedb_backup::outcome::incomplete:
            return QStringLiteral(
                "This backup is incomplete: its players or its scores are missing. Nothing was changed.");
        case gamedb_backup::outcome::newer:
            return QStringLiteral(
                "This backup was made by a newer version of Quorvel. Update Quorvel to restore it. Nothing was "
                "changed.");
        case gamedb_backup::outcome::lost:
            return QStringLiteral(
                "The data could not be restored, and the earlier data could not be put back. A copy "
                "of it was kept.");
        default:
            return QStringLiteral("The data could not be restored. Nothing was changed.");
    }
}

// The English text of a restore whose file took no write after it was put in place ("%1": that file).
// The restored data is this run's, kept in memory: told as any file that takes no write, in the
// cause's words.
cause_words::story restored_not_saved()
{
    dbclass& db = appstate::get().db;
    cause_words::story story;
    story.add(db.translate(QStringLiteral(
                  "The backup was restored, but from now on Quorvel keeps your changes only until it closes.")),
              gamedb_backup::refusal(), misc::shown_path(gamedb_backup::database_path()));
    return story;
}
}  // namespace

namespace {
// The dialogs' filter in the language in use when the dialog opens ("All Files" is Qt's own text).
QString database_filter()
{
    return appstate::get().db.translate(QStringLiteral("SQLite database")) + QStringLiteral(" (*.db);;") +
           QCoreApplication::translate("QFileDialog", "All Files (*)");
}

settingspage::file_dialogs desktop_dialogs()
{
    return {[](const QString& name, QWidget* parent) {
                return rt::desktop::ask_save_path(name, database_filter(), parent);
            },
            [](QWidget* parent) { return rt::desktop::pick_file(database_filter(), parent); }};
}
}  // namespace

settingspage::file_dialogs& settingspage::dialogs()
{
    static file_dialogs d = desktop_dialogs();
    return d;
}

void settingspage::reset_dialogs() { dialogs() = desktop_dialogs(); }

QCoro::Task<void> settingspage::senddatabase()
{
    const rt::lifetime& life = page_life();
    const bool exists = QFile::exists(gamedb_backup::database_path());
    rt::log(log_id, QStringLiteral("database exists? ") + (exists ? QStringLiteral("true") : QStringLiteral("false")));
    if (gamedb_backup::data_in_memory()) {
        // Neither this run's memory nor a file another program holds is the person's data.
        rt::log(log_id, QStringLiteral("backup refused: this run keeps its data in memory"));
        avc_complete(false, QString());
        const cause_words::story story = kept_in_memory_story(false, kept_for());
        story.mark_told();
        co_await tell(story.text(), tr_text(QStringLiteral("Error")));
        co_return;
    }
    const QString target = co_await dialogs().save_as(QStringLiteral("gamedb.db"), activitypanel).wait(life);
    if (target.isEmpty()) {
        avc_complete(false, QString());
        co_return;
    }
    std::optional<cause_words::story> not_made;
    try {
        gamedb_backup::write_copy(target);
    } catch (const gamedb_backup::refused& r) {
        rt::log(log_id, QStringLiteral("backup failed: ") + r.message(), 0xFFFF0000);
        not_made = backup_not_made_story(r, target);
    }
    if (not_made) {
        avc_complete(false, QString());
        not_made->mark_told();
        co_await tell(not_made->text(), tr_text(QStringLiteral("Error")));
        co_return;
    }
    avc_complete(true, QStringLiteral("save"));
    rt::toast::show(tr_text(QStringLiteral("Backup saved as %1.")).arg(misc::shown_path(target)), true);
}

cause_words::story settingspage::kept_in_memory_story(bool restore, rt::failure_cause cause)
{
    cause_words::story story;
    story.add(tr_text(restore ? QStringLiteral("Quorvel keeps your data only until it closes, so a backup cannot be "
                                               "restored now. Restore it after Quorvel starts again. Nothing was "
                                               "changed.")
                              : QStringLiteral("Quorvel keeps your data only until it closes, so a backup cannot be "
                                               "made now. Back up after Quorvel starts again. Nothing was saved.")),
              cause, misc::shown_path(gamedb_backup::database_path()));
    return story;
}

cause_words::story settingspage::backup_not_made_story(const gamedb_backup::refused& r, const QString& target)
{
    using side = gamedb_backup::refused::side;
    cause_words::story story;
    switch (r.where()) {
        case side::in_memory:
            return kept_in_memory_story(false, kept_for());
        case side::own_file:
            story.add_plain(tr_text(
                QStringLiteral("The backup cannot replace Quorvel’s own data file. Please choose another place.")));
            return story;
        case side::data:
            story.add(tr_text(QStringLiteral(
                          "The backup was not made: Quorvel could not read its own data. Nothing was saved.")),
                      r.cause(), misc::shown_path(gamedb_backup::database_path()), r.reason());
            return story;
        case side::target:
            break;
    }
    // A file outside the data: a full or failing disk is named, without the data's advice; any other
    // refusal there (a folder that cannot be written, or is gone) asks for another place.
    QString text = tr_text(QStringLiteral("The backup could not be saved. Please choose another place."));
    if (r.cause() == rt::failure_cause::full || r.cause() == rt::failure_cause::disk)
        text += QLatin1Char(' ') + cause_words::told(r.cause(), misc::shown_path(target));
    story.add_plain(text);
    return story;
}

void settingspage::avc_complete(bool success, const QString& activity_type)
{
    rt::log(log_id, QStringLiteral("Success: %1, ActivityType: %2")
                        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), activity_type));
}

QCoro::Task<void> settingspage::btnrestore_click()
{
    const rt::lifetime& life = page_life();
    const QString picked = co_await dialogs().open(activitypanel).wait(life);
    if (picked.isEmpty())
        co_return;
    const int answer =
        co_await rt::msgbox::show(
            tr_text(QStringLiteral(
                "This will overwrite any existing data with data from the backup file. Do you wish to continue?")),
            tr_text(QStringLiteral("Backup file found. Do you wish to import this data?")),
            tr_text(QStringLiteral("Yes")), tr_text(QStringLiteral("Cancel")), tr_text(QStringLiteral("No")), {},
            nullptr, activitypanel, rt::dialog_host::negative)  // Enter keeps the data
            .wait(life);
    if (answer != rt::dialog_host::positive)
        co_return;
    // The progress display takes every tap while the file is read and the new data built.
    const QString loading = tr_text(QStringLiteral("Loading"));
    rt::hud::scope shown(loading);
    // Started apart from its co_await: g++ 12 may destroy a temporary of a co_await's own
    // expression twice, and the progress function's text with it.
    auto restoring = gamedb_backup::restore_in_background(
        picked, life, [loading](int percent) { rt::hud::show(loading + QStringLiteral(" %1%").arg(percent)); });
    const gamedb_backup::outcome result = co_await std::move(restoring);
    shown.end();
    const bool kept_in_memory =
        result == gamedb_backup::outcome::restored_disk_full || result == gamedb_backup::outcome::restored_unwritable;
    if (result == gamedb_backup::outcome::in_memory) {
        const cause_words::story story = kept_in_memory_story(true, kept_for());
        story.mark_told();
        co_await tell(story.text(), tr_text(QStringLiteral("Error")));
        co_return;
    }
    if (result == gamedb_backup::outcome::unwritable) {
        // The copy's failure in the data folder, told in its cause's words as the backup's is.
        const gamedb_backup::copy_refused refused = gamedb_backup::copy_refusal();
        cause_words::story story;
        story.add(tr_text(QStringLiteral("The backup was not restored: Quorvel could not write its copy in its data "
                                         "folder. Nothing was changed.")),
                  refused.cause, misc::shown_path(rt::folders::documents()), refused.why);
        story.mark_told();
        co_await tell(story.text(), tr_text(QStringLiteral("Error")));
        co_return;
    }
    if (result != gamedb_backup::outcome::restored && !kept_in_memory) {
        QString text = tr_text(restore_refusal(result));
        if (result == gamedb_backup::outcome::no_room)
            text = text.arg(misc::shown_path(rt::folders::documents()));
        co_await tell(text, tr_text(QStringLiteral("Error")));
        co_return;
    }
    create_view();
    // The data is the backup's, though its file took no write after: the person hears that first.
    if (kept_in_memory) {
        const cause_words::story story = restored_not_saved();
        story.mark_told();
        co_await tell(story.text(), tr_text(QStringLiteral("Your changes cannot be saved")));
    }
    // The restored data has its own players: the person chooses the current one.
    if (dbui)
        co_await choose_player().wait(life);
    loadsettingsvaluestoui();
    if (!kept_in_memory)
        rt::toast::show(tr_text(QStringLiteral("Data restored.")));
}

void settingspage::btnsenddata_click()
{
    if (!dbui || !activity)
        return;
    // The player object's score export over this page (it asks and saves on its own).
    dbui->sendscoredata(activity);
}

QCoro::Task<void> settingspage::cleardata()
{
    const rt::lifetime& life = page_life();
    const int answer = co_await rt::msgbox::show(
                           tr_text(QStringLiteral("All scoring data and game progress will be erased from your device "
                                                  "for Quorvel. Do you wish to continue?")),
                           tr_text(QStringLiteral("Warning")), tr_text(QStringLiteral("Clear Data")),
                           tr_text(QStringLiteral("Cancel")), QString(), {}, nullptr, activitypanel,
                           rt::dialog_host::cancel)  // Enter keeps the data
                           .wait(life);
    if (answer != rt::dialog_host::positive)
        co_return;
    bool cleared = false;
    try {
        cleared = misc::get().clearthedatanow();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("clearing failed: ") + e.message(), 0xFFFF0000);
    }
    // The restart follows the data in any case: the message's wait is bound to the module, so a
    // rebuild of the page meanwhile cannot end it.
    if (!cleared) {
        // Each file left on disk is named with its cause.
        QString left = misc::get().not_cleared_text();
        if (left.isEmpty())
            left = tr_text(QStringLiteral("Some of the data could not be cleared."));
        co_await rt::msgbox::show(left, tr_text(QStringLiteral("Error")), tr_text(QStringLiteral("OK")), QString(),
                                  QString(), {}, nullptr, activitypanel)
            .wait(this);
    }
    exitapplication();
}

}  // namespace qv
