#pragma once
// The data object: the player-and-score database "gamedb.db", the catalogue-and-norms
// database "norms.db", the game catalogue, the translations, the current player and the
// score summaries. One instance lives in appstate (appstate::get().db); start-up and the pages
// also reach it as starter::get().db.
//
// Failures: the subs documented as guarded return their neutral value; the others let
// rt::sql_error (an rt::error) reach the caller, who catches rt::error where it must not fail.
#include <QHash>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>
#include "platform/task.h"

#include "containers/orderedmap.h"
#include "data/dbutils2.h"
#include "platform/failure_cause.h"
#include "platform/sql.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class sub_host;
class view;
}  // namespace rt

// An opaque colour from six hexadecimal digits of the catalogue ("#" optional).
QRgb dbclass_colour(const QString& hex);

// The age norms could not be read (not "there are none"): SQLite's refusal as it came, so its
// cause is told (rt::cause_of).
class norms_read_error : public rt::sql_error {
public:
    explicit norms_read_error(const rt::error& e);
};

// The game catalogue's row could not be read (not "no such game"), as the refusal came.
class catalogue_read_error : public rt::sql_error {
public:
    explicit catalogue_read_error(const rt::error& e);
};

class dbclass {
public:
    dbclass();
    dbclass(const dbclass&) = delete;
    dbclass& operator=(const dbclass&) = delete;

    // ---- Fields, in declaration order -------------------------------------------------
    int gameno = 0;
    QString instrpath;
    // Translated interface words (filled at start-up).
    QString murbestscore, mnotytplayed, mtoday, mpercentile, mbest, mtapforscorehistory, mmostrecentscore, mtc,
        mtcintro, mplay, mskip, mnextgame, mclassification, mgames, mpercentile2;
    int langnoprev = 1;
    int langno = 1;
    QString player1, player2;
    rt::sql sql1;      // "gamedb.db"
    rt::sql sqlnorms;  // "norms.db"
    // Current player.
    QString playername, uniqueid, age, age2;
    int yob = 0;
    rt::list agelist;  // 15 player age ranges, entry 0 "Skip" (translated)
    // The 15 player age ranges, entry 0 "Skip" (untranslated).
    static const QStringList& player_age_ranges();
    rt::list agelist2;  // 8 norms age ranges
    rt::list langlist;  // language display names, index + 1 = language number
    int timesplayed = 0;
    // The last saved game.
    QString lastgame, lastgamescore, lastgamescore2, lastgamelevel, lastgamever, lastgameaccuracy, lastgamecorrect,
        lastgameincorrect, lastgamert;
    float lastssscore = 0;
    bool dbready = false;
    bool scoresloaded = false;
    // Score summaries (get_score_data).
    orderedmap bestscores, lastscores, percentiles, areasandgameslistmxp;
    rt::list areas;               // area names (texts)
    rt::list lastscoresandareas;  // "GAME,area,score" texts
    rowlist lastplayedfortclist;  // rows with game, score1, gamedate
    // Catalogue (loadgames).
    rowlist gameslist2, fullgameslist;
    orderedmap crosswalkmap, gamenametotopscorestrmap, fieldcrosswalkmap_remotetolocal, fieldcrosswalkmap_localtoremote;
    QString currentgame;
    // Translations: English text to text, string id to text. Unset until loaded.
    std::optional<QHash<QString, QVariant>> langdatastringsmap, langdatavalmap;

