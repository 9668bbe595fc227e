/*
 * Plays chained arithmetic: answered() stores the right answer in ExtraNum1, the next trial takes
 * it as its top number, and a catalogue table supplies the bottom numbers. game_trial() generates
 * a problem or, on a resume, takes the one in memory or the saved text, then loads the row and
 * fills labels and buttons. rlist holds the shuffled candidates and gives buttons and distractors
 * the same order. layoutloaded records whether the top number is hidden, which answered() needs to
 * know before it reveals it.
 */
#include "games/reasoning/mathflow.h"

#include <QColor>
#include <QSet>
#include <algorithm>

#include "data/appstate.h"
#include "data/dbutils2.h"
#include "engine/animationhelper.h"
#include "games/reasoning/arithmetic.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/pagestack.h"
#include "platform/coro.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9501;
// Whole numbers tried before the search gives up on the table.
constexpr int max_numbers = 25;

// The names on the left must match the view names in the "mathflow" layout, as show_problem()
// hands this table to the loader to connect the loaded views to the members.
const rt::layout_bindings<mathflow> problem_views("mathflow",
                                                  {{"lbltopnum", &mathflow::lbltopnum},
                                                   {"lbloperator", &mathflow::lbloperator},
                                                   {"panel1", &mathflow::panel1},
                                                   {"lblbottomnum", &mathflow::lblbottomnum},
                                                   {"lbleq", &mathflow::lbleq},
                                                   {"lblanswer", &mathflow::lblanswer},
                                                   {"mathproblemholderpanel", &mathflow::mathproblemholderpanel},
                                                   {"labeldistrator1", &mathflow::labeldistrator1},
                                                   {"labeldistrator2", &mathflow::labeldistrator2},
                                                   {"labeldistrator3", &mathflow::labeldistrator3},
                                                   {"labeldistrator4", &mathflow::labeldistrator4}});

// The problem row in five columns across the panel, the row centred vertically.
const rt::layout_script_registrar problem_script("mathflow", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double x = s.W(), y = s.H();
    // On a panel 500 wide the top number takes 0 to 100, panel1 110 to 190, the operator 115 to
    // 185 inside it, then the bottom number, the equals sign and the answer take 100 each from 200
    // on.
    s["lbltopnum"].set_width(0.2 * x);
    s["lbltopnum"].set_left(0);
    s["panel1"].set_width(0.16 * x);
    s["panel1"].set_left(0.22 * x);
    s["lbloperator"].set_width(0.16 * x - 10);
    s["lbloperator"].set_left(0.22 * x + 5);
    const struct {
        const char* name;
        double left;
    } columns[] = {{"lblbottomnum", 0.4}, {"lbleq", 0.6}, {"lblanswer", 0.8}};
    for (const auto& c : columns) {
        s[QString::fromLatin1(c.name)].set_width(0.2 * x);
        s[QString::fromLatin1(c.name)].set_left(c.left * x);
    }
    auto holder = s["mathproblemholderpanel"];
    // The distractor sizes below build on this top, so it has to be set first. With a height of
    // 300 and a row of 60 it is 120, which leaves 120 below the row as well.
    holder.set_top(0.5 * y - holder.height() / 2);
    // The distractors stand in the space above and below the row, as squares that fit it.
    const double space = holder.top();
    // A space of 120 gives the full 70, a space of 50 gives 46; the side does not go below 20,
    // however little space there is.
    const double side = std::max(20.0, std::min(70.0, space - 4));
    for (int i = 1; i <= 4; ++i) {
        auto d = s[QStringLiteral("labeldistrator%1").arg(i)];
        d.set_width(side);
        d.set_height(side);
        // Distractors 1 and 2 go above the row, 3 and 4 below, centred in their space: with 120
        // above, a row of 60 and a side of 70 the tops are 25 and 205.
        d.set_top(i <= 2 ? (space - side) / 2 : holder.top() + holder.height() + (space - side) / 2);
    }
});

