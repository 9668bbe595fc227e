#include "training/tc_funcs.h"

#include "data/appstate.h"
#include "data/dbutils2.h"
#include "globals/globalvars.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 2292;
}  // namespace

tc_funcs::tc_funcs() : rt::code_module(QStringLiteral("tc_funcs")) {}

tc_funcs& tc_funcs::get()
{
    static tc_funcs instance;
    return instance;
}

rt::list tc_funcs::getdeprecatedgamestoexclude()
{
    rt::list out = rt::list::make();
    if (globalvars::get().showdeprecatedgames)
        return out;
    dbclass& db = appstate::get().db;
    try {
        const rowlist rows = dbutils2::get().executelistofmaps(
            db.sqlnorms,
            QStringLiteral("SELECT topscore FROM gameseq WHERE CAST(ifnull(deprecated,0) AS INTEGER)=1 "
                           "OR (ifnull(lang,'')<>'%' AND instr(ifnull(lang,''), ?)=0)"),
            {QString::number(db.langno)});
        for (const rowmap& r : rows) {
            const QString key = r.value(QStringLiteral("topscore")).toString();
            if (db.get_times_played(key) <= 0)
                out.add(key);
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("getdeprecatedgamestoexclude: ") + e.message(), 0xFFFF0000);
    }
    return out;
}

}  // namespace qv
