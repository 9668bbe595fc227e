#pragma once
// panelhelper: the theme engine. It builds the dark and the light theme, applies a theme to a
// page by walking its views and reading their tags, holds the colour routines of the theme,
// the dark-mode test and the page colours, draws halos and adds ripple overlays to the views
// a layout marks. Dark mode follows the desktop's colour scheme unless the player chose it.
#include <QHash>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/coro.h"
#include "platform/modules.h"
#include "ui/theme_records.h"

namespace qv {

namespace rt {
class view;
class label;
class depth_button;
class dropdown;
class switch_view;
}  // namespace rt

class rippleoverlay;
class orderedmap;

class panelhelper : public rt::code_module {
    Q_OBJECT
public:
    static panelhelper& get();

    // ---- theme records and palettes ----
    static void initall(appearancetheme& theme);
    static void initbasecolors(basethemecolors& set);
    static void setpanelbackgroundproperties(backgroundproperties& props, QRgb backgroundcolor, QRgb bordercolor,
                                             int borderwidth, int cornerradius);
    static void setbuttonproperties(buttonproperties& props, QRgb backgroundcolor, QRgb bordercolor, int borderwidth,
                                    int cornerradius, QRgb textcolor);
    static void setpaneltextproperties(textthemecolors& props, QRgb textcolor, QRgb titletextbackgroundcolor,
                                       QRgb titletextcolor, QRgb emphasistextcolor);
    // The colours arrive as decimal text of the signed colour value.
    static void setedittextproperties(edittextproperties& props, const QString& textcolor, const QString& texthintcolor,
                                      const QString& backgroundcolor);
    static void initstandardbuttonpack() {}
    static appearancetheme darktheme();
    static appearancetheme lighttheme();

    // ---- dark mode ----
    // Whether the desktop shows the dark appearance (false below version 13).
    static bool isdarkmode_ios();
    static bool isnightmode() { return isdarkmode_ios(); }
    // globalvars.darkmode from the stored "DarkMode", else the desktop's appearance.
    static bool decide_darkmode();
    // From now on a change of the desktop's scheme, while no "DarkMode" is stored, sets
    // globalvars.darkmode and applies the theme again to the pages on the stack (reapplytheme).
    void follow_desktop_appearance();
    // The chosen theme (dark or light by globalvars.darkmode) applied to the panel.
    static void applytheme(rt::view* panel, bool recursive = true);
    // The chosen theme again on every panel at or below root that had a theme applied, each
    // with the walk (recursive or not) it had.
    static void reapplytheme(rt::view* root);

    // ---- applying a theme ----
    static void applydefaultdarktheme(rt::view* panel, bool recursive);
    static void applydefaultlighttheme(rt::view* panel, bool recursive);
    static void applypropertiestopanel(rt::view* panel, const appearancetheme& theme, bool recursive);
    static void processview(rt::view* v, const appearancetheme& theme);
    static void applyformcolors(rt::view* panel, const basethemecolors& set);
    static void applybuttonbarcolors(rt::view* panel, const basethemecolors& set);
    static void applypanelchildviewproperties(rt::view* v, const basethemecolors& set);
    static void applybackground(rt::view* v, const backgroundproperties& props);
    static void setborderdrawable(rt::view* v, QRgb color, QRgb bordercolor, int radius, int borderwidth);
    static void applybuttonproperties(rt::view* v, const buttonproperties& props);
    static void fixswiftbuttonxlbltags(rt::view* panel);
    static void chooseswiftbuttonpropertiesandapply(rt::depth_button* button, const basethemecolors& set);
    static void applyswiftbuttonproperties(rt::depth_button* button, const buttonproperties& props);
    static void applyxpcomboboxproperties(rt::dropdown* list, const edittextproperties& colors);
    // The floating-hint text fields of the dialogs (objects with the fields' properties).
    static void applyxpfloattextfield2properties(QObject* field, const edittextproperties& colors);
    static void applybrxpfloattextfield2properties(QObject* field, const edittextproperties& colors);
    static void settextshadow(rt::view* v, QRgb color, double extra, double offsetx, double offsety);
    static void applylabelshadow(rt::label* label, QRgb color);
    static void views_applytextshadow(rt::view* panel, QRgb color);
    static void views_applytextshadowhaving(rt::view* panel, QRgb textcolor, QRgb shadowcolor);
    // A tag as the engine reads it; nullopt when it cannot be read as text.
    static std::optional<QString> tag_text(const QVariant& tag);

