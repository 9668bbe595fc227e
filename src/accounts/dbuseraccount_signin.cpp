// Sign-in with e-mail or a provider, account creation, and the download of the account's
// stored scores with the rebuild of the local players from them.
//
// A sign-in is whole or nothing: the account's USERS row, its downloaded scores and the players
// rebuilt from them are written in one transaction, after the records are staged and with no turn
// of the event loop inside it. A quit, a kill or a reset before the commit leaves none of them (the
// next start is not signed in); a failure rolls all of them back and the person is told that the
// sign-in did not complete. The stored keys that say signed in are written only after the commit.
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "accounts/dbuseraccount.h"
#include "accounts/oauth_signin.h"
#include "data/appstate.h"
#include "data/held_text.h"
#include "helpers/player_name.h"
#include "helpers/stringhelper.h"
#include "misc/cause_words.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/stop_point.h"
#include "platform/values.h"
#include "platform_ui/hud.h"
#include "platform_ui/toast.h"

namespace qv {

namespace {
constexpr int log_id = 15040;

QString text_of(const QVariantMap& m, const char* key) { return rt::to_text(m.value(QString::fromLatin1(key))); }

// Null, "", "null" and anything but a text or a number (an object, a list, a truth value).
bool blank_value(const QVariant& v)
{
    if (rt::is_null(v) || (v.typeId() != QMetaType::QString && !rt::is_number(v)))
        return true;
    const QString s = rt::to_text(v);
    return s.isEmpty() || s == QLatin1String("null");
}

// A downloaded value as it goes into SQL: null stays NULL, everything else its text.
QVariant value_of(const QVariantMap& m, const char* key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    return rt::is_null(v) ? QVariant() : QVariant(rt::to_text(v));
}

// A reply that signs in without the fields the sign-in keeps is a failed request: the first of
// them that is blank (missing, null, empty, "null", or neither a text nor a number) is logged and
// returned ("" when all are there).
QString lacking(const QVariantMap& reply, const QString& job, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (blank_value(reply.value(QString::fromLatin1(name)))) {
            rt::log(log_id, job + QStringLiteral(": the reply lacks \"") + QLatin1String(name) + QLatin1Char('"'),
                    0xFFFF0000);
            return QString::fromLatin1(name);
        }
    return {};
}

// A score record: a JSON object as the network thread read it, or a map.
bool is_record(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QJsonObject;
}

QVariantMap record_fields(const QVariant& v)
{
    return v.typeId() == QMetaType::QJsonObject ? v.toJsonObject().toVariantMap() : v.toMap();
}

// The score records of a sign-in reply, "data0" up to "data<scorecount - 1>"; nullopt (logged) when
// they do not match the count: a count that is not a whole number from 0 to the limit, a record that
// is missing or not an object, or records beyond the count. Only the fields present are read.
std::optional<QVariantList> score_records(const QVariantMap& reply, const QString& job)
{
    QVariantList records;
    if (text_of(reply, "scorestatus") != QLatin1String("success"))
        return records;
    const auto refuse = [&job](const QString& why) {
        rt::log(log_id, job + QStringLiteral(": the reply's scores are not taken: ") + why, 0xFFFF0000);
        return std::nullopt;
    };
    const QVariant count = reply.value(QStringLiteral("scorecount"));
    int n = -1;
    try {
        const double d = rt::is_numeric(count) ? rt::read_double(count) : -1;
        if (d >= 0 && d <= dbuseraccount::max_downloaded_scores && d == std::floor(d))
            n = int(d);
    } catch (const rt::error&) {
    }
    if (n < 0)
        return refuse(QStringLiteral("scorecount %1 is not a number from 0 to %2")
                          .arg(rt::to_text(count).left(40))
                          .arg(dbuseraccount::max_downloaded_scores));
    // One pass over the reply's fields: each record goes to its index (a key names one index).
    qsizetype present = 0;
    records.resize(n);
    for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
        if (!dbuseraccount::is_score_record_key(it.key()))
            continue;
        ++present;
        bool number = false;
        const qlonglong i = QStringView(it.key()).mid(4).toLongLong(&number);
        if (number && i < n)
            records[i] = it.value();
    }
    if (present != n)
        return refuse(QStringLiteral("scorecount %1, but %2 records").arg(n).arg(present));
    for (int i = 0; i < n; ++i)
        if (!is_record(records.at(i)))
            return refuse(QStringLiteral("record %1 is missing or not an object").arg(i));
    return records;
}

// Gives rows without an id one; rows of one name (case ignored) share it, also with the rows given
// before with the same map of names to ids.
void fix_ids(rowlist& rows, const QString& idkey, const QString& namekey, QHash<QString, QString>& ids)
{
    for (rowmap& r : rows) {
        if (!blank_value(r.value(idkey)))
            continue;
        const QString name = rt::to_text(r.value(namekey)).toUpper();
        auto it = ids.find(name);
        if (it == ids.end())
            it = ids.insert(name, stringhelper::get().guid());
        r.insert(idkey, *it);
    }
}

// The SCORES columns a downloaded record fills, as its row names them.
const char* const download_columns[] = {"game",       "level",         "score1",  "accuracy",  "reactiontime",
                                        "totalright", "totalanswered", "os",      "gamename",  "uniqueid",
                                        "name",       "gamedate",      "version", "remotekey", "yob"};

}  // namespace

