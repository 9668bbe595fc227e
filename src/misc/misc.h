#pragma once
// Shared helpers: score norms and classification, the results hand-off, the score-history
// page, per-player object files, the daily reminder schedule, clearing all data, store
// links and ad heights, colours, number text, and the logging and test hooks.
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "containers/orderedmap.h"
#include "misc/resultsdata.h"
#include "platform/failure_cause.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class label;
class view;
}  // namespace rt

// What misc needs of the layers above it (start-up, the results page, the account object and the
// rating prompt), set by those layers' wirings; misc's own wiring sets startactivity over the page
// stack, which sits below misc. The defaults let everything else run.
struct misc_links {
    // Opens a page module under a page key.
    std::function<void(QObject* module, const QString& key)> startactivity;
    // Replaces the size of the current page in points (default: the main window's page).
    std::function<QSize()> current_page_size;
    // Hands the record to the results page and opens it.
    std::function<void(const resultsdata& record)> open_results;
    // Lets start-up look for the older edition's data again (after clearing all data).
    std::function<void()> reset_importchecked;
    // Signs the account object out of every provider and clears its signed-in user;
    // throws rt::error when a provider fails.
    std::function<void()> signout;
    // Closes the account object's connection on the player database.
    std::function<void()> close_account_database;
    // Starts the rating prompt for a page (the page receives "rb_finished" when it ends).
    std::function<void(rt::sub_host* page, const QString& game, int value, int threshold)> rating_prompt;

    QString privacyurl;  // starter.privacyurl
    // Store addresses (deployment values).
    QString store_app_url = QStringLiteral("https://store.example.com/app/id");
    QString store_app_id = QStringLiteral("0000000000");
    QString developer_page_url = QStringLiteral("https://store.example.com/developer/quorvel");
};

// What a file write that did not reach the disk leaves unkept, for the words that tell the person.
enum class unkept {
    exclusion,
    hidden_item,
    saved_place,
    pool,
    thirds,
    export_file,
    instructions,
    instructions_text,
    learning_items,
    languages,
    crash_report,
    game_row
};

class misc : public rt::code_module {
    Q_OBJECT
public:
    static misc& get();
    // A new run: nothing is left to say on a results page.
    void globals() override;
    misc_links links;

    // ---- scores ----
    // Standard scores are shown, ranked, charted and combined within these bounds (4 SD either
    // side of 100); a score beyond one is cut to it and reads "< 40" or "> 160". Raw scores are
    // stored and uploaded as they are.
    static constexpr float standard_score_floor = 40.0f;
    static constexpr float standard_score_ceiling = 160.0f;
    // 100 + 15 z against the player's age norms, within the bounds, or -1000 (scores off, no
    // norms, SD 0, a norm that is no number, a result that is not finite). Norms that could not be
    // read throw norms_read_error: the caller says so (norms_not_read_text), never "no norms".
    float calc_standard_score(const QString& game, const QString& level, float raw);
    // That the norms could not be read, in the interface language; and why, in cause_words' words
    // (with the norms file's path when `at_file`).
    static QString norms_not_read_text();
    static QString norms_not_read_cause(const std::exception& e, bool at_file);
    // The standard score cut to the bounds; -1000 (no standard score) stays.
    static float bound_standard_score(float ss);
    // The raw score nearest to raw whose standard score against the mean and SD lies within the
    // bounds (raw itself for an SD of 0): a game's share of a composite.
    static double bound_raw_score(double raw, double mean, double sd);
    // "< 40" or "> 160" for a standard score at a bound, else the caller's text of it.
    static QString standard_score_text(float ss, const QString& number);
    float calc_percentile(float ss);
    QString classify_standard_score(float ss);
    // "ss", "percentile" (Float) and "classification" of a play of a game at a level.
    // "ss", "percentile", "classification", in that order.
    orderedmap calc_all_scores(const QString& game, const QString& level, double raw);
    // The number as text with at most `decimals` fraction digits: 1234.5678, 2 -> "1,234.57".
    QString round2xp(double number, int decimals) const;

    // ---- results hand-off ----
    // Fills a results record, closes the game's page and opens the results page in its place;
    // `saved` tells whether the play's score row was written.
    template <class Page>
    void show_results_activity(const QString& gamename, QObject* callingmodule, QObject* parentmodule,
                               Page* callingactivity, const QString& callingactivitystringname, const QString& topscore,
                               QRgb basecolor, const QString& level, const QString& header,
                               std::shared_ptr<orderedmap> scores, const QString& extrahtmlresults, score_saving saved);
    // "returning" = 1 in the temporary store, then the page finishes.
    template <class Page>
    void quit_click(Page* activity);
    // Removes the temporary keys that contain the part (any letter case), then the page finishes.
    template <class Page>
    void quit_click2(const QString& keypart, Page* activity);
    // The page finishes when the result is -2.
    template <class Page>
    void tc_quit(Page* activity, int result);
    void tc_result(int result);

