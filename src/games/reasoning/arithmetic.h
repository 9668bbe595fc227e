#pragma once
// What the arithmetic games share: the four operators by condition, their results and the
// operator buttons.
#include <QString>

namespace qv {

class stepgame;

namespace arithmetic {

// The operator text of a condition: 1 "X", 2 the division sign, 3 "-", 4 "+"; else "".
QString operator_text(int condition);
// The condition of an operator text (0 for any other text).
int condition_of(const QString& op);
// a op b for the four operators; a division rounded to the nearest whole number, a tie to the
// even one; 0 for any other operator text.
int result(int a, int b, const QString& op);
// The four button texts, in the Courier font on systems from major version 16 on.
void set_buttons(stepgame& g, const QString& t1, const QString& t2, const QString& t3, const QString& t4);

}  // namespace arithmetic

}  // namespace qv
