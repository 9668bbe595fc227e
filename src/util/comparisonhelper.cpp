/*
 * Tests whether a whole number lies in a half-open range: from 10 to 20, 10 passes and 20 fails.
 */
#include "util/comparisonhelper.h"

namespace qv {

comparisonhelper::comparisonhelper() : rt::code_module(QStringLiteral("comparisonhelper")) {}

comparisonhelper& comparisonhelper::get()
{
    static comparisonhelper instance;
    return instance;
}

bool comparisonhelper::betweenlowerinclusive(int x, int low, int high) { return x >= low && x < high; }

}  // namespace qv
