#pragma once
// The navigation controller: a stack of pages of which only the top one shows, each filling
// the controller. It has no bar. Pages it removes are hidden and deleted later.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace qv::rt {

class page;

class nav_controller : public QWidget {
    Q_OBJECT
public:
    explicit nav_controller(QWidget* parent = nullptr);
    ~nav_controller() override;

    // Shows the page on top; the controller owns it from now on.
    void push(page* p);
    // Removes the top page; the one below shows again.
    void pop();
    // Replaces the stack (an empty list removes every page).
    void set_pages(const QList<page*>& pages);
    QList<page*> pages() const;
    page* top() const;
    int count() const { return int(pages().size()); }

    // The navigation bar is always hidden here; kept so callers can say so.
    void set_bar_hidden(bool) {}
    bool bar_hidden() const { return true; }

signals:
    void top_changed(page* top);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void discard(page* p);
    void show_top(page* previous);
    QList<QPointer<page>> stack_;
};

}  // namespace qv::rt
