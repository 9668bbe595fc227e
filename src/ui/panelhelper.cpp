// panelhelper: theme records, the two palettes and dark mode.
#include "ui/panelhelper.h"

#include "globals/globalvars.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/appearance.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "ui/theme_settings.h"

namespace qv {

using namespace xcolors;

namespace {
// Builds the dark and the light theme records and settles which of the two is in force. Each
// palette starts from an initialized record and fills three colour sets: the page panel, the
// button bar and the form. The choice lives in the darkmode flag of globalvars: decide_darkmode
// sets it from the stored value or else the desktop, and applytheme reads it, so the decision has
// to come before the first theme is applied. Once follow_desktop_appearance has run, a change of
// scheme rewrites the same flag and themes the open pages again.
constexpr int log_id = 4001;
// qRgb sets alpha to 255, so these colours are opaque; the hex colours in the palettes carry their
// own leading FF for the same reason.
QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }
}  // namespace

panelhelper::panelhelper() : rt::code_module(QStringLiteral("panelhelper")) {}

panelhelper& panelhelper::get()
{
    // Built at the first call and kept until the program ends, so it can serve as the context
    // object of the appearance connection.
    static panelhelper instance;
    return instance;
}

void panelhelper::initall(appearancetheme& theme)
{
    // The theme comes before the sets inside it, the same outside-in order that initbasecolors
    // keeps for its nested records.
    theme.Initialize();
    initbasecolors(theme.BasePanelColors);
    initbasecolors(theme.ButtonBarColors);
    initbasecolors(theme.FormPanelColors);
}

void panelhelper::initbasecolors(basethemecolors& set)
{
    set.Initialize();
    set.PanelBackgroundProperties.Initialize();
    // Pointers, so that the loop initializes the members of the set and not copies. A further kind
    // of button has to be added to this list to be initialized.
    for (buttonproperties* b : {&set.CancelButtonProperties, &set.ConfirmButtonProperties, &set.DefaultButtonProperties,
                                &set.ClearButtonProperties, &set.WebButtonProperties}) {
        b->Initialize();
        b->ButtonBackgroundProperties.Initialize();
    }
    set.TextProperties.Initialize();
    set.EditTextColors.Initialize();
}

// Serves panels and, through setbuttonproperties, button backgrounds. Width comes before radius
// here, while setborderdrawable takes radius before width; both are int, so a mix-up compiles.
void panelhelper::setpanelbackgroundproperties(backgroundproperties& props, QRgb backgroundcolor, QRgb bordercolor,
                                               int borderwidth, int cornerradius)
{
    props.BackgroundColor = backgroundcolor;
    props.BorderColor = bordercolor;
    props.BorderWidth = borderwidth;
    props.CornerRadius = cornerradius;
}

void panelhelper::setbuttonproperties(buttonproperties& props, QRgb backgroundcolor, QRgb bordercolor, int borderwidth,
                                      int cornerradius, QRgb textcolor)
{
    setpanelbackgroundproperties(props.ButtonBackgroundProperties, backgroundcolor, bordercolor, borderwidth,
                                 cornerradius);
    props.TextColor = textcolor;
}

void panelhelper::setpaneltextproperties(textthemecolors& props, QRgb textcolor, QRgb titletextbackgroundcolor,
                                         QRgb titletextcolor, QRgb emphasistextcolor)
{
    props.TextColor = textcolor;
    props.TitleTextBackgroundColor = titletextbackgroundcolor;
    props.TitleTextColor = titletextcolor;
    props.EmphasisTextColor = emphasistextcolor;
}

void panelhelper::setedittextproperties(edittextproperties& props, const QString& textcolor,
                                        const QString& texthintcolor, const QString& backgroundcolor)
{
    // Goes through the signed 32-bit value back to the colour bits: "-16777216" gives 0xFF000000,
    // opaque black. A text that is no number reads as 0, which is fully transparent.
    auto colour = [](const QString& text) { return QRgb(quint32(qint32(text.trimmed().toLongLong()))); };
    props.TextColor = colour(textcolor);
    props.TextHintColor = colour(texthintcolor);
    props.BackgroundColor = colour(backgroundcolor);
}

namespace {
// The form setedittextproperties reads back: rgb(69, 69, 69) is 0xFF454545 and becomes
// "-12237499".
QString signed_text(QRgb c) { return QString::number(qint32(c)); }
}  // namespace