// Four buttons match the four candidates, and four conditions match the operators that
// arithmetic::operator_text() knows; a change to one of these counts needs the other side changed
// too.
const game_declaration declared{.page_key = QStringLiteral("MATHFLOW"),
                                .score_key = QStringLiteral("MATHFLOW"),
                                .record = {.GameName = QStringLiteral("Dazi Vovu"),
                                           .Buttons = 4,
                                           .BaseColor = qRgb(0, 63, 89),
                                           .WithTime = true,
                                           .AnswerByVal = true,
                                           .FeedbackMs = 220,
                                           .ISIMs = 1,
                                           .NumConditions = 4,
                                           .IncorrectDecrement = -1},
                                .howto = 2,
                                .game_time_setting = true,
                                .text_size = 30};

// Objects at namespace scope in one source file are initialised in the order they are written, so
// this has to stay below the declaration whose key it reads.
const game_registrar<mathflow> registered(declared.page_key);

const QString problem_key = QStringLiteral("MathflowProblem");

}  // namespace

mathflow::mathflow() : stepgame_page(declared) {}

// The one instance lives as long as the program, so the problem in currentstimulidata outlasts the
// views; a resume in the same run relies on that and needs no saved text.
mathflow& mathflow::get()
{
    static mathflow m;
    return m;
}

void mathflow::globals()
{
    stepgame_page::globals();
    // Only the view pointers are dropped here. The problem, rlist and layoutloaded stay for a
    // resume, and answered() does nothing while lblanswer is null.
    lbltopnum = lbloperator = lblbottomnum = lbleq = lblanswer = nullptr;
    labeldistrator1 = labeldistrator2 = labeldistrator3 = labeldistrator4 = nullptr;
    panel1 = mathproblemholderpanel = nullptr;
}

void mathflow::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

QString mathflow::getoperator() const
{
    const int trial = game->ongoinggameinfo.CurrentTrial;
    const rt::list& t = game->trialdata;
    // The trial's entry holds the condition as a number; an index past the end counts as condition
    // 0, which gives an empty operator text.
    return arithmetic::operator_text(trial < t.size() ? rt::read_int_or(t.get(trial), 0) : 0);
}

QList<int> mathflow::rows_for(int numerator, const QString& op)
{
    QList<int> bottoms;
    // A failed query is logged and then looks like a number without rows, so gencurrentstimuli()
    // goes on to another operator instead of ending the game.
    try {
        const rowlist rows = dbutils2::get().executelistofmaps(
            appstate::get().db.sqlnorms, QStringLiteral("select * from mathflow where numerator=? and operator=?"),
            {numerator, op});
        for (const rowmap& r : rows)
            bottoms << rt::read_int_or(r.value(QStringLiteral("denominator")), 0);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("mathflow query: ") + e.message());
    }
    return bottoms;
}

// Equal results are kept once, so the buttons never show the same number twice: 2 and 2 give 4, 1,
// 0 and again 4, which leaves three entries and one random number to add.
QList<int> mathflow::candidates(int top, int bottom)
{
    QList<int> list;
    // The quotient follows the answer's rounding, so that the right answer is always a candidate.
    for (int c = 1; c <= 4; ++c) {
        const int v = arithmetic::result(top, bottom, arithmetic::operator_text(c));
        if (!list.contains(v))
            list << v;
    }
    // The upper bound of rnd() is exclusive, so this draws 1 to 12. At most three numbers are
    // taken when it draws, so a free one can be found.
    while (list.size() < 4) {
        const int v = rt::rnd(1, 13);
        if (!list.contains(v))
            list << v;
    }
    return list;
}