    // ---- colours ----
    static QList<int> getargb(QRgb color);  // alpha, red, green, blue
    // "#rrggbb" to the signed colour value; a text that cannot be read gives opaque black
    // and a log line.
    static double getcolor(const QString& hex);
    static QRgb color_darken(QRgb color, int percent);
    static QRgb color_lighten(QRgb color, int percent);
    static bool iscolordark(QRgb color);
    static QRgb autotextcolorfrombackground(QRgb backgroundcolor);
    static QRgb getautotextcolor(QRgb backgroundcolor, QRgb forlight, QRgb fordark);
    // The least contrast of text on its ground (WCAG body text); pictures, large marks and large
    // text read 3:1.
    static constexpr double text_ratio = 4.5;
    static constexpr double large_text_ratio = 3.0;
    // Large text: 24 px, or 18.7 px bold (WCAG's 18 and 14 points).
    static bool large_text(double size, bool bold);
    // The least contrast a text of that size needs: large_text_ratio for large text, else
    // text_ratio.
    static double least_text_ratio(double size, bool bold);
    // The same for a view's text as it is drawn (a label at its drawn size, a button's caption at
    // its size and weight).
    static double least_text_ratio(const rt::view* v);
    // The contrast ratio of two opaque colours (WCAG relative luminance), 1 to 21.
    static double contrast_ratio(QRgb a, QRgb b);
    // The colour itself when it has the ratio against the ground; else the least shade (mixed
    // with black) or tint (mixed with white) of it that has it, away from the ground first.
    static QRgb readable_on(QRgb color, QRgb ground, double ratio = 3.0);
    // The colour a view's content is drawn on: its own opaque colour, else its nearest ancestor's,
    // else the page colour.
    static QRgb ground_of(const rt::view* v);
    static QString getautoclickcolor(const rt::view* v);
    static QImage replacecolor(const QImage& bmp, QRgb oldcolor, QRgb newcolor, bool keepalpha);
    static QRgb getcolorbackground();
    static QRgb getcolorbackgrounddarker();
    static QRgb getcolorbackgroundwithblack();
    static QRgb getcolortext();
    // Text shadows: light grey in the dark setting, dark grey in the light one.
    static QRgb getcolorshadow();
    static QRgb getcolorbackground2(bool isdark);
    static QRgb getcolorbackgrounddarker2(bool isdark);
    static QRgb getcolorbackgroundwithblack2(bool isdark);
    static QRgb getcolortext2(bool isdark);

    // The views of the panel's page that the theme and mirroring walk: every view below it
    // (recursive) or its direct children, leaving out dialogs over the panel (overlays), which
    // keep their own colours and direction.
    static QList<rt::view*> page_views(const rt::view* panel, bool recursive);

    // ---- right-to-left mirroring (panelhelper_flip.cpp) ----
    // Mirrors every view below the panel inside its own parent (Left = parent width - Left -
    // Width, fractions kept), swaps the arrow glyphs of labels and buttons, mirrors image views
    // and turns floating-hint text fields to the right. A scroll view's content panel stays
    // where its scroll view keeps it; the views inside it are mirrored in the content width.
    static void fliplayout(rt::view* panel, bool fliptextalignment);
    // The view's transform becomes the pure scale (-1 or 1, -1 or 1) about its centre.
    static void flipview(rt::view* v, bool flipvertically, bool fliphorizontally);
    // The view's picture drawn again into its own drawing layer, turned by the angle (degrees,
    // clockwise) about its centre, then the view mirrored when asked.
    static void rotateandflip(rt::view* v, int angle, bool mirror);
    // The one-character arrow texts that mirroring swaps ("" when the text is none of them).
    static QString flipped_arrow(const QString& text);

