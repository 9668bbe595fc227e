#include "accounts/scoresync.h"

#include "data/appstate.h"
#include "platform/coro.h"
#include "platform/log.h"

namespace qv {

scoresync::scoresync() : rt::code_module(QStringLiteral("scoresync")) {}

scoresync& scoresync::get()
{
    static scoresync instance;
    return instance;
}

void scoresync::service_create() { rt::start(upload()); }

QCoro::Task<void> scoresync::upload()
{
    dbclass& db = appstate::get().db;
    rowlist rows;
    try {
        if (!db.is_initialized())
            db.initialize();
        db.sync_init();
        rows = dbutils2::get().executelistofmaps(
            db.sql1, QStringLiteral("SELECT ROWID AS rowid, * FROM SCORES WHERE SYNCED='NO'"));
    } catch (const rt::error& e) {
        rt::log(2291, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
        co_return;
    }
    if (rows.isEmpty() || !sender)
        co_return;
    const bool accepted = co_await sender(rows);
    if (!accepted)
        co_return;
    rt::list ids = rt::list::make();
    for (const rowmap& r : rows)
        ids.add(r.value(QStringLiteral("rowid")));
    try {
        appstate::get().db.scores_synced(ids);
    } catch (const rt::error& e) {
        rt::log(2291, QStringLiteral("Score upload: ") + e.message(), 0xFFFF0000);
    }
}

}  // namespace qv