// Builds the record anew at each call and returns it by value, so a caller may alter its copy
// without touching later ones.
appearancetheme panelhelper::darktheme()
{
    appearancetheme t;
    initall(t);
    // A reference into t; a copy would leave the returned theme without these colours.
    basethemecolors& b = t.BasePanelColors;
    setpanelbackgroundproperties(b.PanelBackgroundProperties, rgb(40, 40, 40), Transparent, 0, 0);
    // Derived from the background, which therefore has to be set first; the same holds for the
    // other two sets.
    b.DividerPanelColor = color_lighten(b.PanelBackgroundProperties.BackgroundColor, 20);
    setbuttonproperties(b.DefaultButtonProperties, rgb(70, 70, 70), color_lighten(rgb(70, 70, 70), 40), 2, 10,
                        LightGray);
    setbuttonproperties(b.CancelButtonProperties, rgb(55, 55, 55), Black, 1, 10, LightGray);
    setbuttonproperties(b.ConfirmButtonProperties, rgb(55, 55, 55), rgb(100, 100, 100), 2, 10, LightGray);
    // With a transparent fill and no border, only the text colour of this style shows.
    setbuttonproperties(b.ClearButtonProperties, Transparent, Transparent, 0, 0, LightGray);
    // The tag walk for plain views has no branch for the web style; this record reaches the screen
    // through depth buttons.
    setbuttonproperties(b.WebButtonProperties, Transparent, Transparent, 0, 0, 0xFF0088EE);
    setpaneltextproperties(b.TextProperties, rgb(150, 150, 150), rgb(69, 69, 69), White, White);
    setedittextproperties(b.EditTextColors, signed_text(LightGray), signed_text(LightGray), signed_text(Black));

    basethemecolors& bar = t.ButtonBarColors;
    setpanelbackgroundproperties(bar.PanelBackgroundProperties, rgb(69, 69, 69), Transparent, 0, 0);
    bar.DividerPanelColor = color_lighten(bar.PanelBackgroundProperties.BackgroundColor, 20);
    setbuttonproperties(bar.DefaultButtonProperties, 0xFF11598C, color_lighten(0xFF11598C, 20), 1, 20, LightGray);
    setbuttonproperties(bar.CancelButtonProperties, Black, Red, 1, 10, White);
    setbuttonproperties(bar.ConfirmButtonProperties, 0xFF00870F, color_lighten(0xFF00870F, 20), 1, 20, White);
    setbuttonproperties(bar.ClearButtonProperties, Transparent, Transparent, 0, 0, LightGray);
    setbuttonproperties(bar.WebButtonProperties, Transparent, Transparent, 0, 0, 0xFF0088EE);
    setpaneltextproperties(bar.TextProperties, LightGray, Gray, White, White);
    setedittextproperties(bar.EditTextColors, signed_text(LightGray), signed_text(LightGray), signed_text(Black));

    basethemecolors& f = t.FormPanelColors;
    // The form is the one set whose panel has a visible outline (1 wide, radius 10); the page
    // panel and the bar have width 0.
    setpanelbackgroundproperties(f.PanelBackgroundProperties, rgb(69, 69, 69), LightGray, 1, 10);
    f.DividerPanelColor = color_lighten(f.PanelBackgroundProperties.BackgroundColor, 20);
    setbuttonproperties(f.DefaultButtonProperties, Black, LightGray, 1, 10, White);
    setbuttonproperties(f.CancelButtonProperties, Black, Red, 1, 10, White);
    setbuttonproperties(f.ConfirmButtonProperties, Black, Green, 1, 10, White);
    setbuttonproperties(f.ClearButtonProperties, Transparent, Transparent, 0, 0, LightGray);
    setbuttonproperties(f.WebButtonProperties, Transparent, Transparent, 0, 0, 0xFF0088EE);
    setpaneltextproperties(f.TextProperties, White, Gray, White, White);
    // Form fields stand on a darkened grey, where the fields of the two other sets are black.
    setedittextproperties(f.EditTextColors, signed_text(White), signed_text(LightGray),
                          signed_text(color_darken(DarkGray, 30)));
    return t;
}

