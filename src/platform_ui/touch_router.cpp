/*
 * Redirects mouse events to the widget whose picture is drawn under the pointer. An
 * application-wide event filter, created with the first transformed view, hit-tests a press
 * through the pictures and, if Qt's choice or position differs, sends a copy to the right widget
 * and swallows the original. That widget stays in grab_ until the last button is released, so
 * moves and the release follow it. The coordinate helpers walk the parent chain and apply a view's
 * picture_mapping() at its level.
 */
#include "platform_ui/touch_router.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform_ui/view.h"
#include "platform_ui/widget_of.h"

namespace qv::rt {

namespace {
int transformed_views = 0;

QTransform mapping_of(const QWidget* w)
{
    auto* v = qobject_cast<const view*>(w);
    return v ? v->picture_mapping() : QTransform();
}

// Qt's receiver for a point of the window, untransformed.
QWidget* qt_receiver(QWidget* window, QPointF window_pos)
{
    QWidget* w = window->childAt(window_pos.toPoint());
    return w ? w : window;
}
}  // namespace

void touch_router::view_transformed(bool on)
{
    static touch_router* router = nullptr;
    transformed_views += on ? 1 : -1;
    if (on && !router && qApp) {
        router = new touch_router;
        router->setParent(qApp);
        qApp->installEventFilter(router);
    }
}

QPointF touch_router::map_to_window(const QWidget* w, QPointF p)
{
    // A point is turned within its widget first, then shifted by the widget's place in its parent.
    // In a view 50 wide at x = 10, mirrored left to right, x = 5 is drawn at 45 and so lies at 55
    // in the parent.
    for (; w && !w->isWindow(); w = w->parentWidget())
        p = mapping_of(w).map(p) + QPointF(w->pos());
    return p;
}

QPointF touch_router::map_from_window(const QWidget* w, QPointF window_pos)
{
    QList<const QWidget*> chain;
    // Gathered outermost first, as undoing the mappings must start at the window.
    for (; w && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w);
    QPointF p = window_pos;
    for (const QWidget* c : chain)
        p = mapping_of(c).inverted().map(p - QPointF(c->pos()));
    return p;
}

static QWidget* deepest(QWidget* w, QPointF p, QPointF* local)
{
    const QObjectList& kids = w->children();
    // Last to first, since later siblings are drawn on top.
    for (auto i = kids.size(); i-- > 0;) {
        auto* c = qobject_cast<QWidget*>(kids[i]);
        if (!c || c->isWindow() || !c->isVisible() || c->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        const QPointF q = mapping_of(c).inverted().map(p - QPointF(c->pos()));
        if (q.x() < 0 || q.y() < 0 || q.x() >= c->width() || q.y() >= c->height())
            continue;
        return deepest(c, q, local);
    }
    if (local)
        *local = p;
    return w;
}

QWidget* touch_router::hit(QWidget* window, QPointF window_pos, QPointF* local)
{
    return deepest(window, window_pos, local);
}

void touch_router::deliver(QWidget* target, const QMouseEvent& e, QPointF local)
{
    QMouseEvent copy(e.type(), local, e.scenePosition(), e.globalPosition(), e.button(), e.buttons(), e.modifiers(),
                     e.pointingDevice());
    copy.setTimestamp(e.timestamp());
    // Keeps the filter from routing the copy it is sending.
    delivering_ = true;
    QApplication::sendEvent(target, &copy);
    delivering_ = false;
}

bool touch_router::eventFilter(QObject* o, QEvent* e)
{
    if (delivering_)
        return false;
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* w = widget_of(o);
    // A grab outlives the last transform, so that a press already redirected still gets its
    // release.
    if (!w || (transformed_views <= 0 && !grab_))
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    QWidget* window = w->window();
    const QPointF window_pos = w->mapTo(window, me->position());

    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        grab_ = nullptr;
        if (qt_receiver(window, window_pos) != w)
            return false;  // a copy Qt passes on to a parent: only the first delivery is routed
        QPointF local;
        QWidget* target = hit(window, window_pos, &local);
        if (target == w && (local - me->position()).manhattanLength() < 0.5)
            return false;  // nothing transformed on the way
        grab_ = target;
        deliver(target, *me, local);
        return true;
    }
    if (!grab_)
        return false;
    // Copied before the grab is cleared, and a QPointer because the target may be deleted during
    // the press; its events are then still swallowed.
    QPointer<QWidget> target = grab_;
    if (type == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton)
        grab_ = nullptr;
    if (target)
        deliver(target, *me, map_from_window(target, window_pos));
    return true;
}

}  // namespace qv::rt
