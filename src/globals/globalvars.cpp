/*
 * Holds the application-wide values in one shared object, gives them their starting state and
 * lists the defaults for the remotely configured keys. The first call of get() builds the object,
 * whose constructor runs globals(); later calls return the same object, so a change made through
 * one reference is seen through the others. load_remoteconfigdefaults_ios() hands its list to the
 * caller and does not write those defaults into remotecfgdata.
 */
#include "globals/globalvars.h"

namespace qv {

globalvars::globalvars() : rt::code_module(QStringLiteral("globalvars")) { globals(); }

globalvars& globalvars::get()
{
    static globalvars instance;
    return instance;
}

void globalvars::globals()
{
    // Calling globals() again discards later changes to the values set here, such as the run
    // counts and the interface direction.
    version = QStringLiteral("3.1.0") + QStringLiteral("ip");
    dbversion = 189;
    darkmode = false;
    api = 100;
    // Leaves IsInitialized false until load_remoteconfigdefaults_ios() runs.
    remotecfgdata = remoteconfigdata{};
    runcount = 0;
    todaystartcount = 0;
    marketplace = QStringLiteral("iOS");
    os = QStringLiteral("ios");
    nativeads = false;
    beta = false;
    timefortestinggame = 10;
    showdeprecatedgames = false;
    generateerrors = false;
    brainnewsenabled2 = false;
    righttoleft = false;
}

remoteconfig_defaults globalvars::load_remoteconfigdefaults_ios()
{
    // Clears the fields to False, 0 or empty, so call this before copying in the service's values;
    // a later call would wipe them.
    remotecfgdata.Initialize();
    const auto text = [](const char* s) { return QVariant(QString::fromLatin1(s)); };
    return {
        {QStringLiteral("Always_True_ios"), 0},
        {QStringLiteral("QV_AdAppOpenEnabled_iOS"), 0},
        {QStringLiteral("max_interstitial_ios"), 0},
        {QStringLiteral("qv_min_interstitial_gap_ios"), 10},
        {QStringLiteral("learning_between"), 0},
        {QStringLiteral("ads_in_game_ios"), 1},
        {QStringLiteral("QV_NativeInsteadOfBanner_ios"), 1},
        {QStringLiteral("CycleInterstitialAds_ios"), 1},
        {QStringLiteral("CycleSmallAds_ios"), 1},
        {QStringLiteral("AllGamesInTC_ios"), 1},
        {QStringLiteral("QV_Review_Threshhold_ios"), 100},
        {QStringLiteral("QV_Review_Bugger_Type_ios"), text("Like_Screen")},
        {QStringLiteral("QV_Review_Bugger_Location_ios"), text("After_Game")},
        {QStringLiteral("QV_StartupAdEnabled_ios"), 1},
        {QStringLiteral("QV_StartupAdStartCount_ios"), 2},
        {QStringLiteral("QV_InterstitialGamePlaysBeforeShow_ios"), 1},
        {QStringLiteral("SmallAds_ios"), QVariantList{text("Google"), text("Google"), text("Google")}},
        {QStringLiteral("InterstitialAds_ios"), QVariantList{3, 3, 3}},
        {QStringLiteral("TCViewType_ios"), 1},
        {QStringLiteral("QV_ForceDarkMode_ios"), 1},
        {QStringLiteral("QV_SwapTCAndGamesList_ios"), 0},
        {QStringLiteral("QV_HouseAdMinimumMs_ios"), 15000},
        {QStringLiteral("QV_OpenAd_InterAdInterval_Mins_ios"), 120},
    };
}

}  // namespace qv
