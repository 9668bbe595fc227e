// The theme: palettes, the tag rules of the page walk, depth buttons, text entry views, text
// shadows, dark mode from the desktop, and a sample page saved in dark, light and Arabic.
#include <QObject>
#include <QVariantMap>

#include "platform_ui/depth_button.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/label.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/text_field.h"
#include "theme_fixture.h"
#include "ui/panelhelper.h"
#include "ui/theme_settings.h"

using namespace qv;
using namespace qv::xcolors;
using ph = panelhelper;

namespace qv::test {

// Stands for the dialogs' bordered floating-hint text field: the theme sets its properties.
class borderfloattextfield : public QObject {
    Q_OBJECT
public:
    // Counts the calls of update(), so a test can tell both that the theme asked for a refresh and
    // that it asked just once.
    int updates = 0;
    // Q_INVOKABLE puts the method in the meta-object, so it can be called by name through a plain
    // QObject pointer, without knowing this class.
    Q_INVOKABLE void update() { ++updates; }
};

}  // namespace qv::test

namespace {

using qv::test::theme_test;

// Gives the label the marker text colour (1, 2, 3). A test that still finds this colour after a
// walk knows that no rule touched the label's text. The background is not set here.
rt::label* add_label(rt::view* parent, const QString& text, double l, double t, double w, double h,
                     const QVariant& tag = {})
{
    auto* lbl = new rt::label;
    lbl->set_text(text);
    lbl->set_tag(tag);
    lbl->set_text_color(qRgb(1, 2, 3));
    parent->add_view(lbl, l, t, w, h);
    return lbl;
}

// The default colour (9, 9, 9) is the background marker: a panel that still has it after a walk
// was given no background by the theme.
rt::view* add_panel(rt::view* parent, double l, double t, double w, double h, const QVariant& tag = {},
                    QRgb color = qRgb(9, 9, 9))
{
    auto* p = new rt::view;
    p->set_tag(tag);
    p->set_color(color);
    parent->add_view(p, l, t, w, h);
    return p;
}

// ---- palettes ----

TEST(theme_records, initall_leaves_every_colour_and_size_zero)
{
    appearancetheme t;
    ph::initall(t);
    EXPECT_TRUE(t.IsInitialized);
    // The initialised flag has to be set on the nested records of all three sets too, while
    // colours and radii stay zero. A palette is expected to fill in the values afterwards.
    for (const basethemecolors* s : {&t.BasePanelColors, &t.ButtonBarColors, &t.FormPanelColors}) {
        EXPECT_TRUE(s->IsInitialized);
        EXPECT_TRUE(s->PanelBackgroundProperties.IsInitialized);
        EXPECT_TRUE(s->WebButtonProperties.ButtonBackgroundProperties.IsInitialized);
        EXPECT_TRUE(s->EditTextColors.IsInitialized);
        EXPECT_EQ(s->PanelBackgroundProperties.BackgroundColor, 0u);
        EXPECT_EQ(s->DefaultButtonProperties.ButtonBackgroundProperties.CornerRadius, 0);
        EXPECT_EQ(s->TextProperties.TextColor, 0u);
        EXPECT_EQ(s->DividerPanelColor, 0u);
    }
    // Initialize() on a single record does not reach down into its nested records, which is why
    // initall has to visit them itself.
    buttonproperties fresh;
    fresh.Initialize();
    EXPECT_FALSE(fresh.ButtonBackgroundProperties.IsInitialized);
}

TEST(theme_records, palettes_hold_the_table_values)
{
    const appearancetheme d = ph::darktheme(), l = ph::lighttheme();
    // Each row pairs a value read from a palette with the one expected. Both are full 32-bit
    // colours: qRgb sets alpha to 255, so qRgb values and 0xFF... literals compare directly. The
    // dark base divider is the one derived row: it must equal the panel grey (40, 40, 40)
    // lightened by 20.
    struct value_case {
        const char* what;
        QRgb got, want;
    } cases[] = {
        {"dark base panel", d.BasePanelColors.PanelBackgroundProperties.BackgroundColor, qRgb(40, 40, 40)},
        {"dark base default border", d.BasePanelColors.DefaultButtonProperties.ButtonBackgroundProperties.BorderColor,
         qRgb(98, 98, 98)},
        {"dark bar default border", d.ButtonBarColors.DefaultButtonProperties.ButtonBackgroundProperties.BorderColor,
         qRgb(20, 106, 168)},
        {"dark bar confirm border", d.ButtonBarColors.ConfirmButtonProperties.ButtonBackgroundProperties.BorderColor,
         qRgb(0, 162, 18)},
        {"dark form divider", d.FormPanelColors.DividerPanelColor, qRgb(82, 82, 82)},
        {"dark form edit back", d.FormPanelColors.EditTextColors.BackgroundColor, qRgb(47, 47, 47)},
        {"dark base edit back", d.BasePanelColors.EditTextColors.BackgroundColor, Black},
        {"dark web text", d.FormPanelColors.WebButtonProperties.TextColor, 0xFF0088EE},
        {"dark base text", d.BasePanelColors.TextProperties.TextColor, qRgb(150, 150, 150)},
        {"dark base divider", d.BasePanelColors.DividerPanelColor, ph::color_lighten(qRgb(40, 40, 40), 20)},
        {"light base default border", l.BasePanelColors.DefaultButtonProperties.ButtonBackgroundProperties.BorderColor,
         qRgb(120, 120, 120)},
        {"light bar default border", l.ButtonBarColors.DefaultButtonProperties.ButtonBackgroundProperties.BorderColor,
         qRgb(13, 71, 112)},
        {"light title back", l.BasePanelColors.TextProperties.TitleTextBackgroundColor, qRgb(216, 216, 216)},
        {"light form divider", l.FormPanelColors.DividerPanelColor, qRgb(204, 204, 204)},
        {"light bar panel", l.ButtonBarColors.PanelBackgroundProperties.BackgroundColor, 0xFF1468A2},
        {"light form default text", l.FormPanelColors.DefaultButtonProperties.TextColor, LightGray},
        {"light edit hint", l.FormPanelColors.EditTextColors.TextHintColor, qRgb(100, 100, 100)},
        {"light web text", l.BasePanelColors.WebButtonProperties.TextColor, 0xFF0000EE},
    };
    // The row's name is printed on failure, since the line number would be the same for every row.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(d.FormPanelColors.PanelBackgroundProperties.CornerRadius, 10);
    EXPECT_EQ(l.BasePanelColors.ConfirmButtonProperties.ButtonBackgroundProperties.CornerRadius, 20);
    EXPECT_EQ(d.ButtonBarColors.DefaultButtonProperties.ButtonBackgroundProperties.BorderWidth, 1);
}

// ---- the page walk ----

// A page with a form (a label, and a label inside a panel in it), a button bar with a label,
// an untagged panel with a label, and a plain label.
struct walk_page {
    // The page root is passed in, not created here; everything else hangs below it.
    rt::view* root;
    rt::view *form, *form_inner, *bar, *plain_panel;
    rt::label *form_label, *deep_label, *bar_label, *inner_label, *label;
    // Builds two levels below the form (form, form_inner, deep_label) but only one below the bar.
    // That extra level is what tells the recursive and the direct walk apart. form_inner and
    // plain_panel carry no tag, so the walk has only their place in the tree to go by.
    explicit walk_page(rt::view* r) : root(r)
    {
        form = add_panel(root, 10, 10, 300, 200, QStringLiteral("Form"));
        form_label = add_label(form, "in form", 10, 10, 100, 20);
        form_inner = add_panel(form, 10, 40, 200, 100);
        deep_label = add_label(form_inner, "deep", 5, 5, 100, 20);
        bar = add_panel(root, 0, 600, 375, 60, QStringLiteral("ButtonBar"));
        bar_label = add_label(bar, "bar", 10, 10, 100, 20);
        plain_panel = add_panel(root, 10, 300, 300, 100);
        inner_label = add_label(plain_panel, "inner", 10, 10, 100, 20);
        label = add_label(root, "plain", 10, 420, 100, 20);
    }
};

// With false the page walk visits only the root's direct children, but a form or a bar styles its
// own content with its own set. So deep_label gets the form colours through the untagged
// form_inner, while inner_label, in an untagged panel directly on the page, keeps its marker
// colour.
TEST_F(theme_test, walk_of_direct_children_styles_forms_bars_and_leaves_inner_panels)
{
    walk_page p(push_page()->root());
    const appearancetheme t = ph::darktheme();
    ph::applydefaultdarktheme(p.root, false);
    EXPECT_EQ(p.root->color(), t.BasePanelColors.PanelBackgroundProperties.BackgroundColor);
    EXPECT_EQ(p.form->color(), t.FormPanelColors.PanelBackgroundProperties.BackgroundColor);
    EXPECT_EQ(p.form->corner_radius(), 10);
    EXPECT_EQ(p.form_label->text_color(), t.FormPanelColors.TextProperties.TextColor);
    EXPECT_EQ(p.deep_label->text_color(), t.FormPanelColors.TextProperties.TextColor);
    EXPECT_EQ(p.bar->color(), t.ButtonBarColors.PanelBackgroundProperties.BackgroundColor);
    EXPECT_EQ(p.bar_label->text_color(), t.ButtonBarColors.TextProperties.TextColor);
    EXPECT_EQ(p.plain_panel->color(), qRgb(9, 9, 9));       // only form, bar and page get a background
    EXPECT_EQ(p.inner_label->text_color(), qRgb(1, 2, 3));  // not reached
    EXPECT_EQ(p.label->text_color(), t.BasePanelColors.TextProperties.TextColor);
}

// With true the walk also goes into the containers with the base set, and this overrides some of
// what they did: deep_label and bar_label end with the base text colour. form_label, a direct
// child of the form, keeps the form colour, and so do the form and bar backgrounds.
TEST_F(theme_test, recursive_walk_leaves_the_base_set_on_views_deeper_than_a_form_child)
{
    walk_page p(push_page()->root());
    const appearancetheme t = ph::lighttheme();
    ph::applydefaultlighttheme(p.root, true);
    EXPECT_EQ(p.form->color(), t.FormPanelColors.PanelBackgroundProperties.BackgroundColor);
    EXPECT_EQ(p.form_label->text_color(), t.FormPanelColors.TextProperties.TextColor);
    EXPECT_EQ(p.deep_label->text_color(), t.BasePanelColors.TextProperties.TextColor);
    EXPECT_EQ(p.bar->color(), t.ButtonBarColors.PanelBackgroundProperties.BackgroundColor);
    EXPECT_EQ(p.bar_label->text_color(), t.BasePanelColors.TextProperties.TextColor);
    EXPECT_EQ(p.inner_label->text_color(), t.BasePanelColors.TextProperties.TextColor);
    EXPECT_EQ(p.plain_panel->color(), qRgb(9, 9, 9));
    // Applying the same theme again changes nothing.
    const QRgb before = p.deep_label->text_color();
    // Runs on views that are already styled, so it would show any rule that builds on the current
    // colour instead of on the palette.
    ph::applydefaultlighttheme(p.root, true);
    EXPECT_EQ(p.deep_label->text_color(), before);
}

// The same bar is themed twice, and the flag decides which set wins. With false only the form
// reaches it, and the bar takes the form's panel background. With true the page walk reaches the
// bar as well and gives it the bar set.
TEST_F(theme_test, button_bar_inside_a_form_takes_the_bar_set_from_the_page_walk)
{
    rt::view* root = push_page()->root();
    rt::view* form = add_panel(root, 0, 0, 300, 300, QStringLiteral("Form"));
    rt::view* bar = add_panel(form, 0, 200, 300, 60, QStringLiteral("ButtonBar"));
    const appearancetheme t = ph::darktheme();
    ph::applydefaultdarktheme(root, false);
    EXPECT_EQ(bar->color(), t.FormPanelColors.PanelBackgroundProperties.BackgroundColor);
    ph::applydefaultdarktheme(root, true);
    EXPECT_EQ(bar->color(), t.ButtonBarColors.PanelBackgroundProperties.BackgroundColor);
}

// Calls the rule for one view directly, without a walk, so each result depends only on the tag and
// the set passed in. The form set is used for every case.
TEST_F(theme_test, tags_select_the_styling_of_one_view)
{
    rt::view* root = push_page()->root();
    basethemecolors set = ph::darktheme().FormPanelColors;
    // Expected text colour, background and corner radius for one tag. The markers (1, 2, 3) and
    // (9, 9, 9) and radius 0 mean that the rule must leave that property alone.
    struct tag_case {
        QVariant tag;
        QRgb text, back;
        int radius;
    } cases[] = {
        {QStringLiteral("Emphasis"), set.TextProperties.EmphasisTextColor, qRgb(9, 9, 9), 0},
        {QStringLiteral("Title"), set.TextProperties.TitleTextColor, set.TextProperties.TitleTextBackgroundColor, 0},
        {QStringLiteral("EditText"), set.EditTextColors.TextColor, set.EditTextColors.BackgroundColor, 10},
        {QStringLiteral("Divider"), qRgb(1, 2, 3), set.DividerPanelColor, 0},
        {QStringLiteral("DefaultButton"), set.DefaultButtonProperties.TextColor,
         set.DefaultButtonProperties.ButtonBackgroundProperties.BackgroundColor, 10},
        {QStringLiteral("CancelButton"), set.CancelButtonProperties.TextColor,
         set.CancelButtonProperties.ButtonBackgroundProperties.BackgroundColor, 10},
        {QStringLiteral("defaultbutton"), set.TextProperties.TextColor, qRgb(9, 9, 9), 0},  // case counts
        {QStringLiteral("WebButton"), qRgb(1, 2, 3), qRgb(9, 9, 9), 0},  // a plain view stays as designed
        {QStringLiteral("MyButton"), qRgb(1, 2, 3), qRgb(9, 9, 9), 0},
        {QStringLiteral("SkipTheme"), qRgb(1, 2, 3), qRgb(9, 9, 9), 0},
        {QVariant(), set.TextProperties.TextColor, qRgb(9, 9, 9), 0},
        {QVariantMap{{"a", 1}}, qRgb(1, 2, 3), qRgb(9, 9, 9), 0},  // unreadable tag: left alone
    };
    // Each case gets a new label, so no styling carries over from the case before.
    for (const auto& c : cases) {
        rt::label* l = add_label(root, "x", 0, 0, 50, 20, c.tag);
        // add_label marks only the text colour, so the background marker is set here, before the
        // rule runs.
        l->set_color(qRgb(9, 9, 9));
        ph::applypanelchildviewproperties(l, set);
        // An untagged case and the map case both print as an empty string, because neither
        // converts to text.
        EXPECT_EQ(l->text_color(), c.text) << c.tag.toString().toStdString();
        EXPECT_EQ(l->color(), c.back) << c.tag.toString().toStdString();
        EXPECT_EQ(l->corner_radius(), c.radius) << c.tag.toString().toStdString();
    }
}

// The kind of a depth button is read from its button tag, not from the ordinary view tag. One
// known and one unknown kind are put on the same page and themed by one recursive walk.
TEST_F(theme_test, depth_buttons_take_their_kind_and_captions_follow_them)
{
    rt::view* root = push_page()->root();
    auto* web = new rt::depth_button;
    web->set_button_tag(QStringLiteral("WebButton"));
    root->add_view(web, 10, 10, 100, 40);
    auto* other = new rt::depth_button;
    other->set_button_tag(QStringLiteral("Fancy"));
    // Gives the unknown kind recognisable colours of its own, so that the checks below can show
    // that the theme did not replace them.
    other->set_colors(qRgb(1, 1, 1), qRgb(2, 2, 2));
    root->add_view(other, 10, 60, 100, 40);
    const appearancetheme t = ph::darktheme();
    ph::applydefaultdarktheme(root, true);
    // The caption's tag holds the button itself as a QObject pointer. This links a caption met on
    // its own in the recursive walk to the button it belongs to.
    EXPECT_EQ(web->xlbl()->tag().value<QObject*>(), web);
    EXPECT_EQ(web->primary_color(), t.BasePanelColors.WebButtonProperties.ButtonBackgroundProperties.BackgroundColor);
    // The web text colour must survive although the recursive walk goes below the button too;
    // treated as an ordinary label, the caption would end with the base text colour.
    EXPECT_EQ(web->xlbl()->text_color(), 0xFF0088EEu);
    EXPECT_EQ(other->primary_color(), qRgb(1, 1, 1));
    EXPECT_EQ(other->secondary_color(), qRgb(2, 2, 2));
}

// Two ways to be seen as text entry: the dropdown has no tag and is known by its type, while the
// bordered field is found through the object stored in its base panel's tag.
TEST_F(theme_test, text_entry_views_take_the_edit_colours)
{
    rt::view* root = push_page()->root();
    auto* dd = new rt::dropdown;
    root->add_view(dd, 10, 10, 200, 40);
    auto* field = new rt::text_field;
    auto* clear = new rt::label;
    root->add_view(field, 10, 60, 200, 40);
    root->add_view(clear, 220, 60, 40, 40);
    // The panel's tag holds only a plain pointer to this object, so it has to be alive while the
    // walk runs.
    qv::test::borderfloattextfield bf;
    // The class declares no such property, so setProperty creates a dynamic one. The cast stores
    // the field as a QObject pointer, the general type that a reader can ask for without knowing
    // the view's class.
    bf.setProperty("textfield", QVariant::fromValue(static_cast<QObject*>(field)));
    bf.setProperty("lblclear", QVariant::fromValue(static_cast<QObject*>(clear)));
    auto* base = add_panel(root, 10, 110, 200, 40);
    // Replaces the empty tag with the object itself, so the theme can get from the panel to its
    // field and clear label.
    base->set_tag(QVariant::fromValue(static_cast<QObject*>(&bf)));

    const edittextproperties e = ph::lighttheme().BasePanelColors.EditTextColors;
    ph::applydefaultlighttheme(root, true);
    EXPECT_EQ(dd->color(), e.BackgroundColor);
    EXPECT_EQ(dd->corner_radius(), 5);
    EXPECT_EQ(dd->text_color(), e.TextColor);
    // The focused hint colour is a fixed blue, not a palette value. A property that was never set
    // would read as 0 here, so these checks also show that the theme wrote each one.
    EXPECT_EQ(bf.property("hintcolor").toUInt(), qRgb(30, 144, 255));
    EXPECT_EQ(bf.property("nonfocusedhintcolor").toUInt(), e.TextHintColor);
    // Both are worked out from the edit background: 10 darker for the field without focus, 20
    // lighter for the focused border.
    EXPECT_EQ(bf.property("backgroundcolorofffocus").toUInt(), ph::color_darken(e.BackgroundColor, 10));
    EXPECT_EQ(bf.property("colorborderonfocus").toUInt(), ph::color_lighten(e.BackgroundColor, 20));
    EXPECT_EQ(field->text_color(), e.TextColor);
    EXPECT_EQ(clear->text_color(), e.TextColor);
    // One refresh for the whole set of properties, even though the walk also meets the field and
    // the clear label as views of their own.
    EXPECT_EQ(bf.updates, 1);
}

// Covers both shadow helpers: the first gives a shadow to labels whatever their text colour, the
// second only to those whose text colour matches.
TEST_F(theme_test, text_shadows_skip_and_compare_exactly)
{
    rt::view* root = push_page()->root();
    rt::label* a = add_label(root, "a", 0, 0, 50, 20);
    rt::label* skip = add_label(root, "b", 0, 30, 50, 20, QStringLiteral("SkipTheme"));
    ph::views_applytextshadow(root, 0xFF000000);
    EXPECT_TRUE(a->has_shadow());
    EXPECT_EQ(a->shadow_offset(), QPointF(1, 1));
    EXPECT_FALSE(skip->has_shadow());

    // These two are added after the first pass, so they start without a shadow. Otherwise the
    // check that alpha has none could not hold.
    rt::label* same = add_label(root, "c", 0, 60, 50, 20);
    rt::label* alpha = add_label(root, "d", 0, 90, 50, 20);
    same->set_text_color(0xFF336699);
    // Differs from the wanted colour only in alpha, 0x80 against 0xFF. A comparison of red, green
    // and blue alone would wrongly match it.
    alpha->set_text_color(0x80336699);
    ph::views_applytextshadowhaving(root, 0xFF336699, 0xFF112233);
    EXPECT_EQ(same->shadow_color(), 0xFF112233u);
    EXPECT_FALSE(alpha->has_shadow());
}

// ---- dark mode ----

TEST_F(theme_test, dark_mode_follows_the_desktop_style)
{
    // An unspecified style counts as light; only an explicit dark style turns dark mode on.
    struct style_case {
        int style;
        bool dark;
    } cases[] = {{rt::appearance::unspecified, false}, {rt::appearance::light, false}, {rt::appearance::dark, true}};
    for (const auto& c : cases) {
        rt::appearance::get().force_style(c.style);
        // Cleared for each case, so a line logged by an earlier style cannot satisfy the check
        // below.
        log_lines.clear();
        EXPECT_EQ(ph::isnightmode(), c.dark) << c.style;
        EXPECT_TRUE(logged(QStringLiteral(">>>>>IsDarkMode_iOS checking %1").arg(c.style)));
    }
    // The loop ends with the dark style still forced. A false result here therefore comes from the
    // version, and the absent log line shows that the style was not even looked at.
    rt::appearance::force_os_version(12);
    log_lines.clear();
    EXPECT_FALSE(ph::isnightmode());
    EXPECT_FALSE(logged(QStringLiteral("IsDarkMode_iOS")));
    EXPECT_EQ(rt::os_version(), 12);
    // Passing nullopt ends the forced version, so the usual one is reported again.
    rt::appearance::force_os_version(std::nullopt);
    EXPECT_EQ(rt::os_version_text(), QStringLiteral("17"));
}

TEST_F(theme_test, stored_choice_wins_over_the_desktop)
{
    // With nothing stored yet, the desktop's dark style decides.
    rt::appearance::get().force_style(rt::appearance::dark);
    EXPECT_TRUE(ph::decide_darkmode());
    // The stored value is false on purpose: an explicit "no" must count as a choice, not be
    // mistaken for a missing setting.
    theme_settings().put(QStringLiteral("DarkMode"), false);
    EXPECT_FALSE(ph::decide_darkmode());
    EXPECT_FALSE(globalvars::get().darkmode);
}

// Two pages are themed with different walk flags, then the desktop style changes. The test never
// calls applytheme again, so the new colours can only come from the reaction to that change.
TEST_F(theme_test, a_change_of_desktop_scheme_applies_the_theme_to_every_page_again)
{
    // Has to come before the style change, as it is what makes the theme react to it.
    ph::get().follow_desktop_appearance();
    rt::page* first = push_page();
    rt::label* l1 = add_label(first->root(), "one", 0, 0, 50, 20);
    ph::applytheme(first->root(), true);
    rt::page* second = push_page();
    rt::label* l2 = add_label(second->root(), "two", 0, 0, 50, 20);
    ph::applytheme(second->root(), false);
    EXPECT_EQ(l1->text_color(), ph::lighttheme().BasePanelColors.TextProperties.TextColor);

    rt::appearance::get().force_style(rt::appearance::dark);
    EXPECT_TRUE(globalvars::get().darkmode);
    const appearancetheme d = ph::darktheme();
    // The first page lies under the second at this point, so pages that are not on top must be
    // restyled too.
    EXPECT_EQ(first->root()->color(), d.BasePanelColors.PanelBackgroundProperties.BackgroundColor);
    EXPECT_EQ(l1->text_color(), d.BasePanelColors.TextProperties.TextColor);
    EXPECT_EQ(l2->text_color(), d.BasePanelColors.TextProperties.TextColor);

    theme_settings().put(QStringLiteral("DarkMode"), true);  // the player's choice: the desktop no longer counts
    // The stored true outweighs the light style, so both the flag and the label colours stay dark.
    rt::appearance::get().force_style(rt::appearance::light);
    EXPECT_TRUE(globalvars::get().darkmode);
    EXPECT_EQ(l1->text_color(), d.BasePanelColors.TextProperties.TextColor);
}

// ---- the sample page ----

struct sample_texts {
    // Filled by position in the two constants below. All fields are strings, so a swapped or
    // inserted field still compiles and merely puts a text in the wrong place.
    QString title, heading, player, name, language, sound, reminder, privacy, cancel, save, note;
};

const sample_texts english{"Settings",
                           "Your training",
                           "Player",
                           "Alex",
                           "Language",
                           "Sound effects",
                           "Daily reminder",
                           "Privacy policy",
                           "Cancel",
                           "Save",
                           "Short daily sessions keep your scores climbing. We remind you at 7:30 PM."};
// QString reads these literals as UTF-8, so this file has to stay in that encoding.
const sample_texts arabic{"الإعدادات",
                          "تدريبك",
                          "اللاعب",
                          "أليكس",
                          "اللغة",
                          "المؤثرات الصوتية",
                          "تذكير يومي",
                          "سياسة الخصوصية",
                          "إلغاء",
                          "حفظ",
                          "الجلسات اليومية القصيرة ترفع نتائجك. نذكّرك في الساعة 7:30 مساءً."};

// A settings page as a page would lay it out; mirrored by geometry for a right-to-left language.
void build_sample(rt::view* root, const sample_texts& s, bool rtl)
{
    // Everything is laid out from the root's current size, so the page must already have its final
    // size when this is called.
    const double W = root->width(), H = root->height();
    // Positions are given for left-to-right and mirrored inside the parent. For example, the 160
    // wide privacy button at 20 on a 375 wide page moves to 375 - 20 - 160 = 195. The parent's
    // width is read at once, so a container must be placed before its children.
    auto place = [&](rt::view* parent, rt::view* v, double l, double t, double w, double h) {
        parent->add_view(v, rtl ? parent->width() - l - w : l, t, w, h);
    };
    auto text = [&](rt::view* parent, const QString& t, double l, double top, double w, double h, double size,
                    bool bold, const QVariant& tag = {}) {
        auto* lbl = new rt::label;
        lbl->set_font(QString(), size, bold);
        lbl->set_text(t);
        lbl->set_tag(tag);
        // The vertical alignment comes first, the horizontal one second; the latter follows the
        // reading side.
        lbl->set_text_alignment(QStringLiteral("CENTER"), rtl ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));
        place(parent, lbl, l, top, w, h);
        return lbl;
    };
    rt::label* title = text(root, s.title, 0, 0, W, 56, 21, true, QStringLiteral("Title"));
    // Overrides the side alignment that the helper has just set.
    title->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    text(root, s.heading, 20, 72, W - 40, 28, 18, true, QStringLiteral("Emphasis"));

