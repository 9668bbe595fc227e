/*
 * Builds the About page from a layout and fills its web view with HTML made for the interface
 * language. activity_create loads the outer layout first, lets rating_wanted decide through
 * show_rating how the panels share the height, and then puts the web view into panel1. The text
 * comes from about_html, which fills an asset page's placeholders or wraps a catalogue text.
 * Clicks and links arrive through handlers registered by name in the constructor. The rating state
 * lives in appstate's key-value stores, so button2_click changes what the next build shows.
 */
#include "settings/about.h"

#include <QPointer>
#include <QUrl>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/button.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/web_view.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"
#include "ui/webviewextras.h"

namespace qv {

namespace {
constexpr int log_id = 16103;
const page_registrar<about> registered(QStringLiteral("About"));

const rt::layout_bindings<about> about_views("About", {{"panel1", &about::panel1},
                                                       {"panel2", &about::panel2},
                                                       {"button1", &about::button1},
                                                       {"button2", &about::button2}});
const rt::layout_bindings<about> web_views("wkwebviewholder", {{"wkwebview1", &about::wkwebview1}});

// The two buttons sit at equal distances from the two sides.
const rt::layout_script_registrar about_script("About", "", [](rt::layout_script& s) {
    // Scaling comes first, since the widths set below would otherwise be scaled again.
    s.set_scale_rate(0.3);
    s.scale_all();
    s["button1"].set_width(0.45 * s.W());
    s["button2"].set_width(0.45 * s.W());
    // Mirrors button1's left margin on the right. With W 320 and button1 at 10, both widths are
    // 144 and button2 starts at 320 - 10 - 144 = 166, ending at 310.
    s["button2"].set_left(s.W() - s["button1"].left() - s["button2"].width());
});

dbclass& db() { return appstate::get().db; }
QString translated(const QString& english) { return db().translate(english); }

// The catalogue's text (languages 8 to 13) keeps from the page's sides as the asset pages' own
// margins do (less the body's margin at its zoom).
constexpr int text_side = 14;

// The pages carry the body's text colour as this attribute; the page replaces it.
const QString text_colour_attribute = QStringLiteral("text=\"#45535a\"");
}  // namespace

about::about() : page_module(QStringLiteral("about"))
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("button1_Click"), [this] { button1_click(); });
    def(QStringLiteral("button2_Click"), [this] { button2_click(); });
    def(QStringLiteral("wkwebview1_OverrideUrl"), [this](const QString& url) { return wkwebview1_overrideurl(url); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

about& about::get()
{
    static about instance;
    return instance;
}

// Also run by the constructor, so the view pointers start out null. Clearing them does not delete
// the views; it drops what an earlier build left behind.
void about::globals()
{
    page_module::globals();
    basecolor = qRgb(10, 171, 165);
    title = {};
    holderpanel = panel1 = panel2 = nullptr;
    wkwebview1 = nullptr;
    button1 = button2 = nullptr;
}

void about::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    // With a run count of 0 the page closes before a single view exists, so the view pointers stay
    // null. activity_resume makes the same check.
    if (globalvars::get().runcount == 0) {
        activity->finish();
        return;
    }
    const int W = activity->getwidth(), H = activity->getheight();
    title = page_frame::add_title_bar(*this, W);
    // Loaded at the size of the info button, so the title bar has to be built before this.
    title.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("braincircle.png"),
                                                     int(title.btninfo->width()), int(title.btninfo->height()), true));
    holderpanel = new rt::view;
    holderpanel->set_name(QStringLiteral("holderpanel"));
    activity->addview(holderpanel, 0, page_frame::title_height, W, H - page_frame::title_height);
    rt::layout::load(holderpanel, QStringLiteral("About"), this, about_views.of(*this));
    button1->set_visible(false);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(title.panel, false);

    // Has to come before the web view's layout is loaded: that layout then goes into a panel1 of
    // final height. wkwebview1 is still null here, which show_rating allows for.
    show_rating(rating_wanted());
    rt::layout::load(panel1, QStringLiteral("wkwebviewholder"), this, web_views.of(*this));
    db().changetextlangtab(panel1, QStringLiteral("4"));
    const bool dark = globalvars::get().darkmode;
    if (!has_page(db().langno)) {
        // The catalogue's text in a span of 2em, without a viewport: shown at the zoom that draws
        // it at the other pages' body size, within the side margins of the asset pages.
        wkwebview1->set_left(text_side);
        // Takes the margin off both sides: a panel 320 wide leaves 320 - 28 = 292 for the text.
        wkwebview1->set_width(panel1->width() - 2 * text_side);
        QPointer<rt::web_view> view = wkwebview1;
        // Connected before load_html below, so the signal of that load is not missed. The web view
        // is also the context object, so the connection ends with it.
        connect(wkwebview1, &rt::web_view::page_finished, wkwebview1, [view] {
            if (view)
                view->set_zoom(webviewextras::zoom_for_body_size(2 * 16));
        });
    }
    // The assets folder is the base address, against which relative addresses in the HTML are
    // resolved.
    wkwebview1->load_html(about_html(db().langno, dark), rt::folders::assets());
    webviewextras::get().setbackgroundtransparent(wkwebview1);

    labelsextra::get().autosizetext(title.titlelbl, translated(QStringLiteral("About")));
    page_frame::colour_title_bar(title, basecolor, qRgb(0, 0, 0));
    for (rt::button* b : {button1.data(), button2.data()}) {
        misc_theme::applybackground(b, basecolor);
        b->set_text_color(qRgb(0, 0, 0));
        // The text the layout gave the button is the English key for its translation, so this must
        // run once per build, on the untranslated text.
        b->set_text(translated(b->text()));
    }
    const QRgb background = panelhelper::getcolorbackground();
    panel1->set_color(background);
    panel2->set_color(background);
    activity->setcolor(background);
    wkwebview1->set_color(background);
}

