#pragma once
// A scroll view: a content panel of an explicit size shown through the view, scrolled with
// the wheel, by dragging with the mouse, or by code. Raises "ScrollChanged" (offset x,
// offset y) when the offset changes.
//
// Dragging: a press inside the view goes to the view under it as usual; once the pointer moves
// more than drag_threshold points along an axis the content can scroll on, the drag takes
// over: the pressed view's touch ends without a tap (as hiding it would), and the content
// follows the pointer. Released while moving, the content flicks on and slows down, timed by
// rt::scheduler; a press during a flick stops it and reaches no view. A thin indicator shows
// the position while the user scrolls and hides indicator_ms after the last move; a kept indicator
// stays whenever the content is larger than the view, so a page shows that it scrolls.
#include <memory>

#include "platform/scheduler.h"
#include "platform_ui/view.h"

class QScrollArea;

namespace qv::rt {

class scroll_indicator;

class scroll_view : public view {
    Q_OBJECT
public:
    explicit scroll_view(QWidget* parent = nullptr);
    ~scroll_view() override;
    QString kind() const override { return QStringLiteral("scroll_view"); }

    view* panel() const { return panel_; }
    double content_width() const;
    double content_height() const;
    void set_content_size(double w, double h);
    void set_content_width(double w) { set_content_size(w, content_height()); }
    void set_content_height(double h) { set_content_size(content_width(), h); }

    int offset_x() const;
    int offset_y() const;
    // Scrolls by code (stops a flick; shows no indicator).
    void scroll_to(int x, int y);

    bool can_scroll_x() const;
    bool can_scroll_y() const;
    bool flicking() const { return flick_task_ != 0; }
    bool indicator_visible() const;
    void set_indicator_kept(bool on);
    bool indicator_kept() const { return indicator_kept_; }

    static constexpr double drag_threshold = 8;  // points
    static constexpr qint64 indicator_ms = 500;  // shown this long after the last move
    static constexpr qint64 flick_step_ms = 16;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    friend class scroll_drag;
    void offset_changed();
    // The scroll ranges from the sizes (the area updates them only once it shows).
    void update_ranges();
    // Moves to the offset (clamped); user moves show the indicator.
    void move_to(double x, double y, bool by_user);
    void show_indicator();
    // A kept indicator follows the sizes: shown while the content can scroll.
    void keep_indicator();
    // Continues a drag released at velocity (points per ms, content offset direction).
    void start_flick(double vx, double vy);
    void flick_step();
    void stop_flick();

    QScrollArea* area_;
    view* panel_;
    scroll_indicator* indicator_;
    bool scrolling_ = false;
    bool indicator_kept_ = false;
    double fx_ = 0, fy_ = 0;  // the flick's exact offset
    double vx_ = 0, vy_ = 0;  // its velocity
    qint64 last_step_ms_ = 0;
    scheduler::task_id flick_task_ = 0;
    scheduler::task_id hide_task_ = 0;
    lifetime alive_;
};

}  // namespace qv::rt
