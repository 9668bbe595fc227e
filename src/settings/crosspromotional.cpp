/*
 * Shows an advertising card for another application over a dimmed page and opens its store address
 * on a click. show does the work: it keeps the settings, builds the card from a layout, fills in
 * texts and pictures, then mirrors or recolours it. activity_create calls it with the stored
 * settings, so those have to be set before the page opens. Both ways into the store go through
 * openappinstore, which sets a flag that makes activity_resume close the page afterwards. The
 * layout scripts place the card's parts for upright and wide shapes.
 */
#include "settings/crosspromotional.h"

#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/desktop.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "ui/labelsextra.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 16070;
const page_registrar<crosspromotional> registered(QStringLiteral("CrossPromotional"));

// The names are looked up in the "CrossPromotion" layout. show uses most of these fields without a
// null test, so a view removed from the layout has to be removed there too.
const rt::layout_bindings<crosspromotional> card_views("CrossPromotion",
                                                       {{"crosspromoholderpanel",
                                                         &crosspromotional::crosspromoholderpanel},
                                                        {"midholderpanel", &crosspromotional::midholderpanel},
                                                        {"toplabel", &crosspromotional::toplabel},
                                                        {"makerlabel", &crosspromotional::makerlabel},
                                                        {"headlinelabel", &crosspromotional::headlinelabel},
                                                        {"descriptionlabel", &crosspromotional::descriptionlabel},
                                                        {"splashlabel", &crosspromotional::splashlabel},
                                                        {"featureimageview", &crosspromotional::featureimageview},
                                                        {"iconimageview", &crosspromotional::iconimageview},
                                                        {"downloadbutton", &crosspromotional::downloadbutton},
                                                        {"closebutton", &crosspromotional::closebutton},
                                                        {"clickoverlaypanel", &crosspromotional::clickoverlaypanel}});

const rt::layout_script_registrar general("CrossPromotion", "", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    s.scale_all();
});

// The name beside the icon, the icon square at the end of the panel holding both.
void place_maker(rt::layout_script& s)
{
    // The panel's size must be final before this runs, as all positions derive from it. For a
    // panel 300 by 50 the icon is 40 by 40 at left 255, and the label runs from 5 to 250, leaving
    // 5 between them.
    auto mid = s["midholderpanel"], maker = s["makerlabel"], icon = s["iconimageview"];
    maker.set_top(0);
    maker.set_height(mid.height());
    icon.set_top(5);
    icon.set_height(mid.height() - 5 - 5);
    icon.set_left(mid.width() - mid.height() + 5);
    icon.set_width((mid.width() - 5) - icon.left());
    maker.set_left(5);
    maker.set_width(icon.left() - 5 - 5);
}

// The name over the middle fifth of the feature picture's height.
void place_splash_vertically(rt::layout_script& s)
{
    auto feature = s["featureimageview"], splash = s["splashlabel"];
    // A picture at 40 with height 200 puts the name at 40 + 80 = 120 with height 160 - 120 = 40.
    const double top = feature.top() + 0.4 * feature.height();
    splash.set_top(top);
    splash.set_height((feature.top() + 0.6 * feature.height()) - top);
}

// Stacks the parts from the top down, each placed against the edge of the one before, so the order
// of the steps matters. With H 568 the picture ends at 227.2 and the icon panel at 284; the two
// texts share what is left above the download button.
const rt::layout_script_registrar portrait("CrossPromotion", "320x568", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    auto top = s["toplabel"], feature = s["featureimageview"], splash = s["splashlabel"], mid = s["midholderpanel"];
    auto headline = s["headlinelabel"], description = s["descriptionlabel"], download = s["downloadbutton"];
    feature.set_top(top.bottom());
    feature.set_height(0.4 * H - top.bottom());
    splash.set_left(0.2 * W);
    splash.set_width(0.8 * W - 0.2 * W);
    // Reads the picture's top and height, so it has to follow the lines that set them.
    place_splash_vertically(s);
    mid.set_top(feature.bottom());
    mid.set_height(0.1 * H);
    // The space between icon panel and download button: the headline takes half and the
    // description the remainder, so the description ends exactly at the button.
    const double gap = download.top() - mid.bottom();
    headline.set_top(mid.bottom());
    headline.set_height(gap / 2);
    description.set_top(headline.bottom());
    description.set_height(download.top() - headline.bottom());
    place_maker(s);
    // Stops at the download button's top so that the overlay does not cover the buttons and take
    // their clicks.
    s["clickoverlaypanel"].set_height(download.top());
});

