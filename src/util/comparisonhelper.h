#pragma once
// Value comparisons.
#include "platform/modules.h"

namespace qv {

class comparisonhelper : public rt::code_module {
    Q_OBJECT
public:
    static comparisonhelper& get();
    // low <= x < high
    bool betweenlowerinclusive(int x, int low, int high);

private:
    comparisonhelper();
};

}  // namespace qv