appearancetheme panelhelper::lighttheme()
{
    appearancetheme t;
    initall(t);
    const QRgb dark_text = rgb(69, 69, 69);
    // Converted once and shared by the three sets, so edit fields look the same on page, bar and
    // form in the light theme.
    const QString edit_text = signed_text(dark_text), edit_hint = signed_text(rgb(100, 100, 100)),
                  edit_back = signed_text(LightGray);

    basethemecolors& b = t.BasePanelColors;
    setpanelbackgroundproperties(b.PanelBackgroundProperties, rgb(180, 180, 180), Transparent, 0, 0);
    b.DividerPanelColor = color_lighten(b.PanelBackgroundProperties.BackgroundColor, 20);
    setbuttonproperties(b.DefaultButtonProperties, rgb(200, 200, 200), color_darken(rgb(200, 200, 200), 40), 2, 10,
                        dark_text);
    setbuttonproperties(b.CancelButtonProperties, rgb(200, 200, 200), Black, 1, 10, dark_text);
    setbuttonproperties(b.ConfirmButtonProperties, rgb(200, 200, 200), LightGray, 2, 20, dark_text);
    setbuttonproperties(b.ClearButtonProperties, Transparent, Transparent, 0, 0, dark_text);
    setbuttonproperties(b.WebButtonProperties, Transparent, Transparent, 0, 0, 0xFF0000EE);
    // The title ground is computed just as the divider above, so both have the same colour on a
    // light page.
    setpaneltextproperties(b.TextProperties, rgb(30, 30, 30),
                           color_lighten(b.PanelBackgroundProperties.BackgroundColor, 20), Black, Black);
    setedittextproperties(b.EditTextColors, edit_text, edit_hint, edit_back);

    basethemecolors& bar = t.ButtonBarColors;
    setpanelbackgroundproperties(bar.PanelBackgroundProperties, 0xFF1468A2, Transparent, 0, 0);
    bar.DividerPanelColor = color_lighten(bar.PanelBackgroundProperties.BackgroundColor, 20);
    setbuttonproperties(bar.DefaultButtonProperties, 0xFF11598C, color_darken(0xFF11598C, 20), 1, 20, White);
    setbuttonproperties(bar.CancelButtonProperties, Black, Red, 1, 10, dark_text);
    setbuttonproperties(bar.ConfirmButtonProperties, 0xFF00870F, color_lighten(0xFF00870F, 20), 1, 20, White);
    setbuttonproperties(bar.ClearButtonProperties, Transparent, Transparent, 0, 0, White);
    setbuttonproperties(bar.WebButtonProperties, Transparent, Transparent, 0, 0, 0xFF0000EE);
    setpaneltextproperties(bar.TextProperties, White, rgb(50, 50, 50), dark_text, Black);
    setedittextproperties(bar.EditTextColors, edit_text, edit_hint, edit_back);

    basethemecolors& f = t.FormPanelColors;
    setpanelbackgroundproperties(f.PanelBackgroundProperties, White, LightGray, 1, 10);
    // White has no lighter tint, so this divider is darkened where the other sets lighten theirs.
    f.DividerPanelColor = color_darken(f.PanelBackgroundProperties.BackgroundColor, 20);
    setbuttonproperties(f.DefaultButtonProperties, Black, LightGray, 1, 10, LightGray);
    setbuttonproperties(f.CancelButtonProperties, Black, Red, 1, 10, dark_text);
    setbuttonproperties(f.ConfirmButtonProperties, Black, Green, 1, 10, dark_text);
    setbuttonproperties(f.ClearButtonProperties, Transparent, Transparent, 0, 0, dark_text);
    setbuttonproperties(f.WebButtonProperties, Transparent, Transparent, 0, 0, 0xFF0000EE);
    setpaneltextproperties(f.TextProperties, dark_text, LightGray, dark_text, Black);
    setedittextproperties(f.EditTextColors, edit_text, edit_hint, edit_back);
    return t;
}

// ---- dark mode ----

bool panelhelper::isdarkmode_ios()
{
    if (rt::os_version_text().toDouble() < 13)
        return false;
    // Kept in a variable so that the logged value is the one compared; a style other than dark
    // counts as light.
    const int style = rt::appearance::get().current_style();
    rt::log(log_id, QStringLiteral(">>>>>IsDarkMode_iOS checking ") + QString::number(style));
    return style == rt::appearance::dark;
}

namespace {
// The player's stored choice, when there is one (a store that is not open has none).
std::optional<bool> stored_darkmode()
{
    // Opening the store, the lookup and the read all stand inside the try, so an rt::error from
    // one of them ends as "no choice" and does not reach the caller.
    try {
        rt::kvstore& kvs = theme_settings();
        if (kvs.containskey(QStringLiteral("DarkMode")))
            return rt::read_bool(kvs.get(QStringLiteral("DarkMode")), false);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("DarkMode not readable: ") + e.message());
    }
    // Reached both when the key is missing and after a failed read; callers then go by the
    // desktop.
    return std::nullopt;
}
}  // namespace

bool panelhelper::decide_darkmode()
{
    const std::optional<bool> stored = stored_darkmode();
    // Tests whether a choice exists, not its value: a stored false keeps the light theme even on a
    // dark desktop.
    globalvars::get().darkmode = stored ? *stored : isnightmode();
    return globalvars::get().darkmode;
}

void panelhelper::follow_desktop_appearance()
{
    // A second connection would run the handler twice for each change, so repeated calls do
    // nothing.
    if (following_)
        return;
    following_ = true;
    connect(&rt::appearance::get(), &rt::appearance::changed, this, [](bool dark) {
        if (stored_darkmode())
            return;  // the player's choice holds
        // Set before the pages are walked, because reapplytheme ends in applytheme, which reads
        // this flag. It also stays set when there is no window, for themes applied later.
        globalvars::get().darkmode = dark;
        rt::main_window* w = rt::main_window::instance();
        if (!w)
            return;
        // Hands over whole pages; reapplytheme picks out the panels in them that had a theme
        // before.
        for (rt::page* p : w->nav()->pages())
            reapplytheme(p->root());
    });
}

void panelhelper::applytheme(rt::view* panel, bool recursive)
{
    // Read at each call and not stored with the panel, which is what lets the same panel change
    // theme when it is applied again.
    if (globalvars::get().darkmode)
        applydefaultdarktheme(panel, recursive);
    else
        applydefaultlighttheme(panel, recursive);
}

}  // namespace qv