    // ---- view lookup (panelhelper_views.cpp) ----
    // A tag as lookups compare it: null "null", a QObject its class name, other values their
    // runtime text; nullopt when it cannot be read as text.
    static std::optional<QString> tag_lookup_text(const QVariant& tag);
    // The last view below the parent whose tag text equals tag; nullptr when none.
    static rt::view* get_view_by_tag(const QString& tag, const rt::view* parent);
    // The object a value holds (as a view's tag: composite views hold themselves), or nullptr.
    static QObject* tag_object(const QVariant& tag);
    // A class name without its namespaces ("qv::floattextfield2" -> "floattextfield2").
    static QString short_class_name(const QObject* o);
    // The last switch below the parent whose own tag (switch_tag) reads as tag; nullptr when none.
    static rt::switch_view* get_xpswitch_by_tag(const QString& tag, const rt::view* parent);
    // Tag text -> view for every view below the parent with a non-empty tag text (later wins).
    static QHash<QString, rt::view*> gettagmap(const rt::view* parent);
    // The same pairs in traversal order (values hold QPointer<rt::view>).
    static orderedmap gettagmap_xp(const rt::view* parent);
    static QVariantList getviewtagsfromlist(const QList<rt::view*>& views);
    // Labels below the parent whose tag text holds text and not "NormalizeExclude".
    static QList<rt::label*> getlabelsfrompanel(const rt::view* parent, const QString& text);

    // ---- removal ----
    static void removelabelsfrompanel(rt::view* parent);
    // Removes the view from its parent; the result is an empty reference (callers make a new view).
    static rt::view* removepanelcompatible(rt::view* v);

    // ---- overlay tag texts ("AddOverlay:<event>:<tag>+<overlap>") ----
    static QString geteventvalue(const QString& text);  // "" when there is no second field
    static QString gettag(const QString& text);
    static int getoverlap(const QString& text);  // 0 when the piece after "+" is no number

    // ---- geometry ----
    static void centerviewhorizontallyinparent(rt::view* v);
    static void centerviewverticallyinparent(rt::view* v);
    static void centerviewinparent(rt::view* v);
    static void centerwithotherview(rt::view* v, const rt::view* other);
    static int getbottom(const rt::view* v);
    static int getviewbottom(const rt::view* v) { return getbottom(v); }
    static int getmaxcontentbottom(const rt::view* parent);
    static int getmaxcontentright(const rt::view* parent);
    static int getmincontentleft(const rt::view* parent);
    static int getmincontenttop(const rt::view* parent);
    // Width and height read as numbers (texts such as "120" too); throws rt::number_format_error.
    static void setwidthandheight(rt::view* v, const QVariant& width, const QVariant& height);
    static void setwidthandheightlist(const QList<rt::view*>& views, int width, int height);
    // The view to the new size and every view below it scaled in size by the same ratios
    // (positions stay).
    static void setwidthandheightandallchildren(rt::view* v, int width, int height);
    // Banner height for a page height: 32 up to 400, 50 below 720, else 100.
    static int calc_ad_height(int width, int height);

    // ---- backgrounds, gradients and borders (panelhelper_backgrounds.cpp) ----
    static void setgradient(rt::view* v, QRgb first, QRgb second);
    // A picture of the gradient (orientations as "LEFT_RIGHT", "TOP_BOTTOM", "TL_BR", ...)
    // behind the view's other children, at the view's size.
    static void setgradientbackground(rt::view* v, const QList<QRgb>& colors, const QString& orientation);
    // The gradient picture of that size (also for callers that draw it themselves).
    static QImage gradient_bitmap(int width, int height, const QList<QRgb>& colors, const QString& orientation);
    // The view's dashed outline (4 drawn, 2 blank), added or recoloured.
    static void adddashedborder(rt::view* v, QRgb color);
    static void setbackgroundimage(rt::view* v, const QString& dir, const QString& filename, bool keepaspectratio);
    static void setbackgroundimage2(rt::view* v, const QImage& bmp, bool keepaspectratio);

    // ---- halo and ripple overlays ----
    // The disc drawn, then shown growing and fading at (x, y) of parent; makeasync yields first.
    static QCoro::Task<void> createhaloeffect(rt::view* parent, int x, int y, QRgb color, int radius, int duration,
                                              bool makeasync);
    static QCoro::Task<void> createhaloeffecthelper(rt::view* parent, QImage bmp, int x, int y, QRgb clr, int radius,
                                                    int duration);
    // An overlay in touch mode for every view below the panel whose tag holds "AddOverlay".
    static QList<std::shared_ptr<rippleoverlay>> addrippleoverlaystoviewswithtags(rt::view* panel, rt::sub_host* module,
                                                                                  int memorylimit);

private:
    panelhelper();
    bool following_ = false;
};

}  // namespace qv