mathflowcurrentstimuli mathflow::gencurrentstimuli()
{
    ongoinggamedata& o = game->ongoinggameinfo;
    rt::log(log_id, QStringLiteral("GenCurrentStimuli game.OngoingGameInfo.CurrentTrial=%1").arg(o.CurrentTrial));
    mathflowcurrentstimuli r;
    r.Operator = getoperator();
    // The first trial has no earlier answer to build on and draws 1 to 12; later ones take the
    // answer that answered() left in ExtraNum1.
    val1 = o.CurrentTrial == 0 ? rt::rnd(1, 13) : int(game->extragameinfo.ExtraNum1);
    QList<int> bottoms = rows_for(val1, r.Operator);
    rt::log(
        log_id,
        QStringLiteral("StimuliList.Size=%1, Numerator=%2, Operator=%3").arg(bottoms.size()).arg(val1).arg(r.Operator));
    // Another operator for the same number; once all four have none, another number 1..12.
    QSet<QString> tried{r.Operator};
    for (int numbers = 0; bottoms.isEmpty() && numbers < max_numbers;) {
        // The set counts different operators, so a repeated draw does not use up the number. A new
        // number starts with an empty set and gets its first query in this same pass; after
        // max_numbers new numbers the search ends, with or without a row.
        if (tried.size() >= 4) {
            val1 = rt::rnd(1, 13);
            tried.clear();
            ++numbers;
        }
        // The new condition is written back to the trial data because getoperator() reads it from
        // there; the trial's entry thus matches the operator that is really asked.
        if (o.CurrentTrial < game->trialdata.size())
            game->trialdata.set(o.CurrentTrial, QString::number(rt::rnd(1, 5)));
        r.Operator = getoperator();
        tried << r.Operator;
        bottoms = rows_for(val1, r.Operator);
        rt::log(log_id, QStringLiteral("StimuliList.Size=%1, Numerator=%2, Operator=%3")
                            .arg(bottoms.size())
                            .arg(val1)
                            .arg(r.Operator));
    }
    if (r.Operator.isEmpty())
        r.Operator = QStringLiteral("+");
    r.TopNum = val1;
    // Without a row from the table the bottom number is random, so a problem comes up even when
    // the table yields nothing.
    val2 = bottoms.isEmpty() ? rt::rnd(1, 13) : bottoms.at(rt::rnd(0, int(bottoms.size())));
    r.BottomNum = val2;
    QList<int> answerlist = candidates(r.TopNum, r.BottomNum);
    rt::log(log_id, QStringLiteral("RetStimuli.TopNum=%1, RetStimuli.BottomNum=%2, ans1=%3, ans2=%4, ans3=%5, ans4=%6")
                        .arg(r.TopNum)
                        .arg(r.BottomNum)
                        .arg(answerlist[0])
                        .arg(answerlist[1])
                        .arg(answerlist[2])
                        .arg(answerlist[3]));
    // Shuffles by taking entries out at random places until none is left. From here on the order
    // of rlist is the button order, and keep_problem() saves it in that order.
    rlist.clear();
    while (!answerlist.isEmpty())
        rlist << answerlist.takeAt(rt::rnd(0, int(answerlist.size())));
    r.Button1Answer = rlist[0];
    r.Button2Answer = rlist[1];
    r.Button3Answer = rlist[2];
    r.Button4Answer = rlist[3];
    // Computed with the same function as the candidates, so the right answer is equal to one of
    // the four buttons, also for a rounded quotient: 7 and 2 give 4 in both.
    r.Answer = arithmetic::result(r.TopNum, r.BottomNum, r.Operator);
    rt::log(log_id, QStringLiteral("RetStimuli.Answer=%1").arg(r.Answer));
    return r;
}

// The problem and its mode also go with the engine's saved state, so a game continued in a
// later run shows the same problem.
void mathflow::keep_problem()
{
    // Eight parts joined by a bar, for example "12|4|-|16|48|3|8|mathflow": top, bottom, operator,
    // the candidates in button order, the mode. restore_problem() reads them by position, so both
    // must change together.
    const mathflowcurrentstimuli& r = currentstimulidata;
    if (!game->extrastringdatamap)
        game->extrastringdatamap = rt::hashmap{};
    game->extrastringdatamap->insert(
        problem_key, QStringList{QString::number(r.TopNum), QString::number(r.BottomNum), r.Operator,
                                 QString::number(rlist.value(0)), QString::number(rlist.value(1)),
                                 QString::number(rlist.value(2)), QString::number(rlist.value(3)), layoutloaded}
                         .join(QLatin1Char('|')));
}

