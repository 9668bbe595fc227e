#include "data/appstate.h"

namespace qv {

appstate::appstate() : rt::code_module(QStringLiteral("appstate")) {}

appstate& appstate::get()
{
    static appstate instance;
    return instance;
}

}  // namespace qv
