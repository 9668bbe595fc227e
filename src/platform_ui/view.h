#pragma once
// rt::view: the base of every view. A view is placed by its frame in points (1 point = 1
// logical pixel) inside its parent; it carries a name, a tag, an event name with the owner
// that receives its events by name, a background with border and corner radius, alpha and a
// transform (mirroring, rotation) that also turns the views inside it.
//
// Model and presentation: reading a value gives what was last set, also while an animation
// is still moving the picture towards it.
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QRectF>
#include <QRgb>
#include <QTransform>
#include <QVariant>
#include <QWidget>

#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform_ui/animator.h"

namespace qv::rt {

class view_effect;

// Whole points: truncation toward zero, as every geometry setter applies it.
double trunc_points(double v);

// Sets a render hint only when it changes: each change makes the raster engine recompute its state.
void set_hint(QPainter& p, QPainter::RenderHint hint, bool on);
// Whether a fill or border of these colours shows at all.
bool shows_box(QRgb fill, double border_width, QRgb border);

class view : public QWidget {
    Q_OBJECT
public:
    explicit view(QWidget* parent = nullptr);
    ~view() override;

    // The kind's name as layouts write it ("panel", "label", ...).
    virtual QString kind() const { return QStringLiteral("panel"); }

    // ---- identity and events ----
    QString name() const { return name_; }
    void set_name(const QString& name);
    QVariant tag() const { return tag_; }
    void set_tag(const QVariant& tag) { tag_ = tag; }
    // Events are raised by name on the owner: "<event_name>_<Event>" (see raise_event).
    void set_event(sub_host* owner, const QString& event_name);
    sub_host* owner() const { return owner_; }
    QString event_name() const { return event_name_; }
    bool fire(const QString& event, const QVariantList& args = {});

    // ---- geometry (points, relative to the parent) ----
    double left() const { return frame_.x(); }
    double top() const { return frame_.y(); }
    double width() const { return frame_.width(); }
    double height() const { return frame_.height(); }
    double right() const { return frame_.x() + frame_.width(); }
    double bottom() const { return frame_.y() + frame_.height(); }
    QRectF frame() const { return frame_; }
    // The setters truncate toward zero to whole points.
    void set_left(double v);
    void set_top(double v);
    void set_width(double v);
    void set_height(double v);
    void set_frame(double l, double t, double w, double h);
    // Keeps fractions (the picture still snaps to whole pixels).
    void set_frame_exact(const QRectF& r);
    // Moves the picture to the new frame over ms (linear); the model takes it at once.
    void set_layout_animated(qint64 ms, double l, double t, double w, double h);

    // ---- look ----
    QRgb color() const { return color_; }
    void set_color(QRgb argb);
    void set_color_animated(qint64 ms, QRgb argb);
    // Background colour, border width, border colour and corner radius in one call.
    void set_color_and_border(QRgb argb, double border_width, QRgb border_color, double corner_radius);
    double border_width() const { return border_width_; }
    QRgb border_color() const { return border_color_; }
    double corner_radius() const { return corner_radius_; }
    // A dashed outline (4 points drawn, 2 blank, 1 point wide) over the view; 0: none.
    void set_dashed_border(QRgb argb);
    QRgb dashed_border() const { return dashed_border_; }

    double alpha() const { return alpha_; }
    void set_alpha(double a);
    void set_alpha_animated(qint64 ms, double a);
    // Visibility; hiding animated fades the view out first.
    bool is_visible() const { return visible_; }
    void set_visible(bool v) { setVisible(v); }
    void set_visible_animated(qint64 ms, bool v);
    void setVisible(bool v) override;

    // Touch handling (and that of the views inside) on or off; off lets touches through.
    bool user_interaction() const { return user_interaction_; }
    void set_user_interaction(bool on);
    bool is_enabled() const { return isEnabled(); }
    void set_enabled(bool on) { setEnabled(on); }

    // ---- transform (about the view's centre; turns the views inside too) ----
    QTransform transform() const { return transform_; }
    void set_transform(const QTransform& t);
    // A pure scale; (-1, 1) mirrors left to right. Replaces any earlier transform.
    void set_scale(double sx, double sy);
    // Rotation in degrees, clockwise; reading gives -180..180.
    double rotation() const;
    void set_rotation(double degrees);
    // Turns along the shorter arc to the absolute angle over ms.
    void set_rotation_animated(qint64 ms, double degrees);
    // What the picture shows now (differs from the model while an animation runs).
    QTransform presented_transform() const { return shown_transform_; }
    // The presented transform as it maps the view's own points to where they are drawn
    // (about the centre); touches are hit-tested through it (see touch_router).
    QTransform picture_mapping() const;
    double presented_alpha() const { return shown_alpha_; }
    QRgb presented_color() const { return shown_color_; }

    // ---- text (kinds with a text override these; the others ignore them) ----
    virtual bool has_text() const { return false; }
    virtual QString text() const { return {}; }
    virtual void set_text(const QString&) {}
    virtual QRgb text_color() const { return 0; }
    virtual void set_text_color(QRgb) {}
    virtual double text_size() const { return 0; }
    virtual void set_text_size(double) {}

