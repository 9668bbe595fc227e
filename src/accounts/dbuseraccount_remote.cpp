// The request frame, the account endpoints and the maintenance requests.
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "accounts/dbuseraccount.h"
#include "accounts/server_config.h"
#include "data/appstate.h"
#include "globals/globalvars.h"
#include "helpers/stringhelper.h"
#include "misc/misc.h"
#include "platform/coro.h"
#include "platform/failure_cause.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/msgbox_turns.h"

namespace qv {

namespace {
// Sends the account requests to the server and turns the replies into results the sign-in code and
// the pages can act on. A request picks its script and fields, goes through one of three senders
// that share the same frame, and comes back as a server_reply whose success, answered and sent
// flags stay apart, because callers choose their next step and their message by them. Account
// deletion adds a mark in the data file, written before the request and updated after it, so that
// an interrupted deletion can be finished at a later start. The signed-in account is shared state
// in currentuser, and some requests fill its missing id from the settings first.
constexpr int log_id = 15030;

// A reply that lacks a field the caller reads is a failed request.
bool has_field(const server_reply& r, const QString& field, const QString& job)
{
    // Only the key's presence is tested, so a field holding null passes; a caller that needs a
    // certain value has to check that itself.
    if (r.fields.contains(field))
        return true;
    rt::log(log_id, job + QStringLiteral(": the reply lacks \"") + field + QStringLiteral("\""), 0xFFFF0000);
    return false;
}

// Without a server the request is not sent.
bool not_sent(bool has_server, const QString& job)
{
    // True means the caller must stop, so the senders can log and leave with one test.
    if (has_server)
        return false;
    rt::log(log_id, job + QStringLiteral(" not sent: this installation has no account server"));
    return true;
}

// Query fields from names and values in turn.
http_job::field_list fields(const QStringList& names_and_values)
{
    http_job::field_list out;
    // Takes two entries per step: four entries give pairs from 0 and 2. With three entries the
    // loop ends at i = 2, since 3 < 3 is false, so a last name without a value is dropped instead
    // of being read past the end.
    for (qsizetype i = 0; i + 1 < names_and_values.size(); i += 2)
        out.append({names_and_values[i], names_and_values[i + 1]});
    return out;
}
}  // namespace

QString dbuseraccount::platform_tag() { return globalvars::get().os; }

// Passes the shared setup_failed_text, where the nickname and year-of-birth requests hand
// failure_message a text of their own saying what was kept on the computer.
QString dbuseraccount::failure_text(request_failure f) { return failure_message(f, setup_failed_text); }

// The parameters are taken by value because a coroutine can outlive its caller's temporaries: a
// reference could dangle once the request suspends. The other senders do the same.
QCoro::Task<server_reply> dbuseraccount::send_get(QString job_name, QString script, http_job::field_list fields,
                                                  bool carries_password, QByteArray bearer)
{
    if (not_sent(has_server(), job_name))
        co_return server_reply{};
    auto job = std::make_unique<http_job>(job_name);
    job->fields_of = &reply_fields;
    // A token travels in a header and not among the query fields. It also turns carries_password
    // on, so request_oauth_login, which passes false, still has its request flagged when it has a
    // token.
    if (!bearer.isEmpty()) {
        job->headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + bearer});
        carries_password = true;
    }
    server_reply r;
    r.success = co_await job->get(urlstart + script, fields, carries_password);
    // Copied on failure too: failure_of words the error from these two flags, and delete_account
    // decides by them whether its mark may go.
    r.answered = job->result().replied;
    r.sent = job->result().sent;
    // A failed request leaves the fields as server_reply makes them, so callers must test success
    // before they trust a field to be there.
    if (r.success)
        r.fields = job->result().fields;
    co_return r;
}

QCoro::Task<server_reply> dbuseraccount::send_post(QString job_name, QString script, QByteArray body)
{
    if (not_sent(has_server(), job_name))
        co_return server_reply{};
    auto job = std::make_unique<http_job>(job_name);
    job->fields_of = &reply_fields;
    server_reply r;
    // The platform goes into the address here because the body is already finished bytes that this
    // sender does not look into.
    r.success = co_await job->post(urlstart + script + QStringLiteral("?platform=") + platform_tag(), body);
    r.answered = job->result().replied;
    r.sent = job->result().sent;
    if (r.success)
        r.fields = job->result().fields;
    co_return r;
}

