/*
 * Gives pages their common frame: a title bar loaded from a layout, a bottom bar whose upper edge
 * shows whether more content follows, and handlers registered under fixed names. A title bar is
 * built by add_title_bar before colour_title_bar can use its views. For the bottom bar,
 * overflowing sets up the edge, scrolled then switches between edge and divider, and reset ends
 * this.
 */
#include "ui/page_frame.h"

#include <QVariantMap>

#include "platform/log.h"
#include "platform/modules.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/jaggededge.h"

namespace qv {

namespace {
constexpr int log_id = 7001;
constexpr QRgb magenta = 0xFFFF00FF;

// Ties view names of the "titlenav" layout to the members of title_bar, so a renamed view has to
// be changed here as well.
const rt::layout_bindings<title_bar> title_views(QStringLiteral("titlenav"), {{"titlelbl", &title_bar::titlelbl},
                                                                              {"btnback", &title_bar::btnback},
                                                                              {"btninfo", &title_bar::btninfo}});
}  // namespace

// ---- title bar ----

title_bar page_frame::add_title_bar(page_module& page, double width)
{
    title_bar bar;
    bar.panel = new rt::view;
    bar.panel->set_name(QStringLiteral("titlepanel"));
    // The panel gets its place and size before the layout is loaded into it.
    page.activitypanel->add_view(bar.panel, 0, 0, width, title_height);
    rt::layout::load(bar.panel, QStringLiteral("titlenav"), &page, title_views.of(bar));
    return bar;
}

void page_frame::colour_title_bar(const title_bar& bar, QRgb colour, QRgb text)
{
    bar.panel->set_color(colour);
    bar.titlelbl->set_text_color(text);
    bar.btnback->xlbl()->set_text_color(text);
}

// ---- bottom bar ----

bottom_bar::bottom_bar() = default;
bottom_bar::~bottom_bar() = default;

void bottom_bar::overflowing(rt::view* bar, rt::view* divider, QRgb line, QRgb fill, int tooth, int width, int height)
{
    // A second call replaces the earlier edge. The divider starts hidden, as if content remained
    // below, until scrolled works out the real state.
    edge_ = std::make_unique<jaggededge>();
    edge_->initialize(line, 1, fill, bar, tooth, 0, 0, width, height);
    divider_ = divider;
    if (divider)
        divider->set_visible(false);
}

void bottom_bar::scrolled(const rt::scroll_view* content, double offsety)
{
    if (!content || !edge_ || !edge_->p || !divider_)
        return;
    // Within 5 of the end counts as the end: content of 1000 in a view of 600 gets there at offset
    // 395. Content shorter than the view is at its end from the start.
    const bool at_end = content->content_height() - 5 <= content->height() + offsety;
    if (at_end)
        edge_->hide();
    else
        edge_->show();
    divider_->set_visible(at_end);
}

void bottom_bar::reset()
{
    // The divider is forgotten, not shown again; from here on scrolled does nothing until
    // overflowing is called anew.
    edge_.reset();
    divider_ = nullptr;
}

rt::view* bottom_bar::edge() const { return edge_ ? edge_->p.data() : nullptr; }

// ---- shared subs ----

void page_frame::def_addview(page_module& page)
{
    page.def(QStringLiteral("AddView_To_ActivityPanel"), [&page](const QVariantMap& m) {
        // A missing or foreign "View" becomes null and the call is ignored, while a missing number
        // reads as 0.
        auto* v = qobject_cast<rt::view*>(m.value(QStringLiteral("View")).value<QObject*>());
        if (!v || !page.activitypanel)
            return;
        const QRectF frame(m.value(QStringLiteral("Left")).toDouble(), m.value(QStringLiteral("Top")).toDouble(),
                           m.value(QStringLiteral("Width")).toDouble(), m.value(QStringLiteral("Height")).toDouble());
        page.activitypanel->add_view(v, frame.x(), frame.y(), frame.width(), frame.height());
        // Comes after add_view so that the exact frame is the last one applied.
        v->set_frame_exact(frame);
    });
}

void page_frame::def_testlog(rt::sub_host& host)
{
    host.def(QStringLiteral("testlog"),
             [](const QString& text) { rt::log(log_id, QStringLiteral("testlog: ") + text); });
}

void page_frame::def_native_ad_subs(rt::sub_host& host)
{
    // These handlers just write to the log and change no view.
    host.def(QStringLiteral("nad_AdOpened"), [] { rt::log(log_id, QStringLiteral("nad_AdOpened")); });
    host.def(QStringLiteral("nad_FailedToReceiveAd"),
             [](const QString& error) { rt::log(log_id, QStringLiteral("nad_FailedToReceiveAd: ") + error); });
    host.def(QStringLiteral("nad_ReceiveAd"), [] { rt::log(log_id, QStringLiteral("nad_ReceiveAd"), magenta); });
}

}  // namespace qv
