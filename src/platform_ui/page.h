#pragma once
// A navigation page: a root panel that fills it, and its layout event. The page raises
// "Resize" (width, height) on its owner at its first layout (after the code that created it
// has returned) and again once its size has settled after a change: resize bursts are
// coalesced for settle_ms and a settled size equal to the last one raises nothing; a page
// resized while hidden (covered) lays out when it shows again. It raises "Disappear" when
// another page covers it or it leaves the navigation stack. Escape on the window while it is on
// top and no dialog is open asks for its Back (back_pressed). Destroyed, it says so first (going).
#include <QPointer>
#include <QWidget>

#include "platform/modules.h"
#include "platform/scheduler.h"

namespace qv::rt {

class view;

class page : public QWidget {
    Q_OBJECT
public:
    explicit page(QWidget* parent = nullptr);
    ~page() override;

    // Events go to "<event_name>_Resize" and "<event_name>_Disappear" on the owner.
    void set_event(sub_host* owner, const QString& event_name);
    sub_host* owner() const { return owner_; }
    QString event_name() const { return event_name_; }

    view* root() const { return root_; }
    int page_width() const { return QWidget::width(); }
    int page_height() const { return QWidget::height(); }
    // The size of the last layout event (0 x 0 before the first).
    QSize laid_out_size() const { return last_size_; }
    bool laid_out() const { return laid_out_; }

    static constexpr qint64 settle_ms = 200;

    // Emits back_pressed (the window's Escape).
    void press_back() { emit back_pressed(); }

signals:
    void layout(int width, int height);
    void disappeared();
    void back_pressed();
    // The page is being destroyed, before anything of it goes (its views, its page object): what
    // waits on the page ends here.
    void going();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    friend class nav_controller;
    void schedule_first_layout();
    // The layout event after delay_ms (0: posted) if the page shows at a new size by then.
    void schedule_layout(qint64 delay_ms);
    void raise_layout();
    void raise_disappear();

    view* root_;
    QPointer<sub_host> owner_;
    QString event_name_;
    bool laid_out_ = false;
    bool first_pending_ = false;
    QSize last_size_;
    scheduler::task_id settle_task_ = 0;
    lifetime alive_;
};

}  // namespace qv::rt
