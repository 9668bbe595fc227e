/*
 * Shows two numbers as a column sum and offers four results, one per operator, of which the player
 * taps the one that belongs to the operator shown. game_trial() builds the views by hand, draws
 * the numbers, and has results() compute the four values and separate equal ones before they are
 * shuffled into rlist. The correct result goes to CurrentAnswer as text, which answered() later
 * writes into the answer box. A resumed trial reuses val1, val2 and rlist, so both the problem and
 * the button order stay the same.
 */
#include "games/reasoning/mathstar2.h"

#include "games/reasoning/arithmetic.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

const game_declaration declared{.page_key = QStringLiteral("MATHSTAR2"),
                                .score_key = QStringLiteral("MATHSTAR"),
                                .record = {.GameName = QStringLiteral("Ride Varu"),
                                           .Buttons = 4,
                                           .BaseColor = qRgb(30, 147, 28),
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .AnswerByVal = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .NumConditions = 4,
                                           .IncorrectDecrement = -1},
                                .howto = 2,
                                .game_time_setting = true,
                                .text_size = 30};

const game_registrar<mathstar2> registered(declared.page_key);

}  // namespace

mathstar2::mathstar2() : stepgame_page(declared) {}

mathstar2& mathstar2::get()
{
    static mathstar2 m;
    return m;
}

void mathstar2::globals()
{
    stepgame_page::globals();
    lbltopnum = lblbottomnum = lblanswer = nullptr;
    panel1 = nullptr;
}

void mathstar2::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

// Of two equal values one keeps its value and the other grows by 1, so no original result is lost
// and the correct one stays on a button. The order of the pairs matters, since a raised value can
// meet a later one: 1 and 1 give 1, 1, 0, 2; with coin() at 1 the first pair makes that 2, 1, 0,
// 2, and pair {0, 3} then makes it 3, 1, 0, 2.
QList<int> mathstar2::results(int val1, int val2, const std::function<int()>& coin)
{
    // The zero test keeps the division defined for callers other than game_trial(), which draws
    // val2 from 1 to 12.
    QList<int> v = {val1 * val2, val2 == 0 ? 0 : val1 / val2, val1 - val2, val1 + val2};
    const int pairs[][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 2}, {0, 3}, {1, 3}};
    for (const auto& p : pairs)
        if (v[p[0]] == v[p[1]])
            ++v[coin() == 1 ? p[0] : p[1]];
    return v;
}

QRect mathstar2::problem_frame(int width, int height)
{
    // A panel of 800 x 400 gives a side of 400 and a frame at 300, 0 that is 200 wide and 400
    // high.
    const int side = std::min(width, height);
    return {int(width / 2.0 - side * 0.25), int(height / 2.0 - side / 2.0), int(side * 0.5), side};
}

void mathstar2::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    rt::view* stimuli = g.panels.StimuliPanel;
    stimuli->remove_all_views();
    const QRect f = problem_frame(int(stimuli->width()), int(stimuli->height()));
    auto* p = new rt::view;
    stimuli->add_view(p, f.left(), f.top(), f.width(), f.height());
    // The 25 is the sum of the gaps: 5 above, 5 between the numbers, 10 around the line and 5
    // below. A frame 400 high gives rows of 125, starting at 5, 135 and 270, with the line at 262.
    const int r = (f.height() - 25) / 3;
    lbltopnum = new rt::label;
    lblbottomnum = new rt::label;
    lblanswer = new rt::label;
    panel1 = new rt::view;
    p->add_view(lbltopnum, 0, 5, f.width(), r);
    p->add_view(lblbottomnum, 0, 5 + r + 5, f.width(), r);
    p->add_view(lblanswer, 0, 5 + r + 5 + r + 10, f.width(), r);
    // The answer's box and its "?" in the button colour, darkened or lightened where it does not
    // read on the page.
    const QRgb button = panelhelper::readable_on(g.configdata->ButtonColor, panelhelper::ground_of(p));
    panelhelper::adddashedborder(lblanswer, button);
    p->add_view(panel1, 0, 5 + r + 5 + r + 2, f.width(), 5);
    const QRgb ink = globalvars::get().darkmode ? qRgb(204, 204, 204) : qRgb(69, 69, 69);
    panel1->set_color(ink);

    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    if (!resume || !drawn) {
        drawn = true;
        val1 = rt::rnd(1, 13);
        val2 = rt::rnd(1, 13);
        // Only the division needs an exact pair; for the other operators the quotient is just a
        // wrong choice and may be truncated. From 7 and 5, val1 becomes a multiple of 5 such as
        // 15.
        if (condition == 2 && val1 % val2 != 0)
            val1 = val2 * rt::rnd(1, 13);
        QList<int> answerlist = results(val1, val2, [] { return rt::rnd(0, 2); });
        rlist.clear();
        // Moves the values over in random order; the exclusive upper bound of rnd() keeps the
        // index inside the shrinking list.
        while (!answerlist.isEmpty())
            rlist << answerlist.takeAt(rt::rnd(0, int(answerlist.size())));
    }
    arithmetic::set_buttons(g, QString::number(rlist[0]), QString::number(rlist[1]), QString::number(rlist[2]),
                            QString::number(rlist[3]));
    for (rt::label* l : {lbltopnum.data(), lblbottomnum.data(), lblanswer.data()})
        l->set_text_color(ink);
    const QString op = arithmetic::operator_text(condition);
    g.extragameinfo.ExtraNum1 = arithmetic::result(val1, val2, op);
    labelsextra& lx = labelsextra::get();
    lbltopnum->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
    lblbottomnum->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
    lx.autosizetextwithmax(lbltopnum, QString::number(val1), r - 10);
    lx.autosizetextwithmax(lblbottomnum, op + QLatin1Char(' ') + QString::number(val2), r - 10);
    lblanswer->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    // Has to follow the loop above, which gives all three labels the ink colour.
    lblanswer->set_text_color(button);
    lx.autosizetextwithmax(lblanswer, QStringLiteral("?"), r - 10);
    misc_theme::normalizetext2({lbltopnum, lblbottomnum, lblanswer}, 1.5f, true);
    g.ongoinggameinfo.CurrentAnswer = QString::number(g.extragameinfo.ExtraNum1);
}

void mathstar2::answered(bool)
{
    if (!lblanswer)
        return;
    // The result now lines up with the right-aligned numbers above it and takes their colour in
    // place of the button colour.
    lblanswer->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("RIGHT"));
    lblanswer->set_text_color(lbltopnum->text_color());
    lblanswer->set_text(game->ongoinggameinfo.CurrentAnswer);
}

}  // namespace qv
