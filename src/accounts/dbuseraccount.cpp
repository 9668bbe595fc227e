/*
 * Settles which account this device uses and keeps it in currentuser, the state that the other
 * methods read and change. initialize resets the object and opens the user database. From there
 * either a report from the authentication service reaches auth_signedin, or notloggedin falls back
 * to the USERS row that matches the ids in the key-value store. The outcome goes to the registered
 * modules as named calls, mostly delayed ones. A provider's report leads to a server login unless
 * the store says one has already been made. The static helpers at the end turn JSON replies into
 * fields and join request fields into text.
 */
#include "accounts/dbuseraccount.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "data/appstate.h"
#include "data/held_text.h"
#include "helpers/player_name.h"
#include "platform/coro.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"

namespace qv {

namespace {
constexpr int log_id = 15020;
}

dbuseraccount::dbuseraccount() { globals(); }

dbuseraccount& dbuseraccount::instance()
{
    static dbuseraccount account;
    return account;
}

// initialize calls this before it sets anything. A later call drops the modules, the base address
// and the database name, so reopen_database then does nothing until initialize has run again.
void dbuseraccount::globals()
{
    localuserdatabase.close();
    currentuser = userrecord{};
    parentmodule = nullptr;
    signinmodule = nullptr;
    accountcreationmodule = nullptr;
    lastsigninmodule = nullptr;
    urlstart.clear();
    createaccountuser = userrecord{};
    auth.signed_in = nullptr;  // the service keeps its user: it outlives a restart
    appuser = auth_user{};
    databasefile.clear();
    before_provider_.reset();
    download_life_.renew();  // a download under way stores nothing
    kept_for_this_run_.reset();
}

// A refusal passed in takes precedence over the database's own reason for staying in memory. The
// old note is cleared first, so this has to run before note_keys_kept, whose finding it would
// otherwise erase.
void dbuseraccount::note_where_kept(std::optional<rt::failure_cause> refused)
{
    kept_for_this_run_.reset();
    if (const std::optional<rt::failure_cause> why = refused ? refused : appstate::get().db.kept_in_memory_for()) {
        kept_for_this_run_ = kept_for_run{*why, rt::files::combine(rt::folders::documents(), databasefile)};
        rt::log(log_id, QStringLiteral("The account is kept until Quorvel closes only"), 0xFFFF0000);
    }
}

// Adds a note only when note_where_kept left none, so the account's own cause is not replaced by
// one about the settings. The first key that differs decides and the rest are not checked.
void dbuseraccount::note_keys_kept(std::initializer_list<const char*> keys)
{
    const rt::kvstore& kvs = appstate::get().globalkvs;
    if (kept_for_this_run_ || !kvs.is_open() || !kvs.in_memory())
        return;
    for (const char* name : keys) {
        const QString key = QString::fromLatin1(name);
        // Equal values mean a later start reads the same as this run does, even though the store
        // is working in memory.
        if (kvs.on_file(key) == kvs.get(key))
            continue;
        const bool refused = kvs.refused_writes() != rt::kvstore::unwritable::no;
        kept_for_this_run_ = kept_for_run{refused ? kvs.refusal() : rt::failure_cause::other, kvs.path()};
        rt::log(log_id,
                QStringLiteral("The sign-in is kept until Quorvel closes only: %1 lacks %2").arg(kvs.path(), key),
                0xFFFF0000);
        return;
    }
}

// The text "null" counts as missing as well as the empty string. The comparison is exact, so
// "NULL" or a single space is not blank.
bool dbuseraccount::blank(const QString& s) { return s.isEmpty() || s == QLatin1String("null"); }

QString dbuseraccount::stored_text(const QString& key, const QVariant& def) const
{
    try {
        return rt::to_text(appstate::get().globalkvs.getdefault(key, def));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Store not readable: ") + e.message(), 0xFFFF0000);
        return rt::to_text(def);
    }
}

void dbuseraccount::initialize(const QString& database_file, rt::sub_host* parent_module, const QString& url_start,
                               bool skip_auth)
{
    // Must come before the assignments below, because it clears the same members.
    globals();
    parentmodule = parent_module;
    lastsigninmodule = parent_module;
    urlstart = url_start;
    databasefile = database_file;
    initdb();
    // The database is open at this point, but no account is looked up and no module is called.
    if (skip_auth)
        return;
    if (versionfloor(QString::fromLatin1(os_version)) < 13) {
        notloggedin();
        return;
    }
    // Set before the service is initialized, so a report made during that call already finds its
    // handler; globals has just removed the previous one.
    auth.signed_in = [this](const auth_user& user) { auth_signedin(user); };
    auth.initialize(QStringLiteral("auth"));
    // With a current user the local lookup is skipped, and auth_signedin takes over when the
    // service reports that user.
    if (!auth.has_current_user())
        notloggedin();
}

void dbuseraccount::initdb()
{
    // A failure here is only logged, so the start goes on without a user database; reopen_database
    // lets the same kind of error reach its caller.
    try {
        localuserdatabase.initialize(rt::folders::documents(), databasefile, true);
        local_checkaddtables();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("User database not opened: ") + e.message(), 0xFFFF0000);
    }
}

