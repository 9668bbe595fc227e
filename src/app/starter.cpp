#include "app/starter.h"

#include "accounts/server_config.h"

namespace qv {

starter::starter()
    : rt::code_module(QStringLiteral("starter")),
      globalkvs(appstate::get().globalkvs),
      globalkvstemp(appstate::get().globalkvstemp),
      db(appstate::get().db),
      dbuseraccountclass(dbuseraccount::instance())
{
    globals();
}

starter& starter::get()
{
    static starter instance;
    return instance;
}

void starter::globals() { weburl = server_config::get().weburl; }

}  // namespace qv
