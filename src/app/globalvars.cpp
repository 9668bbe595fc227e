/*
 * Holds the application-wide values in one module; globals() sets them at construction and again
 * on each reset, which discards changes made in between.
 */
#include "app/globalvars.h"

namespace qv {

globalvars::globalvars() : rt::code_module(QStringLiteral("globalvars")) { globals(); }

globalvars& globalvars::get()
{
    static globalvars instance;
    return instance;
}

void globalvars::globals()
{
    version = QStringLiteral("3.1.0") + QStringLiteral("ip");
    dbversion = 189;
    os = QStringLiteral("ios");
    beta = false;
    showdeprecatedgames = false;
    darkmode = false;
    remotecfgdata = remoteconfigdata{};
}

}  // namespace qv
