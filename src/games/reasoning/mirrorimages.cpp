/*
 * Shows a number, turned and possibly mirrored, and asks with two buttons which of the two forms
 * it is. create_stimuli_views() builds the square that holds the number; game_trial() reuses that
 * square, calls the builder itself only if the square is gone, and has drawrotatedtext() refill
 * it. The angle comes from angle_for(), which widens the choice as the time left shrinks. Number
 * and angle are kept in extragameinfo, so a resumed trial draws the same ones again.
 */
#include "games/reasoning/mirrorimages.h"

#include <QRect>

#include "data/appstate.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9507;
constexpr int level2angles[] = {0, 45, 315};
constexpr int level3angles[] = {0, 45, 90, 135, 180, 225, 270, 315};

const game_declaration declared{.page_key = QStringLiteral("MIRRORIMAGES"),
                                .score_key = QStringLiteral("MIRRORIMAGES"),
                                .record = {.GameName = QStringLiteral("Duruze Varira"),
                                           .Buttons = 2,
                                           .BaseColor = 0xFF000000,
                                           .DarkButtonText = true,
                                           .WithTime = true,
                                           .FeedbackMs = 200,
                                           .ISIMs = 1,
                                           .PersistViews = true,
                                           .NumConditions = 2,
                                           .IncorrectDecrement = -1},
                                .howto = 113,
                                .game_time_setting = true};

const game_registrar<mirrorimages> registered(declared.page_key);

}  // namespace

mirrorimages::mirrorimages() : stepgame_page(declared) {}

mirrorimages& mirrorimages::get()
{
    static mirrorimages m;
    return m;
}

void mirrorimages::globals()
{
    stepgame_page::globals();
    stim = nullptr;
}

void mirrorimages::activity_create(bool first_time)
{
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
    dbclass& db = appstate::get().db;
    game->set2buttontext(db.getvalstronly(32), db.getvalstronly(33));
}

// The square leaves 50 free in the tighter direction. A 400 x 600 panel gives w = 350 and h = 550,
// so size 350, left 25 and top 100; top is centred in the reduced height and so lies 25 above the
// true middle.
QRect mirrorimages::square_in(int width, int height)
{
    const int h = height - 50, w = width - 50;
    const int size = h > w ? w : h;
    return {int(width / 2.0 - size / 2.0), int((h - size) / 2.0), size, size};
}

// From 80 up the number is upright, from 40 to 79 it is upright or tilted 45 degrees either way,
// and below 40 it takes any of eight steps of 45. The bounds given to rnd() are the lengths of the
// two tables.
int mirrorimages::angle_for(int timeleft)
{
    if (timeleft >= 80)
        return 0;
    if (timeleft >= 40)
        return level2angles[rt::rnd(0, 3)];
    return level3angles[rt::rnd(0, 8)];
}

void mirrorimages::create_stimuli_views(bool)
{
    stepgame& g = *game;
    const QString text = appstate::get().db.getvalstronly(152);
    g.setmessage(text, qRgb(0x24, 0x8d, 0x94), 0xFFFFFFFF);
    g.setmessage(text, qRgb(0x24, 0x8d, 0x94), 0xFFFFFFFF);
    rt::view* panel = g.panels.StimuliPanel;
    // The old square is found by the tag that is set on the new one below; removing it first keeps
    // a single square in the panel when this runs again.
    if (rt::view* old = panelhelper::get_view_by_tag(QStringLiteral("stim"), panel))
        old->remove_view();
    else
        rt::log(log_id, QStringLiteral("no square to remove"));
    const QRect r = square_in(int(panel->width()), int(panel->height()));
    stim = new rt::view;
    stim->set_tag(QStringLiteral("stim"));
    panel->add_view(stim, r.left(), r.top(), r.width(), r.height());
}

void mirrorimages::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    extradata& x = g.extragameinfo;
    if (!resume) {
        x.ExtraNum2 = angle_for(g.ongoinggameinfo.TimeLeft);
        x.ExtraNum1 = numbers[rt::rnd(0, 5)];
    }
    if (!stim)
        create_stimuli_views(true);
    // The square can outlast a trial, so its colour is set again from the current background.
    stim->set_color(panelhelper::getcolorbackground());
    const int condition = trial < g.trialdata.size() ? rt::read_int_or(g.trialdata.get(trial), 1) : 1;
    // The game's dark text colour would vanish on the dark square: the theme's text colour there.
    QRgb color = g.configdata->TextColor;
    // Only dark on dark is replaced; a dark text colour on a light background stays.
    if (panelhelper::iscolordark(color) && panelhelper::iscolordark(panelhelper::getcolorbackground()))
        color = panelhelper::getcolortext();
    drawrotatedtext(stim, QString::number(x.ExtraNum1), int(x.ExtraNum2), condition == 2, color);
    // Condition 2 means mirrored and belongs to button 2; other values count as plain and belong
    // to button 1.
    g.setcorrect2button(condition == 2 ? 2 : 1);
}

void mirrorimages::drawrotatedtext(rt::view* panel, const QString& text, int angle, bool mirror, QRgb color)
{
    panel->remove_all_views();
    const QRgb back = panelhelper::getcolorbackground();
    panel->set_color(back);
    auto* label = new rt::label;
    auto* cover = new rt::view;
    // The cover has the background's colour and lies over the label while it is sized, turned and
    // flipped, so the upright number is hidden until then. It must be added after the label and
    // removed last.
    cover->set_color(back);
    const double w = panel->width(), h = panel->height();
    panel->add_view(label, 0, 0, w, h);
    panel->add_view(cover, 0, 0, w, h);
    cover->bring_to_front();
    label->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    // The height of the square is the upper limit for the text size.
    labelsextra::get().autosizetextwithmax(label, text, int(h));
    label->set_text_color(color);
    label->set_visible(true);
    panelhelper::rotateandflip(label, angle, mirror);
    cover->remove_view();
}

}  // namespace qv
