#pragma once
// dbuiclass: the local players' dialogs of a page. A page makes one over its own panel and
// waits for set_name2, which makes sure a current player is chosen: the default player from
// the settings store, or a choice from the stored players, a new player (nickname, then year
// of birth) or a guest. Results come only as the values of the coroutines; nothing is raised
// on the calling module.
//
// Every current player has a GAMERS row: a nickname that already exists (in any case) is
// refused with a message, a new player always gets a new unique id, and a player loaded from
// the store whose id has no row takes the row of that name or is saved as a new row. The list
// entries map to their rows by position, so a stored "Guest" in any case is found by its row.
// A year of birth outside 1900 to the current year is refused with a message.
//
// The object should be a child of the page's panel: its dialogs and waits go with the page. A
// page rebuilt on a new panel while a dialog asks hands the object over (follow_panel): the
// dialog stays with what was typed, and the questions go on.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "data/dbutils2.h"
#include "dialogs/easydialogs.h"
#include "platform/coro.h"
#include "platform/modules.h"

class QWidget;

namespace qv {

namespace rt {
class view;
}
class activityclass;
class dbclass;

class dbuiclass : public rt::sub_host {
    Q_OBJECT
public:
    explicit dbuiclass(QObject* parent = nullptr);
    // A choice still asking when the object goes (its page closed, a quit) puts the player before back.
    ~dbuiclass() override;

    // Keeps both, builds agelist and makes the dialog object over the panel.
    void initialize(rt::view* callingactivity, rt::sub_host* callingmodule);
    // The page was built again on a new panel: the object becomes its child and the dialogs
    // (the one asking too) cover it.
    void follow_panel(rt::view* panel);

    // The whole choice; completes with the current player's name.
    rt::handle<QString> set_name2(bool loaddefault);
    // The player kept in the settings store (or the only stored player) is current.
    rt::handle<bool> loaddefaultuser();
    // The stored player chosen from the list (else the row named playername) is current.
    rt::handle<bool> loaduserfromdb();
    // The player list: the add entry, the guest entry while no "Guest" row exists, the rows.
    void populateuserchoices();
    rt::handle<bool> promptusertoselectname();
    rt::handle<bool> promptusertoenternickname();
    // Always completes with true: a valid year or Skip.
    rt::handle<bool> getyob();
    rt::handle<bool> getage();

    // Tells that the players (their list or the stored player) could not be read, with the reason:
    // on the main menu no player was chosen (it asks again at its next pass), elsewhere the player
    // stays as it was.
    static void tell_players_not_read(const std::exception& e, bool on_menu);

    // ---- score export ----
    // Exports the stored scores (the current player's or everyone's, asked when there are
    // several players) as "quorvel_scores.csv" in the temporary folder, then asks where to save
    // a copy. Each row is scored against its own player's age norms and comparison setting.
    // Returns at once; the handle completes when the export has ended.
    rt::handle<void> sendscoredata(activityclass* parentpage);
    // Writes the title line and one line per row (its values in title order); throws
    // rt::files::write_error when the file could not be written whole (the earlier one stays).
    static void savelistofmapstocsv(const QString& dir, const QString& file_name, const QList<QStringList>& rows,
                                    const QStringList& titles);
    static QUrl createfileurl(const QString& dir, const QString& file_name);
    void avc_complete(bool success, const QString& activitytype);
    // One CSV field: a text a spreadsheet would run as a formula starts with an apostrophe;
    // a field with a quote, a comma or a line break is quoted, its quotes doubled.
    static QString csv_field(const QString& value);
    // Asks where to save the export ("" when the person cancels): the desktop's save-file
    // dialog, unless a test has set a chooser (nullptr puts the dialog back).
    using save_path_chooser = std::function<rt::handle<QString>(const QString& suggested_name, QWidget* parent)>;
    static void set_save_path_chooser(save_path_chooser chooser);
    static const QString export_file_name;

