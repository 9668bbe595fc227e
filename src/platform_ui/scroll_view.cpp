/*
 * Scrolls a panel inside a QScrollArea whose hidden bars hold the offset. An application-wide
 * event filter follows left presses in scroll views, turns a drag into move_to() calls and hands
 * the release speed to start_flick(), whose steps reschedule themselves until the speed is spent.
 * Drag, flick and code all go through move_to(), which raises one "ScrollChanged" itself, while
 * the wheel changes the bars directly and arrives in offset_changed(). The scheduled tasks carry a
 * guard on the view's lifetime, since the view can go while one is pending.
 */
#include "platform_ui/scroll_view.h"
#include "platform_ui/widget_of.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <deque>

namespace qv::rt {

// ---- the indicator: thin bars over the content, never taking touches ----

class scroll_indicator : public QWidget {
public:
    explicit scroll_indicator(scroll_view* sv) : QWidget(sv), sv_(sv)
    {
        // The indicator is as large as the scroll view and lies over it, so without this it would
        // take the presses and wheel turns meant for the content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Dark grey with a light rim: seen on light and dark pages alike.
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x90), 1));
        p.setBrush(QColor(0x60, 0x60, 0x60, 0xD0));
        constexpr double thick = 4, inset = 2;
        const double w = width(), h = height();
        if (sv_->can_scroll_y()) {
            // When both bars show, each track ends 6 points earlier, so that they do not cross in
            // the corner.
            const double track = h - 2 * inset - (sv_->can_scroll_x() ? thick + inset : 0);
            // With a view 200 high and content 800 high, scrolled only vertically, the track is
            // 196 and the bar 196 * 200 / 800 = 49. At offset 300 of 600 it starts at 2 + 147 *
            // 0.5 = 75.5. The minimum of 24 keeps it visible over very long content.
            const double len = std::max(24.0, track * h / sv_->content_height());
            const double range = sv_->content_height() - h;
            const double pos = inset + (track - len) * std::clamp(sv_->offset_y() / range, 0.0, 1.0);
            p.drawRoundedRect(QRectF(w - inset - thick, pos, thick, len), thick / 2, thick / 2);
        }
        if (sv_->can_scroll_x()) {
            const double track = w - 2 * inset - (sv_->can_scroll_y() ? thick + inset : 0);
            const double len = std::max(24.0, track * w / sv_->content_width());
            const double range = sv_->content_width() - w;
            const double pos = inset + (track - len) * std::clamp(sv_->offset_x() / range, 0.0, 1.0);
            p.drawRoundedRect(QRectF(pos, h - inset - thick, len, thick), thick / 2, thick / 2);
        }
    }

private:
    scroll_view* sv_;
};

// ---- dragging: one application-wide filter sees presses before the views under them ----

class scroll_drag : public QObject {
public:
    static void install()
    {
        // The first scroll view installs the filter for the whole application; a second one would
        // handle each press and move twice.
        static scroll_drag* d = nullptr;
        if (!d && qApp) {
            d = new scroll_drag(qApp);
            qApp->installEventFilter(d);
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                return press(o, static_cast<QMouseEvent*>(e));
            case QEvent::MouseMove:
                return active_ && move(static_cast<QMouseEvent*>(e));
            case QEvent::MouseButtonRelease:
                return active_ && release(static_cast<QMouseEvent*>(e));
            default:
                return false;
        }
    }

private:
    using QObject::QObject;

