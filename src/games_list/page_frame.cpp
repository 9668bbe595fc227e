#include "games_list/page_frame.h"

#include "platform/log.h"
#include "platform/modules.h"

namespace qv {

namespace {
constexpr int log_id = 7001;
constexpr QRgb magenta = 0xFFFF00FF;
}  // namespace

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