const dbclass::gamedb_table& dbuseraccount::users_table()
{
    using col = std::pair<QString, QString>;
    const QString text = QStringLiteral("TEXT"), integer = QStringLiteral("INT");
    static const dbclass::gamedb_table users{
        QStringLiteral("USERS"),
        {col{QStringLiteral("NAME"), text}, col{QStringLiteral("EMAIL"), text}, col{QStringLiteral("UNIQUEID"), text},
         col{QStringLiteral("PHOTOURL"), text}, col{QStringLiteral("ACCOUNTID"), integer},
         col{QStringLiteral("YOB"), integer}, col{QStringLiteral("LOCAL_LASTDATAOPTIME"), integer}},
        // A file without the account's table gets it empty; a backup's table may lack any column.
        {QStringLiteral("NAME"), QStringLiteral("EMAIL"), QStringLiteral("UNIQUEID"), QStringLiteral("PHOTOURL"),
         QStringLiteral("ACCOUNTID"), QStringLiteral("YOB"), QStringLiteral("LOCAL_LASTDATAOPTIME")}};
    return users;
}

void dbuseraccount::local_checkaddtables() { localuserdatabase.exec(dbclass::create_statement(users_table())); }

void dbuseraccount::close_database() { localuserdatabase.close(); }

void dbuseraccount::reopen_database()
{
    if (databasefile.isEmpty())
        return;
    localuserdatabase.initialize(rt::folders::documents(), databasefile, false);
    local_checkaddtables();
}

void dbuseraccount::notloggedin()
{
    initdb();
    initlocaluser();
}

void dbuseraccount::initlocaluser()
{
    // The provider's Uid serves as both account id and local id here, and no module is called on
    // this path.
    if (appuser.IsInitialized) {
        currentuser.Initialize();
        currentuser.UserName = provider_name(appuser.DisplayName);
        currentuser.UserEmail = appuser.Email;
        currentuser.PhotoURL = appuser.PhotoUrl;
        currentuser.AccountId = held_text::text(QStringLiteral("ACCOUNTID"), appuser.Uid);
        currentuser.LocalUniqueId = held_text::text(QStringLiteral("UNIQUEID"), appuser.Uid);
        return;
    }
    // A missing key yields the default 0 as the text "0", which the lookup treats as "no id
    // stored".
    currentuser = local_getuserfromdatabase(stored_text(QStringLiteral("ServerAccountID"), 0),
                                            stored_text(QStringLiteral("UNIQUEID"), 0));
    if (!currentuser.IsInitialized) {
        // While the service still has a user, the absence of a local row is not reported as "no
        // account".
        if (!auth.has_current_user())
            rt::call_sub_delayed(parentmodule, QStringLiteral("DbUserAccount_NoAccountFound"));
    } else {
        rt::call_sub_delayed(lastsigninmodule, QStringLiteral("SignedIn"));
    }
}

