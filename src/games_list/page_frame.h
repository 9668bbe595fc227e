#pragma once
// The subs that the pages of the games list, how-to and results share beyond the page
// contract: the view placement by name with fractions kept, the test log and the native-ad
// event subs (no view raises them here).
namespace qv {

namespace rt {
class sub_host;
}

class page_module;

class page_frame {
public:
    // "AddView_To_ActivityPanel" with the map {"View", "Left", "Top", "Width", "Height"}: the view
    // goes onto the page panel at those numbers, fractions kept.
    static void def_addview(page_module& page);
    // "testlog" (text): the log line "testlog: " and the text.
    static void def_testlog(rt::sub_host& host);
    // "nad_AdOpened", "nad_FailedToReceiveAd" (error text) and "nad_ReceiveAd": log lines.
    static void def_native_ad_subs(rt::sub_host& host);
};

}  // namespace qv
