/*
 * Registers the application's window for static lookup, keeps the navigation controller as large
 * as the central widget and turns Qt's window events into application signals. Minimising, hiding
 * and showing meet in set_background(), which holds the one background state. Addresses among the
 * arguments go through the event loop and leave as open_url, while Escape ends in the current
 * page's press_back().
 */
#include "platform_ui/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QUrl>

#include "platform/scheduler.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/fonts.h"
#include "platform_ui/hud.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"

namespace qv::rt {

static QPointer<main_window>& the_window()
{
    static QPointer<main_window> w;
    return w;
}

// central_ must stay declared before nav_, which is constructed from it.
main_window::main_window(QWidget* parent)
    : QMainWindow(parent), central_(new QWidget(this)), nav_(new nav_controller(central_))
{
    the_window() = this;
    fonts::ensure_icon_fonts();
    setWindowTitle(QStringLiteral("Quorvel"));
    setCentralWidget(central_);
    resize(default_width, default_height);
    auto* rot = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), this);
    connect(rot, &QShortcut::activated, this, &main_window::rotate);
}

main_window::~main_window()
{
    // Cleared before the base destructors run, so instance() is already null while the child
    // widgets are destroyed.
    if (the_window() == this)
        the_window() = nullptr;
}

main_window* main_window::instance() { return the_window(); }

QSize main_window::screen_size()
{
    main_window* w = instance();
    return w ? w->central_->size() : QSize();
}

page* main_window::current_page() const { return nav_->top(); }

void main_window::rotate() { resize(height(), width()); }

void main_window::deliver_open_url(const QString& url) { emit open_url(url); }

void main_window::forward_urls(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        const QUrl u(a, QUrl::StrictMode);
        // A one-letter scheme is a Windows drive: C:/a.txt parses with scheme "c" and is skipped,
        // as is plain text, which has no scheme.
        if (!u.isValid() || u.scheme().size() < 2 || u.isLocalFile())
            continue;
        QPointer<main_window> self(this);
        post([self, a] {
            if (self)
                self->deliver_open_url(a);
        });
    }
}

void main_window::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    nav_->setGeometry(0, 0, central_->width(), central_->height());
}

void main_window::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape || e->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    // Escape counts as handled even when a check below drops it.
    e->accept();
    // The progress display keeps the page while its work runs (a request the server cannot undo).
    if (e->isAutoRepeat() || dialog_host::keyboard_taken() || hud::showing() || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return;
    if (page* p = current_page())
        p->press_back();
}

void main_window::set_background(bool on)
{
    // Minimising can arrive as both a state change and a hide event; the second stops here, so
    // background is emitted once.
    if (on == background_)
        return;
    background_ = on;
    if (on)
        emit background();
    else
        emit foreground();
}

void main_window::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // ActivationChange also comes when the window loses activation, hence the isActiveWindow()
    // test below.
    if (e->type() == QEvent::WindowStateChange)
        set_background(isMinimized());
    else if (e->type() == QEvent::ActivationChange && isActiveWindow())
        emit active();
}

void main_window::hideEvent(QHideEvent* e)
{
    QMainWindow::hideEvent(e);
    set_background(true);
}

void main_window::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    nav_->setGeometry(0, 0, central_->width(), central_->height());
    // The first show is the start, not a return from the background, so it raises no foreground.
    if (!shown_once_) {
        shown_once_ = true;
        return;
    }
    if (!isMinimized())
        set_background(false);
}

}  // namespace qv::rt