userrecord dbuseraccount::local_getuserfromdatabase(QString accountid, const QString& uniqueid)
{
    userrecord u;
    try {
        // Without a stored id the table's first row supplies one: with "0" stored and a first row
        // whose ACCOUNTID is 42, the query below looks for 42. An empty or "null" result is
        // cleared next.
        if (accountid == QLatin1String("0"))
            accountid = rt::to_text(
                localuserdatabase.exec_query_single_result(QStringLiteral("SELECT ACCOUNTID FROM USERS LIMIT 1")));
        if (blank(accountid))
            accountid.clear();
        // With neither id usable the record goes back uninitialized, which callers read as "no
        // account".
        if (accountid.isEmpty() && (uniqueid == QLatin1String("0") || blank(uniqueid)))
            return u;
        rt::resultset rs = localuserdatabase.exec_query(
            QStringLiteral(
                "SELECT NAME, EMAIL, PHOTOURL, ACCOUNTID FROM USERS WHERE ACCOUNTID=? OR UNIQUEID=? LIMIT 1"),
            {accountid, uniqueid});
        if (!rs.next())
            return u;
        u.Initialize();
        const QVariant name = rs.value(0);
        u.UserName = rt::is_null(name) ? QString() : name.toString();
        u.UserEmail = rt::to_text(rs.value(1));
        u.PhotoURL = rt::to_text(rs.value(2));
        u.AccountId = rt::to_text(rs.value(3));
        rs.close();
        // The server is told after the record is in place, so the update carries its account id.
        const auto tell_server = [this](const QString& oldname, const QString& newname) {
            // Posted rather than started here, because the caller assigns the returned record to
            // currentuser only after this method ends.
            rt::post([this, oldname, newname] { rt::start(remote_update_nickname(oldname, newname)); });
        };
        if (u.UserName.isEmpty()) {
            u.UserName = QString::fromLatin1(default_user);
            tell_server(QString(), u.UserName);
        } else if (u.UserName.contains(QLatin1Char('\''))) {
            const QString old = u.UserName;
            u.UserName.remove(QLatin1Char('\''));
            tell_server(old, u.UserName);
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Account not read: ") + e.message(), 0xFFFF0000);
        // A fresh record, since u may already be marked initialized and only partly filled when
        // the error comes.
        return userrecord{};
    }
    return u;
}

void dbuseraccount::local_saveuserafterlogin()
{
    appstate::get().globalkvs.put(QStringLiteral("uniqueid"), currentuser.LocalUniqueId);
    save_user_row(localuserdatabase);
}

// Only inserts: when a row with the same address exists, ignoring case, it stays as it is, even if
// the name or ids differ. Database errors go to the caller.
void dbuseraccount::save_user_row(rt::sql& on, const userrecord& user)
{
    dbclass& db = appstate::get().db;
    QString name = blank(user.UserName) ? QString::fromLatin1(default_user) : user.UserName;
    // The translated guest name is turned back into the English word, so the stored value does not
    // depend on the current language.
    if (name == db.translate(QStringLiteral("Guest")))
        name = QStringLiteral("Guest");
    const QVariant exists = on.exec_query_single_result(
        QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UPPER(EMAIL)=UPPER(?)"), {user.UserEmail});
    if (rt::read_int(exists) > 0)
        return;
    // What the server or a provider sent is held to what this application writes.
    on.exec(QStringLiteral("INSERT INTO USERS (NAME, EMAIL, UNIQUEID, PHOTOURL, ACCOUNTID, YOB, "
                           "LOCAL_LASTDATAOPTIME) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {held_text::held(QStringLiteral("NAME"), name), held_text::held(QStringLiteral("EMAIL"), user.UserEmail),
             held_text::held(QStringLiteral("UNIQUEID"), user.LocalUniqueId),
             held_text::held(QStringLiteral("PHOTOURL"), user.PhotoURL),
             held_text::held(QStringLiteral("ACCOUNTID"), user.AccountId), user.YOB, rt::clock::now()});
}

rowlist dbuseraccount::createplayerfromaccount()
{
    dbclass& db = appstate::get().db;
    rowlist rows = dbutils2::get().executelistofmaps(db.sql1, QStringLiteral("select name, yob, uniqueid from users"));
    for (rowmap& r : rows) {
        // Stays -1 when the year cannot be read, so one bad row still gets an age range and does
        // not stop the list.
        int yob = -1;
        try {
            yob = rt::read_int(r.value(QStringLiteral("yob")));
        } catch (const rt::error&) {
        }
        r.insert(QStringLiteral("age"), db.calcagerangefromyob(yob));
    }
    return rows;
}

QString dbuseraccount::provider_name(const QString& display_name)
{
    if (blank(display_name))
        return QString::fromLatin1(default_user);
    bool cut = false;
    const QString name = held_player_name(display_name, &cut);
    if (cut)
        rt::log(log_id, QStringLiteral("The provider's name of %1 characters was cut").arg(display_name.size()));
    return name;
}

void dbuseraccount::auth_signedin(const auth_user& user)
{
    if (appuser.IsInitialized)
        return;  // the user is signed in or on its way; a server login that fails forgets it
    rt::kvstore& kvs = appstate::get().globalkvs;
    dbclass& db = appstate::get().db;
    // Copied before anything below changes, with the provider's name left empty until it is known.
    before_provider_login before{currentuser, db.playername, {}, kvs.get(QStringLiteral("SignedIn"))};
    appuser = user;
    appuser.IsInitialized = true;
    // Wipes the previous account's ids too, so none of them carries over to the new user.
    currentuser.Initialize();
    db.playername = provider_name(user.DisplayName);
    currentuser.UserEmail = user.Email;
    currentuser.PhotoURL = user.PhotoUrl;
    currentuser.UserName = db.playername;
    currentuser.YOB = -1;
    // The server login was made earlier, so no request is sent: the account id comes from the
    // store and the snapshot is not needed.
    if (kvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false)) {
        before_provider_.reset();
        kvs.put(QStringLiteral("SignedIn"), true);
        currentuser.AccountId = stored_text(QStringLiteral("ServerAccountID"), QString());
        rt::call_sub(QStringLiteral("starter"), QStringLiteral("signedin"));
        return;
    }
    before.provider_name = db.playername;
    before_provider_ = before;  // put back when the server login fails; "SignedIn" waits for it
    rt::start(remote_attemptoauthlogin(lastsigninmodule));
}

// Takes the part before the first dot, so "17.0" gives 17. Unreadable text gives 0, which
// initialize treats as too old for the authentication service.
int dbuseraccount::versionfloor(const QString& version)
{
    try {
        return rt::read_int(version.section(QLatin1Char('.'), 0, 0));
    } catch (const rt::error&) {
        return 0;
    }
}

QVariantMap dbuseraccount::jsonstringtomap(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse gives a null document, so broken JSON, empty text and a top-level
    // array all end here.
    if (!doc.isObject())
        throw rt::error(QStringLiteral("not a JSON object"));
    return doc.object().toVariantMap();
}

QVariantMap dbuseraccount::reply_fields(const QJsonObject& reply)
{
    QVariantMap out;
    // The object's keys come in order: each goes in at the end.
    for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
        const QJsonValue v = it.value();
        // Both conditions count: an object under another name becomes a plain map, and a score key
        // holding something else becomes an ordinary value.
        out.insert(out.cend(), it.key(),
                   v.isObject() && is_score_record_key(it.key()) ? QVariant::fromValue(v.toObject()) : v.toVariant());
    }
    return out;
}

bool dbuseraccount::is_score_record_key(const QString& key)
{
    // "data0" and "data10" pass, while "data" is too short and "data01" has a leading zero. The
    // size test before the zero check is what lets "data0" through.
    if (key.size() < 5 || !key.startsWith(QLatin1String("data")) || (key.size() > 5 && key.at(4) == QLatin1Char('0')))
        return false;
    for (qsizetype i = 4; i < key.size(); ++i)
        if (key.at(i) < QLatin1Char('0') || key.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

QString dbuseraccount::buildurlstring(const orderedmap& fields)
{
    if (fields.count() == 0)
        throw rt::error(QStringLiteral("no fields"));
    QStringList pairs;
    for (int i = 0; i < fields.count(); ++i)
        pairs << rt::to_text(fields.getkeyat(i)) + QLatin1Char('=') + rt::to_text(fields.getvalueat(i));
    return pairs.join(QLatin1Char('&'));
}

}  // namespace qv
