/*
 * Implements the base widget: geometry, colour, fade, transform, child views, an optional drawing
 * layer, and the turning of mouse events into touches, taps and long presses. Several properties
 * exist twice, as the value asked for (frame_, color_, alpha_, transform_) and the one on screen
 * (the widget's geometry and the shown_ members); setters change both, animations set the first at
 * once and move the second. A press runs from mousePressEvent() to a release or cancel_touch(),
 * which share pressed_ and long_task_. Handlers may delete the view, so touch code checks a
 * QPointer before going on.
 */
#include "platform_ui/view.h"

#include <typeinfo>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <unordered_map>

#include "platform/log.h"
#include "platform/recent.h"
#include "platform/values.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/touch_router.h"

namespace qv::rt {

// Drops the fraction towards zero, so 3.7 gives 3 and -3.7 gives -3; NaN and infinity become 0.
double trunc_points(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

// Paints the view and the views inside it with alpha and a transform about its centre.
class view_effect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    void set_state(double alpha, const QTransform& t)
    {
        alpha_ = alpha;
        transform_ = t;
        updateBoundingRect();
        update();
    }

protected:
    QTransform about_centre(const QRectF& r) const
    {
        QTransform t;
        t.translate(r.center().x(), r.center().y());
        // QTransform applies the left factor first, and translate() puts its move in front. Points
        // are thus moved to the origin, transformed, and moved back to the centre.
        t = transform_ * t;
        t.translate(-r.center().x(), -r.center().y());
        return t;
    }
    QRectF boundingRectFor(const QRectF& r) const override { return about_centre(r).mapRect(r); }
    void draw(QPainter* p) override
    {
        QPoint offset;
        const QPixmap px = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF r = sourceBoundingRect(Qt::LogicalCoordinates);
        p->save();
        p->setOpacity(p->opacity() * alpha_);
        p->setRenderHint(QPainter::SmoothPixmapTransform, !transform_.isIdentity());
        p->setTransform(about_centre(r), true);
        p->drawPixmap(offset, px);
        p->restore();
    }

private:
    double alpha_ = 1.0;
    QTransform transform_;
};

// Blends two colours channel by channel, alpha included: from 0 to 255 at t = 0.5 gives
// lround(127.5) = 128.
static QRgb mix(QRgb a, QRgb b, double t)
{
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgba(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)), ch(qAlpha(a), qAlpha(b)));
}

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, and -180
// becomes 180.
static double normalised_degrees(double d)
{
    d = std::fmod(d, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d <= -180.0)
        d += 360.0;
    return d;
}

namespace {

// Our views are plain widgets to assistive technology, as Qt would make them: answered at once,
// without Qt's search of plugins under each class name up the hierarchy (each view shown asks).
QAccessibleInterface* view_accessible(const QString& class_name, QObject* object)
{
    if (!object || !class_name.startsWith(QLatin1String("qv::rt::")))
        return nullptr;
    // Asked also for an object on its way out, no longer a widget: its dynamic type tells.
    auto* w = dynamic_cast<QWidget*>(object);
    return w ? new QAccessibleWidget(w) : nullptr;
}

}  // namespace

view::view(QWidget* parent) : QWidget(parent)
{
    static const bool accessible_views = (QAccessible::installFactory(view_accessible), true);
    Q_UNUSED(accessible_views);
    setAttribute(Qt::WA_NoMousePropagation, false);
    setFocusPolicy(Qt::NoFocus);
}

view::~view()
{
    alive_.end();
    stop_paint_watch(this);
    cancel_long_press();
    // Balances the count that set_presented_transform() raised; otherwise the router would go on
    // hit-testing for a view that is gone.
    if (transformed_)
        touch_router::view_transformed(false);
}

void view::set_name(const QString& name)
{
    name_ = name;
    setObjectName(name);
}

void view::set_event(sub_host* owner, const QString& event_name)
{
    owner_ = owner;
    event_name_ = event_name;
    // Lets a view that passes touches by default take them once it has an event; an empty name
    // does not count.
    if (interaction_by_default_ && !event_name.isEmpty())
        set_user_interaction(true);
}

void view::set_clickable(bool on)
{
    clickable_ = on;
    if (interaction_by_default_ && on)
        set_user_interaction(true);
}

