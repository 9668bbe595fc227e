#pragma once
// Application-wide values: version, platform tag, test modes, the interface direction and the
// remotely configured values.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "platform/modules.h"

namespace qv {

// The remotely configured values. Created uninitialised; Initialize() gives every field
// False, 0, "" or a new empty list; start-up's copy fills them from the service.
struct remoteconfigdata {
    bool IsInitialized = false;
    bool Ads_OpenAd_Enabled = false;
    int maxInterstitials = 0;
    int minInterstitialGap = 0;
    int InterstitialGamePlaysBeforeShow = 0;
    bool learningbetween = false;
    bool adsInGame = false;
    bool AllGamesinTC = false;
    bool DownloadResources = false;
    int RateThreshhold = 0;
    QString Review_Bugger_Type;
    QString Review_Bugger_Location;
    int InterstitialMemory = 0;
    int CriticalMemory = 0;
    int SmallAdMemory = 0;
    QStringList smallads;
    QStringList intads;
    bool CycleInterstitialAds = false;
    bool CycleSmallAds = false;
    bool StartupAdEnabled = false;
    int StartupAdStartCount = 0;
    bool NativeInsteadOfBanner = false;
    bool BrainNewsEnabled = false;
    int MenuType = 0;
    int TCViewType = 0;
    bool ForceDarkMode = false;
    bool SwapTCAndGamesList = false;
    int HouseAdMinimumMs = 0;
    bool NativeAdHighContrast = false;
    bool SortGamesByPopularity = false;
    int OpenAd_InterAdInterval_Mins = 0;

    void Initialize()
    {
        *this = remoteconfigdata{};
        IsInitialized = true;
    }
};

// Remote key -> default, in registration order. Booleans are the integers 0 and 1; the two
// list keys hold lists.
using remoteconfig_defaults = QList<std::pair<QString, QVariant>>;

class globalvars : public rt::code_module {
    Q_OBJECT
public:
    static globalvars& get();
    void globals() override;

    QString version;        // stored with every saved score
    int dbversion = 189;    // the norms.db version this build expects
    bool darkmode = false;  // the dark theme is chosen (the page colours read it)
    int api = 100;          // the operating system's major version, set at start-up
    remoteconfigdata remotecfgdata;
    int runcount = 0;         // main-menu creations since the start
    int todaystartcount = 0;  // main-menu creations today
    QString marketplace;      // store platform of the build
    QString os;               // platform tag stored with every saved score
    bool nativeads = false;
    bool beta = false;            // test mode: beta games are listed
    int timefortestinggame = 10;  // seconds of a timed game in test mode
    bool showdeprecatedgames = false;
    bool generateerrors = false;  // test switch: misc.gen_error fails on purpose
    bool brainnewsenabled2 = false;
    // The interface language is written right to left (language 6); pages mirror their layouts.
    // Start-up sets it (starter.righttoleft names it).
    bool righttoleft = false;

    // Initialises remotecfgdata, then gives the defaults to register with the service.
    remoteconfig_defaults load_remoteconfigdefaults_ios();

private:
    globalvars();
};

}  // namespace qv
