#include "data/appstate.h"

namespace qv {

appstate::appstate() : rt::code_module(QStringLiteral("appstate"))
{
    // Emptied at every start: a write its file does not take keeps the value in memory.
    globalkvstemp.set_run_only(true);
}

appstate& appstate::get()
{
    static appstate instance;
    return instance;
}

}  // namespace qv
