#pragma once
// Training Center helpers: the games the games lists leave out.
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class tc_funcs : public rt::code_module {
    Q_OBJECT
public:
    static tc_funcs& get();
    // Game keys the games lists hide: retired games and games not offered in the current
    // language, except those the current player has played.
    rt::list getdeprecatedgamestoexclude();

private:
    tc_funcs();
};

}  // namespace qv
