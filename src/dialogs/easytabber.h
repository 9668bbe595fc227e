#pragma once
// easytabber: a tab strip placed by a layout (custom kind "easytabber"). A row of equally wide
// tabs along the top of the base view, each with a centred title, an underline and a thin
// separator at its right (none on the last tab), and below the row one content panel per tab,
// of which only the selected tab's shows. Switching fades the content panels and moves the tab
// colours from the unselected to the selected scheme over "AnimationDuration" ms (the title
// colour changes at once). Every switch by a tap or setcurrenttab posts "<event>_TabChanged"
// (index) to the owner; the start at creation raises none. An index outside the tabs is taken
// as the nearest tab.
//
// Designer properties: "TabHeight", "TabNames" (titles separated by ","), "AnimationDuration",
// "VisibleStartTab", "SeparatorColor", "SelectedTabColor", "SelectedTabTextColor",
// "SelectedTabUnderlineColor", "UnselectedTabColor", "UnselectedTabTextColor",
// "UnselectedTabUnderlineColor".
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QVariantMap>

#include "platform_ui/custom_view.h"
#include "platform_ui/label.h"

namespace qv {

struct tabpanel {
    bool IsInitialized = false;
    QString TabTitle;
    QPointer<rt::view> TabHolderPanel;
    QPointer<rt::view> TabUnderlinePanel;
    QPointer<rt::label> TabTitleLabel;
    QPointer<rt::view> TabRightSeparatorPanel;
    QPointer<rt::view> TabScreenContentPanel;
    bool Selected = false;
};

struct tabcolors {
    bool IsInitialized = false;
    QRgb TitleTextColor = 0;
    QRgb TabBackgroundColor = 0;
    QRgb UnderlineColor = 0;
    QRgb SeparatorColor = 0;
    void Initialize() { *this = {true}; }
};

class easytabber : public rt::custom_view {
    Q_OBJECT
public:
    static constexpr double title_text_size = 15;

    void initialize(rt::sub_host* owner, const QString& event_name) override;
    void designercreateview(rt::view* base, rt::label* designer_label, const QVariantMap& props) override;
    void base_resize(double width, double height) override;

    rt::view* getbase() const { return mbase; }
    int getcurrenttab() const { return thecurrenttab; }
    // Shows the tab and posts TabChanged with its index (also for the current tab).
    void setcurrenttab(int index);
    // A copy of the tab's record (an empty record when there are no tabs).
    tabpanel gettab(int index) const;
    rt::view* gettabpanel(int index) const;
    rt::label* gettabtitlelabel(int index) const;
    rt::view* gettabtitlepanel(int index) const;
    // The selected scheme, applied to the current tab at once.
    void setcolorsactivetab(QRgb background, QRgb titletext, QRgb underline, QRgb separator);
    // The unselected scheme, applied to every other tab at once; no event.
    void setcolorsinactivetab(QRgb background, QRgb titletext, QRgb underline, QRgb separator);
    // The index as a tab's: below 0 gives 0, past the last tab the last tab.
    int clamp_index(int index) const;

    QPointer<rt::view> mbase;
    int numtabs = 0;
    int tabheight = 0;
    int tabwidth = 0;
    tabcolors selectedtabcolors;
    tabcolors unselectedtabcolors;
    int thecurrenttab = 0;
    int animationduration = 0;
    QList<tabpanel> tabslist;

private:
    void activatetab(int index, bool raiseevent);
    tabpanel inittab(const QString& title, bool visible, int index);
    void inittabcolors(const QVariantMap& props);
    void settabcolors(const tabpanel& tab, const tabcolors& from, const tabcolors& to, bool animate);
    void tab_click(rt::label* title);
    bool is_last(const tabpanel& tab) const;
};

}  // namespace qv