    // The years a year of birth may be: 1900 to the current year.
    static constexpr int earliest_year = 1900;
    static int latest_year();
    // What the list entry at a position of namechoiceslist stands for: a row of
    // usersfromdblist (0 and up), or one of these.
    static constexpr int no_entry = -1;
    static constexpr int add_entry = -2;
    static constexpr int guest_entry = -3;

    QPointer<rt::view> callingactivity;
    QPointer<rt::sub_host> callingmodule;
    QStringList agelist;
    // A GAMERS row as the player list keeps it (the table may hold very many).
    struct stored_player {
        QString name, uniqueid, age;
        QVariant yob;
    };
    QList<stored_player> usersfromdblist;
    QStringList namechoiceslist;
    QList<int> choicerows;  // per entry of namechoiceslist
    QPointer<qv::easydialogs> easydialogs;

private:
    QCoro::Task<QString> run_set_name2(bool loaddefault);
    // The steps of set_name2. The player as it was, to put back; the choices offered (the current
    // player cleared unless the stored one is loaded, the list of players read).
    struct player_before;
    std::shared_ptr<player_before> remember_player();
    void offer_players(bool loaddefault);
    // The questions, until a player is chosen: from the list, a new name or the guest, each with
    // its year of birth where it has none.
    QCoro::Task<void> run_ask_for_player();
    // The chosen player's row, kept for this run where the file refuses it.
    void save_chosen_player();
    // The year of birth asked where it is still unknown, and the age ranges it gives.
    QCoro::Task<void> run_settle_age();
    QCoro::Task<bool> run_loaddefaultuser();
    QCoro::Task<bool> run_loaduserfromdb();
    QCoro::Task<bool> run_promptusertoselectname();
    QCoro::Task<bool> run_promptusertoenternickname();
    QCoro::Task<bool> run_getyob();
    QCoro::Task<bool> run_getage();
    QCoro::Task<void> run_sendscoredata(QPointer<activityclass> parentpage);
    // The export's rows (values in title order) of the stored scores (the query's columns);
    // empty when every row was left out.
    QList<QStringList> score_rows(const QList<QVariantList>& stored);
    // The chooser's answer, else the desktop's save dialog.
    static rt::handle<QString> ask_save_path(QWidget* parent);
    // A message with OK over the page.
    // The players could not be read to check a typed name: no player is added.
    QCoro::Task<void> tell_name_not_checked(QString name, QString why);
    QCoro::Task<void> tell(QString message, QString title = {});
    // The dialog's result; cancelled (rt::cancelled) when the page went meanwhile.
    template <class T>
    QCoro::Task<T> answer(rt::handle<T> h);
    bool page_gone() const;
    // The row of usersfromdblist named name (exactly, else ignoring case), or -1.
    int row_named(const QString& name) const;
    // The current player gets a GAMERS row: the row of that name, or a new one.
    void ensure_row();
    static bool has_row(dbclass& d);
    // A write of the chosen player failed with e: where the disk refused it, the run's data moves
    // into memory and write runs again there; whatever is still not kept is told.
    void keep_for_this_run(const rt::error& e, const std::function<void()>& write);

    int chosenrow_ = no_entry;  // the entry chosen last: a row, add_entry or guest_entry
    // The current player when a choice began (its fields and the settings store's keys, null: missing).
    struct player_before {
        explicit player_before(dbclass& d);
        // Once, unless the choice was made: the fields and the keys as they were.
        void put_back();
        dbclass& d;
        QString name, id, age, age2;
        int yob;
        QList<std::pair<QString, QVariant>> stored;
        bool chosen = false;
    };
    std::shared_ptr<player_before> before_;  // the last choice begun
    // Puts the player back when it goes, unless the choice was made.
    struct put_back_unless_chosen {
        std::shared_ptr<player_before> before;
        ~put_back_unless_chosen();
    };
};

template <class T>
QCoro::Task<T> dbuiclass::answer(rt::handle<T> h)
{
    T result = co_await h.wait(this);
    // A dialog over a page that went (closed or rebuilt) ends as a cancel: that is no answer.
    if (page_gone())
        throw rt::cancelled{};
    co_return result;
}

}  // namespace qv
