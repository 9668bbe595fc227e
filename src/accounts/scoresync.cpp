/*
 * Uploads local score rows marked SYNCED='NO' and marks those the server accepts. send_unsynced
 * picks the rows, run_pass notes them as on their way, and send_and_split posts them as one text
 * of SQL value tuples, halving a refused batch until the offending row stands alone. Refusals are
 * counted per row in UPLOADREFUSALS, and a row that reaches refusal_limit is no longer picked.
 * generation_ ties the steps together: globals() raises it on a restart or a change of data, and a
 * pass that finds it changed stops without marking anything.
 */
#include "accounts/scoresync.h"

#include <memory>

#include "accounts/dbuseraccount.h"
#include "accounts/http_job.h"
#include "accounts/server_config.h"
#include "data/appstate.h"
#include "helpers/stringhelper.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "platform/values.h"

namespace qv {

namespace {
// Log ids of the upload.
constexpr int log_row = 15501, log_build = 15502, log_account = 15503, log_reply = 15504, log_refused = 15505,
              log_no_server = 15506;

// Without a server the rows stay unsynced and nothing is sent.
bool no_server()
{
    if (server_config::get().has_server())
        return false;
    rt::log(log_no_server, QStringLiteral("Score upload skipped: this installation has no account server"));
    return true;
}

bool blank(const QVariant& v)
{
    // The text "null" counts as missing too, since it can stand in a column as a word.
    return rt::is_null(v) || v.toString().isEmpty() || v.toString() == QLatin1String("null");
}

// A string literal that reads the same whether or not the server takes a backslash as an escape
// would need both forms at once; the server reads MySQL literals, so backslashes are doubled too.
QString quoted(QString s)
{
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QList<qint64> row_ids(const rowlist& rows)
{
    QList<qint64> ids;
    ids.reserve(rows.size());
    // Relies on the alias "rowid" that send_unsynced gives to ROWID in its query; a row without
    // that entry would yield 0.
    for (const rowmap& r : rows)
        ids << r.value(QStringLiteral("rowid")).toLongLong();
    return ids;
}

// A plain decimal number: digits with an optional sign, fraction and exponent.
bool plain_number(const QString& s)
{
    // Walks the text once and accepts it only if nothing is left over. "-12.5e3" passes; "", "+5",
    // ".5", "5.", "1e" and "12abc" do not. Only ASCII digits count, so digits of other scripts are
    // refused as well.
    qsizetype i = 0;
    const qsizetype n = s.size();
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
            ++i;
        return i > start;
    };
    if (i < n && s[i] == QLatin1Char('-'))
        ++i;
    if (!digits())
        return false;
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

// A bare value: a plain decimal number as stored, anything else the word null.
QString number_or_null(const QVariant& v)
{
    // These values go into the tuple without quotes, so text that is not a number must not get
    // through: " 42 " gives 42, "nan" gives null.
    if (rt::is_null(v))
        return QStringLiteral("null");
    const QString s = rt::to_text(v).trimmed();
    return plain_number(s) ? s : QStringLiteral("null");
}
}  // namespace

scoresync::scoresync() : rt::code_module(QStringLiteral("scoresync")) { globals(); }

scoresync& scoresync::get()
{
    static scoresync instance;
    return instance;
}

void scoresync::globals()
{
    // Forgets the passes under way. Raising generation_ goes together with clearing the sets: a
    // coroutine still waiting for its reply sees the new number and leaves the cleared sets alone.
    jobstatus = QStringLiteral("Idle");
    on_their_way_.clear();
    passes_.clear();
    ++generation_;  // replies of earlier passes mark nothing
    sent_from_ = current_data();
}

scoresync::data_stamp scoresync::current_data()
{
    // Three values identify whose rows are being sent: the database's generation, the account id
    // and the e-mail address. A difference in one of them makes the stamps unequal.
    const userrecord& u = dbuseraccount::instance().currentuser;
    return {appstate::get().db.data_generation(), u.AccountId, u.UserEmail};
}

void scoresync::follow_data()
{
    // Called before rows are picked and again after every reply. While the data is unchanged it
    // does nothing, so passes under way go on.
    const data_stamp now = current_data();
    if (now == sent_from_)
        return;
    if (!passes_.isEmpty())
        rt::log(log_reply, QStringLiteral("Score upload: the data changed; the replies on their way mark nothing"));
    globals();
}

void scoresync::service_create()
{
    dbclass& db = appstate::get().db;
    // Both databases must be open before rows can be read; an error here is logged and ends the
    // attempt, leaving the rows as they are.
    try {
        if (!db.is_initialized())
            db.initialize();
        if (!db.sql1.is_initialized())
            db.sync_init();
    } catch (const rt::error& e) {
        rt::log(log_build, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
        return;
    }
    send_unsynced();
}

void scoresync::create_refusals_table(rt::sql& db)
{
    // Can be called repeatedly. SCOREID as primary key is what the ON CONFLICT clause in
    // record_refusal depends on.
    db.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS UPLOADREFUSALS (SCOREID INTEGER PRIMARY KEY, "
                       "REFUSALS INTEGER NOT NULL, MESSAGE TEXT)"));
}

void scoresync::prepare_refusals() { create_refusals_table(appstate::get().db.sql1); }

void scoresync::send_unsynced()
{
    if (no_server())
        return;
    follow_data();  // rows of other data on their way hold back none of these
    dbclass& db = appstate::get().db;
    rowlist rows;
    try {
        prepare_refusals();
        // Drops counts of rows that are synced or gone. SQLite may give the rowid of a deleted row
        // to a new one, which would otherwise inherit the old refusals.
        db.sql1.exec(
            QStringLiteral("DELETE FROM UPLOADREFUSALS WHERE SCOREID NOT IN "
                           "(SELECT ROWID FROM SCORES WHERE SYNCED='NO')"));
        // Rows at the refusal limit are left out, so one that the server keeps refusing does not
        // cause a split in each later pass.
        rows = dbutils2::get().executelistofmaps(
            db.sql1,
            QStringLiteral("SELECT ROWID AS rowid, * FROM SCORES WHERE SYNCED='NO' AND ROWID NOT IN "
                           "(SELECT SCOREID FROM UPLOADREFUSALS WHERE REFUSALS >= ?)"),
            {refusal_limit});
    } catch (const rt::error& e) {
        rt::log(log_build, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
        try {
            // The query may have failed because SCORES does not exist; it is then created for the
            // next call. This pass ends either way, and a second error is swallowed since the
            // first is already logged.
            if (!db.check_table(QStringLiteral("SCORES")))
                db.check_create_scores_table();
        } catch (const rt::error&) {
        }
        return;
    }
    // Keeps overlapping calls from sending a row twice while its first reply is pending.
    rows.removeIf(
        [this](const rowmap& r) { return on_their_way_.contains(r.value(QStringLiteral("rowid")).toLongLong()); });
    if (!rows.isEmpty())
        send_offline_scores(rows);
}

void scoresync::send_offline_scores(const rowlist& rows)
{
    // The rows are sent as given, without the filters of send_unsynced. An empty list stops here,
    // which send_and_split relies on: a refused empty batch could not be halved.
    if (!rows.isEmpty() && !no_server())
        rt::start(run_pass(rows));
}

// Writes one parenthesised tuple per row, separated by commas. The text carries no column names,
// so the server can tell the values apart by position alone; order and number of the values must
// not change on this side only.
QString scoresync::build_body(const rowlist& rows)
{
    dbclass& db = appstate::get().db;
    const stringhelper& sh = stringhelper::get();
    const QString guest = db.translate(QStringLiteral("Guest"));
    const QString account = dbuseraccount::instance().currentuser.AccountId;
    QString accountid = QStringLiteral("null");
    if (!blank(account)) {
        accountid = number_or_null(account);
        if (accountid == QLatin1String("null"))
            rt::log(log_build, QStringLiteral("Account id is not a number; sent as null"), 0xFFFF0000);
    }
    const auto v = [](const rowmap& r, const char* col) { return r.value(QString::fromLatin1(col)); };

    QString body;
    // Room for about 220 characters per row, to spare repeated growth; longer rows still fit.
    body.reserve(rows.size() * 220);
    for (const rowmap& r : rows) {
        const QString game = rt::to_text(v(r, "game"));
        QString gamename = rt::to_text(v(r, "gamename"));
        // A row without a game name gets it from its game code.
        if (blank(v(r, "gamename")))
            gamename = db.get_game_crosswalk(game, true);
        QString name = rt::to_text(v(r, "name"));
        // Stored names may hold the translated word; the server gets the English one.
        if (name == guest)
            name = QStringLiteral("Guest");
        const QVariant yobv = v(r, "yob");
        // The year is kept twice: yob for the age range and yobtext for the tuple. 1990 gives 1990
        // and "1990"; 0 gives 0 and "-1"; a null gives -1 and "null"; a value read_int throws on
        // gives -1 and its text unchanged.
        int yob = -1;
        QString yobtext = QStringLiteral("null");
        if (!rt::is_null(yobv)) {
            yobtext = rt::to_text(yobv);
            try {
                yob = rt::read_int(yobv);
                if (yob == 0)
                    yobtext = QStringLiteral("-1");
            } catch (const rt::error&) {
                yob = -1;
            }
        }
        const QString uniqueid = blank(v(r, "uniqueid")) ? db.uniqueid : rt::to_text(v(r, "uniqueid"));
        const auto optional = [&](const char* col) { return blank(v(r, col)) ? QString() : rt::to_text(v(r, col)); };

        body += QLatin1Char('(') + quoted(gamename) + QStringLiteral(", ");
        // Measured values go in bare through number_or_null; the texts around them go through
        // quoted.
        for (const char* col : {"reactiontime", "totalright", "totalanswered", "score1", "accuracy"})
            body += number_or_null(v(r, col)) + QStringLiteral(", ");
        body += accountid + QStringLiteral(", ");
        body += quoted(name) + QStringLiteral(", ") + quoted(yobtext) + QStringLiteral(", ");
        body += quoted(sh.fixdate(rt::to_text(v(r, "gamedate")))) + QStringLiteral(", ");
        body += quoted(rt::to_text(v(r, "os"))) + QStringLiteral(", null, null, ");
        body += quoted(rt::to_text(v(r, "version"))) + QStringLiteral(", ") + quoted(uniqueid) + QStringLiteral(", ");
        body += quoted(game) + QStringLiteral(", ") + quoted(db.calcagerangefromyob(yob)) + QStringLiteral(", ");
        body += quoted(yobtext) + QStringLiteral(", ") + quoted(rt::to_text(v(r, "level"))) + QStringLiteral(", ");
        // Missing second and third scores become empty strings, not null.
        body += quoted(optional("score2")) + QStringLiteral(", ") + quoted(optional("score3")) + QStringLiteral("), ");
        rt::log(log_row, QStringLiteral("adding score to send for ") + gamename);
    }
    // Removes the comma and space after the last tuple; on an empty text chop does nothing.
    body.chop(2);
    return body;
}

QString scoresync::endpoint() const
{
    const userrecord& u = dbuseraccount::instance().currentuser;
    // An account counts as a guest when its id is missing or "0", or when its address is empty or
    // equals the configured no-account address in any letter case. executeremotequery reads the
    // result by its prefix, so the two names must keep differing there.
    const bool guest = blank(u.AccountId) || u.AccountId == QLatin1String("0") || u.UserEmail.isEmpty() ||
                       u.UserEmail.compare(server_config::get().noaccountemail, Qt::CaseInsensitive) == 0;
    return (guest ? QStringLiteral("_addscoressecure_guest.php?platform=")
                  : QStringLiteral("_addscoressecure.php?platform=")) +
           dbuseraccount::platform_tag();
}

QCoro::Task<void> scoresync::run_pass(rowlist rows)
{
    // The number is taken before the first suspension, to be compared with generation_ after each
    // one.
    const quint64 generation = generation_;
    const quint64 pass = next_pass_++;
    passes_.insert(pass);
    // Taken before the rows are moved away below.
    const QList<qint64> ids = row_ids(rows);
    for (qint64 id : ids)
        on_their_way_.insert(id);
    co_await send_and_split(std::move(rows), generation);
    // Leaving here also protects the sets: after a restart a newer pass may have noted the same
    // ids, and removing them would let those rows be sent twice.
    if (generation != generation_)
        co_return;  // the module was restarted meanwhile: its rows go again with a later pass
    passes_.remove(pass);
    for (qint64 id : ids)
        on_their_way_.remove(id);
}

QCoro::Task<void> scoresync::send_and_split(rowlist rows, quint64 generation)
{
    // Only a refusal leads to a split. Other failures say nothing about single rows, so those rows
    // stay unsynced for a later pass. With five rows and the fourth one bad, the batches are 5, 2,
    // 3, 1, 2, 1, 1: four rows are accepted and the fourth is recorded.
    const reply_outcome r = co_await executeremotequery(rows, generation);
    if (r.result != outcome::refused || generation != generation_)
        co_return;
    if (rows.size() == 1) {
        record_refusal(rows.first(), r.message);
        co_return;
    }
    const qsizetype half = rows.size() / 2;
    // The halves go one after the other, and the second is skipped if the data changed during the
    // first.
    co_await send_and_split(rows.mid(0, half), generation);
    if (generation == generation_)
        co_await send_and_split(rows.mid(half), generation);
}

QCoro::Task<scoresync::reply_outcome> scoresync::executeremotequery(rowlist rows, quint64 generation)
{
    QString body;
    try {
        body = build_body(rows);
    } catch (const rt::error& e) {
        rt::log(log_build, e.message(), 0xFFFF0000);
        co_return reply_outcome{};
    }
    const QString address = server_config::get().weburl + endpoint();
    if (!endpoint().startsWith(QLatin1String("_addscoressecure_guest")))
        rt::log(log_account, address + body);
    auto job = std::make_unique<http_job>(QStringLiteral("hj"));
    job->timeout_ms = timeout_ms;
    const bool ok = co_await job->post(address, body.toUtf8());
    // Must come straight after the wait: the account or database may have changed meanwhile, and
    // this call raises generation_ if so. Without it the reply could mark rows of the new data
    // that happen to have the same rowids.
    follow_data();
    if (generation != generation_)
        co_return reply_outcome{};
    rt::log(log_reply, QStringLiteral("JobDone Success ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
    if (!ok)
        co_return reply_outcome{};
    // A reply without a status proves nothing about the rows, so none is marked.
    if (!job->result().object.contains(QLatin1String("status"))) {
        rt::log(log_reply, QStringLiteral("Score upload: the reply lacks \"status\""), 0xFFFF0000);
        co_return reply_outcome{};
    }
    const QString status = job->result().object.value(QLatin1String("status")).toVariant().toString();
    const QString message = rt::to_text(job->result().object.value(QLatin1String("message")).toVariant());
    // The status covers the whole batch, so all its rows are marked together.
    if (status == QLatin1String("updated")) {
        mark_synced(row_ids(rows));
        co_return reply_outcome{outcome::accepted, message};
    }
    // Both the status and the phrase are needed for a refusal; a "failed" with another message
    // neither splits the batch nor adds to a row's count.
    if (status == QLatin1String("failed") && message.contains(QLatin1String("Bad query."))) {
        rt::log(log_reply, QStringLiteral("Score upload of %1 rows refused by the server: ").arg(rows.size()) + message,
                0xFFFF0000);
        co_return reply_outcome{outcome::refused, message};
    }
    co_return reply_outcome{outcome::failed, message};
}

void scoresync::record_refusal(const rowmap& row, const QString& message)
{
    const qint64 id = row.value(QStringLiteral("rowid")).toLongLong();
    int n = 0;
    try {
        rt::sql& sql = appstate::get().db.sql1;
        // The first refusal inserts a count of 1, each further one adds 1 and replaces the
        // message.
        sql.exec(
            QStringLiteral("INSERT INTO UPLOADREFUSALS (SCOREID, REFUSALS, MESSAGE) VALUES (?, 1, ?) "
                           "ON CONFLICT (SCOREID) DO UPDATE SET REFUSALS = REFUSALS + 1, MESSAGE = excluded.MESSAGE"),
            {id, message});
        // Read back for the log line and its "no longer sent" note; after a database error n stays
        // 0.
        n = refusals(id);
    } catch (const rt::error& e) {
        rt::log(log_refused, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
    }
    const QString where = QStringLiteral("Score row %1 (%2, %3) refused by the server (refusal %4 of %5): ")
                              .arg(QString::number(id), rt::to_text(row.value(QStringLiteral("game"))),
                                   rt::to_text(row.value(QStringLiteral("gamedate"))), QString::number(n),
                                   QString::number(refusal_limit));
    rt::log(log_refused, where + message + (n >= refusal_limit ? QStringLiteral("; no longer sent") : QString()),
            0xFFFF0000);
}

int scoresync::refusals(qint64 rowid)
{
    // Makes sure the table exists, so the count can be asked for before anything was sent.
    prepare_refusals();
    return appstate::get()
        .db.sql1
        .exec_query_single_result(QStringLiteral("SELECT REFUSALS FROM UPLOADREFUSALS WHERE SCOREID=?"), {rowid})
        .toInt();
}

void scoresync::mark_synced(const QList<qint64>& rowids)
{
    rt::list ids = rt::list::make();
    for (qint64 id : rowids)
        ids.add(id);
    // An error is only logged; rows still marked 'NO' are picked again by the next send_unsynced.
    try {
        appstate::get().db.scores_synced(ids);
    } catch (const rt::error& e) {
        rt::log(log_reply, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
    }
}

}  // namespace qv