bool mathflow::restore_problem()
{
    if (!game->extrastringdatamap)
        return false;
    const QStringList p = rt::to_text(game->extrastringdatamap->value(problem_key)).split(QLatin1Char('|'));
    // Checked before any member is written, so a missing or malformed text leaves the current
    // state as it was and game_trial() generates a new problem instead.
    if (p.size() != 8 || arithmetic::condition_of(p[2]) == 0)
        return false;
    mathflowcurrentstimuli r;
    r.TopNum = p[0].toInt();
    r.BottomNum = p[1].toInt();
    r.Operator = p[2];
    rlist = {p[3].toInt(), p[4].toInt(), p[5].toInt(), p[6].toInt()};
    r.Button1Answer = rlist[0];
    r.Button2Answer = rlist[1];
    r.Button3Answer = rlist[2];
    r.Button4Answer = rlist[3];
    // The answer is not part of the saved text; it is worked out again from the numbers and the
    // operator.
    r.Answer = arithmetic::result(r.TopNum, r.BottomNum, r.Operator);
    layoutloaded = p[7];
    currentstimulidata = r;
    return true;
}

void mathflow::show_problem(bool hidden)
{
    stepgame& g = *game;
    g.setmessage(hidden ? QStringLiteral("Calculate by using your last answer") : QStringLiteral("What is the answer?"),
                 g.configdata->BackColor, 0xFFFFFFFF);
    // A trial rebuilt in place replaces the earlier row.
    g.panels.StimuliPanel->remove_all_views();
    // The labels used below come from this load, so no text or colour can be set on them before
    // it.
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("mathflow"), this, problem_views.of(*this));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(mathproblemholderpanel, false);
    // Alpha 0, so the panel behind the operator is fully transparent.
    panel1->set_color(0x00000000);
    const mathflowcurrentstimuli& r = currentstimulidata;
    // The empty text is more than looks: fitlabels() takes it as the sign that the top number is
    // hidden.
    lbltopnum->set_text(hidden ? QString() : QString::number(r.TopNum));
    lbloperator->set_text(r.Operator);
    lblbottomnum->set_text(QString::number(r.BottomNum));
}

void mathflow::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    ongoinggamedata& o = g.ongoinggameinfo;
    // The problem in memory comes first; the saved text is read only when there is none, as in a
    // new run. If both fail, a resume is handled like a new trial.
    if (resume && (!currentstimulidata.Operator.isEmpty() || restore_problem())) {
        show_problem(layoutloaded != QLatin1String("mathoperations"));
    } else {
        currentstimulidata = gencurrentstimuli();
        // Only a right answer hides the number. After a wrong one, and on the first trial, the
        // player sees the whole problem.
        const bool hidden = trial != 0 && o.LastCorrect;
        layoutloaded = hidden ? QStringLiteral("mathflow") : QStringLiteral("mathoperations");
        show_problem(hidden);
    }
    // Has to follow both branches, since the text includes layoutloaded and rlist, which they set.
    keep_problem();
    const QRgb text = panelhelper::getcolortext();
    for (rt::label* l : {lbltopnum.data(), lblbottomnum.data(), lbloperator.data(), lbleq.data(), lblanswer.data()})
        l->set_text_color(text);
    arithmetic::set_buttons(g, QString::number(rlist[0]), QString::number(rlist[1]), QString::number(rlist[2]),
                            QString::number(rlist[3]));
    lbloperator->set_color(panelhelper::getcolorbackground());
    g.extragameinfo.ExtraNum2 = currentstimulidata.Answer;
    // Answers are compared as text, so this must be formatted in the same way as the button texts
    // above.
    o.CurrentAnswer = QString::number(currentstimulidata.Answer);
    // Before this point in the countdown the distractors get neither candidates nor colours from
    // here.
    if (o.TimeLeft < 80) {
        setdistractortext();
        // Each colour as a shade or tint of it that reads on the page's ground (the purple was lost
        // on the dark page, the orange and the green on the light one).
        const QRgb ground = panelhelper::ground_of(labeldistrator1);
        rt::list colors = rt::list::make();
        for (const char* c : {"#5e1a6f", "#ffab4a", "#46dd2d", "#ff0849"})
            colors.add(QColor(panelhelper::readable_on(misc::get().getcolor(QString::fromLatin1(c)), ground)).name());
        animationhelper::get().setrandomtextcolors(distractors(), colors, false);
    }
    fitlabels();
    // A resumed trial gets its distractors' texts and colours back, but their movement is not
    // started again.
    if (!resume && o.TimeLeft < 40)
        rt::start(animationhelper::get().animatedistractors(labeldistrator1, labeldistrator2, labeldistrator3,
                                                            labeldistrator4, mathproblemholderpanel));
}

