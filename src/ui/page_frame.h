#pragma once
// The frame every page takes its parts from: the title bar (the shared "titlenav" layout), the
// bottom bar's rule over scrolling content, and the subs the pages share beyond the page contract
// (view placement by name with fractions kept, the test log and the native-ad event subs, which
// no view raises here).
#include <QPointer>
#include <QRgb>
#include <QString>
#include <memory>

#include "pages/page_module.h"

namespace qv {

namespace rt {
class depth_button;
class image_view;
class label;
class scroll_view;
class sub_host;
class view;
}  // namespace rt

class jaggededge;

// The title bar's views: Back (raises the page module's "btnback_Click"), the title and the
// icon on the right.
struct title_bar {
    QPointer<rt::view> panel;
    QPointer<rt::label> titlelbl;
    QPointer<rt::depth_button> btnback;
    QPointer<rt::image_view> btninfo;
};

// A page's bar of buttons at its foot, under content that scrolls: while the content goes on
// below what shows, a jagged edge lines the bar's top and the bar's divider hides; at the end
// of the content (within 5 points) the divider shows and the edge hides.
class bottom_bar {
public:
    bottom_bar();
    ~bottom_bar();
    // Lines the bar with the edge (teeth `tooth` wide, `height` high, over the page's width) and
    // hides the divider.
    void overflowing(rt::view* bar, rt::view* divider, QRgb line, QRgb fill, int tooth, int width, int height);
    // After a scroll of the content; nothing while the bar has no edge.
    void scrolled(const rt::scroll_view* content, double offsety);
    // Forgets the edge (the page's views went).
    void reset();
    // The edge's panel, or nullptr while the bar has none.
    rt::view* edge() const;

private:
    std::unique_ptr<jaggededge> edge_;
    QPointer<rt::view> divider_;
};

class page_frame {
public:
    static constexpr int title_height = 60;
    // Adds a panel "titlepanel" across the top of the page panel, title_height high and `width`
    // wide, holding the title bar.
    static title_bar add_title_bar(page_module& page, double width);
    // The bar in the colour, its title and Back in the text colour.
    static void colour_title_bar(const title_bar& bar, QRgb colour, QRgb text);

    // "AddView_To_ActivityPanel" with the map {"View", "Left", "Top", "Width", "Height"}: the view
    // goes onto the page panel at those numbers, fractions kept.
    static void def_addview(page_module& page);
    // "testlog" (text): the log line "testlog: " and the text.
    static void def_testlog(rt::sub_host& host);
    // "nad_AdOpened", "nad_FailedToReceiveAd" (error text) and "nad_ReceiveAd": log lines.
    static void def_native_ad_subs(rt::sub_host& host);
};

}  // namespace qv
