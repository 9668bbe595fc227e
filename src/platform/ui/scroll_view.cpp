/*
 * Shows a content panel through a QScrollArea whose scroll bars stay hidden but still hold the
 * offsets. Code moves the offset through scroll_to, the wheel through the area itself, and both
 * end in offset_changed, which raises the event. The panel's size is set explicitly, so the ranges
 * have to be brought up to date before an offset is set.
 */
#include "platform/ui/scroll_view.h"

#include <QScrollArea>
#include <QScrollBar>

namespace qv::rt {

scroll_view::scroll_view(QWidget* parent) : view(parent), area_(new QScrollArea(this)), panel_(new view)
{
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(false);
    area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area_->viewport()->setAutoFillBackground(false);
    area_->setAutoFillBackground(false);
    // The area takes ownership of the panel here.
    area_->setWidget(panel_);
    panel_->set_name(QStringLiteral("panel"));
    panel_->set_frame(0, 0, 0, 0);
    panel_->show();
    connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { offset_changed(); });
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { offset_changed(); });
}

double scroll_view::content_width() const { return panel_->width(); }
double scroll_view::content_height() const { return panel_->height(); }

void scroll_view::set_content_size(double w, double h)
{
    // Read before the resize, which moves the panel. With a view 200 high and an offset of 300,
    // shrinking the content to 400 limits the range to 0..200, so the offset ends at 200.
    const int x = offset_x(), y = offset_y();
    panel_->set_frame(0, 0, w, h);
    // Resizing put the panel back at the origin; show it at the kept offset again.
    scroll_to(x, y);
    // Needed even when scroll_to changed no offset: the bars then send no signal and the area
    // would leave the panel at the origin.
    panel_->move(-offset_x(), -offset_y());
}

int scroll_view::offset_x() const { return area_->horizontalScrollBar()->value(); }
int scroll_view::offset_y() const { return area_->verticalScrollBar()->value(); }

void scroll_view::update_ranges()
{
    area_->horizontalScrollBar()->setRange(0, std::max(0, panel_->QWidget::width() - QWidget::width()));
    area_->verticalScrollBar()->setRange(0, std::max(0, panel_->QWidget::height() - QWidget::height()));
}

void scroll_view::scroll_to(int x, int y)
{
    update_ranges();
    // Taken after update_ranges: an offset that a smaller range cuts down is reported by the bar's
    // own signal, not a second time below.
    const int old_x = offset_x(), old_y = offset_y();
    scrolling_ = true;  // one event for both offsets
    area_->horizontalScrollBar()->setValue(x);
    area_->verticalScrollBar()->setValue(y);
    scrolling_ = false;
    if (offset_x() != old_x || offset_y() != old_y)
        offset_changed();
}

void scroll_view::resizeEvent(QResizeEvent* e)
{
    view::resizeEvent(e);
    area_->setGeometry(0, 0, QWidget::width(), QWidget::height());
}

void scroll_view::offset_changed()
{
    if (!scrolling_)
        fire(QStringLiteral("ScrollChanged"), {offset_x(), offset_y()});
}

}  // namespace qv::rt