QCoro::Task<server_reply> dbuseraccount::send_form(QString job_name, QString script, http_job::field_list fields)
{
    if (not_sent(has_server(), job_name))
        co_return server_reply{};
    auto job = std::make_unique<http_job>(job_name);
    job->fields_of = &reply_fields;
    server_reply r;
    // The last argument is fixed to true, unlike in send_get, where the caller decides: both
    // requests sent this way, login and account creation, carry a password.
    r.success = co_await job->post_form(urlstart + script, fields, true);
    r.answered = job->result().replied;
    r.sent = job->result().sent;
    if (r.success)
        r.fields = job->result().fields;
    co_return r;
}

QCoro::Task<server_reply> dbuseraccount::request_login(QString email, QString password)
{
    return send_form(QStringLiteral("Login"), QStringLiteral("_login.php"),
                     {{QStringLiteral("platform"), platform_tag()},
                      {QStringLiteral("email"), email},
                      {QStringLiteral("password"), password}});
}

QCoro::Task<server_reply> dbuseraccount::request_oauth_login()
{
    // A provider may give no display name; default_user then stands in, so the nickname is not
    // sent blank. The limit of 50 is applied to whichever name was chosen.
    const QString name = blank(appuser.DisplayName) ? QString::fromLatin1(default_user) : appuser.DisplayName;
    return send_get(QStringLiteral("LoginOauth"), QStringLiteral("_oath_login.php"),
                    {{QStringLiteral("platform"), platform_tag()},
                     {QStringLiteral("email"), appuser.Email},
                     {QStringLiteral("accounttype"), server_config::get().accounttype},
                     {QStringLiteral("photourl"), appuser.PhotoUrl},
                     {QStringLiteral("nickname"), stringhelper::get().limitstringsize(name, 50)}},
                    false, appuser.IdToken.toUtf8());
}

QCoro::Task<server_reply> dbuseraccount::request_createaccount(userrecord user, QString password)
{
    return send_form(QStringLiteral("CreateAccount"), QStringLiteral("_createaccount.php"),
                     {{QStringLiteral("platform"), platform_tag()},
                      {QStringLiteral("email"), user.UserEmail},
                      {QStringLiteral("nickname"), user.UserName},
                      {QStringLiteral("password"), password},
                      {QStringLiteral("yob"), QString::number(user.YOB)},
                      {QStringLiteral("photourl"), user.PhotoURL},
                      {QStringLiteral("accounttype"), server_config::get().accounttype}});
}

QCoro::Task<void> dbuseraccount::show_connection_error(QString message)
{
    // The request ran in the background: its box waits until the page is idle (no progress
    // display, no other message), so it never comes over another piece of work.
    rt::log(log_id, QStringLiteral("a background request failed: ") + message, 0xFFFF0000);
    dbclass& db = appstate::get().db;
    co_await rt::msgbox_turns::show_unasked(message, db.translate(QStringLiteral("Error")),
                                            db.translate(QStringLiteral("OK")));
}

QCoro::Task<QVariantMap> dbuseraccount::remote_deleteaccount(QString id)
{
    const QString job = QStringLiteral("DeleteAccount");
    // An empty id means the signed-in account. delete_account has already made the same choice for
    // its mark, so the mark and the request name the same account.
    if (id.isEmpty())
        id = currentuser.AccountId;
    const http_job::field_list f = [&id] {
        return fields({QStringLiteral("platform"), platform_tag(), QStringLiteral("id"), id});
    }();
    const server_reply r = co_await send_get(job, QStringLiteral("_delete_account.php"), f);
    QVariantMap result;
    // The success test comes first, so a missing status is logged only for a request that
    // otherwise succeeded. Without the field, "success" is false while "answered" and "sent" still
    // hold what the request reported.
    const bool ok = r.success && has_field(r, QStringLiteral("status"), job);
    result.insert(QStringLiteral("success"), ok);
    result.insert(QStringLiteral("answered"), r.answered);
    result.insert(QStringLiteral("sent"), r.sent);
    if (ok) {
        // Only the word itself means the account is gone: null, numbers, lists or other words do not.
        const QVariant status = r.fields.value(QStringLiteral("status"));
        // The type is checked before the text because toString() also converts other types. The
        // comparison minds letter case: "success" in lower case ends as "Server Error".
        const bool deleted = status.typeId() == QMetaType::QString && status.toString() == QLatin1String("Success");
        result.insert(QStringLiteral("status"), deleted ? QStringLiteral("Success") : QStringLiteral("Server Error"));
    }
    co_return result;
}

bool dbuseraccount::deleted(const QVariantMap& result)
{
    // Reads the map that remote_deleteaccount fills. A key that is absent reads as false or as
    // empty text, so an empty map counts as not deleted.
    return result.value(QStringLiteral("success")).toBool() &&
           result.value(QStringLiteral("status")).toString() == QLatin1String("Success");
}