    // The innermost scroll view that holds w (w itself included).
    static scroll_view* holder(QObject* o)
    {
        // The climb ends at a window, so a press in a dialog whose parent lies in a scroll view
        // does not drag that view.
        for (QWidget* w = widget_of(o); w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (auto* sv = qobject_cast<scroll_view*>(w))
                return sv;
        return nullptr;
    }

    static bool swallow(QEvent* e)
    {
        e->accept();
        return true;
    }

    bool press(QObject* o, QMouseEvent* e)
    {
        // Handled as a new press, it would find the flick already stopped, lose caught_ and take a
        // parent as target_.
        if (active_ && e->timestamp() == press_time_ && e->globalPosition() == press_at_)
            return caught_ ? swallow(e) : false;  // the same press on its way up to the parents
        active_ = false;
        if (e->button() != Qt::LeftButton)
            return false;
        scroll_view* sv = holder(o);
        if (!sv || !sv->isEnabled() || !sv->user_interaction())
            return false;
        active_ = true;
        press_time_ = e->timestamp();
        press_at_ = e->globalPosition();
        dragging_ = false;
        sv_ = sv;
        target_ = widget_of(o);
        start_ = e->globalPosition();
        start_x_ = sv->offset_x();
        start_y_ = sv->offset_y();
        samples_.clear();
        sample(e->globalPosition());
        // A press during a flick only stops it.
        caught_ = sv->flicking();
        // Comes after flicking() is read, because it clears the task id that flicking() tests.
        sv->stop_flick();
        return caught_ ? swallow(e) : false;
    }

    bool move(QMouseEvent* e)
    {
        // The scroll view can be destroyed between press and move; the gesture then ends and the
        // event goes on as usual.
        if (!sv_) {
            active_ = false;
            return false;
        }
        const QPointF d = e->globalPosition() - start_;
        if (!dragging_) {
            // Each axis is measured alone: a move of (6, 6) starts nothing, while (0, 9) starts a
            // drag if the content is higher than the view.
            const bool along_x = sv_->can_scroll_x() && std::fabs(d.x()) > scroll_view::drag_threshold;
            const bool along_y = sv_->can_scroll_y() && std::fabs(d.y()) > scroll_view::drag_threshold;
            if (!along_x && !along_y)
                return caught_ ? swallow(e) : false;
            dragging_ = true;
            // A caught press never reached a view, so there is no touch to end.
            if (!caught_)
                end_touches();
            // The content follows from here, without a jump of the threshold.
            start_ = e->globalPosition();
            start_x_ = sv_->offset_x();
            start_y_ = sv_->offset_y();
        }
        const QPointF m = e->globalPosition() - start_;
        // The offset runs against the pointer: 30 points up from offset 100 gives m.y() = -30 and
        // asks for 130. The bars' ranges clamp what goes past an end.
        sv_->move_to(start_x_ - m.x(), start_y_ - m.y(), true);
        sample(e->globalPosition());
        return swallow(e);
    }

    bool release(QMouseEvent* e)
    {
        active_ = false;
        // A plain tap: the release goes on to the view that got the press.
        if (!sv_ || (!dragging_ && !caught_))
            return false;
        if (dragging_) {
            // The release counts as a sample, so a pause before it kills the flick: after 200 ms
            // of holding still, the last move is too old for velocity() and the result is 0.
            sample(e->globalPosition());
            const auto [vx, vy] = velocity();
            sv_->start_flick(-vx, -vy);
        }
        sv_ = nullptr;
        return swallow(e);
    }

    // The pressed views between the target and the scroll view lose their touch.
    void end_touches()
    {
        QWidget* t = target_;
        if (t && !qobject_cast<view*>(t)) {
            // A Qt control (a text field's editor): a release away from it ends its press.
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(-1e6, -1e6), QPointF(-1e6, -1e6), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            active_ = false;  // this release is not the user's
            // sendEvent passes through this same filter; with active_ still set, release() would
            // take the event as the end of the drag and the control would not get it.
            QCoreApplication::sendEvent(t, &up);
            active_ = true;
        }
        // Reads target_ again, as the release just sent may have destroyed the control.
        for (QWidget* w = target_; w && w != sv_; w = w->parentWidget())
            if (auto* v = qobject_cast<view*>(w))
                v->end_touch();
    }

    void sample(QPointF p)
    {
        const qint64 now = clock::monotonic_ms();
        samples_.push_back({now, p});
        // Two samples stay whatever their age; velocity() checks the age itself.
        while (samples_.size() > 2 && now - samples_.front().first > 100)
            samples_.pop_front();
    }

    // The pointer's velocity over its last 100 ms, in points per ms.
    std::pair<double, double> velocity() const
    {
        if (samples_.size() < 2)
            return {0, 0};
        const auto& [t1, p1] = samples_.back();
        // Averages from the oldest sample still inside the window to the newest. From y = 300 to y
        // = 240 in 60 ms gives -1 point per ms. Samples of the same millisecond are skipped, which
        // also avoids dividing by zero.
        for (const auto& [t0, p0] : samples_) {
            if (t1 - t0 > 100 || t1 == t0)
                continue;
            const double dt = double(t1 - t0);
            return {(p1.x() - p0.x()) / dt, (p1.y() - p0.y()) / dt};
        }
        return {0, 0};
    }

    bool active_ = false;
    quint64 press_time_ = 0;
    QPointF press_at_;
    bool dragging_ = false;
    // The press stopped a flick: the whole gesture, up to its release, is kept from the views.
    bool caught_ = false;
    QPointer<scroll_view> sv_;
    QPointer<QWidget> target_;
    // Pointer and offsets at the press, taken anew when the drag starts.
    QPointF start_;
    double start_x_ = 0, start_y_ = 0;
    std::deque<std::pair<qint64, QPointF>> samples_;
};

// ---- the scroll view ----

namespace {
constexpr double min_flick_speed = 0.25, max_flick_speed = 6.0;  // points per ms
}

scroll_view::scroll_view(QWidget* parent)
    : view(parent), area_(new QScrollArea(this)), panel_(new view), indicator_(new scroll_indicator(this))
{
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel keeps the size set_content_size() gives it instead of being fitted to the area.
    area_->setWidgetResizable(false);
    area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area_->viewport()->setAutoFillBackground(false);
    area_->setAutoFillBackground(false);
    area_->setWidget(panel_);
    // setWidget turns the palette's fill on; the content draws its own colour (clear by default).
    panel_->setAutoFillBackground(false);
    panel_->set_name(QStringLiteral("panel"));
    panel_->set_frame(0, 0, 0, 0);
    panel_->show();
    connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { offset_changed(); });
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { offset_changed(); });
    scroll_drag::install();
}

