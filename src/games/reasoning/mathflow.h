#pragma once
// "Dazi Vovu": chained arithmetic. Each problem's top number is the previous problem's result;
// after a right answer it is hidden and the player calculates from memory. Four number buttons,
// judged by their text; under 80 s left four coloured distractors show the candidates, under
// 40 s they also move.
#include <QList>
#include <QPointer>
#include <QString>

#include "engine/stepgame_page.h"

namespace qv {

namespace rt {
class label;
class view;
}  // namespace rt

struct mathflowcurrentstimuli {
    int TopNum = 0;
    int BottomNum = 0;
    QString Operator;
    int Answer = 0;
    int Button1Answer = 0, Button2Answer = 0, Button3Answer = 0, Button4Answer = 0;
};

class mathflow : public stepgame_page {
    Q_OBJECT
public:
    static mathflow& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void game_trial(int trial, bool resume) override;
    bool has_answered() const override { return true; }
    void answered(bool correct) override;

    // A problem for the current trial from the catalogue table, with its four candidates.
    mathflowcurrentstimuli gencurrentstimuli();
    // The operator of the current trial's condition.
    QString getoperator() const;
    // The four different candidates of a problem in the order of the rules: product, quotient,
    // difference, sum, then numbers 1..12 not yet in the list (not yet shuffled).
    static QList<int> candidates(int top, int bottom);

    mathflowcurrentstimuli currentstimulidata;
    QString layoutloaded;  // "mathflow": top number hidden; "mathoperations": whole problem
    QList<int> rlist;      // the candidates in button order
    int val1 = 0, val2 = 0;

    QPointer<rt::label> lbltopnum, lbloperator, lblbottomnum, lbleq, lblanswer;
    QPointer<rt::label> labeldistrator1, labeldistrator2, labeldistrator3, labeldistrator4;
    QPointer<rt::view> panel1, mathproblemholderpanel;

private:
    mathflow();
    // The bottom numbers of the table's rows with this top number and operator.
    QList<int> rows_for(int numerator, const QString& op);
    void show_problem(bool hidden);
    void fitlabels();
    void setdistractortext();
    QList<rt::view*> distractors() const;
    void keep_problem();
    bool restore_problem();
};

}  // namespace qv
