#pragma once
// The event-log client: one application event sent to the server's "_event_log.php" as a GET
// with nine query fields (no platform field); the owner hears "<prefix>_Sent" (success) when it
// has that sub. And `httphelper`: a map as the field list of a GET, and that GET started on a job.
#include <QPointer>
#include <QString>
#include <QStringList>
#include "platform/task.h"

#include "accounts/http_job.h"
#include "containers/orderedmap.h"
#include "platform/coro.h"
#include "platform/modules.h"

namespace qv {

struct logdata {
    bool IsInitialized = false;
    QString Event_Name;
    QString Event_Data;
    QString Event_String1;
    QString Event_String2;
    qint32 Event_Integer1 = 0;
    qint32 Event_Integer2 = 0;
    float Event_Float1 = 0;
    float Event_Float2 = 0;
    qint32 AuthenticatedUserId = 0;
    void Initialize() { *this = logdata{true, {}, {}, {}, {}, 0, 0, 0, 0, 0}; }
};

class vxappeventlog {
public:
    void initialize(rt::sub_host* parent, const QString& prefix);
    // Sends the record; completion is reported by the "_Sent" event. The flag changes nothing.
    QCoro::Task<void> logfullevent(logdata record, bool includefirebaselog);
    QString logsimplestringevent(const QString& name, const QString& text, int userid, bool includefirebaselog);
    QString logsimplestringandintevent(const QString& name, const QString& text, int number, int userid,
                                       bool includefirebaselog);
    QString logsimplestringandfloatevent(const QString& name, const QString& text, float number, int userid,
                                         bool includefirebaselog);
    // The nine query fields of the record, in order.
    static http_job::field_list fields_of(const logdata& record);

    QPointer<rt::sub_host> parentmodule;
    QString eventprefix;
    // Each call has its own job (calls may overlap); hj is the latest one.
    QPointer<http_job> hj;

private:
    static logdata fresh(const QString& name, const QString& text, int userid);
};

class httphelper {
public:
    // Name 1, value 1, name 2, value 2, ... in the map's order, as texts.
    static QStringList maptostringforhttp(const orderedmap& map);
    // Starts a GET of the link with the map's fields on the job; the caller waits for the job.
    static rt::handle<bool> sendmap(http_job& job, const QString& link, const orderedmap& map);
};

}  // namespace qv
