#pragma once
// List statistics and list operations.
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class listhelper : public rt::code_module {
    Q_OBJECT
public:
    static listhelper& get();
    // a without the first equal item for each item of b; an empty b gives no list.
    rt::list listsubtract(const rt::list& a, const rt::list& b);

private:
    listhelper();
};

}  // namespace qv