// A download's rows, staged in a table of the connection's temporary database (no column types:
// the values stay as bound) and moved into SCORES in one statement, so that SCORES gets all of them
// or none. The table goes with the object. It also notes what the rows told on their way in.
class download_stage {
public:
    explicit download_stage(rt::sql& sql) : sql_(sql)
    {
        static int serial = 0;
        table_ = QStringLiteral("temp.qv_download_%1").arg(++serial);
        QStringList cols;
        for (const char* c : download_columns)
            cols << QLatin1String(c);
        columns_ = cols.join(QStringLiteral(", "));
        sql_.exec(QStringLiteral("CREATE TABLE ") + table_ + QStringLiteral(" (") + columns_ + QLatin1Char(')'));
        insert_ = QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + columns_ +
                  QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                  QLatin1Char(')');
    }
    ~download_stage()
    {
        try {
            if (sql_.is_initialized())
                sql_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table_);
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Download table not dropped: ") + e.message());
        }
    }
    download_stage(const download_stage&) = delete;
    download_stage& operator=(const download_stage&) = delete;

    void add(const rowlist& rows)
    {
        sql_.begin_transaction();
        try {
            for (const rowmap& r : rows) {
                QVariantList values;
                values.reserve(std::size(download_columns));
                bool cut_here = false;
                for (const char* c : download_columns)
                    values << held_text::held(QLatin1String(c), r.value(QString::fromLatin1(c)), &cut_here);
                held += cut_here ? 1 : 0;
                sql_.exec(insert_, values);
            }
            sql_.commit();
        } catch (const rt::error&) {
            if (sql_.in_transaction())
                sql_.rollback();
            throw;
        }
    }
    void move_to_scores()
    {
        sql_.exec(QStringLiteral("INSERT INTO SCORES (") + columns_ + QStringLiteral(") SELECT ") + columns_ +
                  QStringLiteral(" FROM ") + table_ + QStringLiteral(" ORDER BY rowid"));
    }

    QString latest;        // the latest play date a record can hold
    QString defaultname;   // the first USERS name, for records without one
    bool unnamed = false;  // a record came without a name
    int skipped = 0;       // records the server cannot have sent
    int cut = 0;           // names cut to the longest a person types
    int held = 0;          // records with a text cut to the longest the application writes

private:
    rt::sql& sql_;
    QString table_, columns_, insert_;
};