    auto* form = new rt::view;
    form->set_tag(QStringLiteral("Form"));
    place(root, form, 16, 108, W - 32, 262);
    // Read only after the form is placed, since its width comes from that call: 375 - 32 = 343.
    const double fw = form->width();
    text(form, s.player, 16, 12, fw - 32, 22, 14, false);
    auto* name = new rt::text_field;
    name->set_tag(QStringLiteral("EditText"));
    name->set_text(s.name);
    name->set_font(QString(), 16);
    // The field takes Qt alignment flags instead of the words the labels use, so the side is
    // chosen here again.
    name->set_alignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    place(form, name, 16, 36, fw - 32, 40);
    text(form, s.language, 16, 88, fw - 32, 22, 14, false);
    auto* lang = new rt::dropdown;
    lang->set_items({rtl ? QStringLiteral("العربية") : QStringLiteral("English")});
    place(form, lang, 16, 112, fw - 32, 40);
    auto* divider = new rt::view;
    divider->set_tag(QStringLiteral("Divider"));
    place(form, divider, 16, 166, fw - 32, 1);
    text(form, s.sound, 16, 178, fw - 100, 30, 16, false);
    auto* sw = new rt::switch_view;
    sw->set_value(true);
    // Keeps a margin of 16 at the far edge: 343 - 16 - 52 = 275. Mirrored, the switch lands at 343
    // - 275 - 52 = 16.
    place(form, sw, fw - 16 - 52, 180, 52, 30);
    text(form, s.reminder, 16, 218, fw - 100, 30, 16, false);
    auto* sw2 = new rt::switch_view;
    place(form, sw2, fw - 16 - 52, 220, 52, 30);

