#include "accounts/scoresync.h"

#include <memory>

#include "accounts/dbuseraccount.h"
#include "accounts/http_job.h"
#include "accounts/server_config.h"
#include "data/appstate.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "platform/values.h"
#include "util/stringhelper.h"

namespace qv {

namespace {
// Log ids of the upload.
constexpr int log_row = 15501, log_build = 15502, log_account = 15503, log_reply = 15504;

bool blank(const QVariant& v)
{
    return rt::is_null(v) || v.toString().isEmpty() || v.toString() == QLatin1String("null");
}

QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A plain decimal number: digits with an optional sign, fraction and exponent.
bool plain_number(const QString& s)
{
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
    jobstatus = QStringLiteral("Idle");
    on_their_way_.clear();
    passes_.clear();
    ++generation_;  // replies of earlier passes mark nothing
}

void scoresync::service_create()
{
    dbclass& db = appstate::get().db;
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

void scoresync::send_unsynced()
{
    dbclass& db = appstate::get().db;
    rowlist rows;
    try {
        rows = dbutils2::get().executelistofmaps(
            db.sql1, QStringLiteral("SELECT ROWID AS rowid, * FROM SCORES WHERE SYNCED='NO'"));
    } catch (const rt::error& e) {
        rt::log(log_build, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
        try {
            if (!db.check_table(QStringLiteral("SCORES")))
                db.check_create_scores_table();
        } catch (const rt::error&) {
        }
        return;
    }
    rows.removeIf(
        [this](const rowmap& r) { return on_their_way_.contains(r.value(QStringLiteral("rowid")).toLongLong()); });
    if (!rows.isEmpty())
        send_offline_scores(rows);
}

void scoresync::send_offline_scores(const rowlist& rows)
{
    if (rows.isEmpty())
        return;
    QString body;
    try {
        body = build_body(rows);
    } catch (const rt::error& e) {
        rt::log(log_build, e.message(), 0xFFFF0000);
        return;
    }
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (const rowmap& r : rows)
        ids << r.value(QStringLiteral("rowid")).toLongLong();
    rt::start(executeremotequery(std::move(body), std::move(ids)));
}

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
    body.reserve(rows.size() * 220);
    for (const rowmap& r : rows) {
        const QString game = rt::to_text(v(r, "game"));
        QString gamename = rt::to_text(v(r, "gamename"));
        if (blank(v(r, "gamename")))
            gamename = db.get_game_crosswalk(game, true);
        QString name = rt::to_text(v(r, "name"));
        if (name == guest)
            name = QStringLiteral("Guest");
        const QVariant yobv = v(r, "yob");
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
        for (const char* col : {"reactiontime", "totalright", "totalanswered", "score1", "accuracy"})
            body += number_or_null(v(r, col)) + QStringLiteral(", ");
        body += accountid + QStringLiteral(", ");
        body += quoted(name) + QStringLiteral(", ") + quoted(yobtext) + QStringLiteral(", ");
        body += quoted(sh.fixdate(rt::to_text(v(r, "gamedate")))) + QStringLiteral(", ");
        body += quoted(rt::to_text(v(r, "os"))) + QStringLiteral(", null, null, ");
        body += quoted(rt::to_text(v(r, "version"))) + QStringLiteral(", ") + quoted(uniqueid) + QStringLiteral(", ");
        body += quoted(game) + QStringLiteral(", ") + quoted(db.calcagerangefromyob(yob)) + QStringLiteral(", ");
        body += quoted(yobtext) + QStringLiteral(", ") + quoted(rt::to_text(v(r, "level"))) + QStringLiteral(", ");
        body += quoted(optional("score2")) + QStringLiteral(", ") + quoted(optional("score3")) + QStringLiteral("), ");
        rt::log(log_row, QStringLiteral("adding score to send for ") + gamename);
    }
    body.chop(2);
    return body;
}

QString scoresync::endpoint() const
{
    const userrecord& u = dbuseraccount::instance().currentuser;
    const bool guest = blank(u.AccountId) || u.AccountId == QLatin1String("0") || u.UserEmail.isEmpty() ||
                       u.UserEmail.compare(server_config::get().noaccountemail, Qt::CaseInsensitive) == 0;
    return (guest ? QStringLiteral("_addscoressecure_guest.php?platform=")
                  : QStringLiteral("_addscoressecure.php?platform=")) +
           dbuseraccount::platform_tag();
}

QCoro::Task<void> scoresync::executeremotequery(QString body, QList<qint64> rowids)
{
    const quint64 generation = generation_;
    const quint64 pass = next_pass_++;
    passes_.insert(pass);
    for (qint64 id : rowids)
        on_their_way_.insert(id);

    const QString address = server_config::get().weburl + endpoint();
    if (!endpoint().startsWith(QLatin1String("_addscoressecure_guest")))
        rt::log(log_account, address + body);
    auto job = std::make_unique<http_job>(QStringLiteral("hj"));
    job->timeout_ms = timeout_ms;
    const bool ok = co_await job->post(address, body.toUtf8());
    if (generation != generation_)
        co_return;  // the module was restarted meanwhile: its rows go again with a later pass
    passes_.remove(pass);
    for (qint64 id : rowids)
        on_their_way_.remove(id);
    rt::log(log_reply, QStringLiteral("JobDone Success ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
    if (!ok)
        co_return;
    if (!job->reply.contains(QLatin1String("status"))) {
        rt::log(log_reply, QStringLiteral("Score upload: the reply lacks \"status\""), 0xFFFF0000);
        co_return;
    }
    const QString status = job->reply.value(QLatin1String("status")).toVariant().toString();
    const QString message = rt::to_text(job->reply.value(QLatin1String("message")).toVariant());
    if (status == QLatin1String("updated"))
        mark_synced(rowids);
    else if (status == QLatin1String("failed") && message.contains(QLatin1String("Bad query.")))
        rt::log(log_reply, QStringLiteral("Score upload refused by the server: ") + message, 0xFFFF0000);
}

void scoresync::mark_synced(const QList<qint64>& rowids)
{
    rt::list ids = rt::list::make();
    for (qint64 id : rowids)
        ids.add(id);
    try {
        appstate::get().db.scores_synced(ids);
    } catch (const rt::error& e) {
        rt::log(log_reply, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
    }
}

}  // namespace qv