// Puts the picture in the left half and the texts beside it. With a card 568 by 320 the picture is
// 284 wide and ends at 192, the same height at which the description ends.
const rt::layout_script_registrar landscape("CrossPromotion", "568x320", [](rt::layout_script& s) {
    s.set_scale_rate(0.3);
    const double W = s.W(), H = s.H();
    auto top = s["toplabel"], feature = s["featureimageview"], splash = s["splashlabel"], mid = s["midholderpanel"];
    auto headline = s["headlinelabel"], description = s["descriptionlabel"], download = s["downloadbutton"];
    auto close = s["closebutton"];
    feature.set_width(0.5 * W);
    feature.set_top(top.bottom());
    feature.set_height(0.6 * H - top.bottom());
    splash.set_left(0.2 * feature.width());
    // Measured on the picture, not the card: for a width of 284 the name runs from 56.8 to 227.2.
    splash.set_width(0.8 * feature.width() - 0.2 * feature.width());
    place_splash_vertically(s);
    for (auto v : {headline, description}) {
        v.set_left(feature.right());
        v.set_width(W - feature.right());
    }
    headline.set_top(top.bottom());
    headline.set_height(0.35 * H - top.bottom());
    description.set_top(headline.bottom());
    description.set_height(0.6 * H - headline.bottom());
    mid.set_top(feature.bottom());
    // Fills the room under the picture down to 10 above the download button.
    mid.set_height((download.top() - 10) - feature.bottom());
    place_maker(s);
    // The two buttons are 0.35 of the width each, from 0.1 to 0.45 and from 0.55 to 0.9, which
    // leaves equal margins outside and a tenth between them.
    download.set_left(0.1 * W);
    download.set_width(0.45 * W - 0.1 * W);
    close.set_left(0.55 * W);
    close.set_width(0.9 * W - 0.55 * W);
    s["clickoverlaypanel"].set_height(download.top());
});
}  // namespace

