// The results hand-off and the shared ways of leaving a page.
#include "data/appstate.h"
#include "data/kvs_helper.h"
#include "misc/misc.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 3007;
}

void misc::set_returning()
{
    // A mark for this run's next page: a store that cannot take it never stops the page's leaving.
    try {
        appstate::get().globalkvstemp.put(QStringLiteral("returning"), 1);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("set_returning: ") + e.message(), 0xFFFF0000);
    }
}

void misc::delete_temp_keys_like(const QString& keypart)
{
    kvs_helper::get().deletekeyslike(appstate::get().globalkvstemp, keypart);
}

resultsdata misc::results_record(const QString& gamename, QObject* callingmodule, QObject* parentmodule,
                                 const QString& callingactivitystringname, const QString& topscore, QRgb basecolor,
                                 const QString& level, const QString& header, std::shared_ptr<orderedmap> scores,
                                 const QString& extrahtmlresults)
{
    resultsdata r;
    r.Initialize();
    r.basecolor = basecolor;
    r.CallingModule = QVariant::fromValue(callingmodule);
    r.GameName = gamename;
    r.Header = header;
    r.Level = level;
    r.Scores->initialize();
    r.Scores = std::move(scores);  // the caller's own map, not a copy
    r.topscore = topscore;
    r.ExtraHtmlResults = extrahtmlresults;
    r.ParentModule = QVariant::fromValue(parentmodule);
    r.CallingActivityStringName = callingactivitystringname;
    return r;
}

void misc::open_results(const resultsdata& record)
{
    if (links.open_results)
        links.open_results(record);
}

void misc::tc_result(int) {}

}  // namespace qv
