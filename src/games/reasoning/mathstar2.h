#pragma once
// "Ride Varu": a column sum, first number over operator and second number, with an answer box;
// the four buttons hold the results of all four operators on the two numbers.
#include <QList>
#include <QPointer>
#include <QRect>
#include <functional>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class label;
class view;
}  // namespace rt

class mathstar2 : public stepgame_page {
    Q_OBJECT
public:
    static mathstar2& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;

    // The results X, quotient (truncated), -, + of the two numbers, made different by one pass
    // over the pairs: of two equal values, the first gains 1 when coin() gives 1, else the second.
    static QList<int> results(int val1, int val2, const std::function<int()>& coin);
    // The problem panel in a stimulus panel of this size: centred, twice as high as wide.
    static QRect problem_frame(int width, int height);

    int val1 = 0, val2 = 0;
    bool drawn = false;  // a problem exists
    QList<int> rlist;    // the results in button order

    QPointer<rt::label> lbltopnum, lblbottomnum, lblanswer;
    QPointer<rt::view> panel1;

private:
    mathstar2();
};

}  // namespace qv
