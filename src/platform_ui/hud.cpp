/*
 * Shows a progress box with a spinner and a text on a cover over the main window's overlay layer,
 * one at a time. One static state tracks what is showing: show() builds the views or, when they
 * exist, only changes the text, and hide() removes them and lets the message box turns go on. A
 * filter on the layer refits the cover and centres the box at each resize.
 */
#include "platform_ui/hud.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/msgbox_turns.h"

namespace qv::rt {

namespace {

// A turning arc; it turns on the scheduler's timer.
class spinner : public view {
public:
    spinner()
    {
        tick_.set_interval(80);
        tick_.on_tick([this] {
            // 30 degrees every 80 ms: twelve ticks make a full turn, in just under a second.
            angle_ = (angle_ + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        view::showEvent(e);
        tick_.set_enabled(true);
    }
    void hideEvent(QHideEvent* e) override
    {
        view::hideEvent(e);
        tick_.set_enabled(false);
    }
    void paint_content(QPainter& p, const QRectF& r) override
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        // Leaves 3 pixels on each side, as the 4 pixel pen reaches 2 beyond the outline: a 50
        // pixel view gets a circle of 44.
        const double side = std::min(r.width(), r.height()) - 6;
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        p.setPen(QPen(QColor(255, 255, 255, 60), 4));
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. So 90 is the
        // top, a growing angle_ moves the start clockwise (30 gives 60), and the negative span
        // draws clockwise too.
        p.drawArc(box, (90 - angle_) * 16, -100 * 16);
    }

private:
    timer tick_;
    int angle_ = 0;
};

// Keeps the cover as large as the window.
class follower : public QObject {
public:
    using QObject::QObject;
    QPointer<view> cover;
    QPointer<view> box;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            place(static_cast<QWidget*>(o));
        // The layer still handles its own resize.
        return false;
    }

public:
    void place(QWidget* layer)
    {
        if (!cover || !box)
            return;
        cover->set_frame(0, 0, layer->width(), layer->height());
        box->set_frame((layer->width() - box->width()) / 2, (layer->height() - box->height()) / 2, box->width(),
                       box->height());
    }
};

struct hud_state {
    // Guarded pointers: if the window takes the views with it, they turn null and the next show()
    // builds anew.
    QPointer<view> cover;
    QPointer<label> text;
    QPointer<follower> follow;
};
hud_state& st()
{
    static hud_state s;
    return s;
}

}  // namespace

void hud::show(const QString& text)
{
    auto& s = st();
    if (s.cover && s.text) {
        s.text->set_text(text);
        return;
    }
    main_window* w = main_window::instance();
    if (!w) {
        log(0, QStringLiteral("progress display without a window: %1").arg(text));
        return;
    }
    QWidget* layer = w->overlay_layer();
    auto* cover = new view(layer);
    cover->set_name(QStringLiteral("hud"));
    cover->set_color(0x40000000);
    cover->set_clickable(true);
    auto* box = new view;
    box->set_name(QStringLiteral("hudbox"));
    box->set_color_and_border(0xE0202020, 0, 0, 12);
    cover->add_view(box, 0, 0, 170, 130);
    box->add_view(new spinner, 60, 18, 50, 50);
    auto* lbl = new label;
    lbl->set_name(QStringLiteral("hudtext"));
    lbl->set_text(text);
    lbl->set_text_size(15);
    lbl->set_text_color(0xFFFFFFFF);
    lbl->set_alignment(Qt::AlignCenter);
    lbl->set_shrink_to_fit(true);
    box->add_view(lbl, 8, 78, 154, 40);

    auto* f = new follower(cover);
    f->cover = cover;
    f->box = box;
    layer->installEventFilter(f);
    f->place(layer);
    cover->show();
    cover->QWidget::raise();
    s.cover = cover;
    s.text = lbl;
    s.follow = f;
}

void hud::hide()
{
    auto& s = st();
    if (s.cover)
        s.cover->remove_view();
    // Cleared here, however remove_view() disposes of the view, so that showing() is already false
    // when next_turn() runs and a later show() builds a new cover.
    s.cover = nullptr;
    s.text = nullptr;
    msgbox_turns::next_turn();  // a message held while the work ran
}

bool hud::showing() { return !st().cover.isNull(); }
QString hud::text() { return st().text ? st().text->text() : QString(); }
view* hud::current() { return st().cover; }

}  // namespace qv::rt
