#include "app/starter.h"

namespace qv {

starter::starter() : rt::code_module(QStringLiteral("starter")) { globals(); }

starter& starter::get()
{
    static starter instance;
    return instance;
}

void starter::globals() { weburl.clear(); }

}  // namespace qv
