/*
 * Draws a bar from two nested views and a label: the background view sits in the holder, the fill
 * view inside it takes the width that fill_width computes, and the label covers both. QPointer
 * members remember the parts, so a repeated initialize can find the earlier bar and remove it.
 */
#include "ui/percentilebar.h"

#include <cmath>

#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/misc_theme.h"

namespace qv {

// A width of 50 at 25 percent gives 12.5, which becomes 12; at 75 percent it gives 37.5, which
// becomes 38.
int percentilebar::fill_width(int width, int percentile) { return int(std::nearbyint(width * (percentile / 100.0))); }

void percentilebar::initialize(int percentile, const QString& text, rt::view* holder, QRgb textcolor, QRgb fillcolor,
                               QRgb backgroundcolor, int left, int top, int width, int height, bool themebackground)
{
    holderpanel = holder;
    // A second initialise replaces the bar instead of stacking another one.
    if (fullpanel)
        fullpanel->remove_view();
    auto* full = new rt::view;
    auto* fill = new rt::view;
    fullpanel = full;
    percentilepanel = fill;
    holder->add_view(full, left, top, width, height);
    full->add_view(fill, 0, 0, fill_width(width, percentile), height);
    full->set_color_and_border(backgroundcolor, 0, 0, height / 2.0);
    fill->set_color_and_border(fillcolor, 0, 0, height / 2.0);

    auto* lbl = new rt::label;
    lblpercentile = lbl;
    lbl->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    if (themebackground) {
        misc_theme::applybackground(full, backgroundcolor);
        misc_theme::applybackground(fill, fillcolor);
    } else {
        full->set_color(backgroundcolor);
        fill->set_color(fillcolor);
    }
    // The label has the bar's size, not the fill's, so the text stays centred at low percentages.
    full->add_view(lbl, 0, 0, width, height);
    lbl->set_font(QString(), 16, true);
    lbl->set_text(text);
    lbl->set_text_color(textcolor);
    lbl->set_tag(QStringLiteral("SkipTheme"));
    lbl->bring_to_front();
    full->bring_to_front();
}

}  // namespace qv
