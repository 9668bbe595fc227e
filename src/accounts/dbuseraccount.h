#pragma once
// The account object: finds the device's server account at start (USERS table and the
// stored ids, or the authentication service), keeps it as `currentuser`, writes the USERS
// row, and sends the account requests (request frame: base address + script, platform
// field, GET query fields in order or a POST body, a JSON object as reply).
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include "platform/task.h"

#include "accounts/auth_service.h"
#include "accounts/http_job.h"
#include "accounts/request_failure.h"
#include "accounts/server_config.h"
#include "containers/orderedmap.h"
#include "data/dbclass.h"
#include "data/dbutils2.h"
#include "platform/lifetime.h"
#include "platform/modules.h"
#include "platform/sql.h"

namespace qv {

class download_stage;

// The account of the device. Only created (not initialised) means "no account".
struct userrecord {
    bool IsInitialized = false;
    QString UserName;
    QString UserEmail;
    QString PhotoURL;
    QString LocalUniqueId;
    QString AccountId;
    int YOB = 0;  // -1 still to be asked, 0 not given
    qint64 LastLocalDataChange = 0;
    void Initialize() { *this = userrecord{true, {}, {}, {}, {}, {}, 0, 0}; }
};

// What a request brought back: success of the exchange, whether the server answered at all (a
// whole reply came back, whatever its status), and the reply's fields. A sign-in reply's
// score records ("data0", ...) stay the JSON objects the network thread read (QJsonObject values)
// until they are stored, which keeps a large download's memory small.
struct server_reply {
    bool success = false;
    bool answered = false;
    bool sent = false;  // the request went out whole: unanswered, the server may still have acted
    QVariantMap fields;
};

// Whether a sign-in or an account creation was an exchange with the server (what the account
// object reports afterwards) and, when it was not, whether the server answered at all: its
// failure then, else the server could not be reached.
struct exchange {
    bool took_place = false;
    bool answered = false;
    bool sent = false;                            // the request went out whole
    operator bool() const { return took_place; }  // NOLINT: read as the exchange's truth
    request_failure failure() const { return failure_of(sent, answered); }
};

class dbuseraccount {
public:
    // The one account object (starter.dbuseraccountclass refers to it).
    static dbuseraccount& instance();
    dbuseraccount(const dbuseraccount&) = delete;
    dbuseraccount& operator=(const dbuseraccount&) = delete;

    // Every global to its initial value (the connection closed).
    void globals();

    rt::sql localuserdatabase;
    userrecord currentuser;
    QPointer<rt::sub_host> parentmodule;  // gets DbUserAccount_NoAccountFound
    QPointer<rt::sub_host> signinmodule;  // gets the login events
    QPointer<rt::sub_host> accountcreationmodule;
    QPointer<rt::sub_host> lastsigninmodule;  // gets SignedIn
    QString urlstart;                         // server base address
    userrecord createaccountuser;
    auth_service auth;
    auth_user appuser;
    QString databasefile;

    // Whether a server is configured (urlstart names one). Without one no request is sent: the
    // background requests only log, the pages say so with `no_server_text`.
    bool has_server() const { return server_config::names_server(urlstart); }
    static constexpr const char* no_server_text = "This installation has no account server.";
    // Why a sign-in, an account creation or a password reset failed (request_failure's reason),
    // translated, with what the person can do.
    static constexpr const char* setup_failed_text = "Please try again later or go back and skip account setup.";
    static QString failure_text(request_failure f);

    // The operating-system version the account object reports.
    static constexpr const char* os_version = "17.0";
    static constexpr const char* default_user = "Default user";