void view::pass_touches_by_default()
{
    // Called before the flag is set, because set_user_interaction() clears it.
    set_user_interaction(false);
    interaction_by_default_ = true;
}

bool view::fire(const QString& event, const QVariantList& args)
{
    if (!owner_ || event_name_.isEmpty())
        return false;
    return raise_event(owner_, event_name_, event, args);
}

// ---- geometry ----

void view::apply_geometry(const QRectF& r)
{
    // Both edges are rounded down and the width is their difference, so neighbours that touch in
    // points also touch in pixels. With x = 10.5 and width 20.7 the widget covers 10 to 31, and a
    // view starting at 31.2 begins at 31.
    const int x = int(std::floor(r.x())), y = int(std::floor(r.y()));
    const int w = std::max(0, int(std::floor(r.x() + std::max(0.0, r.width()))) - x);
    const int h = std::max(0, int(std::floor(r.y() + std::max(0.0, r.height()))) - y);
    setGeometry(x, y, w, h);
}

// Keeps the fractions in frame_, unlike the setters below, which truncate the values they are
// given. A running frame animation is stopped, or its next step would undo the new place.
void view::set_frame_exact(const QRectF& r)
{
    frame_anim_.stop();
    frame_ = r;
    apply_geometry(r);
    fit_layer();
}

void view::set_left(double v) { set_frame_exact(QRectF(trunc_points(v), top(), width(), height())); }
void view::set_top(double v) { set_frame_exact(QRectF(left(), trunc_points(v), width(), height())); }
void view::set_width(double v) { set_frame_exact(QRectF(left(), top(), trunc_points(v), height())); }
void view::set_height(double v) { set_frame_exact(QRectF(left(), top(), width(), trunc_points(v))); }

void view::set_frame(double l, double t, double w, double h)
{
    set_frame_exact(QRectF(trunc_points(l), trunc_points(t), trunc_points(w), trunc_points(h)));
}

void view::set_layout_animated(qint64 ms, double l, double t, double w, double h)
{
    // Starts from where the widget is now, which during another animation is not frame_.
    const QRectF from = QRectF(geometry());
    const QRectF to(trunc_points(l), trunc_points(t), trunc_points(w), trunc_points(h));
    frame_ = to;
    fit_layer();
    frame_anim_.start(ms, [this, from, to](double k) {
        apply_geometry(QRectF(from.x() + (to.x() - from.x()) * k, from.y() + (to.y() - from.y()) * k,
                              from.width() + (to.width() - from.width()) * k,
                              from.height() + (to.height() - from.height()) * k));
    });
}

QSize view::layer_pixels() const
{
    // Rounded up and at least 1, so a part of a pixel is covered and the image is not empty: 10.2
    // points at a ratio of 1.5 need 15.3, so 16.
    const qreal dpr = devicePixelRatioF();
    return {std::max(1, int(std::ceil(frame_.width() * dpr))), std::max(1, int(std::ceil(frame_.height() * dpr)))};
}

// Resizes the layer when the frame changes, keeping what was drawn from the top left; a smaller
// frame cuts it, a larger one adds transparent space.
void view::fit_layer()
{
    if (layer_.isNull() || layer_.size() == layer_pixels())
        return;
    QImage next(layer_pixels(), QImage::Format_ARGB32_Premultiplied);
    next.setDevicePixelRatio(layer_.devicePixelRatio());
    next.fill(Qt::transparent);
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), layer_);
    p.end();
    layer_ = std::move(next);
    update();
}

void view::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The transform turns about the centre, which moves with the size, so the effect must
    // recompute its area.
    if (effect_)
        effect_->set_state(shown_alpha_, shown_transform_);
}

// ---- look ----

