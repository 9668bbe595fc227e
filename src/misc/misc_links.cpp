// The start panel, store links and the heights reserved for an ad strip.
#include "data/appstate.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "platform/log.h"
#include "platform_ui/desktop.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/page.h"
#include "platform_ui/view.h"

namespace qv {

namespace {
constexpr int log_id = 3006;
constexpr QRgb deeppink = 0xFFFF1493;
constexpr QRgb white = 0xFFFFFFFF;
constexpr double caption_size = 30;
// Side of the square the caption is laid out in; half of it becomes the corner radius that rounds
// the label.
constexpr double caption_side = 150;
}  // namespace

// The links hook wins when set; otherwise the main window's current page gives the size, and the
// screen stands in while no page is open. With no main window the result is a default QSize, whose
// width and height are -1, so callers must cope with a negative size.
QSize misc::current_page_size() const
{
    if (links.current_page_size)
        return links.current_page_size();
    rt::main_window* w = rt::main_window::instance();
    if (!w)
        return {};
    if (rt::page* p = w->current_page())
        return p->size();
    return rt::main_window::screen_size();
}

// The label is created and given its event only while the caller's pointer is null; later calls
// reuse it and refresh its text, font and colours. The panel is replaced on every call.
void misc::add_start_panel(rt::view* parent, QPointer<rt::label>& label, const QString& text, QPointer<rt::view>& panel,
                           QRgb labelcolor, QRgb panelcolor, const QString& eventname, rt::sub_host* owner)
{
    if (!label) {
        label = new rt::label;
        label->set_event(owner, eventname);
    }
    label->set_text(appstate::get().db.translate(text));
    // Bold, size 30, centred both ways, whole inside its circle.
    label->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    label->set_font(QString(), caption_size, true);
    rt::fit_round_caption(label);
    label->set_text_color(white);

    if (panel)
        panel->remove_view();
    panel = new rt::view;
    panel->set_color(panelcolor);
    parent->add_view(panel, 0, 0, parent->width(), parent->height());
    // Horizontal centring goes by the page's width, vertical by the parent's height: a page 400
    // wide and a parent 500 high put the label at 125, 175.
    panel->add_view(label, current_page_size().width() / 2.0 - caption_side / 2, (parent->height() - caption_side) / 2,
                    caption_side, caption_side);
    // Runs after add_view because it reads the label's laid-out height: 150 gives a radius of 75.
    label->set_color_and_border(labelcolor, 0, labelcolor, label->height() / 2);  // a circle
    panel->set_color(globalvars::get().darkmode ? qRgb(55, 55, 55) : white);      // the page background
}

void misc::rateapp()
{
    rt::log(log_id, QStringLiteral("misc.RateApp"), deeppink);
    appstate::get().globalkvstemp.put(QStringLiteral("rated"), QStringLiteral("yes"));
    rt::desktop::open_url(links.store_app_url + links.store_app_id + QStringLiteral("?action=write-review"));
}

void misc::store_open_app(const QString& storeid, bool review)
{
    if (review)
        appstate::get().globalkvstemp.put(QStringLiteral("rated"), QStringLiteral("yes"));
    rt::desktop::open_url(links.store_app_url + storeid +
                          (review ? QStringLiteral("?action=write-review") : QString()));
}

void misc::moreapps() { rt::desktop::open_url(links.developer_page_url); }

void misc::openprivacyurl() { rt::desktop::open_url(links.privacyurl); }

// Steps by page height: 800 gives 90, 600 gives 60 and 400 gives 50. The -1 of a missing window
// also ends at 50.
int misc::adbannerheight()
{
    const int h = current_page_size().height();
    if (h >= 728)
        return 90;
    if (h >= 468)
        return 60;
    return 50;
}

// Width plays no part. Both limits matter: 400 still gives 32, 401 to 719 give 50, and 720 gives
// 100.
int misc::calc_ad_height(int, int height)
{
    if (height <= 400)
        return 32;
    if (height < 720)
        return 50;
    return 100;
}

// The taller native heights apply only above 500: 501 to 800 give 120, 801 gives 150. At 500 or
// below, native or not, calc_ad_height decides, so 450 gives 50.
int misc::adheight_allow_native(int width, int height, bool allow_native)
{
    if (allow_native) {
        if (height > 800)
            return 150;
        if (height > 500)
            return 120;
    }
    return calc_ad_height(width, height);
}

int misc::adheight_allow_native(int width, int height)
{
    return adheight_allow_native(width, height, globalvars::get().remotecfgdata.NativeInsteadOfBanner);
}

// Both limits are exclusive, so android passes from 21 and ios from 9. The os text must match
// exactly, in lower case; any other value gives false.
bool misc::adapicheck() const
{
    const globalvars& g = globalvars::get();
    const QString& os = g.os;
    return (g.api > 20 && os == QLatin1String("android")) || (g.api > 8 && os == QLatin1String("ios"));
}

QString misc::adclick(const QString&) const { return QString(); }

}  // namespace qv
