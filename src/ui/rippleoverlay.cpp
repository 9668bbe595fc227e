/*
 * Lays a touch panel over an existing view and turns a tap on it into a halo and a by-name call to
 * a module. initialize stores the settings and adds the panel; touchmode decides which of two
 * handlers its events reach, and both end in feedback_and_click, which starts the halo and makes
 * the call one loop turn later. add_to_marked_views does this for a whole tree of views, reading
 * prefix, text and overlap from their tags. Module, page and views are held in QPointers, so the
 * overlay does not keep them alive.
 */
#include "ui/rippleoverlay.h"

#include <QRegularExpression>
#include <cmath>

#include "globals/globalvars.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"
#include "ui/colorsextra.h"
#include "ui/halo.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 4004;
constexpr QRgb default_halo = qRgba(200, 200, 200, 180);
constexpr int overlay_ms = 400;
// The halo needs a platform above this level (globalvars.api).
constexpr int halo_min_api = 24;
}  // namespace

rippleoverlay::rippleoverlay()
{
    // These names belong to the prefixes OverlayPanel and OverlayPanel2 that initialize gives the
    // panel; changing one side alone would cut the events off.
    def(QStringLiteral("overlaypanel_touch"),
        [this](int action, double x, double y) { overlaypanel_touch(action, x, y); });
    def(QStringLiteral("overlaypanel2_click"), [this] { overlaypanel2_click(); });
    def(QStringLiteral("panel2_touch"), [](int, double, double) { rt::log(log_id, QStringLiteral("panel2_touch")); });
    def(QStringLiteral("ab_click"), [] { rt::log(log_id, QStringLiteral("clicked")); });
}

rippleoverlay::~rippleoverlay() = default;

QString rippleoverlay::initialize(rt::sub_host* module, rt::view* page_panel, rt::view* covered, const QString& prefix,
                                  QRgb colour, int radius, bool extend, int overlap, bool touchmode, bool onpage,
                                  bool useviewcolor, int duration, int memorylimit, const QString& tagtext)
{
    callingmodule = module;
    callingactivity = page_panel;
    holdingpanel = covered->parent_view();
    viewoverlayed = covered;
    eventprefix = prefix;
    halocolor = colour;
    // A view colour of 0 counts as no colour and leaves the passed halo colour in place. Otherwise
    // the halo is a shade of the view's own colour, lighter on a dark view and darker on a light
    // one, so that it stands out.
    if (useviewcolor && covered->color() != 0) {
        const QRgb c = covered->color();
        halocolor = panelhelper::iscolordark(c) ? panelhelper::color_lighten(c, 40) : panelhelper::color_darken(c, 40);
    }
    haloradiussize = radius;
    extendbeyondoverlayedview = extend;
    overlapsize = overlap;
    usetouchactiontostart = touchmode;
    displayonactivity = onpage;
    animationduration = duration;
    memorylowerlimit = memorylimit;

    auto* panel = new rt::view;
    panel->set_event(this, touchmode ? QStringLiteral("OverlayPanel") : QStringLiteral("OverlayPanel2"));
    overlaypanel = panel;
    // The overlap widens the panel on all four sides: a view of 100 by 40 at (10, 20) with an
    // overlap of 4 gets a panel of 108 by 48 at (6, 16).
    if (holdingpanel)
        holdingpanel->add_view(panel, covered->left() - overlap, covered->top() - overlap,
                               covered->width() + 2.0 * overlap, covered->height() + 2.0 * overlap);
    panel->set_color(qRgba(255, 255, 255, 10));
    tagstring = tagtext;
    panel->bring_to_front();
    return {};
}

QString rippleoverlay::removeview()
{
    if (overlaypanel)
        overlaypanel->remove_view();
    return {};
}

QString rippleoverlay::createhaloeffect(rt::view* parent, int x, int y, QRgb clr, int radius)
{
    if (globalvars::get().api < halo_min_api)
        return {};
    try {
        const QImage bmp = halo::draw_disc(clr, radius);
        rt::start(createhaloeffecthelper(parent, bmp, x, y, clr, radius));
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("rippleoverlay halo: ") + QString::fromUtf8(e.what()));
    }
    return {};
}

