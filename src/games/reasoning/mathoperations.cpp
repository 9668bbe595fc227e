/*
 * Shows an equation with its operator hidden and expects the matching one of four operator
 * buttons. The namespace-scope objects bind layout names to members, place the views and register
 * the page; game_trial() loads that layout, which fills the pointers the rest of the method uses.
 * draw_operands() picks a pair that redraw() accepts, the arithmetic helpers turn it into operator
 * and result, and CurrentAnswer carries the operator on to answered(), which puts it where the
 * question mark stood. val1, val2 and drawn outlive the views, so a resumed trial can rebuild the
 * same problem.
 */
#include "games/reasoning/mathoperations.h"

#include "data/appstate.h"
#include "games/reasoning/arithmetic.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

// The layout name must be the same here, in equation_script and in the load() call of
// game_trial().
const rt::layout_bindings<mathoperations> equation_views("mathoperations",
                                                         {{"lbltopnum", &mathoperations::lbltopnum},
                                                          {"lbloperator", &mathoperations::lbloperator},
                                                          {"panel1", &mathoperations::panel1},
                                                          {"lblbottomnum", &mathoperations::lblbottomnum},
                                                          {"lbleq", &mathoperations::lbleq},
                                                          {"lblanswer", &mathoperations::lblanswer}});

// The equation in a row across the panel; the operator box is square when it would be wider
// than high, centred between the two numbers inside its frame.
const rt::layout_script_registrar equation_script("mathoperations", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double x = s.W(), y = s.H();
    auto top = s["lbltopnum"], frame = s["panel1"], op = s["lbloperator"], bottom = s["lblbottomnum"], eq = s["lbleq"],
         answer = s["lblanswer"];
    top.set_width(0.2 * x);
    frame.set_width(0.16 * x);
    op.set_width(0.16 * x - 10);
    if (op.width() > op.height()) {
        op.set_width(op.height());
        frame.set_width(op.width() + 10);
    }
    for (auto v : {top, eq, answer, bottom})
        v.set_width(0.2 * x);
    top.set_left(0);
    bottom.set_left(0.4 * x);
    // m is the midpoint between the centres of the two numbers, so their widths and lefts must be
    // set first. With x = 500 the centres are 50 and 250 and m is 150; a frame of 80 then starts
    // at 110 and an operator box of 70 at 115, leaving 5 of the frame on either side.
    const double m = ((bottom.left() + bottom.width() / 2) + (top.left() + top.width() / 2)) / 2;
    frame.set_left(m - frame.width() / 2);
    op.set_left(m - op.width() / 2);
    eq.set_left(0.6 * x);
    answer.set_left(0.8 * x);
    for (auto v : {top, frame, op, bottom, eq, answer})
        v.set_top(0.5 * y - v.height() / 2);
});

const game_declaration declared{.page_key = QStringLiteral("MATHOPERATIONS"),
                                .score_key = QStringLiteral("MATHOPERATIONS"),
                                .record = {.GameName = QStringLiteral("Vuvu Rezadarade"),
                                           .Buttons = 4,
                                           .BaseColor = qRgb(150, 99, 255),
                                           .TopWhite = true,
                                           .WithTime = true,
                                           .AnswerByVal = true,
                                           .FeedbackMs = 150,
                                           .ISIMs = 1,
                                           .NumConditions = 4,
                                           .IncorrectDecrement = -1},
                                .howto = 2,
                                .game_time_setting = true,
                                .text_size = 40};

// Reads declared, so it has to stay below it: namespace-scope objects in one source file are
// initialised in order of definition.
const game_registrar<mathoperations> registered(declared.page_key);

}  // namespace

mathoperations::mathoperations() : stepgame_page(declared) {}

mathoperations& mathoperations::get()
{
    static mathoperations m;
    return m;
}

void mathoperations::globals()
{
    stepgame_page::globals();
    lbltopnum = lbloperator = lblbottomnum = lbleq = lblanswer = nullptr;
    panel1 = nullptr;
}

void mathoperations::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

// Refuses pairs whose result fits a second operator, such as 5 X 1 = 5 / 1 or 4 - 2 = 4 / 2. A
// leading 1 in a product or quotient is refused as well, while 5 + 1 and 5 - 1 may stay.
bool mathoperations::redraw(int condition, int a, int b)
{
    const bool product_or_quotient = condition == 1 || condition == 2;
    if ((a == 1 || b == 1) && product_or_quotient)
        return true;
    if (a == 2 && b == 2 && (condition == 1 || condition == 4))
        return true;
    return a == 4 && b == 2 && (condition == 3 || condition == 2);
}

