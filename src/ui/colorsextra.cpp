/*
 * Fills the colour tables that callers read through the single instance from get(). The
 * constructor runs globals(), so the tables are ready at first use; running it again writes the
 * same values. The basic colours come first, then the named ones, and last the event colours,
 * which are picked from both.
 */
#include "ui/colorsextra.h"

#include <QColor>

namespace qv {

namespace {
// The CSS value of a named colour ("tancolor" is CSS tan).
QRgb css(const char* name)
{
    const QLatin1String n(name);
    // The OR forces full alpha, so each result is opaque; a name Qt does not know comes out black.
    return QColor(n == QLatin1String("tancolor") ? QLatin1String("tan") : n).rgba() | 0xFF000000u;
}
}  // namespace

colorsextra::colorsextra() : rt::code_module(QStringLiteral("colorsextra")) { globals(); }

colorsextra& colorsextra::get()
{
    static colorsextra instance;
    return instance;
}

void colorsextra::globals()
{
    basiccolors.Initialize();
    basic& b = basiccolors;
    b.Black = qRgb(0, 0, 0);
    b.White = qRgb(255, 255, 255);
    b.Red = qRgb(255, 0, 0);
    b.Lime = qRgb(0, 255, 0);
    b.Blue = qRgb(0, 0, 255);
    b.Yellow = qRgb(255, 255, 0);
    b.Cyan = qRgb(0, 255, 255);
    b.Magenta = qRgb(255, 0, 255);
    b.Silver = qRgb(192, 192, 192);
    b.Gray = qRgb(128, 128, 128);
    b.Maroon = qRgb(128, 0, 0);
    b.Olive = qRgb(128, 128, 0);
    b.Green = qRgb(0, 128, 0);
    b.Purple = qRgb(128, 0, 128);
    b.Teal = qRgb(0, 128, 128);
    b.Navy = qRgb(0, 0, 128);

// The macro turns each listed member into its own lookup, gold becoming gold = css("gold"), so a
// member's name must be a colour name Qt knows, tancolor excepted.
#define QV_SET_COLOUR(n) n = css(#n);
    QV_NAMED_COLOURS(QV_SET_COLOUR)
#undef QV_SET_COLOUR

    codingtype& c = xpcodingcolors;
    c.Initialize();
    c.ios.Initialize();
    c.android.Initialize();
    c.XPPages.Initialize();
    c.xpPagesCustom.Initialize();
    c.AdEvents.Initialize();
    c.Events.Initialize();
    // From here on the values are copies of colours set above, so this part must stay after both
    // earlier steps; changing a basic or named colour later does not reach them.
    c.ios.Application_Start = c.ios.Application_Active = c.ios.Application_Foreground = c.ios.Application_Background =
        c.ios.Page_Resize = b.Red;
    c.android.Activity_Create = c.android.Activity_Pause = c.android.Activity_Resume = c.android.Activity_KeyPress =
        b.Maroon;
    c.XPPages.XPPage_Create = c.XPPages.XPPage_Appear = c.XPPages.XPPage_Disappear = c.XPPages.XPPage_Resize = b.Green;
    c.xpPagesCustom.UI_Create = c.xpPagesCustom.UI_Restore_State = c.xpPagesCustom.UI_Save_State =
        c.xpPagesCustom.Process_Resume = b.Teal;
    c.xpPagesCustom.XPPage_SmallResize = b.Lime;
    c.AdEvents.Loaded = mediumspringgreen;
    c.AdEvents.FailedToLoad = darkred;
    c.AdEvents.Dismissed = orangered;
    c.AdEvents.Clicked = gold;
    c.AdEvents.Rewarded = goldenrod;
    c.AdEvents.General = mediumspringgreen;
    c.Events.Timer_Tick = salmon;
    c.Events.View_Clicked = lightslategray;
    c.Events.Value_Changed = yellow;
    c.Events.Other = olive;
}

}  // namespace qv