    // What the last set-up had to do because "gamedb.db" could not be used as it stood; start-up
    // tells the person. moved_aside: unreadable, or tables this build cannot bring to its schema,
    // kept as `file`, a fresh one in its place; in_use: another program holds it; unwritable: it or
    // its folder cannot be written; full: the disk is full; not_opened: anything else that is not
    // damage (an I/O error, a check that failed), `why` says what. In all but the first case this
    // run keeps its data in memory and `file` stays as it is. held is never a set-up's: a write
    // another program's lock refused past the wait when the file could not be read either, so the
    // run stays on the file and only that write was not kept.
    struct setup_problem {
        enum kind_t { moved_aside, in_use, unwritable, full, not_opened, held } kind;
        QString file;
        QString why;  // SQLite's words, for not_opened
        // What stopped it, in the classifier's terms (a failing disk, a file replaced, ...): the words
        // it is told with.
        rt::failure_cause cause = rt::failure_cause::other;
        // Kept in memory from what the file holds: its players and scores are this run's, the file
        // stays as it is (false: the run started without them).
        bool read = false;
    };
    QList<setup_problem> setup_problems;
    // How long opening a database waits for another program's lock (ms).
    static inline int open_busy_timeout_ms = 2000;
    // The schema version of "gamedb.db" this build writes (PRAGMA user_version): set-up brings an
    // older file up to it; a file above it comes from a newer build.
    static constexpr int gamedb_version = 1;
    // A table of "gamedb.db" as set-up makes it: its columns in order with their types, and those
    // the upgrade adds to a file made before they existed (any other column a file lacks is one
    // no build of this application has left out).
    struct gamedb_table {
        QString name;
        QList<std::pair<QString, QString>> columns;
        QStringList added_later;
        QString added_type;  // the type the upgrade gives a column of added_later (empty: its own)
    };
    static const QList<gamedb_table>& gamedb_tables();
    // Marks of steps done once for the rows beside them (MARKS: MARK, VALUE), kept in gamedb.db so
    // that they go, come back and stay with those rows (a backup, a restore, Clear Data).
    static constexpr const char* marks_table = "MARKS";
    // Whether the data file holds the mark; a file without the table holds none. Throws rt::error
    // when it cannot be read.
    static bool has_mark(rt::sql& db, const QString& mark);
    // The mark's value; nullopt when the file holds none. Throws rt::error when it cannot be read.
    static std::optional<QVariant> read_mark(rt::sql& db, const QString& mark);
    // Removes the mark (nothing when the file holds none). Throws rt::error.
    static void remove_mark(rt::sql& db, const QString& mark);
    // Removes the settings key an earlier edition kept such a mark in, once the data file holds it
    // (a refusal logged: the data file's mark is read first).
    static void remove_earlier_setting(const QString& key);
    // Sets the mark (one row per mark), in the caller's transaction when one is open. Throws rt::error.
    static void put_mark(rt::sql& db, const QString& mark, const QVariant& value = 1);
    // A player's marks follow its new name (this run's unkept ones too). Throws rt::error.
    void rename_player_marks(const QString& oldname, const QString& newname);
    static QString create_statement(const gamedb_table& table);  // CREATE TABLE IF NOT EXISTS
    // The ordinary (not hidden) columns of a table of the main schema, upper case.
    static QSet<QString> columns_of(rt::sql& db, const QString& table);
    // Makes the tables, the view and the index of "gamedb.db", or brings those of an older file up
    // to this build's schema (every missing column added); throws rt::sql_error, with the cause
    // refused when the tables cannot be brought to it (a table's name holds something else).
    static void upgrade_gamedb_schema(rt::sql& db);