scroll_view::~scroll_view()
{
    // Tasks that still come to run find the guard ended and return before they touch a member.
    alive_.end();
    stop_flick();
    if (hide_task_)
        scheduler::get().cancel(hide_task_);
}

double scroll_view::content_width() const { return panel_->width(); }
double scroll_view::content_height() const { return panel_->height(); }

void scroll_view::set_content_size(double w, double h)
{
    // Kept as a wish only: at offset 500, content shrunk from 1000 to 600 in a view 200 high ends
    // at 400. A running flick stops too, through scroll_to().
    const int x = offset_x(), y = offset_y();
    panel_->set_frame(0, 0, w, h);
    // Resizing put the panel back at the origin; show it at the kept offset again.
    scroll_to(x, y);
    // Needed when the bars' values did not change: they then move nothing, and the panel would
    // stay at the origin.
    panel_->move(-offset_x(), -offset_y());
    keep_indicator();
}

int scroll_view::offset_x() const { return area_->horizontalScrollBar()->value(); }
int scroll_view::offset_y() const { return area_->verticalScrollBar()->value(); }
bool scroll_view::can_scroll_x() const { return content_width() > width(); }
bool scroll_view::can_scroll_y() const { return content_height() > height(); }
bool scroll_view::indicator_visible() const { return indicator_->isVisible(); }

void scroll_view::set_indicator_kept(bool on)
{
    indicator_kept_ = on;
    if (on)
        keep_indicator();
    else
        indicator_->hide();
}

void scroll_view::keep_indicator()
{
    if (!indicator_kept_)
        return;
    // A hide still pending from before the indicator was kept would make it vanish.
    if (hide_task_) {
        scheduler::get().cancel(hide_task_);
        hide_task_ = 0;
    }
    if (!can_scroll_x() && !can_scroll_y()) {
        indicator_->hide();
        return;
    }
    indicator_->raise();
    indicator_->show();
    indicator_->update();
}

void scroll_view::update_ranges()
{
    // Content 800 wide in a view of 200 gives 0 to 600; content smaller than the view gives 0 to
    // 0, not a negative end.
    area_->horizontalScrollBar()->setRange(0, std::max(0, panel_->QWidget::width() - QWidget::width()));
    area_->verticalScrollBar()->setRange(0, std::max(0, panel_->QWidget::height() - QWidget::height()));
}

void scroll_view::scroll_to(int x, int y)
{
    stop_flick();
    move_to(x, y, false);
}

void scroll_view::move_to(double x, double y, bool by_user)
{
    update_ranges();
    // Read after update_ranges(), which can itself pull the offset back into a smaller range.
    const int old_x = offset_x(), old_y = offset_y();
    scrolling_ = true;  // one event for both offsets
    area_->horizontalScrollBar()->setValue(int(std::lround(x)));
    area_->verticalScrollBar()->setValue(int(std::lround(y)));
    scrolling_ = false;
    if (offset_x() == old_x && offset_y() == old_y)
        return;
    if (by_user)
        show_indicator();
    // Stays last: the code that handles the event may destroy this view, so no member is used
    // after it.
    fire(QStringLiteral("ScrollChanged"), {offset_x(), offset_y()});
}

