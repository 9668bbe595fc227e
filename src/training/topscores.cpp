/*
 * Shows a game's scores as an HTML page under a title bar, with a Play button below. take_input
 * copies the caller's record into the fields, activity_create passes the stored HTML to show(),
 * and show() rebuilds the views, fills the placeholders and loads the result. Colours come from
 * the record's game properties. Play calls the calling module back and closes the page; going back
 * only closes it.
 */
#include "training/topscores.h"

#include <QUrl>

#include "data/appstate.h"
#include "data/dbutils2.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/web_view.h"
#include "ui/button_colours.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"
#include "ui/webviewextras.h"

namespace qv {

namespace {
constexpr int log_id = 2302;
constexpr QRgb fallback_colour = 0xFF02558F;
constexpr int bar_height = 90;

const page_registrar<topscoresactivity> registered(QStringLiteral("TopScoresActivity"));

const rt::layout_bindings<topscoresactivity> web_views("wkwebviewholder",
                                                       {{"wkwebview1", &topscoresactivity::wkwebview1}});
const rt::layout_bindings<topscoresactivity> button_views("topscorebuttons",
                                                          {{"bottombuttonspanel",
                                                            &topscoresactivity::bottombuttonspanel},
                                                           {"swiftbutton_play", &topscoresactivity::swiftbutton_play}});

const rt::layout_script_registrar buttons_script("topscorebuttons", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});
}  // namespace

topscoresactivity::topscoresactivity() : page_module(QStringLiteral("topscoresactivity"))
{
    def(QStringLiteral("Show"), [this](const QString& html) {
        show(html);
        return QString();
    });
    def(QStringLiteral("swiftbutton_play_Click"), [this] { btnyes_click(); });
    def(QStringLiteral("btnyes_Click"), [this] { btnyes_click(); });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("pnlback_Click"), [this] { btnback_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    page_frame::def_native_ad_subs(*this);
    globals();
}

topscoresactivity& topscoresactivity::get()
{
    static topscoresactivity instance;
    return instance;
}

void topscoresactivity::globals()
{
    page_module::globals();
    // Only the pointers are cleared, no view is deleted by these lines; show() sets them again.
    title = {};
    webviewholder = nullptr;
    wkwebview1 = nullptr;
    btnpanel = nullptr;
    bottombuttonspanel = nullptr;
    swiftbutton_play = nullptr;
}

bool topscoresactivity::take_input(const page_input& input)
{
    // A record of another type leaves the fields as they were. Without game properties an empty
    // variant is stored, which game_colour reads as an empty map, so the fallback colours apply.
    const auto* r = input.get<topscoresdata>();
    if (!r)
        return false;
    htmlcodevar = r->htmlcodevar;
    gamepropertiesmap = r->gamepropertiesmap ? QVariant::fromValue(*r->gamepropertiesmap) : QVariant();
    callingmodule = r->callingmodule;
    return true;
}

// Runs a default record through take_input, so clearing covers the same fields as taking.
void topscoresactivity::clear_input() { take_input(page_input(topscoresdata{})); }

void topscoresactivity::activity_create(bool) { show(htmlcodevar); }

QRgb topscoresactivity::game_colour(const QString& key, QRgb fallback) const
{
    const rowmap row = gamepropertiesmap.value<rowmap>();
    const QString text = rt::to_text(row.value(key));
    // Missing properties, a missing key and an empty text all end here. A text that getcolor
    // rejects with an rt::error gives the fallback as well, so a bad colour does not stop the
    // page.
    if (text.isEmpty())
        return fallback;
    try {
        return misc::get().getcolor(text);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("topscores: ") + key + QStringLiteral(": ") + e.message());
        return fallback;
    }
}

QString topscoresactivity::fill_placeholders(QString html, bool dark, bool righttoleft, int width)
{
    // The "*color" and "*WIDTH" marks have no closing star, so text right behind them stays. The
    // width is 95 % of the page's: 400 gives 380. without_placeholders runs last, after these
    // marks have their values.
    html.replace(QStringLiteral("*color"), dark ? QStringLiteral("rgb(255,255,255)") : QStringLiteral("rgb(0,0,0)"));
    html.replace(QStringLiteral("*align*"), righttoleft ? QStringLiteral("right") : QStringLiteral("left"));
    html.replace(QStringLiteral("*WIDTH"), rt::number_text(double(width) * 0.95));
    return misc::without_placeholders(html);
}