// A view that fills its whole rectangle with an opaque colour tells Qt so: what lies under it
// is then not painted at all.
void view::update_opaque()
{
    const bool opaque = qAlpha(shown_color_) == 255 && corner_radius_ <= 0 && border_width_ <= 0 && !effect_;
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void view::set_color(QRgb argb)
{
    color_anim_.stop();
    color_ = shown_color_ = argb;
    update_opaque();
    update();
}

void view::set_color_animated(qint64 ms, QRgb argb)
{
    // Fades from the colour on screen, so an animation started in the middle of another does not
    // jump.
    const QRgb from = shown_color_;
    color_ = argb;
    color_anim_.start(ms, [this, from, argb](double k) {
        shown_color_ = mix(from, argb, k);
        update_opaque();
        update();
    });
}

void view::set_color_and_border(QRgb argb, double border_width, QRgb border_color, double corner_radius)
{
    // The border is stored before set_color(), which reads it to decide opacity and requests the
    // repaint.
    border_width_ = std::max(0.0, border_width);
    border_color_ = border_color;
    corner_radius_ = std::max(0.0, corner_radius);
    set_color(argb);
}

void view::set_dashed_border(QRgb argb)
{
    dashed_border_ = argb;
    update();
}

void view::set_alpha(double a)
{
    alpha_anim_.stop();
    alpha_ = shown_alpha_ = std::clamp(a, 0.0, 1.0);
    update_effect();
}

void view::set_alpha_animated(qint64 ms, double a)
{
    const double from = shown_alpha_;
    alpha_ = std::clamp(a, 0.0, 1.0);
    const double to = alpha_;
    alpha_anim_.start(ms, [this, from, to](double k) {
        shown_alpha_ = from + (to - from) * k;
        update_effect();
    });
}

// Records the wish in visible_ and cuts a running fade short at its final alpha; without that, the
// end of a fade-out could hide a view just shown.
void view::setVisible(bool v)
{
    visible_ = v;
    if (alpha_anim_.running()) {
        alpha_anim_.stop();
        shown_alpha_ = alpha_;
        update_effect();
    }
    QWidget::setVisible(v);
}

void view::set_visible_animated(qint64 ms, bool v)
{
    if (v == visible_ && !alpha_anim_.running())
        return;
    visible_ = v;
    const double target = alpha_;
    if (v) {
        // A hidden view is shown at alpha 0 and fades up; one still fading out turns round from
        // its present alpha.
        if (isHidden()) {
            shown_alpha_ = 0.0;
            update_effect();
            QWidget::setVisible(true);
        }
        const double from = shown_alpha_;
        alpha_anim_.start(ms, [this, from, target](double k) {
            shown_alpha_ = from + (target - from) * k;
            update_effect();
        });
    } else {
        const double from = shown_alpha_;
        alpha_anim_.start(
            ms,
            [this, from](double k) {
                shown_alpha_ = from * (1.0 - k);
                update_effect();
            },
            [this, target] {
                // Hidden before the alpha is restored, so the full picture does not flash up; a
                // later plain show then finds the view at its own alpha.
                QWidget::setVisible(false);
                shown_alpha_ = target;
                update_effect();
            });
    }
}

void view::set_user_interaction(bool on)
{
    // An explicit choice ends the default that set_event() and set_clickable() act on.
    interaction_by_default_ = false;
    user_interaction_ = on;
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    if (!on)
        cancel_touch(false);
}

// ---- transform ----

bool view::holds_web_view() const
{
    if (kind() == QLatin1String("web_view"))
        return true;
    for (view* v : views_below())
        if (v->kind() == QLatin1String("web_view"))
            return true;
    return false;
}

bool view::effect_allowed()
{
    if (!holds_web_view()) {
        effect_refused_ = false;
        return true;
    }
    // The log line appears once per run of refusals: effect_refused_ is cleared when a check finds
    // no web view any more, so a later refusal is logged again.
    if (!effect_refused_) {
        effect_refused_ = true;
        log(2002, QStringLiteral("view %1: no fade or rotation on a view holding a web view").arg(name_));
    }
    Q_ASSERT_X(false, "rt::view", "fade or rotation on a view holding a web view");
    return false;
}

void view::update_effect(bool recheck)
{
    const bool wanted = shown_alpha_ < 1.0 || !shown_transform_.isIdentity();
    // An effect already in place is kept without searching the views below again, as this runs on
    // animation steps; add_view() passes recheck when a web view has come into the tree.
    const bool needed = wanted && ((effect_ && !recheck) || effect_allowed());
    if (!needed) {
        if (effect_) {
            setGraphicsEffect(nullptr);  // deletes it
            effect_ = nullptr;
            update_opaque();
        }
        update();
        return;
    }
    if (!effect_) {
        effect_ = new view_effect(this);
        setGraphicsEffect(effect_);
        update_opaque();
    }
    effect_->set_state(shown_alpha_, shown_transform_);
}

void view::set_presented_transform(const QTransform& t)
{
    shown_transform_ = t;
    // The router counts views, so it hears of a change between turned and unturned and not of each
    // animation step.
    if (transformed_ != !t.isIdentity()) {
        transformed_ = !t.isIdentity();
        touch_router::view_transformed(transformed_);
    }
    update_effect();
}

// Repeats view_effect's mapping for hit-testing. With no effect in place, as when it was refused,
// the picture is drawn unturned and the mapping must be the identity.
QTransform view::picture_mapping() const
{
    if (shown_transform_.isIdentity() || !effect_)
        return {};
    const QPointF c = QRectF(rect()).center();
    QTransform t;
    t.translate(c.x(), c.y());
    t = shown_transform_ * t;
    t.translate(-c.x(), -c.y());
    return t;
}

void view::set_transform(const QTransform& t)
{
    rotation_anim_.stop();
    transform_ = t;
    shown_rotation_ = rotation();
    set_presented_transform(t);
}

void view::set_scale(double sx, double sy) { set_transform(QTransform::fromScale(sx, sy)); }

// Reads the angle from where the matrix sends the x axis; a view mirrored by a scale of (-1, 1)
// therefore reads as 180.
double view::rotation() const
{
    return normalised_degrees(std::atan2(transform_.m12(), transform_.m11()) * 180.0 / M_PI);
}

void view::set_rotation(double degrees) { set_transform(QTransform().rotate(degrees)); }

void view::set_rotation_animated(qint64 ms, double degrees)
{
    const double from = shown_rotation_;
    // Takes the shorter way round: from 170 to -170 the difference -340 becomes 20, so the view
    // turns on to 190. At the end shown_rotation_ is read back from the matrix as -170.
    const double delta = normalised_degrees(degrees - from);
    const double to = from + (delta == -180.0 ? 180.0 : delta);
    transform_ = QTransform().rotate(degrees);
    rotation_anim_.start(
        ms,
        [this, from, to](double k) {
            shown_rotation_ = from + (to - from) * k;
            set_presented_transform(QTransform().rotate(shown_rotation_));
        },
        [this] { shown_rotation_ = rotation(); });
}

// ---- tree ----

view* view::parent_view() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* v = qobject_cast<view*>(w))
            return v;
    return nullptr;
}