namespace {

// A stage for a download, with the latest play date a record can hold and the first USERS name;
// false (logged) when it could not be made.
// False when the data file could not be read for it (`refused` then holds why).
bool open_stage(std::optional<download_stage>& stage, std::optional<rt::sql_error>& refused)
{
    dbclass& db = appstate::get().db;
    try {
        stage.emplace(db.sql1);
        stage->latest = db.latest_gamedate();
        const QVariant first = db.sql1.exec_query_single_result(QStringLiteral("select name from users limit 1"));
        stage->defaultname = rt::is_null(first) ? QString() : first.toString();
        return true;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Download not staged: ") + e.message(), 0xFFFF0000);
        if (const auto* sql = dynamic_cast<const rt::sql_error*>(&e))
            refused = *sql;
        return false;
    }
}

// An id as the server keeps one: missing or null (a new one is given), or a text or whole number
// of at most 128 characters without control characters; never an object, a list or a truth value.
bool id_allowed(const QVariant& v)
{
    if (rt::is_null(v))
        return true;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return s.size() <= 128 &&
               std::none_of(s.begin(), s.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    }
    if (!rt::is_number(v))
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && d == std::floor(d);
}

// A year of birth as the server keeps one: missing, null, "null" or "" (not given), -1 or 0 (not
// given, as the upload sends it), or a whole year from 1900 that falls in an age range.
bool yob_allowed(const QVariant& v, dbclass& db)
{
    if (rt::is_null(v))
        return true;
    if (v.typeId() == QMetaType::QString && (v.toString().isEmpty() || v.toString() == QLatin1String("null")))
        return true;
    if (!rt::is_numeric(v))
        return false;
    double d = 0;
    try {
        d = rt::read_double(v);
    } catch (const rt::error&) {
        return false;
    }
    if (!std::isfinite(d) || d != std::floor(d))
        return false;
    if (d == -1 || d == 0)
        return true;
    return d >= 1900 && d < 10000 && !db.calcagerangefromyob(int(d)).isEmpty();
}

// The play date as SCORES keeps it ("yyyy-MM-dd HH:mm[:ss]"), or "" when the record's is none.
QString score_date(const QVariantMap& d)
{
    const QVariant v = d.value(QStringLiteral("playdate"));
    if (v.typeId() != QMetaType::QString)
        return {};
    return dbclass::play_date(v.toString());
}

// What makes a record one the server cannot have sent ("" when nothing does). A play dated after
// `latest` (dbclass::latest_gamedate) was never played: it is skipped, so it never decides who a player is.
QString record_fault(const QVariantMap& d, dbclass& db, const QString& latest, QString& gamedate)
{
    gamedate = score_date(d);
    if (gamedate.isEmpty())
        return QStringLiteral("its date");
    if (gamedate > latest)
        return QStringLiteral("its date in the future");
    if (!yob_allowed(d.value(QStringLiteral("age")), db))
        return QStringLiteral("its year of birth");
    if (!id_allowed(d.value(QStringLiteral("remote_uniqueid"))) || !id_allowed(d.value(QStringLiteral("Id"))))
        return QStringLiteral("its id");
    return {};
}

// The score record as a SCORES row (the record checked: record_fault).
rowmap score_row(const QVariantMap& d, dbclass& db, const QString& guest, const QString& gamedate,
                 download_stage& stage)
{
    const QString gamename = text_of(d, "gameName").trimmed();
    QString game = rt::to_text(db.crosswalkmap.get(gamename));
    if (game.isEmpty() || game == QLatin1String("null"))
        game = rt::to_text(db.gamenametotopscorestrmap.get(gamename));
    bool cut = false;
    QString name =
        blank_value(d.value(QStringLiteral("nickname"))) ? QString() : held_player_name(text_of(d, "nickname"), &cut);
    stage.cut += cut ? 1 : 0;
    if (name == guest)
        name = QStringLiteral("Guest");
    if (name.isEmpty()) {
        stage.unnamed = true;
        name = stage.defaultname.isEmpty() ? QString::fromLatin1(dbuseraccount::default_user) : stage.defaultname;
    }
    rowmap row;
    row.insert(QStringLiteral("game"), game.isEmpty() ? QStringLiteral("null") : game);
    row.insert(QStringLiteral("level"), 0);
    row.insert(QStringLiteral("score1"), value_of(d, "totalScore"));
    row.insert(QStringLiteral("accuracy"), value_of(d, "accuracy"));
    row.insert(QStringLiteral("reactiontime"), value_of(d, "reactionTime"));
    row.insert(QStringLiteral("totalright"), value_of(d, "totalRight"));
    row.insert(QStringLiteral("totalanswered"), value_of(d, "totalAnswered"));
    row.insert(QStringLiteral("os"), value_of(d, "os"));
    row.insert(QStringLiteral("gamename"), gamename);
    row.insert(QStringLiteral("uniqueid"), value_of(d, "remote_uniqueid"));
    row.insert(QStringLiteral("name"), name);
    row.insert(QStringLiteral("gamedate"), gamedate);
    row.insert(QStringLiteral("version"), value_of(d, "version"));
    row.insert(QStringLiteral("remotekey"), value_of(d, "Id"));
    row.insert(QStringLiteral("yob"), value_of(d, "age"));
    return row;
}

// A name from the server as a player's name: cut to the longest a person types (logged).
QString downloaded_name(const QString& name)
{
    bool cut = false;
    const QString held = held_player_name(name, &cut);
    if (cut)
        rt::log(log_id, QStringLiteral("The account's name of %1 characters was cut").arg(name.size()));
    return held;
}

// The account id of a reply, held as USERS keeps it (the settings store keeps the same).
QString reply_account_id(const QVariantMap& reply)
{
    return held_text::text(QStringLiteral("ACCOUNTID"), text_of(reply, "id"));
}

// What the person is told when the account and its scores could not be stored, with why.
QString not_completed_text(const std::optional<rt::sql_error>& why)
{
    const QString what = appstate::get().db.translate(
        QStringLiteral("The sign-in did not complete: the account’s scores could not be stored on this computer. "
                       "Please try again."));
    if (!why)
        return what;
    cause_words::story story;
    story.add(what, rt::cause_of(*why), QString(), why->message());
    story.mark_told();
    return story.text();
}

// Per name (upper case), the year of birth and id of its newest row not dated in the future.
using newest_rows = QHash<QString, std::pair<QVariant, QVariant>>;

// One pass over SCORES: SQLite takes the plain columns of a max() query from the row that holds it.
newest_rows newest_row_of_each_name(dbclass& db)
{
    newest_rows newest;
    rt::resultset latest = db.sql1.exec_query(
        QStringLiteral("SELECT UPPER(NAME), YOB, UNIQUEID, max(GAMEDATE) FROM SCORES WHERE NAME IS NOT NULL AND NOT ") +
            dbclass::after_latest_gamedate(QStringLiteral("GAMEDATE")) + QStringLiteral(" GROUP BY UPPER(NAME)"),
        {db.latest_gamedate()});
    while (latest.next())
        newest.insert(rt::to_text(latest.value(0)), {latest.value(1), latest.value(2)});
    return newest;
}

// A name is matched and written as the first row stores it (the SQL reads it by that row's id),
// never as the text it reads as: stored bytes that are not UTF-8 read as other text.
const char* const stored_name = "(SELECT NAME FROM SCORES WHERE rowid=?)";

// Each name of SCORES once (letter case ignored), in the order first played: "name", "upper" and
// "first" (the rowid of its first row).
rowlist names_in_scores(dbclass& db)
{
    return dbutils2::get().executelistofmaps(
        db.sql1, QStringLiteral("SELECT NAME AS name, UPPER(NAME) AS upper, min(rowid) AS first FROM SCORES WHERE "
                                "NAME IS NOT NULL GROUP BY UPPER(NAME) ORDER BY min(rowid)"));
}

// The player a name of SCORES makes, with its newest row's year of birth and id (a new id when it
// has none) and "first" from `n`.
rowmap player_of_name(dbclass& db, const rowmap& n, const std::pair<QVariant, QVariant>& newest)
{
    const int yob = rt::read_int_or(newest.first, -1);
    QString id = blank_value(newest.second) ? QString() : rt::to_text(newest.second);
    if (id.isEmpty())
        id = stringhelper::get().guid();
    return rowmap{{QStringLiteral("uniqueid"), id},
                  {QStringLiteral("educ"), QString()},
                  {QStringLiteral("age"), db.calcagerangefromyob(yob)},
                  {QStringLiteral("yob"), yob},
                  {QStringLiteral("name"), rt::to_text(n.value(QStringLiteral("name")))},
                  {QStringLiteral("first"), n.value(QStringLiteral("first"))}};
}

bool has_player(dbclass& db, const rowmap& player)
{
    return rt::read_int(db.sql1.exec_query_single_result(
               QStringLiteral("SELECT COUNT(*) FROM GAMERS WHERE UPPER(NAME)=UPPER(%1)")
                   .arg(QLatin1String(stored_name)),
               {player.value(QStringLiteral("first"))})) > 0;
}

void update_player(dbclass& db, const rowmap& player)
{
    db.sql1.exec(QStringLiteral("UPDATE GAMERS SET UNIQUEID=?, EDUC=?, AGE=?, YOB=? WHERE UPPER(NAME)=UPPER(%1)")
                     .arg(QLatin1String(stored_name)),
                 {player.value(QStringLiteral("uniqueid")), QString(), player.value(QStringLiteral("age")),
                  player.value(QStringLiteral("yob")), player.value(QStringLiteral("first"))});
}

// Players of SCORES (with "first") take their name from its row; others are written as named.
void insert_players(dbclass& db, const rowlist& players)
{
    for (const rowmap& p : players) {
        const bool from_scores = p.contains(QStringLiteral("first"));
        db.sql1.exec(
            QStringLiteral("INSERT INTO GAMERS (UNIQUEID, EDUC, AGE, YOB, NAME) VALUES (?, ?, ?, ?, %1)")
                .arg(from_scores ? QLatin1String(stored_name) : QLatin1String("?")),
            {p.value(QStringLiteral("uniqueid")), p.value(QStringLiteral("educ")), p.value(QStringLiteral("age")),
             p.value(QStringLiteral("yob")), p.value(from_scores ? QStringLiteral("first") : QStringLiteral("name"))});
    }
}

// A settings key written; a refusal is logged.
void put_or_log(const QString& key, const QVariant& value)
{
    try {
        appstate::get().globalkvs.put(key, value);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Store not written: ") + e.message(), 0xFFFF0000);
    }
}

// While it lives, what the data layer would tell box by box (a write gamedb.db or the settings
// refused) is gathered instead; end() puts the link back and hands over what it gathered. Gone
// without end() (its flow ended on the way), it tells what it gathered through the link.
class refusals_gathered {
public:
    refusals_gathered()
        : link_(std::exchange(appstate::get().links.tell_kept_in_memory,
                              [this](const dbclass::setup_problem& p) { gathered_.append(p); }))
    {
    }
    ~refusals_gathered()
    {
        if (ended_)
            return;
        const QList<dbclass::setup_problem> left = end();
        if (const auto& tell = appstate::get().links.tell_kept_in_memory)
            for (const dbclass::setup_problem& p : left)
                tell(p);
    }
    refusals_gathered(const refusals_gathered&) = delete;
    refusals_gathered& operator=(const refusals_gathered&) = delete;
    QList<dbclass::setup_problem> end()
    {
        if (!ended_)
            appstate::get().links.tell_kept_in_memory = std::move(link_);
        ended_ = true;
        return std::exchange(gathered_, {});
    }

private:
    std::function<void(const dbclass::setup_problem&)> link_;
    QList<dbclass::setup_problem> gathered_;
    bool ended_ = false;
};

// The progress of a download on the progress display, when one shows.
void show_progress(qsizetype done, qsizetype total)
{
    if (rt::hud::showing())
        rt::hud::show(appstate::get().db.translate(QStringLiteral("Loading")) +
                      QStringLiteral(" %1%").arg(done * 100 / total));
}
}  // namespace

