#pragma once
// Import of the older edition's players and scores. Its page "index.html" in the temporary
// folder is loaded into a hidden, confined web view whose web storage holds them; one fixed
// script reads them (batches of 500 scores) and returns JSON, so no stored id or value ever
// becomes script text. Bad records are skipped and logged; the rows are written to SCORES and
// GAMERS together at the end with the mark "ImportComplete" in the data file's MARKS (one
// transaction); the settings' "ImportComplete" is set only when that write reached the data file (a
// run that keeps its data in memory leaves the import to a later start). Either mark ends it for good.
// The import ends by opening the main menu or by handing over to the normal sign-in; a
// watchdog hands over after 5000 ms without progress and cancels the running import. Every
// start of it is counted and a failure's reason kept ("ImportAttempts", "ImportFailure"); after
// max_attempts it is no longer due. What the page reports is bounded (max_scores, max_players,
// at most the batch asked for).
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/dbutils2.h"
#include "platform/coro.h"
#include "platform/lifetime.h"
#include "platform/modules.h"
#include "platform/scheduler.h"

namespace qv {

namespace rt {
class error;
class view;
class web_view;
}  // namespace rt

// What the import calls in start-up. Start-up sets them; an unset hook does nothing.
struct dataimport_hooks {
    std::function<void()> usersignedin_startapp;         // opens the main menu
    std::function<void()> initdbuser;                    // starts the normal sign-in
    std::function<void()> dbuseraccount_loginsucceeded;  // the signed-in account's player becomes current
};

class dataimport : public rt::code_module {
    Q_OBJECT
public:
    static dataimport& get();
    // Module globals to their initial values; a running import is cancelled. Hooks stay.
    void globals() override;

    static constexpr int batch_size = 500;
    static constexpr qint64 watchdog_interval = 1000;
    static constexpr qint64 watchdog_limit = 5000;  // ms without progress before the hand-over
    static constexpr int max_attempts = 3;
    int max_scores = 100000;  // scores read at most, whatever count the page reports
    int max_players = 1000;   // player records read at most

    // "index.html" is in the temporary folder, "ImportComplete" is set neither in the settings nor
    // in the data file, and fewer than max_attempts imports have been started.
    bool import_due() const;
    // Starts the import over the start page's root panel. The handle completes with true when
    // the import ended by opening the main menu, false when it handed over to the sign-in.
    rt::handle<bool> checktry_dataimportfromoldapp(rt::view* start_root);
    // The one script that reads the web storage: counts, player items and the score items
    // [first, first + count), as JSON text.
    static QString read_script(int first, int count);

    dataimport_hooks hooks;

    bool trydataimport = false;        // start-up found the import due
    bool importchecked = false;        // the stored items were read once (clearing all data resets it)
    qint64 timeoflastaction = 0;       // the latest progress, read by the watchdog
    bool dataimportcompleted = false;  // the last batch was read
    rowlist scoreimportlist;           // the SCORES rows read so far, written at the end
    QStringList playertexts;           // the stored player objects (JSON texts)
    rt::timer importfailuretimer;      // the watchdog
    QPointer<rt::view> importwvholderpanel;
    QPointer<rt::web_view> wkwebview1;

    // Adds the SCORES row of one stored score; false (logged) when the record cannot be read.
    bool checkaddscore(const QString& json);
    // Takes over the signed-in account of one stored player; false (logged) for a bad record.
    bool checkadduser(const QString& json);
    // Rows without an id get their player's id: one per name for the whole run (a name that
    // already has a player keeps that player's id).
    void checkfixlocaluniqueid2(rowlist& rows);
    // GAMERS rows for the names in SCORES that have no player yet.
    rowlist buildplayersfromscores();
    void importfailuretimer_tick();

private:
    dataimport();
    struct script_reply {
        bool ok = false;
        QString text;
    };
    QCoro::Task<bool> wait_for_end();
    QCoro::Task<void> run();
    QCoro::Task<script_reply> evaluate(QString tag, QString script);
    QCoro::Task<void> processscoreanduserids(QString ids);
    void processandsaveusersandscores(const QString& batch, int first, int asked);
    // Leaves out of rows those SCORES holds already (an import whose mark was lost), as many of
    // each as are stored, so the earlier edition's own repeats stay. Returns how many. Throws rt::error.
    int drop_stored_rows(rowlist& rows);
    bool write_rows();
    void finish();
    // Stops the watchdog, removes the start page's views and hides the progress display.
    // The older edition's rows that the data file did not take, told to the person.
    void tell_rows_not_written();
    // The earlier edition's page could not be read: told with its cause when there is one.
    void tell_page_not_read(const rt::error* e);
    void close_views();
    // Hands over to the normal sign-in; mark: the import ended for good ("ImportComplete").
    void handover(bool mark, const QString& why);
    void end(bool imported);
    void mark_complete();
    // The rows went into this run's data in memory (the data file cannot take them): the import is
    // not marked done, nor counted as an attempt, and the person is told a later start imports again.
    void leave_for_later();
    // A settings write that failed: logged, and told to the person once per import.
    void not_kept(const QString& what, const rt::error& e);
    void touch();

    rt::lifetime session_;  // the current import; a new start or a restart ends it
    rt::lifetime steps_;    // the running steps; the watchdog ends them
    QPointer<rt::view> start_root_;
    QHash<QString, QString> ids_by_name_;
    bool running_ = false;
    bool told_not_kept_ = false;
    int attempts_before_ = 0;  // the imports started before this one
    // What the run's records told on their way in (logged once the scores are written): player
    // names cut to the longest a person types, records with a text cut to what SCORES holds.
    int names_cut_ = 0;
    int texts_held_ = 0;
};

}  // namespace qv
