#include "app/starter.h"

namespace qv {

starter::starter()
    : rt::code_module(QStringLiteral("starter")),
      globalkvs(appstate::get().globalkvs),
      globalkvstemp(appstate::get().globalkvstemp),
      db(appstate::get().db)
{
    globals();
}

starter& starter::get()
{
    static starter instance;
    return instance;
}

void starter::globals() { weburl.clear(); }

}  // namespace qv
