/*
 * Builds the quoted-text view that the language games share, and sets, clears and reads the text
 * in it. The layout loader fills lblstimuli through the binding table, and show_text works only
 * through that pointer, so the views have to be created first. Without the label, setting or
 * clearing text does nothing and shown() gives an empty string.
 */
#include "games/language/quote_game.h"

#include "globals/globalvars.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "ui/autotextsizelabel.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
const rt::layout_bindings<quote_game> quote_views("quotescreen_nomsg", {{"lblstimuli", &quote_game::lblstimuli}});
}

void quote_game::globals()
{
    stepgame_page::globals();
    lblstimuli = nullptr;
}

void quote_game::create_stimuli_views(bool)
{
    stepgame& g = *game;
    // Everything of the earlier layout goes, the quotation marks too, so a resume never stacks them.
    g.panels.StimuliPanel->remove_all_views();
    // From here until the load binds the new label, show_text and shown() see null instead of the
    // removed one.
    lblstimuli = nullptr;
    g.setmessage(QString(), g.configdata->BackColor, qRgb(40, 40, 40));
    rt::layout::load(g.panels.StimuliPanel, QStringLiteral("quotescreen_nomsg"), this, quote_views.of(*this));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(g.panels.StimuliPanel, false);
}

void quote_game::before_interstimulus_interval()
{
    if (lblstimuli)
        lblstimuli->settext(QString());
}

QString quote_game::shown() const { return lblstimuli ? lblstimuli->gettext() : QString(); }

void quote_game::show_text(const QString& text)
{
    if (!lblstimuli)
        return;
    lblstimuli->set_text_color(panelhelper::getcolortext());
    lblstimuli->settext(text);
}

void quote_game::show_prompt(const QString& english)
{
    const QRgb back = game->configdata->BackColor;
    game->setmessage(english, back, panelhelper::autotextcolorfrombackground(back));
}

}  // namespace qv
