#pragma once
// "Vuvu Rezadarade": an equation a ? b = c with its operator hidden; the player taps the missing
// operator. Timed, four operator buttons judged by their text.
#include <QPointer>
#include <QString>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class label;
class view;
}  // namespace rt

class mathoperations : public stepgame_page {
    Q_OBJECT
public:
    static mathoperations& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;
    void message(const QString& text);

    // The operands for a condition (1 X, 2 division, 3 -, 4 +): 1..12 each, a division exact
    // with a quotient 1..12, and no pair for which another operator gives the same result.
    static void draw_operands(int condition, int& a, int& b);
    // True when the pair must be drawn again for the condition (a 1 in a product or quotient,
    // 2 X 2, 2 + 2, 4 - 2, 4 / 2).
    static bool redraw(int condition, int a, int b);

    int val1 = 0;
    int val2 = 0;
    bool drawn = false;  // val1 and val2 hold a drawn problem
    QString currentmsg;

    QPointer<rt::label> lbltopnum, lbloperator, lblbottomnum, lbleq, lblanswer;
    QPointer<rt::view> panel1;

private:
    mathoperations();
};

}  // namespace qv