// Stops at the first view on a branch, so the result is the nearest views even where plain widgets
// lie between. Removed views that await deletion are left out, and with them what they contain.
static void collect_children(const QObject* o, QList<view*>& out)
{
    for (QObject* c : o->children()) {
        auto* w = qobject_cast<QWidget*>(c);
        if (!w || w->isWindow())
            continue;
        if (auto* v = qobject_cast<view*>(w)) {
            if (!v->removed())
                out << v;
        } else {
            collect_children(w, out);  // helper widgets (scroll areas, editors) between views
        }
    }
}

QList<view*> view::child_views() const
{
    QList<view*> out;
    collect_children(this, out);
    return out;
}

// Parents come before their children, and a branch is followed to its end before the next sibling,
// so find() and find_by_tag() return the first match in that order.
QList<view*> view::views_below() const
{
    QList<view*> out;
    std::function<void(const view*)> walk = [&](const view* v) {
        for (view* c : v->child_views()) {
            out << c;
            walk(c);
        }
    };
    walk(this);
    return out;
}

view* view::find(const QString& name) const
{
    for (view* v : views_below())
        if (v->name().compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

view* view::find_by_tag(const QVariant& tag) const
{
    for (view* v : views_below())
        if (values_equal(v->tag(), tag))
            return v;
    return nullptr;
}

void view::add_view(view* v, double l, double t, double w, double h)
{
    // Qt hides a widget that changes its parent, hence the explicit show below for a view that is
    // meant to be visible.
    v->setParent(this);
    // A web view moved under a faded or turned view: the effect goes.
    for (view* a = this; a; a = a->parent_view())
        if (a->effect_ && v->holds_web_view())
            a->update_effect(true);
    if (v->removed_)  // added again after its removal: it stays
        QCoreApplication::removePostedEvents(v, QEvent::DeferredDelete);
    v->removed_ = false;
    // Also restores the size that remove_view() set to nothing.
    v->set_frame(l, t, w, h);
    if (v->visible_)
        v->QWidget::setVisible(true);
    v->QWidget::raise();
    if (v->overlay_)
        has_held_overlay_ = true;
    else if (has_held_overlay_)  // a dialog over this view stays above its new content
        for (QObject* o : children())
            if (auto* c = qobject_cast<view*>(o); c && c->overlay_ && !c->removed_)
                c->QWidget::raise();
}

void view::remove_view()
{
    if (removed_)
        return;
    removed_ = true;
    // Done while removed_ is already set and before hiding, so hideEvent() finds no press to
    // report.
    cancel_touch(false);
    // The base call leaves visible_ alone, so add_view() can show the view again as it was.
    QWidget::setVisible(false);
    // With no area its deletion (after the next frame, often) marks nothing of its parent to be
    // drawn again: hiding it did that already. Its frame stays for add_view.
    frame_anim_.stop();
    QWidget::setGeometry(QWidget::x(), QWidget::y(), 0, 0);
    // deleteLater() leaves the object alive until control returns to the event loop, so a view may
    // be removed from its own handler.
    if (!kept_when_removed_)
        deleteLater();
}

void view::remove_all_views()
{
    for (view* v : child_views())
        if (!v->overlay_)
            v->remove_view();
}

view* view::enclosing_overlay() const
{
    for (const view* v = this; v; v = v->parent_view())
        if (v->overlay_)
            return const_cast<view*>(v);
    return nullptr;
}

void view::bring_to_front() { QWidget::raise(); }
void view::send_to_back() { QWidget::lower(); }

// ---- drawing ----

QImage& view::layer()
{
    // Created on first use. From then on paintEvent() draws the layer in place of paint_content(),
    // until drop_layer().
    if (layer_.isNull()) {
        layer_ = QImage(layer_pixels(), QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(devicePixelRatioF());
        layer_.fill(Qt::transparent);
    }
    return layer_;
}

void view::drop_layer()
{
    layer_ = QImage();
    update();
}

QImage view::snapshot()
{
    const qreal dpr = devicePixelRatioF();
    QImage img(QSize(std::max(1, QWidget::width()), std::max(1, QWidget::height())) * dpr,
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    render(&img, QPoint(), QRegion(), QWidget::DrawChildren);  // without what lies behind the view
    return img;
}

void set_hint(QPainter& p, QPainter::RenderHint hint, bool on)
{
    if (p.testRenderHint(hint) != on)
        p.setRenderHint(hint, on);
}

bool shows_box(QRgb fill, double border_width, QRgb border)
{
    return qAlpha(fill) != 0 || (border_width > 0 && qAlpha(border) != 0);
}

namespace {

void draw_box(QPainter& p, const QRectF& r, QRgb fill, double border_width, QRgb border, double radius)
{
    set_hint(p, QPainter::Antialiasing, radius > 0);
    // A pen is centred on its outline, so the box shrinks by half the border to keep the line
    // inside r. For r of 100 x 40, border 2 and radius 30, the box is 98 x 38 and the corner
    // radius min(30, 20) - 1 = 19.
    const double half = border_width / 2.0;
    const QRectF box = r.adjusted(half, half, -half, -half);
    const double rr = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2.0) - half);
    p.setPen(border_width > 0 && qAlpha(border) ? QPen(QColor::fromRgba(border), border_width) : QPen(Qt::NoPen));
    p.setBrush(qAlpha(fill) ? QBrush(QColor::fromRgba(fill)) : QBrush(Qt::NoBrush));
    if (rr > 0)
        p.drawRoundedRect(box, rr, rr);
    else
        p.drawRect(box);
}

// Rounded boxes drawn once per size, colours and radius, then copied: filling the rounded
// outline with antialiasing costs far more than copying its pixels, and the tiles of a grid
// share one picture.
const QImage& rounded_box(QSize px, qreal dpr, QRgb fill, double border_width, QRgb border, double radius)
{
    // Whatever changes the pixels must be part of the key, or one box would be shown for another.
    struct key_t {
        QSize px;
        qreal dpr;
        QRgb fill, border;
        double border_width, radius;
        bool operator==(const key_t&) const = default;
    };
    static recent<key_t, QImage> boxes(24);
    const key_t key{px, dpr, fill, border, border_width, radius};
    if (const QImage* kept = boxes.find(key))
        return *kept;
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    draw_box(p, QRectF(QPointF(0, 0), img.deviceIndependentSize()), fill, border_width, border, radius);
    p.end();
    return boxes.keep(key, img);
}

}  // namespace

void view::paint_background(QPainter& p, const QRectF& r, QRgb fill, double border_width, QRgb border, double radius)
{
    if (!shows_box(fill, border_width, border))
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // At a ratio of 2 a width of 33.5 is exactly 67 pixels and can be copied; at a ratio of 1 it
    // rounds to 34, differs by half a pixel and is drawn directly.
    const QSize px(int(std::lround(r.width() * dpr)), int(std::lround(r.height() * dpr)));
    const QPointF at = p.transform().map(r.topLeft()) * dpr;
    // Copied only where a copy lands on whole pixels as drawn: at whole pixels, unscaled, not
    // too large to keep.
    const bool copy = radius > 0 && p.transform().type() <= QTransform::TxTranslate && px.width() > 0 &&
                      px.height() > 0 && qint64(px.width()) * px.height() <= 512 * 512 &&
                      std::abs(r.width() * dpr - px.width()) < 1e-6 &&
                      std::abs(r.height() * dpr - px.height()) < 1e-6 && std::abs(at.x() - std::round(at.x())) < 1e-6 &&
                      std::abs(at.y() - std::round(at.y())) < 1e-6;
    if (!copy) {
        draw_box(p, r, fill, border_width, border, radius);
        return;
    }
    p.drawImage(r.topLeft(), rounded_box(px, dpr, fill, border_width, border, radius));
}

void view::paint_content(QPainter&, const QRectF&) {}

bool view::clips_content_to_corners() const { return typeid(*this) != typeid(view); }

bool view::paints_content() const { return typeid(*this) != typeid(view); }

// ---- answers and paint watches ----

namespace {

const char* const answer_property = "qv_answers_at_press";
qint64 answer_press_us = -1;
quint64 answer_press_epoch = 0;  // a press stamped on a scheduler since replaced is no press

struct paint_watch {
    std::function<void(qint64)> fn;
    bool open = false;  // the frame that first drew the view is still being drawn
    quint64 gen = 0;
};

std::unordered_map<const view*, paint_watch>& paint_watches()
{
    static std::unordered_map<const view*, paint_watch> w;
    return w;
}

quint64 paint_watch_gen = 0;

// Tells the watches that cover v that it has been drawn.
void report_paint(view* v)
{
    auto& watches = paint_watches();
    if (watches.empty())
        return;
    const qint64 us = monotonic_us();
    // A watch on a view also counts the drawing of what lies inside it, so the walk goes up
    // towards the window.
    for (QWidget* w = v; w && !w->isWindow(); w = w->parentWidget()) {
        auto* watched = qobject_cast<view*>(w);
        auto it = watched ? watches.find(watched) : watches.end();
        if (it == watches.end())
            continue;
        // The watch stays until the posted task removes it, so further drawing before then is
        // reported too and the handler may run several times. The generation keeps that task from
        // erasing a watch set anew in the meantime.
        if (!it->second.open) {
            it->second.open = true;
            QPointer<view> guard(watched);
            const quint64 gen = it->second.gen;
            post([guard, gen] {
                auto found = guard ? paint_watches().find(guard.data()) : paint_watches().end();
                if (found != paint_watches().end() && found->second.gen == gen)
                    paint_watches().erase(found);
            });
        }
        auto fn = it->second.fn;  // the handler may set a new watch
        fn(us);
    }
}

}  // namespace

qint64 monotonic_us() { return clock::monotonic_ns() / 1000; }

namespace {
input_clock event_clock = input_clock::detect;
bool event_clock_checked = false;
}  // namespace

void set_input_clock(input_clock c)
{
    event_clock = c;
    event_clock_checked = c != input_clock::detect;
}

// Gives how long ago the event happened, in microseconds, or 0 when the clocks cannot be compared
// or the delay is not between 2 ms and 1 s.
qint64 input_event_delay_us(const QInputEvent* e)
{
    if (!event_clock_checked) {
        event_clock_checked = true;
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            event_clock = input_clock::unrelated;
    }
    if (!e || event_clock == input_clock::unrelated || e->timestamp() == 0)
        return 0;
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    const qint64 now_us = qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    // X11's times are 32-bit milliseconds: compare them modulo 2^32.
    constexpr qint64 wrap = qint64(1) << 32;
    const qint64 now_ms = now_us / 1000;
    // The remainder is brought to 0 or above, then values past the half become negative. With the
    // clock at 4294967300 ms and a stamp that has wrapped to 2, the delay is 2; a stamp 5 ms ahead
    // gives -5.
    qint64 delay_ms = ((now_ms - qint64(e->timestamp())) % wrap + wrap) % wrap;
    if (delay_ms > wrap / 2)
        delay_ms -= wrap;
    if (event_clock == input_clock::detect && delay_ms < -1) {
        event_clock = input_clock::unrelated;  // an event from the future: another clock
        return 0;
    }
    // The event happened within its whole millisecond: take its middle.
    const qint64 delay_us = now_us - (now_ms - delay_ms) * 1000 - 500;
    // A clock at 10000700 us and a stamp of 9990 ms give 10000700 - 9990000 - 500 = 10200.
    return delay_us > 2000 && delay_us < 1000000 ? delay_us : 0;
}

void set_answers_at_press(view* v, bool on)
{
    if (v)
        v->setProperty(answer_property, on ? QVariant(true) : QVariant());
}

bool answers_at_press(const view* v) { return v && v->property(answer_property).toBool(); }

// Gives -1 before the first such press and for one stamped under another scheduler epoch.
qint64 last_answer_press_us() { return answer_press_epoch == scheduler::epoch() ? answer_press_us : -1; }

// One watch per view: a new one replaces the old, and an empty function cancels it. The fresh
// generation protects it from a removal already posted for its predecessor.
void watch_next_paint(view* v, std::function<void(qint64 us)> fn)
{
    if (!v)
        return;
    if (!fn) {
        stop_paint_watch(v);
        return;
    }
    paint_watches()[v] = paint_watch{std::move(fn), false, ++paint_watch_gen};
}

void stop_paint_watch(view* v) { paint_watches().erase(v); }

void view::paintEvent(QPaintEvent*)
{
    if (!shows_box(shown_color_, border_width_, border_color_) && layer_.isNull() && !dashed_border_ &&
        !paints_content()) {
        // Reported although nothing is drawn, since a watch waits for the paint and not for
        // visible pixels.
        report_paint(this);
        return;
    }
    QPainter p(this);
    const QRectF r(0, 0, QWidget::width(), QWidget::height());
    paint_background(p, r, shown_color_, border_width_, border_color_, corner_radius_);
    if (corner_radius_ > 0 && (!layer_.isNull() || clips_content_to_corners())) {
        QPainterPath clip;
        clip.addRoundedRect(r, corner_radius_, corner_radius_);
        p.setClipPath(clip);
    }
    set_hint(p, QPainter::Antialiasing, false);
    if (!layer_.isNull())
        p.drawImage(QPointF(0, 0), layer_);
    else
        paint_content(p, r);
    if (dashed_border_) {
        QPen pen(QColor::fromRgba(dashed_border_), 1.0);
        pen.setDashPattern({4.0, 2.0});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The painter is closed before watch handlers run, as they may act on the view.
    p.end();
    report_paint(this);
}

// ---- touch ----

bool view::keyboard_focus() const
{
    if (hasFocus())
        return true;
    const QWidget* w = window();
    // In an inactive window hasFocus() is false, yet the window remembers its focus widget, so the
    // focus mark stays in place there.
    return w && !w->isActiveWindow() && w->focusWidget() == this;
}

bool view::takes_touches() const
{
    if (!user_interaction_)
        return false;
    if (clickable_ || !event_name_.isEmpty())
        return true;
    return isSignalConnected(QMetaMethod::fromSignal(&view::clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&view::long_clicked)) ||
           isSignalConnected(QMetaMethod::fromSignal(&view::touched));
}

void view::cancel_long_press()
{
    if (long_task_) {
        scheduler::get().cancel(long_task_);
        long_task_ = 0;
    }
}

// The press ends without a tap or long press; the release, if it comes, is ignored.
void view::cancel_touch(bool report_up)
{
    cancel_long_press();
    if (!pressed_)
        return;
    // Cleared before the handler runs, so that a nested cancel or a release finds nothing to do.
    pressed_ = false;
    on_pressed_changed(false);
    if (!report_up)
        return;
    // Posted: the hiding may happen inside the owner's own touch handler.
    const QPointF pos = last_pos_;
    QPointer<view> self(this);
    post_action(QStringLiteral("the touch's end"), [self, pos] {
        if (self && !self->removed_)
            self->report_touch(touch_up, pos);
    });
}

void view::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // A view being removed reports nothing more; one merely hidden still owes its handler a
    // touch_up.
    cancel_touch(!removed_);
}

void view::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        cancel_touch(!removed_);
}

void view::mousePressEvent(QMouseEvent* e)
{
    // Stamped first: an answer's reaction time ends at the press's arrival, or at the event's own
    // time when the window system stamped it on the monotonic clock and it arrived late.
    const qint64 arrived_us = monotonic_us() - input_event_delay_us(e);
    // An ignored press goes on to the parent widget, where another view may take it.
    if (e->button() != Qt::LeftButton || !takes_touches() || !isEnabled()) {
        e->ignore();
        return;
    }
    e->accept();
    const bool answer = answers_at_press(this);
    pressed_ = true;
    long_fired_ = answer;  // an answer's press is its tap: the release and the hold add nothing
    press_ms_ = clock::monotonic_ms();
    cancel_long_press();
    if (answer) {
        answer_press_us = arrived_us;
        answer_press_epoch = scheduler::epoch();
    } else {
        // The task may come due after the view is gone, so it checks the guard before reading a
        // member.
        const life_guard alive(alive_);
        long_task_ = scheduler::get().schedule(long_press_ms, [this, alive] {
            if (!alive.alive())
                return;
            long_task_ = 0;
            if (pressed_ && !long_fired_) {
                long_fired_ = true;
                on_long_press();
            }
        });
    }
    QPointer<view> self(this);
    on_pressed_changed(true);
    if (!self)
        return;
    const QPointF pos = e->position();
    last_pos_ = pos;
    // report_touch() must come first: it is false when a handler deleted the view, and removed_
    // could then not be read.
    if (!report_touch(touch_down, pos) || removed_)
        return;
    // pressed_ is tested again because a touch handler may have hidden or disabled the view, which
    // cancels the press.
    if (answer && pressed_)
        on_tap();
}

void view::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) {
        e->ignore();
        return;
    }
    const QPointF pos = e->position();
    last_pos_ = pos;
    report_touch(touch_move, pos);
}