    rt::label* note = text(root, s.note, 20, 384, W - 40, 60, 14, false);
    note->set_lines(0);
    auto* privacy = new rt::depth_button;
    // The kind goes into the button tag, which is where the theme looks for it on depth buttons.
    privacy->set_button_tag(QStringLiteral("WebButton"));
    privacy->set_text(s.privacy);
    place(root, privacy, 20, 452, 160, 36);

    auto* bar = new rt::view;
    bar->set_tag(QStringLiteral("ButtonBar"));
    // Flush with the bottom edge: on a 667 high page the bar starts at 591.
    place(root, bar, 0, H - 76, W, 76);
    auto* cancel = new rt::depth_button;
    cancel->set_button_tag(QStringLiteral("DefaultButton"));
    cancel->set_text(s.cancel);
    place(bar, cancel, 20, 16, (W - 60) / 2, 44);
    auto* save = new rt::depth_button;
    save->set_button_tag(QStringLiteral("ConfirmButton"));
    save->set_text(s.save);
    // The two buttons share what three gaps of 20 leave: (375 - 60) / 2 = 157.5 each. This one
    // starts at 40 + 157.5 = 197.5 and ends at 355, with 20 to spare. In the mirrored page the two
    // change places.
    place(bar, save, 40 + (W - 60) / 2, 16, (W - 60) / 2, 44);
    // The font and the alignment are set on the caption label, which each button owns separately
    // from its own view.
    for (rt::depth_button* b : {privacy, cancel, save}) {
        b->xlbl()->set_font(QString(), 16, true);
        b->xlbl()->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    }
}

