/*
 * Registers subs by name on a page or another host; the lambdas run when the name is called.
 * Registering touches no view, so a page can do it in its constructor, before its panel exists.
 * The placement sub looks the panel up at each call, while the log subs keep no state.
 */
#include "games_list/page_frame.h"

#include <QVariantMap>

#include "app/page_module.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform/ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 7001;
constexpr QRgb magenta = 0xFFFF00FF;
}  // namespace

void page_frame::def_addview(page_module& page)
{
    page.def(QStringLiteral("AddView_To_ActivityPanel"), [&page](const QVariantMap& m) {
        // A map without "View", or with an object that is no view, gives null here and the call
        // does nothing. A missing number reads as 0.
        auto* v = qobject_cast<rt::view*>(m.value(QStringLiteral("View")).value<QObject*>());
        if (!v || !page.activitypanel)
            return;
        const QRectF frame(m.value(QStringLiteral("Left")).toDouble(), m.value(QStringLiteral("Top")).toDouble(),
                           m.value(QStringLiteral("Width")).toDouble(), m.value(QStringLiteral("Height")).toDouble());
        page.activitypanel->add_view(v, frame.x(), frame.y(), frame.width(), frame.height());
        // Set after add_view so that the view ends at the map's own numbers: a Left of 10.5 stays
        // 10.5.
        v->set_frame_exact(frame);
    });
}

void page_frame::def_testlog(rt::sub_host& host)
{
    host.def(QStringLiteral("testlog"),
             [](const QString& text) { rt::log(log_id, QStringLiteral("testlog: ") + text); });
}

void page_frame::def_native_ad_subs(rt::sub_host& host)
{
    host.def(QStringLiteral("nad_AdOpened"), [] { rt::log(log_id, QStringLiteral("nad_AdOpened")); });
    host.def(QStringLiteral("nad_FailedToReceiveAd"),
             [](const QString& error) { rt::log(log_id, QStringLiteral("nad_FailedToReceiveAd: ") + error); });
    host.def(QStringLiteral("nad_ReceiveAd"), [] { rt::log(log_id, QStringLiteral("nad_ReceiveAd"), magenta); });
}

}  // namespace qv