QString dbuseraccount::guest_to_english(const QString& name) const
{
    return name == appstate::get().db.translate(QStringLiteral("Guest")) ? QStringLiteral("Guest") : name;
}

void dbuseraccount::keep_provider_account()
{
    dbclass& db = appstate::get().db;
    bool row = false;  // the account's row went where the run keeps its data
    try {
        db.write_or_keep_in_memory([this] { local_saveuserafterlogin(); });
        row = true;
        note_where_kept();
        appstate::get().globalkvs.put(QStringLiteral("ServerAccountID"), currentuser.AccountId);
        db.persistcurrentplayer();
        db.write_or_keep_in_memory(
            [&] { dbutils2::get().insert_rows(db.sql1, QStringLiteral("GAMERS"), createplayerfromaccount()); });
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Account not stored: ") + e.message(), 0xFFFF0000);
        if (!row)
            note_where_kept(rt::cause_of(e));
        db.tell_not_kept(e);
    }
}

bool dbuseraccount::mark_for_upload()
{
    dbclass& db = appstate::get().db;
    try {
        db.write_or_keep_in_memory([&db] {
            if (db.usercount() > 0)
                db.sql1.exec(QStringLiteral("update scores set synced='NO'"));
        });
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Scores not marked for upload: ") + e.message(), 0xFFFF0000);
        appstate::get().db.tell_not_kept(e);
        return false;
    }
    return true;
}

// ---- E-mail sign-in ----------------------------------------------------------------------

QCoro::Task<exchange> dbuseraccount::remote_attemptlogin(QString email, QString password, rt::sub_host* loginmodule)
{
    signinmodule = loginmodule;
    const server_reply r = co_await request_login(email, password);
    const exchange failed{false, r.answered, r.sent};
    if (!r.success)
        co_return failed;
    if (!r.fields.contains(QStringLiteral("status"))) {
        rt::log(log_id, QStringLiteral("Login: the reply lacks \"status\""), 0xFFFF0000);
        co_return failed;
    }
    if (text_of(r.fields, "status") == QLatin1String("success") &&
        (!lacking(r.fields, QStringLiteral("Login"), {"id", "email"}).isEmpty() ||
         !download_complete(r.fields, QStringLiteral("Login"))))
        co_return failed;
    co_await processloginresults(r.fields);
    co_return exchange{true, true};
}

QCoro::Task<void> dbuseraccount::processloginresults(QVariantMap reply)
{
    const QString status = text_of(reply, "status");
    if (status != QLatin1String("success")) {
        rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginFailed"), {text_of(reply, "message")});
        co_return;
    }
    const userrecord before = currentuser;
    initlocaluserfromlogin(reply);
    if (!co_await keep_signed_in_account(reply)) {
        currentuser = before;
        rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginFailed"),
                             {not_completed_text(not_stored_)});
        co_return;
    }
    rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginSucceeded"));
}