void view::mouseReleaseEvent(QMouseEvent* e)
{
    if (!pressed_) {
        e->ignore();
        return;
    }
    pressed_ = false;
    cancel_long_press();
    const QPointF pos = e->position();
    const bool inside = rect().contains(pos.toPoint());
    // A press is a tap if it was released in time. If the event loop was too busy to run the
    // long-press task, the elapsed time still tells, and the release itself raises the long press.
    const bool tap = !long_fired_ && clock::monotonic_ms() - press_ms_ < long_press_ms;
    const bool late_long = !long_fired_ && !tap;
    QPointer<view> self(this);
    on_pressed_changed(false);
    if (!self)
        return;
    if (!report_touch(touch_up, pos) || removed_)
        return;
    if (tap && inside)
        on_tap();
    else if (late_long && inside)
        on_long_press();
}

// Sends the touch to the signal's listeners and then as the "Touch" event; false means that the
// view was deleted on the way, and the caller must return without using a member.
bool view::report_touch(int action, QPointF pos)
{
    QPointer<view> self(this);
    emit touched(action, pos.x(), pos.y());
    if (!self)
        return false;
    fire(QStringLiteral("Touch"), {action, pos.x(), pos.y()});
    return !self.isNull();
}

void view::on_tap()
{
    QPointer<view> self(this);
    emit clicked();
    if (self)
        fire(QStringLiteral("Click"));
}

void view::on_long_press()
{
    // The signal goes first and may delete the view, in which case the event is not raised.
    QPointer<view> self(this);
    emit long_clicked();
    if (self)
        fire(QStringLiteral("LongClick"));
}

}  // namespace qv::rt
