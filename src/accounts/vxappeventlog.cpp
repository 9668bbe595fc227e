/*
 * Sends event records to the server's event script and tells a parent module how each request
 * ended. The short methods fill a record through fresh() and start logfullevent() without waiting,
 * so the empty string they return says nothing about success. The outcome goes to the parent's
 * "_Sent" handler, which is why initialize() has to precede events whose result matters. The
 * httphelper functions send an ordered map as request fields in the same way.
 */
#include "accounts/vxappeventlog.h"

#include <memory>

#include "accounts/server_config.h"
#include "platform/log.h"
#include "platform/values.h"

namespace qv {

namespace {
constexpr int log_not_started = 15050, log_failed = 15051;
}  // namespace

void vxappeventlog::initialize(rt::sub_host* parent, const QString& prefix)
{
    parentmodule = parent;
    eventprefix = prefix;
}

// The list has the same nine entries for every event; fields the caller did not set go out with
// the values the record holds.
http_job::field_list vxappeventlog::fields_of(const logdata& r)
{
    return {{QStringLiteral("Event_Name"), r.Event_Name},
            {QStringLiteral("Event_Data"), r.Event_Data},
            {QStringLiteral("Event_String1"), r.Event_String1},
            {QStringLiteral("Event_String2"), r.Event_String2},
            {QStringLiteral("Event_Integer1"), QString::number(r.Event_Integer1)},
            {QStringLiteral("Event_Integer2"), QString::number(r.Event_Integer2)},
            {QStringLiteral("Event_Float1"), rt::to_text(QVariant(r.Event_Float1))},
            {QStringLiteral("Event_Float2"), rt::to_text(QVariant(r.Event_Float2))},
            {QStringLiteral("AuthenticatedUserId"), QString::number(r.AuthenticatedUserId)}};
}

// The record is taken by value because the callers return while the request is still running, and
// their own record is gone by then.
QCoro::Task<void> vxappeventlog::logfullevent(logdata record, bool)
{
    if (!server_config::get().has_server()) {
        rt::log(log_not_started, QStringLiteral("Event not sent: this installation has no account server"));
        co_return;  // never started: no report
    }
    auto job = std::make_unique<http_job>(QStringLiteral("Log"));
    hj = job.get();
    // Receiver and handler name are fixed before the wait, so a later initialize() does not
    // redirect this report. The QPointer turns null if the parent is destroyed meanwhile, and the
    // report is then dropped.
    const QPointer<rt::sub_host> parent = parentmodule;
    const QString sent = eventprefix + QStringLiteral("_Sent");
    const bool ok =
        co_await job->get(server_config::get().weburl + QStringLiteral("_event_log.php"), fields_of(record));
    // This compares the error text itself, so it must stay identical to the one http_job sets;
    // otherwise an address that could not be used would be reported to the parent as a failed
    // request.
    if (!ok && job->result().error == QLatin1String("invalid address")) {
        rt::log(log_not_started, QStringLiteral("Event not sent: ") + job->result().error, 0xFFFF0000);
        co_return;  // never started: no report
    }
    if (!ok)
        rt::log(log_failed, QStringLiteral("job.ErrorMessage=") + job->result().error, 0xFF8B0000);
    // With the prefix "Log" this calls "Log_Sent" with one argument, true or false, provided the
    // parent has a handler that takes exactly one.
    if (parent && rt::sub_exists(parent, sent, 1))
        rt::call_sub(parent, sent, {ok});
}

logdata vxappeventlog::fresh(const QString& name, const QString& text, int userid)
{
    logdata d;
    d.Initialize();
    d.Event_Name = name;
    d.Event_String1 = text;
    d.AuthenticatedUserId = userid;
    return d;
}

QString vxappeventlog::logsimplestringevent(const QString& name, const QString& text, int userid, bool firebase)
{
    rt::start(logfullevent(fresh(name, text, userid), firebase));
    return {};
}

QString vxappeventlog::logsimplestringandintevent(const QString& name, const QString& text, int number, int userid,
                                                  bool firebase)
{
    logdata d = fresh(name, text, userid);
    d.Event_Integer1 = number;
    rt::start(logfullevent(d, firebase));
    return {};
}

QString vxappeventlog::logsimplestringandfloatevent(const QString& name, const QString& text, float number, int userid,
                                                    bool firebase)
{
    logdata d = fresh(name, text, userid);
    d.Event_Float1 = number;
    rt::start(logfullevent(d, firebase));
    return {};
}

// Keys and values alternate in map order: a=1, b=2 becomes a, 1, b, 2. The length is therefore
// even, which sendmap() relies on when it pairs them up again.
QStringList httphelper::maptostringforhttp(const orderedmap& map)
{
    QStringList out;
    out.reserve(map.count() * 2);
    for (int i = 0; i < map.count(); ++i)
        out << rt::to_text(map.getkeyat(i)) << rt::to_text(map.getvalueat(i));
    return out;
}

// Returns while the request is still running, so the caller must keep the job alive until the
// handle has finished. An empty map still sends a request, just without fields.
rt::handle<bool> httphelper::sendmap(http_job& job, const QString& link, const orderedmap& map)
{
    const QStringList flat = maptostringforhttp(map);
    http_job::field_list fields;
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        fields.append({flat[i], flat[i + 1]});
    return rt::start(job.get(link, fields));
}

}  // namespace qv