    // ---- Set-up and maintenance ------------------------------------------------------
    void initialize();  // every field to its initial value; closes both connections
    bool is_initialized() const { return initialized_; }
    // Moves on whenever the players and scores may have been replaced under a reader: the
    // database closed or opened again (a restore, Clear Data, a new set-up). A row id read before
    // may name another row after it.
    quint64 data_generation() const { return sql1.connection_serial(); }
    // Opens both databases and brings "gamedb.db" to the current schema. An unreadable database
    // never stops it: see setup_problems (the catalogue copy is taken from the assets again,
    // or read from them in place).
    void local_db_init();
    void copyandinitdb();
    // Keeps "gamedb.db" aside (told as setup_problems' moved_aside) and opens a fresh one;
    // false when the file cannot be moved or this run keeps its data in memory.
    bool move_aside_and_start_fresh();
    // Leaves "gamedb.db" as it is and keeps this run's players and scores in memory (every
    // connection to the file, the account object's too, goes there); told as `kind`.
    // Without a cause, the kind's own (in_use: held, unwritable: read_only, full: full). The data in
    // memory starts as the file holds it, unless the file is damaged or cannot be read.
    void keep_in_memory_this_run(setup_problem::kind_t kind, const QString& why,
                                 std::optional<rt::failure_cause> cause = std::nullopt);
    // Whether this run keeps its players and scores in memory (the file cannot take them).
    bool kept_in_memory() const;
    // A write "gamedb.db" refused for a reason that is not its tables (a full disk, a file that can
    // only be read, another program's lock that stays, an I/O error): from now on this run keeps its
    // players and scores in memory, starting from what the file holds (all connections, the account
    // object's too), the file is left as it is, and the person is told once (data_links). The caller
    // then writes again. False when the tables refused it, the data is already in memory, or the
    // file cannot be read to copy it (a lock that stays): then the run stays on the file, whose
    // next write may go through once the other program lets go, and the caller tells the refusal.
    bool keep_in_memory_after(const rt::sql_error& e);
    // Why this run keeps its players and scores in memory (what it writes is not in the file);
    // nullopt while they go to the file.
    std::optional<rt::failure_cause> kept_in_memory_for() const;
    // A write that neither the file nor this run's data in memory took (the tables refused it, the
    // settings store, or a file another program holds that stays this run's), told in the start's
    // words with the file and the reason.
    void tell_not_kept(const std::exception& e);
    // Whether a write refused with `e` was refused by another program's lock on the file this run
    // stays on (keep_in_memory_after could not copy it).
    bool held_by_another_program(const std::exception& e) const;
    // Runs a write of gamedb.db; one the disk refuses runs again on this run's data in memory.
    template <class F>
    void write_or_keep_in_memory(F&& write)
    {
        try {
            write();
        } catch (const rt::sql_error& e) {
            if (!keep_in_memory_after(e))
                throw;
            write();
        }
    }
    static void upgrade_in_transaction(rt::sql& db);
    void check_create_scores_table();
    bool check_table(const QString& table);  // guarded: false on failure
    void check_ready();
    void sync_init();
    void fixusername();
    void checkupdateblanknicknames();

    // ---- Query helpers ---------------------------------------------------------------
    static bool isnull(const QVariant& v);
    static QVariant isnull2(const QVariant& v, const QVariant& def);
    static QVariant isval(const QVariant& v, const QVariant& match, const QVariant& replacement);
    static QVariant isval2(const QVariant& v, const QVariant& match, const QVariant& if_equal, const QVariant& if_not);
    // "('a','b')"; apostrophes inside elements are doubled.
    static QString listtosql(const rt::list& items);
    QString qrystr(const QString& text, const QString& keycolumn, const QString& table) const;
    // Guarded: the empty text on failure. getvalue gives null for NULL.
    QVariant getvalue(const QString& query, const QVariantList& args = {});
    QString getvaluegamedb(const QString& query, const QVariantList& args = {});
    rt::list get_column_to_list(const QString& column, const QString& table, const QString& unused = {});
    // Guarded: an uninitialised list on failure.
    rt::list get_column_to_list_normsdb(const QString& column, const QString& table, const QString& condition,
                                        bool distinct);

    // ---- Game catalogue (guarded lookups) ---------------------------------------------
    void loadgames();
    QString getwherestringforplatformgames();
    void loadcrosswalkmap();
    // Not guarded: a failed read throws catalogue_read_error.
    std::optional<rowmap> getgamedata(const QString& acttxt);
    // Guarded: unset on a failed read as for no row.
    std::optional<rowmap> getgamedatabytopscorestring(const QString& game);
    std::optional<rowmap> get_game_settings(const QString& game);
    int getgameid(const QString& game);
    QVariant geticon(const QString& game);  // null when no row
    QString gamename(const QString& english);
    QVariant get_game_name(const QString& game);  // null when no row
    QString getgamearea(int gameid);              // "null" when none
    QRgb get_area_color(const QString& area);
    // Sets TextColor, BackColor and ButtonColor of a game record from its catalogue row.
    template <class Record>
    Record get_game_colors(Record rec);
    QString get_game_crosswalk(const QString& name, bool localtoremote);
    // "mean", "sd" and "n" of the player's age range (else the norms range); unset when there are
    // none. Not guarded: a failed read throws norms_read_error.
    std::optional<rowmap> get_game_norms(const QString& game, const QString& level);