void mathoperations::draw_operands(int condition, int& a, int& b)
{
    // The exact division can make a pair the rules refuse (4 / 2 = 2 = 4 - 2): such a pair is
    // drawn again from the start.
    do {
        // The upper bound of rnd() is exclusive: 1 to 12.
        a = rt::rnd(1, 13);
        b = rt::rnd(1, 13);
        // Each inner loop repairs one kind of refusal, but the new number can cause another: 2 X 2
        // may turn into 2 X 1. So redraw() is asked again until it accepts the pair.
        while (redraw(condition, a, b)) {
            while ((a == 1 || b == 1) && (condition == 1 || condition == 2)) {
                if (b == 1)
                    b = rt::rnd(1, 13);
                else
                    a = rt::rnd(1, 13);
            }
            while (a == 2 && b == 2 && (condition == 1 || condition == 4))
                b = rt::rnd(1, 13);
            while (a == 4 && b == 2 && (condition == 3 || condition == 2))
                b = rt::rnd(1, 13);
        }
        // For a division b is at least 2 here, as the loop above has removed every 1. From 7 and
        // 5, a becomes 5 times 1 to 12, so a can go up to 144.
        if (condition == 2 && a % b != 0)
            a = b * rt::rnd(1, 13);
    } while (redraw(condition, a, b));
}

void mathoperations::message(const QString& text)
{
    currentmsg = text;
    const QRgb back = game->configdata->BackColor;
    game->setmessage(text, back, 0xFFFFFFFF);
    game->setmessage(text, back, 0xFFFFFFFF);
}

void mathoperations::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    message(QStringLiteral("Choose the missing operator."));
    // A trial rebuilt in place replaces the earlier row.
    g.panels.StimuliPanel->remove_all_views();
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("mathoperations"), this, equation_views.of(*this));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(g.panels.StimuliPanel, false);
    const bool dark = globalvars::get().darkmode;
    const QRgb text = dark ? qRgb(204, 204, 204) : qRgb(69, 69, 69);
    panel1->set_color(text);
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    // A resumed trial keeps its operands; drawn covers a resume that comes before a first problem
    // exists.
    if (!resume || !drawn) {
        drawn = true;
        draw_operands(condition, val1, val2);
    }
    const QString op = arithmetic::operator_text(condition);
    const int c = arithmetic::result(val1, val2, op);

    lblanswer->set_text(QString());
    for (rt::label* l : {lbltopnum.data(), lblbottomnum.data(), lbloperator.data(), lblanswer.data()})
        l->set_text_color(text);
    lbloperator->set_color(panelhelper::getcolorbackground());
    lbleq->set_text_color(text);
    labelsextra& lx = labelsextra::get();
    lx.autosizetextwithmaxdontautofit(lbltopnum, QString::number(val1), 100, 0);
    lx.autosizetextwithmaxdontautofit(lblbottomnum, QString::number(val2), 100, 0);
    lx.autosizetextwithmaxdontautofit(lblanswer, QString::number(c), 100, 0);
    lx.autosizetextwithmaxdontautofit(lbloperator, QStringLiteral("?"), 50, 0);
    // The equals sign keeps the text it got from the layout; it is passed back in just to be
    // sized.
    lx.autosizetextwithmaxdontautofit(lbleq, lbleq->text(), 100, 0);
    misc_theme::normalizetext2({lbltopnum, lblbottomnum, lblanswer, lbloperator, lbleq}, 1.5f, true);
    // The two-level rule keeps a small outlier apart ("72" beside "9" and "8"): the numbers and the
    // equals sign are drawn at one size.
    rt::label::draw_at_one_size({lbltopnum, lblbottomnum, lblanswer, lbleq});
    // The answer is judged by text, so what operator_text() returns and the button strings below
    // must agree character for character.
    g.ongoinggameinfo.CurrentAnswer = op;
    arithmetic::set_buttons(g, QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("X"), QStringLiteral("\u00F7"));
}

// Ignores whether the tap was right: the true operator replaces the question mark either way, with
// the same limit of 50.
void mathoperations::answered(bool)
{
    if (lbloperator)
        labelsextra::get().autosizetextwithmax(lbloperator, game->ongoinggameinfo.CurrentAnswer, 50);
}

}  // namespace qv