QCoro::Task<void> rippleoverlay::createhaloeffecthelper(rt::view* parent, QImage bmp, int x, int y, QRgb /*clr*/,
                                                        int radius)
{
    try {
        if (!parent)
            co_return;
        rt::image_view* iv = halo::make_view(bmp);
        parent->add_view(iv, x, y, 0, 0);
        co_await halo::grow_and_remove(iv, x, y, radius, animationduration);
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("rippleoverlay halo: ") + QString::fromUtf8(e.what()));
    }
}

rt::view* rippleoverlay::halo_target() const
{
    return displayonactivity ? callingactivity.data() : overlaypanel.data();
}

void rippleoverlay::overlaypanel_touch(int action, double x, double y)
{
    if (action == rt::view::touch_down) {
        xstart = int(x);
        ystart = int(y);
        return;
    }
    // Only a release less than 10 from the press on both axes counts as a tap. Pressed at (30, 12)
    // and released at (38, 15) it clicks; released at (40, 12) it does not.
    if (action != rt::view::touch_up || std::abs(xstart - x) >= 10 || std::abs(ystart - y) >= 10)
        return;
    rt::start(feedback_and_click(int(x), int(y)));
}

void rippleoverlay::overlaypanel2_click()
{
    rt::log(log_id,
            QStringLiteral("OverlayPanel2_Click Not using touch action TagString=") + tagstring +
                QStringLiteral(", EventPrefix=") + eventprefix,
            colorsextra::get().darkmagenta);
    // A click carries no position, so the halo starts at the middle of the view that will hold it.
    rt::view* target = halo_target();
    if (!target)
        return;
    rt::start(feedback_and_click(int(target->width() / 2), int(target->height() / 2)));
}

QCoro::Task<void> rippleoverlay::feedback_and_click(int x, int y)
{
    // The overlay can be deleted while the task sleeps, so this pointer is checked before a member
    // is read again.
    QPointer<rippleoverlay> self(this);
    createhaloeffect(halo_target(), x, y, halocolor, haloradiussize);
    co_await rt::sleep(this, 0);
    if (!self)
        co_return;
    rt::call_sub_delayed(callingmodule, eventprefix + QStringLiteral("_Click"));
}

// ---- marked views ----

QString rippleoverlay::geteventvalue(const QString& tag) { return tag.split(QLatin1Char(':')).value(1); }

QString rippleoverlay::gettag(const QString& tag) { return tag.split(QLatin1Char(':')).value(2); }

// AddOverlay+6:save gives 6: the text after the first plus sign is cut at the next colon. The plus
// sign may also stand in a later field, so AddOverlay:save:big+3 gives 3. Fractions are cut off,
// and text that is not a number gives 0.
int rippleoverlay::getoverlap(const QString& tag)
{
    if (!tag.contains(QLatin1Char('+')))
        return 0;
    const QString piece = tag.split(QLatin1Char('+')).value(1).split(QLatin1Char(':')).value(0);
    bool ok = false;
    const double n = piece.trimmed().toDouble(&ok);
    return ok && std::isfinite(n) ? int(n) : 0;
}

// The returned list holds the only shared pointers made here, so the caller has to keep it for as
// long as the views should react to taps.
QList<std::shared_ptr<rippleoverlay>> rippleoverlay::add_to_marked_views(rt::view* views_of, rt::view* page_panel,
                                                                         rt::sub_host* module, bool touchmode,
                                                                         int memorylimit)
{
    QList<std::shared_ptr<rippleoverlay>> out;
    if (!views_of)
        return out;
    for (rt::view* v : views_of->views_below()) {
        const QString tag = panelhelper::tag_text(v->tag()).value_or(QString());
        if (!tag.contains(QLatin1String("AddOverlay")))
            continue;
        if (!tag.contains(QLatin1Char(':')) || !v->parent_view()) {
            rt::log(log_id, QStringLiteral("Overlay tag without an event prefix: ") + tag);
            continue;
        }
        auto overlay = std::make_shared<rippleoverlay>();
        overlay->initialize(module, page_panel, v, geteventvalue(tag), default_halo, int(v->width()), false,
                            getoverlap(tag), touchmode, false, true, overlay_ms, memorylimit, gettag(tag));
        out.append(overlay);
    }
    return out;
}

}  // namespace qv