bool dbuseraccount::answered(const QVariantMap& result) { return result.value(QStringLiteral("answered")).toBool(); }

bool dbuseraccount::may_have_deleted(const QVariantMap& result)
{
    // True for one combination only: sent and not answered. An answered request has a known
    // outcome, and one that was not sent cannot have deleted anything.
    return !answered(result) && result.value(QStringLiteral("sent")).toBool();
}

// The order matters: mark, request, mark again, clear. A stop at any point after the first mark is
// written leaves a record of how far the deletion came.
QCoro::Task<QVariantMap> dbuseraccount::delete_account(QString id)
{
    if (id.isEmpty())
        id = currentuser.AccountId;
    // Nothing is sent without a server, so there is nothing to finish later either.
    const bool marked = has_server() && !blank(id);
    // Written before the request, so a program that ends while waiting still finds the mark at its
    // next start. A refused write is only logged and noted by write_deletion_mark; the request
    // goes out all the same.
    if (marked)
        write_deletion_mark({id, false});
    QVariantMap result = co_await remote_deleteaccount(id);
    // Only the server's "Success" deletes anything here. A request that went out unanswered may have
    // deleted it all the same: the mark stays, and the next start asks the person. An answer, or a
    // request that never reached the server, leaves nothing to finish.
    if (!deleted(result)) {
        // Only a mark this call set out to write is removed.
        if (marked && !may_have_deleted(result))
            remove_deletion_mark();
        co_return result;
    }
    // The mark now says the server's part is done, before anything on the device is cleared. If
    // the program stops during the clearing, the next reader sees server_deleted set and can tell
    // this from a request with an unknown outcome.
    if (marked)
        write_deletion_mark({id, true});
    const bool cleared = clear_device();
    rt::log(log_id, QStringLiteral("DeleteAccount: the data on this device cleared: ") + rt::to_text(cleared));
    result.insert(QStringLiteral("cleared"), cleared);
    co_return result;
}

bool dbuseraccount::clear_device()
{
    // An exception becomes false, so delete_account still returns its result, with "cleared"
    // false, after the server has deleted the account.
    try {
        return misc::get().clearthedatanow();
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("DeleteAccount: clearing failed: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
    }
    return false;
}

namespace {
// Why the last write of the deletion's mark did not reach the data file; nullopt once one did.
std::optional<rt::failure_cause>& mark_refused()
{
    // A function-local static keeps the cause after write_deletion_mark has returned, until
    // deletion_mark_refusal asks for it. It is also empty before the first write of a run.
    static std::optional<rt::failure_cause> refused;
    return refused;
}

rt::sql& data_file() { return appstate::get().db.sql1; }

std::optional<dbuseraccount::deletion_mark> mark_of(const QVariantMap& m)
{
    // Both places a mark can be stored are read through here, and an empty map is how either of
    // them says there is none.
    if (m.isEmpty())
        return std::nullopt;
    return dbuseraccount::deletion_mark{rt::to_text(m.value(QStringLiteral("account"))),
                                        m.value(QStringLiteral("serverdeleted")).toBool()};
}

// The mark the data file holds; an unreadable file throws.
std::optional<dbuseraccount::deletion_mark> mark_in_data_file()
{
    // A data file that is not open counts as holding no mark, which lets read_deletion_mark go on
    // to the settings.
    if (!data_file().is_initialized())
        return std::nullopt;
    const std::optional<QVariant> kept =
        dbclass::read_mark(data_file(), QString::fromLatin1(dbuseraccount::deletion_mark_key));
    if (!kept)
        return std::nullopt;
    // Text that is not a JSON object gives an empty object here, then an empty map, and mark_of
    // returns nullopt. The value_or below turns that into a default mark, so the result still says
    // that a mark exists.
    const QJsonDocument doc = QJsonDocument::fromJson(rt::to_text(*kept).toUtf8());
    // A value no edition wrote still names a deletion: one without an account is dropped by its reader.
    return mark_of(doc.object().toVariantMap()).value_or(dbuseraccount::deletion_mark{});
}
}  // namespace

std::optional<dbuseraccount::deletion_mark> dbuseraccount::read_deletion_mark()
{
    // The data file wins over the settings. An error from reading it is not caught here, so the
    // caller has to handle it; deletion_mark_on_file catches the same error itself.
    if (std::optional<deletion_mark> kept = mark_in_data_file())
        return kept;
    // An earlier edition kept it in the settings.
    return mark_of(appstate::get().globalkvs.get(QString::fromLatin1(deletion_mark_key)).toMap());
}

void dbuseraccount::write_deletion_mark(const deletion_mark& mark)
{
    const QString key = QString::fromLatin1(deletion_mark_key);
    // Stored as compact JSON text, for example {"account":"42","serverdeleted":false}. mark_of
    // reads these same two keys, so they have to change together.
    const QJsonObject value{{QStringLiteral("account"), mark.account},
                            {QStringLiteral("serverdeleted"), mark.server_deleted}};
    try {
        dbclass::put_mark(data_file(), key, QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
        mark_refused().reset();
    } catch (const rt::error& e) {
        // Kept for deletion_mark_refusal, since this method returns nothing and its caller cannot
        // see the failure otherwise.
        mark_refused() = rt::cause_of(e);
        rt::log(log_id, QStringLiteral("DeleteAccount: the mark not kept: ") + e.message(), 0xFFFF0000);
        // Leaving here skips the removal below, so a mark still in the settings survives when the
        // data file did not take the new one.
        return;
    }
    // Reached only once the data file holds the mark. Removing the setting earlier could leave no
    // mark at all if the write then failed.
    dbclass::remove_earlier_setting(QString::fromLatin1(deletion_mark_key));
}

bool dbuseraccount::deletion_mark_on_file()
{
    // While the run keeps its data in memory, a mark written there would not outlast the program,
    // so the answer is no without looking.
    if (appstate::get().db.kept_in_memory_for())
        return false;
    try {
        return mark_in_data_file().has_value();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("DeleteAccount: the mark not read: ") + e.message(), 0xFFFF0000);
        // A mark that cannot be read is reported as not on file, so the caller does not rely on
        // it.
        return false;
    }
}

std::pair<rt::failure_cause, QString> dbuseraccount::deletion_mark_refusal()
{
    const QString file = rt::files::combine(rt::folders::documents(), instance().databasefile);
    // The cause that moved the whole run into memory goes before that of a single refused write.
    // With neither known, the cause is "other"; the path of the data file is given in both cases.
    if (const std::optional<rt::failure_cause> memory = appstate::get().db.kept_in_memory_for())
        return {*memory, file};
    return {mark_refused().value_or(rt::failure_cause::other), file};
}

void dbuseraccount::remove_deletion_mark()
{
    try {
        // Both places are cleared, because read_deletion_mark falls back to the settings and would
        // otherwise find an old mark there. An error in the data file is logged and does not keep
        // the setting from being removed.
        if (data_file().is_initialized())
            dbclass::remove_mark(data_file(), QString::fromLatin1(deletion_mark_key));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("DeleteAccount: the mark not removed: ") + e.message(), 0xFFFF0000);
    }
    dbclass::remove_earlier_setting(QString::fromLatin1(deletion_mark_key));
}

