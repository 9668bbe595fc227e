// panelhelper: applying a theme to a page by the views' tags, text shadows.
#include <QMetaObject>

#include "platform_ui/depth_button.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/colorsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {

// Colours a tree of views by what their tags say. Applying a theme notes on the panel how deep the
// walk goes, gives the captions of depth buttons their tags, paints the panel and then visits the
// views of its page. Each visit first picks a colour set (form, button bar or page) and then a
// style within it, from the object the tag holds or from its text. The noted walk lets
// reapplytheme repeat the work after a change of scheme. Text shadows are walks of their own, over
// labels.
rt::view* view_property(QObject* o, const char* name)
{
    return qobject_cast<rt::view*>(o->property(name).value<QObject*>());
}

// Set by name: a name the field's class does not declare makes a dynamic property and raises no
// error, so the spelling has to match the field's.
void set_colour_property(QObject* o, const char* name, QRgb c) { o->setProperty(name, QVariant::fromValue(uint(c))); }

}  // namespace

std::optional<QString> panelhelper::tag_text(const QVariant& tag)
{
    // A null tag is empty text, not nullopt: untagged views still get the plain text colour, while
    // callers turn nullopt into "SkipTheme".
    if (tag.isNull())
        return QString();
    // Tested before the text conversion, so that a tag holding an object reads as its class name,
    // namespaces included.
    if (tag.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        const QObject* o = tag.value<QObject*>();
        return o ? QString::fromLatin1(o->metaObject()->className()) : QString();
    }
    if (tag.canConvert<QString>())
        return tag.toString();
    return std::nullopt;
}

namespace {
// The walk a panel got its theme with, so that a change of scheme can repeat it.
constexpr const char* theme_walk_property = "qv_theme_recursive";
// Kept as a dynamic property on the panel itself, so it goes when the panel goes. A later theme
// call overwrites it, and the last walk is the one repeated.
void remember_walk(rt::view* panel, bool recursive)
{
    if (panel)
        panel->setProperty(theme_walk_property, recursive);
}
}  // namespace

QList<rt::view*> panelhelper::page_views(const rt::view* panel, bool recursive)
{
    QList<rt::view*> out;
    if (!panel)
        return out;
    // Compared with the panel's own overlay, not with nullptr: a walk started inside a dialog
    // keeps that dialog's views, and one started on a page leaves them out.
    const rt::view* own = panel->enclosing_overlay();
    for (rt::view* v : recursive ? panel->views_below() : panel->child_views())
        if (v->enclosing_overlay() == own)
            out << v;
    return out;
}

void panelhelper::reapplytheme(rt::view* root)
{
    if (!root)
        return;
    // The root stands first, so panels below it that were themed on their own are done after it
    // and their own walk has the last word.
    QList<rt::view*> panels{root};
    panels.append(page_views(root, true));
    for (rt::view* p : panels) {
        // An invalid value means the panel never had a theme; toBool alone could not tell that
        // from a walk stored as false.
        const QVariant walk = p->property(theme_walk_property);
        if (walk.isValid())
            applytheme(p, walk.toBool());
    }
}

void panelhelper::applydefaultdarktheme(rt::view* panel, bool recursive)
{
    // Noted on the panel named by the caller only; the forms and bars met on the way are reached
    // again through its walk.
    remember_walk(panel, recursive);
    const appearancetheme theme = darktheme();
    // Has to come before the walk, which reads the tags it changes. It covers the whole page below
    // the panel even when the walk itself takes only direct children.
    fixswiftbuttonxlbltags(panel);
    applypropertiestopanel(panel, theme, recursive);
}

void panelhelper::applydefaultlighttheme(rt::view* panel, bool recursive)
{
    remember_walk(panel, recursive);
    const appearancetheme theme = lighttheme();
    // The same order as in the dark variant: captions first, then the walk that reads them.
    fixswiftbuttonxlbltags(panel);
    applypropertiestopanel(panel, theme, recursive);
}

void panelhelper::applypropertiestopanel(rt::view* panel, const appearancetheme& theme, bool recursive)
{
    if (!panel)
        return;
    // The panel gets the page background whatever its own tag says; tags count from the views
    // below it on.
    applybackground(panel, theme.BasePanelColors.PanelBackgroundProperties);
    for (rt::view* v : page_views(panel, recursive))
        processview(v, theme);
}

void panelhelper::processview(rt::view* v, const appearancetheme& theme)
{
    rt::view* parent = v->parent_view();
    const QString parent_tag = parent ? tag_text(parent->tag()).value_or(QString()) : QString();
    // An unreadable tag excludes the view itself, but on the parent it merely counts as "not a
    // form".
    const QString tag = tag_text(v->tag()).value_or(QStringLiteral("SkipTheme"));
    if (tag == QLatin1String("Form"))
        applyformcolors(v, theme.FormPanelColors);
    else if (tag == QLatin1String("ButtonBar"))
        applypanelchildviewproperties(v, theme.ButtonBarColors);
    else if (parent_tag != QLatin1String("Form"))
        applypanelchildviewproperties(v, theme.BasePanelColors);
    // else: a direct child of a form panel, which its form walk has styled
}

