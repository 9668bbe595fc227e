#pragma once
// Application-wide values: version, platform tag, test modes and the remotely configured values.
#include <QString>

#include "platform/modules.h"

namespace qv {

// The remotely configured values (only the fields read so far).
struct remoteconfigdata {
    bool IsInitialized = false;
    bool SortGamesByPopularity = false;
    void Initialize() { *this = remoteconfigdata{true, false}; }
};

class globalvars : public rt::code_module {
    Q_OBJECT
public:
    static globalvars& get();
    void globals() override;

    QString version;      // stored with every saved score
    int dbversion = 189;  // the norms.db version this build expects
    QString os;           // platform tag stored with every saved score
    bool beta = false;    // test mode: beta games are listed
    bool showdeprecatedgames = false;
    bool darkmode = false;  // the dark theme is chosen (the page colours read it)
    remoteconfigdata remotecfgdata;

private:
    globalvars();
};

}  // namespace qv