QCoro::Task<bool> dbuseraccount::remote_update_nickname(QString oldnickname, QString newnickname)
{
    // The id read from the settings stays in currentuser, so later requests find it there. Without
    // one in either place no request is made and the result is false.
    if (currentuser.AccountId.isEmpty())
        currentuser.AccountId = stored_text(QStringLiteral("ServerAccountID"), QString());
    if (blank(currentuser.AccountId))
        co_return false;
    // The list is complete before the request suspends, so a change of currentuser during the wait
    // does not alter what is sent. The old name can be empty: after_download_stored passes none
    // when downloaded records came without a name.
    const http_job::field_list f = [&] {
        return fields({QStringLiteral("platform"), platform_tag(), QStringLiteral("id"), currentuser.AccountId,
                       QStringLiteral("oldnickname"), oldnickname, QStringLiteral("newnickname"), newnickname});
    }();
    const server_reply r = co_await send_get(QStringLiteral("NicknameUpdate"), QStringLiteral("_update_name.php"), f);
    // An installation without a server also ends with success false, but no box is shown for it,
    // since nothing went wrong on the way. Otherwise the method waits for the box before it
    // returns.
    if (!r.success && has_server())
        co_await show_connection_error(failure_message(failure_of(r.sent, r.answered),
                                                       "Your new name is kept on this computer, but the server "
                                                       "may not have it."));
    co_return r.success;
}