void dbuseraccount::initlocaluserfromlogin(const QVariantMap& reply)
{
    currentuser.Initialize();
    currentuser.UserName = guest_to_english(downloaded_name(text_of(reply, "nickname")));
    currentuser.UserEmail = text_of(reply, "email");
    currentuser.YOB = rt::read_int_or(reply.value(QStringLiteral("age")), 0);
    currentuser.PhotoURL = text_of(reply, "photourl");
    currentuser.AccountId = reply_account_id(reply);
}

QCoro::Task<bool> dbuseraccount::keep_signed_in_account(QVariantMap reply)
{
    // What the data layer refuses on the way is told with the sign-in's own words, in one box.
    refusals_gathered refusals;
    if (!co_await store_download(std::move(reply), true)) {
        kept_for_this_run_.reset();
        tell_refusals(refusals.end());
        co_return false;
    }
    note_where_kept();
    try {
        rt::kvstore& kvs = appstate::get().globalkvs;
        kvs.put(QStringLiteral("uniqueid"), currentuser.LocalUniqueId);
        kvs.put(QStringLiteral("ServerAccountID"), currentuser.AccountId);
    } catch (const rt::error& e) {
        // The USERS row alone names the account at the next start.
        rt::log(log_id, QStringLiteral("Store not written: ") + e.message(), 0xFFFF0000);
    }
    note_keys_kept({"ServerAccountID", "uniqueid"});
    tell_refusals(refusals.end());
    co_return true;
}

// ---- Provider sign-in --------------------------------------------------------------------

void dbuseraccount::forget_provider_user()
{
    auth.sign_out();
    appuser = auth_user{};
    if (!before_provider_) {
        currentuser = userrecord{};
        return;
    }
    const before_provider_login before = *std::exchange(before_provider_, std::nullopt);
    currentuser = before.currentuser;
    dbclass& db = appstate::get().db;
    if (db.playername == before.provider_name)  // not chosen anew meanwhile
        db.playername = before.playername;
    try {
        rt::kvstore& kvs = appstate::get().globalkvs;
        if (rt::is_null(before.signedin))
            kvs.remove(QStringLiteral("SignedIn"));
        else
            kvs.put(QStringLiteral("SignedIn"), before.signedin);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Store not written: ") + e.message(), 0xFFFF0000);
    }
}

void dbuseraccount::signinwithgoogle(rt::sub_host* login_module, const QString& provider)
{
    lastsigninmodule = login_module;
    if (!auth.sign_in_with(provider, oauth::random_nonce(32)))
        rt::log(log_id, QStringLiteral("No sign-in with ") + provider + QStringLiteral(": not configured"));
}

QCoro::Task<void> dbuseraccount::remote_attemptoauthlogin(QPointer<rt::sub_host> login_module)
{
    dbclass& db = appstate::get().db;
    rt::hud::show(db.translate(QStringLiteral("Calling server...")));
    signinmodule = login_module;
    const server_reply r = co_await request_oauth_login();
    const QString status = text_of(r.fields, "status");
    const bool complete = !(status == QLatin1String("exists") || status == QLatin1String("created")) ||
                          (lacking(r.fields, QStringLiteral("LoginOauth"), {"id", "email"}).isEmpty() &&
                           download_complete(r.fields, QStringLiteral("LoginOauth")));
    if (r.success && complete) {
        co_await processloginoauthresults(r.fields);
    } else {
        put_or_log(QStringLiteral("ServerAccountLoggedIn"), false);
        rt::toast::show(has_server() ? failure_text(failure_of(r.sent, r.answered))
                                     : db.translate(QString::fromLatin1(no_server_text)),
                        true);
        forget_provider_user();
    }
    rt::hud::hide();
}

QCoro::Task<bool> dbuseraccount::processloginoauthresults(QVariantMap reply)
{
    const QString status = text_of(reply, "status");
    bool signs_in = false;
    if (status == QLatin1String("exists")) {
        signs_in = co_await sign_in_to_provider_account(reply);
    } else if (status == QLatin1String("created")) {
        mark_for_upload();
        co_await take_created_provider_account(reply);
        signs_in = true;
    } else if (status == QLatin1String("failed")) {
        rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginFailed"), {text_of(reply, "message")});
    }
    put_or_log(QStringLiteral("ServerAccountLoggedIn"), signs_in);
    if (!signs_in) {
        // Not a server login: nobody is signed in, and the provider may be asked again.
        rt::log(log_id, (status == QLatin1String("exists") ? QStringLiteral("Provider sign-in not stored: ")
                                                           : QStringLiteral("Provider sign-in refused: ")) +
                            status);
        forget_provider_user();
        co_return false;
    }
    note_keys_kept({"ServerAccountLoggedIn", "ServerAccountID"});
    if (before_provider_) {
        // The provider's report is kept now that its account is.
        before_provider_.reset();
        put_or_log(QStringLiteral("SignedIn"), true);
    }
    rt::call_sub_delayed(lastsigninmodule, QStringLiteral("SignedIn"));
    co_return true;
}

QCoro::Task<bool> dbuseraccount::sign_in_to_provider_account(QVariantMap reply)
{
    initlocaluserfromlogin(reply);
    if (text_of(reply, "scorestatus") == QLatin1String("notexists"))
        currentuser.LocalUniqueId = stringhelper::get().guid();
    const bool kept = co_await keep_signed_in_account(reply);
    if (kept) {
        // The player the sign-in names is the current one from now on, also for a start that follows
        // a kill before the menu's next pause.
        try {
            appstate::get().db.persistcurrentplayer();
        } catch (const rt::error& e) {
            rt::log(log_id, QStringLiteral("Store not written: ") + e.message(), 0xFFFF0000);
        }
        note_keys_kept({"playername"});
        rt::call_sub_delayed(signinmodule, QStringLiteral("DbUserAccount_LoginSucceeded"));
    } else
        rt::toast::show(not_completed_text(not_stored_), true);
    co_return kept;
}

