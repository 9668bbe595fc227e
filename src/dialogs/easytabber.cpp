/*
 * Builds a strip of tabs with one content panel each inside a base view and keeps one tab
 * selected. designercreateview has to run first: it reads the designer values, fills tabslist with
 * a record per title and activates the start tab. Taps and setcurrenttab then lead to activatetab,
 * which goes by the Selected flag of each record to choose what fades and which colours move. The
 * two colour schemes are shared state, so changing one means repainting the tabs that use it.
 * numtabs is the count the loops run to, and with 0 tabs the methods that would index the list
 * return early.
 */
#include "dialogs/easytabber.h"

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/view.h"
#include "platform_ui/web_view.h"

namespace qv {

namespace {
constexpr int log_id = 5004;
// The flag exists for its initializer: the lambda registers the kind during static initialisation,
// with no call needed from elsewhere.
const bool registered = [] {
    rt::layout::register_custom_view<easytabber>(QStringLiteral("easytabber"));
    return true;
}();

constexpr double underline_height = 5;
// A tab's title keeps this room from its tab's sides (the last tab's side is the window's edge).
constexpr double title_margin = 8;

// Shows or hides a content panel over ms. A panel holding a web view changes at once: the web
// engine's surface cannot be faded.
void fade(rt::view* panel, qint64 ms, bool visible)
{
    // The records hold their views in QPointers, so a destroyed view arrives here as null.
    if (!panel)
        return;
    // findChild searches the whole subtree and runs on each call, so a web view counts at any
    // depth and also when it was added after the tab was built.
    if (panel->findChild<rt::web_view*>())
        panel->set_visible(visible);
    else
        panel->set_visible_animated(ms, visible);
}

// The view's colour goes from `from` to `to` over ms (at once for 0).
void move_color(rt::view* v, qint64 ms, QRgb from, QRgb to)
{
    if (!v)
        return;
    if (ms <= 0) {
        v->set_color(to);
        return;
    }
    // Starting from `from` gives the animation a fixed start, whatever colour the view shows at
    // this moment.
    v->set_color(from);
    v->set_color_animated(ms, to);
}
}  // namespace

void easytabber::initialize(rt::sub_host* owner, const QString& event_name)
{
    custom_view::initialize(owner, event_name);
    tabslist.clear();
}

// std::clamp needs its lower bound not above its upper one, and without tabs the upper would be
// -1, so that case is answered first. With 3 tabs, -1 gives 0 and 7 gives 2. The 0 returned for no
// tabs is not a usable index; callers that index the list check numtabs themselves.
int easytabber::clamp_index(int index) const { return numtabs <= 0 ? 0 : std::clamp(index, 0, numtabs - 1); }

void easytabber::inittabcolors(const QVariantMap& props)
{
    selectedtabcolors.Initialize();
    unselectedtabcolors.Initialize();
    auto c = [&](const char* key) { return designer_color(props.value(QString::fromLatin1(key)), 0); };
    // One property feeds both schemes, so a separator keeps its colour on a switch until one of
    // the setcolors methods makes them differ.
    selectedtabcolors.SeparatorColor = unselectedtabcolors.SeparatorColor = c("SeparatorColor");
    selectedtabcolors.TabBackgroundColor = c("SelectedTabColor");
    selectedtabcolors.TitleTextColor = c("SelectedTabTextColor");
    selectedtabcolors.UnderlineColor = c("SelectedTabUnderlineColor");
    unselectedtabcolors.TabBackgroundColor = c("UnselectedTabColor");
    unselectedtabcolors.TitleTextColor = c("UnselectedTabTextColor");
    unselectedtabcolors.UnderlineColor = c("UnselectedTabUnderlineColor");
}

void easytabber::designercreateview(rt::view* base, rt::label*, const QVariantMap& props)
{
    mbase = base;
    base->set_color(0x00000000);
    inittabcolors(props);
    // Read as a double and then cut: the text "40.5" gives 40, where a direct toInt on it would
    // give 0.
    tabheight = int(props.value(QStringLiteral("TabHeight"), 40).toDouble());
    QStringList titles = props.value(QStringLiteral("TabNames")).toString().split(QLatin1Char(','));
    // Only empty titles at the end are dropped: "A,B,," makes 2 tabs, while "A,,B" makes 3 with an
    // untitled one in the middle. An empty property splits into one empty title, which goes too
    // and leaves no tabs.
    while (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    numtabs = int(titles.size());
    animationduration = props.value(QStringLiteral("AnimationDuration"), 0).toInt();
    // Whole points only: 320 across 3 tabs gives 106 each, so 2 points at the right stay
    // uncovered.
    tabwidth = numtabs > 0 ? int(base->width() / numtabs) : 0;
    const int start = props.value(QStringLiteral("VisibleStartTab"), 0).toInt();
    // The list has to be complete before activatetab runs, which indexes up to numtabs and asks
    // for the last tab. The new records are all unselected, so the start tab gets the full switch,
    // and the first panel, created visible, is hidden again if another tab starts.
    for (int i = 0; i < numtabs; ++i)
        tabslist << inittab(titles[i], i == 0, i);
    if (numtabs > 0)
        activatetab(start, false);
}

// The underline, separator and title sit in the holder's coordinates, the holder and content panel
// in the base's. For a tab 100 wide and 40 high the underline starts at y 35, the separator at x
// 99, and the title spans x 8 to 92.
tabpanel easytabber::inittab(const QString& title, bool visible, int index)
{
    tabpanel t;
    t.IsInitialized = true;
    t.TabTitle = title;
    const double w = tabwidth, h = tabheight;
    t.TabHolderPanel = new rt::view;
    t.TabHolderPanel->set_name(QStringLiteral("tabholder%1").arg(index));
    mbase->add_view(t.TabHolderPanel, index * w, 0, w, h);
    t.TabUnderlinePanel = new rt::view;
    t.TabUnderlinePanel->set_name(QStringLiteral("tabunderline%1").arg(index));
    t.TabHolderPanel->add_view(t.TabUnderlinePanel, 0, h - underline_height, w, underline_height);
    t.TabRightSeparatorPanel = new rt::view;
    t.TabRightSeparatorPanel->set_name(QStringLiteral("tabseparator%1").arg(index));
    t.TabHolderPanel->add_view(t.TabRightSeparatorPanel, w - 1, 0, 1, h - underline_height);
    t.TabTitleLabel = new rt::label;
    t.TabTitleLabel->set_name(QStringLiteral("tabtitle%1").arg(index));
    t.TabTitleLabel->set_text(title);
    // The tag carries the tab's index; tab_click reads it back to know which tab was tapped.
    t.TabTitleLabel->set_tag(index);
    t.TabTitleLabel->set_color(0x00000000);
    t.TabTitleLabel->set_alignment(Qt::AlignCenter);
    t.TabTitleLabel->set_text_size(title_text_size);
    t.TabTitleLabel->set_bold(true);
    t.TabTitleLabel->set_shrink_to_fit(true);
    // A long title takes a second line, broken between words, before it shrinks.
    t.TabTitleLabel->set_lines(0);
    t.TabTitleLabel->set_whole_words(true);
    t.TabTitleLabel->set_clickable(true);
    // Both click handlers keep a weak pointer, so a tap after the label is gone reaches tab_click
    // as null and is ignored.
    QPointer<rt::label> lbl = t.TabTitleLabel;
    connect(lbl.data(), &rt::view::clicked, this, [this, lbl] { tab_click(lbl); });
    // The room beside the title is the tab's too.
    t.TabHolderPanel->set_clickable(true);
    connect(t.TabHolderPanel, &rt::view::clicked, this, [this, lbl] { tab_click(lbl); });
    t.TabHolderPanel->add_view(t.TabTitleLabel, title_margin, 0, w - 2 * title_margin, h - underline_height);
    t.TabScreenContentPanel = new rt::view;
    t.TabScreenContentPanel->set_name(QStringLiteral("tabcontent%1").arg(index));
    t.TabScreenContentPanel->set_visible(visible);
    mbase->add_view(t.TabScreenContentPanel, 0, h, mbase->width(), mbase->height() - h);
    return t;
}

bool easytabber::is_last(const tabpanel& tab) const
{
    // A record has no index of its own, so the holder view serves as its identity; this also holds
    // for a copy of the record.
    return !tabslist.isEmpty() && tabslist.last().TabHolderPanel == tab.TabHolderPanel;
}

void easytabber::settabcolors(const tabpanel& tab, const tabcolors& from, const tabcolors& to, bool animate)
{
    const qint64 ms = animate ? animationduration : 0;
    move_color(tab.TabHolderPanel, ms, from.TabBackgroundColor, to.TabBackgroundColor);
    move_color(tab.TabUnderlinePanel, ms, from.UnderlineColor, to.UnderlineColor);
    if (tab.TabTitleLabel) {
        tab.TabTitleLabel->set_text_color(to.TitleTextColor);
        tab.TabTitleLabel->set_color(0x00000000);
    }
    // The last tab's separator stays transparent in either scheme, so it is never handed to
    // move_color.
    if (is_last(tab)) {
        if (tab.TabRightSeparatorPanel)
            tab.TabRightSeparatorPanel->set_color(0x00000000);
    } else {
        move_color(tab.TabRightSeparatorPanel, ms, from.SeparatorColor, to.SeparatorColor);
    }
}

void easytabber::activatetab(int index, bool raiseevent)
{
    if (numtabs <= 0)
        return;
    index = clamp_index(index);
    tabpanel& t = tabslist[index];
    // A tab that is already selected keeps its panel and colours untouched; setcolorsinactivetab
    // relies on this.
    if (!t.Selected) {
        fade(t.TabScreenContentPanel, animationduration, true);
        settabcolors(t, unselectedtabcolors, selectedtabcolors, true);
        t.Selected = true;
    }
    for (int i = 0; i < numtabs; ++i) {
        if (i == index)
            continue;
        tabpanel& u = tabslist[i];
        fade(u.TabScreenContentPanel, animationduration, false);
        if (u.Selected) {
            settabcolors(u, selectedtabcolors, unselectedtabcolors, true);
            u.Selected = false;
        } else {
            // Nothing moves here, but the colours are set again so that a changed unselected
            // scheme reaches tabs that were not selected before.
            settabcolors(u, unselectedtabcolors, unselectedtabcolors, false);
        }
    }
    thecurrenttab = index;
    if (raiseevent)
        rt::post_action(QStringLiteral("the event TabChanged"),
                        [owner = QPointer<rt::sub_host>(owner()), event = event_name(), index] {
                            if (owner)
                                rt::raise_event(owner, event, QStringLiteral("TabChanged"), {index});
                        });
}

void easytabber::setcurrenttab(int index) { activatetab(index, true); }

void easytabber::tab_click(rt::label* title)
{
    if (!title)
        return;
    rt::log(log_id, QStringLiteral("Tab_Click"));
    setcurrenttab(title->tag().toInt());
}

// Without tabs the record's view pointers are null, so the three getters below return null then.
tabpanel easytabber::gettab(int index) const { return numtabs > 0 ? tabslist[clamp_index(index)] : tabpanel{}; }
rt::view* easytabber::gettabpanel(int index) const { return gettab(index).TabScreenContentPanel; }
rt::label* easytabber::gettabtitlelabel(int index) const { return gettab(index).TabTitleLabel; }
rt::view* easytabber::gettabtitlepanel(int index) const { return gettab(index).TabHolderPanel; }

void easytabber::setcolorsactivetab(QRgb background, QRgb titletext, QRgb underline, QRgb separator)
{
    selectedtabcolors.TabBackgroundColor = background;
    selectedtabcolors.TitleTextColor = titletext;
    selectedtabcolors.UnderlineColor = underline;
    selectedtabcolors.SeparatorColor = separator;
    // The same scheme as start and end, without animation, is a plain repaint.
    if (numtabs > 0)
        settabcolors(tabslist[clamp_index(thecurrenttab)], selectedtabcolors, selectedtabcolors, false);
}

void easytabber::setcolorsinactivetab(QRgb background, QRgb titletext, QRgb underline, QRgb separator)
{
    unselectedtabcolors.TabBackgroundColor = background;
    unselectedtabcolors.TitleTextColor = titletext;
    unselectedtabcolors.UnderlineColor = underline;
    unselectedtabcolors.SeparatorColor = separator;
    // Activating the current tab again repaints the others through the unselected branch and
    // raises no event.
    activatetab(thecurrenttab, false);
}

// Only widths and left edges of the strip change; its height stays tabheight, and the content
// panels take the rest. With 3 tabs, a width of 400 gives 133 each, at 0, 133 and 266. The
// formulas must match those in inittab, or the tabs would jump at the first resize.
void easytabber::base_resize(double width, double height)
{
    if (numtabs <= 0)
        return;
    tabwidth = int(width / numtabs);
    const double w = tabwidth;
    for (int i = 0; i < numtabs; ++i) {
        const tabpanel& t = tabslist[i];
        if (t.TabHolderPanel) {
            t.TabHolderPanel->set_width(w);
            t.TabHolderPanel->set_left(i * w);
        }
        if (t.TabRightSeparatorPanel)
            t.TabRightSeparatorPanel->set_left(w - 1);
        if (t.TabUnderlinePanel) {
            t.TabUnderlinePanel->set_left(0);
            t.TabUnderlinePanel->set_width(w);
        }
        if (t.TabTitleLabel) {
            t.TabTitleLabel->set_left(title_margin);
            t.TabTitleLabel->set_width(w - 2 * title_margin);
        }
        if (t.TabScreenContentPanel) {
            t.TabScreenContentPanel->set_width(width);
            t.TabScreenContentPanel->set_height(height - tabheight);
        }
    }
}

}  // namespace qv