QCoro::Task<bool> dbuseraccount::remote_update_yob(int yob, QString age_range, QString nickname)
{
    rt::log(log_id, QStringLiteral("Remote_Update_YOB"));
    // No initialized user means a guest. An initialized user without an id looks in the settings:
    // a stored "42" makes this an account request with id 42, while nothing stored makes it a
    // guest request too.
    bool guest = !currentuser.IsInitialized;
    if (currentuser.IsInitialized && blank(currentuser.AccountId)) {
        currentuser.AccountId = stored_text(QStringLiteral("ServerAccountID"), QString());
        guest = blank(currentuser.AccountId);  // the stored id makes it an account request
    }
    // Zero stands for a year not given and is sent as -1; 1990 is sent as "1990".
    const QString year = QString::number(yob == 0 ? -1 : yob);
    const QString job = QStringLiteral("YOBUpdate");
    const http_job::field_list f = [&] {
        // A guest has no account id, so the installation's uniqueid goes along as "remoteid" to
        // tell whose year it is.
        if (guest)
            return fields({QStringLiteral("platform"), platform_tag(), QStringLiteral("yob"), year,
                           QStringLiteral("age_range"), age_range, QStringLiteral("nickname"), nickname,
                           QStringLiteral("remoteid"), appstate::get().db.uniqueid});
        return fields({QStringLiteral("platform"), platform_tag(), QStringLiteral("id"), currentuser.AccountId,
                       QStringLiteral("yob"), year, QStringLiteral("age_range"), age_range, QStringLiteral("nickname"),
                       nickname});
    }();
    // The script and the field list both follow guest and must stay matched: the guest script gets
    // "remoteid", the account script "id".
    const server_reply r =
        co_await send_get(job, guest ? QStringLiteral("_update_yob_guest.php") : QStringLiteral("_update_yob.php"), f);
    // The caller keeps "YOBUpdateNeeded" set; a start signed in to the account sends it again.
    if (!r.success && has_server())
        co_await show_connection_error(failure_message(
            failure_of(r.sent, r.answered),
            guest
                ? "Your year of birth is kept on this computer, but the server may not have it."
                : "Your year of birth is kept on this computer and will be sent again the next time Quorvel starts."));
    co_return r.success;
}

// Carries the reset texts in the person's language along with the address, so they are translated
// here and not by the server.
QByteArray dbuseraccount::passwordreset_body(const QString& email)
{
    dbclass& db = appstate::get().db;
    // The English text itself is the key for the translation, so changing a wording below also
    // changes what is looked up. The "emailtext" entry is fetched by its id instead.
    const auto t = [&db](const char* english) { return db.translate(QString::fromUtf8(english)); };
    QJsonObject o;
    o.insert(QStringLiteral("platform"), platform_tag());
    o.insert(QStringLiteral("email"), email);
    o.insert(QStringLiteral("apptitle"), t("Quorvel"));
    o.insert(QStringLiteral("pwreset"), t("Password Reset"));
    o.insert(QStringLiteral("newpw"), t("New Password"));
    o.insert(QStringLiteral("confirmpw"), t("Confirm Password"));
    o.insert(QStringLiteral("emailtext"), db.getvalbyfullid(QStringLiteral("STR204")));
    o.insert(QStringLiteral("resetpw"), t("Reset Password"));
    o.insert(QStringLiteral("timeouttext"),
             t("This link has expired. Please submit another request to change your password."));
    o.insert(QStringLiteral("afterresettext"), t("Your password was successfully reset."));
    o.insert(QStringLiteral("passwordlentext"), t("Password must be at least 6 characters in length."));
    o.insert(QStringLiteral("mismatchtext"), t("Mismatch Password and Confirm Password"));
    o.insert(QStringLiteral("invalidkeytext"), t("Your password reset key is invalid."));
    o.insert(QStringLiteral("failuretext"),
             db.translate(QStringLiteral("Sorry. We were unable to reset your password. Please contact ") +
                          server_config::get().helpdeskemail + QStringLiteral(" for help.")));
    o.insert(QStringLiteral("emailtitle"), t("Quorvel - Password Reset"));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QCoro::Task<orderedmap> dbuseraccount::remote_requestpasswordchange(QString email)
{
    const QString job = QStringLiteral("ForgotPassword");
    const server_reply r = co_await send_post(job, QStringLiteral("_forgotpassword.php"), passwordreset_body(email));
    orderedmap result;
    result.initialize();
    // A usable reply is handed on with all its fields. A failed request, or one whose reply has no
    // status, becomes a map with the status "failed", so the page can read a status in either
    // case.
    if (r.success && has_field(r, QStringLiteral("status"), job))
        result.loadfrommap(r.fields);
    else
        result.put(QStringLiteral("status"), QStringLiteral("failed"));
    // The page tells a server's failure from a server it could not reach or that did not answer.
    if (rt::to_text(result.get(QStringLiteral("status"))) == QLatin1String("failed")) {
        // Added for a "failed" from the server as well as for one set above; other statuses go
        // back without these two entries being put in.
        result.put(QStringLiteral("answered"), r.answered);
        result.put(QStringLiteral("sent"), r.sent);
    }
    co_return result;
}

}  // namespace qv