QCoro::Task<void> dbuseraccount::take_created_provider_account(QVariantMap reply)
{
    dbclass& db = appstate::get().db;
    if (!currentuser.IsInitialized)
        currentuser.Initialize();
    currentuser.AccountId = reply_account_id(reply);
    if (db.uniqueid.isEmpty() || currentuser.LocalUniqueId.isEmpty())
        currentuser.LocalUniqueId = stringhelper::get().guid();
    const QString name = guest_to_english(downloaded_name(text_of(reply, "nickname")));
    db.playername = name;
    currentuser.UserEmail = text_of(reply, "email");
    currentuser.PhotoURL = text_of(reply, "photourl");
    currentuser.UserName = name;
    currentuser.YOB = -1;
    // The page's own steps for a new account, waited for when it hands back a handle.
    QPointer<rt::sub_host> module = signinmodule;
    const QVariant handler = rt::call_sub(module, QStringLiteral("DbUserAccount_OauthAccountCreated"));
    if (!handler.canConvert<rt::handle<bool>>())
        co_return;
    try {
        co_await handler.value<rt::handle<bool>>();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Account creation handler: ") + e.message(), 0xFFFF0000);
    }
}

// ---- Account creation --------------------------------------------------------------------

QCoro::Task<exchange> dbuseraccount::remote_attemptaccountcreation(userrecord user, QString password,
                                                                   rt::sub_host* createmodule)
{
    accountcreationmodule = createmodule;
    createaccountuser = user;
    const server_reply r = co_await request_createaccount(user, password);
    const bool ok = r.success && r.fields.contains(QStringLiteral("result")) &&
                    (text_of(r.fields, "result") != QLatin1String("inserted") ||
                     lacking(r.fields, QStringLiteral("CreateAccount"), {"id"}).isEmpty());
    if (ok) {
        processaccountcreationresults(r.fields);
    } else if (has_server()) {  // without one the page says so alone
        rt::toast::show(failure_text(failure_of(r.sent, r.answered)), true);
    }
    co_return exchange{ok, ok || r.answered, r.sent};
}

void dbuseraccount::processaccountcreationresults(const QVariantMap& reply)
{
    const QString result = text_of(reply, "result");
    rt::log(log_id, QStringLiteral("result=") + result);
    const QString failed = QStringLiteral("DbUserAccount_AccountCreationFailed");
    if (result == QLatin1String("inserted")) {
        keep_created_account(reply);
        rt::call_sub_delayed(accountcreationmodule, QStringLiteral("DbUserAccount_AccountCreationSucceeded"),
                             {QString()});
    } else if (result == QLatin1String("exists")) {
        rt::call_sub_delayed(
            accountcreationmodule, failed,
            {QStringLiteral("There is already an account associated with this email address in the system. Please "
                            "go back and login an existing account or use a different address to create a new "
                            "account.")});
    } else {
        // "failed" and any other word: the page's wait ends with the server's message.
        rt::call_sub_delayed(accountcreationmodule, failed, {text_of(reply, "message")});
    }
}

void dbuseraccount::keep_created_account(const QVariantMap& reply)
{
    refusals_gathered refusals;
    dbclass& db = appstate::get().db;
    const bool marked = mark_for_upload();
    db.age = db.calcagerangefromyob(createaccountuser.YOB);
    currentuser = createaccountuser;
    currentuser.AccountId = reply_account_id(reply);
    bool row = false;  // the account's row went where the run keeps its data
    try {
        db.write_or_keep_in_memory([this] { local_saveuserafterlogin(); });
        row = true;
        note_where_kept();
        appstate::get().globalkvs.put(QStringLiteral("ServerAccountID"), currentuser.AccountId);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Account not stored: ") + e.message(), 0xFFFF0000);
        if (!row)
            note_where_kept(rt::cause_of(e));
        // A file another program holds was told once already, where the scores met its lock.
        if (marked || !db.held_by_another_program(e))
            db.tell_not_kept(e);
    }
    note_keys_kept({"ServerAccountID", "uniqueid"});
    rt::call_sub(QStringLiteral("starter"), QStringLiteral("DbUserAccount_AccountCreationSucceeded"));
    tell_refusals(refusals.end());
}

void dbuseraccount::tell_refusals(const QList<dbclass::setup_problem>& refusals)
{
    const auto same_file = [](const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); };
    // The page that ends the flow (the registration's, the e-mail sign-in's) tells the account kept
    // until Quorvel closes, and why.
    const bool page_tells = kept_for_this_run_ && (accountcreationmodule || signinmodule);
    QList<dbclass::setup_problem> told;
    for (const dbclass::setup_problem& p : refusals) {
        const bool held = p.kind == dbclass::setup_problem::held;
        const auto same = [&](const dbclass::setup_problem& t) {
            return (t.kind == dbclass::setup_problem::held) == held && t.cause == p.cause && same_file(t.file, p.file);
        };
        if (std::any_of(told.cbegin(), told.cend(), same))
            continue;
        told.append(p);
        if (page_tells && !held && p.cause == kept_for_this_run_->cause &&
            same_file(p.file, kept_for_this_run_->file)) {
            kept_for_this_run_->changes_too = true;
            continue;
        }
        if (const auto& tell = appstate::get().links.tell_kept_in_memory)
            tell(p);
    }
}

// ---- Score download ----------------------------------------------------------------------

bool dbuseraccount::download_complete(const QVariantMap& reply, const QString& job)
{
    return score_records(reply, job).has_value();
}

