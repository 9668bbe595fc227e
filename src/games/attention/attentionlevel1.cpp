/*
 * Runs a game that shows a center arrow among flanking arrows on a 5 by 5 grid and asks which way
 * the center one points. activity_create fills the pattern and arrow tables and hands the
 * configuration to the shared stepgame; create_stimuli_views then lays out the labels that
 * game_trial writes into. Each trial's random picks stay in members, so a resumed trial can be
 * drawn again unchanged. Grid cells without a label are skipped, so nothing appears until the
 * views exist.
 */
#include "games/attention/attentionlevel1.h"

#include <QPoint>
#include <cmath>

#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

constexpr int log_id = 9001;

// PersistViews keeps stepgame's pause from removing the grid labels, which game_trial reuses from
// trial to trial. Buttons = 4 goes with the four directions.
const game_declaration declared{.page_key = QStringLiteral("ATTENTIONLEVEL1"),
                                .score_key = QStringLiteral("ATTENTION"),
                                .record = {.GameName = QStringLiteral("Attention Training"),
                                           .Buttons = 4,
                                           .BaseColor = 0xFF0090FF,
                                           .WithTime = true,
                                           .FeedbackMs = 300,
                                           .ISIMs = 200,
                                           .PersistViews = true,
                                           .NumConditions = 4,
                                           .IncorrectDecrement = -1,
                                           .GameTime = 120},
                                .text_size = 25,
                                .text_shadow = false};

// Must come after declared: objects in one file are initialised in order, and this one reads its
// page_key.
const game_registrar<attentionlevel1> registered(declared.page_key);

QString glyph(char32_t code) { return QString::fromUcs4(&code, 1); }

// The parameter order fixes the direction numbers used by game_trial: 0 left, 1 down, 2 up, 3
// right.
attentionlevel1::glyphs style(char32_t left, char32_t down, char32_t up, char32_t right)
{
    return {glyph(left), glyph(down), glyph(up), glyph(right)};
}

// Black or white, whichever has the higher contrast on the colour.
QRgb readable_on(QRgb back)
{
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * channel(qRed(back)) + 0.7152 * channel(qGreen(back)) + 0.0722 * channel(qBlue(back));
    // Compares the contrast ratios of black and white text. On white, l is 1, so 21 against 1
    // picks black; on black, l is 0, so 1 against 21 picks white.
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? 0xFF000000 : 0xFFFFFFFF;
}

}  // namespace

attentionlevel1::attentionlevel1() : stepgame_page(declared) {}

attentionlevel1& attentionlevel1::get()
{
    static attentionlevel1 m;
    return m;
}

void attentionlevel1::globals()
{
    stepgame_page::globals();
    patterns.clear();
    arrows.clear();
    // Drops the pointers to labels of an earlier page, so that clear_labels and fill_pattern skip
    // them.
    for (auto& column : lblstimuli)
        for (auto& cell : column)
            cell = nullptr;
}

void attentionlevel1::initpatternsandarrows()
{
    // Each pair is column,row from 0 to 4. No pattern contains 2,2, which is kept for the center
    // arrow.
    patterns = {QStringLiteral("2,0;2,1;2,3;2,4"),
                QStringLiteral("0,2;1,2;3,2;4,2"),
                QStringLiteral("2,0;2,1;2,3;2,4;0,2;1,2;3,2;4,2"),
                QStringLiteral("0,0;1,1;1,3;0,4"),
                QStringLiteral("4,0;3,1;3,3;4,4"),
                QStringLiteral("0,0;1,1;3,1;4,0"),
                QStringLiteral("0,4;1,3;3,3;4,4")};
    arrows = {style(0x2190, 0x2193, 0x2191, 0x2192), style(0x21C7, 0x21CA, 0x21C8, 0x21C9),
              style(0x219E, 0x21A1, 0x219F, 0x21A0), style(0x21A4, 0x21A7, 0x21A5, 0x21A6),
              style(0x21D0, 0x21D3, 0x21D1, 0x21D2), style(0x21E0, 0x21E3, 0x21E1, 0x21E2),
              style(0x21E6, 0x21E9, 0x21E7, 0x21E8),
              // The buttons' angle icons: left, up, right, down.
              style(0xF104, 0xF106, 0xF105, 0xF107)};
}

void attentionlevel1::activity_create(bool first_time)
{
    // Runs before the early return, because globals empties both tables and game_trial needs them
    // even when the configuration is already in place.
    initpatternsandarrows();
    if (configured_already(first_time))
        return;
    game->initialize(new_config(first_time));
}