    // ---- tree ----
    view* parent_view() const;
    // Direct child views, back to front (removed views are left out).
    QList<view*> child_views() const;
    // Every view below this one, depth first, each before the views inside it.
    QList<view*> views_below() const;
    // The first view below with the name (case-insensitive), or nullptr.
    view* find(const QString& name) const;
    view* find_by_tag(const QVariant& tag) const;  // value equality, first match
    void add_view(view* v, double l, double t, double w, double h);
    // Hides the view and deletes it later (unless it is kept); it leaves every lookup at once.
    void remove_view();
    // Removes every child view but the overlays.
    void remove_all_views();
    bool removed() const { return removed_; }
    // A view kept when removed is hidden but not deleted: its owner keeps it to add again (see
    // add_view) and deletes it when it is not wanted any more.
    void set_kept_when_removed(bool on) { kept_when_removed_ = on; }
    bool kept_when_removed() const { return kept_when_removed_; }
    // An overlay (a dialog's cover) is not part of its parent's content: it stays above views
    // added to the parent later, and remove_all_views (a page rebuilding) leaves it.
    bool overlay() const { return overlay_; }
    void set_overlay(bool on) { overlay_ = on; }
    // The overlay this view is in (itself included), or nullptr.
    view* enclosing_overlay() const;
    void bring_to_front();
    void send_to_back();

    // ---- drawing layer (see rt::canvas) ----
    bool has_layer() const { return !layer_.isNull(); }
    // Created on first use at the view's size, and follows the size: what was drawn stays at
    // the top left, and new room is clear.
    QImage& layer();
    void drop_layer();
    // A picture of the view as it shows now (with the views inside it).
    QImage snapshot();

    // Whether presses on this view are taken (it has an event name or is clickable).
    bool takes_touches() const;
    // Whether the keyboard is on this view, or comes to it when its window is active (the
    // window's focused control): its ring shows from the first paint, before the window is.
    bool keyboard_focus() const;
    // A press from the keyboard: as a tap (a switch toggles).
    void click() { on_tap(); }
    void set_clickable(bool on);
    // Ends a press as hiding does (no tap or long press; "Touch" up is posted): a scroll drag.
    void end_touch() { cancel_touch(true); }

    static constexpr qint64 long_press_ms = 300;
    // Touch actions of the "Touch" event.
    enum touch_action { touch_down = 0, touch_up = 1, touch_move = 2 };

signals:
    void clicked();
    void long_clicked();
    void touched(int action, double x, double y);

protected:
    // The kind's own picture inside r (the view's rectangle), drawn after the background.
    virtual void paint_content(QPainter& p, const QRectF& r);
    // Whether paint_content must be clipped to the rounded corners (plain panels draw no content).
    virtual bool clips_content_to_corners() const;
    // Whether paint_content may draw anything now; a view with no fill, border or content then
    // skips its painter (most layers of a grid tile are clear).
    virtual bool paints_content() const;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // A view hidden or disabled while pressed ends the touch: no tap or long press, and
    // "Touch" up is posted.
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Called for a tap and a long press; the base raises "Click" / "LongClick".
    virtual void on_tap();
    virtual void on_long_press();
    // Called when the pressed state changes (for a pressed look).
    virtual void on_pressed_changed(bool) {}
    bool pressed() const { return pressed_; }

    // Labels and image views let touches through to the views below them until they are
    // given an event name, made clickable or have their touch handling set explicitly.
    void pass_touches_by_default();

    // Paints a rounded background with border in r.
    static void paint_background(QPainter& p, const QRectF& r, QRgb fill, double border_width, QRgb border,
                                 double radius);

private:
    void apply_geometry(const QRectF& r);
    void update_opaque();
    void fit_layer();
    QSize layer_pixels() const;
    // recheck: look again whether the effect is allowed (a web view may have come in).
    void update_effect(bool recheck = false);
    // Fades and turns are kept off views holding a web view: the web engine's surface does not
    // draw through a graphics effect. Asserts in debug builds, logs (id 2002) otherwise.
    bool effect_allowed();
    bool holds_web_view() const;
    void set_presented_transform(const QTransform& t);
    void cancel_long_press();
    // Emits touched and raises "Touch"; false when a handler deleted the view.
    bool report_touch(int action, QPointF pos);
    void cancel_touch(bool report_up);

    QString name_;
    QVariant tag_;
    QPointer<sub_host> owner_;
    QString event_name_;

    QRectF frame_;
    QRgb color_ = 0;
    QRgb shown_color_ = 0;
    double border_width_ = 0;
    QRgb border_color_ = 0;
    double corner_radius_ = 0;
    QRgb dashed_border_ = 0;
    double alpha_ = 1.0;
    double shown_alpha_ = 1.0;
    QTransform transform_;
    QTransform shown_transform_;
    double shown_rotation_ = 0;
    bool visible_ = true;
    bool user_interaction_ = true;
    bool interaction_by_default_ = false;
    bool clickable_ = false;
    bool removed_ = false;
    bool kept_when_removed_ = false;
    bool overlay_ = false;
    bool has_held_overlay_ = false;
    bool transformed_ = false;
    bool effect_refused_ = false;
    QImage layer_;

    animator frame_anim_, alpha_anim_, color_anim_, rotation_anim_;
    view_effect* effect_ = nullptr;

    bool pressed_ = false;
    bool long_fired_ = false;
    qint64 press_ms_ = 0;
    QPointF last_pos_;
    scheduler::task_id long_task_ = 0;
    lifetime alive_;
};

}  // namespace qv::rt