    // ---- Start and the USERS table ------------------------------------------------------
    void initialize(const QString& database_file, rt::sub_host* parent_module, const QString& url_start,
                    bool skip_auth);
    void initdb();
    // The account's table in "gamedb.db", as local_checkaddtables makes it.
    static const dbclass::gamedb_table& users_table();
    void local_checkaddtables();
    // The connection closed while the database file is replaced, then opened on what is in place
    // (throws rt::error).
    void close_database();
    void reopen_database();
    void notloggedin();
    void initlocaluser();
    userrecord local_getuserfromdatabase(QString accountid, const QString& uniqueid);
    void local_saveuserafterlogin();
    // Keeps an account a provider's sign-in created: its row, the account's id and the player. A
    // write the disk refuses runs again on this run's data in memory; one nothing takes is told.
    void keep_provider_account();
    // The account's USERS row written on that connection (none when one of its address exists).
    void save_user_row(rt::sql& on) { save_user_row(on, currentuser); }
    void save_user_row(rt::sql& on, const userrecord& user);
    // Players made from USERS: maps with "name", "yob", "uniqueid" and "age".
    rowlist createplayerfromaccount();
    void auth_signedin(const auth_user& user);
    // A provider's display name as the player's name (held_player_name; blank: the default user).
    static QString provider_name(const QString& display_name);
    // lastsigninmodule = the module; the provider's sign-in in the system browser. Nothing
    // happens when no provider of that name is configured.
    void signinwithgoogle(rt::sub_host* login_module, const QString& provider = QStringLiteral("google"));
    // The OAuth login on the server and its reply (SignedIn on the last sign-in module after it).
    QCoro::Task<void> remote_attemptoauthlogin(QPointer<rt::sub_host> login_module);
    bool issignedintogoogle() const { return auth.has_current_user(); }
    static int versionfloor(const QString& version);
    // The text as one JSON object; throws rt::error when it is not one.
    static QVariantMap jsonstringtomap(const QString& text);
    // A reply object's fields as values, score records kept as JSON objects (server_reply). The
    // request frame has it made on the network thread: it touches nothing else.
    static QVariantMap reply_fields(const QJsonObject& reply);
    // "data" followed by a decimal index without leading zeros: the name of a score record.
    static bool is_score_record_key(const QString& key);
    // "name=value&..." in the map's order, values not encoded; throws rt::error for an empty map.
    static QString buildurlstring(const orderedmap& fields);

    // ---- Request frame (nothing is sent without a server: the reply then fails) ------------
    static QString platform_tag();
    // A bearer token goes in the Authorization header and, like a password, only over https or to
    // this machine.
    QCoro::Task<server_reply> send_get(QString job_name, QString script, http_job::field_list fields,
                                       bool carries_password = false, QByteArray bearer = {});
    // POST to base + script + "?platform=" + tag.
    QCoro::Task<server_reply> send_post(QString job_name, QString script, QByteArray body);
    // The fields as a form body POSTed to base + script (requests that carry a password).
    QCoro::Task<server_reply> send_form(QString job_name, QString script, http_job::field_list fields);

    // ---- Account endpoints (the exchanges; replies handed back as they came) ------------
    QCoro::Task<server_reply> request_login(QString email, QString password);
    // The protocol's fields, and the provider's ID token (appuser.IdToken) for the server to verify.
    QCoro::Task<server_reply> request_oauth_login();
    QCoro::Task<server_reply> request_createaccount(userrecord user, QString password);