void attentionlevel1::create_stimuli_views(bool)
{
    stepgame& g = *game;
    // Without this, every rebuild would lay a second grid over the first.
    panelhelper::removelabelsfrompanel(g.panels.StimuliPanel);
    // The prompt is black or white, whichever reads better on its strip (the button colour on the
    // strip was 1.5:1, white 4:1).
    const QRgb back = g.configdata->BackColor;
    g.setmessage(QStringLiteral("Which way is the center arrow pointing?"), back,
                 readable_on(panelhelper::color_darken(back, 10)));
    add_labels();
}

void attentionlevel1::add_labels()
{
    rt::view* panel = game->panels.StimuliPanel;
    const int w = int(panel->width()), h = int(panel->height());
    // Leaves 10 on each end of the shorter side. A panel of 320 by 400 gives side 300, left0 10,
    // top0 50 and cells of 60.
    const int side = std::min(w, h) - 20;
    const int left0 = (w - side) / 2, top0 = (h - side) / 2, cell = side / 5;
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r) {
            auto* l = new rt::label;
            panel->add_view(l, left0 + c * cell, top0 + r * cell, cell, cell);
            l->set_text_color(panelhelper::getcolortext());
            l->set_alignment(Qt::AlignCenter);
            labelsextra::get().autosizetextdontautofit(l, QStringLiteral(" "), 0);
            l->set_shrink_to_fit(true);
            lblstimuli[c][r] = l;
        }
}

void attentionlevel1::clear_labels()
{
    for (auto& column : lblstimuli)
        for (auto& cell : column)
            if (cell)
                cell->set_text(QString());
}

QVector<QPoint> attentionlevel1::pattern_cells(int pattern) const
{
    QVector<QPoint> cells;
    // An index outside the table gives an empty text and so no cells.
    for (const QString& cell : patterns.value(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        cells << QPoint(cell.section(QLatin1Char(','), 0, 0).toInt(), cell.section(QLatin1Char(','), 1, 1).toInt());
    return cells;
}

void attentionlevel1::fill_pattern(int pattern, const QString& glyph)
{
    for (const QPoint& p : pattern_cells(pattern))
        if (p.x() >= 0 && p.x() < 5 && p.y() >= 0 && p.y() < 5 && lblstimuli[p.x()][p.y()])
            lblstimuli[p.x()][p.y()]->set_text(glyph);
}

void attentionlevel1::game_trial(int trial, bool resume)
{
    stepgame& g = *game;
    clear_labels();
    if (!resume) {
        currentpatt = rt::rnd(0, int(patterns.size()));
        otherdir = rt::rnd(0, 4);
        // Half of the trials copy the flankers' direction and the rest pick freely among four, so
        // the two agree in about 1/2 + 1/8, or 5 of 8 trials.
        centerdir = rt::rnd(0, 2) == 0 ? otherdir : rt::rnd(0, 4);
        // Leaves out the last entry, which holds the button icons: with eight entries the pick is
        // 0 to 6.
        arrowtype = rt::rnd(0, int(arrows.size()) - 1);
        currarrows = arrows.value(arrowtype);
        responsearrows = arrows.constLast();
    }
    fill_pattern(currentpatt, currarrows[otherdir]);
    if (rt::label* centre = lblstimuli[2][2]) {
        centre->set_text(currarrows[centerdir]);
        // After a wrong answer the centre is red, a lighter red where pure red is faint on the ground.
        centre->set_text_color(g.ongoinggameinfo.LastCorrect
                                   ? panelhelper::getcolortext()
                                   : panelhelper::readable_on(0xFFFF0000, panelhelper::ground_of(centre)));
    }
    // The icon row is stored as left, up, right, down; indexes 0, 3, 1, 2 bring it into the left,
    // down, up, right order of the arrow styles.
    g.set4buttontextfontawesome(responsearrows[0], responsearrows[3], responsearrows[1], responsearrows[2]);
    // Directions count from 0 and buttons from 1, so an up arrow, direction 2, makes button 3
    // correct.
    g.setcorrect4button(centerdir + 1);
    rt::log(log_id, QStringLiteral("trial %1: pattern %2, flankers %3, centre %4, style %5")
                        .arg(trial)
                        .arg(currentpatt)
                        .arg(otherdir)
                        .arg(centerdir)
                        .arg(arrowtype));
}

}  // namespace qv