    // ---- Languages and translation ---------------------------------------------------
    QString getpreferredlanguage();
    int getdevicelangno();
    int lang_code_to_langno(const QString& code);  // -1 for an unknown code
    rt::list getlanguages();
    void set_lang_from_device();
    void update_language();
    // The catalogue of the language (langno), and Qt's own for its dialogs and menus.
    void loadlanguagemaps();
    void checklangdatavalmap();
    QString translate(const QString& english);
    QString translater(const QVariant& value, const QString& english);
    // Views translated in place: labels, buttons and depth buttons below the panel.
    void translatepanel(rt::view* panel);
    void changetextlangact(rt::view* panel, const QString& unused = {});
    void changetextlangtab(rt::view* panel, const QString& unused = {});
    void changetextlangtabp1(rt::view* panel, const QString& unused = {});
    void changetextmainmenu(rt::view* panel);
    QString getvalstronly(const QVariant& number);
    QString getvalhowto(const QVariant& number);
    QString getvalgoal(const QVariant& number);
    QString getvalinstruction(const QVariant& number);
    QString getvalgame(const QVariant& number);
    QString getvalbyfullid(const QString& id);
    QString getvalstronly_fromstring(const QString& english);
    QString getvalstronly_fromstring_reteng(const QString& english);
    QVariant getlayval(const QString& layoutid);  // null when no row
    QVariant getvalset(const QString& column);    // null when no row
    void setinstructionpath();
    void setaccessibilitydescriptionsfromtag(rt::view* panel);

    // ---- Current player and age ranges -----------------------------------------------
    QString calcagerangefromyob(int year);
    void setagerangefromage(int years);
    void setage2();
    void persistcurrentplayer();
    void saveusertodb();
    // After the data was replaced (a restore): the current player becomes one the data knows, and is
    // stored as such. The player of the same id stays; else the one of the same name, else the
    // first stored player; data without players gets the current one. Throws rt::error.
    void take_a_stored_player();
    // The table a restore leaves in the data it puts in place, until the settings store has taken the
    // current player chosen from that data: a settings store that refused it (a full disk) still
    // names a player of the data before.
    static constexpr const char* choose_player_table = "CHOOSEPLAYER";
    // Start-up: data a restore put in place whose choice of the current player the settings store
    // did not take gets it now (take_a_stored_player for the settings' player). Throws rt::error.
    void follow_restored_data();
    // Stores the player's age range and year of birth (settings store, then the data's rows in one
    // transaction). Throws rt::error (rt::sql_error for the data file).
    void save_age();
    QCoro::Task<bool> update_age();
    QCoro::Task<bool> update_remote_yob();
    // The same for the player of that name with that year of birth and age range (the start's
    // retry, before the player's values are read); yob_update_needed says whether it is due.
    QCoro::Task<bool> update_remote_yob(QString name, int year, QString range);
    // Whether the player's year of birth has still to reach the server: the mark
    // "<name>YOBUpdateNeeded" kept in gamedb.db with the player's rows (an earlier edition's
    // settings key of that name when the file holds none; what this run set when the file did
    // not take it). nullopt when nothing says. Throws rt::error when gamedb.db cannot be read.
    std::optional<bool> yob_update_needed(const QString& name);
    // Keeps it in gamedb.db (this run's data in memory when the disk refuses the file); false when
    // it was kept for this run only (logged: the player's own write that follows tells the refusal).
    bool set_yob_update_needed(const QString& name, bool needed);
    void updateusernickname(const QString& oldname, const QString& newname);
    bool userexists(const QString& name);
    bool useraccoutexists(const QString& email);
    int usercount();
    bool check_id(const QString& id);  // a GAMERS row with this id; a failed read throws
    void complete(const QVariant&) {}

