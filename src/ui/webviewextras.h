#pragma once
// webviewextras: small operations on web views (transparent background, scrolling, going
// back, the page title, running a script into the log, clearing the cache, asset addresses)
// and the scripts of the two shared layouts: "titlenav" (title bar: back button `btnback`,
// page icon `btninfo`, title `titlelbl`; both centred vertically) and "wkwebviewholder" (a
// web view `wkwebview1` scaled with the page, rate 0.3).
#include <QString>

#include "platform/modules.h"

namespace qv {

namespace rt {
class web_view;
}

class webviewextras : public rt::code_module {
    Q_OBJECT
public:
    static webviewextras& get();

    // The page's own colour shows through the web view.
    void setbackgroundtransparent(rt::web_view* wv);
    void disablescroll(rt::web_view* wv);
    void hidescrollbar(rt::web_view* wv);
    // Back in the view's history when it has one.
    void goback(rt::web_view* wv);
    // The document's title ("" before a page is loaded or when it has none).
    QString getpagetitle(rt::web_view* wv);
    // Runs the script in the page; its result is written to the log when it comes.
    void injectjavascript(rt::web_view* wv, const QString& script);
    // Empties the HTTP cache shared by the web views.
    void clearcache(rt::web_view* wv);
    // Zooming is the engine's (Ctrl with the wheel or keys); nothing to switch on.
    void zoomenabled(rt::web_view* wv);
    // The size of the other pages' body text, in points.
    static constexpr double body_text_size = 17;
    // The zoom that draws text of text_size page pixels at body_text_size: pages of the
    // application's own HTML without a viewport are shown at it.
    static double zoom_for_body_size(double text_size);
    // The text's distance from a web page's sides and from its end in points, as the About pages'
    // style sheet sets it (assets/about/about.html.in).
    static constexpr int page_margin_side = 18, page_margin_bottom = 28;
    // "file://" + the assets folder + "/" + the file name.
    QString webviewassetfile(const QString& filename);

    // Registers the scripts of "titlenav" and "wkwebviewholder" once (at start wherever this
    // file is linked; a caller that loads the layouts without naming anything else here calls it).
    static void register_layout_scripts();

private:
    webviewextras();
};

}  // namespace qv
