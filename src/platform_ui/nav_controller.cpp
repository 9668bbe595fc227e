#include "platform_ui/nav_controller.h"

#include "platform_ui/page.h"

namespace qv::rt {

namespace {
// A page being destroyed leaves the stack before anything of it goes: code that its own end runs
// (a dialog of the page completing) and that replaces the pages never touches it again.
void forget_when_going(nav_controller* nav, page* p, QList<QPointer<page>>& stack)
{
    if (p->parent() == nav)
        return;  // watched since it came
    QObject::connect(p, &page::going, nav, [&stack, p] {
        stack.removeIf([p](const QPointer<page>& q) { return q.isNull() || q.data() == p; });
    });
}
}  // namespace

nav_controller::nav_controller(QWidget* parent) : QWidget(parent) {}

nav_controller::~nav_controller()
{
    // Its pages go after its stack (with its children): they no longer report to it.
    for (page* p : findChildren<page*>(Qt::FindDirectChildrenOnly))
        disconnect(p, &page::going, this, nullptr);
}

QList<page*> nav_controller::pages() const
{
    QList<page*> out;
    for (const auto& p : stack_)
        if (p)
            out << p.data();
    return out;
}

page* nav_controller::top() const
{
    const auto all = pages();
    return all.isEmpty() ? nullptr : all.last();
}

void nav_controller::push(page* p)
{
    if (!p)
        return;
    page* previous = top();
    stack_.removeAll(p);
    forget_when_going(this, p, stack_);
    p->setParent(this);
    p->setGeometry(0, 0, QWidget::width(), QWidget::height());
    stack_ << p;
    show_top(previous);
}

void nav_controller::pop()
{
    page* previous = top();
    if (!previous)
        return;
    stack_.removeAll(previous);
    discard(previous);
    show_top(nullptr);
}

void nav_controller::set_pages(const QList<page*>& pages)
{
    page* previous = top();
    const auto old = this->pages();
    stack_.clear();
    for (page* p : pages) {
        forget_when_going(this, p, stack_);
        p->setParent(this);
        p->setGeometry(0, 0, QWidget::width(), QWidget::height());
        stack_ << p;
    }
    for (page* p : old)
        if (!pages.contains(p))
            discard(p);
    show_top(pages.contains(previous) ? previous : nullptr);
}

void nav_controller::discard(page* p)
{
    p->hide();
    p->raise_disappear();
    p->deleteLater();
}

void nav_controller::show_top(page* previous)
{
    page* t = top();
    for (page* p : pages())
        if (p != t)
            p->hide();
    if (previous && previous != t && previous->parent() == this && stack_.contains(previous))
        previous->raise_disappear();
    if (t) {
        t->show();
        t->raise();
    }
    emit top_changed(t);
}

void nav_controller::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    for (page* p : pages())
        p->setGeometry(0, 0, QWidget::width(), QWidget::height());
}

}  // namespace qv::rt