// Called during the build and again after a click on Rate. The web view follows panel1 only once
// it has been loaded.
void about::show_rating(bool shown)
{
    button2->set_visible(shown);
    // Without a button the text takes the whole page.
    panel2->set_visible(shown);
    // If panel2 starts at 500 in a holder 560 high, panel1 is 500 high with the strip and 560
    // without it.
    panel1->set_height(shown ? panel2->top() : holderpanel->height());
    if (wkwebview1)
        wkwebview1->set_height(panel1->height());
}

void about::activity_resume()
{
    if (globalvars::get().runcount == 0 && activity)
        activity->finish();
}

// The version and the translated sentence are escaped because the result is inserted into a page
// as markup, where a "<" or "&" would be read as HTML.
QString about::version_heading()
{
    return QStringLiteral("<h2>Quorvel Pro ") + globalvars::get().version.toHtmlEscaped() +
           QStringLiteral("</h2><h3>") +
           translated(QStringLiteral("Quorvel is for training and enjoyment; it does not diagnose any condition."))
               .toHtmlEscaped() +
           QStringLiteral("</h3>");
}

QString about::about_html(int langno, bool dark)
{
    // The catalogue text is escaped and wrapped here, with its colour written into the span. This
    // branch returns early and never reads an asset file.
    if (!has_page(langno)) {
        return QStringLiteral("<span style=\"color:") +
               (dark ? QStringLiteral("rgb(255,255,255)") : QStringLiteral("rgb(0,0,0)")) +
               QStringLiteral(";font-size:2em;\">") + db().getvalbyfullid(QStringLiteral("ABOUT1")).toHtmlEscaped() +
               QStringLiteral("</span>");
    }
    orderedmap values = orderedmap::make();
    values.put(QStringLiteral("*VERSION"), version_heading());
    // The key is the whole attribute as it is written in the page, so a page whose attribute
    // differs by one character keeps its own colour.
    values.put(text_colour_attribute, dark ? QStringLiteral("text=white") : QStringLiteral("text=black"));
    try {
        return misc::without_placeholders(misc::get().replacevar(QStringLiteral("about%1.html").arg(langno), values));
    } catch (const rt::error& e) {
        // A page that cannot be read ends up as a log line and a substitute page, in the same text
        // colour and aligned to the reading direction.
        rt::log(log_id, QStringLiteral("About: ") + e.message());
        return misc::get().unreadable_html(
            dark ? QStringLiteral("rgb(255,255,255)") : QStringLiteral("rgb(0,0,0)"),
            globalvars::get().righttoleft ? QStringLiteral("right") : QStringLiteral("left"));
    }
}

bool about::rating_wanted()
{
    appstate& s = appstate::get();
    const bool rated_here =
        rt::to_text(s.globalkvstemp.getdefault(QStringLiteral("rated"), QStringLiteral("no"))) != QLatin1String("no");
    // A missing or unreadable count is taken as 0. A count of 5 gives false and 6 can give true.
    // Missing "love" counts as "no" and hides the button, while missing "rated" counts as "no" and
    // allows it.
    return rt::read_int_or(s.globalkvs.getdefault(QStringLiteral("playcount"), 0), 0) > 5 &&
           rt::to_text(s.globalkvs.getdefault(QStringLiteral("love"), QStringLiteral("no"))) == QLatin1String("yes") &&
           rt::to_text(s.globalkvs.getdefault(QStringLiteral("rated"), QStringLiteral("no"))) == QLatin1String("no") &&
           !rated_here;
}

void about::btnback_click()
{
    if (activity)
        activity->finish();
}

void about::button1_click() { misc::get().moreapps(); }

void about::button2_click()
{
    // Kept where the rating prompt reads it, so neither asks again.
    appstate::get().globalkvs.put(QStringLiteral("rated"), QStringLiteral("yes"));
    // The answer is stored before this call, so it counts as rated whatever comes of the request.
    misc::get().rateapp();
    if (button2)
        show_rating(false);
}

bool about::wkwebview1_overrideurl(const QString& url)
{
    // Parsed for the log line alone, which leaves out query and fragment; the browser is given the
    // address unchanged.
    const QUrl u(url);
    rt::log(log_id, QStringLiteral("About: open ") + u.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString());
    if (!rt::web_view::open_in_browser(url))
        rt::log(log_id, QStringLiteral("About: not an address for the browser"));
    return true;
}

}  // namespace qv
