#pragma once
// The results page's record: what the results hand-off gives it, and the opening of the page.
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

    // Takes the record and opens the page (misc.links.startactivity).
    void open(const resultsdata& record);

private:
    gameresults();
};

}  // namespace qv
