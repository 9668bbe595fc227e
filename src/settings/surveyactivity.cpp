/*
 * Shows a survey from the web in a view under a title bar and decides which links may stay in that
 * view. take_input stores the address in surveylink, activity_create calls showsurvey, and that
 * builds the views and loads the address if loadable accepts it. Later navigations come to
 * wkwebview1_overrideurl, which compares each one with surveylink through same_site. So surveylink
 * has to be set before the page is created, and it stays the reference for as long as the page is
 * open.
 */
#include "settings/surveyactivity.h"

#include <QUrl>

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/web_view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 16105;
const page_registrar<surveyactivity> registered(QStringLiteral("SurveyActivity"));
// Ties the name wkwebview1 in the layout to the member, so that the load in setupviews fills the
// pointer used right after it.
const rt::layout_bindings<surveyactivity> web_views("wkwebviewholder", {{"wkwebview1", &surveyactivity::wkwebview1}});
constexpr int bottom_height = 5;

// The address without its query and fragment, for the log (a survey link may carry a token).
QString loggable(const QUrl& u) { return u.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(); }

// QUrl::host() gives an IPv6 host without its brackets, hence the bare ::1 here.
bool loopback(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}
}  // namespace

surveyactivity::surveyactivity() : page_module(QStringLiteral("surveyactivity"))
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("wkwebview1_OverrideUrl"), [this](const QString& url) { return wkwebview1_overrideurl(url); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

surveyactivity& surveyactivity::get()
{
    static surveyactivity instance;
    return instance;
}

// Leaves surveylink as it is, so a page built again can load the same survey.
void surveyactivity::globals()
{
    page_module::globals();
    title = {};
    holderpanel = bottompanel = webpanel = nullptr;
    wkwebview1 = nullptr;
}

bool surveyactivity::take_input(const page_input& input)
{
    const auto* r = input.get<surveydata>();
    if (!r)
        return false;
    surveylink = r->surveylink;
    return true;
}

// Goes through take_input with a default record, so clearing touches the same fields as filling.
void surveyactivity::clear_input() { take_input(page_input(surveydata{})); }

void surveyactivity::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    activity->setcolor(panelhelper::getcolorbackgroundwithblack());
    if (globalvars::get().runcount == 0) {
        activity->finish();
        return;
    }
    showsurvey();
}

void surveyactivity::activity_resume()
{
    if (globalvars::get().runcount == 0 && activity)
        activity->finish();
}

// Surrounding blanks are dropped and strict parsing refuses a malformed address instead of
// repairing it. An address with a user name or password is refused too, whatever its scheme. With
// http, the host localhost passes and any host outside loopback's three names does not.
bool surveyactivity::loadable(const QString& link)
{
    const QUrl u(link.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty())
        return false;
    return u.scheme() == QLatin1String("https") || (u.scheme() == QLatin1String("http") && loopback(u.host()));
}

// The loadable test comes first, so a link it refuses is never the survey's own. A missing port is
// filled in with the scheme's default: an https link with port 443 written out matches a survey
// address without a port, while port 8443 does not.
bool surveyactivity::same_site(const QString& url) const
{
    const QUrl survey(surveylink.trimmed()), u(url);
    return loadable(url) && u.scheme() == survey.scheme() &&
           u.host().compare(survey.host(), Qt::CaseInsensitive) == 0 &&
           u.port(survey.scheme() == QLatin1String("https") ? 443 : 80) ==
               survey.port(survey.scheme() == QLatin1String("https") ? 443 : 80);
}

// The views come first because setupviews creates wkwebview1. The activity must exist, which
// activity_create has tested. A refused address is only logged, and the page stays open with its
// title bar.
void surveyactivity::showsurvey()
{
    setupviews();
    if (loadable(surveylink)) {
        // A survey the web view does not show (the engine without its sandbox) is answered in the
        // browser: the page has nothing more to show.
        if (!wkwebview1->load_url(surveylink.trimmed()))
            activity->finish();
    } else
        rt::log(log_id, QStringLiteral("Survey: not an address to load: ") + loggable(QUrl(surveylink)));
}

void surveyactivity::setupviews()
{
    const int W = activity->getwidth(), H = activity->getheight();
    const QRgb background = panelhelper::getcolorbackgroundwithblack();
    if (holderpanel)
        holderpanel->remove_view();
    holderpanel = new rt::view;
    holderpanel->set_name(QStringLiteral("holderpanel"));
    activity->addview(holderpanel, 0, 0, W, H);
    bottompanel = new rt::view;
    bottompanel->set_name(QStringLiteral("bottompanel"));
    holderpanel->set_color(background);
    bottompanel->set_color(background);
    activity->setcolor(background);
    holderpanel->add_view(bottompanel, 0, H - bottom_height, W, bottom_height);

    title = page_frame::add_title_bar(*this, W);
    title.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), QStringLiteral("learning.png"),
                                                     int(title.btninfo->width()), int(title.btninfo->height()), true));
    // Needs bottompanel in place, since its top sets the height: with H at 800 the strip starts at
    // 795, and the web view gets 795 less the title bar.
    webpanel = new rt::view;
    webpanel->set_name(QStringLiteral("webpanel"));
    holderpanel->add_view(webpanel, 0, page_frame::title_height, W, bottompanel->top() - page_frame::title_height);
    rt::layout::load(webpanel, QStringLiteral("wkwebviewholder"), this, web_views.of(*this));
    // A survey is a page of the web drawn for a light background: it keeps one, so its text stays
    // readable on the dark look's black page.
    wkwebview1->set_transparent(false);

    page_frame::colour_title_bar(title, misc::get().getcolor(QStringLiteral("#03787c")), qRgb(255, 255, 255));
    labelsextra::get().autosizetext(title.titlelbl, appstate::get().db.translate(QStringLiteral("Quick Survey")));
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(title.panel, false);
    activity->setcolor(background);
}

void surveyactivity::btnback_click()
{
    if (!activity)
        return;
    activity->removeallviews();
    activity->finish();
}

bool surveyactivity::wkwebview1_overrideurl(const QString& url)
{
    const QUrl u(url);
    rt::log(log_id, QStringLiteral("Survey: navigation to ") + loggable(u));
    if (same_site(url))
        return false;
    if (!rt::web_view::open_in_browser(url))
        rt::log(log_id, QStringLiteral("Survey: not an address for the browser"));
    // True even when the browser refused the address, so the view stays on the survey either way.
    return true;
}

}  // namespace qv