void panelhelper::applyformcolors(rt::view* panel, const basethemecolors& set)
{
    // page_views leaves out the panel, so its own background is painted here. Its views are then
    // styled from the set passed in.
    applybackground(panel, set.PanelBackgroundProperties);
    for (rt::view* v : page_views(panel, true))
        applypanelchildviewproperties(v, set);
}

// Bars and forms share one walk and differ by the set. A bar nested in a form is painted with the
// form's set; the recursion ends because each call starts lower in the tree.
void panelhelper::applybuttonbarcolors(rt::view* panel, const basethemecolors& set) { applyformcolors(panel, set); }

void panelhelper::applypanelchildviewproperties(rt::view* v, const basethemecolors& set)
{
    // The held object is asked before the text, since its text would be a class name and not a
    // style.
    if (QObject* o = tag_object(v->tag())) {
        if (auto* db = qobject_cast<rt::depth_button*>(o))
            return chooseswiftbuttonpropertiesandapply(db, set);
        // These fields are known by class name, without a cast, so this code needs no header of
        // theirs.
        const QString cls = short_class_name(o);
        if (cls == QLatin1String("borderfloattextfield"))
            return applybrxpfloattextfield2properties(o, set.EditTextColors);
        if (cls == QLatin1String("floattextfield2"))
            return applyxpfloattextfield2properties(o, set.EditTextColors);
        if (auto* dd = qobject_cast<rt::dropdown*>(o))
            return applyxpcomboboxproperties(dd, set.EditTextColors);
    }
    // Objects of other classes arrive here too, with their class name as the text.
    const QString tag = tag_text(v->tag()).value_or(QStringLiteral("SkipTheme"));
    if (tag == QLatin1String("SkipTheme"))
        return;
    if (tag == QLatin1String("Emphasis")) {
        v->set_text_color(set.TextProperties.EmphasisTextColor);
    } else if (tag == QLatin1String("Title")) {
        v->set_text_color(set.TextProperties.TitleTextColor);
        v->set_color(set.TextProperties.TitleTextBackgroundColor);
    } else if (tag == QLatin1String("EditText")) {
        v->set_text_color(set.EditTextColors.TextColor);
        v->set_color(set.EditTextColors.BackgroundColor);
        // The fill follows the theme, but the outline is fixed: dark grey, 1 wide, radius 10. It
        // is built as a record so that it takes the same path as panel backgrounds.
        backgroundproperties edit;
        edit.Initialize();
        setpanelbackgroundproperties(edit, set.EditTextColors.BackgroundColor, xcolors::DarkGray, 1, 10);
        applybackground(v, edit);
    } else if (tag == QLatin1String("Divider")) {
        v->set_color(set.DividerPanelColor);
    } else if (!tag.contains(QLatin1String("Button"))) {
        // Also the case of an untagged view, whose empty text holds no "Button". The test is
        // case-sensitive and stands before the named button styles, which all contain that word.
        v->set_text_color(set.TextProperties.TextColor);  // views without text ignore it
    } else if (tag == QLatin1String("DefaultButton")) {
        applybuttonproperties(v, set.DefaultButtonProperties);
    } else if (tag == QLatin1String("ConfirmButton")) {
        applybuttonproperties(v, set.ConfirmButtonProperties);
    } else if (tag == QLatin1String("CancelButton")) {
        applybuttonproperties(v, set.CancelButtonProperties);
    } else if (tag == QLatin1String("ClearButton")) {
        applybuttonproperties(v, set.ClearButtonProperties);
    } else if (tag == QLatin1String("ButtonBar")) {
        applybuttonbarcolors(v, set);
    }
    // any other tag holding "Button" stays as designed
}

void panelhelper::applybackground(rt::view* v, const backgroundproperties& props)
{
    setborderdrawable(v, props.BackgroundColor, props.BorderColor, props.CornerRadius, props.BorderWidth);
}

// Reorders the arguments for the view call, which wants the width before the border colour and the
// radius last.
void panelhelper::setborderdrawable(rt::view* v, QRgb color, QRgb bordercolor, int radius, int borderwidth)
{
    v->set_color_and_border(color, borderwidth, bordercolor, radius);
}

// For plain views, which take width and radius from the record as well as the colours.
void panelhelper::applybuttonproperties(rt::view* v, const buttonproperties& props)
{
    const backgroundproperties& b = props.ButtonBackgroundProperties;
    setborderdrawable(v, b.BackgroundColor, b.BorderColor, b.CornerRadius, b.BorderWidth);
    v->set_text_color(props.TextColor);
}

void panelhelper::fixswiftbuttonxlbltags(rt::view* panel)
{
    if (!panel)
        return;
    // The caption takes the tag of the button's base view, so that the walk classes both alike.
    // With a null tag, its own visit would give it the set's plain text colour instead of the
    // button's.
    for (rt::view* v : page_views(panel, true))
        if (auto* db = qobject_cast<rt::depth_button*>(tag_object(v->tag())))
            db->xlbl()->set_tag(db->mbase()->tag());
}