    // ---- score-history page ----
    // The page leaves "*color", "*align*" and, without setwidth, "*WIDTH" to its caller. When
    // its templates or the plays cannot be read, it is unreadable_html with these placeholders.
    QString ts_html(const QString& topscore, int height, int width, bool setwidth);
    // A page whose only text says, in the player's language, that the page's data could not be read.
    QString unreadable_html(const QString& colour, const QString& align);
    static constexpr const char* unreadable_text = "The data for this page could not be read.";
    // The page with every placeholder that is still in it ("*NAME", "*color", "*align*") removed:
    // the last step before a filled template is shown.
    static QString without_placeholders(QString page);
    // The asset's text with every key replaced by its value, in the map's order.
    QString replacevar(const QString& assetfile, const orderedmap& values);
    // Whether the asset is there as a file (readable or not: its reader tells apart).
    bool assetsfileexists(const QString& filename);

    // ---- per-player object files ("r" + player id + name in the documents folder) ----
    // A write that fails leaves the earlier file, is told as `what` and gives false; one whose new
    // bytes stand (only the folder's sync failed) gives true. An uninitialised list removes the
    // file, as data_list_clear.
    bool data_list_persist(const rt::list& list, const QString& name, unkept what);
    // The stored list; an initialised empty list when there is none (or the file holds no list).
    // Throws rt::files::read_error when the file is there and cannot be read: never taken as empty.
    rt::list data_list_restore(const QString& name);
    // Removes the list's file; a file that stays is told as `what` and gives false.
    bool data_list_clear(const QString& name, unkept what);
    // An uninitialised (nullopt) map changes nothing; a failure throws rt::error (not when the new
    // bytes stand: only logged).
    void data_map_persist(const std::optional<rt::hashmap>& map, const QString& name);
    // As data_list_restore: an empty map when none is stored, read_error when it cannot be read.
    rt::hashmap data_map_restore(const QString& name);
    // The file name of the current player's object of that name; "" when the player id is
    // empty or the name is not a plain file name.
    QString player_file_name(const QString& name) const;
    // The words of a write that failed: what the person did and that it was not kept, then why
    // (the cause's words of cause_words, for a file outside the data folder: the export).
    static QString not_kept_words(unkept what, const std::exception& e);
    // Tells them over the page after the current event, once for all the writes of that event
    // that left the same thing unkept, with the cause's advice the first time this run tells that
    // cause; the page goes on. A change refused because what it changes could not be read is told
    // here too, with the read_error. A write whose new bytes stand (change_stands) is logged only.
    void tell_not_kept(unkept what, const std::exception& e);
    // Whether a write that threw still made its change: only the folder's sync after the rename
    // failed (rt::files::write_error::new_bytes_stand). Its caller goes on as after a write.
    static bool change_stands(const std::exception& e);
    // The words of a file that is there and could not be read, where a page goes on without it:
    // what it goes on without, then why.
    static QString not_read_words(unkept what, const std::exception& e);
    // Tells them as tell_not_kept does, in a box of their own ("Some of your data could not be
    // read"); a thing already told unkept in that event is not told again.
    void tell_not_read(unkept what, const std::exception& e);
    // A game's saved place whose parts were not written together: Resume refuses it and says so.
    void tell_place_not_whole();
    // What a game or the Training Center could not save by itself (the items a game has shown, the
    // Training Center's choice of games) once this run has told the cause in full: no box, the
    // results page says it. Takes those of the game `page` and those of no game, each once.
    QStringList take_unsaid(const QString& page);

    // ---- reminders and clearing ----
    // Replaces every scheduled notification by the reminders that are switched on.
    void set_schedule();
    // Erases every local file, setting and player and cancels the pending reminders; true when every
    // step succeeded.
    bool clearthedatanow();
    // What the last clearthedatanow left on disk, each file with why, in cause_words' words; the
    // general sentence when a step that is no file failed; "" when everything was cleared.
    QString not_cleared_text() const;

