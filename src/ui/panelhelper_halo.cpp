// panelhelper: the halo with its fallback parent, and ripple overlays for marked views.
#include <QPointer>

#include "platform/errors.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/image_view.h"
#include "platform_ui/view.h"
#include "ui/halo.h"
#include "ui/panelhelper.h"
#include "ui/rippleoverlay.h"

namespace qv {

namespace {
constexpr int log_id = 4001;
}

QCoro::Task<void> panelhelper::createhaloeffect(rt::view* parent, int x, int y, QRgb color, int radius, int duration,
                                                bool makeasync)
{
    // The view may be deleted while this task is suspended. The QPointer turns null in that case,
    // whereas the raw pointer would dangle.
    QPointer<rt::view> target(parent);
    if (makeasync) {
        co_await rt::sleep(parent, 0);
        if (!target)
            co_return;
    }
    QImage bmp;
    try {
        bmp = halo::draw_disc(color, radius);
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("createhaloeffect: ") + QString::fromUtf8(e.what()));
        // A disc that cannot be drawn is logged and ends the task quietly; the caller sees no
        // exception and no halo.
        co_return;
    }
    // The helper is started and not awaited, so this task ends without waiting for the animation.
    // A parent that was null from the start gets this far when makeasync is false and is caught by
    // the helper's own check.
    rt::start(createhaloeffecthelper(target, bmp, x, y, color, radius, duration));
}

// The picture is taken by value so that the coroutine keeps its own copy; a reference would point
// to a local of createhaloeffect, which may be gone before the animation ends.
QCoro::Task<void> panelhelper::createhaloeffecthelper(rt::view* parent, QImage bmp, int x, int y, QRgb /*clr*/,
                                                      int radius, int duration)
{
    if (!parent)
        co_return;
    rt::image_view* iv = halo::make_view(bmp);
    if (halo::can_hold_views(parent)) {
        parent->add_view(iv, x, y, 0, 0);
    } else {
        rt::log(log_id, QStringLiteral("createhaloeffecthelper: a %1 cannot hold views").arg(parent->kind()));
        rt::view* outer = parent->parent_view();
        // A view that cannot hold children passes the halo to its direct parent, and the search
        // goes no further up.
        if (!outer || !halo::can_hold_views(outer)) {
            rt::log(log_id, QStringLiteral("createhaloeffecthelper: no parent to hold the halo"));
            // No view has taken the image view yet, so it must be deleted here or it would leak.
            delete iv;
            co_return;
        }
        // In the fallback the halo's view starts out over the frame of the original view, in the
        // coordinates of the outer one.
        outer->add_view(iv, parent->left(), parent->top(), parent->width(), parent->height());
    }
    try {
        co_await halo::grow_and_remove(iv, x, y, radius, duration);
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("createhaloeffecthelper: ") + QString::fromUtf8(e.what()));
    }
}

QList<std::shared_ptr<rippleoverlay>> panelhelper::addrippleoverlaystoviewswithtags(rt::view* panel,
                                                                                    rt::sub_host* module,
                                                                                    int memorylimit)
{
    return rippleoverlay::add_to_marked_views(panel, panel, module, true, memorylimit);
}

}  // namespace qv