    // ---- Sign-in, account creation and score download ----------------------------------
    // True when an exchange with the server took place; the outcome follows as a delayed
    // DbUserAccount_LoginSucceeded or DbUserAccount_LoginFailed (message) on the module.
    QCoro::Task<exchange> remote_attemptlogin(QString email, QString password, rt::sub_host* loginmodule);
    // True when an exchange took place; DbUserAccount_AccountCreationSucceeded ("") or
    // DbUserAccount_AccountCreationFailed (message) follows, delayed, on the module.
    QCoro::Task<exchange> remote_attemptaccountcreation(userrecord user, QString password, rt::sub_host* createmodule);
    // The reply of the e-mail sign-in: the account, its scores and its players stored (one step,
    // see processdownloadeddata), then DbUserAccount_LoginSucceeded; when they cannot be stored
    // nothing is, and DbUserAccount_LoginFailed says that the sign-in did not complete.
    QCoro::Task<void> processloginresults(QVariantMap reply);
    // The reply of a provider sign-in ("exists", "created", "failed"). Only "exists" and "created"
    // sign in (store key "ServerAccountLoggedIn" true, SignedIn raised); every other reply, and an
    // "exists" whose account and scores cannot be stored (a toast says the sign-in did not
    // complete), leaves the player signed out, also of the provider. A module whose
    // DbUserAccount_OauthAccountCreated returns an rt::handle<bool> is waited for. True when the
    // reply signed the player in.
    QCoro::Task<bool> processloginoauthresults(QVariantMap reply);
    // Its steps: an existing account signed in (its account and scores stored; false when they could
    // not be), and a new one taken as the current user.
    QCoro::Task<bool> sign_in_to_provider_account(QVariantMap reply);
    QCoro::Task<void> take_created_provider_account(QVariantMap reply);
    void processaccountcreationresults(const QVariantMap& reply);
    // The account the server created, as this computer keeps it: the scores marked for upload, its
    // row, its keys and its player. What the disk refuses on the way is told once: with the account
    // when the account itself is kept only until Quorvel closes for the same cause, else in a box of its own.
    void keep_created_account(const QVariantMap& reply);
    void initlocaluserfromlogin(const QVariantMap& reply);
    // The reply's stored scores into SCORES (bound values) and the players rebuilt from them, as
    // one step: all of it is stored or none of it. A reply whose records do not match its
    // "scorecount" changes nothing; a record whose date, year of birth or ids the server cannot
    // have sent is skipped (counted in the log). The records are first staged in a temporary
    // table `download_slice` at a time, with the event loop running between the slices and the
    // progress display (when one shows) telling how far it is; then one transaction moves them
    // into SCORES and rebuilds the players, with no turn of the event loop in between. The
    // staging's waits are bound to the account object (globals() ends them and nothing is
    // stored). True when stored.
    QCoro::Task<bool> processdownloadeddata(QVariantMap reply);
    // Whether the reply's score records ("data0" ..) are exactly its "scorecount", at most
    // max_downloaded_scores of them, each an object (true when it carries no scores); logged when not.
    static bool download_complete(const QVariantMap& reply, const QString& job);
    static constexpr int max_downloaded_scores = 100000;
    static constexpr int download_slice = 1000;
    // buildplayersfromscores: the players rebuilt from SCORES (one transaction); fixdbuniqueids: one
    // player per name and every score given its player's id. Both log a failure; the download runs
    // their parts inside its own transaction, where a failure undoes the whole download.
    void buildplayersfromscores();
    void fixdbuniqueids();
    void updatescoresuniqueids(const QString& name, const QString& uniqueid);
    // Rows without an id ("uniqueid" / "UNIQUEID" missing, null, empty or "null") get one; rows
    // of one name (case ignored) share it.
    static void checkfixlocaluniqueid(rowlist& rows);
    static void checkfixlocaluniqueid2(rowlist& rows);

    // Why the account of the last sign-in or registration is kept only until Quorvel closes (the
    // data file, or the settings file for the keys a later start signs in with, did not take it),
    // taken once by the page that ends the flow to tell it; nullopt when it is on the files.
    struct kept_for_run {
        rt::failure_cause cause;
        QString file;              // the file that did not take it
        bool changes_too = false;  // the step's other changes met the same refusal: kept until Quorvel closes
    };
    std::optional<kept_for_run> take_kept_for_this_run() { return std::exchange(kept_for_this_run_, {}); }

