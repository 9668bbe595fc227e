#pragma once
// The results page. A stand-in with the two process globals that the results hand-off
// writes; the games-list issue replaces it with the page.
#include "platform/modules.h"
#include "util/resultsdata.h"

namespace qv {

class gameresults : public rt::code_module {
    Q_OBJECT
public:
    static gameresults& get();
    void globals() override;

    resultsdata resultsinfo;  // what the page shows; replaced at every hand-off
    bool starting = false;    // set before the page opens: build it anew

private:
    gameresults();
};

}  // namespace qv
