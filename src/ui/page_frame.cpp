#include "ui/page_frame.h"

#include <QHash>
#include <QVariantMap>

#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/jaggededge.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 7001;
constexpr int standin_log_id = 51;
constexpr QRgb magenta = 0xFFFF00FF;

const rt::layout_bindings<title_bar> title_views(QStringLiteral("titlenav"), {{"titlelbl", &title_bar::titlelbl},
                                                                              {"btnback", &title_bar::btnback},
                                                                              {"btninfo", &title_bar::btninfo}});

QHash<QString, std::shared_ptr<standin_page>>& standins()
{
    static QHash<QString, std::shared_ptr<standin_page>> p;
    return p;
}

QStringList& standin_keys()
{
    static QStringList k;
    return k;
}

QHash<QString, standin_page::look_fn>& standin_looks()
{
    static QHash<QString, standin_page::look_fn> l;
    return l;
}
}  // namespace

// ---- title bar ----

title_bar page_frame::add_title_bar(page_module& page, double width)
{
    title_bar bar;
    bar.panel = new rt::view;
    bar.panel->set_name(QStringLiteral("titlepanel"));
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
    const bool at_end = content->content_height() - 5 <= content->height() + offsety;
    if (at_end)
        edge_->hide();
    else
        edge_->show();
    divider_->set_visible(at_end);
}

void bottom_bar::reset()
{
    edge_.reset();
    divider_ = nullptr;
}

rt::view* bottom_bar::edge() const { return edge_ ? edge_->p.data() : nullptr; }

// ---- shared subs ----

void page_frame::def_addview(page_module& page)
{
    page.def(QStringLiteral("AddView_To_ActivityPanel"), [&page](const QVariantMap& m) {
        auto* v = qobject_cast<rt::view*>(m.value(QStringLiteral("View")).value<QObject*>());
        if (!v || !page.activitypanel)
            return;
        const QRectF frame(m.value(QStringLiteral("Left")).toDouble(), m.value(QStringLiteral("Top")).toDouble(),
                           m.value(QStringLiteral("Width")).toDouble(), m.value(QStringLiteral("Height")).toDouble());
        page.activitypanel->add_view(v, frame.x(), frame.y(), frame.width(), frame.height());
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
    host.def(QStringLiteral("nad_AdOpened"), [] { rt::log(log_id, QStringLiteral("nad_AdOpened")); });
    host.def(QStringLiteral("nad_FailedToReceiveAd"),
             [](const QString& error) { rt::log(log_id, QStringLiteral("nad_FailedToReceiveAd: ") + error); });
    host.def(QStringLiteral("nad_ReceiveAd"), [] { rt::log(log_id, QStringLiteral("nad_ReceiveAd"), magenta); });
}

// ---- stand-in page ----

void standin_page::add(const QStringList& keys, const look_fn& look_of)
{
    for (const QString& key : keys) {
        if (!standin_keys().contains(key))
            standin_keys() << key;
        standin_looks().insert(key.toLower(), look_of);
        pagestack::register_standin(key, [key] { return static_cast<rt::sub_host*>(&standin_page::of(key)); });
    }
}

standin_page& standin_page::of(const QString& key)
{
    std::shared_ptr<standin_page>& p = standins()[key.toLower()];
    if (!p)
        p.reset(new standin_page(key));
    return *p;
}

const QStringList& standin_page::keys() { return standin_keys(); }

standin_page::standin_page(const QString& page_key)
    : page_module(QStringLiteral("standin_") + page_key.toLower()), key(page_key)
{
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    globals();
}

void standin_page::globals()
{
    page_module::globals();
    title = {};
    lblmessage = nullptr;
}

void standin_page::activity_create(bool)
{
    if (!activity || !activitypanel)
        return;
    const look_fn look_of = standin_looks().value(key.toLower());
    const look l = look_of ? look_of(key) : look{key, QString(), 0, QString()};
    const double w = activity->getwidth(), h = activity->getheight();
    activity->setcolor(panelhelper::getcolorbackground());
    const QRgb text = panelhelper::getcolortext();

    title = page_frame::add_title_bar(*this, w);
    if (l.bar_colour) {
        page_frame::colour_title_bar(title, l.bar_colour, panelhelper::autotextcolorfrombackground(l.bar_colour));
    } else {
        title.titlelbl->set_text_color(text);
        title.btnback->set_text_color(text);
        if (rt::view* divider = title.panel->find(QStringLiteral("pnltitledivider")))
            divider->set_color(globalvars::get().darkmode ? 0xFF505050 : 0xFFD2D2D2);
    }
    labelsextra::get().autosizetext(title.titlelbl, l.title);
    if (l.picture.isEmpty())
        title.btninfo->set_visible(false);
    else
        title.btninfo->set_bitmap(rt::bitmap::load_sized(rt::folders::assets(), l.picture, int(title.btninfo->width()),
                                                         int(title.btninfo->height()), true));

    lblmessage = new rt::label;
    lblmessage->set_name(QStringLiteral("lblmessage"));
    lblmessage->set_text(l.message);
    lblmessage->set_font(QString(), 20);
    lblmessage->set_lines(0);
    lblmessage->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
    lblmessage->set_shrink_to_fit(true);
    lblmessage->set_text_color(text);
    activitypanel->add_view(lblmessage, 24, page_frame::title_height, w - 48, h - 2 * page_frame::title_height);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(activitypanel, true);
    rt::log(standin_log_id, QStringLiteral("Stand-in page shown for ") + key);
}

void standin_page::btnback_click()
{
    if (activity)
        activity->finish();
}

}  // namespace qv