void mathflow::answered(bool)
{
    if (!lblanswer)
        return;
    extradata& x = game->extragameinfo;
    lblanswer->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
    lblanswer->set_text(game->ongoinggameinfo.CurrentAnswer);
    // ExtraNum1 still holds the previous answer here, the number the player had to remember. The
    // last line of the method overwrites it with the new answer, so that line must stay after this
    // one.
    if (layoutloaded == QLatin1String("mathflow"))
        lbltopnum->set_text(QString::number(int(x.ExtraNum1)));
    // Fitted again because the top number may have been empty until now, in which case neither it
    // nor the answer was sized at the start of the trial.
    fitlabels();
    // Dark green and green, each as a shade or tint that reads on the page's ground.
    lbltopnum->set_text_color(panelhelper::readable_on(qRgb(0, 100, 0), panelhelper::ground_of(lbltopnum)));
    lblanswer->set_text_color(panelhelper::readable_on(qRgb(0, 255, 0), panelhelper::ground_of(lblanswer)));
    rt::log(log_id, QStringLiteral("lblanswer.text=") + lblanswer->text());
    x.ExtraNum1 = game->ongoinggameinfo.CurrentAnswer.toInt();
}

void mathflow::fitlabels()
{
    labelsextra& lx = labelsextra::get();
    // While the top number is hidden, it and the answer are left out of both the fitting and the
    // common sizing below, so an empty label has no influence on the others.
    const bool top = !lbltopnum->text().isEmpty();
    if (top)
        lx.autosizetextwithmaxdontautofit(lbltopnum, QString::number(lbltopnum->text().toInt()), 100, 0);
    lx.autosizetextwithmaxdontautofit(lblbottomnum, QString::number(lblbottomnum->text().toInt()), 100, 0);
    if (top)
        lx.autosizetextwithmaxdontautofit(lblanswer, lblanswer->text(), 100, 0);
    lx.autosizetextwithmaxdontautofit(lbloperator, lbloperator->text(), 100, 0);
    lx.autosizetextwithmaxdontautofit(lbleq, lbleq->text(), 100, 0);
    QList<rt::view*> views;
    if (top)
        views << lbltopnum;
    views << lblbottomnum;
    if (top)
        views << lblanswer;
    views << lbloperator << lbleq;
    // Runs last, as it works on the sizes that the separate fits above have set.
    misc_theme::normalizetext2(views, 1.5f, true);
}

// The order matters: setdistractortext() gives the label at place i the candidate of button i + 1.
QList<rt::view*> mathflow::distractors() const
{
    return {labeldistrator1, labeldistrator2, labeldistrator3, labeldistrator4};
}

void mathflow::setdistractortext()
{
    const QList<rt::view*> d = distractors();
    // A label that is not loaded fails the cast and is skipped; value() gives 0 instead of reading
    // past the end if rlist is shorter than four.
    for (int i = 0; i < 4; ++i)
        if (auto* l = qobject_cast<rt::label*>(d[i]))
            labelsextra::get().autosizetextwithmaxdontautofit(l, QString::number(rlist.value(i)), 100, 0);
}

}  // namespace qv
