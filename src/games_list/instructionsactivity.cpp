#include "games_list/instructionsactivity.h"

#include <algorithm>
#include <cmath>

#include "data/appstate.h"
#include "games_list/game_assets.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/web_view.h"
#include "ui/labelsextra.h"
#include "ui/page_frame.h"
#include "ui/panelhelper.h"
#include "ui/webviewextras.h"

namespace qv {

namespace {
constexpr int log_id = 7040;
// The catalogue page's text in page pixels: 3em of the engine's 16.
constexpr double catalogue_text_size = 3 * 16;
const page_registrar<instructionsactivity> registered(QStringLiteral("InstructionsActivity"));

const rt::layout_bindings<instructionsactivity> web_views("wkwebviewholder",
                                                          {{"wkwebview1", &instructionsactivity::wkwebview1}});

// Whether the instructions asset is there to be shown. One that is there and cannot be read is
// told, and the page shows the catalogue's text instead.
bool asset_readable(const QString& asset)
{
    try {
        return rt::files::read_if_present(rt::folders::assets(), asset).has_value();
    } catch (const rt::files::read_error& e) {
        rt::log(log_id, QStringLiteral("instructions: ") + e.message());
        misc::get().tell_not_read(unkept::instructions, e);
        return false;
    }
}
}  // namespace

instructionsactivity::instructionsactivity() : page_module(QStringLiteral("instructionsactivity"))
{
    def(QStringLiteral("Show"), [this](const QString& file, int colour) { show(file, QRgb(colour)); });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    page_frame::def_testlog(*this);
    page_frame::def_addview(*this);
    page_frame::def_native_ad_subs(*this);
    globals();
}

instructionsactivity& instructionsactivity::get()
{
    static instructionsactivity instance;
    return instance;
}

bool instructionsactivity::take_input(const page_input& input)
{
    const auto* r = input.get<instructionsdata>();
    if (!r)
        return false;
    instfilename = r->instfilename;
    basecolor = r->basecolor;
    return true;
}

void instructionsactivity::clear_input() { take_input(page_input(instructionsdata{})); }

void instructionsactivity::globals()
{
    page_module::globals();
    webviewholderpanel = nullptr;
    title = {};
    wkwebview1 = nullptr;
}

void instructionsactivity::activity_create(bool)
{
    show(instfilename, basecolor);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(activitypanel, false);
}

void instructionsactivity::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    if (user_closed && activity)
        activity->removeallviews();
}

void instructionsactivity::show(const QString& instfile, QRgb base_color)
{
    if (!activity || !activitypanel)
        return;
    for (rt::view* earlier : {title.panel.data(), webviewholderpanel.data()})
        if (earlier)
            earlier->remove_view();
    basecolor = base_color;
    instfilename = instfile;
    const int W = activity->getwidth(), H = activity->getheight();
    title = page_frame::add_title_bar(*this, W);
    webviewholderpanel = new rt::view;
    webviewholderpanel->set_name(QStringLiteral("webviewholderpanel"));
    activitypanel->add_view(webviewholderpanel, 0, page_frame::title_height, W, H - page_frame::title_height);

    rt::layout::load(webviewholderpanel, QStringLiteral("wkwebviewholder"), this, web_views.of(*this));
    wkwebview1->set_confined(true);
    webviewextras::get().setbackgroundtransparent(wkwebview1);
    page_frame::colour_title_bar(title, basecolor, panelhelper::autotextcolorfrombackground(basecolor));
    dbclass& db = appstate::get().db;
    labelsextra::get().autosizetext(title.titlelbl, db.getvalstronly(7));

    const QString asset = game_assets::instructions_file(db.langno, instfile);
    // The pages carry no viewport. An asset page is laid out 980 wide, like a phone's web view, and
    // shown scaled to the view; the page made from the catalogue sets its text at 3em and is shown
    // at the zoom that draws it at the other pages' body size.
    const bool from_asset = !asset.isEmpty() && asset_readable(asset);
    QPointer<rt::web_view> view = wkwebview1;
    connect(wkwebview1, &rt::web_view::page_finished, this, [view, from_asset] {
        if (view)
            view->set_zoom(from_asset ? std::clamp(view->width() / 980.0, 0.25, 5.0)
                                      : webviewextras::zoom_for_body_size(catalogue_text_size));
    });
    if (from_asset) {
        wkwebview1->load_file(rt::folders::assets(), asset);
        return;
    }
    QString body;
    try {
        body = db.getvalinstruction(QString::number(db.getgameid(instfile)));
    } catch (const rt::error& e) {
        // The page stays blank under the message; back goes on as ever.
        rt::log(log_id, QStringLiteral("instructions: ") + e.message());
        misc::get().tell_not_read(unkept::instructions_text, e);
        return;
    }
    if (body == QLatin1String("null")) {
        rt::log(log_id, QStringLiteral("instructions: no text for ") + instfile);
        body.clear();
    }
    // The page goes through a file of the temporary folder, so that the confined view fetches
    // exactly that one address.
    const QString page = QStringLiteral("instructions.html");
    const QString dir = rt::folders::temporary();
    try {
        // A page of the temporary folder: it needs no power cut's survival.
        rt::files::write_string_unsynced(
            dir, page, catalogue_html(body, globalvars::get().darkmode, globalvars::get().righttoleft));
    } catch (const rt::error& e) {
        // The page stays blank under the message; back goes on as ever.
        misc::get().tell_not_kept(unkept::instructions, e);
        return;
    }
    wkwebview1->load_file(dir, page);
}

QString instructionsactivity::catalogue_html(const QString& text, bool dark, bool righttoleft)
{
    const QString background = dark ? QStringLiteral("#282828") : QStringLiteral("#FFFFFF");
    const QString colour = dark ? QStringLiteral("#FFFFFF") : QStringLiteral("#282828");
    const QString align = righttoleft ? QStringLiteral("right") : QStringLiteral("left");
    // The About pages' side and bottom margins as drawn, in page pixels at the zoom the page is
    // shown at; the paragraph's own 1em keeps the text from the top.
    const double zoom = webviewextras::zoom_for_body_size(catalogue_text_size);
    const auto px = [zoom](int points) { return QString::number(std::lround(points / zoom)) + QStringLiteral("px"); };
    const QString margin = QStringLiteral("0 ") + px(webviewextras::page_margin_side) + QLatin1Char(' ') +
                           px(webviewextras::page_margin_bottom);
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<title>Untitled Document</title>\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n</head>\n"
               "<body bgcolor=\"%1\" text=\"%2\" style=\"margin:%5;\">\n"
               "<p style=\"font-size:3em;text-align:%3;\">%4</p>\n"
               "</body>\n</html>\n")
        .arg(background, colour, align, text, margin);
}

void instructionsactivity::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