    // ---- start panel, store links, ad heights ----
    // Covers the parent with a panel in the page background holding a round caption label
    // in its centre. A label made here raises its events on owner under eventname; an
    // earlier panel leaves the parent.
    void add_start_panel(rt::view* parent, QPointer<rt::label>& label, const QString& text, QPointer<rt::view>& panel,
                         QRgb labelcolor, QRgb panelcolor, const QString& eventname, rt::sub_host* owner);
    // Addresses open through the desktop (rt::desktop::open_url).
    void rateapp();
    void store_open_app(const QString& storeid, bool review);
    void moreapps();
    void openprivacyurl();
    int adbannerheight();
    int adheight_allow_native(int width, int height);
    // The rules behind panelhelper.calc_ad_height and panelhelper.adheight_allow_native.
    static int calc_ad_height(int width, int height);
    static int adheight_allow_native(int width, int height, bool allow_native);
    bool adapicheck() const;
    QString adclick(const QString& value) const;

    // ---- colours ----
    // "#RRGGBB" or "RRGGBB" to an opaque colour; a text too short for three pairs throws
    // rt::out_of_range_error, a pair that is not hexadecimal reads its leading digits.
    QRgb getcolor(const QString& colour) const;

    // ---- small tests and text ----
    bool between(int x, int low, int high) const;  // low <= x <= high
    QString parsefilename(const QString& path) const;
    QString parsefoldername(const QString& path) const;
    // A path as a message shows it: read left to right inside any text, and broken after its
    // separators when it is long.
    static QString shown_path(const QString& path);

    // ---- logging and test hooks (empty unless a build routes them) ----
    QString logm(const QString& text) const;
    QString logl(const QString& text, int level) const;
    qint64 logtime(const QString& text, QRgb colour) const;
    QString logexception() const;
    QString logfreemem() const;
    QString garbage() const;
    QString garbageiflowmem() const;
    bool checkbitmapmemory() const;
    bool checkmeminterstitial() const;
    bool checkmemsmallad() const;
    bool hardwarekeyboardpresent() const;
    // Throws rt::number_format_error while the test switch is on.
    void gen_error() const;

    // The current player compares with the age norms (the "<id>scoreson" setting; on when unset).
    bool scores_on();

private:
    struct not_cleared {
        QString name;  // "" for a step that is no file (the sign-out)
        rt::failure_cause cause;
        QString reason;
    };
    QList<not_cleared> not_cleared_;
    // clearthedatanow's steps. Each failure is recorded once per file (a file tried again keeps its
    // first cause) and a file a later step removed is no longer named.
    void clear_step(const QString& what, const QString& file, const std::function<void()>& f);
    void forget_what_the_data_started();
    void close_databases();
    void remove_database_files(const QString& docs);
    // Empties and closes the stores; the folder's names (but the run's own files) as they stood before the close.
    QStringList clear_stores(const QString& docs);
    void remove_the_rest(const QString& docs, const QStringList& names);
    void reopen_stores();
    misc();
    // The current page's size in points (the links' override, else the main window's).
    QSize current_page_size() const;
    void set_returning();
    void delete_temp_keys_like(const QString& keypart);
    // Also marks the results page to build itself anew.
    resultsdata results_record(const QString& gamename, QObject* callingmodule, QObject* parentmodule,
                               const QString& callingactivitystringname, const QString& topscore, QRgb basecolor,
                               const QString& level, const QString& header, std::shared_ptr<orderedmap> scores,
                               const QString& extrahtmlresults);
    void open_results(const resultsdata& record);
};

template <class Page>
void misc::quit_click(Page* activity)
{
    set_returning();
    if (activity)
        activity->finish();
}

template <class Page>
void misc::quit_click2(const QString& keypart, Page* activity)
{
    delete_temp_keys_like(keypart);
    if (activity)
        activity->finish();
}

template <class Page>
void misc::tc_quit(Page* activity, int result)
{
    logm(QStringLiteral("tc result ") + QString::number(result));
    if (result == -2 && activity)
        activity->finish();
}

template <class Page>
void misc::show_results_activity(const QString& gamename, QObject* callingmodule, QObject* parentmodule,
                                 Page* callingactivity, const QString& callingactivitystringname,
                                 const QString& topscore, QRgb basecolor, const QString& level, const QString& header,
                                 std::shared_ptr<orderedmap> scores, const QString& extrahtmlresults,
                                 score_saving saved)
{
    resultsdata record = results_record(gamename, callingmodule, parentmodule, callingactivitystringname, topscore,
                                        basecolor, level, header, std::move(scores), extrahtmlresults);
    record.ScoreSaved = saved;
    record.callingactivity = QVariant::fromValue(callingactivity);
    quit_click(callingactivity);  // the game's page leaves the stack before the results page comes
    open_results(record);
}

}  // namespace qv
