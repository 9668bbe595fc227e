#include "platform_ui/page.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include "platform_ui/bitmap.h"
#include "platform_ui/view.h"

namespace qv::rt {

page::page(QWidget* parent) : QWidget(parent), root_(new view(this))
{
    root_->set_name(QStringLiteral("root"));
    root_->set_color(0xFFFFFFFF);
    root_->set_frame(0, 0, QWidget::width(), QWidget::height());
}

page::~page()
{
    // First of all: a wait that ends with the page is never resumed by something of the page
    // going below (a dialog of the page completing as cancel).
    emit going();
    alive_.end();
    if (settle_task_)
        scheduler::get().cancel(settle_task_);
    // Once its views are gone too, the pictures only this page showed leave the shared cache.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &bitmap::release_unused, Qt::QueuedConnection);
}

void page::set_event(sub_host* owner, const QString& event_name)
{
    owner_ = owner;
    event_name_ = event_name;
}

void page::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (laid_out_)
        schedule_layout(0);  // resized while it was hidden
    else
        schedule_first_layout();
}

void page::schedule_first_layout()
{
    if (laid_out_ || first_pending_ || QWidget::width() <= 0 || QWidget::height() <= 0)
        return;
    first_pending_ = true;
    const life_guard alive(alive_);
    post([this, alive] {
        if (!alive.alive())
            return;
        first_pending_ = false;
        if (!laid_out_ && QWidget::width() > 0 && QWidget::height() > 0)
            raise_layout();
    });
}

void page::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    root_->set_frame(0, 0, QWidget::width(), QWidget::height());
    if (!laid_out_) {
        if (isVisible())
            schedule_first_layout();
        return;
    }
    // Coalesce a burst of resizes; the layout event comes once the size has settled. A hidden
    // page waits until it shows.
    if (isVisible()) {
        schedule_layout(settle_ms);
    } else if (settle_task_) {
        scheduler::get().cancel(settle_task_);
        settle_task_ = 0;
    }
}

void page::schedule_layout(qint64 delay_ms)
{
    const life_guard alive(alive_);
    auto due = [this, alive] {
        if (!alive.alive())
            return false;
        return isVisible() && QSize(QWidget::width(), QWidget::height()) != last_size_;
    };
    if (delay_ms <= 0) {
        post([this, due] {
            if (due())
                raise_layout();
        });
        return;
    }
    if (settle_task_)
        scheduler::get().cancel(settle_task_);
    settle_task_ = scheduler::get().schedule(delay_ms, [this, alive, due] {
        if (!alive.alive())
            return;
        settle_task_ = 0;
        if (due())
            raise_layout();
    });
}

void page::raise_layout()
{
    laid_out_ = true;
    last_size_ = QSize(QWidget::width(), QWidget::height());
    const int w = last_size_.width(), h = last_size_.height();
    QPointer<page> self(this);
    emit layout(w, h);
    if (self && owner_)
        raise_event(owner_, event_name_, QStringLiteral("Resize"), {w, h});
}

void page::raise_disappear()
{
    QPointer<page> self(this);
    emit disappeared();
    if (self && owner_)
        raise_event(owner_, event_name_, QStringLiteral("Disappear"));
}

}  // namespace qv::rt