void scroll_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    area_->setGeometry(0, 0, QWidget::width(), QWidget::height());
    indicator_->setGeometry(0, 0, QWidget::width(), QWidget::height());
    keep_indicator();
}

void scroll_view::hideEvent(QHideEvent* e)
{
    view::hideEvent(e);
    stop_flick();
}

void scroll_view::offset_changed()
{
    // Without this, a diagonal move would raise an event with the new x and the old y.
    if (scrolling_)
        return;
    show_indicator();  // the wheel: moves of the drag, the flick and code go through move_to
    fire(QStringLiteral("ScrollChanged"), {offset_x(), offset_y()});
}

void scroll_view::show_indicator()
{
    if (indicator_kept_) {
        keep_indicator();
        return;
    }
    if (!can_scroll_x() && !can_scroll_y())
        return;
    indicator_->raise();
    indicator_->show();
    indicator_->update();
    if (hide_task_)
        scheduler::get().cancel(hide_task_);
    const life_guard alive(alive_);
    hide_task_ = scheduler::get().schedule(indicator_ms, [this, alive] {
        if (!alive.alive())
            return;
        // Marks the task as done, so that no later call cancels a spent id.
        hide_task_ = 0;
        indicator_->hide();
    });
}

void scroll_view::start_flick(double vx, double vy)
{
    stop_flick();
    // No flick along an axis that cannot scroll, or against the end it already reached.
    auto along = [](bool can, double v, int offset, double max) {
        // A positive speed raises the offset. At offset 0 a speed of -2 becomes 0; in the middle a
        // speed of 9 is cut to 6.
        if (!can || (v < 0 && offset <= 0) || (v > 0 && offset >= max))
            return 0.0;
        return std::clamp(v, -max_flick_speed, max_flick_speed);
    };
    vx_ = along(can_scroll_x(), vx, offset_x(), content_width() - width());
    vy_ = along(can_scroll_y(), vy, offset_y(), content_height() - height());
    if (std::hypot(vx_, vy_) < min_flick_speed)
        return;
    // The bars hold whole points. At 0.03 points per ms a 16 ms step is 0.48, which would round
    // away each time if the offset were read back from them.
    fx_ = offset_x();
    fy_ = offset_y();
    last_step_ms_ = clock::monotonic_ms();
    const life_guard alive(alive_);
    flick_task_ = scheduler::get().schedule(flick_step_ms, [this, alive] {
        if (alive.alive())
            flick_step();
    });
}

void scroll_view::flick_step()
{
    flick_task_ = 0;
    const qint64 now = clock::monotonic_ms();
    // The time really passed counts, so a late step moves further and the flick keeps its pace; at
    // least 1 ms is assumed.
    const double dt = double(std::max<qint64>(1, now - last_step_ms_));
    last_step_ms_ = now;
    // Friction: the speed falls by 0.4 % per ms, so a flick runs about 250 points per point/ms.
    const double keep = std::pow(0.996, dt);
    // Moves at the speed from before the friction: at 1 point per ms, a 16 ms step moves 16 points
    // and leaves a speed of about 0.94.
    fx_ += vx_ * dt;
    fy_ += vy_ * dt;
    vx_ *= keep;
    vy_ *= keep;
    const double max_x = std::max(0.0, content_width() - width()), max_y = std::max(0.0, content_height() - height());
    // Reaching an end stops this axis only; the other runs on.
    if (fx_ <= 0 || fx_ >= max_x)
        vx_ = 0;
    if (fy_ <= 0 || fy_ >= max_y)
        vy_ = 0;
    fx_ = std::clamp(fx_, 0.0, max_x);
    fy_ = std::clamp(fy_, 0.0, max_y);
    QPointer<scroll_view> self(this);
    move_to(fx_, fy_, true);
    // The event's code may have destroyed the view or called scroll_to(), which sets the speed to
    // 0; either way no further step is scheduled.
    if (!self || std::hypot(vx_, vy_) < 0.02)
        return;
    const life_guard alive(alive_);
    flick_task_ = scheduler::get().schedule(flick_step_ms, [this, alive] {
        if (alive.alive())
            flick_step();
    });
}

void scroll_view::stop_flick()
{
    if (flick_task_) {
        scheduler::get().cancel(flick_task_);
        flick_task_ = 0;
    }
    // Matters also with no task pending: flick_step() has already cleared its id while
    // "ScrollChanged" is handled, and only the zero speed then ends the flick.
    vx_ = vy_ = 0;
}

}  // namespace qv::rt
