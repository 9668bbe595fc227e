/*
 * Theme helpers that work directly on views: rounded backgrounds, equal text sizes over a group, a
 * halo growing from a point, and lookups by tag. Both equalisers write the sizes straight into the
 * views, the second taking its two levels from labelsextra. createhaloeffect checks its conditions
 * and draws the disc, then starts createhaloeffecthelper, which runs on after the caller has its
 * answer. Overlay tag texts are left to panelhelper.
 */
#include "ui/misc_theme.h"

#include <algorithm>

#include "globals/globalvars.h"
#include "platform/values.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/halo.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"
#include "ui/rippleoverlay.h"

namespace qv {

namespace {
constexpr int halo_ms = 200;
constexpr int halo_min_api = 24;
}  // namespace

misc_theme::misc_theme() : rt::code_module(QStringLiteral("misc_theme")) {}

misc_theme& misc_theme::get()
{
    static misc_theme instance;
    return instance;
}

void misc_theme::applybackground(rt::view* v, QRgb colour)
{
    // The radius is a number taken from the height at this moment (40 gives 20), so the view needs
    // its final height first.
    v->set_color_and_border(colour, 0, colour, v->height() / 2);
}

void misc_theme::normalizetext(const QList<rt::view*>& views)
{
    if (views.isEmpty())
        return;
    // Sizes 14.9, 12.7 and 16 all become 12. Even a single view is cut to a whole size, 14.9 to
    // 14.
    int size = int(views.first()->text_size());
    for (rt::view* v : views.mid(1))
        size = std::min(size, int(v->text_size()));
    for (rt::view* v : views)
        v->set_text_size(size);
}

void misc_theme::normalizetext2(const QList<rt::view*>& views, float threshold, bool autofit)
{
    int smallest = 0, chosen = 0;
    rt::list z;
    if (!labelsextra::threshold_text_sizes(views, threshold, smallest, chosen, z))
        return;
    for (rt::view* v : views) {
        if (!v)
            continue;
        // With smallest 10 and chosen 14, sizes 10, 12, 14 and 18 become 10, 10, 14 and 14.
        if (v->text_size() < chosen)
            v->set_text_size(smallest);
        if (v->text_size() > chosen)
            v->set_text_size(chosen);
        if (autofit)
            if (auto* l = qobject_cast<rt::label*>(v))
                l->set_shrink_to_fit(true);
    }
}

QString misc_theme::createhaloeffect(rt::view* parent, int x, int y, QRgb clr, int radius)
{
    // The result is empty whether or not a halo starts, so callers learn nothing from it.
    if (globalvars::get().api < halo_min_api || !parent)
        return {};
    rt::start(createhaloeffecthelper(parent, halo::draw_disc(clr, radius), x, y, clr, radius));
    return {};
}

QCoro::Task<void> misc_theme::createhaloeffecthelper(rt::view* parent, QImage bmp, int x, int y, QRgb /*clr*/,
                                                     int radius)
{
    rt::image_view* iv = halo::make_view(bmp);
    // The view enters the parent without any size; it has to be there before grow_and_remove
    // enlarges it and takes it away again.
    parent->add_view(iv, x, y, 0, 0);
    co_await halo::grow_and_remove(iv, x, y, radius, halo_ms);
}

QList<std::shared_ptr<rippleoverlay>> misc_theme::views_addrippleoverlays(rt::view* root, rt::sub_host* module,
                                                                          int memorylimit)
{
    return rippleoverlay::add_to_marked_views(root, root, module, false, memorylimit);
}

// ---- typed lookups and overlay tag texts ----

rt::label* misc_theme::getlabel_by_tag(const rt::view* parent, const QVariant& tag)
{
    return parent ? qobject_cast<rt::label*>(parent->find_by_tag(tag)) : nullptr;
}

rt::view* misc_theme::getpanel_by_tag(const rt::view* parent, const QVariant& tag)
{
    return parent ? parent->find_by_tag(tag) : nullptr;
}

rt::image_view* misc_theme::getimageview_by_tag(const rt::view* parent, const QVariant& tag)
{
    return parent ? qobject_cast<rt::image_view*>(parent->find_by_tag(tag)) : nullptr;
}

QString misc_theme::geteventvalue(const QString& text) { return panelhelper::geteventvalue(text); }

QString misc_theme::gettag(const QString& text) { return panelhelper::gettag(text); }

int misc_theme::getoverlap(const QString& text) { return panelhelper::getoverlap(text); }

}  // namespace qv