crosspromotional::crosspromotional() : page_module(QStringLiteral("crosspromotional"))
{
    def(QStringLiteral("DownloadButton_Click"), [this] { downloadbutton_click(); });
    def(QStringLiteral("ClickOverlayPanel_Click"), [this] { clickoverlaypanel_click(); });
    def(QStringLiteral("CloseButton_Click"), [this] { closebutton_click(); });
    def(QStringLiteral("Activity_Click"), [this] { activity_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    globals();
}

crosspromotional& crosspromotional::get()
{
    static crosspromotional instance;
    return instance;
}

// Forgets the views of an earlier build. The advertisement's settings are not touched here, since
// activity_create shows them after the reset.
void crosspromotional::globals()
{
    page_module::globals();
    adholderpanel = nullptr;
    for (QPointer<rt::view>* v : {&crosspromoholderpanel, &midholderpanel, &clickoverlaypanel})
        *v = nullptr;
    for (QPointer<rt::label>* l : {&toplabel, &makerlabel, &headlinelabel, &descriptionlabel, &splashlabel})
        *l = nullptr;
    featureimageview = nullptr;
    iconimageview = nullptr;
    downloadbutton = nullptr;
    closebutton = nullptr;
}

// Draws whatever settings were stored last; it has no input of its own.
void crosspromotional::activity_create(bool first_time)
{
    rt::log(log_id, QStringLiteral("CrossPromotional Activity_Create Firsttime=") +
                        (first_time ? QStringLiteral("true") : QStringLiteral("false")));
    show(thisadsettings);
}

void crosspromotional::activity_resume()
{
    // The flag is set in openappinstore, so coming back from the store closes the page instead of
    // showing the card again.
    if (returning && activity)
        activity->finish();
}

// Can be called with or without an open page. Without one it records the time and the settings and
// stops, leaving the drawing to activity_create.
void crosspromotional::show(const cp_ad_settings& cp)
{
    rt::log(log_id, QStringLiteral("in show cp.TopTitle ") + cp.TopTitle);
    appstate::get().globalkvs.put(QStringLiteral("CrossPromotionLastShown"), rt::datetime::now());
    // Stored before the check below so that a later build finds them. When activity_create is the
    // caller, cp refers to this same object and the assignment changes nothing.
    thisadsettings = cp;
    if (!activity || !activitypanel)
        return;
    // Removes the card of an earlier call, so a second advertisement replaces the first instead of
    // lying on top of it.
    if (adholderpanel)
        adholderpanel->remove_view();
    activity->setcolor(0);
    const int W = activity->getwidth(), H = activity->getheight();
    adholderpanel = new rt::view;
    adholderpanel->set_name(QStringLiteral("adholderpanel"));
    // Leaves a tenth of the page free on each side. A page of 320 by 568 gives a card at 32, 56
    // with size 256 by 454, the fractions being cut off.
    activitypanel->add_view(adholderpanel, int(0.1 * W), int(0.1 * H), int(0.8 * W), int(0.8 * H));
    adholderpanel->set_color(0);
    rt::layout::load(adholderpanel, QStringLiteral("CrossPromotion"), this, card_views.of(*this));

    labelsextra& fit = labelsextra::get();
    const bool english = appstate::get().db.langno == 1;
    // For language 1 the label over the picture is not filled from the settings, and the dark
    // colours below skip it for the same reason.
    if (!english)
        fit.autosizetext(splashlabel, cp.AppNameForCenter);
    toplabel->set_text(cp.TopTitle);
    makerlabel->set_text(cp.FromAppName);
    headlinelabel->set_text(cp.CallOutText);
    descriptionlabel->set_text(cp.AdText);
    downloadbutton->set_text(cp.CallToAction);
    downloadbutton->set_color(0);
    closebutton->set_color(0);
    // A missing picture leaves its view empty.
    featureimageview->set_content_mode(rt::image_view::mode::fit);
    if (!cp.Feature.isEmpty())
        featureimageview->load(rt::folders::assets(), cp.Feature);
    iconimageview->set_content_mode(rt::image_view::mode::fill);
    if (!cp.FromAppIcon.isEmpty())
        iconimageview->load(rt::folders::assets(), cp.FromAppIcon);
    // Fits the texts to their views, so it has to follow the lines that set them.
    fit.fitalltext(adholderpanel);
    closebutton->set_text(cp.CloseButtonText);
    // Black at 170 of 255, about two thirds opaque, so what lies behind the card is dimmed and not
    // hidden.
    activity->setcolor(qRgba(0, 0, 0, 170));
    if (globalvars::get().righttoleft) {
        // Done after the card is complete, because it mirrors the positions the layout scripts
        // have given the views.
        panelhelper::fliplayout(adholderpanel, true);
        // The pictures change places, not sides.
        panelhelper::flipview(featureimageview, false, false);
        panelhelper::flipview(iconimageview, false, false);
    }

    if (globalvars::get().darkmode) {
        crosspromoholderpanel->set_color_and_border(panelhelper::getcolorbackgrounddarker(), 1, qRgb(211, 211, 211),
                                                    50);
        descriptionlabel->set_text_color(qRgb(255, 255, 255));
        toplabel->set_text_color(qRgb(0, 255, 0));
        headlinelabel->set_text_color(qRgb(255, 255, 255));
        makerlabel->set_text_color(qRgb(255, 255, 255));
        if (!english)
            splashlabel->set_text_color(qRgb(255, 255, 255));
    }
}

// The identifier is appended as it stands, so the configured prefix has to end where the
// identifier begins.
QString crosspromotional::store_address(const QString& id) { return misc::get().links.store_app_url + id; }

void crosspromotional::openappinstore()
{
    // Leaves a mark under the application's own identifier, so each advertised application has a
    // separate entry in the settings store.
    appstate::get().globalkvs.put(thisadsettings.PackageNameOrID, 1);
    // Set before the address is opened, so a resume that follows the store visit already finds it.
    returning = true;
    const QString address = store_address(thisadsettings.PackageNameOrID);
    rt::log(log_id, address);
    rt::desktop::open_url(address);
}

void crosspromotional::downloadbutton_click()
{
    rt::log(log_id, QStringLiteral("DownloadButton_Click"));
    openappinstore();
}

void crosspromotional::clickoverlaypanel_click()
{
    rt::log(log_id, QStringLiteral("ClickOverlayPanel_Click"));
    // The area above the buttons acts just like the download button; only the log line tells the
    // two apart.
    openappinstore();
}

// Gives null while no card is built, as globals clears the pointer.
rt::view* crosspromotional::back_view() const { return closebutton; }

void crosspromotional::closebutton_click()
{
    rt::log(log_id, QStringLiteral("CloseButton_Click"));
    if (activity)
        activity->finish();
}

// A click that reaches the page itself closes it, as the close button does, without marking the
// application as visited.
void crosspromotional::activity_click()
{
    rt::log(log_id, QStringLiteral("Activity_Click"));
    if (activity)
        activity->finish();
}

}  // namespace qv