QCoro::Task<bool> dbuseraccount::processdownloadeddata(QVariantMap reply)
{
    co_return co_await store_download(std::move(reply), false);
}

QCoro::Task<bool> dbuseraccount::store_download(QVariantMap reply, bool with_account)
{
    const stored first = co_await store_download_once(reply, with_account);
    not_stored_ = first.refused;
    // A disk that refused the step: this run's data moves into memory (told there) and takes it.
    if (first.done || !first.refused || !appstate::get().db.keep_in_memory_after(*first.refused))
        co_return first.done;
    const stored again = co_await store_download_once(std::move(reply), with_account);
    not_stored_ = again.refused;
    co_return again.done;
}

QCoro::Task<dbuseraccount::stored> dbuseraccount::store_download_once(QVariantMap reply, bool with_account)
{
    const std::optional<QVariantList> records = score_records(reply, QStringLiteral("Download"));
    if (!records)
        co_return stored{};  // nothing written
    const bool scores = text_of(reply, "scorestatus") == QLatin1String("success");
    std::optional<download_stage> stage;
    stored not_staged;
    if (!open_stage(stage, not_staged.refused))
        co_return not_staged;
    if (scores && !co_await stage_download(*records, *stage))
        co_return stored{};
    QString account_player_id;
    const stored written = write_download(*stage, with_account, scores, account_player_id);
    if (!written.done)
        co_return written;
    rt::stop_point("signin-stored");
    if (scores)
        rt::log(log_id, QStringLiteral("Downloaded scores: %1").arg(records->size() - stage->skipped));
    after_download_stored(*stage, account_player_id);
    co_return written;
}

