// The message strip under the top bar and the height of the stimulus panel around it.
#include "data/appstate.h"
#include "engine/stepgame.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr QRgb dark_text = 0xFF282828;  // RGB(40, 40, 40)
constexpr QRgb white = 0xFFFFFFFF;
// setmessage adds this fixed height to the strip's, while make_message_strip starts the strip at
// the top panel's real lower edge. The two fit together when that edge lies at 60.
constexpr int topbar_height = 60;
// A message of two or three lines still fits the strip: its text may shrink further than a
// label's usual half size.
constexpr double message_min_scale = 0.3;
}  // namespace

// Builds the strip and its label and leaves them in panels.MessagePanel and messagelbl, where the
// other methods look for them. HolderPanel and TopPanel must already exist.
rt::label* stepgame::make_message_strip(int height, QRgb backcolor, QRgb textcolor)
{
    auto* p = new rt::view;
    p->set_name(QStringLiteral("MessagePanel"));
    panels.MessagePanel = p;
    panels.HolderPanel->add_view(p, 0, panels.TopPanel->top() + panels.TopPanel->height(), pagewidth(), height);
    auto* l = new rt::label;
    l->set_name(QStringLiteral("messagelbl"));
    messagelbl = l;
    p->add_view(l, 5, 0, p->width() - 10, p->height());
    // Colours through the two members, not through p and l, so both must be set before this call.
    colour_message_strip(backcolor, textcolor);
    // Colour 0 has no alpha, so the strip's own colour shows behind the text, and that is the
    // colour the contrast was worked out for.
    l->set_color(0);
    l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    l->set_minimum_scale(message_min_scale);
    return l;
}

void stepgame::colour_message_strip(QRgb backcolor, QRgb textcolor)
{
    constexpr QRgb black = 0xFF000000;
    const double ratio = panelhelper::text_ratio;
    // Contrast is measured against this darkened colour, which is the one drawn, not against
    // backcolor itself.
    const QRgb strip = panelhelper::color_darken(backcolor, 10);
    QRgb ground = strip, ink = textcolor;
    // The message is text: it reads 4.5:1 on the strip. The text takes its least shade (or tint)
    // away from the strip that does; where even black (or white) would not, the strip takes its
    // least shade (or tint) away from the text instead.
    if (qAlpha(textcolor) != 0 && panelhelper::contrast_ratio(textcolor, strip) < ratio) {
        // Black serves as a common yardstick: whichever colour contrasts less with it is the
        // darker one. The text then moves further to its own side, so dark text never turns light.
        const bool darker = panelhelper::contrast_ratio(textcolor, black) < panelhelper::contrast_ratio(strip, black);
        // On a strip of 0xFF808080 even white reaches only about 3.9:1, so light text keeps its
        // colour there and the strip is changed instead.
        if (panelhelper::contrast_ratio(darker ? black : white, strip) >= ratio)
            ink = panelhelper::readable_on(textcolor, strip, ratio);
        else
            ground = panelhelper::readable_on(strip, textcolor, ratio);
    }
    panels.MessagePanel->set_color(ground);
    messagelbl->set_text_color(ink);
}

// Reuses an existing strip at the height it has, or makes one of the height calculated from the
// page. In both cases the stimulus panel is placed anew, so repeated messages do not push it down.
void stepgame::setmessage(const QString& text, QRgb backcolor, QRgb textcolor)
{
    labelsextra& lx = labelsextra::get();
    const QString shown = appstate::get().db.translate(text);
    const int strip = panelhelper::calc_ad_height(pagewidth(), pageheight());
    if (panels.MessagePanel && messagelbl) {
        lx.autosizetext(messagelbl, shown);
        colour_message_strip(backcolor, textcolor);
    } else {
        rt::label* l = make_message_strip(strip, backcolor, textcolor);
        lx.autosizetextwithmax(l, shown, int(l->height()));
    }
    messagelbl->set_multiline(true);
    panels.StimuliPanel->set_top(strip + topbar_height);
    setstimulipanelheight();
}

void stepgame::setmessageautocolor(const QString& text)
{
    // The background comes from the configuration, so configdata must be set before this is
    // called.
    const QRgb back = configdata->BackColor;
    setmessage(text, back, panelhelper::getautotextcolor(back, dark_text, white));
}

// The height and the colours count only when the strip is made; with a strip already there, only
// its text changes.
void stepgame::setmessagecustomheight(const QString& text, int height, QRgb backcolor, QRgb textcolor)
{
    labelsextra& lx = labelsextra::get();
    const QString shown = appstate::get().db.translate(text);
    if (panels.MessagePanel && messagelbl) {
        lx.autosizetext(messagelbl, shown);
    } else {
        rt::label* l = make_message_strip(height, backcolor, textcolor);
        lx.autosizetext(l, shown);
        // This move is relative to the present top, so it belongs to the making of the strip. Done
        // for each message, it would push the panel further down every time.
        panels.StimuliPanel->set_top(panels.StimuliPanel->top() + height);
        setstimulipanelheight();
    }
    messagelbl->set_multiline(true);
}

// A hidden strip keeps its space, because setstimulipanelheight asks whether the strip exists, not
// whether it is visible.
void stepgame::setmessageareavisibility(bool visible)
{
    if (panels.MessagePanel)
        panels.MessagePanel->set_visible(visible);
}

void stepgame::removemessagearea(bool givespacetostimuli)
{
    if (!panels.MessagePanel)
        return;
    // The height has to be read before the panel is removed.
    const int h = givespacetostimuli ? int(panels.MessagePanel->height()) : 0;
    panels.MessagePanel = panelhelper::removepanelcompatible(panels.MessagePanel);
    // With both pointers cleared, the next message builds a new strip.
    messagelbl = nullptr;
    rt::view* s = panels.StimuliPanel;
    // Top and height change by the same amount, so the lower edge stays: top 110 and height 300
    // with a strip of 50 become 60 and 350. Without givespacetostimuli, h is 0 and nothing moves.
    s->set_top(s->top() - h);
    s->set_height(s->height() + h);
}

void stepgame::setstimulipanelheight()
{
    const double upper = panels.MessagePanel ? panels.MessagePanel->top() + panels.MessagePanel->height()
                                             : panels.TopPanel->top() + panels.TopPanel->height();
    // A hidden button panel gives its space to the stimuli. With the upper edge at 110, buttons at
    // 400 leave 290; hidden in a holder 480 high, they leave 370. Only the height is set, so
    // callers place the top themselves.
    const double lower = panels.ButtonPanel->is_visible() ? panels.ButtonPanel->top() : panels.HolderPanel->height();
    panels.StimuliPanel->set_height(lower - upper);
}

void stepgame::views_applytextshadow() {}

void stepgame::settextshadow(rt::view*, QRgb, double, double, double) {}

// Goes depth first through nested panels. A view that is neither a label nor of kind "panel" is
// passed over together with its children.
void stepgame::views_recursepanel(rt::view* panel)
{
    for (rt::view* v : panel->child_views()) {
        if (auto* l = qobject_cast<rt::label*>(v))
            settextshadow(l, 0xFF808080, 1, 1, 1);
        else if (v->kind() == QLatin1String("panel"))
            views_recursepanel(v);
    }
}

}  // namespace qv