// Lays out, themes and saves one page per shot. Only the root colour is asserted; the rest of the
// look is left to the saved pictures.
TEST_F(theme_test, sample_page_in_dark_light_and_arabic)
{
    struct shot {
        const char* file;
        bool dark, rtl;
        QSize size;
    } shots[] = {
        {"theme_sample_light.png", false, false, {375, 667}},
        {"theme_sample_dark.png", true, false, {375, 667}},
        {"theme_sample_lang6.png", false, true, {375, 667}},
    };
    for (const shot& s : shots) {
        // Resized before the page is pushed and settled, because build_sample reads the root's
        // width and height only once.
        resize_window(s.size.width(), s.size.height());
        rt::page* page = push_page();
        settle();
        build_sample(page->root(), s.rtl ? arabic : english, s.rtl);
        // applytheme takes no palette argument, so the flag has to be set before it is called.
        globalvars::get().darkmode = s.dark;
        // The form and the bar keep their own sets for their content.
        ph::applytheme(page->root(), false);
        const appearancetheme t = s.dark ? ph::darktheme() : ph::lighttheme();
        EXPECT_EQ(page->root()->color(), t.BasePanelColors.PanelBackgroundProperties.BackgroundColor);
        // Lets pending layout and painting finish, so the picture shows the themed page.
        settle();
        save_png(QString::fromLatin1(s.file));
        // Takes the page away again, so each shot starts from the same stack of pages.
        window().nav()->pop();
        settle();
    }
}

}  // namespace

#include "test_theme.moc"