    // ---- Scores, sync marks and score data -------------------------------------------
    // Stores the last game as an unsynced row and starts the upload. Throws rt::error when the
    // row cannot be written: then nothing is stored and nothing is tried again later. Once the
    // row is stored, a failure to rebuild the summaries is only logged.
    void save_top_score(const QString& game, const QString& score, const QString& score2, const QString& level,
                        const QString& version, const QString& accuracy, const QString& correct,
                        const QString& incorrect, const QString& reactiontime);
    void remote_score_unsaved();
    void remote_score_saved();
    // True when the player already has a row of this game at this GAMEDATE.
    bool checkexistsscore(const QString& game, const QString& uniqueid, const QString& gamedate);
    // Marks the given SCORES rows (by ROWID) as uploaded.
    void scores_synced(const rt::list& rowids);
    int unsync_count();
    void remote_scores_unreceived();
    void get_score_data();
    void get_score_data_with_event(rt::sub_host* module, const QString& sub);
    int get_times_played(const QString& game);  // guarded: -1 on failure (as are the three below)
    int get_times_played2(const QString& game, const QString& gamedate);
    int get_times_played_by_anyone(const QString& game);
    int get_total_times_played();
    // Per game of the area: {rowid, game key, score} of the latest row not among rowids.
    QList<rt::list> getareaandgamescoredataexcludinggamerowids(const QString& area, const rt::list& rowids);
    rowlist get_game_score_history(const QString& game);
    bool populateplayhistoryfortc();
    void set_last_played(const QString& game);
    // The latest play date a score can hold, as SCORES writes dates (the wall time of the device
    // that played): now in the zone furthest ahead (UTC+14), and an hour for a clock a little fast.
    // A later one is from a wrong clock or made up, and never decides who a player is.
    QString latest_gamedate() const;
    // The SQL condition that the play date in `column` is later than that; it takes latest_gamedate()
    // as its one parameter.
    static QString after_latest_gamedate(const QString& column);
    // A play date from outside as SCORES keeps it ("yyyy-MM-dd HH:mm[:ss]", through
    // stringhelper::fixdate), or "" when it is no calendar date and clock time.
    static QString play_date(const QString& text);

private:
    // Qt's own texts in the language of langno (English where Qt ships no catalogue).
    void use_qt_catalogue() const;
    QString current_gamedate() const;
    QString start_of_today() const;
    void open_norms();
    // Copies what "gamedb.db" holds over this run's data in memory (sql1), the file left as it is,
    // waiting busy_ms for another program's lock; false when it cannot be read.
    bool read_file_into_memory(int busy_ms);
    std::optional<rowmap> first_gameseq_row(const QString& column, const QString& value);
    std::optional<rowmap> norms_row(const QString& game, const QString& level, const QString& agerange);
    QString numbered(const QString& prefix, const QVariant& number);
    void insert_score(bool synced);
    // The last game's row, unless one with the same date is stored; true when it was written.
    bool insert_score_row(bool synced);

    bool initialized_ = false;
    QHash<QString, bool> yob_flags_unkept_;  // set_yob_update_needed's values gamedb.db did not take
    rt::failure_cause in_memory_for_ = rt::failure_cause::other;  // kept_in_memory_for
};

template <class Record>
Record dbclass::get_game_colors(Record rec)
{
    const auto row = getgamedatabytopscorestring(rec.TopScoresString);
    if (!row)
        return rec;
    rec.TextColor = dbclass_colour(row->value(QStringLiteral("bottomlabelcolor")).toString());
    rec.BackColor = dbclass_colour(row->value(QStringLiteral("topbgcolor")).toString());
    rec.ButtonColor = dbclass_colour(row->value(QStringLiteral("nextbuttoncolor")).toString());
    return rec;
}

}  // namespace qv
