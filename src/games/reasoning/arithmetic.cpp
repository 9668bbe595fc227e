/*
 * Maps the conditions 1 to 4 to operator texts and back, works out results and labels the answer
 * buttons; operator_text() alone fixes which number means which operator, and condition_of() and
 * result() both go through it.
 */
#include "games/reasoning/arithmetic.h"

#include <cmath>

#include "engine/stepgame.h"
#include "globals/globalvars.h"

namespace qv::arithmetic {

QString operator_text(int condition)
{
    switch (condition) {
        case 1:
            return QStringLiteral("X");
        case 2:
            return QStringLiteral("\u00F7");
        case 3:
            return QStringLiteral("-");
        case 4:
            return QStringLiteral("+");
        default:
            return {};
    }
}

int condition_of(const QString& op)
{
    // An empty text matches none of the four, so it gives 0 like an unknown one.
    for (int c = 1; c <= 4; ++c)
        if (op == operator_text(c))
            return c;
    return 0;
}

int result(int a, int b, const QString& op)
{
    switch (condition_of(op)) {
        case 1:
            return a * b;
        case 2:
            // A zero divisor gives 0 without dividing; in the default rounding mode 5 / 2 gives 2
            // and 7 / 2 gives 4.
            return b == 0 ? 0 : int(std::nearbyint(double(a) / double(b)));
        case 3:
            return a - b;
        case 4:
            return a + b;
        default:
            return 0;
    }
}

void set_buttons(stepgame& g, const QString& t1, const QString& t2, const QString& t3, const QString& t4)
{
    if (globalvars::get().api < 16)
        g.set4buttontext(t1, t2, t3, t4);
    else
        g.set4buttontextcourier(t1, t2, t3, t4);
}

}  // namespace qv::arithmetic