void topscoresactivity::show(const QString& htmlcode)
{
    // The text is kept before the check: without a page to draw on, show() ends there and
    // activity_create shows it later.
    htmlcodevar = htmlcode;
    if (!activity || !activitypanel)
        return;
    try {
        activity->removeallviews();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("topscores: ") + e.message());
    }
    const int W = activity->getwidth(), H = activity->getheight();
    const QRgb button = game_colour(QStringLiteral("nextbuttoncolor"), fallback_colour);

    title = page_frame::add_title_bar(*this, W);
    webviewholder = new rt::view;
    webviewholder->set_name(QStringLiteral("webviewholder"));
    // The holder takes what is left between the title bar and the button bar; with H = 800 the
    // button bar starts at 710.
    activitypanel->add_view(webviewholder, 0, page_frame::title_height, W, H - page_frame::title_height - bar_height);
    // Loading a layout sets the bound members, so wkwebview1, swiftbutton_play and
    // bottombuttonspanel may be used only after their loads.
    rt::layout::load(webviewholder, QStringLiteral("wkwebviewholder"), this, web_views.of(*this));
    btnpanel = new rt::view;
    btnpanel->set_name(QStringLiteral("btnpanel"));
    activitypanel->add_view(btnpanel, 0, H - bar_height, W, bar_height);
    rt::layout::load(btnpanel, QStringLiteral("topscorebuttons"), this, button_views.of(*this));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(title.panel, false);

    const QRgb top = game_colour(QStringLiteral("topbgcolor"), fallback_colour);
    const QRgb title_text = panelhelper::iscolordark(top) ? 0xFFFFFFFF : 0xFF000000;
    page_frame::colour_title_bar(title, top, title_text);
    title.panel->set_tag(QStringLiteral("SkipTheme"));
    title.btninfo->set_visible(false);
    show_readable(*swiftbutton_play, button);
    webviewextras::get().setbackgroundtransparent(wkwebview1);
    activity->setcolor(panelhelper::getcolorbackgroundwithblack());
    dbclass& db = appstate::get().db;
    // Must run before the minimum scale is set, which divides the floor size by the text size the
    // label has then: 12 by 24 gives 0.5.
    labelsextra::get().autosizetext(title.titlelbl, db.getvalstronly(8));
    // A long title shrinks down to the text floor rather than being cut.
    title.titlelbl->set_minimum_scale(rt::fonts::floor_size(title.titlelbl->font_family(), title.titlelbl->bold()) /
                                      title.titlelbl->text_size());
    // A long title takes a second line, broken between words, before it shrinks.
    title.titlelbl->set_lines(0);
    title.titlelbl->set_whole_words(true);
    bottombuttonspanel->set_color(panelhelper::getcolorbackground());
    swiftbutton_play->set_text(db.mplay);

    // The page stays as loaded: links go to the desktop browser, nothing else is followed.
    wkwebview1->set_navigation_filter([](const QString& url) {
        const QString scheme = QUrl(url).scheme();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            rt::web_view::open_in_browser(url);
        return true;
    });
    // The placeholders are filled in a copy; htmlcodevar keeps them, so a later show can use the
    // theme, direction and width of that moment.
    shownhtml = fill_placeholders(htmlcode, globalvars::get().darkmode, globalvars::get().righttoleft, W);
    wkwebview1->load_html(shownhtml, rt::folders::assets());
}

void topscoresactivity::btnyes_click()
{
    // The cast gives null both for an unset caller and for one that is no sub_host; the click is
    // then only logged, and the page closes in either case.
    auto* module = qobject_cast<rt::sub_host*>(callingmodule.data());
    if (module)
        rt::call_sub_delayed(module, QStringLiteral("StartFromScores"));
    else
        rt::log(log_id, QStringLiteral("topscores: Play without a page to call back"));
    if (activity)
        activity->finish();
}

void topscoresactivity::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