    // ---- Maintenance -------------------------------------------------------------------
    // For the account of that id (the current one's when empty): "success", "answered" (a whole
    // reply came back), "sent" (the request went out whole), and "status" when the exchange
    // succeeded: "Success" only when the reply's status is exactly that word, else "Server Error".
    QCoro::Task<QVariantMap> remote_deleteaccount(QString id = {});
    // The deletion on the server and, once the server says "Success", on this device too ("cleared":
    // every piece of the data cleared). The device's part follows the server's answer in this task,
    // whatever became of the page that asked. Before the request the settings get the deletion's
    // mark: a run that ends before the answer, or before the data is cleared, leaves it for the
    // next start. Afterwards it stays only where the server may have acted unseen (the request went
    // out and no answer came: `may_have_deleted`); any answer, or a request that never went out,
    // removes it.
    QCoro::Task<QVariantMap> delete_account(QString id = {});
    static bool deleted(const QVariantMap& result);
    // Whether a request's result says that the server answered: a failure is then the server's,
    // else the server could not be reached.
    static bool answered(const QVariantMap& result);
    // The request went out and no answer came (a time-out, a connection lost after sending).
    static bool may_have_deleted(const QVariantMap& result);
    // The mark ("AccountDeletion" among gamedb.db's marks, with the account's row; an earlier
    // edition's settings key of that name is read too): the account's id, and whether the server has
    // said "Success" (only the clearing was left). Writing it never stops the deletion: a file that
    // refuses it is logged, and deletion_mark_refusal says why.
    struct deletion_mark {
        QString account;
        bool server_deleted = false;
    };
    static constexpr const char* deletion_mark_key = "AccountDeletion";
    // Throws rt::error when the data file cannot be read.
    static std::optional<deletion_mark> read_deletion_mark();
    static void write_deletion_mark(const deletion_mark& mark);
    static void remove_deletion_mark();
    // Whether gamedb.db itself holds the mark (what the next start reads), not this run's data in memory.
    static bool deletion_mark_on_file();
    // Why the mark is not on file, and the file.
    static std::pair<rt::failure_cause, QString> deletion_mark_refusal();
    // misc::clearthedatanow, a failure logged: true when every piece of the data was cleared.
    static bool clear_device();
    QCoro::Task<bool> remote_update_nickname(QString oldnickname, QString newnickname);
    QCoro::Task<bool> remote_update_yob(int yob, QString age_range, QString nickname);
    QCoro::Task<orderedmap> remote_requestpasswordchange(QString email);
    // The JSON body of the password-reset request, in the current language.
    QByteArray passwordreset_body(const QString& email);

private:
    dbuseraccount();
    // "update scores set synced='NO'" when GAMERS has a player; false when it was refused (told).
    bool mark_for_upload();
    // The account of a sign-in reply stored with its scores and players (processdownloadeddata);
    // then the keys "ServerAccountID" and "uniqueid". False (nothing stored) when they could not be.
    QCoro::Task<bool> keep_signed_in_account(QVariantMap reply);
    // The download: the records staged (false when they cannot be), then the one transaction
    // (with the account's USERS row when `with_account`). True when stored.
    QCoro::Task<bool> store_download(QVariantMap reply, bool with_account);
    // Why the latest store_download did not store (nothing: no failure of the data file).
    std::optional<rt::sql_error> not_stored_;
    // One try of it; `refused`: the disk's refusal of the transaction, when that stopped it.
    struct stored {
        bool done = false;
        std::optional<rt::sql_error> refused;
    };
    QCoro::Task<stored> store_download_once(QVariantMap reply, bool with_account);
    // Its steps after the staging: the one transaction (the account's row when `with_account`, the
    // staged scores when `scores`, the players), then what follows once it is stored.
    stored write_download(download_stage& stage, bool with_account, bool scores, QString& account_player_id);
    void after_download_stored(const download_stage& stage, const QString& account_player_id);
    QCoro::Task<bool> stage_download(const QVariantList& records, download_stage& stage);
    // The transaction's parts: they throw rt::error and leave the rollback to the caller.
    // The new players' names and ids go to `tagged`: their scores still carry the ids they came with.
    void rebuild_players(QString& account_player_id, QList<std::pair<QString, QString>>& tagged);
    // Without scores: the account's players (createplayerfromaccount), each given an id where its row
    // has none; `account_player_id` the current account's when it was one of them.
    rowlist players_from_account(QString& account_player_id);
    void unify_player_ids();
    // A provider sign-in that did not become a server login: out of the provider, and what its
    // report changed put back, so the provider's next report starts a new server login.
    void forget_provider_user();
    // What a provider's report changed before its server login was answered.
    struct before_provider_login {
        userrecord currentuser;
        QString playername;
        QString provider_name;  // the name the report made current
        QVariant signedin;      // store key "SignedIn", null when it was missing
    };
    std::optional<before_provider_login> before_provider_;
    QString guest_to_english(const QString& name) const;
    // The box of a background request the server did not take; `message` (translated) says why and
    // what became of what was sent (failure_message).
    QCoro::Task<void> show_connection_error(QString message);
    QString stored_text(const QString& key, const QVariant& def) const;
    static bool blank(const QString& s);
    // What the score download's waits are bound to; globals() renews it.
    rt::lifetime download_life_;
    // The account just stored went where this run keeps its data: the file, or memory (why), or
    // nowhere (`refused`, the cause of the refusal).
    void note_where_kept(std::optional<rt::failure_cause> refused = std::nullopt);
    // The settings keys a later start reads to be signed in: any the settings file lacks (it keeps
    // its changes in memory) makes the sign-in this run's only.
    void note_keys_kept(std::initializer_list<const char*> keys);
    // A step's refused writes (gathered while it ran), each cause in each file told once.
    void tell_refusals(const QList<dbclass::setup_problem>& refusals);
    std::optional<kept_for_run> kept_for_this_run_;
};

}  // namespace qv