dbuseraccount::stored dbuseraccount::write_download(download_stage& stage, bool with_account, bool scores,
                                                    QString& account_player_id)
{
    // One step, without a turn of the event loop: the account, its scores and its players.
    rt::sql& sql = appstate::get().db.sql1;
    try {
        sql.begin_transaction();
        try {
            if (with_account) {
                if (appstate::get().db.usercount() > 0)
                    sql.exec(QStringLiteral("update scores set synced='NO'"));
                save_user_row(sql);
            }
            if (scores) {
                sql.exec(QStringLiteral("update scores set synced='NO'"));
                stage.move_to_scores();
            }
            QList<std::pair<QString, QString>> tagged;  // unify_player_ids gives the scores their ids
            rebuild_players(account_player_id, tagged);
            unify_player_ids();
            sql.commit();
        } catch (const rt::error&) {
            if (sql.in_transaction())
                sql.rollback();
            throw;
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Sign-in not stored: ") + e.message(), 0xFFFF0000);
        stored not_stored;
        if (const auto* refused = dynamic_cast<const rt::sql_error*>(&e))
            not_stored.refused = *refused;
        return not_stored;
    }
    return stored{true, std::nullopt};
}

void dbuseraccount::after_download_stored(const download_stage& stage, const QString& account_player_id)
{
    if (!account_player_id.isEmpty()) {
        currentuser.LocalUniqueId = account_player_id;
        put_or_log(QStringLiteral("uniqueid"), account_player_id);
    }
    if (stage.unnamed) {
        const QString newname = stage.defaultname.isEmpty() ? QString::fromLatin1(default_user) : stage.defaultname;
        rt::start(remote_update_nickname(QString(), newname));
    }
}

QCoro::Task<bool> dbuseraccount::stage_download(const QVariantList& records, download_stage& stage)
{
    dbclass& db = appstate::get().db;
    const QString guest = db.translate(QStringLiteral("Guest"));
    const qsizetype n = records.size();
    QHash<QString, QString> ids;  // names (upper case) of records without an id
    QString first_fault;
    try {
        for (qsizetype from = 0; from < n; from += download_slice) {
            if (from > 0) {
                show_progress(from, n);
                co_await rt::sleep(download_life_, 0);  // the event loop turns
                if (from >= n / 2 && from - download_slice < n / 2)
                    rt::stop_point("signin-loading");
            }
            rowlist rows;
            const qsizetype to = std::min<qsizetype>(n, from + download_slice);
            rows.reserve(to - from);
            for (qsizetype i = from; i < to; ++i) {
                const QVariantMap d = record_fields(records.at(i));
                QString gamedate;
                const QString fault = record_fault(d, db, stage.latest, gamedate);
                if (!fault.isEmpty()) {
                    if (stage.skipped++ == 0)
                        first_fault = QStringLiteral("record %1, %2").arg(i).arg(fault);
                    continue;
                }
                rows.append(score_row(d, db, guest, gamedate, stage));
            }
            fix_ids(rows, QStringLiteral("uniqueid"), QStringLiteral("name"), ids);
            stage.add(rows);
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Downloaded scores not staged: ") + e.message(), 0xFFFF0000);
        co_return false;
    }
    if (n > download_slice)
        show_progress(n, n);
    if (stage.skipped > 0)
        rt::log(log_id,
                QStringLiteral("Downloaded records skipped, not ones the server keeps: %1 (the first: %2)")
                    .arg(stage.skipped)
                    .arg(first_fault),
                0xFFFF0000);
    if (stage.cut > 0)
        rt::log(log_id, QStringLiteral("Downloaded player names cut to %1 characters: %2")
                            .arg(player_name_max_chars)
                            .arg(stage.cut));
    if (stage.held > 0)
        rt::log(log_id, QStringLiteral("Downloaded records with texts cut to the longest this application writes: %1")
                            .arg(stage.held));
    co_return true;
}

void dbuseraccount::checkfixlocaluniqueid(rowlist& rows)
{
    QHash<QString, QString> ids;
    fix_ids(rows, QStringLiteral("uniqueid"), QStringLiteral("name"), ids);
}

void dbuseraccount::checkfixlocaluniqueid2(rowlist& rows)
{
    QHash<QString, QString> ids;
    fix_ids(rows, QStringLiteral("UNIQUEID"), QStringLiteral("NAME"), ids);
}

void dbuseraccount::buildplayersfromscores()
{
    rt::sql& sql = appstate::get().db.sql1;
    QString account_player_id;
    try {
        sql.begin_transaction();
        try {
            QList<std::pair<QString, QString>> tagged;
            rebuild_players(account_player_id, tagged);
            for (const auto& [name, id] : tagged)
                updatescoresuniqueids(name, id);
            sql.commit();
        } catch (const rt::error&) {
            if (sql.in_transaction())
                sql.rollback();
            throw;
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Players not rebuilt: ") + e.message(), 0xFFFF0000);
        return;
    }
    if (!account_player_id.isEmpty()) {
        currentuser.LocalUniqueId = account_player_id;
        appstate::get().globalkvs.put(QStringLiteral("uniqueid"), account_player_id);
    }
}

void dbuseraccount::rebuild_players(QString& account_player_id, QList<std::pair<QString, QString>>& tagged)
{
    dbclass& db = appstate::get().db;
    // Names are one player whatever their letter case; the oldest row's spelling is kept. The year
    // of birth and id come from the name's newest row not dated in the future; a player whose rows
    // all are keeps what it has.
    const newest_rows newest = newest_row_of_each_name(db);
    const rowlist names = names_in_scores(db);
    rowlist newplayers;
    for (const rowmap& n : names) {
        const auto decided = newest.constFind(rt::to_text(n.value(QStringLiteral("upper"))));
        const rowmap player =
            player_of_name(db, n, decided != newest.constEnd() ? *decided : std::pair<QVariant, QVariant>());
        if (!has_player(db, player)) {
            newplayers.append(player);
            tagged.append({rt::to_text(player.value(QStringLiteral("name"))),
                           rt::to_text(player.value(QStringLiteral("uniqueid")))});
        } else if (decided != newest.constEnd()) {
            update_player(db, player);
        }
    }
    if (names.isEmpty())
        newplayers = players_from_account(account_player_id);
    insert_players(db, newplayers);
}

rowlist dbuseraccount::players_from_account(QString& account_player_id)
{
    dbclass& db = appstate::get().db;
    rowlist players = createplayerfromaccount();
    for (rowmap& p : players) {
        if (!blank_value(p.value(QStringLiteral("uniqueid"))))
            continue;
        // A player is never made without an id: the account's row takes the new one.
        const QString id = stringhelper::get().guid();
        p.insert(QStringLiteral("uniqueid"), id);
        db.sql1.exec(QStringLiteral("UPDATE USERS SET UNIQUEID=? WHERE UPPER(NAME)=UPPER(?) "
                                    "AND (UNIQUEID IS NULL OR UNIQUEID IN ('', 'null'))"),
                     {id, p.value(QStringLiteral("name"))});
        if (currentuser.IsInitialized && blank(currentuser.LocalUniqueId) &&
            guest_to_english(currentuser.UserName)
                    .compare(rt::to_text(p.value(QStringLiteral("name"))), Qt::CaseInsensitive) == 0)
            account_player_id = id;
    }
    return players;
}

void dbuseraccount::updatescoresuniqueids(const QString& name, const QString& uniqueid)
{
    // Rows that already carry the id (the same text) are left as they are.
    appstate::get().db.sql1.exec(
        QStringLiteral("UPDATE SCORES SET UNIQUEID=? WHERE UPPER(NAME)=UPPER(?) AND UNIQUEID IS NOT ?"),
        {uniqueid, name, uniqueid});
}

void dbuseraccount::fixdbuniqueids()
{
    try {
        unify_player_ids();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("Player ids not fixed: ") + e.message(), 0xFFFF0000);
    }
}

void dbuseraccount::unify_player_ids()
{
    rt::sql& sql = appstate::get().db.sql1;
    sql.exec(
        QStringLiteral("DELETE FROM GAMERS WHERE rowid NOT IN (SELECT min(rowid) FROM GAMERS GROUP BY UPPER(NAME))"));
    // A score takes its player's id; a score without a player (or a player without an id) keeps its own.
    // Rows that already hold the id as SCORES would store it (a number as its text) are left as they are.
    // The players' ids are looked up by name in a table of their own, indexed, once per score.
    sql.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS qv_player_ids (U PRIMARY KEY, ID, AS_TEXT)"));
    sql.exec(QStringLiteral("DELETE FROM temp.qv_player_ids"));
    sql.exec(QStringLiteral(
        "INSERT INTO temp.qv_player_ids SELECT UPPER(NAME), UNIQUEID, CASE WHEN typeof(UNIQUEID) IN ('integer', "
        "'real') THEN CAST(UNIQUEID AS TEXT) ELSE UNIQUEID END FROM GAMERS WHERE UNIQUEID IS NOT NULL AND UNIQUEID "
        "NOT IN ('', 'null') AND NAME IS NOT NULL"));
    sql.exec(QStringLiteral(
        "UPDATE SCORES SET UNIQUEID=(SELECT ID FROM temp.qv_player_ids WHERE U=UPPER(SCORES.NAME)) WHERE "
        "UPPER(NAME) IN (SELECT U FROM temp.qv_player_ids) AND UNIQUEID IS NOT (SELECT AS_TEXT FROM "
        "temp.qv_player_ids WHERE U=UPPER(SCORES.NAME))"));
    sql.exec(QStringLiteral("DROP TABLE temp.qv_player_ids"));
}

}  // namespace qv