void panelhelper::chooseswiftbuttonpropertiesandapply(rt::depth_button* button, const basethemecolors& set)
{
    // The style comes from button_tag, because the view's ordinary tag holds the button object. A
    // text that matches no style leaves the button's colours alone.
    const QString tag = tag_text(button->button_tag()).value_or(QString());
    if (tag == QLatin1String("DefaultButton"))
        applyswiftbuttonproperties(button, set.DefaultButtonProperties);
    else if (tag == QLatin1String("ConfirmButton"))
        applyswiftbuttonproperties(button, set.ConfirmButtonProperties);
    else if (tag == QLatin1String("CancelButton"))
        applyswiftbuttonproperties(button, set.CancelButtonProperties);
    else if (tag == QLatin1String("ClearButton"))
        applyswiftbuttonproperties(button, set.ClearButtonProperties);
    else if (tag == QLatin1String("WebButton"))
        applyswiftbuttonproperties(button, set.WebButtonProperties);
}

void panelhelper::applyswiftbuttonproperties(rt::depth_button* button, const buttonproperties& props)
{
    // Only colours are passed; the border width and corner radius in the record have no effect on
    // depth buttons.
    button->set_colors(props.ButtonBackgroundProperties.BackgroundColor, props.ButtonBackgroundProperties.BorderColor);
    button->xlbl()->set_text_color(props.TextColor);
}

void panelhelper::applyxpcomboboxproperties(rt::dropdown* list, const edittextproperties& colors)
{
    // With a border width of 0 the border colour does not matter; only the radius of 5 shapes the
    // list.
    list->set_color_and_border(colors.BackgroundColor, 0, 0, 5);
    list->set_text_color(colors.TextColor);
}

void panelhelper::applyxpfloattextfield2properties(QObject* field, const edittextproperties& colors)
{
    // The inner view is found by property name; when the field has none, the lookup gives nullptr
    // and just the hint colour is set.
    if (rt::view* tf = view_property(field, "textfield")) {
        tf->set_color_and_border(colors.BackgroundColor, 0, 0, 5);
        tf->set_text_color(colors.TextColor);
    }
    set_colour_property(field, "nonfocusedhintcolor", colors.TextHintColor);
    // Comes last, once the new colours are in place. The call goes by name through the
    // meta-object, so "update" has to be a slot or an invokable method there.
    QMetaObject::invokeMethod(field, "update");
}

void panelhelper::applybrxpfloattextfield2properties(QObject* field, const edittextproperties& colors)
{
    // The accent is the same in both themes; the other colours below follow the set.
    set_colour_property(field, "hintcolor", colorsextra::get().dodgerblue);
    set_colour_property(field, "nonfocusedhintcolor", colors.TextHintColor);
    // Four shades come from one theme colour: the fill is 10 darker without focus and unchanged
    // with it, and the border is lightened by 10 or 20.
    set_colour_property(field, "backgroundcolorofffocus", color_darken(colors.BackgroundColor, 10));
    set_colour_property(field, "backgroundcoloronfocus", colors.BackgroundColor);
    set_colour_property(field, "colorborderofffocus", color_lighten(colors.BackgroundColor, 10));
    set_colour_property(field, "colorborderonfocus", color_lighten(colors.BackgroundColor, 20));
    // The parts that show text, each skipped when the field has no such view.
    for (const char* name : {"textfield", "lblclear", "lblv"})
        if (rt::view* v = view_property(field, name))
            v->set_text_color(colors.TextColor);
    QMetaObject::invokeMethod(field, "update");
}

// ---- text shadows ----

void panelhelper::settextshadow(rt::view* v, QRgb color, double /*extra*/, double offsetx, double offsety)
{
    // Views that are not labels, and nullptr, fail the cast and are left as they are.
    if (auto* l = qobject_cast<rt::label*>(v))
        l->set_shadow(color, offsetx, offsety, 1.0);
}

void panelhelper::applylabelshadow(rt::label* label, QRgb color) { settextshadow(label, color, 1, 1, 1); }

void panelhelper::views_applytextshadow(rt::view* panel, QRgb color)
{
    // An unreadable tag compares as different from "SkipTheme", so such a label does get a shadow,
    // although the theme walk passes it over.
    for (rt::view* v : page_views(panel, true))
        if (qobject_cast<rt::label*>(v) && tag_text(v->tag()) != QStringLiteral("SkipTheme"))
            settextshadow(v, color, 1, 1, 1);
}

void panelhelper::views_applytextshadowhaving(rt::view* panel, QRgb textcolor, QRgb shadowcolor)
{
    // Picks labels by their present text colour, alpha included, so it has to run after the theme
    // has set those colours; a label of nearly the same shade is not matched.
    for (rt::view* v : page_views(panel, true))
        if (auto* l = qobject_cast<rt::label*>(v); l && l->text_color() == textcolor)
            settextshadow(l, shadowcolor, 1, 1, 1);
}

}  // namespace qv
